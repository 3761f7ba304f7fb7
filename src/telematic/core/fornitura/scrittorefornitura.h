#pragma once
// The writer of this edition: record B (the front page, from the cover page and two registry
// cards), the header of its detail records and record Z with the counters.
//
// Record B reads the cover page (table 3) by column position: TracciatoRecordB() names the column
// expected at each position, and a test checks it against the table's definition, so the layout
// and the definition cannot drift apart unnoticed.

#include "foundation/core/configurazione/anagraficaunica.h"
#include "telematic/core/fornitura/createlematico.h"
#include "telematic/core/fornitura/recordtelematico.h"
#include "app/core/servizi/serviziquadri.h"

#include <QHash>
#include <QStringList>

#include <vector>

// How a field is written into record B.
enum class TGenereCampoB : quint8 {
    Testo,           // A: left-aligned text
    CodiceFiscale,   // A: a tax code, in capitals
    CodiceNumerico,  // A of 11 over the zeros of AzzeraRecordB: a number code (partita IVA)
    Numero,          // N: zero-filled number
    Casella,         // C: "1" when not empty, else "0"
    Barrata,         // N of one position, "X" written as "1", empty as "0"
    Data,            // dd/mm/yyyy without "/", text of 8
    Telefono         // A: the number without "-", "/" and "." (TrasformoTel)
};
// When the field is written: always, or only when the declarant's (signer's) card exists.
enum class TCondizioneB : quint8 { Sempre, DichiaranteTrovato, FirmatarioTrovato };

struct TCampoRecordB {
    int Posizione;
    int Lunghezza;
    TGenereCampoB Genere;
    int Colonna;              // 1-based position in the cover-page row; 0 for a field of a card
    const char *NomeColonna;  // the column the table's definition must hold at that position
    TCondizioneB Condizione;
    // A field of the registry card the condition names (declarant's or signer's), when Colonna is 0.
    QString TAUdati::*Scheda = nullptr;
};

// The fields of record B after its header (type, declarant, module, user, producer): those of
// the cover page and of the two registry cards.
const std::vector<TCampoRecordB> &TracciatoRecordB();
// The fields of record B the Agency requires: the declarant's name, state and legal nature, the
// signature and the signer (tax code and office; surname and name when the signer is a person),
// and the whole commitment of the intermediary once any part of it is given (tax code, commitment,
// date, signature). A number of zeros is no value; a box is given when it holds "1".
enum class TObbligoB : quint8 { Sempre, FirmatarioPersona, Intermediario };
struct TCampoObbligatorioB {
    int Posizione;  // of a field of TracciatoRecordB
    TObbligoB Quando;
    const char *Nome;  // as a message names it
};
const std::vector<TCampoObbligatorioB> &CampiObbligatoriRecordB();
// The field of TracciatoRecordB at a position; nullptr when none starts there.
const TCampoRecordB *CampoRecordB(int Posizione);
// A value into its field of record B, as its kind writes it.
void ScriviCampoRecordB(TTelemBuffer &Buffer, const TCampoRecordB &Campo, const QString &Valore);
// Whether the field as written gives the Agency a value: a box holds "1", any other field more
// than blanks and zeros.
bool PresenteInRecordB(const TCampoRecordB &Campo, QStringView Scritto);
// The signer's tax code, whose length tells a person from a company.
inline constexpr int PosizioneFirmatarioRecordB = 1430;

// The types counted in record Z, in the order of its counters from position 16.
inline constexpr char TipiContatiRecordZ[] = "BCPTUX";

// The software producer's tax code written at 74 to 89 of records B and C: the setting
// "Telematico/IdProduttoreSoftware" of the installation, unless set here (tests, tools).
QString IdProduttoreSoftware();
void ImpostaIdProduttoreSoftware(const QString &Codice);

class TScrittoreFornitura : public TCreaTelematico {
public:
    // As TCreaTelematico; the producer's tax code is read once for the run.
    TScrittoreFornitura(const QString &NomeRisultato, const QString &NomeFile, bool CancelloRisultato, TargetTelematico ATarget);

    // Zeros in the date and number fields of record B that stay zero when their source is empty.
    void AzzeraRecordB();
    // Record B of Dichiarazione, from its cover page. False, no record
    // and the declaration left out of the file (its detail records are not written either) when
    // the cover page cannot be read, is missing or names no declarant, and when a declaration of
    // the same taxpayer is already in the file: a declaration and its further declarations ("_1")
    // go in separate files (a print run prints every declaration). Each case but the unreadable page (reported where it is read) says so.
    bool ScrivoRecordB(const TPrgConfCurrDich &Dichiarazione) override;
    void ScrivoRecordZ() override;
    void ScrivoGenerico_Posizionale(const QString &N_Quadro) override;

    bool E_Unico = false;
    // The keys ("CF", "CF_1") of the declarations whose record B was written, in the order written.
    const QStringList &DichiarazioniScritte() const { return m_ordineScritte; }
    // The declarations left out for a datum of record B, each with the datum, in the order met.
    const QList<std::pair<TPrgConfCurrDich, TDatoMancante>> &DatiMancanti() const { return m_datiMancanti; }

private:
    // Leaves the current declaration out of the file, with the reason and what the user does next.
    bool escludi(const QString &Motivo, const QString &DaFare = {});

    QString m_produttore;
    QHash<QString, QString> m_dichiarazioniScritte;  // the key written for each tax code
    QStringList m_ordineScritte;
    QList<std::pair<TPrgConfCurrDich, TDatoMancante>> m_datiMancanti;
};
