#pragma once
/// @file
/// Section RS (20), the common schedules of the income sections and the test of the non-operating
/// company: from the book values of six categories of assets averaged over the periods it derives a
/// presumed revenue, compares it with the average of the actual revenues and, when the company is
/// non-operating, computes the minimum income from the current values of the same assets. The row
/// keeps the outcome; RN reads it (rf85eff, rf85pres, rf7802, rf87impmin, rf85, rf86, rf86_ace) and
/// raises the income of the section named in 103 (collegamen) to the minimum. A line of the test
/// with values but neither a number of periods nor an average takes the number of periods typed
/// in the test (periodioperativita.h), written in its field. Amounts are exact decimals.

#include "sections/core/calcoli/periodioperativita.h"
#include "sections/core/campi/rs.h"
#include "sections/core/moduli/moduloquadro.h"

#include <array>
#include <optional>

class TQuadroRS : public TModuloSezione<campi::rs::Quadro> {
public:
    /// Hides 6041 and 6042 when the linked section is RF, RG or RE (event 91).
    void Ripresa() override;
    /// Event 92: CalcolaSocietaNonOperativa.
    void Calcolo() override { CalcolaSocietaNonOperativa(); }
    /// The balances, the test and the minimum income.
    void CalcolaSocietaNonOperativa();
    /// What keeps the test from being right is told, the save goes on (event 72).
    int ControlloSalvataggio() override;
    /// An element saved without its link is told so, with what the link is needed for (event 76).
    int DopoSalvataggio() override;
    /// A new row: nothing of the previous one is the module's any more (event 90).
    void ValoriPredefiniti() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

private:
    using TImporto = TCampoMaschera<campi::rs::Quadro, TDecimale>;
    /// The lines of the test as the mask holds them.
    QList<TRigoOperativita> RighiOperativita();
    /// A line's number of periods (when the module gives it) and its average from Totale.
    void MediaDelRigo(const TRigoOperativita &Rigo, int Periodi, const TDecimale &Totale);

    // the numbers of periods and the averages this opening wrote, per line, until the user changes them
    std::array<std::optional<TDecimale>, 7> m_periodiScritti;
    std::array<std::optional<TDecimale>, 7> m_medieScritte;
    bool m_senzaCollegamento = false;
};
