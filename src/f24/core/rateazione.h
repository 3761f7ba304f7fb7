#pragma once
/// @file
/// Instalment plans and interest of a debt of the debts section: the debt type and the plan read
/// from the per-year tables of the debt's origin into the element's fields, and the calculation of
/// the amount due, the surcharge, the total, the instalments with their interest and the check
/// that they add up. The calculation is a pure function on exact decimals (CalcolaRate); the
/// routines on the fields read the element, run it and write back what it changed.
///
/// An instalment held by a blocked or paid F24 form is locked: its amount and interest are never
/// written.

#include "f24/core/selezionef24.h"
#include "foundation/core/valori/decimale.h"

#include <QString>

#include <array>
#include <optional>

inline constexpr int NumeroRateDebito = 10;
/// Decimals of the debt's amount fields (cents): every amount the calculation writes is rounded to
/// them, and the remainder is taken on the rounded values, as the fields hold them.
inline constexpr int DecimaliImportiDebito = 2;

/// The fields of instalment k (1..10) of the debts element; 0 where instalment 1 has none.
struct TCampiRataDebito {
    int Importo;
    int Scadenza;
    int PercInteressi;
    int Interessi;
    int IdF24;
};
const TCampiRataDebito &CampiRataDebito(int Rata);

struct TRataDebito {
    TDecimale Importo;
    TDecimale PercInteressi;  ///< instalments 2..10
    TDecimale Interessi;      ///< instalments 2..10
    bool Bloccata = false;
};

/// A debt as the calculation reads and writes it.
struct TRateDebito {
    // read
    int Provenienza = 0;
    int Anno = 0;
    QString CodicePiano;
    QString SezioneF24;
    TDecimale PercMaggiorazione;
    TDecimale Importo;
    TDecimale GiaVersato;
    int MaxRate = 0;
    bool RateManuali = false;
    // read and written
    TDecimale PercDovuta;
    int NumeroRate = 0;
    std::array<TRataDebito, NumeroRateDebito> Rate;
    // written
    TDecimale Maggiorazione;
    TDecimale Totale;
    /// The imbalance between the total and the instalments, as the section shows it; empty when none.
    QString Squadratura;
};

/// The calculation of a debt's instalments. A year of 0 becomes 2025; nothing is computed for a
/// year up to 2013 (false). Amounts written are rounded to Decimali, interest to the cent.
bool CalcolaRate(TRateDebito &Debito, int Decimali = DecimaliImportiDebito);

/// The plan columns read into the element's fields for a debt of that year: nine instalments up to
/// 2023, ten afterwards (column, field).
QList<std::pair<QString, int>> CampiPianoRate(int Anno);

/// The debt type of field 101 from the origin's debt-type table (description, tax codes,
/// percentage due; no row: field 101 is emptied), then the section, format and minimum of the tax
/// code of field 148.
void LeggiTipoDebito(TCampiQuadro &Campi, const TSelezioneF24 &Selezione);
/// The plan of field 103 from the origin's plan table (description, surcharge, due dates, interest,
/// maximum number of instalments; no row: field 103 is emptied). Nothing when no plan table is
/// chosen, the table is not in the archive or the year is up to 2013.
void LeggiPianoRate(TCampiQuadro &Campi, const TSelezioneF24 &Selezione);
/// The calculation on the element's fields (event 92). Bloccate: the instalments held by blocked or
/// paid forms (their status labels show a text). During a silent recalculation the tables, the debt
/// type and the plan are read again first. The caption of the imbalance label (empty when the
/// instalments add up); nothing when nothing was computed.
std::optional<QString> CalcolaRateDebito(TCampiQuadro &Campi, TSelezioneF24 &Selezione,
                                         const std::array<bool, NumeroRateDebito> &Bloccate);
