// "Ricalcolo" over the real modules of the five steps: RN, every partner, RX, the instalment
// options and the cover page, each reading what the step before saved. Both backends.

#include "ricalcoloprova.h"

#include "foundation/core/finestre/barrastato.h"

namespace {

class DbRicalcolo : public TConRicalcolo<TProvaQuadroDb> {
protected:
    // RF income, RQ's tax (RX6's debt), two partners, an RX row whose refund exceeds its credit and
    // instalment options whose number exceeds the plan's maximum.
    static void Dichiarazione()
    {
        Semina(QuadroRF, {{"f43_2", 30000}}, 1);
        Semina(QuadroRQ, {{"rq024004", 100}}, 1);
        DueSoci();
        Semina(QuadroRX, {{"rx006002", 500}, {"rx006004", 600}, {"rx009001", 40}});
        Semina(QuadroRateizzazione, {{"flag", 1}, {"nratemax", 6}, {"nrate", 9}});
    }
    static QStringList Tutto()
    {
        QStringList r;
        for (int q : {QuadroRN, QuadroRO2Soci, QuadroRX, QuadroRateizzazione, QuadroFrontespizio})
            r << Righe(q);
        return r;
    }
    static int RateScelte()
    {
        return RigheQuery(QStringLiteral("select nrate from ") + GetNomeTabellaRes(QuadroRateizzazione)).value(0).toInt();
    }
};

// One command brings every step up to date; a change of RF income reaches RN 102 and every partner;
// a second run with nothing changed leaves every stored column as the first left it.
TEST_F(DbRicalcolo, LaCatenaInteraEIdempotente)
{
    Dichiarazione();
    QStringList stato;
    ImpostaScriviStatusBar([&](int, const QString &testo) { stato << testo; });
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_EQ(stato.value(0), QStringLiteral("Ricalcolo: operazione completata (RN, RO parte 2 (soci), RX, opzioni di "
                                             "rateizzazione, frontespizio)"));
    EXPECT_EQ(RN("rn_102"), 30000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{18000, 12000}));
    EXPECT_EQ(Importo(QuadroRX, "rx006001"), 100);
    EXPECT_EQ(Importo(QuadroRX, "rx006004"), 500);
    EXPECT_EQ(Importo(QuadroRX, "rx006005"), 0);
    EXPECT_EQ(Importo(QuadroRX, "rx009001"), 40);
    EXPECT_EQ(RateScelte(), 6);

    const QStringList prima = Tutto();
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_EQ(Tutto(), prima);

    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set f43_2 = 50000").arg(GetNomeTabellaRes(QuadroRF))));
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_EQ(RN("rn_102"), 50000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{30000, 20000}));
    ImpostaScriviStatusBar({});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Without an RX row the third step does nothing and the fourth and fifth still run; no RX row is made.
TEST_F(DbRicalcolo, SenzaQuadroRXIPassiSeguentiGirano)
{
    Dichiarazione();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRX)));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set f43_2 = 20000").arg(GetNomeTabellaRes(QuadroRF))));
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_TRUE(Righe(QuadroRX).isEmpty());
    EXPECT_EQ(RN("rn_102"), 20000);
    EXPECT_EQ(RateScelte(), 6);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
