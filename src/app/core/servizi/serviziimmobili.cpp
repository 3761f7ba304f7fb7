#include "app/core/servizi/serviziimmobili.h"

TServiziImmobili &ServiziImmobili()
{
    static TServiziImmobili servizi;
    return servizi;
}
