// Section RN on its real mask: what the take-over gathers from the sections seeded in their tables,
// the minimum income of a non-operating company, the clamps, the floor, the accounting kind and the
// totals; both backends.

#include "quadriprova.h"

#include "sections/core/calcoli/calcoliimmobili.h"
#include "sections/core/quadri/quadrorn.h"

#include "app/core/servizi/serviziquadri.h"

namespace {

class DbQuadroRN : public TProvaQuadroDb {
protected:
    void TearDown() override
    {
        ImpostaCalcoliImmobili({});
        TProvaQuadroDb::TearDown();
    }
    // The non-operating outcome stored in RS: revenue not above the presumed one, no exclusion.
    static void SocietaNonOperativa(int Minimo, int Confronto, const char *Collegamento)
    {
        Semina(QuadroRS, {{"rf85eff", 1000}, {"rf85pres", 2000}, {"rf87impmin", Minimo}, {"rf85", Confronto},
                          {"collegamen", QString::fromLatin1(Collegamento)}},
               1);
    }
};

TEST_F(DbQuadroRN, SenzaQuadroRSNessunRedditoMinimo)
{
    Semina(QuadroRF, {{"f43_2", 30000}}, 1);
    Semina(QuadroRG, {{"g28_2", 1500}}, 1);
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Campi.SetMaskObjAsString(1179, QStringLiteral("999"));
    rn.Campi.SetMaskObjAsString(175, QStringLiteral("777"));
    rn.Ricalcola();
    EXPECT_FALSE(rn.Modulo.LeggiEsitoNonOperativa());
    EXPECT_EQ(rn.Importo(175), 0);
    EXPECT_EQ(rn.Importo(102), 30000);
    EXPECT_EQ(rn.Importo(107), 1500);
    EXPECT_EQ(rn.Importo(1179), 0);
    EXPECT_EQ(rn.Importo(300), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The minimum income raises the linked section's income when the comparison amount exceeds what
// was declared; above the minimum nothing is raised. The minimum income shown is cleared whenever it
// does not apply, and entering the income tells of a raise only when one happened.
TEST_F(DbQuadroRN, RedditoMinimoDellaSocietaNonOperativa)
{
    struct {
        int RedditoRF;
        const char *Collegamento;
        int Atteso175, Atteso102;
        bool Notizia;
    } casi[] = {
        {30000, "RF", 50000, 50000, true},
        {60000, "RF", 0, 60000, false},
        {50000, "RF", 50000, 50000, false},  // exactly the minimum: nothing raised
        {90000, "RF", 0, 90000, false},      // above the comparison amount: no minimum income
        {30000, "RE", 50000, 30000, false},  // linked to a section it does not raise
    };
    for (const auto &caso : casi) {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRF)));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRS)));
        SocietaNonOperativa(50000, 80000, caso.Collegamento);
        Semina(QuadroRF, {{"f43_2", caso.RedditoRF}}, 1);
        TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
        rn.Campi.SetMaskObjAsString(175, QStringLiteral("777"));
        rn.Ricalcola();
        EXPECT_EQ(rn.Importo(175), caso.Atteso175) << caso.RedditoRF << caso.Collegamento;
        EXPECT_EQ(rn.Importo(102), caso.Atteso102) << caso.RedditoRF << caso.Collegamento;
        EXPECT_EQ(rn.Importo(300), 50000) << caso.RedditoRF << caso.Collegamento;
        EXPECT_EQ(rn.Importo(147), caso.Atteso102) << caso.RedditoRF << caso.Collegamento;

        // entering the income: read-only, and the notice when it was raised
        host.Mostrati.clear();
        EXPECT_EQ(rn.Evento(MSG_ON_ENTER, 102), 1);
        if (caso.Notizia) {
            ASSERT_EQ(host.Mostrati.size(), 1);
            EXPECT_EQ(host.Mostrati[0].Contenuto.toStdString(),
                      "Il reddito del rigo RN1/RN2 è stato adeguato al REDDITO IMPONIBILE MINIMO\r\nReddito originale = 30000");
        } else {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << caso.RedditoRF << caso.Collegamento << host.Testi().join(u'|').toStdString();
        }
        host.Mostrati.clear();
    }
}

// An RS row kept for other figures (here the ACE amount) has no presumed revenue: the company is
// not non-operating and its loss stays a loss.
TEST_F(DbQuadroRN, RigoRSSenzaIlTestNonFaLaSocietaNonOperativa)
{
    Semina(QuadroRS, {{"collegamen", QStringLiteral("RF")}, {"rf86_ace", 300}}, 1);
    Semina(QuadroRF, {{"f43_2", -5000}}, 1);
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Campi.SetMaskObjAsString(175, QStringLiteral("777"));
    rn.Ricalcola();
    EXPECT_FALSE(rn.Modulo.LeggiEsitoNonOperativa());
    EXPECT_EQ(rn.Importo(102), -5000);
    EXPECT_EQ(rn.Importo(147), -5000);
    EXPECT_EQ(rn.Importo(175), 0);
    EXPECT_EQ(rn.Importo(300), 0);
    EXPECT_EQ(rn.Evento(MSG_ON_ENTER, 102), 1);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadroRN, RicaviEffettiviOltreIPresuntiNonEOperativa)
{
    Semina(QuadroRS, {{"rf85eff", 3000}, {"rf85pres", 2000}, {"rf87impmin", 50000}, {"rf85", 80000}, {"collegamen", QStringLiteral("RF")}}, 1);
    Semina(QuadroRF, {{"f43_2", 30000}}, 1);
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Ricalcola();
    EXPECT_EQ(rn.Importo(175), 0);
    EXPECT_EQ(rn.Importo(102), 30000);
    EXPECT_EQ(rn.Importo(300), 0);
    EXPECT_EQ(rn.Evento(MSG_ON_ENTER, 102), 1);
    // revenues equal to the presumed ones are not lower: operating; one euro less is not
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set rf85eff = 2000").arg(GetNomeTabellaRes(QuadroRS))));
    EXPECT_FALSE(rn.Modulo.LeggiEsitoNonOperativa());
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set rf85eff = 1999").arg(GetNomeTabellaRes(QuadroRS))));
    EXPECT_TRUE(rn.Modulo.LeggiEsitoNonOperativa());
    // a cause of exclusion also makes it operating
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set rf85eff = 1000, rf7802 = \"2\"").arg(GetNomeTabellaRes(QuadroRS))));
    EXPECT_FALSE(rn.Modulo.LeggiEsitoNonOperativa());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The non-operating company's page (its minimum income, the ticks of the sections whose income it
// raises, the accounting kind) shows only for a company the test stored in RS says is non-operating:
// an operating company, with or without an RS row, does not see it, though the ticks and the kind the
// partners' shares read are computed all the same. The same mask follows a test that changes.
TEST_F(DbQuadroRN, PaginaDelleNonOperativeSoloSeIlTestLoDice)
{
    Semina(QuadroRG, {{"g28_2", 1500}}, 1);
    const QString rs = GetNomeTabellaRes(QuadroRS);
    struct {
        const char *Caso;
        QString Sql;
        bool Visibile;
    } casi[] = {
        {"senza RS", QString(), false},
        {"RS senza test", QStringLiteral("insert into %1 (key1, key2, collegamen) values ('%2', 1, 'RG')").arg(rs, CfSocieta), false},
        {"non operativa", QStringLiteral("update %1 set rf85eff = 1000, rf85pres = 2000, rf87impmin = 900, rf85 = 900").arg(rs), true},
        {"ricavi oltre i presunti", QStringLiteral("update %1 set rf85eff = 3000").arg(rs), false},
        {"di nuovo non operativa", QStringLiteral("update %1 set rf85eff = 1000").arg(rs), true},
        {"causa di esclusione", QStringLiteral("update %1 set rf7802 = '2'").arg(rs), false},
    };
    {
        TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
        // the page is the one of the block's fields
        for (int id : {175, 176, 177, 178, 174, 185, 1061})
            EXPECT_EQ(rn.Maschera.GetMaskObj(id)->Sezione, TQuadroRN::PaginaNonOperative) << id;
        for (const auto &caso : casi) {
            if (!caso.Sql.isEmpty())
                ASSERT_TRUE(EseguiSQL(caso.Sql)) << caso.Caso;
            rn.Ricalcola();
            EXPECT_EQ(rn.Modulo.LeggiEsitoNonOperativa(), caso.Visibile) << caso.Caso;
            EXPECT_EQ(rn.Campi.SezioniVisibili({TQuadroRN::PaginaNonOperative}), caso.Visibile) << caso.Caso;
            EXPECT_TRUE(rn.Campi.SezioniVisibili({1, 2, 4, 5})) << caso.Caso;
            EXPECT_EQ(rn.Testo(177), QStringLiteral("X")) << caso.Caso;
            EXPECT_EQ(rn.Testo(185), QStringLiteral("3")) << caso.Caso;
        }
    }
    // a mask whose take-over does not run (read-only, manual calculation) follows the test from its start
    for (const bool nonOperativa : {false, true}) {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set rf7802 = '%2'").arg(rs, nonOperativa ? QString() : QStringLiteral("2"))));
        TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
        rn.Evento(MSG_AFTER_INIT_MASK_FORM);
        EXPECT_EQ(rn.Campi.SezioniVisibili({TQuadroRN::PaginaNonOperative}), nonOperativa);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// RN8 col. 1 is RH's figure: the total liabilities of RS part 3 (RS115), even when larger, is no income.
TEST_F(DbQuadroRN, RigoRHNonPrendeIlTotalePassivoDiRSParteTerza)
{
    struct {
        int RH;
        int Atteso;
    } casi[] = {{100, 100}, {300, 300}};
    Semina(QuadroRS3, {{"rs134003", 100}}, 1);
    Semina(QuadroRS3, {{"rs134003", 150}}, 2);
    for (const auto &caso : casi) {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRH)));
        Semina(QuadroRH, {{"rh012002", caso.RH}, {"rh013001", 10}, {"n8_3", 7}, {"n8_ter_4", 9}}, 1);
        TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
        rn.Ricalcola();
        EXPECT_EQ(rn.Importo(125), caso.Atteso) << caso.RH;
        EXPECT_EQ(rn.Importo(130), 10);
        EXPECT_EQ(rn.Importo(147), caso.Atteso + 10);
        EXPECT_EQ(rn.Importo(151), 7);
        EXPECT_EQ(rn.Importo(153), 9);
    }
    // without an RH row RS part 3 alone gives nothing
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRH)));
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Ricalcola();
    EXPECT_EQ(rn.Importo(125), 0);
}

// RP: totals of its columns and of the expenses by code, compared as text; line 17 keeps the
// cents.
TEST_F(DbQuadroRN, SpeseDelQuadroRPPerCodice)
{
    Semina(QuadroRP, {{"x4", QStringLiteral("1")}, {"x5", 100}, {"x2", 10}, {"x10", 4}}, 1);
    Semina(QuadroRP, {{"x4", QStringLiteral("1")}, {"x5", 50.5}, {"x2", 20}}, 2);
    Semina(QuadroRP, {{"x4", QStringLiteral("13")}, {"x5", 700}, {"x3", 5}, {"x6", 6}, {"x7", 7}, {"x8", 8}, {"x9", 9}}, 3);
    Semina(QuadroRP, {{"x4", QStringLiteral("01")}, {"x5", 1000}}, 4);
    Semina(QuadroRP, {{"x4", QStringLiteral("6")}, {"x5", 60}}, 5);
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Campi.SetMaskObjAsString(161, QStringLiteral("55"));
    rn.Ricalcola();
    const QList<std::pair<int, TDecimale>> attesi = {
        {1160, Dec("150.5")}, {3034, 700}, {3016, 60}, {165, 0}, {162, 30}, {1162, 5}, {1168, 6}, {3015, 7}, {3018, 8}, {3019, 9}, {3028, 4}, {161, 0}};
    for (const auto &[id, atteso] : attesi)
        EXPECT_EQ(rn.Importo(id), atteso) << "campo " << id;
    EXPECT_EQ(rn.Mostrato(1160), QStringLiteral("150,50"));
}

// 1179: RS's amount net of the ACE amounts and of RD's deduction, never below 0 (before and after).
TEST_F(DbQuadroRN, QuadroRSAlNettoDellACE)
{
    struct {
        int RS045013, AceRF, AceRSRG, DeduzioneRD;
        int Atteso;
    } casi[] = {
        {1000, 300, 200, 100, 400},
        {1000, 300, 800, 100, 0},
        {-500, 0, 0, 0, 0},
    };
    for (const auto &caso : casi) {
        for (int q : {QuadroRS, QuadroRF, QuadroRD})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(q)));
        Semina(QuadroRS, {{"collegamen", QStringLiteral("RF")}, {"rs045013", caso.RS045013}, {"rf86_ace", 100}, {"rf85eff", 5}}, 1);
        Semina(QuadroRS, {{"collegamen", QStringLiteral("RG")}, {"rf86_ace", caso.AceRSRG}}, 2);
        Semina(QuadroRF, {{"f56_2006", caso.AceRF}}, 1);
        Semina(QuadroRD, {{"rd016001", caso.DeduzioneRD}, {"rd015001", 40}});
        TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
        rn.Campi.SetMaskObjAsString(1179, QStringLiteral("999"));
        rn.Ricalcola();
        EXPECT_EQ(rn.Importo(1179), caso.Atteso) << caso.RS045013 << " " << caso.AceRSRG;
        EXPECT_EQ(rn.Importo(119), 40);
    }
}

// 300: the larger of the minimum income and the floors of RF, RG and RH.
TEST_F(DbQuadroRN, SogliaDelRedditoMinimo)
{
    Semina(QuadroRF, {{"f53_1_08", 5000}}, 1);
    Semina(QuadroRG, {{"g25_1_08", 7000}}, 1);
    Semina(QuadroRH, {{"rh007001", 6000}}, 1);
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Ricalcola();
    EXPECT_EQ(rn.Importo(300), 7000);

    SocietaNonOperativa(9000, 0, "RG");
    rn.Ricalcola();
    EXPECT_EQ(rn.Importo(300), 9000);
    // the comparison amount 0 clears the minimum income shown
    EXPECT_EQ(rn.Importo(175), 0);
}

// 185: "1" for RF, "3" for RG, "2" for RE, the last that applies wins; nothing changes it otherwise.
TEST_F(DbQuadroRN, TipoDiContabilitaLUltimoVince)
{
    struct {
        int RF, RG, RE;
        const char *Atteso;
    } casi[] = {{10, 20, 30, "2"}, {10, 20, 0, "3"}, {10, 0, 0, "1"}, {0, 20, 0, "3"}, {0, 0, 0, "4"}};
    for (const auto &caso : casi) {
        for (int q : {QuadroRF, QuadroRG, QuadroRE})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(q)));
        Semina(QuadroRF, {{"f43_2", caso.RF}}, 1);
        Semina(QuadroRG, {{"g28_2", caso.RG}}, 1);
        Semina(QuadroRE, {{"e20", caso.RE}});
        TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
        rn.Campi.SetMaskObjAsString(185, QStringLiteral("4"));
        rn.Ricalcola();
        EXPECT_EQ(rn.Testo(185), QString::fromLatin1(caso.Atteso)) << caso.RF << caso.RG << caso.RE;
        EXPECT_EQ(rn.Testo(176), caso.RF ? QStringLiteral("X") : QString());
        EXPECT_EQ(rn.Testo(177), caso.RG ? QStringLiteral("X") : QString());
        EXPECT_EQ(rn.Testo(178), caso.RE ? QStringLiteral("X") : QString());
        EXPECT_EQ(rn.Importo(147), caso.RF + caso.RG + caso.RE);
    }
}

// Land and buildings from the property calculators: the farmers' land split at 10000 and 15000,
// the dominical parts rounded as amounts are (485.4951 is 485.50 and then 486); the ordinary land
// joins the taxed parts and the agrarian income not subject joins the dominical one, as the RA totals
// of the supply file have them; RN7 is RT82 cols. 1 and 2 over the elements of RT.
TEST_F(DbQuadroRN, TerreniEFabbricatiDaiCalcolatori)
{
    struct {
        int Dominicale, Agrario, DominicaleOrdinario, AgrarioOrdinario, AgrarioNonSoggetto;
        QList<std::pair<int, TDecimale>> Attesi;
    } casi[] = {
        {9000, 3000, 0, 0, 0, {{116, 750}, {3118, 250}, {4118, 8250}, {5118, 2750}, {2118, 400}, {147, 750 + 250 + 1200 + 130}}},
        {2912, 12089, 0, 0, 0, {{116, 486}, {3118, 2016}, {4118, 2427}, {5118, 10074}, {2118, 400}, {147, 486 + 2016 + 1200 + 130}}},
        {9000, 3000, 1000, 500, 100,
         {{116, 1750}, {3118, 750}, {4118, 8250}, {5118, 2750}, {2118, 500}, {147, 1750 + 750 + 1200 + 130}}},
    };
    Semina(QuadroRT, {{"rt_192", 100}, {"rt_193", 20}}, 1);
    Semina(QuadroRT, {{"rt_192", 10}}, 2);
    for (const auto &caso : casi) {
        ImpostaCalcoliImmobili({[&caso](const QString &) {
                                    return TTotaliTerreni{caso.Dominicale, caso.Agrario, 400, caso.DominicaleOrdinario,
                                                          caso.AgrarioOrdinario, caso.AgrarioNonSoggetto};
                                },
                                [](const QString &) { return TTotaliFabbricati{1200, 300}; }});
        TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
        rn.Ricalcola();
        for (const auto &[id, atteso] : caso.Attesi + QList<std::pair<int, TDecimale>>{{121, 1200}, {1121, 300}, {122, 130}})
            EXPECT_EQ(rn.Importo(id), atteso) << caso.Dominicale << "+" << caso.Agrario << ", campo " << id;
    }
}

// Every source at once: the three totals and the other figures.
TEST_F(DbQuadroRN, DichiarazioneCompleta)
{
    SocietaNonOperativa(20000, 25000, "RG");
    Semina(QuadroRS3, {{"rs124002", 321}}, 1);
    Semina(QuadroRF, {{"f43_2", 12000}, {"perditesl", QStringLiteral("X")}}, 1);
    Semina(QuadroRG, {{"g28_2", 5000}}, 1);
    Semina(QuadroRE, {{"e20", 2500}});
    Semina(QuadroRD, {{"rd015001", 800}});
    Semina(QuadroRH, {{"rh012002", 700}, {"rh013001", 300}, {"rh014001", 200}, {"n8_3", 11}, {"n8_4", 12}, {"n8_bis_3", 13},
                      {"n8_bis_4", 14}, {"n8_ter_3", 15}, {"n8_ter_4", 16}},
           1);
    Semina(QuadroRL, {{"l3_2", 100}, {"l17_1", 50}, {"l3_3", 20}, {"l18_1", 5}}, 1);
    Semina(QuadroRL, {{"l3_2", 10}}, 2);
    Semina(QuadroRM, {{"indennita1", 1000}, {"indennita6", 500}, {"reddito16", 250}, {"rit_acc_1", 200}, {"rit_acc_6", 100}}, 1);
    Semina(QuadroTR, {{"tr005001", 70}, {"tr005002", 30}}, 1);
    Semina(QuadroTR, {{"tr005001", 5}}, 2);
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Campi.SetMaskObjAsString(144, QStringLiteral("1000"));
    rn.Campi.SetMaskObjAsString(103, QStringLiteral("40"));
    rn.Campi.SetMaskObjAsString(118, QStringLiteral("60"));
    rn.Ricalcola();
    // D = 1000 + 12000 + 5000 = 18000 < 25000: RG raised by 20000 - 18000; RL3 and TR5 are the
    // totals of the first element (a second element's own figures are already in them)
    const QList<std::pair<int, TDecimale>> attesi = {
        {102, 12000}, {107, 7000}, {112, 2500}, {119, 800}, {125, 700}, {130, 300}, {135, 200}, {139, 150}, {140, 25},
        {156, 1750}, {157, 300}, {1200, 70}, {1201, 30}, {3179, 321}, {175, 20000}, {300, 20000},
        {147, 12000 + 7000 + 2500 + 800 + 700 + 300 + 200 + 150}, {151, 40 + 11 + 13 + 15 + 25}, {153, 60 + 12 + 14 + 16}};
    for (const auto &[id, atteso] : attesi)
        EXPECT_EQ(rn.Importo(id), atteso) << "campo " << id;
    EXPECT_EQ(rn.Testo(1061), QStringLiteral("X"));
    EXPECT_EQ(rn.Testo(185), QStringLiteral("2"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Without an RF row the figures RN took from it before go: the income and the losses' tick.
TEST_F(DbQuadroRN, SenzaQuadroRFNienteDiUnRicalcoloPrecedente)
{
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Campi.SetMaskObjAsString(102, QStringLiteral("12000"));
    rn.Campi.SetMaskObjAsString(1061, QStringLiteral("X"));
    rn.Ricalcola();
    EXPECT_EQ(rn.Importo(102), 0);
    EXPECT_EQ(rn.Testo(1061), QString());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadroRN, CampiCalcolatiElencheELimiti)
{
    TModuloSuMaschera<TQuadroRN> rn(QuadroRN);
    rn.Evento(MSG_INIT_MASK_FORM);
    EXPECT_FALSE(rn.Maschera.GetMaskObj(3010)->Visible());
    EXPECT_FALSE(rn.Maschera.GetMaskObj(3011)->Visible());
    for (int id : {112, 147, 176})
        EXPECT_EQ(rn.Evento(MSG_ON_ENTER, id), 1) << id;
    EXPECT_EQ(rn.Evento(MSG_ON_ENTER, 144), 0);
    rn.Evento(MSG_ON_ENTER, 185);
    ASSERT_EQ(rn.Maschera.GetMaskObj(185)->GetCountComboBox(), 4);
    EXPECT_EQ(rn.Maschera.GetMaskObj(185)->GetDescrizioneComboBox(3, {}), QStringLiteral("contabilità semplificata"));
    rn.Evento(MSG_ON_ENTER, 3002);
    EXPECT_EQ(rn.Maschera.GetMaskObj(3002)->GetCountComboBox(), 5);
    rn.Evento(MSG_ON_ENTER, 3027);
    EXPECT_EQ(rn.Maschera.GetMaskObj(3027)->GetCountComboBox(), 2);
    rn.Campi.SetMaskObjAsString(1302, QStringLiteral("500"));
    rn.Evento(MSG_ON_EXIT, 2302);
    QString minimo, massimo;
    rn.Maschera.GetMaskObj(2302)->GetStringRange(minimo, massimo);
    EXPECT_EQ(minimo, QStringLiteral("0"));
    EXPECT_EQ(massimo, QStringLiteral("500"));
}

} // namespace
