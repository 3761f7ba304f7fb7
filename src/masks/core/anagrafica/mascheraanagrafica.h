#pragma once
/// @file
/// The masks of the central registry, built like section masks: the registry card (IdRes 0, and 99
/// for the declarant's own card) and the card's other data (500, and 98 for the declarant's own).
/// IdRes 0 and 500 are outside the sections sequence: the code is typed or picked in the
/// selection box. Each opener gives its mask a module of its own (masks may nest).
///
/// The openers of the main window are installed in ServiziMaschere() by InstallaMaschereAnagrafica
/// (their wrappers there carry the routines' names, so these carry their own).

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/eventi.h"

#include <QString>

/// The central registry card of the declaration given (a new card when it is empty).
bool ApriMascheraAnagrafica(const TPrgConfCurrDich &Dichiarazione);
/// The declarant's own card (99) and other data (98), for the declaration given.
bool ApriMascheraAnagraficaDichiarante(const TPrgConfCurrDich &Dichiarazione);
bool ApriMascheraAnagraficaAltriDati(const TPrgConfCurrDich &Dichiarazione);
/// The registry card of PrgConf.Temp.CFModificaAU (the main window's MSG_MODIFICA_AU).
bool ApriMaskAnagraficaSelezione(const TPrgConfCurrDich &Dichiarazione);
/// The registry's other data (500), with its own list of subjects.
bool ApriMaskAnagraficaAltro(const TPrgConfCurrDich &Dichiarazione);

/// The handlers of the two masks, each with a module of its own (for tests and other openers).
THandleEventCallBack NuovoHandleEventAnagrafica();
THandleEventCallBack NuovoHandleEventAnagraficaAltro();

/// The registry masks, the declaration utilities and the "Attenzione" window into ServiziMaschere().
void InstallaMaschereAnagrafica();
