#include "sections/core/quadri/quadrorv.h"

#include <algorithm>

namespace {

const TRegistrazioneModulo<TQuadroRV> registrazioneRV;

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
    if (const int k = blocco(IdMask, ContabiliDecrementi); k >= 0) {
        // a decrease of the book value cannot exceed what the line had: opening value plus increases
        if (Modo == TModoCampo::Entrata || Modo == TModoCampo::Uscita)
            c.Limiti(ContabiliDecrementi[k], QStringLiteral("0"), (c[ContabiliIniziali[k]] + c[ContabiliIncrementi[k]]).Testo());
        return false;
    }
    if (Modo != TModoCampo::Entrata)
        return false;
    const TIdCampo<Quadro> campo{IdMask};
    // the causes of the 2025 form: code 3 of older forms is gone and 4 now means the subsidised
    // contribution, so "other operations" is 6
    if (blocco(IdMask, Cause) >= 0)
        c.Lista(campo, {{"1", "Fusioni, scissioni e conferimenti di azienda"},
                        {"2", "Rivalutazione di beni"},
                        {"4", "Conferimento agevolato ai sensi della legge n. 218 del 1990"},
                        {"5", "Operazioni di cui all’art. 177-bis del Tuir"},
                        {"6", "Altre operazioni"}});
    else if (IdMask == CodiceRigo12.Id)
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
    // the amount carried forward (col. 2) never exceeds the amount of its line (col. 1): RV23, RV24,
    // RV48, RV49 and RV53
    const std::pair<TCampoQuadro<Quadro, TDecimale>, TCampoQuadro<Quadro, TDecimale>> riportabili[] = {
        {Riepilogo1, Riepilogo2},
        {Riepilogo3, Riepilogo4},
        {PerditeLimitate, PerditeLimitateRiportabili},
        {PerditePiene, PerditePieneRiportabili},
        {AceImporto, AceTrasferito},
    };
    for (const auto &[importo, riportabile] : riportabili)
        if (c[riportabile] > c[importo])
            c.Scrivi(riportabile, c[importo]);
    c.Scrivi(TotaleRiepilogo1, c[Riepilogo1] + c[Riepilogo3]);
    c.Scrivi(TotaleRiepilogo2, c[Riepilogo2] + c[Riepilogo4]);
    for (std::size_t k = 0; k < ContabiliFinali.size(); ++k)
        c.Scrivi(ContabiliFinali[k], c[ContabiliIniziali[k]] + c[ContabiliIncrementi[k]] - c[ContabiliDecrementi[k]]);
    for (std::size_t k = 0; k < FiscaliFinali.size(); ++k)
        c.Scrivi(FiscaliFinali[k], c[FiscaliIniziali[k]] + c[FiscaliIncrementi[k]] - c[FiscaliDecrementi[k]]);
    c.Scrivi(TotalePerdite, c[PerditeLimitate] + c[PerditePiene]);
    c.Scrivi(TotalePerditeRiportabili, c[PerditeLimitateRiportabili] + c[PerditePieneRiportabili]);
}
