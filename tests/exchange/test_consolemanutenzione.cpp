// The maintenance console opens only behind the installation's service code.
#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/servizi/servizivicini.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/manutenzione/trasferimenti.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/definizioni/campidef.h"
#include "exchange/ui/manutenzione/cercatestoform.h"
#include "exchange/ui/manutenzione/consoletabelleform.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/finestre/selezione.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QFileInfo>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <sodium.h>

#include <gtest/gtest.h>

namespace {

// Gives each test an open archive, a scripted message host and the console entry installed, with
// the service code prompt answered from a field.
class DbConsoleManutenzione : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // libsodium's lowest cost settings keep the hashing of the service code quick. TearDown
        // restores the normal cost, since the setting outlives the fixture.
        ImpostaCostoHashPassword(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        TFinestreAccounts f;
        // The lambda reads risposta when it is called, not when it is installed, so a test can
        // change the answer between one opening and the next. An empty string stands for a
        // cancelled prompt.
        f.CodiceServizio = [this](const QString &) { return risposta; };
        ImpostaFinestreAccounts(std::move(f));
        InstallaConsoleManutenzione();
    }
    void TearDown() override
    {
        // The installed callback holds this fixture's pointer, so it is replaced before the
        // fixture is destroyed.
        ImpostaFinestreAccounts({});
        RipristinaCostoHashPassword();
    }
    // Opens the console by its entry and answers whether its window came up (closed at once).
    bool apre()
    {
        bool aperta = false;
        // Queued before the entry is called, because a modal window runs its own event loop and
        // holds the caller until it is closed. The timer fires inside that loop, notes the window
        // and rejects it, which lets the call below return.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == QLatin1String("ListEditDBGridForm") && d->isVisible()) {
                    aperta = true;
                    d->reject();
                }
        });
        ViewModificaTabelle();
        return aperta;
    }

    // Declared before the archive, so it is destroyed after it and can still receive messages
    // while the archive closes.
    TMessaggiScriptati host;
    TArchivioTest archivio;
    QString risposta;
};

} // namespace

TEST_F(DbConsoleManutenzione, SoloConIlCodiceDiServizio)
{
    risposta = QStringLiteral("ABCD-EFGH-JKLM");
    EXPECT_FALSE(apre());  // no code made yet: nothing opens it
    const QString codice = CreaCodiceServizio();
    ASSERT_FALSE(codice.isEmpty());
    EXPECT_FALSE(apre());
    risposta.clear();  // the window cancelled
    EXPECT_FALSE(apre());
    // Two messages for three refusals: the attempt before any code existed and the one with a
    // wrong code each give one, the cancelled prompt gives none.
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Codice non valido"), QStringLiteral("Codice non valido")}));
    // The code is accepted in lower case too, so the comparison must not depend on how the user
    // types the letters.
    risposta = codice.toLower();
    EXPECT_TRUE(apre());
}

namespace {

// The choosers of the console: the file named, and every row of the row chooser ticked.
class TFinestreConsole : public TInterfacciaFinestre {
public:
    // The object registers itself for as long as it lives. Tests declare it before the form, so
    // the form is destroyed first and never outlives its choosers.
    TFinestreConsole() { ImpostaInterfacciaFinestre(this); }
    ~TFinestreConsole() override { ImpostaInterfacciaFinestre(nullptr); }
    // Returning true confirms the chooser, with all its rows ticked beforehand.
    bool MostraSelectForm(TSelectForm &form) override
    {
        form.SelDeselTutti(true);
        return true;
    }
    QString ScegliFile(const QString &, const QString &, const QString &) override { return File; }
    QString ScegliCartella(const QString &, const QString &) override { return Cartella; }
    QString File, Cartella;
};

// The console's list on every table, with Tabella focused.
bool sullaTabella(TListEditDBGridForm &form, const QString &Tabella)
{
    // Pending events are handled first, so that work the form has queued is done before its
    // controls are searched.
    QApplication::processEvents();
    for (QRadioButton *r : form.findChildren<QRadioButton *>())
        if (r->text() == QLatin1String("Tutte"))
            r->click();
    auto *lista = form.findChild<QTableWidget *>();
    for (int r = 0; lista && r < lista->rowCount(); ++r)
        if (lista->item(r, 0)->text() == Tabella)
            lista->setCurrentCell(r, 0);
    // The focused row is read back, so a missing list, an absent table or a refused selection
    // gives false instead of letting a command run on another table.
    return lista && lista->currentRow() >= 0 && lista->item(lista->currentRow(), 0)->text() == Tabella;
}

// Finds a command by its exact visible text and runs it. True means only that the command exists:
// trigger() does nothing on a disabled action, so callers must check the effects as well.
bool esegui(TListEditDBGridForm &form, const QString &Comando)
{
    for (QAction *a : form.findChildren<QAction *>())
        if (a->text() == Comando) {
            // The action's slots run inside this call, so scripted answers have to be queued
            // before it and results can be read straight after.
            a->trigger();
            return true;
        }
    return false;
}

} // namespace

TEST_F(DbConsoleManutenzione, ImportaDaXMLDallaConsoleSenzaErrori)
{
    const QString cf = QStringLiteral("RSSMRA80A01H501U");
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("descr"), tcText, 30);
    const QStringList nomi{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr")};
    ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_x"), campi));
    ASSERT_TRUE(CreaTabella(QStringLiteral("sorgente"), campi));
    // The two tables share only key 1: row 1 must be replaced, row 2 is absent from the source and
    // must survive, and row 3 exists only in the source and must be added.
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro_x"), nomi, {cf, 1, QStringLiteral("vecchio")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro_x"), nomi, {cf, 2, QStringLiteral("resta")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("sorgente"), nomi, {cf, 1, QStringLiteral("nuovo")}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("sorgente"), nomi, {cf, 3, QStringLiteral("aggiunto")}));
    QTemporaryDir cartella;
    TFinestreConsole finestre;
    finestre.File = cartella.filePath(QStringLiteral("sorgente.xml"));
    ASSERT_TRUE(TabellaToXML(QStringLiteral("sorgente"), finestre.File, true));
    // The exception log is pointed into the temporary folder, where no file exists yet. If the
    // file is there at the end, something was logged during the import.
    PrgConf.NomeFileLogEccezioni = cartella.filePath(QStringLiteral("ErrorLog.txt"));

    TListEditDBGridForm form;
    ASSERT_TRUE(sullaTabella(form, QStringLiteral("quadro_x")));
    host.Rispondi(100);  // "Si": the records present are replaced
    ASSERT_TRUE(esegui(form, QStringLiteral("Importa da XML")));

    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2, descr from quadro_x order by key2")),
              (QStringList{cf + QStringLiteral("|1|nuovo"), cf + QStringLiteral("|2|resta"), cf + QStringLiteral("|3|aggiunto")}));
    for (const TRichiestaDialogo &d : host.Mostrati)
        EXPECT_NE(d.Icona, TIconaDialogo::Errore) << d.Contenuto.toStdString();
    // Exactly two dialogs are expected: the question answered above and the closing report. The
    // size is asserted first because the next line indexes the second one. Its count of 2 covers
    // the replaced row and the added one, not the untouched row.
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("Record importati: 2"))) << host.Testi()[1].toStdString();
    EXPECT_FALSE(QFileInfo::exists(PrgConf.NomeFileLogEccezioni));
    PrgConf.NomeFileLogEccezioni.clear();
}

TEST_F(DbConsoleManutenzione, EsportazioniEStrutturaDallaConsole)
{
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("descr"), tcText, 30);
    ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_y"), campi));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro_y"), {QStringLiteral("key1"), QStringLiteral("descr")},
                                  {QStringLiteral("RSSMRA80A01H501U"), QStringLiteral("uno")}));
    QTemporaryDir cartella;
    TFinestreConsole finestre;
    PrgConf.NomeFileLogEccezioni = cartella.filePath(QStringLiteral("ErrorLog.txt"));
    TListEditDBGridForm form;
    ASSERT_TRUE(sullaTabella(form, QStringLiteral("quadro_y")));
    const QString file = cartella.filePath(QStringLiteral("quadro_y.xml"));
    struct Caso {
        QString Comando;
        int Righe;  // rows of the dump written, -1 when none is
    };
    // The full export holds the single row inserted above. The structure export writes a readable
    // dump of the same name with no rows, and the structure view writes no file.
    const Caso casi[] = {{QStringLiteral("Esporta in XML"), 1}, {QStringLiteral("Esporta struttura tabella in xml"), 0},
                         {QStringLiteral("Visualizza struttura tabella"), -1}};
    for (const Caso &c : casi) {
        // The two exports write to the same path, so the file is removed before each case.
        // Otherwise a leftover could pass for fresh output, or make the view look as if it had
        // written one.
        QFile::remove(file);
        finestre.Cartella = cartella.path();
        // Dialogs and memos are cleared so that the checks below see only what this command
        // showed.
        host.Mostrati.clear();
        host.Memo.clear();
        host.Rispondi(100);  // "Tutti i records" where asked
        ASSERT_TRUE(esegui(form, c.Comando)) << c.Comando.toStdString();
        for (const TRichiestaDialogo &d : host.Mostrati)
            EXPECT_NE(d.Icona, TIconaDialogo::Errore) << d.Contenuto.toStdString();
        if (c.Righe < 0) {
            EXPECT_FALSE(QFileInfo::exists(file));
            // the listing in the text window (a message box where dialogs are not allowed)
            const QString testo = host.Memo.isEmpty() ? host.Testi().join(u'\n') : host.Memo[0].join(u'\n');
            // The listing gives position, name, type and length: descr is the second field, a
            // varchar of 30. The column spacing is part of what is compared.
            EXPECT_TRUE(testo.contains(QStringLiteral("2       descr                         varchar                   30")))
                << testo.toStdString();
            continue;
        }
        TTabellaDati dati;
        ASSERT_TRUE(LeggiFileXMLInTabellaDati(file, dati)) << c.Comando.toStdString();
        // Reading the dump back proves that it is well formed, and the row count tells data from
        // bare structure.
        EXPECT_EQ(dati.NumeroRighe(), c.Righe) << c.Comando.toStdString();
        EXPECT_TRUE(host.Testi().last().contains(QStringLiteral("Destinazione: ") + file)) << host.Testi().last().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(PrgConf.NomeFileLogEccezioni));
    PrgConf.NomeFileLogEccezioni.clear();
}

// "Cerca testo" typed and chosen in its window: the tables where the text occurs are listed with
// their rows, the text taken as typed ("%" is itself), "Pulisci" empties the list.
TEST_F(DbConsoleManutenzione, CercaTestoNellaFinestra)
{
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("descr"), tcText, 60);
    ASSERT_TRUE(CreaTabella(QStringLiteral("testi"), campi));
    // The rows are chosen so that "%" as a wildcard would show: "100%" anywhere must find two
    // rows, not three, and at the start one row, not two.
    for (const QString &v : {QStringLiteral("100% sicuro"), QStringLiteral("100 sicuro"), QStringLiteral("quasi 100%")})
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("testi"), {QStringLiteral("key1"), QStringLiteral("descr")}, {QStringLiteral("T"), v}));

    TCercaTestoForm finestra;
    finestra.show();
    EXPECT_TRUE(finestra.LabelHeader->text().isEmpty());
    EXPECT_EQ(finestra.RadioGroupLike->checkedId(), 2);  // "Contiene"
    struct Caso {
        QString Tasti;
        int Opzione;
        QString Atteso;  // the line of the table, empty when it must not match
    };
    // Options 0, 1 and 2 mean starts with, ends with and contains. "SICURO" ends two rows whatever
    // the case of the letters, but starts none, so the table must not be listed.
    const QList<Caso> casi = {
        {QStringLiteral("100%"), 2, QStringLiteral("Tabella: testi (2)")},
        {QStringLiteral("100%"), 0, QStringLiteral("Tabella: testi (1)")},
        {QStringLiteral("SICURO"), 1, QStringLiteral("Tabella: testi (2)")},
        {QStringLiteral("SICURO"), 0, QString()},
        {QStringLiteral("nessuno"), 2, QString()},
    };
    for (const Caso &c : casi) {
        finestra.EditTesto->clear();
        QTest::keyClicks(finestra.EditTesto, c.Tasti);
        // on the round box: a radio button takes only the clicks on its box and its words
        QAbstractButton *opzione = finestra.RadioGroupLike->button(c.Opzione);
        // The click lands 6 pixels from the left edge at mid height, and the next assertion stops
        // the test if it missed.
        QTest::mouseClick(opzione, Qt::LeftButton, {}, QPoint(6, opzione->height() / 2));
        ASSERT_TRUE(opzione->isChecked());
        // The list is emptied before each search, so a line from the previous case cannot satisfy
        // this one. The text was typed earlier and must survive the clearing, as the heading
        // checked below shows.
        QTest::mouseClick(finestra.ButtonPulisci, Qt::LeftButton);
        QTest::mouseClick(finestra.ButtonCerca, Qt::LeftButton);
        const QStringList righe = finestra.MemoResult->toPlainText().split(u'\n');
        EXPECT_TRUE(righe.contains(QStringLiteral("Verifica esistenza testo: ") + c.Tasti)) << righe.join(u'|').toStdString();
        // Filtering on the table's name without a count catches a match with any number of rows,
        // and ignores hits in other tables of the archive.
        if (c.Atteso.isEmpty())
            EXPECT_TRUE(righe.filter(QStringLiteral("Tabella: testi")).isEmpty()) << c.Tasti.toStdString();
        else
            EXPECT_TRUE(righe.contains(c.Atteso)) << c.Tasti.toStdString() << ' ' << righe.join(u'|').toStdString();
        // After a search the status panel must be blank and the search button enabled again, or
        // the next case could not start.
        EXPECT_TRUE(finestra.Pannello0->text().isEmpty());
        EXPECT_TRUE(finestra.ButtonCerca->isEnabled());
    }
    QTest::mouseClick(finestra.ButtonPulisci, Qt::LeftButton);
    EXPECT_TRUE(finestra.MemoResult->toPlainText().isEmpty());
    // each search says at its end whether the text was found
    EXPECT_EQ(host.Testi().size(), casi.size()) << host.Testi().join(u'|').toStdString();
}
