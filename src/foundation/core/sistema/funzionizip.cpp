#include "foundation/core/sistema/funzionizip.h"

#include "librerieesterne.h"

TLibreriaPigra<TFunzioniZip> &LibreriaZip()
{
    static TLibreriaPigra<TFunzioniZip> libreria(
        REDDITI_SONAME_ZIP, QStringLiteral("libzip (lettura degli archivi ZIP e delle cartelle di lavoro .xlsx)"),
        [](TFunzioniZip &t, const TRisolutoreLibreria &r) { REDDITI_FUNZIONI_ZIP(REDDITI_RISOLVI_FUNZIONE) });
    return libreria;
}
