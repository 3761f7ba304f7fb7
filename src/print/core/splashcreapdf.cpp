/*
 * Keeps the progress texts and bar position, calling Aggiorna after each change so that a derived
 * window can redraw, and creates windows through one replaceable factory.
 */
#include "print/core/splashcreapdf.h"

namespace {
TFabbricaCreaPdf &fabbrica()
{
    // Built on first use, so it exists even if a window is installed during static initialisation.
    static TFabbricaCreaPdf f;
    return f;
}
} // namespace

TAdSplashCrea_PDF::~TAdSplashCrea_PDF() = default;

void TAdSplashCrea_PDF::ImpostaCaption(const QString &Testo)
{
    m_caption = Testo;
    Aggiorna();
}

void TAdSplashCrea_PDF::ImpostaRiga(int Riga, const QString &Testo)
{
    if (Riga < 1 || Riga > 3)
        return;
    m_righe[Riga - 1] = Testo;
    Aggiorna();
}

void TAdSplashCrea_PDF::ImpostaPosizione(int Posizione, int Massimo)
{
    m_posizione = Posizione;
    m_massimo = Massimo;
    Aggiorna();
}

QString TAdSplashCrea_PDF::Riga(int Riga) const
{
    return Riga >= 1 && Riga <= 3 ? m_righe[Riga - 1] : QString();
}

void ImpostaFinestraCreaPdf(TFabbricaCreaPdf Fabbrica)
{
    fabbrica() = std::move(Fabbrica);
}

std::unique_ptr<TAdSplashCrea_PDF> CreaSplashCreaPdf()
{
    // A missing factory, or one returning null, falls back to the state-only object, so callers
    // always get a window.
    std::unique_ptr<TAdSplashCrea_PDF> finestra = fabbrica() ? fabbrica()() : nullptr;
    if (!finestra)
        finestra = std::make_unique<TAdSplashCrea_PDF>();
    finestra->Mostra();
    return finestra;
}
