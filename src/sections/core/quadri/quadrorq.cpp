/*
 * Recalculates RQ24 in order, each step reading the field just written: a base of 1,000 gives 190,
 * and 250 due becomes 190.
 */
#include "sections/core/quadri/quadrorq.h"

using namespace campi::rq;

namespace {

const TRegistrazioneModulo<TQuadroRQ> registrazioneRQ;

} // namespace

void TQuadroRQ::Calcolo()
{
    auto c = Campi();
    c.Scrivi(TotaleBase, c[BaseColonna1] + c[BaseColonna2]);
    c.Scrivi(ImpostaLorda, TDecimale::MoltiplicaDividi(c[TotaleBase], 19, 100));
    if (c[ImpostaLorda] < c[ImpostaDovuta])
        c.Scrivi(ImpostaDovuta, c[ImpostaLorda]);
}
