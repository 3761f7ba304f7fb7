#pragma once
/// @file
/// Section RO (19): one element per director, with the role picked from a list and the office code
/// kept on two digits ("5" is "05"), as the supply file reads it.

#include "sections/core/campi/ro.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroRO : public TModuloSezione<campi::ro::Quadro> {
public:
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    void Calcolo() override;
};
