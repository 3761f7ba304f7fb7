#pragma once
/// @file
/// Section RS (20), the common schedules of the income sections and the test of the non-operating
/// company: from the book values of six categories of assets averaged over the periods it derives a
/// presumed revenue, compares it with the average of the actual revenues and, when the company is
/// non-operating, computes the minimum income from the current values of the same assets. The row
/// keeps the outcome; RN reads it (rf85eff, rf85pres, rf7802, rf87impmin, rf85, rf86, rf86_ace) and
/// raises the income of the section named in 103 (collegamen) to the minimum. Amounts are exact
/// decimals.

#include "sections/core/campi/rs.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRS : public TModuloSezione<campi::rs::Quadro> {
public:
    /// Hides 6041 and 6042 when the linked section is RF, RG or RE (event 91).
    void Ripresa() override;
    /// Event 92: CalcolaSocietaNonOperativa.
    void Calcolo() override { CalcolaSocietaNonOperativa(); }
    /// The balances, the test and the minimum income.
    void CalcolaSocietaNonOperativa();
    /// The missing link is told, the save goes on (event 72).
    int ControlloSalvataggio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
};
