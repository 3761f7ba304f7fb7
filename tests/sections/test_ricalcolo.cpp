// "Ricalcolo" over the real modules of the five steps: RN, every partner, RX, the instalment
// options and the cover page, each reading what the step before saved; the rows of RN and RX made
// when missing, a step that cannot save reported as not done, the outcome shown. Both backends.

#include "ricalcoloprova.h"

#include "app/core/dichiarante/statoquadri.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "foundation/core/finestre/barrastato.h"
#include "sections/core/quadri/quadrors.h"

#include <optional>

namespace {

class DbRicalcolo : public TConRicalcolo<TProvaQuadroDb> {
protected:
    // RF income, RQ's tax (RX12's debt), two partners, an RX row whose refund exceeds its excess payment and
    // that still holds the debt an earlier version took over into RX6, and instalment options whose
    // number exceeds the plan's maximum.
    static void Dichiarazione()
    {
        Semina(QuadroRF, {{"f43_2", 30000}}, 1);
        Semina(QuadroRQ, {{"rq024004", 100}}, 1);
        DueSoci();
        Semina(QuadroRX, {{"rx008003", 500}, {"rx008004", 600}, {"rx009001", 40}, {"rx006001", 70}});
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

// One command brings every step up to date and says what it computed; a change of RF income
// reaches RN 102 and every partner; a second run with nothing changed leaves every stored column as
// the first left it.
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
    EXPECT_EQ(Importo(QuadroRX, "rx012001"), 100);
    EXPECT_EQ(Importo(QuadroRX, "rx006001"), 0);
    EXPECT_EQ(Importo(QuadroRX, "rx008004"), 500);
    EXPECT_EQ(Importo(QuadroRX, "rx008005"), 0);
    EXPECT_EQ(Importo(QuadroRX, "rx009001"), 40);
    EXPECT_EQ(RateScelte(), 6);
    // the refund lowered to the line, as RX's step says; then the outcome where the user looks:
    // each step, RN's total and each partner's share
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Rigo RX8, rimborso: 600,00 diventa 500,00"))) << host.Testi()[0].toStdString();
    host.Mostrati.removeFirst();
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Informazione);
    EXPECT_EQ(host.Testi()[0], QStringLiteral("Ricalcolo completato.\r\n\r\nRN: ricalcolato\r\n"
                                              "RO parte 2 (soci): ricalcolate le quote di 2 soci\r\nRX: ricalcolato\r\n"
                                              "opzioni di rateizzazione: ricalcolato\r\nfrontespizio: ricalcolato\r\n\r\n"
                                              "Totale dei redditi del quadro RN: 30.000,00\r\n"
                                              "Socio 1 (60,00%): quota del reddito 18.000,00\r\n"
                                              "Socio 2 (40,00%): quota del reddito 12.000,00"));

    const QStringList prima = Tutto();
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_EQ(Tutto(), prima);

    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set f43_2 = 50000").arg(GetNomeTabellaRes(QuadroRF))));
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_EQ(RN("rn_102"), 50000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{30000, 20000}));
    ImpostaScriviStatusBar({});
    EXPECT_EQ(host.Mostrati.size(), 3) << host.Testi().join(u'|').toStdString();
}

// A new declaration whose RN was never opened: one "Ricalcolo" makes RN's row from RF and RX's from
// RQ's tax, and gives both partners their shares; the tree shows RN compiled. Without anything for
// RX no RX row is made, and the steps after it still run.
TEST_F(DbRicalcolo, UnaNuovaDichiarazioneHaRNELeQuoteAlPrimoRicalcolo)
{
    Semina(QuadroRF, {{"f43_2", 50000}}, 1);
    Semina(QuadroRQ, {{"rq024004", 100}}, 1);
    Semina(QuadroRO2Soci, {{"quota", QStringLiteral("60")}, {"qualifica", QStringLiteral("A")}}, 1);
    Semina(QuadroRO2Soci, {{"quota", QStringLiteral("40")}, {"qualifica", QStringLiteral("A")}}, 2);
    ASSERT_TRUE(Righe(QuadroRN).isEmpty());
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_EQ(RN("rn_102"), 50000);
    EXPECT_EQ(RN("n11_1"), 50000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{30000, 20000}));
    EXPECT_EQ(Importo(QuadroRX, "rx012001"), 100);
    EXPECT_EQ(GetStatusCompilazione(QuadroRN, CfSocieta), QStringLiteral("C"));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("RN: compilato dal ricalcolo\r\n"))) << host.Testi()[0].toStdString();
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("RX: compilato dal ricalcolo\r\n"))) << host.Testi()[0].toStdString();

    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRX)));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRQ)));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set f43_2 = 20000").arg(GetNomeTabellaRes(QuadroRF))));
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_TRUE(Righe(QuadroRX).isEmpty());
    EXPECT_EQ(RN("rn_102"), 20000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{12000, 8000}));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("RX: nulla da calcolare\r\n"))) << host.Testi()[1].toStdString();
}

// A step that cannot save its rows (the partners' table held by a second workstation, the user
// gives up waiting) is reported as not done, and so is the command; the other steps still run.
TEST_F(DbRicalcolo, UnPassoCheNonSalvaNonEFatto)
{
    Dichiarazione();
    const TDBParams &p = archivio.archivio.Parametri();
    TLocks altraPostazione(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    const QString tabella = GetNomeTabellaRes(QuadroRO2Soci);
    ASSERT_EQ(altraPostazione.StartLockTabella(tabella, QStringLiteral("Prova"), 1000), 0);
    ImpostaFinestraAttesaLock([](TAttesaLock &) { return false; });
    QStringList stato;
    ImpostaScriviStatusBar([&](int, const QString &testo) { stato << testo; });
    EXPECT_FALSE(EseguiRicalcolo());
    ImpostaScriviStatusBar({});
    ImpostaFinestraAttesaLock(nullptr);
    EXPECT_EQ(stato, QStringList{QStringLiteral("Ricalcolo: operazione non completata, non ricalcolati: RO parte 2 (soci)")});
    EXPECT_EQ(RN("rn_102"), 30000);
    EXPECT_EQ(RateScelte(), 6);
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_EQ(host.Mostrati.last().Icona, TIconaDialogo::Attenzione);
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Ricalcolo non completato: non ricalcolati RO parte 2 (soci).\r\n")))
        << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Testi().last().contains(QStringLiteral("RO parte 2 (soci): non ricalcolato")));
    ASSERT_TRUE(altraPostazione.EndLockTabella(tabella, 1000));
}

// A verified declaration is not recalculated: the user is told how to recalculate it.
TEST_F(DbRicalcolo, UnaDichiarazioneVerificataNonSiRicalcola)
{
    Dichiarazione();
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, true, true));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set f43_2 = 50000").arg(GetNomeTabellaRes(QuadroRF))));
    EXPECT_FALSE(EseguiRicalcolo());
    EXPECT_EQ(RN("rn_102"), 0);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("La dichiarazione è verificata: i quadri non sono stati ricalcolati.\r\n"
                                                       "Per ricalcolarla togliere il flag di Verificata.")});
}

// A non-operating partnership (titles worth 1,000,000 in each of three periods, revenues of 2,000:
// presumed revenues 10,000, minimum income 7,500) saved in RS, then "Ricalcolo": without a limit the
// adjusted minimum is the whole minimum, and RN1 is raised to it from a profit below it or from a
// loss; a limit typed below the minimum caps both; a profit above the minimum stays. The partners
// share what RN says.
TEST_F(DbRicalcolo, LaSocietaNonOperativaHaIlRedditoMinimoAncheSenzaLimite)
{
    struct {
        const char *Nome;
        int RedditoRF;
        std::optional<int> Limite;
        int Minimo, Mostrato, RN1;
    } const casi[] = {
        {"utile sotto il minimo, limite vuoto", 5660, std::nullopt, 7500, 7500, 7500},
        {"perdita, limite vuoto", -19916, std::nullopt, 7500, 7500, 7500},
        {"perdita, limite digitato sotto il minimo", -19916, 5000, 5000, 5000, 5000},
        {"utile sopra il minimo", 9000, std::nullopt, 7500, 0, 9000},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        for (int q : {QuadroRS, QuadroRF, QuadroRN, QuadroRO2Soci})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(q)));
        QList<std::pair<const char *, QVariant>> rs = {{"collegamen", QStringLiteral("RF")},
                                                       {"rs_1904", 1000000}, {"rs_1905", 1000000}, {"rs_1906", 1000000},
                                                       {"rs_1929", 3}, {"rs_1953", 2000}, {"rs_1954", 2000},
                                                       {"rs_1955", 2000}, {"rs_1956", 3}};
        if (caso.Limite)
            rs.append({"rs_5022", *caso.Limite});
        Semina(QuadroRS, rs, 1);
        ASSERT_TRUE(Salva<TQuadroRS>(QuadroRS));
        EXPECT_EQ(Importo(QuadroRS, "rf87impmin"), caso.Minimo);
        Semina(QuadroRF, {{"f43_2", caso.RedditoRF}}, 1);
        DueSoci();
        ASSERT_TRUE(Ricalcolo()) << host.Testi().join(u'|').toStdString();
        EXPECT_EQ(RN("redditomin"), caso.Mostrato);
        EXPECT_EQ(RN("rn_102"), caso.RN1);
        EXPECT_EQ(RN("n11_1"), caso.RN1);
        EXPECT_EQ(Quote(), (QList<TDecimale>{caso.RN1 * 60 / 100, caso.RN1 * 40 / 100}));
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        host.Mostrati.clear();
    }
}

} // namespace
