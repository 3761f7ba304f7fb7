#include "app/core/servizi/serviziquadri.h"

#include "foundation/core/servizi/serviziinstallati.h"

TServiziQuadri &ServiziQuadri()
{
    static TServiziQuadri servizi;
    return servizi;
}

QStringList VociVuote(const TServiziQuadri &Servizi)
{
    static_assert(ContaVoci<TServiziQuadri>(8), "a new entry of TServiziQuadri is listed here");
    return TVociServizio(QStringLiteral("ServiziQuadri"))
        .VOCE_SERVIZIO(Servizi, ApriQuadro)
        .VOCE_SERVIZIO(Servizi, RicalcolaQuadro)
        .VOCE_SERVIZIO(Servizi, RiepilogoRicalcolo)
        .VOCE_SERVIZIO(Servizi, VerificaFlagFrontespizio)
        .VOCE_SERVIZIO(Servizi, MostraRiepilogoQuadro)
        .VOCE_SERVIZIO(Servizi, PassaQuoteSociRH)
        .VOCE_SERVIZIO(Servizi, VisualizzaTabellaStudi)
        .VOCE_SERVIZIO(Servizi, ApriDatoMancante)
        .Vuote();
}

QString DoveDatoMancante(const TDatoMancante &Dato)
{
    switch (Dato.Finestra) {
    case TFinestraDato::SchedaAnagrafica: return QStringLiteral("la scheda anagrafica del dichiarante");
    case TFinestraDato::AltriDati: return QStringLiteral("\"Altri dati\" del dichiarante");
    case TFinestraDato::Quadro:
        return Dato.IdMask > 0 ? QStringLiteral("il quadro %1 sul campo \"%2\"").arg(Dato.NomeQuadro, Dato.Campo)
                               : QStringLiteral("il quadro ") + Dato.NomeQuadro;
    case TFinestraDato::Nessuna: return QString();
    case TFinestraDato::Frontespizio: break;
    }
    return Dato.IdMask > 0 ? QStringLiteral("il frontespizio sul campo \"%1\"").arg(Dato.Campo) : QStringLiteral("il frontespizio");
}
