#include "app/core/servizi/servizif24.h"

#include "foundation/core/servizi/serviziinstallati.h"

TServiziF24 &ServiziF24()
{
    static TServiziF24 servizi;
    return servizi;
}

QStringList VociVuote(const TServiziF24 &Servizi)
{
    static_assert(ContaVoci<TServiziF24>(3), "a new entry of TServiziF24 is listed here");
    return TVociServizio(QStringLiteral("ServiziF24"))
        .VOCE_SERVIZIO(Servizi, EseguiPassaggioDatiF24)
        .VOCE_SERVIZIO(Servizi, ApriQuadroDebiti)
        .VOCE_SERVIZIO(Servizi, PreparaArchivioF24)
        .Vuote();
}
