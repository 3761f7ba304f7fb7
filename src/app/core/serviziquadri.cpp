/*
 * Hands every caller the same TServiziQuadri, created on first use.
 */
#include "app/core/serviziquadri.h"

TServiziQuadri &ServiziQuadri()
{
    static TServiziQuadri servizi;
    return servizi;
}
