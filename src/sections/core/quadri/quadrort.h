#pragma once
/// @file
/// Section RT (73): capital gains of a financial nature. Each element nets gains and losses per
/// group of lines, sets losses against gains, computes the taxes at 20 and 26 per cent and the
/// shares of gains taken at 0.4, 0.4972 and 0.5814, and what is left after the deductions entered.
/// No value is rounded: the result fields keep up to ten decimals. A save is refused while a
/// line's first column exceeds its second (RT4, RT14, RT44).

#include "sections/core/campi/rt.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRT : public TModuloSezione<campi::rt::Quadro> {
public:
    void ImpostaDopoAvvio() override;
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    void Calcolo() override;
    int ControlloSalvataggio() override;
};
