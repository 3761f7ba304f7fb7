/*
 * Keeps one lazily opened instance of the PDF module, resolves its single entry point for
 * ModuloPdf, and lets tests swap the file it is opened from.
 */
#include "print/core/motorepdf.h"

#include "foundation/core/sistema/libreriadinamica.h"

#include "cartellecompilazione.h"

#include <optional>

namespace {
struct TFunzioniModuloPdf {
    REDDITI_PUNTATORE_FUNZIONE(RedditiModuloPdf)
};

TLibreriaPigra<TFunzioniModuloPdf> &libreria()
{
    static TLibreriaPigra<TFunzioniModuloPdf> l(
        REDDITI_MODULO_PDF, QStringLiteral("qpdf (lettura e scrittura dei PDF)"),
        [](TFunzioniModuloPdf &t, const TRisolutoreLibreria &r) { REDDITI_RISOLVI_FUNZIONE(RedditiModuloPdf) });
    return l;
}
} // namespace

TModuloPdf &ModuloPdf()
{
    return *libreria().Funzioni().RedditiModuloPdf();
}

void SostituisciFileModuloPdf(const QByteArray &File)
{
    // The state handed back by the first swap. A second swap does not overwrite it, so an empty
    // File still goes back to the starting module.
    static std::optional<TLibreriaPigra<TFunzioniModuloPdf>::TStato> originale;
    if (File.isEmpty()) {
        if (originale)
            libreria().Ripristina(*originale);
        originale.reset();
    } else if (!originale) {
        originale = libreria().Sostituisci(File);
    } else {
        libreria().Sostituisci(File);
    }
}
