#pragma once
/// @file
/// Section TR (16): the transfer of residence abroad, one element per module. TR1 col. 1 takes over
/// from RF and RG the increases coded as an exit (code 39 in RF, 11 in RG) on the first element;
/// the totals of TR5 on the first element add the lines of every element (the ones RN reads), on a
/// further element its own lines; they never exceed the income of RF, RG and RH, nor go below 0.

#include "sections/core/campi/tr.h"
#include "sections/core/moduli/moduloquadro.h"

class TQuadroTR : public TModuloSezione<campi::tr::Quadro> {
public:
    void Ripresa() override;
    void Calcolo() override;

private:
    // what the take-over found: the exit amount and the income limit
    TDecimale m_uscita, m_limite;
    // the two column totals of the further elements' lines
    TDecimale m_altriColonna1, m_altriColonna2;
};
