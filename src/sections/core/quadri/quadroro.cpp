/*
 * Offers the two role choices when the role field is entered and puts a zero before a
 * one-character office code.
 */
#include "sections/core/quadri/quadroro.h"

namespace {

const TRegistrazioneModulo<TQuadroRO> registrazioneRO;

} // namespace

bool TQuadroRO::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::ro;
    if (Modo == TModoCampo::Entrata && IdMask == Qualifica.Id)
        Campi().Lista(Qualifica, {{"A", "se trattasi di socio amministratore"}, {"B", "se trattasi di amministratore non socio"}});
    return false;
}

void TQuadroRO::Calcolo()
{
    using namespace campi::ro;
    const QString codice = Campi().Testo(CodiceCarica);
    // Empty and two-character codes stay as they are, so a second calculation changes nothing.
    if (codice.size() == 1)
        Campi().ScriviTesto(CodiceCarica, QLatin1Char('0') + codice);
}
