/*
 * Checks that the Qt windows and the plain form objects behind them stay in step. A window is
 * built over a form or obtained from a Create function through the installed host; the test then
 * types, clicks or calls the form and compares the widgets with the form's state. Windows that run
 * work after being shown need the event loop to turn, so those tests wait for a condition under a
 * common time limit. The host, the main window parts, the splash and PrgConf are global and must
 * be set before use and released before the objects they refer to go away.
 */
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/logform.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/ricerca.h"
#include "foundation/core/finestre/selezione.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/host/avanzamentoqt.h"
#include "foundation/ui/principale/barrastato.h"
#include "foundation/ui/dialoghi/finddbform.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/host/finestreqt.h"
#include "foundation/ui/dialoghi/logformqt.h"
#include "foundation/ui/dialoghi/msgmemoform.h"
#include "foundation/ui/dialoghi/selectform.h"
#include "aiutitest.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QListWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
// The code is the first three letters in capitals, so "Rossi" and "Rosati" share ROS. In the name
// column "ro" matches rows 0 and 2.
TTabellaDati nominativi()
{
    TTabellaDati t;
    t.Campi << TCampoDati{QStringLiteral("CODICE")} << TCampoDati{QStringLiteral("NOME")};
    for (const char *n : {"Rossi", "Bianchi", "Rosati", "Verdi"})
        t.Righe << QVariantList{QString::fromLatin1(n).left(3).toUpper(), QString::fromLatin1(n)};
    return t;
}

// The Qt windows installed, the modal choosers answered by the test.
class TFinestreQtProva : public TFinestreQt {
public:
    // Takes the place of the current host while it lives. Windows created through it should be
    // gone before it is destroyed.
    TFinestreQtProva() { ImpostaInterfacciaFinestre(this); }
    ~TFinestreQtProva() override { ImpostaInterfacciaFinestre(nullptr); }
    // Keeps the proposed name for the test to check and answers with Scelta, where an empty string
    // stands for a cancelled choice.
    QString ScegliFileDaSalvare(const QString &, const QString &, const QString &proposto, const QString &) override
    {
        Proposto = proposto;
        return Scelta;
    }
    QString Proposto, Scelta;
};

// Counts top-level widgets by class name, hidden ones included. A count of 0 therefore proves that
// the window was destroyed and not merely hidden.
int contaFinestre(const char *classe)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        n += w->inherits(classe) ? 1 : 0;
    return n;
}
} // namespace

TEST(FinestreQt, SelezioneSpunteFiltroEAnnulla)
{
    const TTabellaDati dati = nominativi();
    TSelectForm form(dati, {});
    form.LoadDataSet();
    TSelectFormQt finestra(form);
    finestra.show();
    QAbstractItemModel *m = finestra.TableView()->model();
    // The model's column 0 holds the ticks, while the column list starts with the data fields.
    // Index 1 in that list is therefore NOME, which is column 2 of the model.
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Selezione"));
    EXPECT_EQ(finestra.EditColonna()->currentText(), QStringLiteral("CODICE"));
    // Ticks through the model as a user's click would: the form and the status bar must both
    // follow.
    m->setData(m->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(form.Selezionata(1));
    EXPECT_EQ(finestra.StatusBar()->Pannello(1)->text(), QStringLiteral("Selezionati: 1"));

    finestra.EditColonna()->setCurrentIndex(1);
    // The keys arrive one at a time in the edit box, so the filter runs as the user types, with no
    // button to press.
    QTest::keyClicks(finestra.EditTesto(), QStringLiteral("ro"));
    EXPECT_FALSE(form.Selezionata(1));  // typing cleared the tick
    EXPECT_EQ(m->rowCount(), 2);
    finestra.SelDeselTutti(true);
    // The form is asked by row number in the full table: the visible rows are 0 and 2, while 3 was
    // filtered out and stays clear.
    EXPECT_TRUE(form.Selezionata(0));
    EXPECT_TRUE(form.Selezionata(2));
    EXPECT_FALSE(form.Selezionata(3));
    // The total counts the rows left by the filter, not the four in the table.
    EXPECT_EQ(finestra.StatusBar()->Pannello(0)->text(), QStringLiteral("Totale: 2"));
    // The box now holds "rox", which matches no name, so the grid empties and the notice for an
    // empty list appears.
    QTest::keyClicks(finestra.EditTesto(), QStringLiteral("x"));
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_TRUE(finestra.LabelVuota()->isVisible());
    finestra.reject();
    EXPECT_EQ(finestra.result(), QDialog::Rejected);
}

TEST(FinestreQt, SelezioneChiusaDalSistemaNonRestituisceNulla)
{
    TFinestreQtProva host;
    const TTabellaDati dati = nominativi();
    // ViewSelectForm blocks until its window is closed, so the closing has to be queued
    // beforehand. The timer fires inside the window's own event loop.
    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<TSelectFormQt *>(w))
                s->close();
    });
    // Closing by the window frame must count as a cancel and give null, even though nobody pressed
    // a button.
    EXPECT_FALSE(ViewSelectForm(QString(), QString(), QString(), {}, dati, {}, false));
}

TEST(FinestreQt, RicercaRiparteEDiceRicercaTerminata)
{
    TMessaggiScriptati messaggi;
    TAvviata avviata;
    TTabellaDati dati = nominativi();
    TFindDBForm form(dati, QStringLiteral("NOME"), QStringLiteral("Nome"));
    TFindDBFormQt finestra(form);
    EXPECT_EQ(finestra.Criterio()->currentText(), QStringLiteral("Contiene"));
    QTest::keyClicks(finestra.EditTesto(), QStringLiteral("ros"));
    // The search starts after the current row, so "Rossi" in row 0 is passed over and "Rosati" in
    // row 2 is found.
    finestra.TrovaSuccessivo()->click();
    EXPECT_EQ(dati.RigaCorrente, 2);
    // Return in the edit box starts the same search as the button. Nothing matches below row 2, so
    // the cursor stays there and the end is announced.
    QTest::keyClick(finestra.EditTesto(), Qt::Key_Return);
    EXPECT_EQ(dati.RigaCorrente, 2);
    EXPECT_EQ(messaggi.Testi(), QStringList{QStringLiteral("Ricerca terminata")});
}

TEST(FinestreQt, ProgressTieneLaBarraConFooterMenoUno)
{
    TFinestreQtProva host;
    std::unique_ptr<TProgressForm> p = CreateProgressForm(QStringLiteral("Calcolo stato quadri"));
    // The Create function returns the plain type; the cast shows that the installed host supplied
    // the Qt window and gives access to its widgets.
    auto *finestra = dynamic_cast<TProgressFormQt *>(p.get());
    ASSERT_NE(finestra, nullptr);
    EXPECT_TRUE(finestra->isVisible());
    p->ImpostaDescrizione(QStringLiteral("Quadro RN"), 55);
    // With -1 the footer changes and the bar must still read 55.
    p->ImpostaFooter(QStringLiteral("3 di 10"), -1);
    EXPECT_EQ(finestra->ProgressBar()->value(), 55);
    EXPECT_EQ(finestra->LabelFooter()->text(), QStringLiteral("3 di 10"));
    EXPECT_EQ(finestra->LabelHeader()->text(), QStringLiteral("Calcolo stato quadri"));
    FreeProgressForm(p);
    EXPECT_EQ(contaFinestre("TProgressFormQt"), 0);
}

TEST(FinestreQt, SplashUnaSolaFinestra)
{
    TFinestreQtProva host;
    CreateSplashForm();
    // The second call must not open another window.
    CreateSplashForm();
    EXPECT_EQ(contaFinestre("TSplashFormQt"), 1);
    SetSplashCaption(QStringLiteral("Creazione tabelle"), 40, 100);
    // The splash is reached through its global pointer, which FreeSplashForm makes invalid, so it
    // is not used after that call.
    auto *splash = dynamic_cast<TSplashFormQt *>(SplashForm());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->ProgressBar()->value(), 40);
    EXPECT_EQ(splash->Caption()->text(), QStringLiteral("Creazione tabelle"));
    FreeSplashForm();
    EXPECT_EQ(contaFinestre("TSplashFormQt"), 0);
}

TEST(FinestreQt, SplashDisegnaLaBarraUnaVoltaPerPasso)
{
    // the bar's paintings and the value each showed
    class TDisegniBarra : public QObject {
    public:
        QList<int> Valori;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // The cast holds because the filter is installed on the progress bar alone. Returning
            // false lets the painting go ahead, so watching does not alter what is measured.
            if (e->type() == QEvent::Paint)
                Valori << static_cast<QProgressBar *>(o)->value();
            return false;
        }
    };
    TFinestreQtProva host;
    CreateSplashForm();
    auto *splash = dynamic_cast<TSplashFormQt *>(SplashForm());
    ASSERT_NE(splash, nullptr);
    // Nothing is painted before the window is exposed, and a late first painting would spoil the
    // counts below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash, LimiteAttesaMs));
    TDisegniBarra disegni;
    splash->ProgressBar()->installEventFilter(&disegni);
    // the first step after the window shows is painted at once, the others with the next events;
    // large steps and small: each shows its value, painted once
    for (const int posizione : {60, 61, 2, 100}) {
        disegni.Valori.clear();
        SetSplashCaption(QStringLiteral("Passo"), posizione, 100);
        ASSERT_TRUE(QTest::qWaitFor([&] { return disegni.Valori.contains(posizione); }, LimiteAttesaMs)) << posizione;
        // Delivers updates still in the queue, so that a second painting of the same step would be
        // recorded before the comparison.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(disegni.Valori, QList<int>{posizione}) << posizione;
    }
    // Stop watching before the window closes, while both the bar and the filter still exist.
    splash->ProgressBar()->removeEventFilter(&disegni);
    FreeSplashForm();
}

TEST(FinestreQt, WaitFormRifiutaLaChiusuraERipristinaIlCursore)
{
    TFinestreQtProva host;
    std::unique_ptr<TWaitForm> w = CreateWaitForm(QStringLiteral("Backup"), 100, -1);
    auto *finestra = dynamic_cast<TWaitFormQt *>(w.get());
    ASSERT_NE(finestra, nullptr);
    EXPECT_EQ(finestra->x(), 100);
    // The list has one entry for each of the rows 1 to 9 that the form can hold.
    EXPECT_EQ(finestra->Lista()->count(), 9);
    // The user cannot close the window while the work goes on: it goes away only through
    // FreeWaitForm.
    EXPECT_FALSE(finestra->close());
    // Guards the next line, because Qt returns null when no override cursor is set. After the
    // window is freed it must be null again, or the wait cursor would stay on the whole program.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    FreeWaitForm(w);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FinestreQt, LogFormRestaApertaSeIlCallbackFallisce)
{
    TMessaggiScriptati messaggi;
    TAvviata avviata;
    // Closing at the end is requested with true, yet the exception must keep the window open so
    // that the user can read the log.
    TLogForm form([](TLogForm &f) {
        f.StatusMeter2(30);
        f.AddText(QStringLiteral("<b>non è html</b>"));
        throw std::runtime_error("guasto");
    }, true);
    TLogFormQt finestra(form);
    finestra.show();
    // The callback does not run inside show() but once events are processed, so wait for the flag
    // instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finestra.Eseguito(); }, LimiteAttesaMs));
    EXPECT_TRUE(finestra.isVisible());
    // The tags must come out as typed, not turned into bold text.
    EXPECT_EQ(finestra.RichEdit1()->toPlainText(), QStringLiteral("<b>non è html</b>"));
    // StatusMeter2 drives the bar at index 1, which stays visible after the failure.
    EXPECT_TRUE(finestra.ProgressBar(1)->isVisible());
    EXPECT_EQ(messaggi.Mostrati.size(), 1);

    // texts are shown as typed
    TLogForm commerciale([](TLogForm &f) {
        f.AddText(QStringLiteral("R&D & soci"));
        // Text that already looks like an entity must not be decoded to "A & B".
        f.AddText(QStringLiteral("A &amp; B"));
        throw std::runtime_error("resta aperta");
    }, true);
    TLogFormQt conEcommerciale(commerciale);
    conEcommerciale.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return conEcommerciale.Eseguito(); }, LimiteAttesaMs));
    EXPECT_EQ(conEcommerciale.RichEdit1()->toPlainText(), QStringLiteral("R&D & soci\nA &amp; B"));
    EXPECT_EQ(messaggi.Mostrati.size(), 2);
    // This form is never run; its label is set directly below, once the window is attached, to see
    // the text pass from form to window.
    TLogForm etichette([](TLogForm &f) { f.StatusLabel1(QStringLiteral("Rossi & Bianchi <s.n.c.>")); }, false);
    TLogFormQt conEtichette(etichette);
    etichette.StatusLabel1(QStringLiteral("Rossi & Bianchi <s.n.c.>"));
    // Plain format matters because Qt would otherwise guess the format from the text, and
    // "<s.n.c.>" resembles a tag.
    EXPECT_EQ(conEtichette.Label(0)->textFormat(), Qt::PlainText);
    EXPECT_EQ(conEtichette.Label(0)->text(), QStringLiteral("Rossi & Bianchi <s.n.c.>"));

    // With no callback and no closing at the end, the run still has to finish and leave the window
    // open.
    TLogForm vuota({}, false);
    TLogFormQt senzaCallback(vuota);
    senzaCallback.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return senzaCallback.Eseguito(); }, LimiteAttesaMs));
    EXPECT_TRUE(senzaCallback.isVisible());
    // The opposite case: the callback succeeds and closing was asked for, so the window goes away
    // by itself.
    TLogForm chiude([](TLogForm &f) { f.StatusLabel1(QStringLiteral("x")); }, true);
    TLogFormQt automatica(chiude);
    automatica.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return automatica.Eseguito(); }, LimiteAttesaMs));
    EXPECT_FALSE(automatica.isVisible());
}

TEST(FinestreQt, PannelliDellaBarraDiStato)
{
    QMainWindow principale;
    auto *barra = new TBarraStato(3);
    // The main window takes ownership of the bar and, below, of the central label, so neither is
    // deleted here.
    principale.setStatusBar(barra);
    auto *header = new QLabel(QStringLiteral("Dichiarante: ROSSI"));
    principale.setCentralWidget(header);
    TFinestraPrincipale parti;
    parti.Form = &principale;
    parti.StatusBarMain = barra;
    parti.LabelHeader = header;
    // From here the status bar and heading functions act on these widgets, reached through the
    // registered parts.
    ImpostaFinestraPrincipale(parti);
    principale.setGeometry(0, 0, 1000, 700);
    principale.show();
    // Empty text hides a panel, and new text shows it again at least as wide as the text needs.
    SetTextStatusBar(2, QString(), 0, -1);
    EXPECT_FALSE(barra->Pannello(2)->isVisible());
    SetTextStatusBar(2, QStringLiteral("Utente: mrossi"), 0, -1);
    EXPECT_TRUE(barra->Pannello(2)->isVisible());
    EXPECT_GE(barra->Pannello(2)->width(), barra->fontMetrics().horizontalAdvance(QStringLiteral("Utente: mrossi")));
    // The third argument is a minimum width: one letter still gets 200 pixels.
    SetTextStatusBar(1, QStringLiteral("x"), 200, -1);
    EXPECT_GE(barra->Pannello(1)->width(), 200);
    // The bar has panels 0 to 2, so index 3 is out of range and must be ignored.
    SetTextStatusBar(3, QStringLiteral("fuori"), 0, -1);
    QString testo;
    GetTestoIntestazione(testo);
    EXPECT_EQ(testo, QStringLiteral("Dichiarante: ROSSI"));

    QWidget finestra;
    AdattaFormAMainForm(&finestra, false, true);
    // The window keeps 30 pixels free on either side: with a main window 1000 wide it is 940 wide
    // and starts 30 from the left.
    EXPECT_EQ(finestra.width(), principale.width() - 60);
    EXPECT_EQ(finestra.x(), principale.geometry().left() + 30);
    // Unregisters the parts before the local widgets are destroyed. The next call would hide the
    // panel if it still reached the bar, so a visible panel proves that it did nothing.
    ImpostaFinestraPrincipale({});
    SetTextStatusBar(2, QString(), 0, -1);
    EXPECT_TRUE(barra->Pannello(2)->isVisible());
}

TEST(FinestreQt, EsportaGrigliaSelezionataInXlsx)
{
    TFinestreQtProva host;
    TMessaggiScriptati messaggi;
    TAvviata avviata;
    QTemporaryDir temp;
    PulisciPrgConf();
    PrgConf.Dirs.Documenti = temp.path();
    QStandardItemModel modello(3, 2);
    modello.setHorizontalHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Importo")});
    for (int r = 0; r < 3; ++r) {
        modello.setItem(r, 0, new QStandardItem(QStringLiteral("R%1").arg(r)));
        auto *importo = new QStandardItem;
        // The amount is stored as a number and not as text: 0, 100.5 and 201 for the three rows.
        importo->setData(100.5 * r, Qt::EditRole);
        modello.setItem(r, 1, importo);
    }
    QTableView griglia;
    griglia.setModel(&modello);
    griglia.selectRow(1);
    host.Scelta = temp.filePath(QStringLiteral("uscita.xlsx"));
    messaggi.Rispondi(101);  // do not open it
    EsprtaInXLS(&griglia, QString(), false);
    // With no name given, the proposal is the default name inside the configured documents folder.
    EXPECT_EQ(host.Proposto, temp.filePath(QStringLiteral("Esporta.xlsx")));
    EXPECT_TRUE(QFile::exists(host.Scelta));
    ASSERT_EQ(messaggi.Testi(), QStringList{QStringLiteral("Vuoi aprire il file: ") + host.Scelta});
    // An empty answer cancels the export. The old ending is still corrected in the proposal, but
    // no second question appears, so the message count stays at 1.
    host.Scelta.clear();
    EsprtaInXLS(&griglia, QStringLiteral("Elenco.xls"), true);
    EXPECT_EQ(host.Proposto, temp.filePath(QStringLiteral("Elenco.xlsx")));
    EXPECT_EQ(messaggi.Mostrati.size(), 1);
    PulisciPrgConf();
}

TEST(FinestreQt, MemoIntestazioneEPdf)
{
    QTemporaryDir temp;
    PulisciPrgConf();
    PrgConf.Dirs.Temp = temp.path();
    QStringList righe;
    // Enough lines to run over several pages: the page count below depends on this number.
    for (int i = 0; i < 150; ++i)
        righe << QStringLiteral("Riga %1").arg(i);
    TMsgMemoForm memo(righe, QStringLiteral("Errore"), true);
    EXPECT_EQ(memo.LabelHeader()->text(), QStringLiteral("Errore"));
    memo.show();
    EXPECT_TRUE(memo.BottoneStampa()->toolTip().startsWith(QStringLiteral("Stampa su ")));
    const QString pdf = memo.CreaPDF();
    EXPECT_EQ(pdf, temp.filePath(QStringLiteral("Messaggio.pdf")));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    EXPECT_TRUE(dati.startsWith("%PDF"));
    // Each pattern ends with the character after "Page", so that the "/Type /Pages" node, which
    // groups the pages, is not counted. The 150 lines must fill three pages.
    EXPECT_EQ(dati.count("/Type /Page\n") + dati.count("/Type /Page\r") + dati.count("/Type /Page "), 3);
    // no support address configured: no "Assistenza online" button
    auto *assistenza = memo.findChild<QPushButton *>(QStringLiteral("BottoneAssistenza"));
    // The button exists even when it is not offered, so the test looks for it first and then
    // checks that it is hidden.
    ASSERT_NE(assistenza, nullptr);
    EXPECT_FALSE(assistenza->isVisible());
    // The address is set before a second window is built, which must then show the button.
    PrgConf.Support.URLTicket = QStringLiteral("https://assistenza.example.it/");
    TMsgMemoForm conIndirizzo(righe, QStringLiteral("Errore"), true);
    conIndirizzo.show();
    EXPECT_TRUE(conIndirizzo.findChild<QPushButton *>(QStringLiteral("BottoneAssistenza"))->isVisible());
    PulisciPrgConf();
}

// The file choosers list dates, sizes and kinds in the program's Italian form whatever the system's
// language, the date column wide enough for them.
TEST(FinestreQt, DialogoFileInItaliano)
{
    const QLocale prima;
    // The default locale belongs to the whole process. The guard puts it back even when a failed
    // ASSERT leaves the test early.
    const auto ripristina = qScopeGuard([&] { QLocale::setDefault(prima); });
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QTemporaryDir cartella;
    QFile file(cartella.filePath(QStringLiteral("dichiarazione.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1536, 'x'));
    // Flush before setting the time: bytes written out later, at closing, would replace it with
    // the current time.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2025, 3, 7), QTime(14, 5)), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(QDir(cartella.path()).mkdir(QStringLiteral("ricevute")));
    QFileDialog dialogo(nullptr, QStringLiteral("Apri"), cartella.path());
    // Must come before the search for the list: "treeView" is a child of Qt's own dialog, and the
    // last check confirms that the native one is turned off.
    PreparaDialogoFile(dialogo);
    auto *lista = dialogo.findChild<QTreeView *>(QStringLiteral("treeView"));
    ASSERT_TRUE(lista);
    QAbstractItemModel *modello = lista->model();
    // the folder is read in the background
    ASSERT_TRUE(QTest::qWaitFor([&] { return modello->rowCount(lista->rootIndex()) == 2; }, LimiteAttesaMs));
    // folders first
    const auto cella = [&](int colonna, int riga = 1) { return modello->index(riga, colonna, lista->rootIndex()).data().toString(); };
    EXPECT_EQ(cella(0, 0), QStringLiteral("ricevute"));
    EXPECT_EQ(cella(2, 0), QStringLiteral("Cartella"));
    EXPECT_EQ(cella(0), QStringLiteral("dichiarazione.pdf"));
    EXPECT_EQ(cella(2), QStringLiteral("File PDF"));
    EXPECT_EQ(cella(3), QStringLiteral("07/03/2025 14:05"));
    // The expected size is formatted with the default locale set above, so it follows Italian
    // rules.
    EXPECT_EQ(cella(1), QLocale().formattedDataSize(1536));
    EXPECT_GE(lista->header()->sectionSize(3), QFontMetrics(lista->font()).horizontalAdvance(cella(3)));
    EXPECT_TRUE(dialogo.testOption(QFileDialog::DontUseNativeDialog));
}
