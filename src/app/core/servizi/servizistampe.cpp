#include "app/core/servizi/servizistampe.h"

TServiziStampe &ServiziStampe()
{
    static TServiziStampe servizi;
    return servizi;
}
