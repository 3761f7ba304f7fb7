// IRPEF on land and buildings: each rule as a case of elements written into the tables, computed
// and read back from the rows; the totals that RN takes in a full "Ricalcolo"; a second
// workstation holding the table. Both backends.

#include "provaimmobili.h"

#include "property/core/calcoloirpeffabbricati.h"
#include "property/core/calcoloirpefterreni.h"
#include "property/core/installaimmobili.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/edizione/edizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/sistema/tracelog.h"
#include "foundation/core/valori/arrotondamento.h"
#include "sections/core/calcoli/calcoliimmobili.h"
#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/importidichiarazione.h"
#include "sections/core/quadri/quadrocp.h"

namespace {

const QString X = QStringLiteral("X");

const QStringList RisultatiTerreni = {QStringLiteral("quotadom"),   QStringLiteral("quotacan"),   QStringLiteral("quotadomiap"),
                                      QStringLiteral("domnonsogg"), QStringLiteral("domxacc"),    QStringLiteral("quotaagr"),
                                      QStringLiteral("quotaagriap"), QStringLiteral("agrnonsogg"), QStringLiteral("agrxacc")};
const QStringList RisultatiFabbricati = {QStringLiteral("impirpef"),  QStringLiteral("cedsecca21"), QStringLiteral("cedsecca19"),
                                         QStringLiteral("cedsecca26"), QStringLiteral("impabpr"),    QStringLiteral("impabprns"),
                                         QStringLiteral("impnonsogg")};

// The result columns of a row as "name=value" for the non-zero ones.
QString NonZero(const QStringList &Colonne, const QString &Riga)
{
    const QStringList valori = Riga.split(u'|');
    QStringList r;
    for (int i = 0; i < Colonne.size(); ++i)
        if (TDecimale::DaTesto(valori.value(i)) != 0)
            r << Colonne[i] + u'=' + valori.value(i);
    return r.join(u' ');
}

// The values given, and the defaults of the columns they leave out.
TValoriElemento conPredefiniti(const TValoriElemento &Predefiniti, const TValoriElemento &Valori)
{
    TValoriElemento tutti = Valori;
    for (const auto &p : Predefiniti)
        if (std::none_of(Valori.cbegin(), Valori.cend(), [&p](const auto &v) { return qstrcmp(v.first, p.first) == 0; }))
            tutti << p;
    return tutti;
}

// A land element subject to IRPEF: the year, 100 %, unless the values say otherwise.
void Terreno(const QString &Tabella, int Numero, const TValoriElemento &Valori)
{
    Elemento(Tabella, Numero, conPredefiniti({{"soggirpef", X}, {"ggpossesso", 365}, {"possesso", 100}}, Valori));
}

// A building element subject to IRPEF: cadastral income 1000, the year, 100 %.
void Fabbricato(const QString &Tabella, int Numero, const TValoriElemento &Valori)
{
    Elemento(Tabella, Numero, conPredefiniti({{"soggirpef", X}, {"renditair", 1000}, {"giorniposs", 365}, {"possesso", 100}}, Valori));
}

class DbCalcoloIrpef : public TProvaImmobiliDb {
protected:
    void TearDown() override
    {
        ImpostaCalcoliImmobili({});
        ServiziImmobili() = {};
        ImpostaFinestraAttesaLock(nullptr);
        TProvaImmobiliDb::TearDown();
    }
    void Terreno(int Numero, const TValoriElemento &Valori) { ::Terreno(Terreni, Numero, Valori); }
    void Fabbricato(int Numero, const TValoriElemento &Valori) { ::Fabbricato(Fabbricati, Numero, Valori); }
};

class DbRicalcoloImmobili : public TProvaImmobiliQuadriDb {
protected:
    void TearDown() override
    {
        ImpostaCalcoliImmobili({});
        ServiziImmobili() = {};
        ServiziQuadri() = {};
        TProvaImmobiliQuadriDb::TearDown();
    }
};

} // namespace

// One land principal per case; the results its row receives (columns not named are 0).
TEST_F(DbCalcoloIrpef, TerreniPerCaso)
{
    const struct {
        const char *Caso;
        TValoriElemento Valori;
        const char *Attesi;
    } casi[] = {
        // dominical 100 x 1.8 x 1.3 = 234: a rent below 80 % of it is taken instead
        {"affitto inferiore", {{"titolo", "2"}, {"valoredom", 100}, {"canonefitt", 100}}, "quotacan=100 domxacc=100"},
        {"affitto superiore", {{"titolo", "2"}, {"valoredom", 100}, {"canonefitt", 200}}, "quotadom=234 domxacc=234"},
        // title 1 without the IMU mark: IMU takes the place of IRPEF
        {"titolo 1 senza IMU", {{"titolo", "1"}, {"valoredom", 100}, {"valoreagr", 100}}, "domnonsogg=234 quotaagr=221 agrxacc=221"},
        {"titolo 1 con IMU", {{"titolo", "1"}, {"esenteimu", "1"}, {"valoredom", 100}, {"valoreagr", 100}},
         "quotadom=234 domxacc=234 quotaagr=221 agrxacc=221"},
        // the farmer: factor 1, dominical and agrarian income to the IAP columns
        {"coltivatore", {{"titolo", "1"}, {"esenteimu", "1"}, {"coltivdir", X}, {"valoredom", 100}, {"valoreagr", 100}},
         "quotadomiap=180 quotaagriap=170"},
        {"coltivatore affittuario", {{"titolo", "3"}, {"coltivdir", X}, {"valoredom", 100}, {"valoreagr", 100}}, "quotadomiap=180"},
        // 234 x 182 / 365 = 116.68
        {"182 giorni", {{"titolo", "3"}, {"valoredom", 100}, {"ggpossesso", 182}}, "quotadom=117 domxacc=117"},
        {"caso 2", {{"titolo", "1"}, {"esenteimu", "1"}, {"condizione", "2"}, {"valoredom", 100}, {"valoreagr", 100}}, ""},
        // special case 4: no 1.8, the agrarian income on the associated-farming percentage
        {"caso 4", {{"titolo", "1"}, {"esenteimu", "1"}, {"condizione", "4"}, {"valoredom", 100}, {"valoreagr", 100},
                    {"conduz_ass", 50}},
         "quotadom=130 domxacc=130 quotaagr=65 agrxacc=65"},
        {"titolo 4", {{"titolo", "4"}, {"valoredom", 100}, {"valoreagr", 100}}, "quotaagr=221 agrxacc=221"},
        {"non soggetto", {{"titolo", "3"}, {"valoredom", 100}, {"soggirpef", QString()}}, ""},
    };
    for (const auto &c : casi) {
        Svuota(Terreni);
        Terreno(1, c.Valori);
        TImpTer calcolo;
        ASSERT_TRUE(calcolo.Run(CfSocieta)) << c.Caso;
        const QStringList righe = Colonne(Terreni, RisultatiTerreni);
        ASSERT_EQ(righe.size(), 1);
        EXPECT_EQ(NonZero(RisultatiTerreni, righe[0]), QString::fromLatin1(c.Attesi)) << c.Caso;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A principal with two continuations: the principal's row holds the group's sums, the
// continuations zeros; the totals are the declaration's, rounded.
TEST_F(DbCalcoloIrpef, IlGruppoSulPrincipale)
{
    Terreno(1, {{"idterreno", QStringLiteral("TE0000001")}, {"titolo", "3"}, {"valoredom", 100}});
    Terreno(2, {{"idterreno", QStringLiteral("TE0000002")}, {"idcontinua", QStringLiteral("TE0000001")}, {"continuaz", X},
                {"titolo", "3"}, {"valoredom", 50}});
    Terreno(3, {{"idterreno", QStringLiteral("TE0000003")}, {"idcontinua", QStringLiteral("TE0000001")}, {"continuaz", X},
                {"titolo", "3"}, {"valoredom", 10}, {"ggpossesso", 100}});
    Terreno(4, {{"idterreno", QStringLiteral("TE0000004")}, {"titolo", "1"}, {"valoredom", 10}});
    TImpTer calcolo;
    ASSERT_TRUE(calcolo.Run(CfSocieta));
    // 234 + 117 + 23.4 x 100 / 365 = 357.41...
    EXPECT_EQ(Colonne(Terreni, {QStringLiteral("key2"), QStringLiteral("quotadom"), QStringLiteral("domnonsogg")}),
              (QStringList{QStringLiteral("1|357|0"), QStringLiteral("2|0|0"), QStringLiteral("3|0|0"), QStringLiteral("4|0|23")}));
    EXPECT_EQ(calcolo.Totali().Dominicale, 357);
    EXPECT_EQ(calcolo.Totali().DominicaleNonSoggetto, 23);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// One building principal per case (cadastral income 1000, 1050 revalued); the group's results.
TEST_F(DbCalcoloIrpef, FabbricatiPerUtilizzo)
{
    const struct {
        const char *Caso;
        TValoriElemento Valori;
        const char *Attesi;
    } casi[] = {
        {"2 senza IMU", {{"utilizzo", "2"}}, "impnonsogg=1400"},
        {"2 con IMU", {{"utilizzo", "2"}, {"esenteimu", "1"}}, "impirpef=1400"},
        {"2 con IMU X", {{"utilizzo", "2"}, {"esenteimu", X}}, "impirpef=1400"},
        {"2 a metà", {{"utilizzo", "2"}, {"esenteimu", "3"}}, "impirpef=700 impnonsogg=700"},
        {"3 canone minore", {{"utilizzo", "3"}, {"redd_effet", 800}}, "impirpef=1050"},
        {"3 canone maggiore", {{"utilizzo", "3"}, {"redd_effet", 1200}}, "impirpef=1200"},
        {"3 cedolare 21", {{"utilizzo", "3"}, {"redd_effet", 1200}, {"cedsecca", "1"}}, "cedsecca21=1200"},
        {"3 cedolare 26", {{"utilizzo", "3"}, {"redd_effet", 1200}, {"cedsecca", "3"}}, "cedsecca26=1200"},
        {"4 con canone", {{"utilizzo", "4"}, {"redd_effet", 500}}, "impirpef=500"},
        {"4 senza canone", {{"utilizzo", "4"}}, ""},
        {"8 canone maggiore", {{"utilizzo", "8"}, {"redd_effet", 2000}}, "impirpef=1400"},
        {"8 cedolare", {{"utilizzo", "8"}, {"redd_effet", 2000}, {"cedsecca", "1"}}, "cedsecca19=2000"},
        {"16 rendita tal quale", {{"utilizzo", "16"}, {"giorniposs", 100}, {"possesso", 50}}, "impirpef=1000"},
        {"17 rendita tal quale", {{"utilizzo", "17"}, {"giorniposs", 100}, {"possesso", 50}}, "impnonsogg=1000"},
        {"1 abitazione principale", {{"utilizzo", "1"}}, "impabpr=1050"},
        {"12 cedolare 3", {{"utilizzo", "12"}, {"redd_effet", 5000}, {"cedsecca", "3"}}, ""},
        // special case 5: the whole rent, whatever the percentage (the income by it: 525)
        {"caso 5", {{"utilizzo", "3"}, {"possesso", 50}, {"redd_effet", 1200}, {"dest_uniti", "5"}}, "impirpef=1200"},
        {"3 al 50 %", {{"utilizzo", "3"}, {"possesso", 50}, {"redd_effet", 1200}}, "impirpef=600"},
    };
    for (const auto &c : casi) {
        Svuota(Fabbricati);
        Fabbricato(1, c.Valori);
        TImpFab calcolo;
        ASSERT_TRUE(calcolo.Run(CfSocieta)) << c.Caso;
        const QStringList righe = Colonne(Fabbricati, RisultatiFabbricati);
        ASSERT_EQ(righe.size(), 1);
        EXPECT_EQ(NonZero(RisultatiFabbricati, righe[0]), QString::fromLatin1(c.Attesi)) << c.Caso;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A row of use 0 ends the group: it and the rows after it add nothing and get zero shares; the
// business buildings are computed by their own flag into the same columns.
TEST_F(DbCalcoloIrpef, UtilizzoZeroChiudeIlGruppoEFabbricatiDellImpresa)
{
    Fabbricato(1, {{"idfabbrica", QStringLiteral("FB0000001")}, {"utilizzo", "3"}});
    Fabbricato(2, {{"idfabbrica", QStringLiteral("FB0000002")}, {"idcontinua", QStringLiteral("FB0000001")}, {"continuaz", X},
                   {"utilizzo", "0"}});
    Fabbricato(3, {{"idfabbrica", QStringLiteral("FB0000003")}, {"idcontinua", QStringLiteral("FB0000001")}, {"continuaz", X},
                   {"utilizzo", "3"}, {"redd_effet", 5000}});
    TImpFab calcolo;
    ASSERT_TRUE(calcolo.Run(CfSocieta));
    EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("key2"), QStringLiteral("quotairpef"), QStringLiteral("quotacan"), QStringLiteral("impirpef")}),
              (QStringList{QStringLiteral("1|1050|0|1050"), QStringLiteral("2|0|0|0"), QStringLiteral("3|0|0|0")}));
    EXPECT_EQ(calcolo.Totali().Imponibile, 1050);

    Svuota(Fabbricati);
    Elemento(Fabbricati, 1, {{"soggimpr", X}, {"renditair", 1000}, {"giorniposs", 365}, {"possesso", 100}, {"utilizzo", "9"},
                             {"esenteimu", "1"}});
    ASSERT_TRUE(calcolo.Run(CfSocieta));
    EXPECT_EQ(calcolo.Totali().Imponibile, 0);
    EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("impirpef")}), QStringList{QStringLiteral("0")});
    ASSERT_TRUE(calcolo.RunImpresa(CfSocieta));
    EXPECT_EQ(calcolo.Totali().Imponibile, 1050);
    EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("impirpef")}), QStringList{QStringLiteral("1050")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// "Ricalcolo": RN takes its land and buildings totals from the calculators, which store their
// results in the elements' rows; the marker of the property-tax edition is served the same way.
TEST_F(DbRicalcoloImmobili, IlRicalcoloPortaTerreniEFabbricatiInRN)
{
    InstallaQuadri();
    InstallaImmobili();
    PrgConf.ShowProgressMaskForm = false;
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    Terreno(Terreni, 1, {{"titolo", "1"}, {"esenteimu", "1"}, {"coltivdir", X}, {"valoredom", 10000}, {"valoreagr", 2000}});
    Terreno(Terreni, 2, {{"titolo", "1"}, {"valoredom", 1000}});
    Fabbricato(Fabbricati, 1, {{"utilizzo", "3"}, {"redd_effet", 1200}});
    Fabbricato(Fabbricati, 2, {{"utilizzo", "2"}});
    Semina(QuadroRN, {{"rn_144", 0}});
    ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcolo));
    // the outcome of the command
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Ricalcolo completato."))) << host.Testi()[0].toStdString();
    host.Mostrati.clear();

    const QStringList colonne = {QStringLiteral("n4_4_13"), QStringLiteral("n4_5_18"), QStringLiteral("rn_4118"),
                                 QStringLiteral("rn_5118"), QStringLiteral("rn_2118"), QStringLiteral("n6_1"), QStringLiteral("n6_1_13")};
    const TRigaDichiarazione rn = PrimaRigaDichiarazione(CfSocieta, QuadroRN, colonne);
    // the farmer's 18000 and 3400 split by the brackets; 2340 replaced by IMU; 1200 and 1400
    const TImponibileTerreniCDIAP cd = CalcolaImponibileTerreniCDIAP(18000, 3400);
    EXPECT_EQ(rn.Importo(QStringLiteral("n4_4_13")), ArrotondaImporto(0, cd.DominicaleImponibile));
    EXPECT_EQ(rn.Importo(QStringLiteral("n4_5_18")), ArrotondaImporto(0, cd.AgrarioImponibile));
    EXPECT_EQ(rn.Importo(QStringLiteral("rn_4118")), ArrotondaImporto(0, cd.DominicaleNonImponibile));
    EXPECT_EQ(rn.Importo(QStringLiteral("rn_5118")), ArrotondaImporto(0, cd.AgrarioNonImponibile));
    EXPECT_EQ(rn.Importo(QStringLiteral("rn_2118")), 2340);
    EXPECT_EQ(rn.Importo(QStringLiteral("n6_1")), 1200);
    EXPECT_EQ(rn.Importo(QStringLiteral("n6_1_13")), 1400);
    EXPECT_EQ(Colonne(Terreni, {QStringLiteral("quotadomiap"), QStringLiteral("domnonsogg")}),
              (QStringList{QStringLiteral("18000|0"), QStringLiteral("0|2340")}));

    // a change made elsewhere, and its marker: recomputed when the declarant is taken up again
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set valoredom = 2000 where key2 = 2").arg(Terreni)));
    ASSERT_TRUE(ImpostaRicalcoloIrpef(CfSocieta));
    ConsumaMarcatoreImmobili();
    EXPECT_FALSE(EsisteTraceLog(ChiaveMarcatoreImmobili(CfSocieta)));
    EXPECT_EQ(Colonne(Terreni, {QStringLiteral("domnonsogg")}), (QStringList{QStringLiteral("0"), QStringLiteral("4680")}));
    EXPECT_EQ(PrimaRigaDichiarazione(CfSocieta, QuadroRN, colonne).Importo(QStringLiteral("rn_2118")), 4680);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A second workstation holds the land table: the user gives up waiting, nothing is written, the
// totals are 0 and the marker stays for the next occasion; once free, the same request is served.
TEST_F(DbCalcoloIrpef, UnaSecondaPostazioneSuiTerreni)
{
    InstallaImmobili();
    Terreno(1, {{"titolo", "3"}, {"valoredom", 100}});
    const TDBParams &p = archivio.Parametri();
    TLocks altraPostazione(p, p.Database,
                           {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    ASSERT_EQ(altraPostazione.StartLockTabella(Terreni, QStringLiteral("Prova"), 1000), 0);
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;
    });
    TImpTer calcolo;
    EXPECT_FALSE(calcolo.Run(CfSocieta));
    EXPECT_EQ(calcolo.Totali().Dominicale, 0);
    EXPECT_EQ(Colonne(Terreni, {QStringLiteral("quotadom")}), QStringList{QStringLiteral("0")});
    ASSERT_TRUE(ImpostaRicalcoloIrpef(CfSocieta));
    ConsumaMarcatoreImmobili();
    EXPECT_TRUE(EsisteTraceLog(ChiaveMarcatoreImmobili(CfSocieta)));
    EXPECT_EQ(attese, 2);

    ASSERT_TRUE(altraPostazione.EndLockTabella(Terreni, 1000));
    ASSERT_TRUE(calcolo.Run(CfSocieta));
    EXPECT_EQ(calcolo.Totali().Dominicale, 234);
    EXPECT_EQ(Colonne(Terreni, {QStringLiteral("quotadom")}), QStringList{QStringLiteral("234")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
