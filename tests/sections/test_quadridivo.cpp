// Sections DI and VO on their real masks: the tax codes of the edition in their order, the years,
// the amount of column 4 kept within a positive column 5; the codes each VO field admits and the
// three VO fields that exclude each other; both backends.

#include "quadriprova.h"

#include "sections/core/quadri/quadrodi.h"
#include "sections/core/quadri/quadrovo.h"

#include "foundation/core/configurazione/prgconf.h"

namespace {

using namespace campi;

class DbQuadriDIVO : public TProvaQuadroDb {};

TEST_F(DbQuadriDIVO, CodiciTributoEAnniDiDI)
{
    ASSERT_EQ(PrgConf.AppInfo.Sigla, QStringLiteral("KQW"));
    TModuloSuMaschera<TQuadroDI> m(di::Quadro::Numero);
    m.Evento(MSG_ON_ENTER, di::CodiceTributo.Id);
    m.Evento(MSG_ON_ENTER, di::CodiceTributo.Id);
    EXPECT_EQ(m.Codici(di::CodiceTributo.Id).join(u' '),
              QStringLiteral("1121 1123 1126 1130 1242 1811 1813 1821 1822 1823 1836 1837 1847 4005 1857 1858 1859 4043 4041"));
    m.Evento(MSG_ON_ENTER, di::AnnoRiferimento.Id);
    EXPECT_EQ(m.Codici(di::AnnoRiferimento.Id).join(u' '), QStringLiteral("2018 2019 2020 2021 2022"));
    // field 111 belongs to the models of other editions: not offered here, with no notice
    m.Evento(MSG_INIT_MASK_FORM);
    EXPECT_FALSE(m.Maschera.GetMaskObj(di::Campo111.Id)->Visible());
    EXPECT_TRUE(m.Maschera.GetMaskObj(di::ImportoLimite.Id)->Visible());
    EXPECT_EQ(m.Evento(MSG_ON_ENTER, di::Campo111.Id), 0);
    EXPECT_TRUE(m.Info().isEmpty());
    // the lists of the sibling editions keep their size
    EXPECT_EQ(CodiciTributoDI(QStringLiteral("KQV")).size(), 29);
    EXPECT_EQ(CodiciTributoDI(QStringLiteral("KQY")).size(), 32);
    EXPECT_EQ(CodiciTributoDI(QStringLiteral("KQZ")).size(), 18);
}

TEST_F(DbQuadriDIVO, ImportoEntroQuelloDellaColonnaCinque)
{
    const struct {
        const char *Col4, *Col5, *Atteso;
    } casi[] = {{"1000", "600", "600"}, {"1000", "0", "1000"}, {"1000", "1200", "1000"}, {"1000", "-5", "1000"},
                {"1000", "1000", "1000"}, {"600,50", "600,25", "600.25"}};
    for (const auto &c : casi) {
        TModuloSuMaschera<TQuadroDI> m(di::Quadro::Numero);
        m.Campi.SetMaskObjAsString(di::Importo.Id, QString::fromLatin1(c.Col4));
        m.Campi.SetMaskObjAsString(di::ImportoLimite.Id, QString::fromLatin1(c.Col5));
        m.Evento(MSG_CALCOLO);
        EXPECT_EQ(m.Importo(di::Importo.Id), Dec(c.Atteso)) << c.Col4 << " / " << c.Col5;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadriDIVO, CodiciAmmessiDaOgniCampoDiVO)
{
    TModuloSuMaschera<TQuadroVO> m(vo::Quadro::Numero);
    const QStringList o = {QStringLiteral("O")}, or_ = {QStringLiteral("O"), QStringLiteral("R")};
    const struct {
        int Campo;
        QStringList Attesi;
    } casi[] = {
        {1400, o},   {11410, o},  {22056, o},  {61440, o},   {1402, {QStringLiteral("I"), QStringLiteral("E")}},
        {1401, or_}, {1403, or_}, {1407, or_}, {1409, or_},  {1427, or_},  {1431, or_}, {1438, or_}, {1440, or_},
        {1441, or_}, {11403, or_}, {11426, or_}, {11440, or_}, {11442, or_}, {14311, or_}, {41435, or_},
        {51436, or_}, {61437, or_}, {61438, or_}, {22000, or_}, {22010, or_}, {22054, or_},
        {1408, {}},  {1439, {}},  {22012, {}}, {22022, {}},
    };
    // a field with no box in the form takes nothing: read-only while empty
    for (const auto &c : casi) {
        EXPECT_EQ(m.Evento(MSG_ON_ENTER, c.Campo), c.Attesi.isEmpty() ? 1 : 0) << c.Campo;
        m.Evento(MSG_ON_ENTER, c.Campo);
        EXPECT_EQ(m.Codici(c.Campo), c.Attesi) << c.Campo;
    }
    // a value left in one can still be cleared
    m.Campi.SetMaskObjAsString(1408, QStringLiteral("O"));
    EXPECT_EQ(m.Evento(MSG_ON_ENTER, 1408), 0);
    EXPECT_EQ(m.Voci(1402)[0].second, QStringLiteral("rInuncia"));
    EXPECT_EQ(m.Voci(1401)[1].second, QStringLiteral("Revoca"));
}

// While one of 1428, 1429 and 1430 holds a code the other two are read-only with nothing to pick;
// cleared, they are selectable again.
TEST_F(DbQuadriDIVO, TreCampiCheSiEscludono)
{
    TModuloSuMaschera<TQuadroVO> m(vo::Quadro::Numero);
    EXPECT_EQ(m.Evento(MSG_ON_ENTER, 1429), 0);
    EXPECT_EQ(m.Codici(1429), (QStringList{QStringLiteral("O"), QStringLiteral("R")}));
    m.Campi.SetMaskObjAsString(1429, QStringLiteral("O"));
    for (int campo : {1428, 1430}) {
        EXPECT_EQ(m.Evento(MSG_ON_ENTER, campo), 1) << campo;
        EXPECT_TRUE(m.Voci(campo).isEmpty()) << campo;
    }
    EXPECT_EQ(m.Evento(MSG_ON_ENTER, 1429), 0);  // the one holding the code stays editable
    m.Campi.SetMaskObjAsString(1429, QString());
    for (int campo : {1428, 1430}) {
        EXPECT_EQ(m.Evento(MSG_ON_ENTER, campo), 0) << campo;
        EXPECT_EQ(m.Codici(campo), QStringList{QStringLiteral("O")}) << campo;
    }
    m.Campi.SetMaskObjAsString(1430, QStringLiteral("O"));
    EXPECT_EQ(m.Evento(MSG_ON_ENTER, 1428), 1);
    EXPECT_EQ(m.Evento(MSG_ON_ENTER, 1429), 1);
}

} // namespace
