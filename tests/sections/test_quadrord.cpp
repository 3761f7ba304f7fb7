// Section RD on its real mask: every count times its coefficient (the source's tables), the value
// of the animals beyond the converted land and the income kept with its decimals, the other
// components, RD13's ceilings, the previous losses against the company state, the ACE left by RF
// and RG, the computed fields read-only and the ceiling hidden, the activity code of a new row, and
// the way of RD15 and RD16 through "Ricalcolo" to RN. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/quadri/quadrord.h"

#include "campidiprova.h"

#include <functional>

namespace {

class DbQuadroRD : public TProvaQuadroDb {
protected:
    static void Pulisci()
    {
        for (int idRes : {QuadroRS, QuadroRS3, QuadroRF, QuadroRG, QuadroRD, QuadroRN})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(idRes)));
        StatoSocieta("");
    }
    static void StatoSocieta(const char *Stato)
    {
        ASSERT_TRUE(UpdateValoreCampo(GetNomeTabellaRes(QuadroFrontespizio), QStringLiteral("key1"), CfSocieta,
                                      {QStringLiteral("statosocie")}, {QString::fromLatin1(Stato)}));
    }
    // RS leaves 1000 of ACE; RF deducted 300 (more than its linked 100), RG 50 (less than its
    // linked 250): 450 are still available.
    static void AceDopoRFeRG()
    {
        Semina(QuadroRS, {{"collegamen", QStringLiteral("RF")}, {"rf86_ace", 100}, {"rs045013", 1000}}, 1);
        Semina(QuadroRS, {{"collegamen", QStringLiteral("RG")}, {"rf86_ace", 250}}, 2);
        Semina(QuadroRF, {{"f56_2006", 300}}, 1);
        Semina(QuadroRG, {{"g28_4_12", 50}}, 1);
    }
};

TEST_F(DbQuadroRD, DalleQuantitaAlReddito)
{
    const struct {
        const char *Nome;
        std::function<void()> Dati;
        TValoriCampi Campi, Attesi;
    } casi[] = {
        {"un capo per 1750: il reddito tiene i decimali", {}, {{1637, "1"}},
         {{1638, "1750"}, {1718, "1750"}, {2002, "1750"}, {2003, "0"}, {2004, "1750"}, {2005, "102.431"}, {2007, "102"}, {2012, "102"}}},
        {"terreni soli: convertiti al tasso fisso, nessuna eccedenza", {}, {{1612, "1"}},
         {{1613, "56.389"}, {1636, "56.389"}, {2003, "239.2010276172"}, {2004, "0"}, {2005, "0"}, {2012, "0"}}},
        {"terreni e allevamenti: l'eccedenza", {}, {{1612, "1"}, {1637, "1"}},
         {{2004, "1510.7989723828"}, {2005, "88.4300854515"}, {2007, "88"}}},
        {"1675 per 3 contato una volta", {}, {{1675, "3"}}, {{1676, "9"}, {1718, "9"}, {2002, "9"}}},
        {"1677 fuori dal calcolo", {}, {{1677, "1000"}}, {{1718, "0"}, {2007, "0"}}},
        {"201 a zero: 204 a zero", {}, {{200, "500"}, {201, "0"}, {203, "10"}}, {{202, "500"}, {204, "0"}}},
        {"201 positivo: 204 in proporzione", {}, {{200, "1000"}, {201, "100"}, {203, "3"}}, {{202, "800"}, {204, "24"}}},
        {"altri componenti al 15 e al 25 per cento", {},
         {{205, "100"}, {206, "100"}, {1205, "100"}, {1206, "100"}, {1306, "100"}}, {{207, "115"}, {2007, "115"}}},
        {"RD13 col. 2 entro il limite nascosto", {}, {{1206, "4000"}, {3007, "50"}, {3008, "80"}}, {{3008, "50"}, {3009, "950"}}},
        {"RD13 col. 2 entro il reddito", {}, {{1206, "400"}, {3007, "1000"}, {3008, "200"}}, {{3008, "100"}, {3009, "0"}}},
        {"Campione d'Italia: l'abbattimento", [] { Semina(QuadroRS3, {{"rs410_1", QStringLiteral("12")}, {"rs410_2", 1000}}, 1); },
         {{1206, "8000"}}, {{3009, "1000"}, {2012, "1000"}}},
        {"perdite pregresse: 80 per cento, le altre nel resto", {},
         {{1206, "4000"}, {2011, "100"}, {3011, "900"}, {3012, "500"}},
         {{3011, "720"}, {3012, "180"}, {3010, "1000"}, {2012, "0"}}},
        {"perdite pregresse: situazione 3 per intero", [] { StatoSocieta("3"); },
         {{1206, "4000"}, {2011, "100"}, {3011, "900"}, {3012, "500"}},
         {{3011, "900"}, {3012, "0"}, {3010, "1000"}, {2012, "0"}}},
        {"ACE ancora disponibile dopo RF e RG", [] { AceDopoRFeRG(); }, {{1206, "4000"}}, {{2013, "450"}, {2012, "550"}}},
        {"ACE oltre il reddito: fino al reddito", [] { AceDopoRFeRG(); }, {{1206, "800"}, {2011, "50"}},
         {{2013, "150"}, {2012, "0"}}},
        {"ACE non disponibile: nessuna deduzione", {}, {{1206, "4000"}, {2013, "70"}}, {{2013, "0"}, {2012, "1000"}}},
        {"reddito negativo: la deduzione resta, il reddito a zero",
         [] { Semina(QuadroRS3, {{"rs410_1", QStringLiteral("12")}, {"rs410_2", 10000}}, 1); },
         {{1206, "4000"}, {2013, "70"}, {3011, "500"}}, {{3009, "-9000"}, {3011, "0"}, {2013, "70"}, {2012, "0"}}},
    };
    for (const auto &caso : casi) {
        Pulisci();
        if (caso.Dati)
            caso.Dati();
        TModuloSuMaschera<TQuadroRD> rd(QuadroRD);
        rd.Evento(MSG_INIT_MASK_FORM);
        for (const auto &[id, v] : caso.Campi)
            rd.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rd.Ricalcola();
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(rd.Importo(id), Dec(atteso)) << caso.Nome << ", campo " << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The coefficient tables are the data: two of each count give twice each coefficient, and every
// product enters its total once.
TEST_F(DbQuadroRD, OgniCoefficienteUnaVolta)
{
    namespace rd = campi::rd;
    ASSERT_EQ(std::size(rd::Terreni), 6u);
    ASSERT_EQ(std::size(rd::Allevamenti), 45u);
    const auto prova = [this](const auto &Tabella, int IdTotale) {
        TModuloSuMaschera<TQuadroRD> m(QuadroRD);
        TDecimale atteso;
        for (const auto &p : Tabella) {
            m.Campi.SetMaskObjAsString(p.Quantita.Id, QStringLiteral("2"));
            atteso += 2 * Dec(p.Coefficiente);
        }
        m.Ricalcola();
        for (const auto &p : Tabella)
            EXPECT_EQ(m.Importo(p.Prodotto.Id), 2 * Dec(p.Coefficiente)) << p.Prodotto.Nome;
        EXPECT_EQ(m.Importo(IdTotale), atteso);
    };
    prova(rd::Terreni, 1636);
    prova(rd::Allevamenti, 1718);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The module's take-over: the Campione reduction of code "12", the ACE still available and the
// company state.
TEST_F(DbQuadroRD, Ripresa)
{
    Pulisci();
    AceDopoRFeRG();
    Semina(QuadroRS3, {{"rs410_1", QStringLiteral("12")}, {"rs410_2", 1000}}, 1);
    StatoSocieta("3");
    TModuloSuMaschera<TQuadroRD> rd(QuadroRD);
    rd.Evento(MSG_DORIPRESA);
    EXPECT_EQ(rd.Modulo.AceDisponibile(), 450);
    EXPECT_EQ(rd.Modulo.AbbattimentoCampione(), 1000);
    EXPECT_EQ(rd.Modulo.StatoSocieta(), QStringLiteral("3"));

    // RF and RG took more than RS had: nothing left, never below 0
    Semina(QuadroRF, {{"f56_2006", 2000}}, 2);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRF) + QStringLiteral(" where key2 = 1")));
    TModuloSuMaschera<TQuadroRD> altro(QuadroRD);
    altro.Evento(MSG_DORIPRESA);
    EXPECT_EQ(altro.Modulo.AceDisponibile(), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The computed fields refuse editing while focused; 3007 is hidden at set-up.
TEST(QuadroRD, CampiCalcolatiENascosti)
{
    TCampiDiProva campi;
    TQuadroRD rd;
    rd.ImpostaCampi(&campi);
    rd.GestisciEvento(MSG_INIT_MASK_FORM, 0, 0);
    EXPECT_EQ(campi.Nascosti, QSet<int>{3007});
    for (int id : {204, 1613, 1617, 1621, 1625, 1629, 1633, 1636, 1638, 1676, 1679, 1717, 1718, 2002, 2003, 2004, 2005})
        EXPECT_EQ(rd.GestisciEvento(MSG_ON_ENTER, id, 0), 1) << id;
    for (int id : {102, 1612, 1637, 1677, 1678, 2900, 2901, 200, 207, 2007, 3008, 2012, 2013})
        EXPECT_EQ(rd.GestisciEvento(MSG_ON_ENTER, id, 0), 0) << id;
    EXPECT_EQ(rd.GestisciEvento(MSG_ON_EXIT, 1613, 0), 0);
}

// A new row takes the activity code of the declarant's registry card.
TEST_F(DbQuadroRD, CodiceAttivitaDallAnagrafica)
{
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_att_")},
                                  {CfSocieta, QStringLiteral("014100")}));
    TModuloSuMaschera<TQuadroRD> rd(QuadroRD);
    rd.Evento(MSG_SETUP_CAMPI);
    EXPECT_EQ(rd.Testo(102), QStringLiteral("014100"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// RD saved by its own module (run hidden on its row, as a save from the mask would), then
// "Ricalcolo": RN takes RD15 over, and the ACE of RS is used up by RF, RG and RD.
class DbRicalcoloRD : public TConRicalcolo<DbQuadroRD> {};

TEST_F(DbRicalcoloRD, RNLeggeRDComeLaMascheraLoHaScritto)
{
    Pulisci();
    AceDopoRFeRG();
    Semina(QuadroRD, {{"rd_1637", 1}, {"rd_1206", 4000}});
    Semina(QuadroRN, {{"rn_144", 0}});
    ASSERT_TRUE(Salva<TQuadroRD>(QuadroRD));
    EXPECT_EQ(Importo(QuadroRD, "rd_2005"), Dec("102.431"));
    EXPECT_EQ(Importo(QuadroRD, "rd016001"), 450);
    EXPECT_EQ(Importo(QuadroRD, "rd015001"), 652);
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_119"), 652);
    EXPECT_EQ(RN("n17_25"), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
