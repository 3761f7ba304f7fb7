#include "app/core/servizi/servizivicini.h"

#include "foundation/core/servizi/serviziinstallati.h"

namespace {
TServiziVicini servizi;

bool aggiungi(const QString &codice, bool terreni, int idRes, bool &aggiunti)
{
    aggiunti = false;
    return servizi.AggiungiDaElencoImmobili ? servizi.AggiungiDaElencoImmobili(codice, terreni, idRes, aggiunti) : false;
}
} // namespace

void ImpostaServiziVicini(TServiziVicini Servizi)
{
    servizi = std::move(Servizi);
}

const TServiziVicini &ServiziVicini()
{
    return servizi;
}

void ViewTrascoForm(bool Flag)
{
    if (servizi.ViewTrascoForm)
        servizi.ViewTrascoForm(Flag);
}

void ViewModificaTabelle()
{
    if (servizi.ViewModificaTabelle)
        servizi.ViewModificaTabelle();
}

bool AggiornaElencoImmobili(const QString &CodiceFiscale)
{
    return servizi.AggiornaElencoImmobili ? servizi.AggiornaElencoImmobili(CodiceFiscale) : false;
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
    if (servizi.MostraElencoImmobili)
        servizi.MostraElencoImmobili(CodiceFiscale, Terreni);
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
