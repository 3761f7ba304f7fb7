#include "sections/core/quadri/quadrorx.h"

#include "sections/core/campi/cp.h"
#include "sections/core/campi/di.h"
#include "sections/core/campi/rm.h"
#include "sections/core/campi/rq.h"
#include "sections/core/campi/rt.h"
#include "sections/core/campi/rw.h"

#include <algorithm>

using namespace campi::rx;

namespace {

const TRegistrazioneModulo<TQuadroRX> registrazioneRX;

// A line whose used part is capped at its credit (plus the excess payment on RX1). On the lines of
// the form the used part is the refund and the remainder the credit to offset; RX3 is of earlier
// editions and its used part the credit to offset. RX21 has no credit column: its refund is capped at
// the excess payment.
struct TRigoRX {
    std::optional<TQuadroRX::TImporto> Primo;
    TQuadroRX::TImporto Secondo, Utilizzato;
    std::optional<TQuadroRX::TImporto> Residuo;
};

const TQuadroRX::TImporto Rimborsi[] = {RimborsoRX1,  RimborsoRX2,  RimborsoRX4,  RimborsoRX5,  RimborsoRX6,  RimborsoRX7,
                                        RimborsoRX8,  RimborsoRX9,  RimborsoRX10, RimborsoRX11, RimborsoRX12, RimborsoRX13,
                                        RimborsoRX14, RimborsoRX15, RimborsoRX16, RimborsoRX21};

const TRigoRX righi[] = {
    {CreditoRX1, EccedenzaRX1, RimborsoRX1, CompensareRX1},
    {std::nullopt, EccedenzaRX2, RimborsoRX2, CompensareRX2},
    {std::nullopt, CreditoRX3, CompensareRX3, std::nullopt},
    {std::nullopt, CreditoRX4, RimborsoRX4, CompensareRX4},
    {std::nullopt, CreditoRX5, RimborsoRX5, CompensareRX5},
    {std::nullopt, CreditoRX6, RimborsoRX6, CompensareRX6},
    {std::nullopt, CreditoRX7, RimborsoRX7, CompensareRX7},
    {std::nullopt, CreditoRX8, RimborsoRX8, CompensareRX8},
    {std::nullopt, CreditoRX9, RimborsoRX9, CompensareRX9},
    {std::nullopt, CreditoRX10, RimborsoRX10, CompensareRX10},
    {std::nullopt, EccedenzaRX11, RimborsoRX11, CompensareRX11},
    {std::nullopt, CreditoRX12, RimborsoRX12, CompensareRX12},
    {std::nullopt, CreditoRX13, RimborsoRX13, CompensareRX13},
    {std::nullopt, CreditoRX14, RimborsoRX14, CompensareRX14},
    {std::nullopt, CreditoRX15, RimborsoRX15, CompensareRX15},
    {std::nullopt, CreditoRX16, RimborsoRX16, CompensareRX16},
    {std::nullopt, EccedenzaRX21, RimborsoRX21, std::nullopt},
};

// RX19-RX22: the credit, its first and second used parts, the remainder.
struct TRigoDueParti {
    TQuadroRX::TImporto Credito, Prima, Seconda, Residuo;
};

const TRigoDueParti righiDueParti[] = {
    {CreditoRX19, PrimaParteRX19, SecondaParteRX19, ResiduoRX19},
    {CreditoRX20, PrimaParteRX20, SecondaParteRX20, ResiduoRX20},
    {CreditoRX21, PrimaParteRX21, SecondaParteRX21, ResiduoRX21},
    {CreditoRX22, PrimaParteRX22, SecondaParteRX22, ResiduoRX22},
};

// A refund of 12 euros or less is not paid out: it is cleared and stays a credit. Any other used part
// of 10 euros or less is cleared (10.33 on RX19-RX22, where the remainder is too).
const TDecimale SogliaRimborso(12);
const TDecimale SogliaDieci(10);
const TDecimale SogliaDieciTrentatre = TDecimale::DaTesto(QStringLiteral("10.33"));

} // namespace

void TQuadroRX::Ripresa()
{
    namespace rm = campi::rm;
    namespace rq = campi::rq;
    namespace cp = campi::cp;
    namespace di = campi::di;
    namespace rt = campi::rt;
    const TLetturaQuadri d = Dichiarazione();
    auto c = Campi();

    // RX1: the substitute tax due of RT sections I and II (RT64 and RT74, over RT's elements), less
    // the greater credits that section DI states for tax code 1130; a debt when positive, else a credit.
    const auto rt12 = d.Somme(rt::Importo182, rt::Importo188);
    const TDecimale rx1 = rt12[0] + rt12[1] - d.Somma(di::ImportoLimite, Uguale(di::CodiceTributo, QStringLiteral("1130")));
    c.Scrivi(DebitoRX1, Massimo(rx1, 0));
    c.Scrivi(CreditoRX1, Massimo(-rx1, 0));
    // RX2: the substitute tax due of RT section V (RT90)
    c.Scrivi(DebitoRX2, d.Somma(rt::Importo198));

    // Each tax goes in the form's line for it. The lines of earlier editions (RX3, RX6) held these
    // debts when this take-over wrote them there: cleared, as the take-over's own values.
    c.Scrivi(DebitoRX3, 0);
    c.Scrivi(DebitoRX6, 0);
    // RX5 is section RM's parts V and VI: the substitute tax on capital income (RM17 col. 3 of the
    // file, over RM's elements; the section has no line of part VI). The revaluation taxes of the
    // lines after it are no part of RX5.
    c.Scrivi(DebitoRX5, d.Somma(rm::TotaleRigo19));

    c.Scrivi(DebitoRX12, d.Somma(rq::ImpostaDovuta));
    if (c[DebitoRX12] <= 0)
        c.Scrivi(DebitoRX9, 0);

    // RX16 is section RQ's part XX, which this return does not have; it held the CP tax before.
    c.Scrivi(DebitoRX16, 0);
    const auto sostitutive = d.Somme(cp::ImpostaSostitutiva, cp::SecondaImposta, cp::UlterioreImposta);
    c.Scrivi(DebitoRX21, sostitutive[0] + sostitutive[1] + sostitutive[2]);

    // RX24: the IVAFE due of section RW (RW6 col. 5, on its first element), less the greater credits
    // that section DI states for tax code 4043
    const TDecimale ivafe = d.Somma(campi::rw::Riepilogo06Colonna5) -
                            d.Somma(di::ImportoLimite, Uguale(di::CodiceTributo, QStringLiteral("4043")));
    c.Scrivi(DebitoRX24, Massimo(ivafe, 0));
}

void TQuadroRX::LimitaResiduoRX(std::optional<TImporto> Primo, TImporto Secondo, TImporto Utilizzato, std::optional<TImporto> Residuo)
{
    auto c = Campi();
    TDecimale disponibile = c[Secondo];
    if (Primo)
        disponibile += c[*Primo];
    if (c[Utilizzato] > disponibile)
        c.Scrivi(Utilizzato, disponibile);
    const bool rimborso = std::any_of(std::begin(Rimborsi), std::end(Rimborsi), [&](const TImporto &r) { return r.Id == Utilizzato.Id; });
    // the form carries a refund in whole euros: one that comes to 12 there (12.49) is not paid, and
    // the file would carry a refund the Agency's checks refuse
    if (rimborso && !(c[Utilizzato].Arrotonda(0) > SogliaRimborso))
        c.Scrivi(Utilizzato, 0);
    AzzeraSottoSoglia(Utilizzato, rimborso ? SogliaRimborso : SogliaDieci);
    if (Residuo)
        c.Scrivi(*Residuo, disponibile - c[Utilizzato]);
}

void TQuadroRX::AzzeraSottoSoglia(TImporto Campo, const TDecimale &Soglia)
{
    auto c = Campi();
    if (!(c[Campo] > Soglia))
        c.Scrivi(Campo, 0);
}

void TQuadroRX::Calcolo()
{
    // A used part too small to be refunded or offset is cleared before the remainder is worked
    // out: the remainder keeps it, and a second calculation finds what the first left.
    auto c = Campi();
    for (const TRigoRX &r : righi)
        LimitaResiduoRX(r.Primo, r.Secondo, r.Utilizzato, r.Residuo);

    for (const TRigoDueParti &r : righiDueParti) {
        const TDecimale credito = c[r.Credito];
        if (credito < c[r.Prima])
            c.Scrivi(r.Prima, credito);
        const TDecimale disponibile = credito - c[r.Prima];
        if (c[r.Seconda] > disponibile)
            c.Scrivi(r.Seconda, disponibile);
        AzzeraSottoSoglia(r.Seconda, SogliaDieciTrentatre);
        c.Scrivi(r.Residuo, disponibile - c[r.Seconda]);
        AzzeraSottoSoglia(r.Residuo, SogliaDieciTrentatre);
    }

    if (c[Limite224] < c[Importo225])
        c.Scrivi(Importo225, c[Limite224]);

    // the used part that belongs to no line above
    AzzeraSottoSoglia(Utilizzato169, SogliaDieci);
}
