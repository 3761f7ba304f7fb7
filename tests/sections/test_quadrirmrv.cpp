// Sections RM and RV on their real masks: the code and year lists, the substitute taxes of RM
// (a tax less what was deducted may be negative), the decrease limit and the closing differences
// of RV, each block computed from its own fields; both backends.

#include "quadriprova.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "database/core/sql/accessodati.h"
#include "sections/core/moduli/importidichiarazione.h"
#include "sections/core/quadri/quadrorm.h"
#include "sections/core/quadri/quadrorv.h"

namespace {

using namespace campi;

class DbQuadriRMRV : public TProvaQuadroDb {};

TEST_F(DbQuadriRMRV, ElenchiDiRMAdOgniIngresso)
{
    TModuloSuMaschera<TQuadroRM> m(rm::Quadro::Numero);
    const QStringList lettere = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                 QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G")};
    // the tax period, the year before the edition's (2024 in the 2025 edition), and the fourteen before it
    QStringList anni;
    for (int a = AnnoEdizione - 1; a >= AnnoEdizione - 15; --a)
        anni << QString::number(a);
    const struct {
        int Campo;
        QStringList Attesi;
    } casi[] = {
        {rm::CodiceRigo1.Id, lettere},
        {rm::CodiceRigo6.Id, lettere},
        {rm::AnnoRigo1.Id, anni},
        {rm::AnnoRigo6.Id, anni},
        {rm::AnnoRigo15.Id, anni},
        {rm::CodiceRigo17.Id, lettere + QStringList{QStringLiteral("H")}},
        {rm::CodiceRigo18.Id, lettere + QStringList{QStringLiteral("H")}},
        {rm::RedditoRigo1.Id, {}},
    };
    for (const auto &c : casi) {
        m.Evento(MSG_ON_ENTER, c.Campo);
        m.Evento(MSG_ON_ENTER, c.Campo);
        EXPECT_EQ(m.Codici(c.Campo), c.Attesi) << c.Campo;
    }
}

TEST_F(DbQuadriRMRV, ImposteSostitutiveDiRM)
{
    const struct {
        const char *Nome;
        QList<std::pair<int, int>> Dati;
        QList<std::pair<int, int>> Attesi;
    } casi[] = {
        {"20 per cento di 1000", {{3020, 20}, {3021, 1000}, {3023, 50}, {3024, 300}}, {{3022, 200}, {3025, 150}, {3026, 350}}},
        {"8 per cento meno il dedotto", {{1188, 1000}, {2189, 100}, {1192, 2500}}, {{1189, 80}, {3189, -20}, {1193, 200}, {3193, 200}}},
        {"tutto vuoto", {}, {{3022, 0}, {3026, 0}, {1189, 0}, {3189, 0}, {3193, 0}}},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRM> m(rm::Quadro::Numero);
        for (const auto &[id, v] : caso.Dati)
            m.Campi.SetMaskObjAsString(id, QString::number(v));
        m.Evento(MSG_CALCOLO);
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(m.Importo(id), atteso) << caso.Nome << ", campo " << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The total of the substitute taxes on capital income is the one of every module, on the first:
// the further modules' taxes worked out from their stored amounts and rates (whatever their rows
// last held), none on a further module; after a save or a delete the stored first module is rebuilt.
TEST_F(DbQuadriRMRV, TotaleDelleImposteDiTuttiIModuliNelPrimo)
{
    Semina(rm::Quadro::Numero, {{"rm_3020", 13}, {"rm_3021", 1000}, {"rm_3022", 0}, {"rm_3026", 130}}, 2);
    Semina(rm::Quadro::Numero, {{"rm_3023", 20}, {"rm_3024", 201}}, 3);
    {
        TModuloSuMaschera<TQuadroRM> m(rm::Quadro::Numero);
        m.Elemento(1);
        for (const auto &[id, v] : TValoriCampi{{3020, "26"}, {3021, "1000"}, {3023, "25"}, {3024, "400"}})
            m.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        m.Ricalcola();
        // 260 + 100 of its own, 130 and 40 (40,2) of the others
        EXPECT_EQ(m.Importo(3026), 530);
    }
    {
        TModuloSuMaschera<TQuadroRM> m(rm::Quadro::Numero);
        m.Elemento(2);
        for (const auto &[id, v] : TValoriCampi{{3020, "13"}, {3021, "1000"}, {3026, "130"}})
            m.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        m.Ricalcola();
        EXPECT_EQ(m.Importo(3022), 130);
        EXPECT_EQ(m.Importo(3026), 0);
    }
    Semina(rm::Quadro::Numero, {{"rm_3020", 26}, {"rm_3021", 1000}, {"rm_3023", 25}, {"rm_3024", 400}, {"rm_3026", 360}}, 1);
    const auto totale = [] {
        return RigheDichiarazione(CfSocieta, rm::Quadro::Numero, {QStringLiteral("rm_3026")}, QStringLiteral("key2 = 1"))
            .value(0)
            .Importo(QStringLiteral("rm_3026"));
    };
    {
        TModuloSuMaschera<TQuadroRM> m(rm::Quadro::Numero);
        m.Elemento(2);
        EXPECT_EQ(m.Evento(MSG_ON_AFTER_SAVE_DB), 0);
    }
    EXPECT_EQ(totale(), 530);
    ASSERT_TRUE(EseguiSQLValori(
        QStringLiteral("delete from ") + GetNomeTabellaRes(rm::Quadro::Numero) + QStringLiteral(" where key1 = ? and key2 = 3"), {CfSocieta}));
    {
        TModuloSuMaschera<TQuadroRM> m(rm::Quadro::Numero);
        m.Elemento(1);
        EXPECT_EQ(m.Evento(MSG_ON_AFTER_DELETE_DB), 0);
    }
    EXPECT_EQ(totale(), 490);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadriRMRV, ElenchiDiRV)
{
    TModuloSuMaschera<TQuadroRV> m(rv::Quadro::Numero);
    const struct {
        int Campo;
        int Voci;
        const char *Prima;
    } casi[] = {
        {104, 5, "Fusioni, scissioni e conferimenti di azienda"},
        {208, 5, "Fusioni, scissioni e conferimenti di azienda"},
        {220, 2, "Scissione"},
        {224, 2, "Scissione totale / Fusione propria"},
        {232, 2, ""},
        {272, 3, "Disavanzo da annullamento"},
        {277, 2, "Beni ammortizzabili"},
        {289, 2, "Beni ammortizzabili"},
        {107, 0, ""},
    };
    for (const auto &c : casi) {
        m.Evento(MSG_ON_ENTER, c.Campo);
        m.Evento(MSG_ON_ENTER, c.Campo);
        const auto voci = m.Voci(c.Campo);
        ASSERT_EQ(voci.size(), c.Voci) << c.Campo;
        if (c.Voci > 0) {
            EXPECT_EQ(voci[0].first, QStringLiteral("1")) << c.Campo;
            EXPECT_EQ(voci[0].second, QString::fromUtf8(c.Prima)) << c.Campo;
        }
    }
    // the causes are the 2025 form's codes: 3 is gone, 4 is the subsidised contribution, 6 the others
    QStringList codici;
    for (const auto &v : m.Voci(104))
        codici << v.first;
    EXPECT_EQ(codici, (QStringList{"1", "2", "4", "5", "6"}));
    EXPECT_EQ(m.Voci(104)[4].second, QStringLiteral("Altre operazioni"));
}

// A decrease of the book value above opening value plus increases of its own line is refused when the field
// is left; within them it is kept.
TEST_F(DbQuadriRMRV, DecrementoNonOltreDifferenzaEIncrementi)
{
    TModuloSuMaschera<TQuadroRV> m(rv::Quadro::Numero);
    m.Campi.SetMaskObjAsString(107, QStringLiteral("100"));
    m.Campi.SetMaskObjAsString(108, QStringLiteral("50"));
    m.Campi.SetMaskObjAsString(122, QStringLiteral("0"));
    const struct {
        int Campo;
        const char *Valore;
        bool Accettato;
    } casi[] = {{109, "200", false}, {109, "151", false}, {109, "150", true}, {109, "30", true}, {122, "1", false}};
    for (const auto &c : casi) {
        host.Mostrati.clear();
        m.Evento(MSG_ON_ENTER, c.Campo);
        TMaskObj *campo = m.Maschera.GetMaskObj(c.Campo);
        campo->SetAsString(QString::fromLatin1(c.Valore));
        EXPECT_EQ(campo->HandleOnExit(), c.Accettato) << c.Campo << " " << c.Valore;
        EXPECT_EQ(host.Testi().join(u'|').contains(QStringLiteral("Valore fuori dai limiti.")), !c.Accettato) << c.Valore;
        m.Evento(MSG_ON_EXIT, c.Campo);
    }
    host.Mostrati.clear();
}

TEST_F(DbQuadriRMRV, DifferenzeFinaliBloccoPerBlocco)
{
    TModuloSuMaschera<TQuadroRV> m(rv::Quadro::Numero);
    const QList<std::pair<int, int>> dati = {
        {107, 100}, {108, 50}, {109, 30},   // block 1
        {120, 10}, {121, 5}, {122, 3},      // block 2: from its own opening field, not from 110
        {211, 7},                           // block 9
        {112, 1000}, {114, 400},            // block 1, second series
        {216, 20}, {218, 25},               // block 9, second series: may go below zero
        {4000, 1}, {4002, 2}, {4001, 5}, {4003, 6},  // col. 2 above col. 1: brought down to it
        {6481, 100}, {6482, 300}, {6491, 50}, {6492, 60}, {6531, 40}, {6532, 70},
    };
    for (const auto &[id, v] : dati)
        m.Campi.SetMaskObjAsString(id, QString::number(v));
    m.Campi.SetMaskObjAsString(175, QStringLiteral("999"));  // a result left over is recomputed
    m.Evento(MSG_CALCOLO);
    const QList<std::pair<int, int>> attesi = {{110, 120}, {123, 12}, {214, 7}, {136, 0}, {175, 0},
                                               {115, 600}, {128, 0}, {219, -5}, {4001, 1}, {4003, 2}, {4004, 3}, {4005, 3},
                                               // RV48 col. 2 within col. 1 (300 beside 100 becomes 100), RV50 their totals
                                               {6482, 100}, {6492, 50}, {6501, 150}, {6502, 150}, {6532, 40}};
    for (const auto &[id, atteso] : attesi)
        EXPECT_EQ(m.Importo(id), atteso) << "campo " << id;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
