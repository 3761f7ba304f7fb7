/*
 * Holds the shared set of print routines and lists the ones still empty.
 */
#include "app/core/servizi/servizistampe.h"

#include "foundation/core/servizi/serviziinstallati.h"

TServiziStampe &ServiziStampe()
{
    // Built at the first call and kept until the program ends. Its entries start empty, and
    // calling an empty std::function throws.
    static TServiziStampe servizi;
    return servizi;
}

QStringList VociVuote(const TServiziStampe &Servizi)
{
    static_assert(ContaVoci<TServiziStampe>(4), "a new entry of TServiziStampe is listed here");
    return TVociServizio(QStringLiteral("ServiziStampe"))
        .VOCE_SERVIZIO(Servizi, OpenFormSelezioneModelli)
        .VOCE_SERVIZIO(Servizi, OpenStampePersForm)
        .VOCE_SERVIZIO(Servizi, StampaProspettoQuote)
        .VOCE_SERVIZIO(Servizi, ReportPdf)
        .Vuote();
}
