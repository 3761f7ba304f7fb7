/*
 * Recalculates the closing amounts of the movement lines, pairing the opening, increase and
 * decrease arrays by the same index.
 */
#include "sections/core/quadri/quadrors2.h"

namespace rs2 = campi::rs2;

namespace {

const TRegistrazioneModulo<TQuadroRS2> registrazioneRS2;

} // namespace

void TQuadroRS2::CalcolaQuadroRS2()
{
    auto c = Campi();
    for (std::size_t r = 0; r < rs2::Finali.size(); ++r)
        c.Scrivi(rs2::Finali[r], c[rs2::Iniziali[r]] + c[rs2::IncrementiRighi[r]] - c[rs2::DecrementiRighi[r]]);
}
