#pragma once
// The lists that fill the declarant box: the declarants with the compilation marks of each
// declaration, the central registry (to start a new declarant) and the recent declarants. On OK
// each puts the chosen code in the box and validates it; Cancel leaves everything as it was.
// Also the groups list and the other ways to fill the box (a computed codice fiscale, a new
// registry card).

#include "foundation/core/finestre/tabelladati.h"

class TSessioneDichiarante;

// The declarants list's rows: the list's columns, then the marks asked by the bits of
// SelDich.View.Filtro under R__, C__, V__, S__, G__, E__, rewritten to "X" or empty. With a group
// typed, only its declarations and those of no group. False when the query failed.
bool LeggiElencoDichiaranti(const QString &TestoGruppo, TTabellaDati &Dati);

// Each: true when a code was chosen and the validation accepted it.
bool ApriDichiarante(TSessioneDichiarante &Sessione);
bool ApriAnagraficaCentrale(TSessioneDichiarante &Sessione);
bool ApriDichiarantiRecenti(TSessioneDichiarante &Sessione);

// The groups list: another group releases the declarant and validates the new group; the group
// already current changes nothing. True when a group was chosen (and, when another, accepted).
bool ApriGruppo(TSessioneDichiarante &Sessione);
// A code computed by the codice fiscale window (empty: the window was closed without one) goes
// into the box and is validated.
bool CreaCodiceFiscaleDichiarante(TSessioneDichiarante &Sessione, const QString &CodiceCreato);
// An empty registry card; the box takes the code of the card saved. True when one was saved.
bool NuovaAnagrafica(TSessioneDichiarante &Sessione);
