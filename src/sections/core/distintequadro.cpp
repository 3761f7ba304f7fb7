/*
 * Holds the shared TServiziDistinte, handed out by reference for filling and reading.
 */
#include "sections/core/distintequadro.h"

TServiziDistinte &ServiziDistinte()
{
    static TServiziDistinte servizi;
    return servizi;
}
