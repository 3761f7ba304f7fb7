#pragma once
/// @file
/// Section VO (79): options and revocations. Each field offers the codes admitted for it (option
/// "O", revocation "R", waiver "I", revocation of a waiver "E"); the three fields of one choice
/// (1428, 1429, 1430) exclude each other: while one holds a code the other two are read-only.

#include "sections/core/campi/vo.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroVO : public TModuloSezione<campi::vo::Quadro> {
public:
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
};
