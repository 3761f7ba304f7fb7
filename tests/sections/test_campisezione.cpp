// The typed handles of the sections: a field answers and takes its own type, and the rows of the
// declaration given are read by column handles (not those of another declaration), with a
// condition, in element order, summed exactly; both backends. What must not compile is
// campinoncompilano.cpp (ctest campi_*).

#include "campidiprova.h"
#include "quadriprova.h"

#include "sections/core/campi/cp.h"
#include "sections/core/campi/fr.h"
#include "sections/core/campi/rs.h"
#include "sections/core/moduli/campisezione.h"
#include "sections/core/moduli/letturaquadri.h"

namespace {

using namespace campi;

TEST(CampiSezione, OgniCampoNelSuoTipo)
{
    TCampiDiProva memoria;
    TCampiSezione<fr::Quadro> f(memoria);
    f.Scrivi(fr::DataImpegno, QDate(2025, 9, 15));
    f.Scrivi(fr::NumeroProgressivo, 42);
    f.Scrivi(fr::Denominazione, QStringLiteral("Rossi & Bianchi"));
    EXPECT_EQ(memoria.Valori[fr::DataImpegno.Id].toString(), QStringLiteral("15/09/2025"));
    EXPECT_EQ(f[fr::DataImpegno], QDate(2025, 9, 15));
    EXPECT_EQ(f[fr::NumeroProgressivo], 42);
    EXPECT_EQ(f[fr::Denominazione], QStringLiteral("Rossi & Bianchi"));
    // an invalid date empties the field, an empty one reads as invalid
    f.Scrivi(fr::DataImpegno, QDate());
    EXPECT_TRUE(f.Vuoto(fr::DataImpegno));
    EXPECT_FALSE(f[fr::DataImpegno].isValid());

    TCampiSezione<cp::Quadro> c(memoria);
    c.Scrivi(cp::Incremento, Dec("1234.56"));
    EXPECT_EQ(c[cp::Incremento], Dec("1234.56"));
    c.Lista(cp::Aliquota, {{"10", "dieci"}});
    EXPECT_EQ(memoria.Liste[cp::Aliquota.Id], (QList<std::pair<QString, QString>>{{QStringLiteral("10"), QStringLiteral("dieci")}}));
}

class DbLetturaQuadri : public TProvaQuadroDb {};

TEST_F(DbLetturaQuadri, RigheDellaDichiarazioneDataPerColonna)
{
    Semina(rs::Quadro::Numero, {{"collegamen", QStringLiteral("RF")}, {"rf86_ace", QVariant::fromValue(Dec("100.25"))}, {"rf7802", QStringLiteral("2 ")}}, 2);
    Semina(rs::Quadro::Numero, {{"collegamen", QStringLiteral("RG")}, {"rf86_ace", QVariant::fromValue(Dec("0.75"))}}, 1);
    // another declaration's row is never read
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(rs::Quadro::Numero), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("rf86_ace")},
                                  {CfSocieta2, 1, 1000}));

    const TLetturaQuadri d(CfSocieta);
    const QList<TRigaQuadro<rs::Quadro>> righe = d.Righe(rs::Collegamento, rs::ImportoAce);
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[0][rs::Collegamento], QStringLiteral("RG"));  // by element
    EXPECT_EQ(righe[1][rs::ImportoAce], Dec("100.25"));
    EXPECT_EQ(righe[0][rs::RicaviEffettivi], TDecimale());  // not asked for
    EXPECT_EQ(d.Somma(rs::ImportoAce), Dec("101"));
    EXPECT_EQ(d.Somme(rs::ImportoAce, rs::RicaviPresunti), (std::array<TDecimale, 2>{Dec("101"), TDecimale()}));

    const TRigaQuadro<rs::Quadro> rf = d.PrimaRiga(Uguale(rs::Collegamento, QStringLiteral("RF")), rs::ImportoAce, rs::CausaEsclusione);
    ASSERT_TRUE(rf.Trovata());
    EXPECT_EQ(rf[rs::ImportoAce], Dec("100.25"));
    EXPECT_EQ(rf[rs::CausaEsclusione], QStringLiteral("2"));
    EXPECT_EQ(d.Somma(rs::ImportoAce, Diverso(rs::Collegamento, QStringLiteral("RF"))), Dec("0.75"));
    EXPECT_FALSE(d.PrimaRiga(Uguale(rs::Collegamento, QStringLiteral("RE")), rs::ImportoAce).Trovata());
    EXPECT_FALSE(TLetturaQuadri(CfSocieta2 + QStringLiteral("_9")).PrimaRiga(rs::ImportoAce).Trovata());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
