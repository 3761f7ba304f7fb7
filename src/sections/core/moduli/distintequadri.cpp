/*
 * Holds the one shared set of payment-list routines, created with empty entries on first use and
 * returned by reference so they can be assigned in place; VociVuote names those still unset.
 */
#include "sections/core/moduli/distintequadri.h"

#include "foundation/core/servizi/serviziinstallati.h"

TServiziDistinte &ServiziDistinte()
{
    static TServiziDistinte servizi;
    return servizi;
}

QStringList VociVuote(const TServiziDistinte &Servizi)
{
    static_assert(ContaVoci<TServiziDistinte>(4), "a new entry of TServiziDistinte is listed here");
    return TVociServizio(QStringLiteral("ServiziDistinte"))
        .VOCE_SERVIZIO(Servizi, AggiornaBottone)
        .VOCE_SERVIZIO(Servizi, Apri)
        .VOCE_SERVIZIO(Servizi, Conta)
        .VOCE_SERVIZIO(Servizi, Totale)
        .Vuote();
}
