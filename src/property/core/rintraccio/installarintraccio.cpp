/*
 * Puts the property search and the property list behind the service table through which other
 * windows reach them. The table is read as a copy, five of its entries are filled, and the whole
 * copy is set again, so entries filled elsewhere keep their value.
 */
#include "property/core/rintraccio/installarintraccio.h"

#include "app/core/servizi/servizivicini.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/sql/dichiaranti.h"
#include "property/core/rintraccio/elencoimmobili.h"
#include "property/core/rintraccio/webserviceelencoimmobili.h"

void InstallaRintraccioImmobili()
{
    TServiziVicini s = ServiziVicini();
    s.AggiornaElencoImmobili = [](const QString &CodiceFiscale) { return rintraccio::AggiornaElencoImmobili(CodiceFiscale); };
    s.AggiungiDaElencoImmobili = [](const QString &CodiceFiscale, bool Terreni, int IdRes, bool &Aggiunti) {
        bool cambiato = false;
        // Element 0 stands for no element, so cambiato is dropped here.
        Aggiunti = AggiungiDaElencoImmobili(CodiceFiscale, 0, IdRes, Terreni, cambiato);
        return Aggiunti;
    };
    s.EsisteElencoImmobili = [](const QString &CodiceFiscale) { return rintraccio::EsisteElenco(CodiceFiscale); };
    s.MostraElencoImmobili = [](const QString &CodiceFiscale, bool Terreni) { rintraccio::MostraElencoImmobili(CodiceFiscale, Terreni); };
    s.AggiornaDaRintraccioImmobili = [](const QString &Key1, int Key2, int IdRes, bool Terreni) {
        return AggiornaDaRintraccioImmobili(Key1, Key2, IdRes, Terreni);
    };
    ImpostaServiziVicini(std::move(s));
}
