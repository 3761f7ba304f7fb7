#include "sections/core/quadri/quadrorm.h"

#include "foundation/core/configurazione/descrittoreedizione.h"

#include <algorithm>

namespace {

const TRegistrazioneModulo<TQuadroRM> registrazioneRM;

template <class Q, std::size_t N>
bool unoDi(int IdMask, const std::array<TCampoQuadro<Q, QString>, N> &Campi)
{
    return std::any_of(Campi.begin(), Campi.end(), [IdMask](const auto &c) { return c.Id == IdMask; });
}

} // namespace

bool TQuadroRM::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::rm;
    if (Modo != TModoCampo::Entrata)
        return false;
    auto c = Campi();
    const TIdCampo<Quadro> campo{IdMask};
    if (unoDi(IdMask, CodiciRighi)) {
        c.Lista(campo, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}, {"F", ""}, {"G", ""}});
    } else if (unoDi(IdMask, AnniRighi)) {
        // the tax period (the year before the edition's) and the fourteen years before it
        c.SvuotaLista(campo);
        for (int anno = AnnoEdizione - 1; anno >= AnnoEdizione - 15; --anno)
            c.AggiungiVoce(campo, QString::number(anno), QString());
    } else if (IdMask == CodiceRigo17.Id || IdMask == CodiceRigo18.Id) {
        c.Lista(campo, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}, {"F", ""}, {"G", ""}, {"H", ""}});
    }
    return false;
}

void TQuadroRM::Calcolo()
{
    using namespace campi::rm;
    auto c = Campi();
    // each result is read back from its field, as the field's input kind rounded it
    c.Scrivi(ImpostaRigo19Col1, c[ImportoRigo19Col1] * c[PercentualeRigo19Col1] / 100);
    c.Scrivi(ImpostaRigo19Col2, c[ImportoRigo19Col2] * c[PercentualeRigo19Col2] / 100);
    c.Scrivi(TotaleRigo19, c[ImpostaRigo19Col1] + c[ImpostaRigo19Col2]);
    c.Scrivi(ImpostaRigo20, c[ImponibileRigo20] * 8 / 100);
    c.Scrivi(ImpostaRigo21, c[ImponibileRigo21] * 8 / 100);
    c.Scrivi(DovutaRigo20, c[ImpostaRigo20] - c[DedottoRigo20]);
    c.Scrivi(DovutaRigo21, c[ImpostaRigo21] - c[DedottoRigo21]);
}
