/*
 * Keeps the single shared TServiziImmobili, built at the first call.
 */
#include "app/core/serviziimmobili.h"

TServiziImmobili &ServiziImmobili()
{
    static TServiziImmobili servizi;
    return servizi;
}
