#pragma once
/// @file
/// Section CP (21): the biennial agreement with the Revenue Agency ("concordato preventivo
/// biennale"), the optional substitute tax on the agreed increase of the two lines and the income
/// finally declared with the 2000-euro floor; and the split of farmers' land income into taxed and
/// untaxed parts that the income summary and the telematic writer use.

#include "sections/core/campi/cp.h"
#include "sections/core/moduli/moduloquadro.h"

/// The farmers' (direct farmers and IAP) land income split by the brackets of 10000 and 15000 euros;
/// the dominical parts in whole euros (as ArrotondaImporto rounds them: the third decimal decides the
/// cents, the cents the euro), the agrarian ones as they come.
struct TImponibileTerreniCDIAP {
    TDecimale DominicaleNonImponibile;
    TDecimale DominicaleImponibile;
    TDecimale AgrarioImponibile;
    TDecimale AgrarioNonImponibile;
};
TImponibileTerreniCDIAP CalcolaImponibileTerreniCDIAP(const TDecimale &Dominicale, const TDecimale &Agrario);

class TQuadroCP : public TModuloSezione<campi::cp::Quadro> {
public:
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    /// The substitute tax and the income declared of the two lines (event 92).
    void Calcolo() override;
    bool RiceveClick() const override { return true; }
};
