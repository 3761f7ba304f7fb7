// The elements of land and buildings: the IRPEF work tables (each principal followed by its
// continuations), the unique identifiers, the deletion of a principal, the recalculation markers.
// Both backends.

#include "provaimmobili.h"

#include "property/core/tabelleirpef.h"

#include "app/core/edizione/edizione.h"
#include "database/core/sistema/tracelog.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace {

using DbElementiImmobili = TProvaImmobiliDb;

const QString Lavoro = QStringLiteral("#TerreniIrpef");

} // namespace

// Principals in key2 order, each followed by its selected continuations; a continuation of a
// principal not selected, and one not selected itself, are left out; another declaration's rows
// too. key2 is renumbered, key2orig keeps the element's number.
TEST_F(DbElementiImmobili, LaTabellaDiLavoroSegueIPrincipali)
{
    const QString x = QStringLiteral("X");
    Elemento(Terreni, 1, {{"idterreno", QStringLiteral("TE0000001")}, {"soggirpef", x}});
    Elemento(Terreni, 2, {{"idterreno", QStringLiteral("TE0000002")}, {"soggirpef", QString()}});
    Elemento(Terreni, 3, {{"idterreno", QStringLiteral("TE0000003")}, {"soggirpef", x}});
    Elemento(Terreni, 4, {{"idterreno", QStringLiteral("TE0000004")}, {"idcontinua", QStringLiteral("TE0000003")},
                          {"continuaz", x}, {"soggirpef", x}});
    Elemento(Terreni, 5, {{"idterreno", QStringLiteral("TE0000005")}, {"idcontinua", QStringLiteral("TE0000002")},
                          {"continuaz", x}, {"soggirpef", x}});
    Elemento(Terreni, 6, {{"idterreno", QStringLiteral("TE0000006")}, {"idcontinua", QStringLiteral("TE0000001")},
                          {"continuaz", x}, {"soggirpef", x}});
    Elemento(Terreni, 7, {{"idterreno", QStringLiteral("TE0000007")}, {"idcontinua", QStringLiteral("TE0000001")},
                          {"continuaz", x}, {"soggirpef", QString()}});
    Elemento(Terreni, 1, {{"idterreno", QStringLiteral("TE0000009")}, {"soggirpef", x}}, CfSocieta2);

    ASSERT_TRUE(GeneraTabellaImmobiliIrpef(ImmobiliTerreni, Lavoro, CfSocieta));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key2, key2orig, idterreno from #TerreniIrpef order by key2")),
              (QStringList{QStringLiteral("1|1|TE0000001"), QStringLiteral("2|6|TE0000006"), QStringLiteral("3|3|TE0000003"),
                           QStringLiteral("4|4|TE0000004")}));
    // every column of the table is there
    EXPECT_EQ(GetListaCampiTabella(Lavoro).size(), GetListaCampiTabella(Terreni).size() + 1);

    // the buildings of the business by their own flag; a second generation replaces the table
    Elemento(Fabbricati, 1, {{"idfabbrica", QStringLiteral("FB0000001")}, {"soggirpef", x}});
    Elemento(Fabbricati, 2, {{"idfabbrica", QStringLiteral("FB0000002")}, {"soggimpr", x}});
    ASSERT_TRUE(GeneraTabellaImmobiliIrpef(ImmobiliFabbricatiImpresa, QStringLiteral("#FabbricatiIrpef"), CfSocieta));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key2, key2orig from #FabbricatiIrpef")), QStringList{QStringLiteral("1|2")});
    ASSERT_TRUE(GeneraTabellaImmobiliIrpef(ImmobiliFabbricati, QStringLiteral("#FabbricatiIrpef"), CfSocieta));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key2, key2orig from #FabbricatiIrpef")), QStringList{QStringLiteral("1|1")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Identifiers drawn in a tight loop never repeat within the declaration, so continuation links stay
// whole; each is "TE"/"FB" and seven digits from 0 to 8.
TEST_F(DbElementiImmobili, GliIdentificativiNonSiRipetono)
{
    QSet<QString> visti;
    for (int i = 1; i <= 100; ++i) {
        const QString id = NuovoIdUnivoco(IdResQuadroTerreni, CfSocieta);
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^TE[0-8]{7}$")).match(id).hasMatch()) << id.toStdString();
        visti.insert(id);
        Elemento(Terreni, i, {{"idterreno", id}});
    }
    EXPECT_EQ(visti.size(), 100);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^FB[0-8]{7}$")).match(NuovoIdUnivoco(IdResQuadroFabbricati, CfSocieta)).hasMatch());
    const QString primo = *visti.cbegin();
    EXPECT_TRUE(EsisteIdUnivoco(IdResQuadroTerreni, CfSocieta, QStringLiteral("idterreno"), primo));
    EXPECT_FALSE(EsisteIdUnivoco(IdResQuadroTerreni, CfSocieta2, QStringLiteral("idterreno"), primo));
    EXPECT_FALSE(EsisteIdUnivoco(IdResQuadroTerreni, CfSocieta, QStringLiteral("idterreno"), QString()));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Deleting a principal with two continuations: the question, refused (3) or accepted (0); then
// both continuations become principals, another declaration's rows untouched.
TEST_F(DbElementiImmobili, CancellareUnPrincipaleLiberaLeContinuazioni)
{
    const QString x = QStringLiteral("X"), principale = QStringLiteral("FB1111111");
    Elemento(Fabbricati, 1, {{"idfabbrica", principale}});
    Elemento(Fabbricati, 2, {{"idfabbrica", QStringLiteral("FB2222222")}, {"idcontinua", principale}, {"continuaz", x}});
    Elemento(Fabbricati, 3, {{"idfabbrica", QStringLiteral("FB3333333")}, {"idcontinua", principale}, {"continuaz", x}});
    Elemento(Fabbricati, 1, {{"idfabbrica", QStringLiteral("FB4444444")}, {"idcontinua", principale}, {"continuaz", x}}, CfSocieta2);
    const QString idcontinua = QStringLiteral("idcontinua");

    EXPECT_EQ(LeggiNumeroPrincipale(IdResQuadroFabbricati, CfSocieta, QStringLiteral("idfabbrica"), principale), QStringLiteral("1"));
    EXPECT_EQ(LeggiNumeroPrincipale(IdResQuadroFabbricati, CfSocieta, QStringLiteral("idfabbrica"), QStringLiteral("FB0000000")), QString());
    EXPECT_EQ(ConfermaCancellazionePrincipale(IdResQuadroFabbricati, CfSocieta, idcontinua, QStringLiteral("FB2222222")), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty());
    host.Rispondi(101);  // No
    EXPECT_EQ(ConfermaCancellazionePrincipale(IdResQuadroFabbricati, CfSocieta, idcontinua, principale), 3);
    host.Rispondi(100);  // Si
    EXPECT_EQ(ConfermaCancellazionePrincipale(IdResQuadroFabbricati, CfSocieta, idcontinua, principale), 0);
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("diventeranno principali"))) << host.Testi()[0].toStdString();

    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from %1 where key2 = 1 and key1 = %2").arg(Fabbricati, LetteraleSQL(CfSocieta))));
    ASSERT_TRUE(PulisciIdPrincipale(IdResQuadroFabbricati, CfSocieta, idcontinua, principale, QStringLiteral("continuaz")));
    EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("key2"), idcontinua, QStringLiteral("continuaz")}),
              (QStringList{QStringLiteral("2||"), QStringLiteral("3||")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select idcontinua from %1 where key1 = %2").arg(Fabbricati, LetteraleSQL(CfSocieta2))),
              QStringList{principale});
}

// The markers: one row however often written, the date of the request as its description.
TEST_F(DbElementiImmobili, IMarcatoriDiRicalcolo)
{
    ASSERT_TRUE(ImpostaRicalcoloIrpef(CfSocieta));
    ASSERT_TRUE(ImpostaRicalcoloIrpef(CfSocieta));
    ASSERT_TRUE(ImpostaRicalcoloImu(CfSocieta));
    const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, descriz from %1 order by key1").arg(GetNomeTabellaRes(495))),
              (QStringList{CfSocieta + QStringLiteral("-IMMOBILI-" EDIZIONE_ANNO ".IMU|") + oggi, CfSocieta + QStringLiteral("-IMMOBILI-" EDIZIONE_ANNO ".RIC|") + oggi}));
    EXPECT_TRUE(EsisteTraceLog(ChiaveMarcatoreImmobili(CfSocieta)));
}

// The municipalities whose agricultural land pays no IMU, and only for agricultural land.
TEST(ElementiImmobili, ComuniDellElencoSpeciale)
{
    EXPECT_TRUE(IsComuneElencoSpeciale(QStringLiteral("G925"), QStringLiteral("0")));
    EXPECT_TRUE(IsComuneElencoSpeciale(QStringLiteral("E363"), QStringLiteral("0")));
    EXPECT_FALSE(IsComuneElencoSpeciale(QStringLiteral("G925"), QStringLiteral("1")));
    EXPECT_FALSE(IsComuneElencoSpeciale(QStringLiteral("H501"), QStringLiteral("0")));
    EXPECT_FALSE(IsComuneElencoSpeciale(QString(), QStringLiteral("0")));
}
