#pragma once
/// @file
/// Section RM (27): incomes taxed separately or by substitute taxes. The module offers the letter
/// codes and the reference years of the lines, and computes the substitute taxes at the rates
/// entered and the 8 per cent tax less what was deducted from it (which may be negative).

#include "sections/core/campi/rm.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRM : public TModuloSezione<campi::rm::Quadro> {
public:
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    void Calcolo() override;
};
