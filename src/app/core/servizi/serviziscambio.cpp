/*
 * Holds the one set of data-exchange routines that the program shares, and lists which of them are
 * still empty. What a subsystem assigns through ServiziScambio() is what later callers of that
 * function find.
 */
#include "app/core/servizi/serviziscambio.h"

#include "foundation/core/servizi/serviziinstallati.h"

TServiziScambio &ServiziScambio()
{
    static TServiziScambio servizi;
    return servizi;
}

QStringList VociVuote(const TServiziScambio &Servizi)
{
    // The assertion checks only the number of entries. The names in the list below have to be kept
    // in step by hand, together with the 14.
    static_assert(ContaVoci<TServiziScambio>(14), "a new entry of TServiziScambio is listed here");
    return TVociServizio(QStringLiteral("ServiziScambio"))
        .VOCE_SERVIZIO(Servizi, TrascoFiles)
        .VOCE_SERVIZIO(Servizi, Trascofileaggiungendouncampo)
        .VOCE_SERVIZIO(Servizi, ImportazioneAutomaticaDaContabilita)
        .VOCE_SERVIZIO(Servizi, RipresaDaAscii)
        .VOCE_SERVIZIO(Servizi, RipresaDaAsciiPerAU)
        .VOCE_SERVIZIO(Servizi, ImportazioneDaTelematico)
        .VOCE_SERVIZIO(Servizi, ViewEditDBGridForm)
        .VOCE_SERVIZIO(Servizi, ControlloElementi)
        .VOCE_SERVIZIO(Servizi, ViewRenameDichForm)
        .VOCE_SERVIZIO(Servizi, CreateDeleteDichForm)
        .VOCE_SERVIZIO(Servizi, CreateDeleteAnagUnicaForm)
        .VOCE_SERVIZIO(Servizi, ViewEsportaDichForm)
        .VOCE_SERVIZIO(Servizi, CreateImportDichForm)
        .VOCE_SERVIZIO(Servizi, ViewFormAscii)
        .Vuote();
}
