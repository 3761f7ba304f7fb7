/*
 * Keeps one lazily opened shapelib for all callers; the macro list applies the resolving macro to
 * each function.
 */
#include "database/core/formati/funzionishp.h"

#include "librerieesterne.h"

TLibreriaPigra<TFunzioniShp> &LibreriaShp()
{
    static TLibreriaPigra<TFunzioniShp> libreria(
        REDDITI_SONAME_SHP, QStringLiteral("shapelib (lettura dei file dBase)"),
        [](TFunzioniShp &t, const TRisolutoreLibreria &r) { REDDITI_FUNZIONI_SHP(REDDITI_RISOLVI_FUNZIONE) });
    return libreria;
}
