#pragma once
// The writer of this edition: record B (the front page, from the cover page and two registry
// cards), the header of its detail records and record Z with the counters.
//
// Record B reads the cover page (table 3) by column position: TracciatoRecordB() names the column
// expected at each position, and a test checks it against the table's definition, so the layout
// and the definition cannot drift apart unnoticed.

#include "telematic/core/createlematico.h"

#include <vector>

// How a cover-page column is written into record B.
enum class TGenereCampoB : quint8 {
    Testo,    // A: left-aligned text
    Numero,   // N: zero-filled number
    Casella,  // C: "1" when not empty, else "0"
    Barrata,  // N of one position, "X" written as "1", empty as "0"
    Data      // dd/mm/yyyy without "/", text of 8
};
// When the field is written: always, or only when the declarant's (signer's) card exists.
enum class TCondizioneB : quint8 { Sempre, DichiaranteTrovato, FirmatarioTrovato };

struct TCampoRecordB {
    int Posizione;
    int Lunghezza;
    TGenereCampoB Genere;
    int Colonna;              // 1-based position in the cover-page row
    const char *NomeColonna;  // the column the table's definition must hold at that position
    TCondizioneB Condizione;
};

// The cover-page fields of record B, in the order they are written.
const std::vector<TCampoRecordB> &TracciatoRecordB();

// The software producer's tax code written at 74 to 89 of records B and C: the setting
// "Telematico/IdProduttoreSoftware" of the installation, unless set here (tests, tools).
QString IdProduttoreSoftware();
void ImpostaIdProduttoreSoftware(const QString &Codice);

class MakeKQW_2025 : public TCreaTelematico {
public:
    // As TCreaTelematico; the producer's tax code is read once for the run.
    MakeKQW_2025(const QString &NomeRisultato, const QString &NomeFile, bool CancelloRisultato, TargetTelematico ATarget);

    // Zeros in the date and number fields of record B that stay zero when their source is empty.
    void AzzeraRecordB();
    // Record B of the current declaration (PrgConf.CurrDich); a declaration without cover page
    // gives a record holding only "B". False, and no record, when the cover page cannot be read.
    bool ScrivoRecordB() override;
    void ScrivoRecordZ() override;
    void ScrivoGenerico_Posizionale(const QString &N_Quadro) override;

    bool E_Unico = false;

private:
    QString m_produttore;
};
