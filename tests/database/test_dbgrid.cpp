/*
 * Tests the grid viewer from the query down to the window on screen. Fixture tests call
 * ViewDBGridFormBySQLLarghezzeAuto on a small soggetti table and act on the form through the
 * callback given to TFinestraDBGridProva. The others build a TTabellaDati by hand, turn it into a
 * form with CreateDBGridForm, and either call the form directly or put a TDBGridFormQt on top and
 * drive its widgets. Row numbers come in two kinds, positions in the view and positions in the
 * data, and many checks depend on the step from one to the other. PrgConf and the installed
 * interfaces are shared by the whole program, so tests that change them restore or clear them.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/ui/dbgridform.h"
#include "support/finestradbgridprova.h"
#include "support/testsupport.h"

#include "database/core/formati/recordsetxml.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/ui/host/helperform.h"
#include "foundation/ui/principale/ribbon.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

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
        // The four rows cover the combinations of the two flags: first only, second only, both,
        // neither. Two names begin with "ross" in different case, and "snc" appears only at the
        // end of names.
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
    // The aliases with two trailing underscores are the names the status filter works on. Ordering
    // by key1 fixes the row positions the tests rely on: position 2 is 23456789012.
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
    // "ROSS" fits two names and the first in key order wins; "rosset" fits only the second. "345"
    // begins 34567890123 but sits inside 23456789012, which must not be taken. "snc" ends two
    // names and begins none, so it finds nothing.
    const QList<Caso> casi = {{"Cogn rag s", "ROSS", "01234567890"},
                              {"cogn RAG s", "rosset", "12345678901"},
                              {"Codice", "345", "34567890123"},
                              {"Cogn rag s", "%", QVariant()},
                              {"Cogn rag s", "' or 1=1 --", QVariant()},
                              {"Cogn rag s", "snc", QVariant()}};
    for (const Caso &c : casi) {
        TFinestraDBGridProva finestra([&](TDBGridForm &form) { form.ElaboraRicerca(c.Colonna, c.Testo); });
        // Starts with an old value, so a search without a match has to clear it and not merely
        // leave it alone.
        QVariant risultato = QStringLiteral("vecchio");
        const bool ok = ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, QStringLiteral("Soggetti"), {}, {}, -1,
                                                         QStringLiteral("key1"), risultato);
        EXPECT_EQ(ok, c.Atteso.isValid()) << c.Testo.toStdString();
        EXPECT_EQ(risultato.toString(), c.Atteso.toString()) << c.Testo.toStdString();
        // Without explicit titles they derive from the fields: key1 shows as "Codice", cogn_rag_s
        // as "Cogn rag s", and R__ loses its underscores.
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
    // Several letters are joined with "or", so a row with either flag stays. The S condition comes
    // first even when the letters are given as "RS". No letters means no filter and all four rows.
    const QList<Caso> casi = {{"R", "R__ = 'X'", {"01234567890", "23456789012"}},
                              {"S", "S__ = 'X'", {"12345678901", "23456789012"}},
                              {"RS", "S__ = 'X' or R__ = 'X'", {"01234567890", "12345678901", "23456789012"}},
                              {"", "", {"01234567890", "12345678901", "23456789012", "34567890123"}}};
    for (const Caso &c : casi) {
        QStringList codici;
        QString filtro, flag;
        // The form is reached only inside the call, so the values to check are copied out to
        // locals here.
        TFinestraDBGridProva finestra([&](TDBGridForm &form) {
            form.ElaboraFiltro(c.Lettere);
            filtro = form.Filtro();
            flag = form.FlagPresenti();
            // The visible rows are positions in the data set, and column 0 there is key1.
            for (int r : form.RigheVisibili())
                codici << form.DataSet.Testo(r, 0);
        });
        QVariant risultato;
        ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, {}, {}, {}, -1, QStringLiteral("key1"), risultato);
        EXPECT_EQ(filtro, c.Filtro);
        // The flags present depend on the columns of the query, not on the filter in force.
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
    // The old value is cleared even though no window opened.
    EXPECT_FALSE(risultato.isValid());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nessuna anagrafica trovata")});
    EXPECT_FALSE(ViewDBGridFormBySQLLarghezzeAuto(QStringLiteral("select manca from soggetti"), {}, {}, {}, {}, {}, -1,
                                                  QStringLiteral("key1"), risultato));
    // The broken query adds a message of its own, although no text for an empty result was passed
    // with it.
    EXPECT_EQ(host.Mostrati.size(), 2);
    EXPECT_EQ(finestra.Aperture, 0);
}

TEST_F(DbDBGrid, ColonneNominateTitoliEPosizionamento)
{
    // Position 2, counted from zero, is the row with 23456789012; the key value is passed with
    // blanks around it and must still be found.
    TFinestraDBGridProva finestra([](TDBGridForm &form) { EXPECT_EQ(form.DataSet.RigaCorrente, 2); });
    QVariant risultato;
    // "manca" is not in the query, so it is dropped together with its title "X". The remaining
    // titles stay paired: cogn_rag_s with "Denominazione", key1 with "Codice fiscale".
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
    // Only the first field has a declared length, 16; the others have 0.
    for (int i = 0; i < 14; ++i)
        dati.Campi << TCampoDati{QStringLiteral("campo_%1").arg(i), QMetaType::QString, i == 0 ? 16 : 0, {}};
    dati.Righe << QVariantList(14, QStringLiteral("a")) << QVariantList(14, QStringLiteral("b"));
    dati.Righe[1][0] = QStringLiteral("RSSMRA80A01H501U");
    TParametriDBGrid p;
    p.KeyField = QStringLiteral("CAMPO_0");
    // The value has 18 characters against a field of 16. Cut to 16 and compared without regard to
    // case it matches row 1, which is where the form must stand.
    p.KeyValue = QStringLiteral("rssmra80a01h501u_2");
    auto form = CreateDBGridForm(dati, p);
    ASSERT_TRUE(form);
    // Fourteen columns are too many to be fitted to the width. Naming a single column below makes
    // the same data fit, so the shown columns count and not those in the data.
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
    // Only the heading was given in the parameters, so the label under it stays hidden.
    EXPECT_FALSE(finestra.LabelHeader()->isHidden());
    EXPECT_TRUE(finestra.LabelSubHeader()->isHidden());
    ASSERT_TRUE(finestra.CheckBox(QLatin1Char('R')));
    EXPECT_EQ(finestra.CheckBox(QLatin1Char('R'))->text(), QStringLiteral("[R] Da rivedere"));
    EXPECT_FALSE(finestra.CheckBox(QLatin1Char('S')));
    EXPECT_EQ(finestra.LabelElementi()->text(), QStringLiteral(" Totale elementi: 3"));

    finestra.EditColonna()->setCurrentText(QStringLiteral("Cognome"));
    // Setting the text is enough to search: of Alfa, Beta and Gamma only Beta begins with "be".
    finestra.EditTesto()->setText(QStringLiteral("be"));
    EXPECT_EQ(finestra.TableView()->model()->rowCount(), 1);
    EXPECT_EQ(finestra.LabelElementi()->text(), QStringLiteral(" Totale elementi: 1"));

    // Ticking a flag drops the search text, so the count is 2 (A1 and C3) and not the flagged rows
    // beginning with "be", which would be none.
    finestra.CheckBox(QLatin1Char('R'))->setChecked(true);
    EXPECT_TRUE(finestra.EditTesto()->text().isEmpty());
    EXPECT_EQ(finestra.TableView()->model()->rowCount(), 2);
    // Row 1 of the filtered view is row 2 of the data, since B2 is filtered out. The value read
    // after accepting must therefore be C3; using the view position on the data would give B2.
    finestra.TableView()->selectRow(1);
    finestra.TableView()->setCurrentIndex(finestra.TableView()->model()->index(1, 0));
    finestra.accept();
    EXPECT_EQ(finestra.result(), QDialog::Accepted);
    EXPECT_EQ(form->ValoreCorrente(QStringLiteral("key1")).toString(), QStringLiteral("C3"));
}

// Typed on the rows, a code searches as the search field does: one no row begins with leaves
// nothing for Enter to take (not the row the list stood on); one that begins a row takes it.
TEST(DBGridForm, DigitatoSulleRigheCercaEInvioNonPrendeUnAltraRiga)
{
    TTabellaDati dati;
    dati.Campi << TCampoDati{QStringLiteral("key1"), QMetaType::QString, 16, {}}
               << TCampoDati{QStringLiteral("cognome"), QMetaType::QString, 40, {}};
    dati.Righe << QVariantList{"01234567897", "Rossi & Bianchi"} << QVariantList{"09876543217", "Verdi"};
    // No code begins with "11111111111", so Enter must not accept although the list stood on the
    // first row. "0987" begins only the second code, so the choice has to move there.
    const struct {
        const char *Digitato;
        bool Presa;
        const char *Codice;
    } casi[] = {{"11111111111", false, ""}, {"0987", true, "09876543217"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Digitato);
        auto form = CreateDBGridForm(dati, TParametriDBGrid{});
        ASSERT_TRUE(form);
        TDBGridFormQt finestra(*form);
        // The window is shown and its pending events handled before focus is set and keys are
        // sent.
        finestra.show();
        QCoreApplication::processEvents();
        finestra.TableView()->setFocus();
        finestra.TableView()->setCurrentIndex(finestra.TableView()->model()->index(0, 0));
        QTest::keyClicks(finestra.TableView(), QLatin1String(c.Digitato));
        // The keys were sent to the table, yet they must end up in the search field, including the
        // first one.
        EXPECT_EQ(finestra.EditTesto()->text(), QLatin1String(c.Digitato));
        QTest::keyClick(finestra.EditTesto(), Qt::Key_Return);
        EXPECT_EQ(finestra.result() == QDialog::Accepted, c.Presa);
        if (c.Presa)
            EXPECT_EQ(form->ValoreCorrente(QStringLiteral("key1")).toString(), QLatin1String(c.Codice));
    }
}

// "Cerca" searches the list shown: among the rows the ticked flags leave, the text of the bar in
// its column, and the first row found is the one Enter takes. Without the flag the search covers
// every row.
TEST(DBGridForm, CercaTrovaSoloTraLeRigheMostrate)
{
    TTabellaDati dati;
    dati.Campi << TCampoDati{QStringLiteral("nome"), QMetaType::QString, 20, {}} << TCampoDati{QStringLiteral("R__"), QMetaType::QString, 1, {}};
    dati.Righe << QVariantList{"Gamma uno", ""} << QVariantList{"Beta", "X"} << QVariantList{"Gamma due", "X"};
    // With the flag, data rows 1 and 2 remain and "gam" leaves only row 2. Without it, "gam"
    // leaves rows 0 and 2, and the first of them is taken.
    const struct {
        bool Flag;
        int Righe, Scelta;
    } casi[] = {{true, 1, 2}, {false, 2, 0}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Flag);
        auto form = CreateDBGridForm(dati, {});
        ASSERT_TRUE(form);
        TDBGridFormQt finestra(*form);
        finestra.show();
        QCoreApplication::processEvents();
        // Stands on "Beta", which the search excludes, so Enter cannot succeed by keeping the old
        // position.
        finestra.TableView()->setCurrentIndex(finestra.TableView()->model()->index(1, 0));
        // The flag comes before the typing because ticking it empties the search field.
        finestra.CheckBox(QLatin1Char('R'))->setChecked(c.Flag);
        QTest::keyClicks(finestra.EditTesto(), QStringLiteral("gam"));
        QTest::mouseClick(finestra.findChild<QPushButton *>(QStringLiteral("ButtonCerca")), Qt::LeftButton);
        EXPECT_EQ(finestra.TableView()->model()->rowCount(), c.Righe);
        EXPECT_EQ(finestra.LabelElementi()->text(), QStringLiteral(" Totale elementi: %1").arg(c.Righe));
        QTest::keyClick(finestra.TableView(), Qt::Key_Return);
        EXPECT_EQ(finestra.result(), QDialog::Accepted);
        EXPECT_EQ(form->DataSet.RigaCorrente, c.Scelta);
    }
}

namespace {

// The save dialog answers File; the wait window's lines are kept when it closes.
class TSalvaIn : public TInterfacciaFinestre {
public:
    std::unique_ptr<TWaitForm> NuovaWaitForm() override
    {
        // The window is owned by the code under test and is gone when the test looks at it, so its
        // two lines are copied out in the destructor. They go to a list held by the outer object,
        // which must outlive the window. Two entries therefore also prove that one window was
        // closed.
        class TAttesa : public TWaitForm {
        public:
            explicit TAttesa(QStringList &righe) : m_righe(righe) {}
            ~TAttesa() override { m_righe << Riga(1) << Riga(2); }

        private:
            QStringList &m_righe;
        };
        return std::make_unique<TAttesa>(RigheAttesa);
    }
    QString ScegliFileDaSalvare(const QString &, const QString &Filtro, const QString &NomeProposto,
                                const QString &Estensione) override
    {
        // Keeps what was asked for, so a test can check the filter, proposed name and extension.
        Richiesta = {Filtro, NomeProposto, Estensione};
        return File;
    }
    // Left empty, it acts as a cancelled dialog.
    QString File;
    QStringList Richiesta, RigheAttesa;
};

// Rows 0 and 2 are the ones read back after export. They carry quotes, an ampersand, angle
// brackets and a line break, which XML must escape or preserve, and a null note. The decimals have
// exact binary forms, so they can be compared for equality.
TTabellaDati tabellaDaEsportare()
{
    TTabellaDati dati;
    dati.Campi << TCampoDati{QStringLiteral("key1"), QMetaType::QString, 16, {}}
               << TCampoDati{QStringLiteral("note"), QMetaType::QString, 0, {}}
               << TCampoDati{QStringLiteral("numero"), QMetaType::LongLong, 0, {}}
               << TCampoDati{QStringLiteral("importo"), QMetaType::Double, 0, {}}
               << TCampoDati{QStringLiteral("data"), QMetaType::QDate, 0, {}}
               << TCampoDati{QStringLiteral("R__"), QMetaType::QString, 1, {}};
    dati.Righe << QVariantList{"A1", "l'\"uno\" & <due>\nriga", qlonglong(12), 1234.5, QDate(2025, 6, 30), "X"}
               << QVariantList{"B2", "", qlonglong(-3), 0.125, QVariant(), ""}
               << QVariantList{"C3", QVariant(), qlonglong(0), -7.0, QDate(2024, 12, 31), "X"};
    return dati;
}

} // namespace

TEST(DBGrid, EsportaInXMLScriveLeRigheMostrateCheSiRileggono)
{
    QTemporaryDir cartella;
    // The proposed file name is built from this shared folder setting, so it points to the
    // temporary directory for the export and is put back afterwards.
    const QString documenti = PrgConf.Dirs.Documenti;
    PrgConf.Dirs.Documenti = cartella.path() + QLatin1Char('/');
    TTabellaDati dati = tabellaDaEsportare();
    auto form = CreateDBGridForm(dati, {});
    ASSERT_TRUE(form);
    TMessaggiScriptati host;
    TSalvaIn finestre;
    // Differs from the proposed name, so the checks show that the chosen path is the one written.
    finestre.File = cartella.filePath(QStringLiteral("scelto.xml"));
    ImpostaInterfacciaFinestre(&finestre);
    // The list gives both the rows and their order: data row 2 goes first, then row 0, and row 1
    // is left out.
    form->EsportaInXML({2, 0});
    // The interface is a local object, so the global pointer to it is reset before it goes out of
    // scope.
    ImpostaInterfacciaFinestre(nullptr);
    PrgConf.Dirs.Documenti = documenti;

    EXPECT_EQ(finestre.Richiesta, QStringList({"File formato XML (*.xml)|*.xml", cartella.filePath("Esporta.xml"), "xml"}));
    EXPECT_EQ(finestre.RigheAttesa, QStringList({"Esportazione dati in formato XML in corso...",
                                                 "Nome file XML: " + finestre.File}));
    EXPECT_EQ(host.Testi(), QStringList{"Vuoi aprire il file: " + finestre.File});
    TRecordsetXML letto;
    TTipoRifiutato rifiutato;
    // Reading the file back checks names, types and values together, with no dependence on the
    // exact XML text.
    ASSERT_TRUE(LeggiRecordsetXML(finestre.File, letto, rifiutato));
    QStringList nomi;
    for (const TCampoDef &c : letto.Campi)
        nomi << c.Nome;
    EXPECT_EQ(nomi, QStringList({"key1", "note", "numero", "importo", "data", "R__"}));
    ASSERT_EQ(letto.Righe.size(), 2u);
    EXPECT_EQ(letto.Righe[0], dati.Righe[2]);
    EXPECT_EQ(letto.Righe[1], dati.Righe[0]);
}

TEST(DBGrid, EsportaInXMLAnnullataOFallitaNonDiceDiAprire)
{
    QTemporaryDir cartella;
    TTabellaDati dati = tabellaDaEsportare();
    auto form = CreateDBGridForm(dati, {});
    ASSERT_TRUE(form);
    TSalvaIn finestre;
    ImpostaInterfacciaFinestre(&finestre);
    {
        // Has its own scope, so the count of messages for the failing export below starts from
        // zero.
        TMessaggiScriptati host;
        form->EsportaInXML({0});  // the dialog cancelled
        EXPECT_TRUE(host.Mostrati.isEmpty());
        EXPECT_TRUE(finestre.RigheAttesa.isEmpty());
    }
    TMessaggiScriptati host;
    // The folder "manca" does not exist, so the file cannot be created.
    finestre.File = cartella.filePath(QStringLiteral("manca/esporta.xml"));
    form->EsportaInXML({0});
    ImpostaInterfacciaFinestre(nullptr);
    // Exactly one message: the error, without the question about opening the file.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Eccezione catturata dalla funzione: EsportaInXML")))
        << host.Mostrati[0].Dettagli.toStdString();
    EXPECT_EQ(finestre.RigheAttesa.size(), 2);  // the wait window closed
    EXPECT_FALSE(QFileInfo::exists(finestre.File));
}

TEST_F(DbDBGrid, NuovaAnagraficaRestituisceIlCodiceCreato)
{
    struct Caso {
        int IdRes;
        QString Salvato;       // what the registry mask leaves, empty when closed unsaved
        QVariant Risultato;
    };
    // With IdRes 0 a new card is offered, and its code replaces the chosen row if the mask saved
    // one. Closed unsaved, the result falls back to the first row, 01234567890. With -1 nothing is
    // offered and the row is returned as usual.
    const QList<Caso> casi = {{0, "NVORSS80A01H501X", "NVORSS80A01H501X"}, {0, "", "01234567890"}, {-1, "", "01234567890"}};
    for (const Caso &c : casi) {
        QString dichiaranteNellaMaschera = QStringLiteral("non aperta");
        // Plays the registry mask: it notes the declarant it was opened with and leaves a code
        // behind. It returns true even when nothing was saved, so the code alone decides whether
        // NuovaAnagrafica succeeds.
        ImpostaServiziMaschere({[&](const TPrgConfCurrDich &d) {
            dichiaranteNellaMaschera = d.CodFiscReale;
            PrgConf.LastCodFiscMaskForm = c.Salvato;
            return true;
        }});
        // A recognisable current declarant is set because the mask must open with an empty one,
        // and this one has to be back in place afterwards.
        PrgConf.CurrDich.CodFiscReale = QStringLiteral("DCHCRR80A01H501Z");
        PrgConf.CurrDich.Elemento = 2;
        bool offerta = false, nuova = false;
        TFinestraDBGridProva finestra([&](TDBGridForm &form) {
            offerta = form.MostraAnagraficaUnica(false);
            // With true the offer is withheld even when IdRes is 0.
            EXPECT_FALSE(form.MostraAnagraficaUnica(true));
            if (offerta)
                nuova = form.NuovaAnagrafica();
        });
        QVariant risultato;
        EXPECT_TRUE(ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, {}, {}, {}, c.IdRes, QStringLiteral("key1"), risultato));
        // The installed function refers to locals of this loop pass, so it is removed before they
        // go away.
        ImpostaServiziMaschere({});
        EXPECT_EQ(offerta, c.IdRes == 0);
        EXPECT_EQ(nuova, !c.Salvato.isEmpty());
        EXPECT_EQ(risultato.toString(), c.Risultato.toString());
        EXPECT_EQ(dichiaranteNellaMaschera, offerta ? QString() : QStringLiteral("non aperta"));
        EXPECT_EQ(PrgConf.CurrDich.CodFiscReale, QStringLiteral("DCHCRR80A01H501Z"));
        EXPECT_EQ(PrgConf.CurrDich.Elemento, 2);
    }
    PrgConf.CurrDich = {};
    PrgConf.LastCodFiscMaskForm.clear();
}

namespace {
// The flag name replaces that of the last column and adds none: two columns with "R__" give
// campo_0 and R__. The single row holds "a" everywhere.
TTabellaDati tabellaColonne(int colonne, const QString &flag = {})
{
    TTabellaDati dati;
    for (int i = 0; i < colonne; ++i)
        dati.Campi << TCampoDati{QStringLiteral("campo_%1").arg(i), QMetaType::QString, 10, {}};
    if (!flag.isEmpty())
        dati.Campi.last().Nome = flag;
    dati.Righe << QVariantList(colonne, QStringLiteral("a"));
    return dati;
}
} // namespace

TEST(DBGridForm, ColonneAdattateFinoATrediciMaiTitoliTagliati)
{
    // Thirteen columns are the most that get fitted, so at 1900 they fill the grid and fourteen do
    // not. At 600 the thirteen titles need more room than there is, and the columns must run past
    // the edge instead of shrinking.
    struct {
        int colonne, larghezza;
        bool riempie;  // the columns fill the grid's width exactly
    } casi[] = {{13, 1900, true}, {14, 1900, false}, {13, 600, false}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.colonne);
        TTabellaDati dati = tabellaColonne(c.colonne);
        auto form = CreateDBGridForm(dati, {});
        ASSERT_TRUE(form);
        TDBGridFormQt finestra(*form);
        // Without this the window's own minimum could override the 600 width.
        finestra.setMinimumSize(0, 0);
        finestra.resize(c.larghezza, 400);
        finestra.show();
        QCoreApplication::processEvents();
        const QHeaderView *testata = finestra.TableView()->horizontalHeader();
        int totale = 0;
        for (int i = 0; i < c.colonne; ++i) {
            // no title is cut, whatever the window's width
            EXPECT_GE(testata->sectionSize(i), testata->sectionSizeHint(i)) << i;
            totale += testata->sectionSize(i);
        }
        // Compares the outcome in both directions, so a width that matches when it should not also
        // fails.
        EXPECT_EQ(totale == finestra.TableView()->viewport()->width(), c.riempie) << totale;
    }
}

TEST(DBGridForm, BarreSoloQuandoServono)
{
    // each status box only with its column; "Esporta" only when asked
    for (QChar l : LettereFlagDBGrid) {
        TTabellaDati dati = tabellaColonne(2, QString(l) + QStringLiteral("__"));
        TParametriDBGrid p;
        // Asked for only in the round of the letter G, so the loop sees the group both present and
        // absent.
        p.Esporta = l == QLatin1Char('G');
        auto form = CreateDBGridForm(dati, p);
        ASSERT_TRUE(form);
        TDBGridFormQt finestra(*form);
        for (QChar altra : LettereFlagDBGrid) {
            QCheckBox *box = finestra.CheckBox(altra);
            EXPECT_EQ(box != nullptr, altra == l) << QString(altra).toStdString();
            if (box)
                EXPECT_EQ(box->text(), CaptionFlagDBGrid(l));
        }
        EXPECT_TRUE(finestra.Gruppo(QStringLiteral("Filtro")));
        EXPECT_EQ(finestra.Gruppo(QStringLiteral("Esporta")) != nullptr, p.Esporta);
        EXPECT_FALSE(finestra.Gruppo(QStringLiteral("Anagrafica unica")));
    }
    // Without a flag column there is nothing to tick, so the filter group is missing while the
    // search group stays.
    TTabellaDati dati = tabellaColonne(2);
    auto form = CreateDBGridForm(dati, {});
    TDBGridFormQt finestra(*form);
    EXPECT_FALSE(finestra.Gruppo(QStringLiteral("Filtro")));
    EXPECT_EQ(finestra.Gruppo(QStringLiteral("Ricerca"))->Caption(), QStringLiteral("Ricerca"));
}

TEST(DBGridForm, NuovaSoloSenzaAltroViewerEChiudeConOK)
{
    ImpostaServiziMaschere({[](const TPrgConfCurrDich &) {
        PrgConf.LastCodFiscMaskForm = QStringLiteral("NVORSS80A01H501X");
        return true;
    }});
    TTabellaDati dati = tabellaColonne(2);
    auto primo = CreateDBGridForm(dati, {});
    // Set before the window is built, since the group is expected to exist right after
    // construction.
    primo->OffriAnagraficaUnica = true;
    // Held by pointer so the test can destroy it before its end and check that it is no longer
    // listed.
    auto finestra = std::make_unique<TDBGridFormQt>(*primo);
    // The lookup by name ignores case.
    EXPECT_EQ(CercaForm(QStringLiteral("dbGRIDform")), finestra.get());
    EXPECT_TRUE(EsisteForm(finestra.get()));
    ASSERT_TRUE(finestra->Gruppo(QStringLiteral("Anagrafica unica")));
    {
        // with a viewer already open the second one offers no new card
        auto secondo = CreateDBGridForm(dati, {});
        // The second form asks for the offer too; it is the open first window that suppresses it.
        secondo->OffriAnagraficaUnica = true;
        TDBGridFormQt annidata(*secondo);
        EXPECT_FALSE(annidata.Gruppo(QStringLiteral("Anagrafica unica")));
    }
    // the new card closes with OK even when the search leaves no row to choose
    finestra->EditTesto()->setText(QStringLiteral("nessuna riga"));
    ASSERT_EQ(finestra->TableView()->model()->rowCount(), 0);
    const QList<TBarItem *> nuova = finestra->Gruppo(QStringLiteral("Anagrafica unica"))->Items();
    ASSERT_EQ(nuova.size(), 1);
    EXPECT_EQ(nuova[0]->text(), QStringLiteral("Nuova"));
    nuova[0]->trigger();
    EXPECT_EQ(finestra->result(), QDialog::Accepted);
    EXPECT_EQ(primo->NuovoCodiceFiscale, QStringLiteral("NVORSS80A01H501X"));
    ImpostaServiziMaschere({});
    PrgConf.LastCodFiscMaskForm.clear();
    // Keeps just the address: once the window is destroyed it must no longer be known, and the
    // name must find nothing.
    const QWidget *vecchia = finestra.get();
    finestra.reset();
    EXPECT_FALSE(EsisteForm(vecchia));
    EXPECT_FALSE(CercaForm(QStringLiteral("DBGridForm")));
}

TEST(DBGridForm, GruppiSempreEspansiEOrdinatiAlloInterno)
{
    TTabellaDati dati;
    dati.Campi << TCampoDati{QStringLiteral("gruppo"), QMetaType::QString, 10, {}}
               << TCampoDati{QStringLiteral("nome"), QMetaType::QString, 10, {}};
    // "nord" belongs with "Nord": grouping ignores case and the title takes the spelling met
    // first. Inside a group the rows keep their data order until a sort is requested.
    dati.Righe << QVariantList{"Nord", "Beta"} << QVariantList{"Sud", "Alfa"} << QVariantList{"nord", "Gamma"}
               << QVariantList{"Nord", "Alfa"};
    TParametriDBGrid p;
    p.CampoGruppo = QStringLiteral("GRUPPO");
    auto form = CreateDBGridForm(dati, p);
    ASSERT_TRUE(form);
    TDBGridFormQt finestra(*form);
    QTableView *griglia = finestra.TableView();
    auto righe = [&] {
        QStringList l;
        for (int r = 0; r < griglia->model()->rowCount(); ++r)
            l << griglia->model()->index(r, 0).data().toString() + QLatin1Char('|') +
                     griglia->model()->index(r, 1).data().toString();
        return l;
    };
    EXPECT_EQ(righe(), QStringList({"Gruppo: Nord|", "Nord|Beta", "nord|Gamma", "Nord|Alfa", "Gruppo: Sud|", "Sud|Alfa"}));
    // A title row stretches over both columns. It is not an element either: six rows are shown,
    // but the label counts four.
    EXPECT_EQ(griglia->columnSpan(0, 0), 2);
    EXPECT_EQ(finestra.LabelElementi()->text(), QStringLiteral(" Totale elementi: 4"));
    // Sorting by name works inside the groups: Gamma, Beta, Alfa under Nord, while Nord stays
    // ahead of Sud and the second title remains at row 4.
    griglia->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(righe(), QStringList({"Gruppo: Nord|", "nord|Gamma", "Nord|Beta", "Nord|Alfa", "Gruppo: Sud|", "Sud|Alfa"}));
    EXPECT_EQ(griglia->columnSpan(4, 0), 2);
    // a title row is no choice
    griglia->setCurrentIndex(griglia->model()->index(4, 1));
    // The current row is the "Sud" title, so accepting must leave the window unconfirmed.
    finestra.accept();
    EXPECT_NE(finestra.result(), QDialog::Accepted);
    griglia->setCurrentIndex(griglia->model()->index(5, 1));
    finestra.accept();
    EXPECT_EQ(finestra.result(), QDialog::Accepted);
    EXPECT_EQ(form->ValoreCorrente(QStringLiteral("nome")).toString(), QStringLiteral("Alfa"));
    // Two rows are named "Alfa", so the name alone proves little. View row 5 has to lead to data
    // row 1, the one in Sud, and not to row 3.
    EXPECT_EQ(form->DataSet.RigaCorrente, 1);
}
