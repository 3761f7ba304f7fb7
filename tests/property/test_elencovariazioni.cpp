// The lists of the window of elements with continuations: principals that have continuations and
// the continuations of one of them, only within the declarant. Both backends.

#include "provaimmobili.h"

#include "property/core/elencovariazioni.h"
#include "property/ui/elencovariazioniform.h"

#include "app/core/servizi/servizivicini.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using DbElencoVariazioni = TProvaImmobiliDb;

QStringList elementi(const TRigheElencoVariazioni &Righe)
{
    QStringList r;
    for (const QVariantList &riga : Righe.Righe)
        r << QString::number(riga.at(0).toLongLong()) + u'|' + riga.at(1).toString();
    return r;
}

} // namespace

// A second declarant cloned with the same identifiers: each declarant sees its own principal with
// its own continuations only; a principal of the clone without continuations is not listed even
// though the first declarant continues an element with its identifier; an element with an empty
// identifier continues nothing.
TEST_F(DbElencoVariazioni, LeContinuazioniSiContanoNelDichiarante)
{
    const QString x = QStringLiteral("X");
    for (const QString &d : {CfSocieta, CfSocieta2}) {
        Elemento(Terreni, 1, {{"idterreno", QStringLiteral("TE0000001")}}, d);
        Elemento(Terreni, 2, {{"idterreno", QStringLiteral("TE0000002")}}, d);
        Elemento(Terreni, 4, {{"idterreno", QString()}}, d);
    }
    Elemento(Terreni, 3, {{"idterreno", QStringLiteral("TE0000003")}, {"idcontinua", QStringLiteral("TE0000001")}, {"continuaz", x}},
             CfSocieta);
    Elemento(Terreni, 5, {{"idterreno", QStringLiteral("TE0000005")}, {"idcontinua", QStringLiteral("TE0000001")}, {"continuaz", x}},
             CfSocieta);
    Elemento(Terreni, 3, {{"idterreno", QStringLiteral("TE0000003")}, {"idcontinua", QStringLiteral("TE0000002")}, {"continuaz", x}},
             CfSocieta2);
    Elemento(Terreni, 5, {{"idterreno", QString()}, {"idcontinua", QString()}}, CfSocieta2);

    const TColonneElencoVariazioni c = ColonneElencoVariazioni(IdResQuadroTerreni);
    ASSERT_GE(c.Principali.size(), 2);
    EXPECT_EQ(c.Principali.mid(0, 2), (QStringList{QStringLiteral("key2"), QStringLiteral("idterreno")}));
    ASSERT_GE(c.Continuazioni.size(), 2);

    const struct {
        QString Dichiarazione, Id;
        QStringList Principali, Continuazioni;
    } casi[] = {
        {CfSocieta, QStringLiteral("TE0000001"), {QStringLiteral("1|TE0000001")}, {QStringLiteral("3|TE0000003"), QStringLiteral("5|TE0000005")}},
        {CfSocieta2, QStringLiteral("TE0000002"), {QStringLiteral("2|TE0000002")}, {QStringLiteral("3|TE0000003")}},
        {CfSocieta2, QStringLiteral("TE0000001"), {QStringLiteral("2|TE0000002")}, {}},
        {CfSocieta, QString(), {QStringLiteral("1|TE0000001")}, {}},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.Dichiarazione.toStdString() + " " + k.Id.toStdString());
        EXPECT_EQ(elementi(PrincipaliConContinuazioni(IdResQuadroTerreni, k.Dichiarazione, c.Principali)), k.Principali);
        EXPECT_EQ(elementi(ContinuazioniDi(IdResQuadroTerreni, k.Dichiarazione, k.Id, c.Continuazioni)), k.Continuazioni);
    }
    // buildings: none; another section: none
    EXPECT_TRUE(PrincipaliConContinuazioni(IdResQuadroFabbricati, CfSocieta, ColonneElencoVariazioni(IdResQuadroFabbricati).Principali)
                    .Righe.isEmpty());
    EXPECT_TRUE(PrincipaliConContinuazioni(3, CfSocieta, c.Principali).Righe.isEmpty());
    // a value that tries to change the statement is only a value
    EXPECT_TRUE(ContinuazioniDi(IdResQuadroTerreni, CfSocieta, QStringLiteral("x' or '1'='1"), c.Continuazioni).Righe.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Captions: key2 "Elemento", a column by its description, first letter upper case only.
TEST_F(DbElencoVariazioni, LeIntestazioniVengonoDallaDefinizione)
{
    EXPECT_EQ(EtichettaColonnaVariazioni(IdResQuadroFabbricati, QStringLiteral("key2")), QStringLiteral("Elemento"));
    EXPECT_EQ(EtichettaColonnaVariazioni(IdResQuadroFabbricati, QStringLiteral("key1")), QStringLiteral("Codice"));
    EXPECT_EQ(EtichettaColonnaVariazioni(IdResQuadroFabbricati, QStringLiteral("categoriac")), QStringLiteral("Categoria catastale"));
    EXPECT_EQ(EtichettaColonnaVariazioni(IdResQuadroFabbricati, QStringLiteral("nessuna")), QStringLiteral("Nessuna"));
}

// The window: without continuations "Tabella vuota" and nothing chosen; another section is named;
// opened on a principal (the mask passes a continuation's principal) it focuses that principal
// with its continuations below, and "Conferma" on the lower grid chooses the continuation.
TEST_F(DbElencoVariazioni, LaFinestraMostraIlPrincipaleDellaContinuazione)
{
    InstallaElencoVariazioniImmobili();
    const auto &apri = ServiziVicini().OpenElencoVariazioniImmobiliForm;
    ASSERT_TRUE(apri);
    int elemento = -1;
    const struct {
        int IdRes;
        QString Messaggio;
    } vuoti[] = {{IdResQuadroTerreni, QStringLiteral("Tabella vuota")},
                 {3, QStringLiteral("IdRes Fabbricati o Terreni non trovata: 3")}};
    for (const auto &k : vuoti) {
        host.Mostrati.clear();
        EXPECT_FALSE(apri(CfSocieta, QStringLiteral("TE0000001"), Terreni, elemento, k.IdRes));
        EXPECT_EQ(elemento, 0);
        EXPECT_EQ(host.Testi(), QStringList{k.Messaggio});
    }
    host.Mostrati.clear();

    const QString x = QStringLiteral("X");
    Elemento(Fabbricati, 1, {{"idfabbrica", QStringLiteral("FB0000001")}});
    Elemento(Fabbricati, 2, {{"idfabbrica", QStringLiteral("FB0000002")}, {"idcontinua", QStringLiteral("FB0000001")}, {"continuaz", x}});
    Elemento(Fabbricati, 3, {{"idfabbrica", QStringLiteral("FB0000003")}});
    Elemento(Fabbricati, 4, {{"idfabbrica", QStringLiteral("FB0000004")}, {"idcontinua", QStringLiteral("FB0000003")}, {"continuaz", x}});
    Elemento(Fabbricati, 5, {{"idfabbrica", QStringLiteral("FB0000005")}, {"idcontinua", QStringLiteral("FB0000003")}, {"continuaz", x}});

    // an identifier longer than the column is cut to its size before it is located
    TElencoVariazioniImmobiliForm f(CfSocieta, QStringLiteral(" fb0000003XYZ "), IdResQuadroFabbricati);
    ASSERT_TRUE(f.LoadTreeListMaster());
    EXPECT_EQ(f.Master->model()->rowCount(), 2);
    EXPECT_EQ(f.Key2Focalizzato(), 3);
    ASSERT_EQ(f.Detail->model()->rowCount(), 2);
    EXPECT_EQ(f.Detail->model()->index(1, 0).data().toString(), QStringLiteral("5"));
    EXPECT_EQ(f.Master->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Elemento"));
    EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral("Elenco fabbricati con continuazioni ") + CfSocieta));
    // the filter row narrows the list; the lower grid follows the focused principal
    f.FiltroMaster->setText(QStringLiteral("FB0000001"));
    ASSERT_EQ(f.Master->model()->rowCount(), 1);
    f.Master->setCurrentIndex(f.Master->model()->index(0, 0));
    EXPECT_EQ(f.Detail->model()->rowCount(), 1);
    QFocusEvent entra(QEvent::FocusIn);
    QApplication::sendEvent(f.Detail, &entra);
    f.ButtonConferma->click();
    EXPECT_EQ(f.Key2Result, 2);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
