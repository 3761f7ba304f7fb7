#pragma once
/// @file
/// Section CP (21): the biennial agreement with the Revenue Agency ("concordato preventivo
/// biennale"), the optional substitute tax on the agreed increase of the two lines and the income
/// finally declared with the 2000-euro floor; and the split of farmers' land income into taxed and
/// untaxed parts that the income summary and the telematic writer use.

#include "sections/core/moduloquadro.h"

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

/// The calculation of the section (event 92) on its fields.
void CalcolaImpostaSostitutivaCPB(TCampiQuadro &Campi);

/// The names the module uses.
const TNomiQuadro &NomiQuadroCP();

class TQuadroCP : public TModuloQuadro {
public:
    TQuadroCP();
    bool GestioneCampo(int IdMask, int Valore, TModoCampo Modo) override;
    void Calcolo() override;
    bool RiceveClick() const override { return true; }
};
