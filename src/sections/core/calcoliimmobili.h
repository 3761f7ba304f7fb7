#pragma once
/// @file
/// The IRPEF calculators of land and buildings (TImpTer, TImpFab) as the income summary uses them:
/// each runs for the current declarant and answers the totals the summary takes. The land and
/// buildings subsystem installs its calculators here; until it does, a declarant has no land or
/// buildings to compute and the totals are 0.

#include "foundation/core/decimale.h"

#include <functional>

/// Totals of the land calculator, each in whole euros.
struct TTotaliTerreni {
    TDecimale DominicaleIAP;          ///< Imp_DominicaleIAP: dominical income of direct farmers and IAP
    TDecimale AgrarioIAP;             ///< Imp_AgrarioIAP
    TDecimale DominicaleNonSoggetto;  ///< Imp_DominicaleNonSoggetto
};

/// Totals of the building calculator.
struct TTotaliFabbricati {
    TDecimale Imponibile;     ///< Imponibile_Fabbricati
    TDecimale NonSoggetto;    ///< Imponibile_NonSoggetto
};

struct TCalcoliImmobili {
    std::function<TTotaliTerreni()> Terreni;
    std::function<TTotaliFabbricati()> Fabbricati;
};

void ImpostaCalcoliImmobili(TCalcoliImmobili Calcoli);
/// The land totals of the current declarant (0 without the calculator).
TTotaliTerreni CalcolaTerreniDichiarante();
/// The building totals of the current declarant (0 without the calculator).
TTotaliFabbricati CalcolaFabbricatiDichiarante();
