/*
 * Finds a section's supply-file entry by scanning the generated list.
 */
#include "sections/core/moduli/telematicoquadri.h"

const TTelematicoQuadro *TelematicoDelQuadro(int Numero)
{
    for (const TTelematicoQuadro &q : TelematicoDeiQuadri())
        if (q.Numero == Numero)
            return &q;
    return nullptr;
}
