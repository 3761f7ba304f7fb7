#pragma once
// The main window's event entry: framework commands first, then the edition, never an exception.

#include "foundation/core/eventi.h"

#include <functional>

// The framework's own ribbon commands (set by the main window's command table); answers true when
// the id was one of them.
extern std::function<bool(int idComando)> EseguiComandoFramework;

int AppHandleEvent(quint32 Msg, int wParam, int lParam, THandleEventParams &Params);
int InviaEventoApp(quint32 Msg, int wParam = 0, int lParam = 0);
