#include "foundation/core/sistema/funzionifreexl.h"

#include "librerieesterne.h"

TLibreriaPigra<TFunzioniFreeXl> &LibreriaFreeXl()
{
    static TLibreriaPigra<TFunzioniFreeXl> libreria(
        REDDITI_SONAME_FREEXL, QStringLiteral("FreeXL (lettura delle cartelle di lavoro .xls)"),
        [](TFunzioniFreeXl &t, const TRisolutoreLibreria &r) { REDDITI_FUNZIONI_FREEXL(REDDITI_RISOLVI_FUNZIONE) });
    return libreria;
}
