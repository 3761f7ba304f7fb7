#include "foundation/core/sistema/funzionixlsx.h"

#include "librerieesterne.h"

TLibreriaPigra<TFunzioniXlsx> &LibreriaXlsx()
{
    static TLibreriaPigra<TFunzioniXlsx> libreria(
        REDDITI_SONAME_XLSXWRITER, QStringLiteral("libxlsxwriter (scrittura delle cartelle di lavoro .xlsx)"),
        [](TFunzioniXlsx &t, const TRisolutoreLibreria &r) { REDDITI_FUNZIONI_XLSX(REDDITI_RISOLVI_FUNZIONE) });
    return libreria;
}
