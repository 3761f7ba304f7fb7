/*
 * Returns one lasting TServiziStampe, so installed entries reach later callers.
 */
#include "app/core/servizistampe.h"

TServiziStampe &ServiziStampe()
{
    static TServiziStampe servizi;
    return servizi;
}
