/*
 * Keeps both calculators in one shared static that installation replaces as a whole. Each is
 * tested separately, so one left empty yields default totals without affecting the other.
 */
#include "sections/core/calcoli/calcoliimmobili.h"

namespace {

TCalcoliImmobili &calcoli()
{
    static TCalcoliImmobili c;
    return c;
}

} // namespace

void ImpostaCalcoliImmobili(TCalcoliImmobili Calcoli)
{
    calcoli() = std::move(Calcoli);
}

TTotaliTerreni CalcolaTerreniDichiarante(const QString &Dichiarazione)
{
    return calcoli().Terreni ? calcoli().Terreni(Dichiarazione) : TTotaliTerreni();
}

TTotaliFabbricati CalcolaFabbricatiDichiarante(const QString &Dichiarazione)
{
    return calcoli().Fabbricati ? calcoli().Fabbricati(Dichiarazione) : TTotaliFabbricati();
}
