#include "sections/core/quadri/quadrorx.h"

#include "sections/core/calcoli/riepilogoricalcolo.h"
#include "sections/core/campi/cp.h"
#include "sections/core/campi/di.h"
#include "sections/core/campi/rm.h"
#include "sections/core/campi/rq.h"
#include "sections/core/campi/rt.h"
#include "sections/core/campi/rw.h"

#include "foundation/core/messaggi/messaggi.h"

#include <algorithm>

using namespace campi::rx;

namespace {

const TRegistrazioneModulo<TQuadroRX> registrazioneRX;

// RX19-RX22 (earlier editions): the credit, its first and second used parts, the remainder.
struct TRigoDueParti {
    const char *Rigo;
    TQuadroRX::TImporto Credito, Prima, Seconda, Residuo;
};

const TRigoDueParti righiDueParti[] = {
    {"RX19", CreditoRX19, PrimaParteRX19, SecondaParteRX19, ResiduoRX19},
    {"RX20", CreditoRX20, PrimaParteRX20, SecondaParteRX20, ResiduoRX20},
    {"RX21", CreditoRX21, PrimaParteRX21, SecondaParteRX21, ResiduoRX21},
    {"RX22", CreditoRX22, PrimaParteRX22, SecondaParteRX22, ResiduoRX22},
};

// A refund of 12 euros or less is not paid out: it is cleared and stays a credit. Any other used part
// of 10 euros or less is cleared (10.33 on RX19-RX22, where the remainder is too).
const TDecimale SogliaRimborso(12);
const TDecimale SogliaDieci(10);
const TDecimale SogliaDieciTrentatre = TDecimale::DaTesto(QStringLiteral("10.33"));

// What the take-over and the calculation write: debts taken over, remainders.
constexpr int CampiCalcolatiRX[] = {DebitoRX1.Id,     CreditoRX1.Id,    DebitoRX2.Id,     DebitoRX3.Id,     DebitoRX5.Id,
                                  DebitoRX6.Id,     DebitoRX12.Id,    DebitoRX16.Id,    DebitoRX21.Id,    CompensareRX1.Id,
                                  CompensareRX2.Id, CompensareRX4.Id, CompensareRX5.Id, CompensareRX6.Id, CompensareRX7.Id,
                                  CompensareRX8.Id, CompensareRX9.Id, CompensareRX10.Id, CompensareRX11.Id, CompensareRX12.Id,
                                  CompensareRX13.Id, CompensareRX14.Id, CompensareRX15.Id, CompensareRX16.Id, RX17Colonna5.Id,
                                  RX18Colonna5.Id,  ResiduoRX19.Id,   ResiduoRX20.Id,   ResiduoRX21.Id,   ResiduoRX22.Id};
// The credit columns of lines whose form has none: the supply file stops on a value there.
constexpr int CreditiSenzaColonnaRX[] = {CreditoRX4.Id,  CreditoRX5.Id,  CreditoRX7.Id,  CreditoRX8.Id,   CreditoRX11.Id,
                                       CreditoRX12.Id, CreditoRX13.Id, CreditoRX16.Id, RX17Colonna2.Id, RX18Colonna2.Id};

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

void TQuadroRX::Cambia(TImporto Campo, const TDecimale &Nuovo, const QString &Nome, const QString &Motivo)
{
    auto c = Campi();
    const TDecimale vecchio = c[Campo];
    if (vecchio == Nuovo)
        return;
    c.Scrivi(Campo, Nuovo);
    m_cambiati << QStringLiteral("- %1: %2 diventa %3 (%4).")
                      .arg(Nome, TestoImportoCalcolato(vecchio), TestoImportoCalcolato(Nuovo), Motivo);
}

void TQuadroRX::LimitaRigoModello(const char *Rigo, std::optional<TImporto> Credito, TImporto Eccedenza, TImporto Rimborso,
                                  std::optional<TImporto> Residuo)
{
    auto c = Campi();
    // what the line files, in whole euros: refund and remainder add up to it in the file
    const TDecimale disponibile = (Credito ? c[*Credito].Arrotonda(0) : TDecimale()) + c[Eccedenza].Arrotonda(0);
    const QString fonte = Credito ? QStringLiteral("il credito e l'eccedenza di versamento del rigo") : QStringLiteral("l'eccedenza di versamento del rigo");
    TDecimale rimborso = c[Rimborso];
    QStringList motivi;
    if (rimborso.Arrotonda(0) > Massimo(disponibile, 0)) {
        rimborso = Massimo(disponibile, 0);
        motivi << QStringLiteral("non oltre ") + fonte + QStringLiteral(", ") + TestoImportoCalcolato(disponibile);
    }
    // the form carries a refund in whole euros: one that comes to 12 there (12.49) is not paid
    if (!rimborso.IsZero() && !(rimborso.Arrotonda(0) > SogliaRimborso)) {
        rimborso = TDecimale();
        motivi << QStringLiteral("si chiede a rimborso solo un importo oltre 12 euro") +
                      (Residuo ? QStringLiteral(": resta da compensare") : QString());
    }
    Cambia(Rimborso, rimborso, QStringLiteral("Rigo %1, rimborso").arg(QLatin1String(Rigo)), motivi.join(QStringLiteral("; ")));
    if (Residuo)
        c.Scrivi(*Residuo, disponibile - c[Rimborso].Arrotonda(0));
}

void TQuadroRX::LimitaRigoPrecedente(const char *Rigo, const char *Colonna, std::optional<TImporto> Primo, TImporto Secondo,
                                     TImporto Utilizzato, std::optional<TImporto> Residuo, const TDecimale &Soglia)
{
    auto c = Campi();
    TDecimale disponibile = c[Secondo];
    if (Primo)
        disponibile += c[*Primo];
    const bool rimborso = Soglia == SogliaRimborso;
    TDecimale usato = c[Utilizzato];
    QStringList motivi;
    if (usato > disponibile) {
        usato = disponibile;
        motivi << QStringLiteral("non oltre il credito del rigo, ") + TestoImportoCalcolato(disponibile);
    }
    // a refund as the form would carry it, in whole euros
    if (!usato.IsZero() && !((rimborso ? usato.Arrotonda(0) : usato) > Soglia)) {
        usato = TDecimale();
        motivi << QStringLiteral("non oltre %1 euro si azzera").arg(TestoImportoCalcolato(Soglia));
    }
    Cambia(Utilizzato, usato, QStringLiteral("Rigo %1 (edizioni precedenti), %2").arg(QLatin1String(Rigo), QLatin1String(Colonna)),
           motivi.join(QStringLiteral("; ")));
    if (Residuo)
        c.Scrivi(*Residuo, disponibile - c[Utilizzato]);
}

void TQuadroRX::Calcolo()
{
    // A used part too small to be refunded or offset is cleared before the remainder is worked
    // out: the remainder keeps it, and a second calculation finds what the first left.
    auto c = Campi();
    m_cambiati.clear();
    LimitaRigoModello("RX1", CreditoRX1, EccedenzaRX1, RimborsoRX1, CompensareRX1);
    LimitaRigoModello("RX2", CreditoRX2, EccedenzaRX2, RimborsoRX2, CompensareRX2);
    LimitaRigoModello("RX4", std::nullopt, EccedenzaRX4, RimborsoRX4, CompensareRX4);
    LimitaRigoModello("RX5", std::nullopt, EccedenzaRX5, RimborsoRX5, CompensareRX5);
    LimitaRigoModello("RX7", std::nullopt, EccedenzaRX7, RimborsoRX7, CompensareRX7);
    LimitaRigoModello("RX8", std::nullopt, EccedenzaRX8, RimborsoRX8, CompensareRX8);
    LimitaRigoModello("RX11", std::nullopt, EccedenzaRX11, RimborsoRX11, CompensareRX11);
    LimitaRigoModello("RX12", std::nullopt, EccedenzaRX12, RimborsoRX12, CompensareRX12);
    LimitaRigoModello("RX13", std::nullopt, EccedenzaRX13, RimborsoRX13, CompensareRX13);
    LimitaRigoModello("RX14", CreditoRX14, EccedenzaRX14, RimborsoRX14, CompensareRX14);
    LimitaRigoModello("RX15", CreditoRX15, EccedenzaRX15, RimborsoRX15, CompensareRX15);
    LimitaRigoModello("RX16", std::nullopt, EccedenzaRX16, RimborsoRX16, CompensareRX16);
    LimitaRigoModello("RX17", std::nullopt, RX17Colonna3, RX17Colonna4, RX17Colonna5);
    LimitaRigoModello("RX18", std::nullopt, RX18Colonna3, RX18Colonna4, RX18Colonna5);
    LimitaRigoModello("RX21", std::nullopt, EccedenzaRX21, RimborsoRX21, std::nullopt);

    // the lines of earlier editions: RX3's used part is its credit to offset
    LimitaRigoPrecedente("RX3", "credito da compensare", std::nullopt, CreditoRX3, CompensareRX3, std::nullopt, SogliaDieci);
    LimitaRigoPrecedente("RX6", "rimborso", std::nullopt, CreditoRX6, RimborsoRX6, CompensareRX6, SogliaRimborso);
    LimitaRigoPrecedente("RX9", "rimborso", std::nullopt, CreditoRX9, RimborsoRX9, CompensareRX9, SogliaRimborso);
    LimitaRigoPrecedente("RX10", "rimborso", std::nullopt, CreditoRX10, RimborsoRX10, CompensareRX10, SogliaRimborso);
    for (const TRigoDueParti &r : righiDueParti) {
        const QString rigo = QStringLiteral("Rigo %1 (edizioni precedenti), ").arg(QLatin1String(r.Rigo));
        const TDecimale credito = c[r.Credito];
        if (credito < c[r.Prima])
            Cambia(r.Prima, credito, rigo + QStringLiteral("prima parte utilizzata"), QStringLiteral("non oltre il credito"));
        const TDecimale disponibile = credito - c[r.Prima];
        if (c[r.Seconda] > disponibile)
            Cambia(r.Seconda, disponibile, rigo + QStringLiteral("seconda parte utilizzata"),
                   QStringLiteral("non oltre il credito meno la prima parte"));
        if (!c[r.Seconda].IsZero() && !(c[r.Seconda] > SogliaDieciTrentatre))
            Cambia(r.Seconda, TDecimale(), rigo + QStringLiteral("seconda parte utilizzata"), QStringLiteral("non oltre 10,33 euro si azzera"));
        c.Scrivi(r.Residuo, disponibile - c[r.Seconda]);
        if (!(c[r.Residuo] > SogliaDieciTrentatre))
            c.Scrivi(r.Residuo, TDecimale());
    }

    if (c[Limite224] < c[Importo225])
        Cambia(Importo225, c[Limite224], QStringLiteral("Importo utilizzato entro il limite"), QStringLiteral("non oltre il limite"));

    // the used part that belongs to no line above
    if (!c[Utilizzato169].IsZero() && !(c[Utilizzato169] > SogliaDieci))
        Cambia(Utilizzato169, TDecimale(), QStringLiteral("Importo utilizzato"), QStringLiteral("non oltre 10 euro si azzera"));

    if (!m_cambiati.isEmpty())
        ViewMessaggio(QStringList{QStringLiteral("Il calcolo del quadro RX ha cambiato questi importi digitati:")} + m_cambiati,
                      QStringLiteral("Quadro RX"), tmAttenzione);
}

void TQuadroRX::ImpostaDopoAvvio()
{
    CampiModulo().AbilitaMaskObjs(QList<int>(std::begin(CampiCalcolatiRX), std::end(CampiCalcolatiRX)), false);
}

bool TQuadroRX::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    if (Modo != TModoCampo::Entrata)
        return false;
    if (std::find(std::begin(CampiCalcolatiRX), std::end(CampiCalcolatiRX), IdMask) != std::end(CampiCalcolatiRX))
        return true;
    if (std::find(std::begin(CreditiSenzaColonnaRX), std::end(CreditiSenzaColonnaRX), IdMask) != std::end(CreditiSenzaColonnaRX))
        return CampiModulo().GetMaskObjAsDecimale(IdMask).IsZero();
    return false;
}
