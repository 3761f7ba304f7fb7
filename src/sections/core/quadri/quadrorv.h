#pragma once
/// @file
/// Section RV (17): differences between book and tax values after extraordinary operations and
/// revaluations. Nine blocks, each with two series of opening difference, increases, decreases and
/// closing difference; the module offers the codes, keeps a decrease within the opening difference
/// plus the increases of its block, and computes the closing differences and the summary totals.
/// Every block is computed from its own fields: a block's result is not carried into the next.

#include "sections/core/campi/rv.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRV : public TModuloSezione<campi::rv::Quadro> {
public:
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    void Calcolo() override;
};
