/*
 * Holds the one shared set of telematic entries and reports which are still empty. The set is
 * handed out by non-const reference, so an assignment made through it replaces the entry for later
 * callers too. VociVuote examines the set it is given, which need not be the shared one.
 */
#include "app/core/servizi/servizitelematico.h"

#include "foundation/core/servizi/serviziinstallati.h"

TServiziTelematico &ServiziTelematico()
{
    static TServiziTelematico servizi;
    return servizi;
}

QStringList VociVuote(const TServiziTelematico &Servizi)
{
    // The count is per entry, not per declaration: the first statement of the structure alone
    // declares thirteen of the nineteen.
    static_assert(ContaVoci<TServiziTelematico>(19), "a new entry of TServiziTelematico is listed here");
    return TVociServizio(QStringLiteral("ServiziTelematico"))
        .VOCE_SERVIZIO(Servizi, ApriTabellaIntermediari)
        .VOCE_SERVIZIO(Servizi, SelezionaIntermediario)
        .VOCE_SERVIZIO(Servizi, OpenRegTelForm)
        .VOCE_SERVIZIO(Servizi, OpenDisplayTelematicoForm)
        .VOCE_SERVIZIO(Servizi, FirmaAutomatica)
        .VOCE_SERVIZIO(Servizi, StampaLettereImpegno)
        .VOCE_SERVIZIO(Servizi, StampaFileTelematicoPDF)
        .VOCE_SERVIZIO(Servizi, OpenFormInvii)
        .VOCE_SERVIZIO(Servizi, ElaboraRicevuteEntratel)
        .VOCE_SERVIZIO(Servizi, AvviaSuiteInvio)
        .VOCE_SERVIZIO(Servizi, AvviaDesktopTelematico)
        .VOCE_SERVIZIO(Servizi, UnisciFileTelematici)
        .VOCE_SERVIZIO(Servizi, OpenAggiornamentoControlliTelematiciForm)
        .VOCE_SERVIZIO(Servizi, createlematicoKQW)
        .VOCE_SERVIZIO(Servizi, createlematicoQX)
        .VOCE_SERVIZIO(Servizi, verificatramitetelematicokqv)
        .VOCE_SERVIZIO(Servizi, DifettiDichiarazione)
        .VOCE_SERVIZIO(Servizi, GetPathSuiteInvio)
        .VOCE_SERVIZIO(Servizi, GetVersioneSuiteInvio)
        .Vuote();
}
