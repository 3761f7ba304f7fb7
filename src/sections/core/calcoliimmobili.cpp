/*
 * Keeps one program-wide pair of replaceable calculators, called afresh at each request; each slot
 * is tested separately, so one can be installed alone.
 */
#include "sections/core/calcoliimmobili.h"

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

TTotaliTerreni CalcolaTerreniDichiarante()
{
    return calcoli().Terreni ? calcoli().Terreni() : TTotaliTerreni();
}

TTotaliFabbricati CalcolaFabbricatiDichiarante()
{
    return calcoli().Fabbricati ? calcoli().Fabbricati() : TTotaliFabbricati();
}
