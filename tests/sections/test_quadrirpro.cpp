// Sections RP and RO on their real masks: the code lists (filled anew at each entry, with the
// official wording), the two-digit office code of RO; both backends.

#include "campidiprova.h"
#include "quadriprova.h"

#include "sections/core/quadri/quadroro.h"
#include "sections/core/quadri/quadrorp.h"

namespace {

using namespace campi;

class DbQuadriRPRO : public TProvaQuadroDb {};

TEST_F(DbQuadriRPRO, CodiciDellaDetrazioneSenzaDoppioni)
{
    TModuloSuMaschera<TQuadroRP> m(rp::Quadro::Numero);
    // leaving the field or pressing a key fills nothing
    EXPECT_EQ(m.Evento(MSG_ON_EXIT, rp::CodiceDetrazione.Id), 0);
    EXPECT_TRUE(m.Voci(rp::CodiceDetrazione.Id).isEmpty());
    for (int volta = 1; volta <= 2; ++volta) {
        EXPECT_EQ(m.Evento(MSG_ON_ENTER, rp::CodiceDetrazione.Id), 0);
        const auto voci = m.Voci(rp::CodiceDetrazione.Id);
        ASSERT_EQ(voci.size(), 13) << "ingresso " << volta;
        EXPECT_EQ(voci[0], std::make_pair(QStringLiteral("1"), QString()));
        EXPECT_EQ(voci[1].second, QStringLiteral(" se per tali spese spetta la detrazione d’imposta del 70 per cento;"));
        EXPECT_TRUE(voci[8].second.startsWith(QStringLiteral("se per tali spese")));  // the one without the blank
        EXPECT_EQ(voci[12].first, QStringLiteral("13"));
        EXPECT_TRUE(voci[12].second.endsWith(QStringLiteral("(sostenute nel 2025);")));
    }
    // another field gets no list
    m.Evento(MSG_ON_ENTER, rp::ImportoSpesa.Id);
    EXPECT_TRUE(m.Voci(rp::ImportoSpesa.Id).isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbQuadriRPRO, QualificaECodiceCaricaSuDueCifre)
{
    TModuloSuMaschera<TQuadroRO> m(ro::Quadro::Numero);
    m.Evento(MSG_ON_ENTER, ro::Qualifica.Id);
    m.Evento(MSG_ON_ENTER, ro::Qualifica.Id);
    EXPECT_EQ(m.Voci(ro::Qualifica.Id),
              (QList<std::pair<QString, QString>>{{QStringLiteral("A"), QStringLiteral("se trattasi di socio amministratore")},
                                                  {QStringLiteral("B"), QStringLiteral("se trattasi di amministratore non socio")}}));

    const struct {
        const char *Scritto, *Atteso;
    } casi[] = {{"7", "07"}, {"07", "07"}, {"", ""}, {"12", "12"}};
    for (const auto &c : casi) {
        m.Campi.SetMaskObjAsString(ro::CodiceCarica.Id, QString::fromLatin1(c.Scritto));
        m.Evento(MSG_CALCOLO);
        EXPECT_EQ(m.Testo(ro::CodiceCarica.Id), QString::fromLatin1(c.Atteso)) << c.Scritto;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Longer texts than a code (a value imported into the column) are left as they are.
TEST(QuadroRO, SoloUnCodiceDiUnaCifraPrendeLoZero)
{
    const struct {
        const char *Scritto, *Atteso;
    } casi[] = {{"5", "05"}, {"123", "123"}, {"", ""}, {"A", "0A"}};
    for (const auto &c : casi) {
        TCampiDiProva campi;
        TQuadroRO ro;
        ro.ImpostaCampi(&campi);
        campi.Valori[ro::CodiceCarica.Id] = QString::fromLatin1(c.Scritto);
        ro.GestisciEvento(MSG_CALCOLO, 0, 0);
        EXPECT_EQ(campi.GetMaskObjAsString(ro::CodiceCarica.Id), QString::fromLatin1(c.Atteso)) << c.Scritto;
    }
}

} // namespace
