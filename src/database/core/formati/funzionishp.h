#pragma once
// shapelib's dBase reader, for the tables of sibling editions, opened on first use
// (foundation/core/sistema/libreriadinamica.h): its functions are called as Shp().funzione(...),
// and the first call raises ELibreriaMancante when it cannot be opened.

#include "foundation/core/sistema/libreriadinamica.h"

#include <shapefil.h>

#define REDDITI_FUNZIONI_SHP(X) \
    X(DBFClose) \
    X(DBFGetFieldCount) \
    X(DBFGetFieldInfo) \
    X(DBFGetNativeFieldType) \
    X(DBFGetRecordCount) \
    X(DBFIsAttributeNULL) \
    X(DBFIsRecordDeleted) \
    X(DBFOpen) \
    X(DBFReadStringAttribute)

struct TFunzioniShp {
    REDDITI_FUNZIONI_SHP(REDDITI_PUNTATORE_FUNZIONE)
};

TLibreriaPigra<TFunzioniShp> &LibreriaShp();
inline const TFunzioniShp &Shp() { return LibreriaShp().Funzioni(); }
