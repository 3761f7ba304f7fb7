#pragma once
/// @file
/// Section RS part 2 (26): thirteen movement lines, each closing its opening amount with the
/// increases and decreases (final = opening + increases - decreases, not rounded, not floored).

#include "sections/core/campi/rs2.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRS2 : public TModuloSezione<campi::rs2::Quadro> {
public:
    /// Event 92: CalcolaQuadroRS2.
    void Calcolo() override { CalcolaQuadroRS2(); }
    void CalcolaQuadroRS2();
};
