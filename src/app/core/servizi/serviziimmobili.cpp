#include "app/core/servizi/serviziimmobili.h"

#include "foundation/core/servizi/serviziinstallati.h"

TServiziImmobili &ServiziImmobili()
{
    static TServiziImmobili servizi;
    return servizi;
}

QStringList VociVuote(const TServiziImmobili &Servizi)
{
    static_assert(ContaVoci<TServiziImmobili>(7), "a new entry of TServiziImmobili is listed here");
    return TVociServizio(QStringLiteral("ServiziImmobili"))
        .VOCE_SERVIZIO(Servizi, ApriQuadroTerreni)
        .VOCE_SERVIZIO(Servizi, ApriQuadroFabbricati)
        .VOCE_SERVIZIO(Servizi, EseguiCalcoloIrpefTerreni)
        .VOCE_SERVIZIO(Servizi, EseguiCalcoloIrpefFabbricati)
        .VOCE_SERVIZIO(Servizi, EseguiCalcoloIrpefFabbricatiImpresa)
        .VOCE_SERVIZIO(Servizi, RicalcolaFabbricatiDaFileImu)
        .VOCE_SERVIZIO(Servizi, GeneraTabellaImmobiliIrpef)
        .Vuote();
}
