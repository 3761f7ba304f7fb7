#pragma once
// The data-entry masks as the rest of the program reaches them: the registry cards of the current
// declarant and a new registry card. The masks install the routines when they exist; until then
// nothing opens and every answer is false, so callers go on as after a mask closed unsaved.
//
// A mask that ends with a saved registry card leaves its tax code in PrgConf.LastCodFiscMaskForm
// (cleared when a mask opens).

#include <functional>

struct TServiziMaschere {
    // The central registry card of PrgConf.CurrDich (a new card when that part is empty).
    std::function<bool()> ApriMaskAnagrafica;
    // The registry card (99) and the other registry data (98) of PrgConf.CurrDich.CodFiscReale.
    std::function<bool()> ApriMaskAnagraficaDichiarante;
    std::function<bool()> ApriMaskAnagraficaAltriDati;
};

void ImpostaServiziMaschere(TServiziMaschere Servizi);
bool ApriMaskAnagrafica();
bool ApriMaskAnagraficaDichiarante();
bool ApriMaskAnagraficaAltriDati();
