#pragma once
// The writer of one supply file. One object serves one run: it receives record A, then the records
// of every declaration in any order, and Dealloca writes record A, the other records sorted by
// declarant, record type and module (order of writing kept within), and record Z. Records wait in
// a temporary file; the sort is an index in memory. The result is written under a temporary name
// and takes its final name only once complete, so no half-written supply file is ever left.
//
// In print mode nothing is sorted or written: record B and the detail lines go to the print-copy
// files of the declaration in the temporary folder, which the print of models reads.
//
// Subclasses give the layouts of the return: records B and Z and the header of detail records.

#include "telematic/core/fornitura/recordtelematico.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "masks/core/anagrafica/anagraficacentrale.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class TFileScritto;
class TDataSet;
class TRigaQuery;

enum TargetTelematico : quint8 { STAMPA, TELEMATICO };

// A negative value for a field whose format admits no sign (NP, the codes, quantities and
// percentages): the supply file would be refused, so its run stops before the file is written. The
// message names the section, the line and the column of the form.
class EValoreNegativo : public EEccezione {
public:
    EValoreNegativo(const QString &Modulo, const QString &Codice, const QString &Valore, const QString &Formato);
    QString NomeClasse() const override { return QStringLiteral("EValoreNegativo"); }
    QString MessaggioUtente() const override;
    QString DettaglioTecnico() const override;

private:
    QString m_modulo, m_codice, m_valore, m_formato;
};
// A value that none of the boxes of its column takes (a column holding one of several codes, each
// with its box in the form: "O" option, "R" revocation): the file would leave it out, so the run stops
// before the file is written, naming the section, the line and the value.
class EValoreNonAmmesso : public EEccezione {
public:
    EValoreNonAmmesso(const QString &Modulo, const QString &Codice, const QString &Valore, const QStringList &Ammessi);
    QString NomeClasse() const override { return QStringLiteral("EValoreNonAmmesso"); }
    QString MessaggioUtente() const override;
    QString DettaglioTecnico() const override;

private:
    QString m_modulo, m_codice, m_valore;
    QStringList m_ammessi;
};
// A value the Agency's layout refuses in its field: a character that is not text (a tab or a line
// end pasted from another program), or a value its format does not take (a text in a percentage,
// a date that does not exist). Like a negative value, it stops the run before the file is written,
// naming where the value is.
class EValoreNonValido : public EEccezione {
public:
    // Dove: where the user finds the value ("frontespizio, denominazione dell'anagrafica").
    EValoreNonValido(const QString &Dove, const QString &Valore, const QString &Difetto);
    // A detail field, by its code, module and format.
    static EValoreNonValido DelCampo(const QString &Modulo, const QString &Codice, const QString &Valore, const QString &Formato,
                                     const QString &Difetto);
    QString NomeClasse() const override { return QStringLiteral("EValoreNonValido"); }
    QString MessaggioUtente() const override;
    QString DettaglioTecnico() const override;

private:
    QString m_dove, m_valore, m_difetto, m_dettaglio;
};
// The character of a value the supply file cannot carry (a control character, a mark that turns
// the direction of text, bytes that were not text), described for a message; nothing when there
// is none.
std::optional<QString> CarattereNonTrasmissibile(const QString &Valore);

enum TipoRecordA : quint8 { FULL, LIGHT, L730 };

// The record types the run counts, in the order of the counters TotRecordRis.
inline constexpr char TipiRecordContati[] = "BCDFGHIKPEQRTUMVXLJ";
inline constexpr int NumeroTipiRecordContati = 19;

// Record A: the fields of each variant, read from the intermediaries table (table 201). The writer
// writes them and the check of supply files knows the record from them.
enum class TGenereCampoA : quint8 {
    Testo,          // A: left-aligned text
    CodiceFiscale,  // A: a tax code, in capitals
    Numero,         // N: zero-filled (zeros when the column is not given)
    Data,           // N: dd/mm/yyyy without "/", zeros when empty
    TipoUtente,     // N: the supplier type, "99" written as "10"
};
// The variants a field belongs to: record A FULL of a natural person (the intermediary's "nome"
// filled), FULL of a company, LIGHT, L730.
enum TVarianteRecordA : quint8 { RecordAPersona = 1, RecordASocieta = 2, RecordALight = 4, RecordAL730 = 8 };
struct TCampoRecordA {
    int Posizione;
    int Lunghezza;
    TGenereCampoA Genere;
    const char *Colonna;  // nullptr: zeros
    quint8 Varianti;
    // The Agency's layout requires it (the supplier's type and tax code, the name of a supplier of
    // the FULL record): blank or zeros make the record wrong.
    const char *Obbligatorio = nullptr;  // what the field is, as a message names it
};
const std::vector<TCampoRecordA> &TracciatoRecordA();
// The supply code written at 16 to 20 of record A.
inline constexpr int PosizioneCodiceFornitura = 16;

// One detail field waiting to be packed: its module text and its slot text (code and value, or
// code, "+" and the continuation of a long text).
struct TRigaDettaglio {
    QString Modulo;
    QString Campo;
};

class TCreaTelematico {
public:
    // NomeRisultato: the supply file; NomeFile: the temporary record file (empty: the temporary
    // folder + "FIL.TEL"), created empty when CancelloRisultato and written in place, never through
    // another account's link (ApriFileSulPosto). Raises EErroreScrittura when a file cannot be made.
    TCreaTelematico(const QString &NomeRisultato, const QString &NomeFile, bool CancelloRisultato, TargetTelematico ATarget);
    virtual ~TCreaTelematico();
    TCreaTelematico(const TCreaTelematico &) = delete;
    TCreaTelematico &operator=(const TCreaTelematico &) = delete;

    // --- record buffer (positions from 1)
    void PulisciBuffer();
    void ScrivoBufferA(int Start, int Lung, const QString &Dettaglio);
    void ScrivoBufferN(int Start, int Lung, const QString &Dettaglio);
    void ScrivoBufferNN(int Start, int Lung, const QString &Dettaglio);
    void ScrivoBufferC(int Start, const QString &Dettaglio);
    QString LeggoAlfa(int Da, int A) const;
    int LeggoNum(int Da, int A) const;
    // The text of Riga before its first "|", removed from Riga with the "|"; empty (Riga unchanged)
    // when Riga has no "|".
    QString TrattaLinea();
    // The user of the program in upper case.
    static QString VersioneTelematico();

    // --- the run
    // True when the filter is empty or holds the tag ("RF#").
    bool ElaboroQuadro(const QString &ID) const;
    // Record A from the active intermediary (the first of the intermediaries table when none is
    // active), supply-file mode only. When the intermediary cannot be read the message is shown,
    // no record is written and the answer is false: the run must stop (Dealloca writes nothing).
    bool ScrivoRecordA(const QString &IdDich, TipoRecordA Tipo);
    // Record A of a check run: the declarant of Dichiarazione as its own supplier.
    virtual void ScrivoRecordA_Fittizio(const QString &IdDich, const TPrgConfCurrDich &Dichiarazione);
    // The front page of Dichiarazione, the declaration whose records follow (the detail records
    // read its rows); here only "B" at 1. False when it could not be read.
    virtual bool ScrivoRecordB(const TPrgConfCurrDich &Dichiarazione);
    // The declaration whose records are written: the one the last record B opened, or the one set.
    // Either starts a declaration: its registry cards and cover-page row are forgotten.
    const TPrgConfCurrDich &Dichiarazione() const { return m_dichiarazione; }
    void ImpostaDichiarazione(const TPrgConfCurrDich &Dichiarazione);
    // The registry cards of the declaration, each read once: Scheda reads a card not yet read,
    // CaricaSchede reads those of the codes given not yet read in one query per table (false on a
    // database failure, reported).
    TSchedaAnagrafica Scheda(const QString &CodiceFiscale);
    bool CaricaSchede(const QStringList &Codici);
    // Codes of cards the declaration's sections name, set before record B: its reading of its own
    // cards takes them too, in the same query (and forgets them).
    QStringList SchedeConRecordB;
    // The edition's own check of the declaration, set before record B and run once its cards are
    // read: lines that leave the declaration out of a supply file (a partner without codice fiscale),
    // empty when it may be written.
    std::function<QStringList()> ControlloPrimaDelRecordB;
    // The cover page's row as record B read it (column names in lower case), empty when record B
    // did not read it; the section writers take the cover page's flags from it.
    QHash<QString, QVariant> RigaFrontespizio;
    // Stores the buffer as one record and clears it.
    virtual void ScrivoRecordHd();
    // The header of a detail record of that module; here nothing.
    virtual void ScrivoGenerico_Posizionale(const QString &N_Quadro);
    // Record Z; here only "Z" at 1.
    virtual void ScrivoRecordZ();
    // Appends the buffer to the result as its last record and clears it.
    void RegistroRecordZ();
    // Empties the pending detail lines.
    void PuliscoFileTemporaneo();
    // A declaration could not be written whole (the failure already reported): the run makes no
    // file, so nothing half-written is ever filed.
    void InterrompiFornitura() { m_interrotta = true; }
    bool FornituraInterrotta() const { return m_interrotta; }
    // Ends the run: writes the result (supply-file mode) and gives it its final name. False, and no
    // result file, when record A is missing or a step failed (reported as "donetelematico").
    bool Dealloca(bool SettoElementi);

    // --- detail records (dettaglitelematico.cpp)
    // One field converted by its format code, appended to the pending lines.
    void Scrividettaglio(const QString &Num_Mod, const QString &Id, const QString &Dettaglio, const QString &Tipo, bool ACapo);
    // A text of any length: 16 characters, then parts of 15 as continuations.
    void ScrividettaglioSTR(const QString &Num_mod, const QString &Id, const QString &Dettaglio);
    // One field converted by its format code; a text longer than one field goes on in the next ones.
    void ScriviCampo(const QString &Modulo, const QString &Codice, const QString &Valore, QStringView Formato);
    // One row of a section (key1 the current declaration, key2 Elemento when not 0) through the
    // field map NomeDelDrive + ".DEF" of the temporary folder, fetched from the file store when
    // missing. False when the map or the rows could not be read (reported as "createlematicodafile").
    bool Crea_Dettaglio(const QString &NomeDelDrive, const QString &NomeFilediLavoro, const QString &Num_MODELLO, int Elemento);
    // The same on the first of the declaration's rows already read (a table without elements).
    bool Crea_Dettaglio(const QString &NomeDelDrive, const QString &NomeFilediLavoro, const QString &Num_MODELLO, TDataSet *Righe);
    // Every row of the declaration through the map, one module per element: module i for the i-th
    // element in key2 order, whatever numbers the elements carry. One query for all the elements.
    bool Crea_DettaglioPerElemento(const QString &NomeDelDrive, const QString &NomeFilediLavoro);
    // The same on the rows of the declaration already read (any order); the table is named in messages.
    bool Crea_DettaglioPerElemento(const QString &NomeDelDrive, const QString &NomeFilediLavoro, TDataSet *Righe);
    // Every row of the declaration through one map (full path) that describes a single line: Max_MODELLO
    // rows per module, lines numbered from Riga_Start. A missing map ends the program.
    bool Crea_Dett_Elem(const QString &NomeDelDrive, const QString &NomeFilediLavoro, int Max_MODELLO, int Riga_Start,
                        int Elem_start);
    // Packs the pending lines into detail records of type Tipo_Record, a record per run of equal
    // modules and at most 75 fields; every line also goes to the print copy of the declaration.
    void ScrivoGenerico();

    const std::vector<TRigaDettaglio> &RighePendenti() const { return m_righe; }
    // The result file, or empty in print mode.
    QString NomeRisultato() const { return TempNomeFile; }

    // What the writers of the run read once and keep (tables present, maps stored).
    QHash<QString, QVariant> MemoriaFornitura;
    // The folder of the declarations' print copies; empty: the program's temporary folder. A check
    // that writes a file of its own keeps them in its own folder, so it replaces no copy.
    QString CartellaCopie;
    QString CartellaCopieDiStampa() const;
    std::array<int, NumeroTipiRecordContati> TotRecordRis{};
    TTelemBuffer BufRec{};
    QString Riga;
    QString TempNomeFile;
    QString Num_Quadro;
    QString Tipo_Record = QStringLiteral("C");
    TargetTelematico Target = TELEMATICO;
    QString StringaElaborazione;

protected:
    // The key of a declaration in the records: the real tax code of the declaration record B opened.
    QString CodiceFiscaleRecord() const;
    // Record Z's counters: zeros at 2 to 15, then from 16 the count of each type of Tipi (written
    // by the last Dealloca), nine digits each.
    void ScrivoContatoriZ(QByteArrayView Tipi);

    // While set, the records of the current declaration are dropped (supply-file mode): record B
    // sets it for a declaration it leaves out, and clears it for one it writes.
    bool m_dichiarazioneEsclusa = false;
    bool m_interrotta = false;

private:
    // Kept for every record of the run: held inline, so that the index takes no memory of its own
    // per record, which would scatter the heap the writing of each declaration works in.
    struct TRecordOrdinato {
        std::array<char, 16> CodiceFiscale;
        char Tipo;
        int Modulo;
        qint64 Posizione;
    };
    // What a format code does to a value, found once per code (dettaglitelematico.cpp).
    enum class TConversione : quint8;
    struct TTrattamento {
        TConversione Conversione{};
        quint8 Cifre = 0;  // width of the codes that fill with zeros
        bool Destra = false;
        bool Segno = true;  // a negative value may be written
        const char *Formato = "";
    };
    static TTrattamento trattamento(QStringView Formato);
    // A character the supply file cannot carry stops the run (EValoreNonValido); nothing printing.
    void rifiutaCaratteri(const QString &Modulo, const QString &Id, const QString &Valore, const QString &Formato) const;
    struct TRigaMappa {
        QString Codice, Formato, Parametri;
        int Colonna = 0;
        TTrattamento Trattamento;
        // The parameters of C (value, alignment), UG (value expected, value written, alignment) and
        // CB (the column's value that ticks the box; any value when empty).
        QString Primo, Secondo;
        bool DestraParametro = true;
        // CB with a value: the values the boxes of the same column take.
        QStringList Ammessi;
    };
    // The intermediate file could not be written: raises EErroreScrittura with its folder.
    [[noreturn]] void erroreTemporaneo(const QString &Passo);
    // The lines of a map, read once per run.
    QList<TRigaMappa> mappa(const QString &Percorso);
    // Reads the map and walks the rows of the condition once (in element order, key2, when
    // PerElemento), handing each to Scrivi until it answers false. Failures are reported as
    // "createlematicodafile".
    bool scriviDaMappa(const QString &Percorso, const QString &Tabella, const QString &Condizione, bool PerElemento,
                       const std::function<bool(const TRigaQuery &, const QList<TRigaMappa> &)> &Scrivi);
    // The same on rows already read.
    bool scriviDaMappa(const QString &Percorso, const QString &Tabella, TDataSet *Righe,
                       const std::function<void(TDataSet *, const QList<TRigaMappa> &)> &Scrivi);
    // Whether a table numbers its elements (key2), asked once per run.
    bool conElementi(const QString &Tabella);
    void scriviTesto(const QString &Modulo, const QString &Id, const QString &Valore, const TTrattamento &Trattamento,
                     const TRigaMappa *Linea);
    // One field: the parameters of C and UG come from the map line, or without one from Riga.
    void scriviCampo(const QString &Modulo, const QString &Id, const QString &Valore, const TTrattamento &Trattamento,
                     const TRigaMappa *Linea);
    void copiaDiStampa(const QString &Estensione, const QByteArray &Dati, bool Sostituisci);

    TPrgConfCurrDich m_dichiarazione;
    QFile m_tof;
    std::unique_ptr<TFileScritto> m_ris;
    std::vector<TRecordOrdinato> m_ordine;
    std::vector<TRigaDettaglio> m_righe;
    QHash<QString, QList<TRigaMappa>> m_mappe;
    QHash<QString, bool> m_conElementi;
    QHash<QString, TSchedaAnagrafica> m_schede;
};

// The text of a column (from 0) of the current row as the writers read it: decimal comma,
// dd/mm/yyyy, empty for NULL (what the general field reader gives, without its checks).
QString TestoColonna(const TDataSet &Righe, int Indice);
QString TestoColonna(const TRigaQuery &Riga, int Indice);

// A key that may name a file of the temporary folder (letters, digits, "_" and "-"); raises
// EEccezione for any other, so a stored key with path characters never writes outside the folder.
QString ChiaveFileTelematico(const QString &Chiave);

// The writer of the current run, through which the per-declaration generator and the section
// writers reach it; the command that creates the writer sets it and clears it.
extern TCreaTelematico *TelematicoCorrente;
