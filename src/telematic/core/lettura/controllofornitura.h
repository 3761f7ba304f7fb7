#pragma once
// Our own check of a supply file against the Agency's record rules, before the control modules
// see it and whenever a file comes in from outside. It reads the file only and tells what is
// wrong, record by record.
//
// Two levels. The structure, which every reading path checks first: whole records of 1900 bytes,
// each ending in "A", CR, LF, no control character, a known type letter, record A first and Z
// last. The layout, which knows every record: A by its variants (TracciatoRecordA), B by its
// fields (TracciatoRecordB), the detail records by the format codes of the field maps (the table
// the writer converts by, FormatoDettaglio), Z by its counters (of a written or of a merged file);
// kinds and alignment of every field, blank and zero areas, dates that exist, tax codes, order
// of declarants, types and modules, one record B per declarant; the fields the Agency requires in
// records A and B, at least one record C per declaration and its modules numbered 1, 2, 3 without
// a gap. Writer and check read the same tables, so they cannot drift apart.
//
// The file is read in blocks, never whole; the check stops after MassimoRecordErrati bad records,
// so a damaged file of gigabytes is refused after a few of its records.

#include "telematic/core/fornitura/formatidettaglio.h"
#include "telematic/core/fornitura/recordtelematico.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The field codes the maps know, with their format.
class TCodiciMappe {
public:
    struct TCampo {
        TGenereDettaglio Genere = TGenereDettaglio::Testo;
        bool Destra = false;
        bool Segno = false;  // a leading "-" is allowed
        quint8 Cifre = 0;    // at most so many digits (0: no limit)
        // Written only into the print copies (a description the form shows): never in a supply file.
        bool SoloStampa = false;
        // The section (table number) whose field it is, 0 when not known.
        int Quadro = 0;
    };
    // The codes of a ".DEF" map text of the section Quadro. A map of one line (RigoDa > 0) gives
    // its line number (characters 3 to 5) when the rows are written: its codes are known on the
    // lines RigoDa to RigoA only.
    void AggiungiMappa(const QString &Testo, int Quadro = 0, int RigoDa = 0, int RigoA = 0);
    void AggiungiCodice(const QString &Codice, const QString &Formato = {}, int Quadro = 0, bool SoloStampa = false);
    // The field of a code, nullptr when no map knows it.
    const TCampo *Campo(const QString &Codice) const;
    bool Conosce(const QString &Codice) const { return Campo(Codice) != nullptr; }

private:
    struct TCampoRiga {
        TCampo Campo;
        int Da = 0, A = 0;
    };
    QHash<QString, TCampo> m_codici;
    QHash<QString, TCampoRiga> m_righe;  // section letters + column, for the maps of one line
};

enum class TLivelloControllo : quint8 { Struttura, Tracciato };

struct TOpzioniControllo {
    TLivelloControllo Livello = TLivelloControllo::Tracciato;
    // The codes of the detail records of type C (layout level); other detail types are checked
    // for the form of their slots only.
    const TCodiciMappe *Codici = nullptr;
    // When given, the supply code at 16 to 20 of record A.
    QString CodiceFornitura;
    // A supply file begins with record A and ends with Z; the ISA program's transfer file holds
    // neither; the listing and the viewer show any file of records.
    enum TTestaECoda : quint8 { Richieste, Assenti, Libere } TestaECoda = Richieste;
    // The check stops after so many bad records (0: it reads to the end).
    int MassimoRecordErrati = 100;
};

// One fault and where it stands: the record, its declarant and module, and the field, by its code
// in a detail record or by its positions in records A, B and Z.
struct TDifettoFornitura {
    qint64 Record = 0;
    char Tipo = 0;
    QString CodiceFiscale;  // positions 2-17 of records B and detail records, trimmed
    int Modulo = 0;
    QString Codice;         // the detail field, e.g. RO014012
    int Posizione = 0, Lunghezza = 0;
    QString Testo;          // what is wrong
};

struct TEsitoControlloFornitura {
    // The faults found, at most the first MassimoErroriElencati, each "Record n: ...".
    QStringList Errori;
    // The same faults with their place, at most the first MassimoDifetti.
    QList<TDifettoFornitura> Difetti;
    qint64 RecordErrati = 0;
    qint64 PrimoRecordErrato = 0;  // from 1; 0 when the fault is the file's length
    qint64 NumeroRecord = 0;
    bool LunghezzaErrata = false;  // not a whole number of records: nothing else was read
    bool Fermato = false;     // stopped after MassimoRecordErrati bad records
    bool Interrotto = false;  // the user asked to stop: nothing was judged
    int Dichiarazioni = 0;
    int RecordDettaglio = 0;
    bool Valido() const { return Errori.isEmpty() && !Interrotto; }
    static constexpr int MassimoErroriElencati = 20;
    static constexpr int MassimoDifetti = 1000;
};

// What a detail value of that format (blanks around it ignored) holds that the Agency refuses, or
// nothing: the check of supply files reads every field by it, and the writer stops on it before
// the file is written.
std::optional<QString> ErroreValoreDettaglio(const TFormatoDettaglio &Formato, QStringView Valore);

// The record types a supply file may hold: those the writer counts, A, Z and the ISA program's S.
bool TipoRecordNoto(char Tipo);

// Checks the bytes of a supply file.
TEsitoControlloFornitura ControllaFornitura(const QByteArray &Dati, const TOpzioniControllo &Opzioni);
TEsitoControlloFornitura ControllaFornitura(const QByteArray &Dati, const TCodiciMappe &Codici,
                                            const QString &CodiceFornitura = {});
// The same for a file, read in blocks. Avanzamento, when given, hears the records read and the
// total and answers false to stop (the answer is then Interrotto). A file that cannot be read is
// one fault.
TEsitoControlloFornitura ControllaFileFornitura(const QString &Percorso, const TOpzioniControllo &Opzioni,
                                                const std::function<bool(qint64 Fatti, qint64 Totale)> &Avanzamento = {});
TEsitoControlloFornitura ControllaFileFornitura(const QString &Percorso, const TCodiciMappe &Codici,
                                                const QString &CodiceFornitura = {});

// The lines of the one message that refuses a file: the file, the first bad record and its
// position, a handful of faults, the count of the rest.
QStringList TestoFileRifiutato(const QString &Percorso, const TEsitoControlloFornitura &Esito,
                               int LunghezzaRecord = LunghezzaRecordTelematico);
