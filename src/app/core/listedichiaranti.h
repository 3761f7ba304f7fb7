#pragma once
// The lists that fill the declarant box: the declarants with the compilation marks of each
// declaration, the central registry (to start a new declarant) and the recent declarants. On OK
// each puts the chosen code in the box and validates it; Cancel leaves everything as it was.

#include "foundation/core/tabelladati.h"

class TSessioneDichiarante;

// The declarants list's rows: the list's columns, then the marks asked by the bits of
// SelDich.View.Filtro under R__, C__, V__, S__, G__, E__, rewritten to "X" or empty. With a group
// typed, only its declarations and those of no group. False when the query failed.
bool LeggiElencoDichiaranti(const QString &TestoGruppo, TTabellaDati &Dati);

// Each: true when a code was chosen and the validation accepted it.
bool ApriDichiarante(TSessioneDichiarante &Sessione);
bool ApriAnagraficaCentrale(TSessioneDichiarante &Sessione);
bool ApriDichiarantiRecenti(TSessioneDichiarante &Sessione);
