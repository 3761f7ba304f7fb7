#include "app/core/servizi/servizivicini.h"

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
