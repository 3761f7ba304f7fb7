#pragma once
/// @file
/// Section RL (12): other incomes, one element per module. Section I: the codes of RL1 and RL2 from
/// the instructions' lists, the withholdings within their income, and on element 1 the totals of RL3
/// with the further elements. Section II: its totals and net income. The amounts of section II can
/// be backed by payment lists (keyed in field 999): leaving one whose lists total otherwise warns.

#include "sections/core/campi/rl.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRL : public TModuloSezione<campi::rl::Quadro> {
public:
    void Imposta() override;
    void Ripresa() override;
    void Calcolo() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;

private:
    QString codiceFiscale();
    // the totals of the further elements: income and withholdings of section I
    TDecimale m_altriRedditi, m_altreRitenute;
};
