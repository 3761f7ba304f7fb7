#include "app/core/servizi/serviziquadri.h"

#include "foundation/core/servizi/serviziinstallati.h"

TServiziQuadri &ServiziQuadri()
{
    static TServiziQuadri servizi;
    return servizi;
}

QStringList VociVuote(const TServiziQuadri &Servizi)
{
    static_assert(ContaVoci<TServiziQuadri>(9), "a new entry of TServiziQuadri is listed here");
    return TVociServizio(QStringLiteral("ServiziQuadri"))
        .VOCE_SERVIZIO(Servizi, ApriQuadro)
        .VOCE_SERVIZIO(Servizi, RicalcolaQuadro)
        .VOCE_SERVIZIO(Servizi, RiepilogoRicalcolo)
        .VOCE_SERVIZIO(Servizi, VerificaFlagFrontespizio)
        .VOCE_SERVIZIO(Servizi, MostraRiepilogoQuadro)
        .VOCE_SERVIZIO(Servizi, PassaQuoteSociRH)
        .VOCE_SERVIZIO(Servizi, VisualizzaTabellaStudi)
        .VOCE_SERVIZIO(Servizi, DatoMancanteRecordB)
        .VOCE_SERVIZIO(Servizi, ApriDatoMancante)
        .Vuote();
}
