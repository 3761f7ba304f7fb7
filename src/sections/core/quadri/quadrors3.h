#pragma once
/// @file
/// Section RS part 3 (30): the urban tax-free zones (ZFU), the deductions for investments in
/// innovative start-ups and SMEs, the schedule of state aids and the income eligible for the
/// Campione d'Italia reduction. RN takes the total of the deductions (rs124002); rs134003 holds the
/// total liabilities (RS115), whatever its name says; the Campione reductions read rs410_1 and
/// rs410_2 of every row. Amounts are exact decimals.

#include "sections/core/campi/rs3.h"
#include "sections/core/moduli/moduloquadro.h"

/// The reference table of the urban tax-free zones, the picker of the ZFU fields.
extern const QString TabellaZoneFranche;
/// The reference table of the texts of the state-aid codes (field 12288).
extern const QString TabellaAiutiDiStato;

class TQuadroRS3 : public TModuloSezione<campi::rs3::Quadro> {
public:
    /// The list buttons (also F8) of the ZFU fields; 12290 hidden (event 54).
    void Imposta() override;
    /// Event 92: CalcolaQuadroRS3.
    void Calcolo() override { CalcolaQuadroRS3(); }
    void CalcolaQuadroRS3();
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
};
