/*
 * Holds one shared set of payment-list routines, created on first use.
 */
#include "sections/core/distintequadri.h"

TServiziDistinte &ServiziDistinte()
{
    static TServiziDistinte servizi;
    return servizi;
}
