#pragma once
/// @file
/// The IRPEF calculators of land and buildings (TImpTer, TImpFab) as the income summary uses them:
/// each runs for the declaration given (its extended code) and answers the totals the summary takes. The land and
/// buildings subsystem installs its calculators here; until it does, a declarant has no land or
/// buildings to compute and the totals are 0.

#include "foundation/core/valori/decimale.h"

#include <QString>

#include <functional>

/// Totals of the land calculator, each in whole euros.
struct TTotaliTerreni {
    TDecimale DominicaleIAP;          ///< Imp_DominicaleIAP: dominical income of direct farmers and IAP
    TDecimale AgrarioIAP;             ///< Imp_AgrarioIAP
    TDecimale DominicaleNonSoggetto;  ///< Imp_DominicaleNonSoggetto
    TDecimale Dominicale;             ///< Imp_Dominicale: dominical income (and rent) of the other land
    TDecimale Agrario;                ///< Imp_Agrario
    TDecimale AgrarioNonSoggetto;     ///< Imp_AgrarioNonSoggetto
};

/// Totals of the building calculator.
struct TTotaliFabbricati {
    TDecimale Imponibile;     ///< Imponibile_Fabbricati
    TDecimale NonSoggetto;    ///< Imponibile_NonSoggetto
};

struct TCalcoliImmobili {
    std::function<TTotaliTerreni(const QString &Dichiarazione)> Terreni;
    std::function<TTotaliFabbricati(const QString &Dichiarazione)> Fabbricati;
};

void ImpostaCalcoliImmobili(TCalcoliImmobili Calcoli);
/// The land totals of the declaration (0 without the calculator).
TTotaliTerreni CalcolaTerreniDichiarante(const QString &Dichiarazione);
/// The building totals of the declaration (0 without the calculator).
TTotaliFabbricati CalcolaFabbricatiDichiarante(const QString &Dichiarazione);
