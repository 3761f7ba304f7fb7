// The hidden openers of RN and RO part 2 on the mask engine: the edition's "Ricalcolo" loads RN and
// every partner of a seeded declaration without window, takes over, calculates and saves them, and
// a second run changes nothing; a limited partnership's loss capped in the silent run; the quota
// total checked by a real save. Both backends.

#include "quadriprova.h"

#include "masks/modalemaskform.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/importidichiarazione.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/dichiarante/statoquadri.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "masks/core/dichiarazione/apimaschera.h"

namespace {

const QStringList ColonneRN = {QStringLiteral("rn_102"), QStringLiteral("rn_112"), QStringLiteral("rn_125"), QStringLiteral("n11_1"),
                               QStringLiteral("n11_5"),  QStringLiteral("n17_4"),  QStringLiteral("n17_25"), QStringLiteral("redditomin"),
                               QStringLiteral("n12_1_08")};
const QStringList ColonneSoci = {QStringLiteral("p1"), QStringLiteral("p5"), QStringLiteral("n17_4_14"), QStringLiteral("n17_25"),
                                 QStringLiteral("p16"), QStringLiteral("ro2_623")};

class DbRicalcoloRNSoci : public TProvaQuadroDb {
protected:
    void SetUp() override
    {
        TProvaQuadroDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallaQuadri();
        PrgConf.ShowProgressMaskForm = false;
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    }
    void TearDown() override
    {
        ImpostaFinestraAttesaLock(nullptr);
        ImpostaServiziMascheraQuadri({});
        ServiziQuadri() = {};
        TProvaQuadroDb::TearDown();
    }
    // A partnership whose RS test says non-operating (minimum income 50000, comparison 80000, linked
    // to RF), with RF, RE, RH and RP filled, its RN row and four partners, the last with quota 0 and
    // figures of its own.
    static void Dichiarazione()
    {
        Semina(QuadroRS, {{"rf85eff", 1000}, {"rf85pres", 2000}, {"rf87impmin", 50000}, {"rf85", 80000}, {"rf86_ace", 100},
                          {"collegamen", QStringLiteral("RF")}, {"rs045013", 5000}},
               1);
        Semina(QuadroRF, {{"f43_2", 30000}, {"f56_2006", 200}}, 1);
        Semina(QuadroRE, {{"e20", 2500}});
        Semina(QuadroRH, {{"rh012002", 1500}, {"n8_3", 700}}, 1);
        Semina(QuadroRP, {{"x4", QStringLiteral("1")}, {"x5", 1000.5}}, 1);
        Semina(QuadroRN, {{"rn_144", 0}});
        Socio(1, "40", "A");
        Socio(2, "35", "A");
        Socio(3, "25", "A");
        Semina(QuadroRO2Soci, {{"quota", QStringLiteral("0")}, {"qualifica", QStringLiteral("A")}, {"p1", 123}, {"n17_4_14", 4.56}}, 4);
    }
    static void Socio(int Elemento, const char *Quota, const char *Qualifica, int Capitale = 0)
    {
        Semina(QuadroRO2Soci,
               {{"quota", QString::fromLatin1(Quota)}, {"qualifica", QString::fromLatin1(Qualifica)}, {"capitalsas", Capitale}},
               Elemento);
    }
    static QList<TDecimale> Importi(const TRigaDichiarazione &Riga, const QStringList &Colonne)
    {
        QList<TDecimale> v;
        for (const QString &c : Colonne)
            v << Riga.Importo(c);
        return v;
    }
    // Only the outcomes of so many "Ricalcolo" commands were shown, each a success.
    void SoloEsitiCompletati(int Numero)
    {
        EXPECT_EQ(host.Mostrati.size(), Numero) << host.Testi().join(u'|').toStdString();
        for (const QString &t : host.Testi())
            EXPECT_TRUE(t.startsWith(QStringLiteral("Ricalcolo completato."))) << t.toStdString();
    }
    // Every stored column of the declaration's rows of the section but the time of the last change.
    static QStringList Righe(int IdRes)
    {
        QStringList colonne = GetNomiCampiRes(IdRes).split(u',');
        colonne.removeAll(QStringLiteral("ultmoddate"));
        return RigheQuery(QStringLiteral("select %1 from %2 where key1 = %3 order by %4")
                              .arg(colonne.join(u','), GetNomeTabellaRes(IdRes), LetteraleSQL(PrgConf.CurrDich.CodFiscEsteso),
                                   IsTabellaElementi(IdRes) ? QStringLiteral("key2") : QStringLiteral("key1")));
    }
};

// "Ricalcolo": RN gathers the sections (RF raised to the minimum income), then every partner gets
// its share of what RN has just saved; the partner with quota 0 keeps its own figures. Changing the
// RF income and recalculating moves RN and the shares in one command.
TEST_F(DbRicalcoloRNSoci, IlRicalcoloPortaIRedditiDalRiepilogoAiSoci)
{
    Dichiarazione();
    QString relazioni = StatoSQVuoto();
    relazioni[QuadroRN - 1] = u'R';
    ASSERT_TRUE(ScriviRelazioniQuadri(CfSocieta, relazioni));
    ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcolo));

    // 147 = 50000 + 2500 + 1500; 1160 with its cents; 1179 = 5000 - the larger ACE (200)
    EXPECT_EQ(Importi(PrimaRigaDichiarazione(CfSocieta, QuadroRN, ColonneRN), ColonneRN),
              (QList<TDecimale>{50000, 2500, 1500, 54000, 700, Dec("1000.5"), 4800, 50000, 50000}));
    // kind 185: RF (1) then RE (2), the last match wins
    EXPECT_EQ(PrimaRigaDichiarazione(CfSocieta, QuadroRN, {QStringLiteral("c_semplifi")}).Testo(QStringLiteral("c_semplifi")), QStringLiteral("2"));
    // saving RN cleared its own mark
    ASSERT_TRUE(ReadRelazioniQuadri(CfSocieta, relazioni));
    EXPECT_NE(relazioni[QuadroRN - 1], u'R');

    const QList<TRigaDichiarazione> soci = RigheDichiarazione(CfSocieta, QuadroRO2Soci, ColonneSoci);
    ASSERT_EQ(soci.size(), 4);
    // income and credits in whole euros, line 17 and its shares with their cents: 1000,50 shared
    // 40/35/25 rounds to 400,20 + 350,18 + 250,13, one cent more, which a share rounded up gives back
    // (of the two rounded up by half a cent, the smaller quota's)
    EXPECT_EQ(Importi(soci[0], ColonneSoci), (QList<TDecimale>{21600, 280, Dec("400.2"), 1920, 20000, 80}));
    EXPECT_EQ(Importi(soci[1], ColonneSoci), (QList<TDecimale>{18900, 245, Dec("350.18"), 1680, 17500, 70}));
    EXPECT_EQ(Importi(soci[2], ColonneSoci), (QList<TDecimale>{13500, 175, Dec("250.12"), 1200, 12500, 50}));
    EXPECT_EQ(Importi(soci[3], ColonneSoci), (QList<TDecimale>{123, 0, Dec("4.56"), 0, 0, 0}));

    // RF above the minimum income: 102 is RF's own, and so are the shares
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set f43_2 = 70000").arg(GetNomeTabellaRes(QuadroRF))));
    ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcolo));
    EXPECT_EQ(Importi(PrimaRigaDichiarazione(CfSocieta, QuadroRN, ColonneRN), ColonneRN),
              (QList<TDecimale>{70000, 2500, 1500, 74000, 700, Dec("1000.5"), 4800, 0, 50000}));
    EXPECT_EQ(RigheDichiarazione(CfSocieta, QuadroRO2Soci, {QStringLiteral("p1")})[0].Importo(QStringLiteral("p1")), 29600);
    SoloEsitiCompletati(2);
}

// Twice is once: the second run leaves every stored column of RN and of the partners as the first
// left it.
TEST_F(DbRicalcoloRNSoci, DueRicalcoliComeUno)
{
    Dichiarazione();
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_nat_gi")},
                                  {CfSocieta, QStringLiteral("25")}));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set qualifica = \"B\", capitalsas = 500 where key2 = 3")
                              .arg(GetNomeTabellaRes(QuadroRO2Soci))));
    // a loss: RF -90000 and no minimum income
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set f43_2 = -90000").arg(GetNomeTabellaRes(QuadroRF))));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRS)));
    ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcolo));
    const QStringList rn = Righe(QuadroRN), soci = Righe(QuadroRO2Soci);
    ASSERT_EQ(rn.size(), 1);
    ASSERT_EQ(soci.size(), 4);
    ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcolo));
    EXPECT_EQ(Righe(QuadroRN), rn);
    EXPECT_EQ(Righe(QuadroRO2Soci), soci);
    // 147 = -86000: the limited partner bears its capital, the general partners the rest by quota
    QList<TDecimale> perdite;
    for (const TRigaDichiarazione &r : RigheDichiarazione(CfSocieta, QuadroRO2Soci, {QStringLiteral("p1")}))
        perdite << r.Importo(QStringLiteral("p1"));
    EXPECT_EQ(perdite, (QList<TDecimale>{-45600, -39900, -500, 123}));
    SoloEsitiCompletati(2);
}

// Every split of RN among the partners adds up to it exactly: each share rounded to the euro and
// within a euro of its exact part, the units rounding leaves going to the parts it cut most, among
// equal ones to the larger quota and then to the lower partner number, for an income and a loss, two
// to five partners. Quotas that do not make 100 % are said by "Ricalcolo", as a warning, and each
// partner then gets its own rounded share.
TEST_F(DbRicalcoloRNSoci, LeQuoteDeiSociFannoEsattamenteIlReddito)
{
    struct Caso {
        const char *Nome;
        int Reddito;
        QList<const char *> Quote;
        QList<TDecimale> Attese;
    } casi[] = {
        {"50/30/20", 14725, {"50", "30", "20"}, {7363, 4417, 2945}},
        {"terzi", 10001, {"33.33", "33.33", "33.34"}, {3333, 3333, 3335}},
        {"quattro uguali", 10003, {"25", "25", "25", "25"}, {2501, 2501, 2501, 2500}},
        {"cinque uguali", 14727, {"20", "20", "20", "20", "20"}, {2946, 2946, 2945, 2945, 2945}},
        {"due a metà", 3, {"50", "50"}, {2, 1}},
        {"metà di 10001", 10001, {"50", "50"}, {5001, 5000}},
        {"resto al secondo", 1001, {"30", "70"}, {300, 701}},
        {"perdita 50/30/20", -14725, {"50", "30", "20"}, {-7363, -4417, -2945}},
        {"perdita a metà", -10001, {"50", "50"}, {-5001, -5000}},
        {"perdita in cinque", -9999, {"40", "15", "15", "15", "15"}, {-3999, -1500, -1500, -1500, -1500}},
        {"quote al 90%", 14725, {"50", "20", "20"}, {7363, 2945, 2945}},
    };
    Semina(QuadroRF, {{"f43_2", 0}}, 1);
    Semina(QuadroRN, {{"rn_144", 0}});
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.Nome);
        host.Mostrati.clear();
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRO2Soci)));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set f43_2 = %2").arg(GetNomeTabellaRes(QuadroRF)).arg(caso.Reddito)));
        int elemento = 0;
        TDecimale quote;
        for (const char *q : caso.Quote) {
            Socio(++elemento, q, "A");
            quote += Dec(q);
        }
        ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcolo));
        const TDecimale reddito = PrimaRigaDichiarazione(CfSocieta, QuadroRN, {QStringLiteral("n11_1")}).Importo(QStringLiteral("n11_1"));
        ASSERT_EQ(reddito, caso.Reddito);
        QList<TDecimale> redditi;
        TDecimale totale;
        for (const TRigaDichiarazione &r : RigheDichiarazione(CfSocieta, QuadroRO2Soci, {QStringLiteral("p1")})) {
            redditi << r.Importo(QStringLiteral("p1"));
            totale += redditi.back();
        }
        EXPECT_EQ(redditi, caso.Attese);
        ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
        const QString esito = host.Testi().first();
        if (quote == TDecimale(100)) {
            EXPECT_EQ(totale, reddito);
            EXPECT_FALSE(esito.contains(QStringLiteral("sommano"))) << esito.toStdString();
        } else {
            EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Attenzione);
            EXPECT_TRUE(esito.contains(QStringLiteral("Le quote di partecipazione dei soci (quadro RO, elenco dei soci) sommano al 90%")))
                << esito.toStdString();
        }
    }
}

// The limited partnership's loss in the silent run: each partner loaded from its row (the capital
// from "capitalsas"), the limited partner capped, the general partner bearing the rest.
TEST_F(DbRicalcoloRNSoci, LaPerditaDellaSasNelRicalcoloDeiSoci)
{
    struct {
        int Capitale;
        int Amministratore, Accomandante;
    } casi[] = {{3000, -7000, -3000}, {8000, -5000, -5000}};
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_nat_gi")},
                                  {CfSocieta, QStringLiteral("25")}));
    Semina(QuadroRF, {{"f43_2", -10000}}, 1);
    Semina(QuadroRN, {{"rn_144", 0}});
    for (const auto &caso : casi) {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRO2Soci)));
        Socio(1, "50", "A");
        Socio(2, "50", "B", caso.Capitale);
        EXPECT_TRUE(RicalcolaQuadroPerNumero(QuadroRN));
        // "Ricalcolo Quadro RO/2 (soci)": the partners alone
        ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcoloRO2Soci));
        const QList<TRigaDichiarazione> soci = RigheDichiarazione(CfSocieta, QuadroRO2Soci, {QStringLiteral("p1"), QStringLiteral("capitalsas")});
        ASSERT_EQ(soci.size(), 2);
        EXPECT_EQ(soci[0].Importo(QStringLiteral("p1")), caso.Amministratore) << caso.Capitale;
        EXPECT_EQ(soci[1].Importo(QStringLiteral("p1")), caso.Accomandante) << caso.Capitale;
        EXPECT_EQ(soci[1].Importo(QStringLiteral("capitalsas")), caso.Capitale);
    }
    SoloEsitiCompletati(2);
}

// A limited partnership with a general, a limited and an "other" partner, whose RS row holds only
// the ACE amount: "Ricalcolo" leaves RF's loss as it is and hands out exactly that loss, the limited
// partner at its capital, the other two the rest by quota.
TEST_F(DbRicalcoloRNSoci, LaSasConSociABeRDistribuisceEsattamenteLaPerdita)
{
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_nat_gi")},
                                  {CfSocieta, QStringLiteral("25")}));
    Semina(QuadroRS, {{"collegamen", QStringLiteral("RF")}, {"rf86_ace", 300}}, 1);
    Semina(QuadroRF, {{"f43_2", -10000}}, 1);
    Semina(QuadroRN, {{"rn_144", 0}});
    Socio(1, "50", "A");
    Socio(2, "30", "B", 1000);
    Socio(3, "20", "R");
    ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcolo));
    EXPECT_EQ(PrimaRigaDichiarazione(CfSocieta, QuadroRN, {QStringLiteral("n11_1")}).Importo(QStringLiteral("n11_1")), -10000);
    QList<TDecimale> perdite;
    TDecimale totale;
    for (const TRigaDichiarazione &r : RigheDichiarazione(CfSocieta, QuadroRO2Soci, {QStringLiteral("p1")})) {
        perdite << r.Importo(QStringLiteral("p1"));
        totale += perdite.back();
    }
    EXPECT_EQ(perdite, (QList<TDecimale>{-6429, -1000, -2571}));
    EXPECT_EQ(totale, -10000);
    SoloEsitiCompletati(1);
}

// A second workstation holds the partners' table through the silent run: every partner's save
// waits and, given up, writes nothing (no partner is left with half its shares); once the table is
// free the same command gives every share.
TEST_F(DbRicalcoloRNSoci, UnaSecondaPostazioneSuiSociNonLasciaQuoteAMeta)
{
    Dichiarazione();
    ASSERT_TRUE(RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroRN).Eseguito);
    const QString tabella = GetNomeTabellaRes(QuadroRO2Soci);
    const QStringList prima = Righe(QuadroRO2Soci);
    const TDBParams &p = archivio.archivio.Parametri();
    TLocks altraPostazione(p, p.Database,
                           {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    ASSERT_EQ(altraPostazione.StartLockTabella(tabella, QStringLiteral("Prova"), 1000), 0);
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;  // the user gives up waiting
    });
    // the user was shown the wait at each partner, and the step is not done
    EXPECT_FALSE(RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroRO2Soci).Eseguito);
    EXPECT_EQ(attese, 4);
    EXPECT_EQ(Righe(QuadroRO2Soci), prima);

    ASSERT_TRUE(altraPostazione.EndLockTabella(tabella, 1000));
    EXPECT_TRUE(RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroRO2Soci).Eseguito);
    QList<TDecimale> redditi;
    for (const TRigaDichiarazione &r : RigheDichiarazione(CfSocieta, QuadroRO2Soci, {QStringLiteral("p1")}))
        redditi << r.Importo(QStringLiteral("p1"));
    EXPECT_EQ(redditi, (QList<TDecimale>{21600, 18900, 13500, 123}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A declaration without RN row and without partners: RN's row is made from RF, the partners'
// step has nothing to compute; neither says anything.
TEST_F(DbRicalcoloRNSoci, SenzaRigheRNSiCreaISociNo)
{
    Semina(QuadroRF, {{"f43_2", 30000}}, 1);
    const TEsitoRicalcolo rn = RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroRN);
    EXPECT_TRUE(rn.Eseguito);
    EXPECT_EQ(rn.Righe, 1);
    EXPECT_EQ(rn.Create, 1);
    const TEsitoRicalcolo soci = RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroRO2Soci);
    EXPECT_TRUE(soci.Eseguito);
    EXPECT_EQ(soci.Righe, 0);
    EXPECT_EQ(RigheQuery(QStringLiteral("select rn_102 from ") + GetNomeTabellaRes(QuadroRN)).value(0).toDouble(), 30000.0);
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from ") + GetNomeTabellaRes(QuadroRO2Soci)).isEmpty());
    // a declaration with nothing to summarise gets no RN row
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRN)));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRF)));
    EXPECT_EQ(RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroRN).Righe, 0);
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from ") + GetNomeTabellaRes(QuadroRN)).isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
