#include "sections/core/quadri/quadrorn.h"

#include "sections/core/calcoli/calcoliimmobili.h"
#include "sections/core/campi/rd.h"
#include "sections/core/campi/re.h"
#include "sections/core/campi/rf.h"
#include "sections/core/campi/rg.h"
#include "sections/core/campi/rh.h"
#include "sections/core/campi/rl.h"
#include "sections/core/campi/rm.h"
#include "sections/core/campi/rp.h"
#include "sections/core/campi/rs.h"
#include "sections/core/campi/rs3.h"
#include "sections/core/campi/rt.h"
#include "sections/core/campi/tr.h"
#include "sections/core/quadri/quadrocp.h"

#include "foundation/core/messaggi/messaggi.h"

#include <algorithm>

namespace rn = campi::rn;

namespace {

using TCampiRN = TCampiSezione<rn::Quadro>;

void listaNumeri(TCampiRN &c, TIdCampo<rn::Quadro> Campo, int Fino)
{
    c.SvuotaLista(Campo);
    for (int n = 1; n <= Fino; ++n)
        c.AggiungiVoce(Campo, QString::number(n), QString());
}

void azzera(TCampiRN &c, std::initializer_list<TCampoMaschera<rn::Quadro, TDecimale>> Campi)
{
    for (const auto &campo : Campi)
        c.Scrivi(campo, TDecimale());
}

} // namespace

void TQuadroRN::NascondiCampiRN()
{
    Campi().Visibili({rn::Rigo29Colonna1, rn::Rigo29Colonna2}, false);
}

// The non-operating company's page only for a company the stored test says is one: its ticks and
// accounting kind, which the partners' shares read, are computed all the same.
void TQuadroRN::MostraPaginaNonOperative()
{
    CampiModulo().SetStatoSezioni({PaginaNonOperative}, !m_nonOperativa, m_nonOperativa, true);
}

bool TQuadroRN::LeggiEsitoNonOperativa()
{
    namespace rs = campi::rs;
    m_redditoMinimo = {};
    m_importoConfronto = {};
    m_collegamentoTest.clear();
    // RS has one element per linked section: the test is in the first element that carries it.
    const QList<TRigaQuadro<rs::Quadro>> righe =
        Dichiarazione().Righe(rs::RicaviEffettivi, rs::RicaviPresunti, rs::CausaEsclusione, rs::RedditoMinimoRettificato,
                              rs::RedditoMinimoPresunto, rs::ImportoDaSottrarre, rs::ImportoAce, rs::Collegamento);
    if (righe.isEmpty())
        return false;
    const auto conTest = std::find_if(righe.cbegin(), righe.cend(), [](const auto &Riga) { return Riga[rs::RicaviPresunti] > 0; });
    const TRigaQuadro<rs::Quadro> &r = conTest != righe.cend() ? *conTest : righe.front();
    // An effective revenue lower than the presumed one (there are assets to test), and no cause of
    // exclusion: revenues equal to the presumed ones pass the test. An RS row kept for other figures,
    // without the test, says nothing: without a presumed revenue the company is not non-operating.
    const TDecimale presunti = r[rs::RicaviPresunti];
    if (presunti <= 0 || !(r[rs::RicaviEffettivi] < presunti) || !r[rs::CausaEsclusione].isEmpty())
        return false;
    m_collegamentoTest = r[rs::Collegamento].trimmed();
    m_redditoMinimo = r[rs::RedditoMinimoRettificato];
    // the minimum less its reliefs and its ACE, as RS adjusts it
    m_importoConfronto = r[rs::RedditoMinimoPresunto] - r[rs::ImportoDaSottrarre] - r[rs::ImportoAce];
    return true;
}

void TQuadroRN::CalcolaQuadroRN()
{
    namespace rd = campi::rd;
    namespace re = campi::re;
    namespace rf = campi::rf;
    namespace rg = campi::rg;
    namespace rh = campi::rh;
    namespace rl = campi::rl;
    namespace rm = campi::rm;
    namespace rp = campi::rp;
    namespace rs = campi::rs;
    namespace rs3 = campi::rs3;
    namespace tr = campi::tr;
    TCampiRN c = Campi();
    const TLetturaQuadri dich = Dichiarazione();

    m_nonOperativa = LeggiEsitoNonOperativa();
    MostraPaginaNonOperative();
    m_redditoRF = m_redditoRG = m_sogliaRF = m_sogliaRG = m_sogliaRH = TDecimale();
    m_adeguato = false;
    m_collegamento.clear();

    azzera(c, {rn::Rigo27});
    const auto rigaRS3 = dich.PrimaRiga(rs3::TotaleDetrazioni);
    if (rigaRS3.Trovata())
        c.Scrivi(rn::Rigo27, rigaRS3[rs3::TotaleDetrazioni]);

    azzera(c, {rn::Rigo17Colonna25});
    const auto rigaRS = dich.PrimaRiga(rs::Collegamento, rs::EccedenzaAce);
    if (rigaRS.Trovata()) {
        m_collegamento = rigaRS[rs::Collegamento];
        c.Scrivi(rn::Rigo17Colonna25, Massimo(rigaRS[rs::EccedenzaAce], 0));
    }
    // the minimum income goes to the section linked to the element that holds the test
    if (m_nonOperativa)
        m_collegamento = m_collegamentoTest;

    azzera(c, {rn::RedditoRF});
    c.Svuota(rn::PerditeSocietaComodo);
    TDecimale aceRF, aceRG, deduzioneRD;
    const auto rigaRF = dich.PrimaRiga(rf::Reddito, rf::PerditeSocietaComodo, rf::RedditoMinimo, rf::DeduzioneAce);
    if (rigaRF.Trovata()) {
        m_redditoRF = rigaRF[rf::Reddito];
        c.Scrivi(rn::RedditoRF, m_redditoRF);
        c.Scrivi(rn::PerditeSocietaComodo, rigaRF[rf::PerditeSocietaComodo]);
        m_sogliaRF = rigaRF[rf::RedditoMinimo];
        aceRF = rigaRF[rf::DeduzioneAce];
    }

    azzera(c, {rn::RedditoRG});
    const auto rigaRG = dich.PrimaRiga(rg::Reddito, rg::RedditoMinimo, rg::DeduzioneAce);
    if (rigaRG.Trovata()) {
        m_redditoRG = rigaRG[rg::Reddito];
        c.Scrivi(rn::RedditoRG, m_redditoRG);
        m_sogliaRG = rigaRG[rg::RedditoMinimo];
        aceRG = rigaRG[rg::DeduzioneAce];
    }

    azzera(c, {rn::RedditoRE});
    const auto rigaRE = dich.PrimaRiga(re::Reddito);
    if (rigaRE.Trovata())
        c.Scrivi(rn::RedditoRE, rigaRE[re::Reddito]);

    azzera(c, {rn::DominicaleImponibileCDIAP});
    CalcolaTerreniRN();

    // RN7: the taxable capital gains of section RT (RT82 cols. 1 and 2, over its elements), which go
    // to the partners
    const auto plusvalenze = dich.Somme(campi::rt::Importo192, campi::rt::Importo193);
    c.Scrivi(rn::Rigo6Colonna3, plusvalenze[0] + plusvalenze[1]);

    azzera(c, {rn::RedditoRD});
    const auto rigaRD = dich.PrimaRiga(rd::Reddito, rd::DeduzioneAce);
    if (rigaRD.Trovata()) {
        c.Scrivi(rn::RedditoRD, rigaRD[rd::Reddito]);
        deduzioneRD = rigaRD[rd::DeduzioneAce];
    }

    CalcolaFabbricatiRN();

    azzera(c, {rn::Rigo7Colonna1, rn::Rigo7Colonna4, rn::Rigo7Colonna7, rn::Rigo7Colonna2, rn::Rigo7Colonna3, rn::Rigo7Colonna5,
               rn::Rigo7Colonna6, rn::Rigo7Colonna8, rn::Rigo7Colonna9});
    // RH's first module holds the section's totals over every module
    const auto rigaRH = dich.PrimaRiga(Uguale(rh::NumeroModulo, 1), rh::RedditoRisultante, rh::QuoteAssociazioni, rh::QuoteSocietaSemplici,
                                       rh::RedditoMinimo, rh::ImportiYPartecipazioni, rh::ImportiZPartecipazioni, rh::ImportiYAssociazioni,
                                       rh::ImportiZAssociazioni, rh::ImportiYSocietaSemplici, rh::ImportiZSocietaSemplici);
    if (rigaRH.Trovata()) {
        // RH's figure alone: the column of RS part 3 once read here holds its total liabilities (RS115),
        // no income
        c.Scrivi(rn::Rigo7Colonna1, rigaRH[rh::RedditoRisultante]);
        c.Scrivi(rn::Rigo7Colonna4, rigaRH[rh::QuoteAssociazioni]);
        c.Scrivi(rn::Rigo7Colonna7, rigaRH[rh::QuoteSocietaSemplici]);
        m_sogliaRH = rigaRH[rh::RedditoMinimo];
        c.Scrivi(rn::Rigo7Colonna2, rigaRH[rh::ImportiYPartecipazioni]);
        c.Scrivi(rn::Rigo7Colonna3, rigaRH[rh::ImportiZPartecipazioni]);
        c.Scrivi(rn::Rigo7Colonna5, rigaRH[rh::ImportiYAssociazioni]);
        c.Scrivi(rn::Rigo7Colonna6, rigaRH[rh::ImportiZAssociazioni]);
        c.Scrivi(rn::Rigo7Colonna8, rigaRH[rh::ImportiYSocietaSemplici]);
        c.Scrivi(rn::Rigo7Colonna9, rigaRH[rh::ImportiZSocietaSemplici]);
    }

    // RL3 is the section's total on its first element, which already holds the further elements';
    // lines 17 and 18 are each element's own
    const auto rigaRL = dich.PrimaRiga(rl::TotaleImporti, rl::TotaleRitenute);
    const auto sommeRL = dich.Somme(rl::RedditoNetto, rl::RitenuteSezione2);
    c.Scrivi(rn::Rigo8Colonna1, rigaRL[rl::TotaleImporti] + sommeRL[0]);
    c.Scrivi(rn::Rigo8Colonna2, rigaRL[rl::TotaleRitenute] + sommeRL[1]);

    // RP: the totals of its columns and, by expense code, the totals of the expenses
    azzera(c, {rn::Rigo17Colonna1});
    TDecimale colonne[7];
    TDecimale spese[rn::SpeseRP.size()];
    for (const auto &r : dich.Righe(rp::Colonna2, rp::Colonna3, rp::Colonna7, rp::Colonna6, rp::Colonna8, rp::Colonna9, rp::Colonna10,
                                    rp::CodiceDetrazione, rp::ImportoSpesa)) {
        colonne[0] += r[rp::Colonna2];
        colonne[1] += r[rp::Colonna3];
        colonne[2] += r[rp::Colonna7];
        colonne[3] += r[rp::Colonna6];
        colonne[4] += r[rp::Colonna8];
        colonne[5] += r[rp::Colonna9];
        colonne[6] += r[rp::Colonna10];
        bool ok = false;
        const QString codice = r[rp::CodiceDetrazione];
        const int n = codice.toInt(&ok);
        // the code is compared as text: "1" to "13", nothing else
        if (ok && n >= 1 && n <= int(rn::SpeseRP.size()) && codice == QString::number(n))
            spese[n - 1] += r[rp::ImportoSpesa];
    }
    const TCampoMaschera<rn::Quadro, TDecimale> totaliRP[7] = {rn::Rigo17Colonna2,  rn::Rigo17Colonna3,  rn::Rigo17Colonna28,
                                                               rn::Rigo17Colonna10, rn::Rigo17Colonna31, rn::Rigo17Colonna32,
                                                               rn::Rigo17Colonna37};
    for (int i = 0; i < 7; ++i)
        c.Scrivi(totaliRP[i], colonne[i]);
    for (std::size_t i = 0; i < rn::SpeseRP.size(); ++i)
        c.Scrivi(rn::SpeseRP[i], spese[i]);

    const auto sommeRM =
        dich.Somme(rm::RedditoRigo1, rm::RedditoRigo2, rm::RedditoRigo3, rm::RedditoRigo4, rm::RedditoRigo5, rm::RedditoRigo6,
                   rm::RedditoRigo15, rm::RedditoRigo16, rm::RitenuteRigo1, rm::RitenuteRigo2, rm::RitenuteRigo3, rm::RitenuteRigo4,
                   rm::RitenuteRigo5, rm::RitenuteRigo6);
    TDecimale redditiRM, ritenuteRM;
    for (int i = 0; i < 8; ++i)
        redditiRM += sommeRM[i];
    for (int i = 8; i < 14; ++i)
        ritenuteRM += sommeRM[i];
    c.Scrivi(rn::Rigo14Colonna1, redditiRM);
    c.Scrivi(rn::Rigo14Colonna2, ritenuteRM);

    // TR5 of the first element is the section's total: a further element's TR5 is already in it
    const auto rigaTR = dich.PrimaRiga(tr::TotaleColonna1, tr::TotaleColonna2);
    c.Scrivi(rn::Rigo21Colonna2, rigaTR[tr::TotaleColonna1]);
    c.Scrivi(rn::Rigo21Colonna3, rigaTR[tr::TotaleColonna2]);

    // ACE: the larger of the section's own figure and the one RS keeps for it, then column 25 net
    // of both and of RD's deduction
    const auto aceRS = [&dich](const char *Quadro) {
        return dich.PrimaRiga(Uguale(rs::Collegamento, QString::fromLatin1(Quadro)), rs::ImportoAce)[rs::ImportoAce];
    };
    aceRF = Massimo(aceRF, aceRS("RF"));
    aceRG = Massimo(aceRG, aceRS("RG"));
    c.Scrivi(rn::Rigo17Colonna25, Massimo(c[rn::Rigo17Colonna25] - aceRF - aceRG - deduzioneRD, 0));
}

void TQuadroRN::CalcolaTerreniRN()
{
    // RN4 holds the land of the section RA totals: the ordinary land's income with the taxed part
    // of the farmers' (split at their brackets), and the income not subject of both kinds.
    TCampiRN c = Campi();
    const TTotaliTerreni t = CalcolaTerreniDichiarante(c.Dichiarazione());
    const TImponibileTerreniCDIAP r = CalcolaImponibileTerreniCDIAP(t.DominicaleIAP, t.AgrarioIAP);
    c.Scrivi(rn::DominicaleImponibileCDIAP, t.Dominicale + r.DominicaleImponibile);
    c.Scrivi(rn::AgrarioImponibileCDIAP, t.Agrario + r.AgrarioImponibile);
    c.Scrivi(rn::DominicaleNonImponibileCDIAP, r.DominicaleNonImponibile);
    c.Scrivi(rn::AgrarioNonImponibileCDIAP, r.AgrarioNonImponibile);
    c.Scrivi(rn::DominicaleNonSoggetto, t.DominicaleNonSoggetto + t.AgrarioNonSoggetto);
}

void TQuadroRN::CalcolaFabbricatiRN()
{
    TCampiRN c = Campi();
    const TTotaliFabbricati f = CalcolaFabbricatiDichiarante(c.Dichiarazione());
    c.Scrivi(rn::FabbricatiImponibile, f.Imponibile);
    c.Scrivi(rn::FabbricatiNonSoggetto, f.NonSoggetto);
}

void TQuadroRN::CalcolaTotaliRN()
{
    TCampiRN c = Campi();

    const TDecimale dichiarato = c[rn::Rigo9] + m_redditoRF + m_redditoRG;
    m_adeguato = false;
    if (m_importoConfronto > dichiarato && !m_importoConfronto.IsZero()) {
        // minimum income: the income of the linked section is raised to it
        c.Scrivi(rn::RedditoMinimo, dichiarato > m_redditoMinimo ? TDecimale() : m_redditoMinimo);
        const TDecimale differenza = Massimo(m_redditoMinimo - dichiarato, 0);
        if (m_collegamento == QLatin1String("RF"))
            c.Scrivi(rn::RedditoRF, m_redditoRF + differenza);
        else if (m_collegamento == QLatin1String("RG"))
            c.Scrivi(rn::RedditoRG, m_redditoRG + differenza);
        // the notice on entering the income tells of a raise that happened
        m_adeguato = differenza > 0 && (m_collegamento == QLatin1String("RF") || m_collegamento == QLatin1String("RG"));
    } else {
        // no minimum income applies: none is shown, whatever the row held
        c.Scrivi(rn::RedditoMinimo, 0);
        c.Scrivi(rn::RedditoRF, m_redditoRF);
        c.Scrivi(rn::RedditoRG, m_redditoRG);
    }

    c.Scrivi(rn::RedditoComplessivo, c[rn::RedditoRF] + c[rn::RedditoRG] + c[rn::RedditoRE] + c[rn::AgrarioImponibileCDIAP] +
                                         c[rn::DominicaleImponibileCDIAP] + c[rn::RedditoRD] + c[rn::FabbricatiImponibile] +
                                         c[rn::Rigo6Colonna3] + c[rn::Rigo7Colonna1] + c[rn::Rigo7Colonna4] + c[rn::Rigo7Colonna7] +
                                         c[rn::Rigo8Colonna1]);
    c.Scrivi(rn::TotaleCrediti, c[rn::Rigo1Colonna2] + c[rn::Rigo2Colonna2] + c[rn::Rigo3Colonna2] + c[rn::Rigo4Colonna1] +
                                    c[rn::Rigo5Colonna2] + c[rn::Rigo6Colonna4] + c[rn::Rigo7Colonna2] + c[rn::Rigo7Colonna5] +
                                    c[rn::Rigo7Colonna8] + c[rn::Rigo8Colonna2]);
    c.Scrivi(rn::TotaleImporti, c[rn::Rigo1Colonna3] + c[rn::Rigo2Colonna3] + c[rn::Rigo4Colonna2] + c[rn::Rigo7Colonna3] +
                                    c[rn::Rigo7Colonna6] + c[rn::Rigo7Colonna9]);

    TDecimale minimo;
    if (m_nonOperativa || m_sogliaRF > 0 || m_sogliaRG > 0 || m_sogliaRH > 0)
        minimo = Massimo(Massimo(Massimo(m_redditoMinimo, m_sogliaRF), m_sogliaRG), m_sogliaRH);
    c.Scrivi(rn::RedditoMinimoQuadri, minimo);

    c.Scrivi(rn::CasellaRF, c[rn::RedditoRF].IsZero() ? QString() : Spuntato);
    c.Scrivi(rn::CasellaRG, c[rn::RedditoRG].IsZero() ? QString() : Spuntato);
    c.Scrivi(rn::CasellaRE, c[rn::RedditoRE].IsZero() ? QString() : Spuntato);
    // the last match wins
    QString tipo;
    if (!c[rn::CasellaRF].isEmpty())
        tipo = QStringLiteral("1");
    if (!c[rn::CasellaRG].isEmpty())
        tipo = QStringLiteral("3");
    if (!c[rn::CasellaRE].isEmpty())
        tipo = QStringLiteral("2");
    if (!tipo.isEmpty())
        c.Scrivi(rn::TipoContabilita, tipo);
}

bool TQuadroRN::GestioneCampoRN(int IdMask, int, TModoCampo Modo)
{
    TCampiRN c = Campi();
    switch (IdMask) {
    case rn::RedditoRF.Id:
    case rn::RedditoRG.Id:
        if (Modo != TModoCampo::Entrata)
            return false;
        if (m_adeguato)
            ViewMessaggio({QStringLiteral("Il reddito del rigo RN1/RN2 è stato adeguato al REDDITO IMPONIBILE MINIMO"),
                           QStringLiteral("Reddito originale = ") + (m_redditoRF + m_redditoRG).Testo()},
                          QString(), tmInformazione);
        return true;
    // the fields the take-over and the calculation fill
    case rn::RedditoRE.Id: case rn::DominicaleImponibileCDIAP.Id: case rn::RedditoRD.Id: case rn::FabbricatiImponibile.Id:
    case rn::Rigo6Colonna3.Id: case rn::Rigo7Colonna1.Id: case rn::Rigo7Colonna4.Id: case rn::Rigo7Colonna7.Id:
    case rn::Rigo8Colonna1.Id: case rn::RedditoComplessivo.Id: case rn::TotaleCrediti.Id: case rn::TotaleImporti.Id:
    case rn::Rigo14Colonna1.Id: case rn::Rigo14Colonna2.Id: case rn::Rigo19Colonna5.Id: case rn::CasellaRF.Id:
    case rn::CasellaRG.Id: case rn::CasellaRE.Id:
        return true;
    case rn::Rigo26Colonna2.Id:
        c.Limiti(rn::Rigo26Colonna2, QStringLiteral("0"), c[rn::Rigo26Colonna1].Testo());
        return false;
    default: break;
    }
    if (Modo != TModoCampo::Entrata)
        return false;
    switch (IdMask) {
    case rn::TipoContabilita.Id:
        c.Lista(rn::TipoContabilita, {{"1", "Contabilità Ordinaria"},
                                      {"2", "associazioni fra artisti e professionisti o società semplici"},
                                      {"3", "contabilità semplificata"},
                                      {"4", "società semplici"}});
        break;
    case rn::Rigo28Codice1.Id: case rn::Rigo28Codice3.Id: case rn::Rigo28Codice4.Id: case rn::Rigo28Codice5.Id:
    case rn::Rigo28Codice6.Id: case rn::Rigo28Codice7.Id: case rn::Rigo28Codice8.Id: case rn::Rigo28Codice9.Id:
    case rn::Rigo29Colonna2.Id:
        c.Lista(TIdCampo<rn::Quadro>{IdMask},
                {{"1", "per indicare che si tratta di spesa con detrazione in misura ordinaria"},
                 {"2", "nel caso di spesa con detrazione al 110%"},
                 {"3", " nel caso di spesa per cui spetta sia la detrazione nella misura del 110 per cento sia l’incremento del "
                       "50 per cento dei corrispondenti limiti"},
                 {"4", " "},
                 {"5", " "}});
        break;
    case rn::Rigo28Codice2.Id: case rn::Rigo28Codice10.Id: listaNumeri(c, TIdCampo<rn::Quadro>{IdMask}, 5); break;
    case rn::Rigo18Colonna1.Id: case rn::Rigo18Colonna2.Id: case rn::Rigo18Colonna3.Id:
        listaNumeri(c, TIdCampo<rn::Quadro>{IdMask}, 3);
        break;
    case rn::Rigo18Colonna4.Id: listaNumeri(c, rn::Rigo18Colonna4, 2); break;
    default: break;
    }
    return false;
}

namespace {
const TRegistrazioneModulo<TQuadroRN> registrazioneRN;
}
