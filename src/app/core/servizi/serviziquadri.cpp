#include "app/core/servizi/serviziquadri.h"

TServiziQuadri &ServiziQuadri()
{
    static TServiziQuadri servizi;
    return servizi;
}
