#include "app/core/servizi/serviziscambio.h"

TServiziScambio &ServiziScambio()
{
    static TServiziScambio servizi;
    return servizi;
}
