#include "database/core/dialetti/funzionipq.h"

#include "librerieesterne.h"

TLibreriaPigra<TFunzioniPq> &LibreriaPq()
{
    static TLibreriaPigra<TFunzioniPq> libreria(
        REDDITI_SONAME_PQ, QStringLiteral("libpq (collegamento al server PostgreSQL)"),
        [](TFunzioniPq &t, const TRisolutoreLibreria &r) { REDDITI_FUNZIONI_PQ(REDDITI_RISOLVI_FUNZIONE) });
    return libreria;
}
