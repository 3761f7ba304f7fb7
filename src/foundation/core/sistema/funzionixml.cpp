#include "foundation/core/sistema/funzionixml.h"

#include "librerieesterne.h"

TLibreriaPigra<TFunzioniXml> &LibreriaXml()
{
    static TLibreriaPigra<TFunzioniXml> libreria(
        REDDITI_SONAME_XML, QStringLiteral("libxml2 (lettura dei documenti XML)"),
        [](TFunzioniXml &t, const TRisolutoreLibreria &r) { REDDITI_FUNZIONI_XML(REDDITI_RISOLVI_FUNZIONE) });
    return libreria;
}
