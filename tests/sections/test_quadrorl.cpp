// Section RL on its real mask: the code lists of RL1 and RL2 with the instructions' texts, the
// withholdings within their income, the totals of RL3 on element 1 only (with the further
// elements) and those of section II on every element, the fields kept hidden and read-only, and the
// way of its totals through "Ricalcolo" to RN. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/quadri/quadrorl.h"

namespace {

class DbQuadroRL : public TProvaQuadroDb {
protected:
    static void Pulisci()
    {
        for (int idRes : {QuadroRL, QuadroRN})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(idRes)));
    }
};

TEST_F(DbQuadroRL, ElenchiDeiCodiciAdOgniIngresso)
{
    TModuloSuMaschera<TQuadroRL> rl(QuadroRL);
    for (int volta = 0; volta < 2; ++volta) {
        rl.Evento(MSG_ON_ENTER, 100);
        rl.Evento(MSG_ON_ENTER, 103);
    }
    const auto utili = rl.Voci(100);
    const auto capitale = rl.Voci(103);
    ASSERT_EQ(utili.size(), 10);
    ASSERT_EQ(capitale.size(), 11);
    const struct {
        QString Codice, Testo;
        const char *Inizio, *Fine;
    } casi[] = {
        {utili[0].first, utili[0].second, "in caso di utili e di altri proventi equiparati corrisposti", "al 31 dicembre 2007;"},
        {utili[8].first, utili[8].second, " in caso di utili e di altri proventi che andrebbero", "incorso al 31 dicembre 2016;"},
        {utili[9].first, utili[9].second, " in caso di utili e di altri proventi, che andrebbero", "al 31 dicembre 2016."},
        {capitale[3].first, capitale[3].second, "in caso di proventi derivanti da organismi d’investimento", "appena citati;"},
        {capitale[10].first, capitale[10].second, "in caso di redditi corrisposti a residenti italiani da trust", "lett. g-sexies, del TUIR)."},
    };
    for (const auto &c : casi) {
        EXPECT_TRUE(c.Testo.startsWith(QString::fromUtf8(c.Inizio))) << c.Codice.toStdString() << ": " << c.Testo.toStdString();
        EXPECT_TRUE(c.Testo.endsWith(QString::fromUtf8(c.Fine))) << c.Codice.toStdString() << ": " << c.Testo.toStdString();
    }
    EXPECT_EQ(rl.Codici(100).last(), QStringLiteral("10"));
    EXPECT_EQ(rl.Codici(103).last(), QStringLiteral("11"));
}

// RL3 only on element 1, with the further elements' income and withholdings; section II on all.
TEST_F(DbQuadroRL, TotaliDelleDueSezioni)
{
    Semina(QuadroRL, {{"l1_2", 100}, {"l1_3", 10}, {"l2_2", 50}, {"l2_3", 5}, {"rl_108", 7000}}, 2);
    Semina(QuadroRL, {{"l2_2", 1}}, 3);
    const TValoriCampi campi = {{101, "1000"}, {102, "100"}, {104, "400"}, {105, "40"}, {106, "9"}, {107, "9"},
                                {108, "500"}, {109, "50"}, {110, "300"}, {111, "30"}, {210, "20"}, {211, "2"},
                                {120, "9000"}, {1201, "11"}, {121, "12"}, {123, "13"}, {124, "3"}, {125, "14"},
                                {126, "4"}, {127, "15"}, {128, "5"}};
    const struct {
        int Elemento;
        const char *Totale, *Ritenute;
    } casi[] = {{1, "1551", "155"}, {2, "9", "9"}};
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRL> rl(QuadroRL);
        rl.Elemento(caso.Elemento);
        for (const auto &[id, v] : campi)
            rl.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rl.Ricalcola();
        EXPECT_EQ(rl.Importo(106), Dec(caso.Totale)) << caso.Elemento;
        EXPECT_EQ(rl.Importo(107), Dec(caso.Ritenute)) << caso.Elemento;
        // 120 takes no part in the totals
        EXPECT_EQ(rl.Importo(129), 885) << caso.Elemento;
        EXPECT_EQ(rl.Importo(130), 94) << caso.Elemento;
        EXPECT_EQ(rl.Importo(131), 791) << caso.Elemento;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The withholdings stay within their income; the totals are read-only; 999 and 102 are hidden.
TEST_F(DbQuadroRL, RitenuteEntroIlRedditoETotaliBloccati)
{
    TModuloSuMaschera<TQuadroRL> rl(QuadroRL);
    rl.Evento(MSG_INIT_MASK_FORM);
    EXPECT_FALSE(rl.Maschera.GetMaskObj(999)->Visible());
    EXPECT_FALSE(rl.Maschera.GetMaskObj(102)->Visible());
    EXPECT_TRUE(rl.Maschera.GetMaskObj(105)->Visible());
    rl.Campi.SetMaskObjAsString(101, QStringLiteral("500"));
    rl.Campi.SetMaskObjAsString(104, QStringLiteral("80"));
    const struct {
        int Campo;
        const char *Valore;
        bool Accettato;
    } casi[] = {{102, "501", false}, {102, "500", true}, {102, "-1", false}, {105, "81", false}, {105, "80", true}};
    for (const auto &c : casi) {
        host.Mostrati.clear();
        rl.Evento(MSG_ON_ENTER, c.Campo);
        TMaskObj *campo = rl.Maschera.GetMaskObj(c.Campo);
        campo->SetAsString(QString::fromLatin1(c.Valore));
        EXPECT_EQ(campo->HandleOnExit(), c.Accettato) << c.Campo << " " << c.Valore;
        EXPECT_EQ(host.Testi().join(u'|').contains(QStringLiteral("Valore fuori dai limiti.")), !c.Accettato) << c.Valore;
    }
    host.Mostrati.clear();
    for (int id : {106, 107, 131})
        EXPECT_EQ(rl.Evento(MSG_ON_ENTER, id), 1) << id;
    for (int id : {101, 108, 129})
        EXPECT_EQ(rl.Evento(MSG_ON_ENTER, id), 0) << id;
}

// RL saved by its own module on two elements (run hidden on every row, as a save from the mask
// would), then "Ricalcolo": RN takes RL3 and RL17 over as the mask wrote them.
class DbRicalcoloRL : public TConRicalcolo<DbQuadroRL> {};

TEST_F(DbRicalcoloRL, RNLeggeRLComeLaMascheraLoHaScritto)
{
    Pulisci();
    Semina(QuadroRL, {{"l1_2", 1000}, {"l1_3", 100}, {"rl_108", 700}, {"rl_109", 200}}, 1);
    Semina(QuadroRL, {{"l2_2", 300}, {"l2_3", 30}, {"rl_110", 50}}, 2);
    Semina(QuadroRN, {{"rn_144", 0}});
    ASSERT_TRUE(Salva<TQuadroRL>(QuadroRL));
    EXPECT_EQ(Importo(QuadroRL, "l3_2"), 1300);
    const QList<TRigaDichiarazione> netti = RigheDichiarazione(CfSocieta, QuadroRL, {QStringLiteral("l17_1")});
    ASSERT_EQ(netti.size(), 2);
    EXPECT_EQ(netti[0].Importo(QStringLiteral("l17_1")), 500);
    EXPECT_EQ(netti[1].Importo(QStringLiteral("l17_1")), 50);
    ASSERT_TRUE(Ricalcolo());
    // RN8: RL3 and RL17 of every element, the withholdings of RL3 and RL18
    EXPECT_EQ(RN("rn_139"), 1850);
    EXPECT_EQ(RN("rn_140"), 130);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
