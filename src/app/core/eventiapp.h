#pragma once
// The main window's event entry: framework commands first, then the edition, never an exception.

#include "foundation/core/eventi.h"

#include <functional>

// The framework's own ribbon commands (EseguiComandoStrumenti of strumenti.h unless replaced), with
// the event's lParam; answers true when the id was one of them.
extern std::function<bool(int idComando, int lParam)> EseguiComandoFramework;

int AppHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params);
int InviaEventoApp(quint32 Msg, int wParam = 0, int lParam = 0);
