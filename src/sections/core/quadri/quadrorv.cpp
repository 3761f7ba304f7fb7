#include "sections/core/quadri/quadrorv.h"

#include <algorithm>

namespace {

const TRegistrazioneModulo<TQuadroRV> registrazione;

// The block (0-8) whose field of the group is IdMask, -1 when none is.
template <class A>
int blocco(int IdMask, const A &Gruppo)
{
    const auto i = std::find_if(Gruppo.begin(), Gruppo.end(), [IdMask](const auto &c) { return c.Id == IdMask; });
    return i == Gruppo.end() ? -1 : int(i - Gruppo.begin());
}

} // namespace

bool TQuadroRV::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::rv;
    auto c = Campi();
    if (const int k = blocco(IdMask, DecrementiBlocchi); k >= 0) {
        // a decrease cannot exceed what the block had: opening difference plus increases
        if (Modo == TModoCampo::Entrata || Modo == TModoCampo::Uscita)
            c.Limiti(DecrementiBlocchi[k], QStringLiteral("0"), (c[DifferenzeIniziali[k]] + c[IncrementiBlocchi[k]]).Testo());
        return false;
    }
    if (Modo != TModoCampo::Entrata)
        return false;
    const TIdCampo<Quadro> campo{IdMask};
    if (blocco(IdMask, TipiOperazione) >= 0)
        c.Lista(campo, {{"1", "Conferimenti di azienda, fusioni e scissioni"},
                        {"2", "Rivalutazione di beni"},
                        {"3", "Utili e/o perdite su cambi derivanti dalla valutazione dei crediti e debiti in valuta ai sensi "
                              "dell’art. 110, comma 3, del Tuir"},
                        {"4", "Altre operazioni"}});
    else if (blocco(IdMask, CodiciBlocchi) >= 0 || IdMask == CodiceRigo12.Id)
        c.Lista(campo, {{"1", ""}, {"2", ""}});
    else if (IdMask == ScissioneFusione.Id)
        c.Lista(campo, {{"1", "Scissione"}, {"2", "Fusione"}});
    else if (IdMask == TipoScissioneFusione.Id)
        c.Lista(campo, {{"1", "Scissione totale / Fusione propria"}, {"2", "Scissione parziale / Fusione per incorporazione"}});
    else if (IdMask == Disavanzo.Id)
        c.Lista(campo, {{"1", "Disavanzo da annullamento"}, {"2", "Disavanzo da concambio"}, {"3", "Entrambi"}});
    else if (blocco(IdMask, TipiBeni) >= 0)
        c.Lista(campo, {{"1", "Beni ammortizzabili"}, {"2", "Beni non ammortizzabili"}});
    return false;
}

void TQuadroRV::Calcolo()
{
    using namespace campi::rv;
    auto c = Campi();
    c.Scrivi(TotaleRiepilogo1, c[Riepilogo1] + c[Riepilogo3]);
    c.Scrivi(TotaleRiepilogo2, c[Riepilogo2] + c[Riepilogo4]);
    for (std::size_t k = 0; k < DifferenzeFinali.size(); ++k)
        c.Scrivi(DifferenzeFinali[k], c[DifferenzeIniziali[k]] + c[IncrementiBlocchi[k]] - c[DecrementiBlocchi[k]]);
    for (std::size_t k = 0; k < SecondeDifferenzeFinali.size(); ++k)
        c.Scrivi(SecondeDifferenzeFinali[k], c[SecondeDifferenzeIniziali[k]] + c[SecondiIncrementiBlocchi[k]] - c[SecondiDecrementiBlocchi[k]]);
}
