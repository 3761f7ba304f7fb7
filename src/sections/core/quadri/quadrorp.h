#pragma once
/// @file
/// Section RP (18): one element per line of expenses giving a deduction; the module offers the
/// codes of the deduction percentage. The income summary RN sums the amounts of every line.

#include "sections/core/campi/rp.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRP : public TModuloSezione<campi::rp::Quadro> {
public:
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
};
