#pragma once
// FreeXL, for the older ".xls" workbooks read, opened on first use
// (foundation/core/sistema/libreriadinamica.h): its functions are called as FreeXl().funzione(...),
// and the first call raises ELibreriaMancante when it cannot be opened.

#include "foundation/core/sistema/libreriadinamica.h"

#include <freexl.h>

#define REDDITI_FUNZIONI_FREEXL(X) \
    X(freexl_close) \
    X(freexl_get_cell_value) \
    X(freexl_get_info) \
    X(freexl_get_worksheet_name) \
    X(freexl_open) \
    X(freexl_select_active_worksheet) \
    X(freexl_worksheet_dimensions)

struct TFunzioniFreeXl {
    REDDITI_FUNZIONI_FREEXL(REDDITI_PUNTATORE_FUNZIONE)
};

TLibreriaPigra<TFunzioniFreeXl> &LibreriaFreeXl();
inline const TFunzioniFreeXl &FreeXl() { return LibreriaFreeXl().Funzioni(); }
