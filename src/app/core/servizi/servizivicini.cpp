/*
 * Keeps one set of routines belonging to other subsystems and forwards the main window's calls to
 * it. ImpostaServiziVicini fills the set and ServiziVicini gives read access to it. The wrapper
 * functions test an entry before calling it, so a call made ahead of the installation returns
 * quietly. The two wrappers that add land and buildings meet in aggiungi.
 */
#include "app/core/servizi/servizivicini.h"

#include "foundation/core/servizi/serviziinstallati.h"

namespace {
TServiziVicini serviziVicini;

bool aggiungi(const QString &codice, bool terreni, int idRes, bool &aggiunti)
{
    // Cleared before the test, so the caller's variable has a defined value even when no routine
    // is installed and the answer is false.
    aggiunti = false;
    return serviziVicini.AggiungiDaElencoImmobili ? serviziVicini.AggiungiDaElencoImmobili(codice, terreni, idRes, aggiunti) : false;
}
} // namespace

void ImpostaServiziVicini(TServiziVicini Servizi)
{
    // Replaces the whole set: an entry left empty in Servizi is empty afterwards, even if an
    // earlier call had installed it.
    serviziVicini = std::move(Servizi);
}

const TServiziVicini &ServiziVicini()
{
    return serviziVicini;
}

void ViewTrascoForm(bool Flag)
{
    if (serviziVicini.ViewTrascoForm)
        serviziVicini.ViewTrascoForm(Flag);
}

void ViewModificaTabelle()
{
    if (serviziVicini.ViewModificaTabelle)
        serviziVicini.ViewModificaTabelle();
}

bool AggiornaElencoImmobili(const QString &CodiceFiscale)
{
    return serviziVicini.AggiornaElencoImmobili ? serviziVicini.AggiornaElencoImmobili(CodiceFiscale) : false;
}

bool AggiungiTerreniDaElencoImmobili(const QString &CodiceFiscale, int IdRes, bool &Aggiunti)
{
    return aggiungi(CodiceFiscale, true, IdRes, Aggiunti);
}

bool AggiungiFabbricatiDaElencoImmobili(const QString &CodiceFiscale, int IdRes, bool &Aggiunti)
{
    return aggiungi(CodiceFiscale, false, IdRes, Aggiunti);
}

void MostraElencoImmobili(const QString &CodiceFiscale, bool Terreni)
{
    if (serviziVicini.MostraElencoImmobili)
        serviziVicini.MostraElencoImmobili(CodiceFiscale, Terreni);
}

QStringList VociVuote(const TServiziVicini &Servizi)
{
    static_assert(ContaVoci<TServiziVicini>(8), "a new entry of TServiziVicini is listed here");
    return TVociServizio(QStringLiteral("ServiziVicini"))
        .VOCE_SERVIZIO(Servizi, ViewTrascoForm)
        .VOCE_SERVIZIO(Servizi, ViewModificaTabelle)
        .VOCE_SERVIZIO(Servizi, AggiornaElencoImmobili)
        .VOCE_SERVIZIO(Servizi, AggiungiDaElencoImmobili)
        .VOCE_SERVIZIO(Servizi, MostraElencoImmobili)
        .VOCE_SERVIZIO(Servizi, AggiornaDaRintraccioImmobili)
        .VOCE_SERVIZIO(Servizi, OpenElencoVariazioniImmobiliForm)
        .VOCE_SERVIZIO(Servizi, ApriImpostazioniServizi)
        .Vuote();
}
