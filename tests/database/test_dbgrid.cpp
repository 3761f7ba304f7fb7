#include "database/core/accessodati.h"
#include "database/core/campi.h"
#include "database/core/dbgrid.h"
#include "database/ui/dbgridform.h"
#include "support/finestradbgridprova.h"
#include "support/testsupport.h"

#include "foundation/core/finestre.h"
#include "foundation/core/ricerca.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

class DbDBGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(campi, QStringLiteral("cogn_rag_s"), tcText, 40);
        AggiungiCampoListaCampi(campi, QStringLiteral("statosq"), tcText, 10);
        AggiungiCampoListaCampi(campi, QStringLiteral("key98"), tcText, 1);
        ASSERT_TRUE(CreaTabella(QStringLiteral("soggetti"), campi));
        const QList<QStringList> righe = {{"01234567890", "Rossi e Bianchi snc", "X", ""},
                                          {"12345678901", "rossetti sas", "", "X"},
                                          {"23456789012", "Verdi snc", "X", "X"},
                                          {"34567890123", "Neri & C. sas", "", ""}};
        for (const QStringList &r : righe)
            ASSERT_TRUE(InsertValoreCampo(QStringLiteral("soggetti"),
                                          {QStringLiteral("key1"), QStringLiteral("cogn_rag_s"), QStringLiteral("statosq"),
                                           QStringLiteral("key98")},
                                          {r[0], r[1], r[2], r[3]}));
    }
    const QString sql = QStringLiteral("select key1, cogn_rag_s, statosq as R__, key98 as S__ from soggetti order by key1");
    TMessaggiScriptati host;
    TArchivioTest archivio;
};

} // namespace

TEST_F(DbDBGrid, RicercaPerInizioColonnaSenzaMaiuscoleERestituisceLaChiave)
{
    // The text is taken as it is: "%" or "'" in it find nothing rather than everything.
    struct Caso {
        QString Colonna, Testo;
        QVariant Atteso;
    };
    const QList<Caso> casi = {{"Cogn rag s", "ROSS", "01234567890"},
                              {"cogn RAG s", "rosset", "12345678901"},
                              {"Codice", "345", "34567890123"},
                              {"Cogn rag s", "%", QVariant()},
                              {"Cogn rag s", "' or 1=1 --", QVariant()},
                              {"Cogn rag s", "snc", QVariant()}};
    for (const Caso &c : casi) {
        TFinestraDBGridProva finestra([&](TDBGridForm &form) { form.ElaboraRicerca(c.Colonna, c.Testo); });
        QVariant risultato = QStringLiteral("vecchio");
        const bool ok = ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, QStringLiteral("Soggetti"), {}, {}, -1,
                                                         QStringLiteral("key1"), risultato);
        EXPECT_EQ(ok, c.Atteso.isValid()) << c.Testo.toStdString();
        EXPECT_EQ(risultato.toString(), c.Atteso.toString()) << c.Testo.toStdString();
        EXPECT_EQ(finestra.Colonne, QStringList({"Codice", "Cogn rag s", "R", "S"}));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST_F(DbDBGrid, FiltroSuiFlagDiStato)
{
    struct Caso {
        QString Lettere, Filtro;
        QStringList Codici;
    };
    const QList<Caso> casi = {{"R", "R__ = 'X'", {"01234567890", "23456789012"}},
                              {"S", "S__ = 'X'", {"12345678901", "23456789012"}},
                              {"RS", "S__ = 'X' or R__ = 'X'", {"01234567890", "12345678901", "23456789012"}},
                              {"", "", {"01234567890", "12345678901", "23456789012", "34567890123"}}};
    for (const Caso &c : casi) {
        QStringList codici;
        QString filtro, flag;
        TFinestraDBGridProva finestra([&](TDBGridForm &form) {
            form.ElaboraFiltro(c.Lettere);
            filtro = form.Filtro();
            flag = form.FlagPresenti();
            for (int r : form.RigheVisibili())
                codici << form.DataSet.Testo(r, 0);
        });
        QVariant risultato;
        ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, {}, {}, {}, -1, QStringLiteral("key1"), risultato);
        EXPECT_EQ(filtro, c.Filtro);
        EXPECT_EQ(flag, QStringLiteral("SR"));
        EXPECT_EQ(codici, c.Codici) << c.Lettere.toStdString();
    }
}

TEST_F(DbDBGrid, RisultatoVuotoOQueryErrataNonApronoLaFinestra)
{
    TFinestraDBGridProva finestra;
    QVariant risultato = QStringLiteral("vecchio");
    const QString vuota = QStringLiteral("select key1, cogn_rag_s from soggetti where key1 = 'nessuno'");
    EXPECT_FALSE(ViewDBGridFormBySQLLarghezzeAuto(vuota,
                                                  {}, {}, {}, {}, {}, -1, QStringLiteral("key1"), risultato,
                                                  QStringLiteral("Nessuna anagrafica trovata")));
    EXPECT_FALSE(risultato.isValid());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nessuna anagrafica trovata")});
    EXPECT_FALSE(ViewDBGridFormBySQLLarghezzeAuto(QStringLiteral("select manca from soggetti"), {}, {}, {}, {}, {}, -1,
                                                  QStringLiteral("key1"), risultato));
    EXPECT_EQ(host.Mostrati.size(), 2);
    EXPECT_EQ(finestra.Aperture, 0);
}

TEST_F(DbDBGrid, ColonneNominateTitoliEPosizionamento)
{
    TFinestraDBGridProva finestra([](TDBGridForm &form) { EXPECT_EQ(form.DataSet.RigaCorrente, 2); });
    QVariant risultato;
    ASSERT_TRUE(ViewDBGridFormBySQLLarghezzeAuto(sql, {QStringLiteral("cogn_rag_s"), QStringLiteral("manca"), QStringLiteral("key1")},
                                                 {QStringLiteral("Denominazione"), QStringLiteral("X"), QStringLiteral("Codice fiscale")},
                                                 QStringLiteral("Soggetti"), QStringLiteral("key1"),
                                                 QStringLiteral(" 23456789012 "), -1, QStringLiteral("key1"), risultato));
    EXPECT_EQ(finestra.Colonne, QStringList({"Denominazione", "Codice fiscale"}));
    EXPECT_TRUE(finestra.Caption.endsWith(QStringLiteral(" - Soggetti - ")));
}

TEST(DBGrid, LarghezzeEValoreChiaveTroppoLungo)
{
    TTabellaDati dati;
    for (int i = 0; i < 14; ++i)
        dati.Campi << TCampoDati{QStringLiteral("campo_%1").arg(i), QMetaType::QString, i == 0 ? 16 : 0, {}};
    dati.Righe << QVariantList(14, QStringLiteral("a")) << QVariantList(14, QStringLiteral("b"));
    dati.Righe[1][0] = QStringLiteral("RSSMRA80A01H501U");
    TParametriDBGrid p;
    p.KeyField = QStringLiteral("CAMPO_0");
    p.KeyValue = QStringLiteral("rssmra80a01h501u_2");
    auto form = CreateDBGridForm(dati, p);
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->AdattaColonne());
    EXPECT_EQ(form->DataSet.RigaCorrente, 1);
    EXPECT_EQ(form->CaptionColonne().first(), QStringLiteral("Campo 0"));
    p.NomiCampi = {QStringLiteral("campo_0")};
    EXPECT_TRUE(CreateDBGridForm(dati, p)->AdattaColonne());
}

TEST(DBGridForm, FinestraCercaFiltraEConfermaLaRigaScelta)
{
    TTabellaDati dati;
    dati.Campi << TCampoDati{QStringLiteral("key1"), QMetaType::QString, 16, {}}
               << TCampoDati{QStringLiteral("cognome"), QMetaType::QString, 40, {}}
               << TCampoDati{QStringLiteral("R__"), QMetaType::QString, 1, {}};
    dati.Righe << QVariantList{"A1", "Alfa", "X"} << QVariantList{"B2", "Beta", ""} << QVariantList{"C3", "Gamma", "X"};
    TParametriDBGrid p;
    p.Intestazione = QStringLiteral("Elenco");
    auto form = CreateDBGridForm(dati, p);
    ASSERT_TRUE(form);
    TDBGridFormQt finestra(*form);
    EXPECT_FALSE(finestra.LabelHeader()->isHidden());
    EXPECT_TRUE(finestra.LabelSubHeader()->isHidden());
    ASSERT_TRUE(finestra.CheckBox(QLatin1Char('R')));
    EXPECT_EQ(finestra.CheckBox(QLatin1Char('R'))->text(), QStringLiteral("[R] Da rivedere"));
    EXPECT_FALSE(finestra.CheckBox(QLatin1Char('S')));
    EXPECT_EQ(finestra.LabelElementi()->text(), QStringLiteral(" Totale elementi: 3"));

    finestra.EditColonna()->setCurrentText(QStringLiteral("Cognome"));
    finestra.EditTesto()->setText(QStringLiteral("be"));
    EXPECT_EQ(finestra.TableView()->model()->rowCount(), 1);
    EXPECT_EQ(finestra.LabelElementi()->text(), QStringLiteral(" Totale elementi: 1"));

    finestra.CheckBox(QLatin1Char('R'))->setChecked(true);
    EXPECT_TRUE(finestra.EditTesto()->text().isEmpty());
    EXPECT_EQ(finestra.TableView()->model()->rowCount(), 2);
    finestra.TableView()->selectRow(1);
    finestra.TableView()->setCurrentIndex(finestra.TableView()->model()->index(1, 0));
    finestra.accept();
    EXPECT_EQ(finestra.result(), QDialog::Accepted);
    EXPECT_EQ(form->ValoreCorrente(QStringLiteral("key1")).toString(), QStringLiteral("C3"));
}

namespace {
class TCercaGam : public TInterfacciaFinestre {
public:
    void MostraFindDBForm(TFindDBForm &form) override { form.TrovaSuccessivo(QStringLiteral("gam")); }
};
} // namespace

TEST(DBGridForm, CercaTrovaSoloTraLeRigheMostrate)
{
    TTabellaDati dati;
    dati.Campi << TCampoDati{QStringLiteral("nome"), QMetaType::QString, 20, {}} << TCampoDati{QStringLiteral("R__"), QMetaType::QString, 1, {}};
    dati.Righe << QVariantList{"Gamma uno", ""} << QVariantList{"Beta", "X"} << QVariantList{"Gamma due", "X"};
    auto form = CreateDBGridForm(dati, {});
    ASSERT_TRUE(form);
    TCercaGam host;
    ImpostaInterfacciaFinestre(&host);
    TDBGridFormQt finestra(*form);
    finestra.CheckBox(QLatin1Char('R'))->setChecked(true);
    finestra.findChild<QPushButton *>(QStringLiteral("ButtonCerca"))->click();
    ImpostaInterfacciaFinestre(nullptr);
    EXPECT_EQ(finestra.RigaCorrente(), 2);
}
