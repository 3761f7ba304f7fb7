// Section RO part 2 on its real mask: the partners' shares of RN and CP by quota, the loss of a
// limited partnership capped at the limited partners' capital, the two marks, the quota total
// check; both backends.

#include "quadriprova.h"

#include "sections/core/quadri/quadroro2soci.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"

namespace {

class DbQuadroRO2Soci : public TProvaQuadroDb {
protected:
    // The declarant is a limited partnership (legal nature 25).
    static void Sas()
    {
        ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_nat_gi")},
                                      {CfSocieta, QStringLiteral("25")}));
    }
    // A partner's stored row.
    static void Socio(int Elemento, const char *Quota, const char *Qualifica, int Capitale = 0)
    {
        Semina(QuadroRO2Soci, {{"quota", QString::fromLatin1(Quota)}, {"qualifica", QString::fromLatin1(Qualifica)}, {"capitalsas", Capitale}},
               Elemento);
    }
    // The partner's element on the mask, as loading it would show it, taken over and calculated.
    static void Carica(TModuloSuMaschera<TQuadroRO2Soci> &ro, int Elemento, const char *Quota, const char *Qualifica, int Capitale = 0)
    {
        ro.Elemento(Elemento);
        ro.Campi.SetMaskObjAsString(113, QString::fromLatin1(Quota));
        ro.Campi.SetMaskObjAsString(115, QString::fromLatin1(Qualifica));
        ro.Campi.SetMaskObjAsString(621, QString::number(Capitale));
        ro.Ricalcola();
    }
};

TEST(QuotaImporto, NonArrotondataEZeroSenzaQuota)
{
    EXPECT_EQ(QuotaImporto(40, Dec("100.50")), Dec("40.2"));
    EXPECT_EQ(QuotaImporto(Dec("33.333"), 1000), Dec("333.33"));
    EXPECT_EQ(QuotaImporto(Dec("12.5"), Dec("0.01")), Dec("0.00125"));
    EXPECT_EQ(QuotaImporto(0, 1000), 0);
    EXPECT_EQ(QuotaImporto(-10, 1000), 0);
}

// SAS with a loss of 10000 shared 50/50: the limited partner bears at most the capital, the
// general partner the rest.
TEST_F(DbQuadroRO2Soci, PerditaDellaSasLimitataAlCapitale)
{
    struct {
        int Capitale;
        int Accomandante, Amministratore;
    } casi[] = {{3000, -3000, -7000}, {8000, -5000, -5000}};
    Sas();
    Semina(QuadroRN, {{"n11_1", -10000}});
    for (const auto &caso : casi) {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRO2Soci)));
        Socio(1, "50", "A");
        Socio(2, "50", "B", caso.Capitale);
        TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
        ro.Evento(MSG_INIT_MASK_FORM);
        Carica(ro, 2, "50", "B", caso.Capitale);
        EXPECT_EQ(ro.Importo(201), caso.Accomandante) << caso.Capitale;
        EXPECT_EQ(ro.Importo(621), caso.Capitale);
        // the same module goes on to the next element, as the silent run does
        Carica(ro, 1, "50", "A");
        EXPECT_EQ(ro.Importo(201), caso.Amministratore) << caso.Capitale;
        EXPECT_EQ(ro.Etichette(), QStringList{QStringLiteral("Società in accomandita semplice")});
        EXPECT_EQ(ro.Evento(MSG_ON_ENTER, 621), 0);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The excess over the limited partners' capital is borne by every partner who is not limited
// ("A" and "R"), by quota among them: the shares add up to the loss.
TEST_F(DbQuadroRO2Soci, LEccedenzaDellaSasVaATuttiINonAccomandanti)
{
    struct TSocio {
        const char *Quota, *Qualifica;
        int Capitale, Atteso;
    };
    const QList<TSocio> casi[] = {
        {{"50", "A", 0, -6429}, {"30", "B", 1000, -1000}, {"20", "R", 0, -2571}},
        {{"70", "R", 0, -9000}, {"30", "B", 1000, -1000}},
        {{"60", "A", 0, -6000}, {"40", "B", 5000, -4000}},
    };
    Sas();
    Semina(QuadroRN, {{"n11_1", -10000}});
    for (const QList<TSocio> &soci : casi) {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRO2Soci)));
        for (int i = 0; i < soci.size(); ++i)
            Socio(i + 1, soci[i].Quota, soci[i].Qualifica, soci[i].Capitale);
        TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
        TDecimale totale;
        for (int i = 0; i < soci.size(); ++i) {
            Carica(ro, i + 1, soci[i].Quota, soci[i].Qualifica, soci[i].Capitale);
            EXPECT_EQ(ro.Importo(201), soci[i].Atteso) << soci[i].Qualifica << " " << soci[i].Quota;
            totale += ro.Importo(201);
        }
        EXPECT_EQ(totale, -10000);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadroRO2Soci, FuoriDallaSasLaPerditaVaPerQuota)
{
    Semina(QuadroRN, {{"n11_1", -10000}});
    Socio(1, "30", "B", 1000);
    TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
    ro.Evento(MSG_INIT_MASK_FORM);
    Carica(ro, 1, "30", "B", 1000);
    EXPECT_EQ(ro.Importo(201), -3000);
    EXPECT_EQ(ro.Importo(621), 0);
    EXPECT_EQ(ro.Evento(MSG_ON_ENTER, 621), 1);
    EXPECT_EQ(ro.Etichette(), QStringList{QString()});
    ASSERT_EQ(ro.Maschera.GetMaskObj(113)->EditButtons().size(), 1);
    EXPECT_EQ(ro.Maschera.GetMaskObj(113)->EditButtons()[0].Hint, QStringLiteral("Visualizza quote"));
}

// The shares by quota, not rounded: the input kinds decide (credits of line 17 in cents, incomes
// in whole euros).
TEST_F(DbQuadroRO2Soci, QuoteDelQuadroRNEDelQuadroCP)
{
    Semina(QuadroRN, {{"n11_1", 1000}, {"n11_5", 900}, {"n11_7", 300}, {"n17_1", 100.5}, {"n17_43", 77}, {"redditomin", 500},
                      {"pnt25_14", 60}, {"n4_4_13", 1000}, {"n4_5_18", 200}, {"n6_1_13", 300}, {"n6_1", 400},
                      {"d1", QStringLiteral("2")}, {"n1", 250}, {"d10", QStringLiteral("5")}, {"n10", 10}});
    Semina(QuadroCP, {{"cp001001", 2000}, {"cp007004", 50}});
    Semina(QuadroRF, {{"f56_2006", 100}}, 1);
    Semina(QuadroRG, {{"g28_4_12", 50}}, 1);
    TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
    ro.Campi.SetMaskObjAsString(1118, QStringLiteral("100"));
    Carica(ro, 1, "40", "A");
    const QList<std::pair<int, TDecimale>> attesi = {
        {161, Dec("40.2")}, {3034, Dec("30.8")}, {201, 400}, {202, 260}, {203, 120}, {214, 200}, {1205, 24}, {602, 100},
        {620, 4},           {5001, 800},         {5003, 20}, {623, 60},  {2118, 0},  {3118, 0}};
    for (const auto &[id, atteso] : attesi)
        EXPECT_EQ(ro.Importo(id), atteso) << "campo " << id;
    EXPECT_EQ(ro.Mostrato(161), QStringLiteral("40,20"));
    EXPECT_EQ(ro.Testo(601), QStringLiteral("2"));
    EXPECT_EQ(ro.Testo(619), QStringLiteral("5"));

    // a third of the quota: the income share is rounded by its field, the credit keeps its cents
    Carica(ro, 1, "33,333", "A");
    EXPECT_EQ(ro.Importo(201), 333);
    EXPECT_EQ(ro.Importo(161), Dec("33.5"));

    // mark 4118: the land and building shares; 4119 gives way to it
    ro.Campi.SetMaskObjAsString(4118, QStringLiteral("X"));
    ro.Campi.SetMaskObjAsString(4119, QStringLiteral("X"));
    Carica(ro, 1, "40", "A");
    EXPECT_EQ(ro.Importo(2118), 400);
    EXPECT_EQ(ro.Importo(3118), 160);
    EXPECT_EQ(ro.Testo(4119), QString());
    EXPECT_EQ(ro.Importo(624), 0);
    // mark 4119 alone: the amount of its three shares
    ro.Campi.SetMaskObjAsString(4118, QString());
    ro.Campi.SetMaskObjAsString(4119, QStringLiteral("X"));
    Carica(ro, 1, "40", "A");
    EXPECT_EQ(ro.Importo(624), 400 + 80 + 120);
    EXPECT_EQ(ro.Importo(2118), 0);

    // the CP row deleted: its shares go
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroCP)));
    Carica(ro, 1, "40", "A");
    EXPECT_EQ(ro.Importo(5001), 0);
    EXPECT_EQ(ro.Importo(5003), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Quota 0: nothing is taken over, even after a partner whose shares were.
TEST_F(DbQuadroRO2Soci, QuotaZeroLasciaLElementoComEra)
{
    Sas();
    Semina(QuadroRN, {{"n11_1", -10000}, {"n17_1", 100}, {"n4_4_13", 50}});
    Socio(1, "100", "B", 2000);
    TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
    Carica(ro, 1, "100", "B", 2000);
    EXPECT_EQ(ro.Importo(201), -2000);
    for (const auto &[id, valore] : {std::pair{201, "123"}, {161, "7"}, {624, "9"}, {623, "5"}})
        ro.Campi.SetMaskObjAsString(id, QString::fromLatin1(valore));
    ro.Campi.SetMaskObjAsString(4119, QStringLiteral("X"));
    Carica(ro, 2, "0", "B", 2000);
    EXPECT_EQ(ro.Importo(201), 123);
    EXPECT_EQ(ro.Importo(161), 7);
    EXPECT_EQ(ro.Importo(624), 9);
    EXPECT_EQ(ro.Importo(623), 5);
}

// The total of the quotas counts the quota being saved instead of the stored one of the same
// partner; above 100 it warns and the save goes on.
TEST_F(DbQuadroRO2Soci, TotaleDelleQuoteOltreIlCento)
{
    Socio(1, "60", "A");
    Socio(2, "50", "A");
    const QString avviso = QStringLiteral("Il totale delle quote indicate è > del 100%");
    struct {
        int Elemento;
        const char *Quota;
        bool Avvisa;
    } casi[] = {{2, "50", true}, {2, "40", false}, {3, "0", true}, {1, "50", false}, {1, "50,001", true}};
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
        ro.Elemento(caso.Elemento);
        ro.Campi.SetMaskObjAsString(113, QString::fromLatin1(caso.Quota));
        host.Mostrati.clear();
        EXPECT_EQ(ro.Evento(MSG_ON_SAVE_DB), 0);
        EXPECT_EQ(host.Testi(), caso.Avvisa ? QStringList{avviso} : QStringList()) << caso.Elemento << " " << caso.Quota;
    }
    // three thirds make exactly 100
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRO2Soci)));
    Socio(1, "33.333", "A");
    Socio(2, "33.333", "A");
    TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
    ro.Elemento(3);
    ro.Campi.SetMaskObjAsString(113, QStringLiteral("33,334"));
    host.Mostrati.clear();
    EXPECT_EQ(ro.Evento(MSG_ON_SAVE_DB), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadroRO2Soci, ElencheECampiCalcolati)
{
    TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
    ro.Evento(MSG_ON_ENTER, 114);
    ASSERT_EQ(ro.Maschera.GetMaskObj(114)->GetCountComboBox(), 11);
    EXPECT_EQ(ro.Maschera.GetMaskObj(114)->GetValoreComboBox(11, {}), QStringLiteral("11"));
    EXPECT_EQ(ro.Maschera.GetMaskObj(114)->GetValoreComboBox(1, {}), QStringLiteral("01"));
    ro.Evento(MSG_ON_ENTER, 115);
    EXPECT_EQ(ro.Maschera.GetMaskObj(115)->GetDescrizioneComboBox(2, {}), QStringLiteral("accomandante"));
    // the boxes of col. 7 and col. 11, the two marks and the biennial agreement: ticked or empty
    for (int id : {112, 116, 4118, 4119, 5000}) {
        EXPECT_EQ(ro.Evento(MSG_ON_ENTER, id), 0) << id;
        EXPECT_EQ(ro.Codici(id), QStringList{QStringLiteral("X")}) << id;
    }
    ro.Evento(MSG_ON_ENTER, 118);
    EXPECT_EQ(ro.Info().size(), 3);
    for (int id : {161, 201, 601, 620, 1205, 2166})
        EXPECT_EQ(ro.Evento(MSG_ON_ENTER, id), 1) << id;
    for (int id : {113, 1118, 4118, 624})
        EXPECT_EQ(ro.Evento(MSG_ON_ENTER, id), 0) << id;
}

// The partner's code is checked when it is left, as the registry checks it: a wrong check letter or
// a name that does not match the partner's card warns; a good code, a partita IVA or no code is silent.
TEST_F(DbQuadroRO2Soci, CodiceFiscaleDelSocioControllato)
{
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(0), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")},
                                  {QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("VERDI"), QStringLiteral("ANNA")}));
    struct {
        const char *Codice;
        const char *Avviso;
    } casi[] = {
        {"BNCLRA85M41F205C", ""},
        {"BNCLRA85M41F205X", "Codice fiscale errato."},
        {"bnclra85m41f205x", "Codice fiscale errato."},
        {"RSSMRA80A01H501U", "cognome errato"},
        {"01234567897", ""},
        {"01234567890", "Partita IVA: errata"},
        {"", ""},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRO2Soci> ro(QuadroRO2Soci);
        ro.Elemento(1);
        ro.Campi.SetMaskObjAsString(111, QString::fromLatin1(caso.Codice));
        host.Mostrati.clear();
        ro.Evento(MSG_ON_EXIT, 111);
        const QString avviso = QString::fromLatin1(caso.Avviso);
        if (avviso.isEmpty())
            EXPECT_TRUE(host.Mostrati.isEmpty()) << caso.Codice << ": " << host.Testi().join(u'|').toStdString();
        else
            EXPECT_TRUE(host.Testi().join(u'|').contains(avviso, Qt::CaseInsensitive))
                << caso.Codice << ": " << host.Testi().join(u'|').toStdString();
    }
    host.Mostrati.clear();
}

} // namespace
