#include "sections/core/moduli/distintequadri.h"

TServiziDistinte &ServiziDistinte()
{
    static TServiziDistinte servizi;
    return servizi;
}
