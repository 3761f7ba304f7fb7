#pragma once
// The main window's event entry: framework commands first, then the edition, never an exception.

#include "foundation/core/servizi/eventi.h"

#include <functional>

// The framework's own ribbon commands (EseguiComandoStrumenti of strumenti.h unless replaced), with
// the event's lParam; answers true when the id was one of them.
extern std::function<bool(int idComando, int lParam)> EseguiComandoFramework;

// Never lets an exception out: it is reported and the answer is 0, or -1 (refused) for the events
// that ask the edition's consent to a declarant or a group (96, 97, 100, 101).
int AppHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params);
int InviaEventoApp(quint32 Msg, int wParam = 0, int lParam = 0);
