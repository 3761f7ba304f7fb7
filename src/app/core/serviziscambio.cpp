/*
 * Owns the process-wide TServiziScambio and returns it by modifiable reference.
 */
#include "app/core/serviziscambio.h"

TServiziScambio &ServiziScambio()
{
    static TServiziScambio servizi;
    return servizi;
}
