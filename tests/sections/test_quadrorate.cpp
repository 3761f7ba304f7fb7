// The instalment options on their real mask: the number of instalments within the plan's maximum,
// the adjustment amounts by the cover page's ticks, the plan looked up by its code (a bound value)
// and a row without a plan never saved. Both backends.

#include "quadriprova.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/quadri/quadrorate.h"
#include "sections/core/moduli/aiutiquadri.h"
#include "support/finestradbgridprova.h"

#include "masks/modalemaskform.h"
#include "masks/core/dichiarazione/apimaschera.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/definizioni/campidef.h"

namespace {

class DbQuadroRateizzazione : public TProvaQuadroDb {
protected:
    void TearDown() override
    {
        ImpostaServiziMascheraQuadri({});
        ServiziQuadri() = {};
        TProvaQuadroDb::TearDown();
    }
    // The plans table with two plans offered and one reserved to the programs.
    static void Piani()
    {
        ASSERT_TRUE(CreaTabella(TabellaPianiRate(), {{QStringLiteral("key1"), tcText, 4},
                                                     {QStringLiteral("descrizion"), tcText, 100},
                                                     {QStringLiteral("numerorate"), tcInteger, 0},
                                                     {QStringLiteral("usointerno"), tcText, 1}}));
        for (const auto &[codice, descrizione, rate, interno] :
             {std::tuple{"1", "Versamento dal 30/06", 7, ""}, std::tuple{"2", "Versamento dal 30/07", 6, ""},
              std::tuple{"9", "Riservato", 3, "S"}})
            ASSERT_TRUE(InsertValoreCampo(TabellaPianiRate(),
                                          {QStringLiteral("key1"), QStringLiteral("descrizion"), QStringLiteral("numerorate"),
                                           QStringLiteral("usointerno")},
                                          {QString::fromLatin1(codice), QString::fromLatin1(descrizione), rate, QString::fromLatin1(interno)}));
    }
};

// 105 empty becomes 1; above the plan's maximum it takes the maximum; a maximum of 0 gives 0 and then 1.
TEST_F(DbQuadroRateizzazione, NumeroDiRateNeiLimitiDelPiano)
{
    const struct {
        const char *Scelte, *Massime;
        int Attese;
    } casi[] = {{"", "6", 1}, {"9", "6", 6}, {"3", "0", 1}, {"4", "6", 4}, {"6", "6", 6}};
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRateizzazione> rate(QuadroRateizzazione);
        rate.Campi.SetMaskObjAsString(105, QString::fromLatin1(caso.Scelte));
        rate.Campi.SetMaskObjAsString(104, QString::fromLatin1(caso.Massime));
        rate.Evento(MSG_CALCOLO);
        EXPECT_EQ(rate.Campi.GetMaskObjAsInteger(105), caso.Attese) << caso.Scelte << "/" << caso.Massime;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// 140 is always the key82 total of RE, RF and RG; the ISA tick fills 138 from RQ, the "parametri"
// tick 137 from key86 of RE, RF and RG; both ticks: only the ISA amount.
TEST_F(DbQuadroRateizzazione, AdeguamentiSecondoIFlagDelFrontespizio)
{
    Semina(QuadroRF, {{"key82", 100}, {"key86", 7}}, 1);
    Semina(QuadroRF, {{"key82", 50}, {"key86", 3}}, 2);
    Semina(QuadroRG, {{"key82", 20}, {"key86", 2}}, 1);
    Semina(QuadroRE, {{"key82", 5}, {"key86", 1}});
    Semina(QuadroRQ, {{"q71_2_15", 400}}, 1);
    Semina(QuadroRQ, {{"q71_2_15", 40}}, 2);
    const struct {
        const char *Nome, *ISA, *Parametri;
        int Parametri137, ISA138;
    } casi[] = {
        {"nessun flag", "", "", 0, 0},
        {"ISA", "X", "", 0, 440},
        {"parametri", "", "X", 13, 0},
        {"entrambi: solo ISA", "X", "X", 0, 440},
    };
    const QString frontespizio = GetNomeTabellaRes(QuadroFrontespizio);
    for (const auto &caso : casi) {
        ASSERT_TRUE(UpdateValoreCampo(frontespizio, QStringLiteral("key1"), CfSocieta, {QStringLiteral("key14"), QStringLiteral("key15")},
                                      {QString::fromLatin1(caso.ISA), QString::fromLatin1(caso.Parametri)}));
        TModuloSuMaschera<TQuadroRateizzazione> rate(QuadroRateizzazione);
        rate.Campi.SetMaskObjAsDecimale(137, 999);
        rate.Campi.SetMaskObjAsDecimale(138, 999);
        rate.Ricalcola();
        EXPECT_EQ(rate.Importo(137), caso.Parametri137) << caso.Nome;
        EXPECT_EQ(rate.Importo(138), caso.ISA138) << caso.Nome;
        EXPECT_EQ(rate.Importo(140), 175) << caso.Nome;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Leaving the plan code: a known code fills description and maximum; an unknown code, or a text
// that would change the statement if typed into it, leaves them as they were.
TEST_F(DbQuadroRateizzazione, PianoCercatoPerCodice)
{
    Piani();
    const struct {
        const char *Codice, *Descrizione;
        int Massime;
    } casi[] = {{"2", "VERSAMENTO DAL 30/07", 6}, {"7", "PRIMA", 4}, {"1' or '1'='1", "PRIMA", 4}, {"1\" or \"1\"=\"1", "PRIMA", 4}};
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRateizzazione> rate(QuadroRateizzazione);
        rate.Campi.SetMaskObjAsString(103, QStringLiteral("prima"));
        rate.Campi.SetMaskObjAsString(104, QStringLiteral("4"));
        rate.Campi.SetMaskObjAsString(102, QString::fromLatin1(caso.Codice));
        rate.Evento(MSG_ON_EXIT, 102);
        EXPECT_EQ(rate.Testo(103), QString::fromLatin1(caso.Descrizione)) << caso.Codice;
        EXPECT_EQ(rate.Campi.GetMaskObjAsInteger(104), caso.Massime) << caso.Codice;
    }
    // the list of 105 is 1 to the maximum
    TModuloSuMaschera<TQuadroRateizzazione> rate(QuadroRateizzazione);
    rate.Campi.SetMaskObjAsString(104, QStringLiteral("3"));
    rate.Evento(MSG_ON_ENTER, 105);
    EXPECT_EQ(rate.Codici(105), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // without a plan the one number the calculation gives
    rate.Campi.SetMaskObjAsString(104, QString());
    rate.Evento(MSG_ON_ENTER, 105);
    EXPECT_EQ(rate.Codici(105), QStringList{QStringLiteral("1")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The plan picker offers only the plans not reserved to the programs; the one chosen fills code,
// description and maximum; a table name that is not a plain table name is refused with a report.
TEST_F(DbQuadroRateizzazione, SelezionaRate)
{
    Piani();
    QStringList offerti;
    TFinestraDBGridProva griglia([&](TDBGridForm &f) {
        for (int r : f.RigheVisibili())
            offerti << f.DataSet.Testo(r, 0).trimmed();
    });
    TModuloSuMaschera<TQuadroRateizzazione> rate(QuadroRateizzazione);
    rate.Evento(MSG_INIT_MASK_FORM);
    rate.Modulo.GestioneCampo(102, 0, TModoCampo::Bottone);
    EXPECT_TRUE(griglia.Caption.contains(QStringLiteral("Seleziona rate"))) << griglia.Caption.toStdString();
    EXPECT_EQ(offerti, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(rate.Testo(102), QStringLiteral("1"));
    EXPECT_EQ(rate.Testo(103), QStringLiteral("VERSAMENTO DAL 30/06"));
    EXPECT_EQ(rate.Campi.GetMaskObjAsInteger(104), 7);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    EXPECT_FALSE(SelezionaRate(rate.Campi, TabellaPianiRate() + QStringLiteral(" where 1=1 --"), 102, 103, 104));
    EXPECT_EQ(griglia.Aperture, 1);
    EXPECT_EQ(host.Mostrati.size(), 1);
}

// Saving without a plan is refused with its message and the focus on the plan code, and nothing is
// written; with a plan the same save writes the row. The silent run does not check (the row stays).
TEST_F(DbQuadroRateizzazione, SenzaPianoNonSiSalva)
{
    Piani();
    InstallaQuadri();
    PrgConf.ShowProgressMaskForm = false;
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    Semina(QuadroRateizzazione, {{"flag", 0}, {"nratemax", 6}, {"nrate", 9}});
    const QString tabella = GetNomeTabellaRes(QuadroRateizzazione);
    const auto salvate = [&] { return RigheQuery(QStringLiteral("select flag, nrate from ") + tabella); };

    TModale modale(false, [&](TMaskForm &f) {
        SetMaskObjAsString(105, QStringLiteral("2"), true);
        EXPECT_FALSE(f.Salva(false));
        const TMaskObj *fuoco = f.CampoConFuoco();
        EXPECT_TRUE(fuoco && fuoco->IdMask() == 102);
        EXPECT_EQ(salvate(), QStringList{QStringLiteral("0|9")});
        SetMaskObjAsString(102, QStringLiteral("2"), true);
        EXPECT_TRUE(f.Salva(false));
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroRateizzazione));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Flag rateizzazione obbligatorio!!")});
    EXPECT_EQ(salvate(), QStringList{QStringLiteral("2|2")});
}

} // namespace
