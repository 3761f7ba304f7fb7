#pragma once
/// @file
/// Section RQ (29): substitute taxes, one element per module. RQ24 applies the tax of 19 per cent
/// to its base; the amount due (col. 4, which RX sums) never exceeds that tax.

#include "sections/core/campi/rq.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRQ : public TModuloSezione<campi::rq::Quadro> {
public:
    void Calcolo() override;
};
