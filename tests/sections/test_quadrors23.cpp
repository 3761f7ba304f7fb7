// Sections RS part 2 and RS part 3 on their real masks: the movement lines, the limits and totals,
// the deductions of the investments by code, the lists and the ZFU picker; RN takes over the
// total of the deductions and the greater of RH's income and the sum of RS part 3. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/quadri/quadrors2.h"
#include "sections/core/quadri/quadrorf.h"
#include "sections/core/quadri/quadrors3.h"

#include "campidiprova.h"

#include "database/core/definizioni/tabelleriferimento.h"
#include "foundation/core/riferimento/datiriferimento.h"

namespace {

class DbQuadriRS23 : public TProvaQuadroDb {};

TEST_F(DbQuadriRS23, RighiDeiMovimenti)
{
    TModuloSuMaschera<TQuadroRS2> rs2(QuadroRS2);
    const TValoriCampi valori = {{104, "100"}, {105, "50"}, {106, "30"}, {164, "10"}, {166, "25"}, {117, "999"}};
    for (const auto &[id, v] : valori)
        rs2.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
    rs2.Ricalcola();
    // the first line, an empty one (the stale 999 recomputed), the last going below zero
    for (const auto &[id, atteso] : TValoriCampi{{107, "120"}, {117, "0"}, {167, "-15"}, {108, "0"}})
        EXPECT_EQ(rs2.Importo(id), Dec(atteso)) << id;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadriRS23, LimitiTotaliEDetrazioni)
{
    struct {
        const char *Nome;
        TValoriCampi Campi;
        TValoriCampi Attesi;
    } casi[] = {
        {"109 oltre lo 0,5 per cento, 111 entro il 5", {{113, "10000"}, {109, "80"}, {111, "400"}}, {{109, "50"}, {111, "400"}}},
        {"111 oltre il 5 per cento", {{113, "10000"}, {109, "50"}, {111, "600"}}, {{109, "50"}, {111, "500"}}},
        {"differenza non negativa", {{104, "100"}, {106, "150"}}, {{107, "0"}}},
        {"differenza", {{104, "150"}, {106, "100"}}, {{107, "50"}}},
        {"totali: 187 fuori", {{186, "1"}, {187, "1000"}, {188, "2"}, {195, "4"}, {197, "10"}, {204, "5"}}, {{196, "7"}, {205, "15"}}},
        {"detrazioni: codice 1 al 30, 3 e vuoto al 50",
         {{219, "1"}, {221, "1000"}, {224, "3"}, {226, "1000"}, {231, "1000"}},
         {{1221, "300"}, {1227, "500"}, {1231, "500"}, {233, "1300"}}},
        {"detrazioni: codici 2 e 5 al 30", {{219, "2"}, {221, "100"}, {224, "5"}, {226, "200"}}, {{1221, "30"}, {1227, "60"}, {233, "90"}}},
        {"somma dei codici", {{12340, "3"}, {12341, "4"}}, {{12342, "7"}}},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRS3> rs3(QuadroRS3);
        for (const auto &[id, v] : caso.Campi)
            rs3.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rs3.Ricalcola();
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(rs3.Importo(id), Dec(atteso)) << caso.Nome << ", campo " << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadriRS23, ListeEPulsanti)
{
    TModuloSuMaschera<TQuadroRS3> rs3(QuadroRS3);
    rs3.Evento(MSG_INIT_MASK_FORM);
    EXPECT_FALSE(rs3.Maschera.GetMaskObj(12290)->Visible());
    TCampiDiProva campi;
    TQuadroRS3 modulo;
    modulo.ImpostaCampi(&campi);
    modulo.GestisciEvento(MSG_INIT_MASK_FORM, 0, 0);
    for (int id : {1234, 1241, 1248, 1255})
        EXPECT_EQ(campi.Bottoni.value(id), QStringList{QStringLiteral("Elenco")}) << id;
    const std::pair<int, QStringList> liste[] = {
        {218, {"1", "2"}},
        {224, {"1", "2"}},
        {255, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "12", "13", "14"}},
        {12289, {"1", "2", "3", "5"}},
        {12297, {"1", "2", "3", "4", "5"}},
        {12299, {"1", "2", "3", "4", "5"}},
        {12306, {"1", "2", "3", "4"}},
        {12322, {"9", "10", "11", "12"}},
        {12340, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {12344, {"1", "2", "3", "4", "5", "6", "7"}},
        {20000, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {12389, {"RF", "RG", "RE", "RD", "RH", "RL", "RT"}},
    };
    for (const auto &[id, codici] : liste) {
        rs3.Evento(MSG_ON_ENTER, id);
        rs3.Evento(MSG_ON_ENTER, id);  // filled again, not twice
        EXPECT_EQ(rs3.Codici(id), codici) << id;
    }
    struct {
        int Campo;
        int Voci;
        const char *Primo, *Ultimo;
    } lunghe[] = {{12288, 53, "1", "999"}, {12296, 19, "AF", "SV"}, {12300, 13, "1", "13"}, {12310, 21, "1", "31"}};
    for (const auto &l : lunghe) {
        rs3.Evento(MSG_ON_ENTER, l.Campo);
        const QStringList codici = rs3.Codici(l.Campo);
        ASSERT_EQ(codici.size(), l.Voci) << l.Campo;
        EXPECT_EQ(codici.front(), QString::fromLatin1(l.Primo)) << l.Campo;
        EXPECT_EQ(codici.back(), QString::fromLatin1(l.Ultimo)) << l.Campo;
    }
    EXPECT_FALSE(rs3.Codici(12288).contains(QStringLiteral("11")) && rs3.Codici(255).contains(QStringLiteral("11")));
    // the legal forms: one entry per code of the instructions' two-column table, none repeated
    const auto forme = rs3.Voci(12296);
    EXPECT_EQ(forme.value(0), std::pair(QStringLiteral("AF"), QStringLiteral("Altre forme")));
    EXPECT_EQ(forme.value(1), std::pair(QStringLiteral("ID"), QStringLiteral("Istituto di credito di diritto pubblico")));
    EXPECT_EQ(rs3.Codici(12296).count(QStringLiteral("SE")), 1);
    // codes without a text say once where the texts are
    EXPECT_TRUE(rs3.Info().join(u' ').contains(QStringLiteral("istruzioni del modello"))) << rs3.Info().join(u'|').toStdString();
    // the texts of the aid codes come from their reference table: none without it
    EXPECT_EQ(rs3.Voci(12288).back(), std::pair(QStringLiteral("999"), QString()));
    const TEsitoCaricamentoRiferimento esito = CaricaTabelleRiferimento(CartellaDatiRiferimento(), {TabellaAiutiDiStato});
    ASSERT_EQ(esito.Caricate, QStringList{TabellaAiutiDiStato}) << host.Testi().join(u'|').toStdString();
    rs3.Evento(MSG_ON_ENTER, 12288);
    const auto aiuti = rs3.Voci(12288);
    ASSERT_EQ(aiuti.size(), 53);
    EXPECT_EQ(aiuti[15], std::pair(QStringLiteral("25"), QStringLiteral("Riduzione dell’imposta sui redditi prodotti nelle ZES")));
    EXPECT_EQ(aiuti[1], std::pair(QStringLiteral("3"), QString()));
    EXPECT_EQ(aiuti.back().second, QStringLiteral("Altri aiuti di Stato o aiuti de minimis diversi da quelli sopra elencati"));

    // the ZFU picker: without its reference table the user is told, and the field is kept
    rs3.Campi.SetMaskObjAsString(1241, QStringLiteral("ABC"));
    rs3.Evento(MSG_ON_CLICK_EDIT_BUTTON, 1241);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().join(u'|').contains(QStringLiteral("zone franche urbane"))) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(rs3.Testo(1241), QStringLiteral("ABC"));
    host.Mostrati.clear();
}

// RS part 3 saved by its module, then "Ricalcolo": RN line 27 takes the total of the deductions,
// and RH's income stays as it is whatever the total liabilities of RS part 3 over its rows.
class DbRicalcoloRS3 : public TConRicalcolo<DbQuadriRS23> {};

TEST_F(DbRicalcoloRS3, LeDetrazioniArrivanoARN)
{
    Semina(QuadroRS3, {{"rs3_219", QStringLiteral("1")}, {"rs3_221", 1000}, {"rs3_226", 1000}, {"rs3_197", 150}}, 1);
    Semina(QuadroRS3, {{"rs3_198", 200}, {"rs134003", 200}}, 2);
    Semina(QuadroRH, {{"rh012002", 100}}, 1);
    DueSoci();
    ASSERT_TRUE(Salva<TQuadroRS3>(QuadroRS3));
    EXPECT_EQ(Importo(QuadroRS3, "rs124002"), 800);
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_3179"), 800);
    EXPECT_EQ(RN("rn_125"), 100);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The income eligible in Campione d'Italia, entered in RS part 3 for RF, reduces RF's income (30 per
// cent, at least the 26000 minimum within the income) and from there RN and the partners.
TEST_F(DbRicalcoloRS3, IlRedditoDiCampioneRiduceRF)
{
    Semina(QuadroRS3, {{"rs410_1", QStringLiteral("10")}, {"rs410_2", 40000}}, 1);
    Semina(QuadroRF, {{"rf001001", QStringLiteral("461100")}, {"rf_118", 50000}}, 1);
    DueSoci();
    ASSERT_TRUE(Salva<TQuadroRS3>(QuadroRS3));
    EXPECT_EQ(Importo(QuadroRS3, "rs410_2"), 40000);
    ASSERT_TRUE(Salva<TQuadroRF>(QuadroRF));
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_102"), 24000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{14400, 9600}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
