/*
 * Builds a real TMainForm in each test and checks its frame from outside: ribbon, status bar,
 * application button, tooltip and print-screen command. Input reaches the window through the
 * global PrgConf and through the events and clicks the tests send. What the frame displays is set
 * in PrgConf before the form is constructed, and the record outlives the test, so a value one test
 * relies on has to be set there. After show() the event loop is pumped, so that queued work is
 * done before the widgets are examined.
 */
#include "app/core/principale/comandimain.h"
#include "app/ui/mainform.h"
#include "app/ui/mainformcornice.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/userhint.h"
#include "foundation/ui/principale/barrastato.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

// Follows one window through three states: just shown, on "Compilazione", and back on "Home". Each
// block starts from the state the previous one left, so the blocks can't be reordered.
TEST(MainFormCornice, FinestraConRibbonEPannelliDiStato)
{
    PrgConf.AppInfo.UserName = QStringLiteral("studio");
    PrgConf.SelGruppo.Visibile = false;
    // A non-empty address is what keeps BottoneSitoInternet visible below; the test with the
    // address cleared expects it hidden.
    PrgConf.Copyright.Sito = QStringLiteral("https://www.marendil.it/");
    TMainForm form;
    TCorniceMain *cornice = form.Cornice();
    // An ASSERT, because the pointer is dereferenced from here on.
    ASSERT_NE(cornice, nullptr);
    // The shared helpers reach the window's parts.
    EXPECT_EQ(FinestraPrincipale().RibbonMainForm, cornice->Ribbon());
    EXPECT_EQ(FinestraPrincipale().StatusBarMain, cornice->StatusBar());
    EXPECT_EQ(FinestraPrincipale().BarraAvanzate, cornice->BarAvanzate());
    EXPECT_EQ(FinestraPrincipale().LabelHeader, form.LabelHeader());
    EXPECT_EQ(TrovaRibbonTab(QStringLiteral("Compilazione")), cornice->TabCompilazione());
    EXPECT_EQ(TrovaRibbonTab(QStringLiteral("Home")), cornice->TabHome());
    QStringList gruppi;
    for (TRibbonGruppo *g : cornice->TabCompilazione()->Gruppi())
        gruppi << g->Caption();
    EXPECT_EQ(gruppi, (QStringList{"Anagrafica unica", "Gruppo", "Avanzate", "Rintraccio immobili"}));
    for (int id : {50061, 50062, 50063, 50064})
        EXPECT_NE(TrovaBarItem(cornice->Ribbon(), id), nullptr) << id;
    EXPECT_EQ(cornice->StatusBar()->NumeroPannelli(), 7);

    // isVisible() is true only when the ancestors are shown too, so the visibility checks have to
    // come after show().
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(cornice->StatusBar()->Pannello(5)->text(), QStringLiteral("Nome utente: studio"));
    EXPECT_TRUE(form.findChild<QToolButton *>(QStringLiteral("BottoneSitoInternet"))->isVisible());
    EXPECT_FALSE(cornice->TabCompilazione()->Visibile());
    EXPECT_TRUE(cornice->BottoneApplicazione()->isVisible());
    // isHidden() looks at the widget's own state, so this holds whether or not the tab around the
    // group is showing.
    EXPECT_TRUE(cornice->BarRintraccioImmobili()->isHidden());
    EXPECT_FALSE(form.PannelloQuadriVisibile());
    EXPECT_TRUE(cornice->StatusBar()->isVisible());

    // The application button opens "Compilazione": the panel shows, the status bar hides.
    cornice->BottoneApplicazione()->click();
    // The second pass gives work queued during the first one a chance to finish before the checks.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(cornice->Ribbon()->TabCorrente(), cornice->TabCompilazione());
    EXPECT_TRUE(form.PannelloQuadriVisibile());
    EXPECT_FALSE(cornice->BottoneApplicazione()->isVisible());
    EXPECT_FALSE(cornice->StatusBar()->isVisible());
    // A verified declaration disables the registry cards.
    form.DoHandleEvent(MSG_DICHIARAZIONE_VERIFICATA, 1, 0);
    // The first argument carries the state: 1 disables the cards, 0 enables them again. Card 50061
    // is sampled for the first and 50064 for the second.
    EXPECT_FALSE(TrovaBarItem(cornice->Ribbon(), 50061)->isEnabled());
    form.DoHandleEvent(MSG_DICHIARAZIONE_VERIFICATA, 0, 0);
    EXPECT_TRUE(TrovaBarItem(cornice->Ribbon(), 50064)->isEnabled());

    // Another tab closes the declarant and the panel.
    cornice->Ribbon()->SetTabCorrente(cornice->TabHome());
    // No event pump here: the panel, the tab and the status bar have to change within
    // SetTabCorrente itself.
    EXPECT_FALSE(form.PannelloQuadriVisibile());
    EXPECT_FALSE(cornice->TabCompilazione()->Visibile());
    EXPECT_TRUE(cornice->StatusBar()->isVisible());
    form.hide();
}

TEST(MainFormCornice, PrintScreenScriveIlPdfNellaCartellaTemporanea)
{
    QTemporaryDir temp;
    // QTemporaryDir::path() has no trailing slash; it is added because the check below expects the
    // PDF path to start with this exact prefix.
    PrgConf.Dirs.Temp = temp.path() + QLatin1Char('/');
    TMainForm form;
    form.resize(800, 500);
    form.show();
    QApplication::processEvents();
    QStringList aperti;
    // Stands in for the document opener: it records the path and reports success, so no viewer is
    // started.
    form.Comandi().ApriDocumento = [&](const QString &f) {
        aperti << f;
        return true;
    };
    // With the setting off the command returns an empty path and leaves the folder empty.
    PrgConf.Impostazioni.Utente.PrintScreen = false;
    EXPECT_TRUE(form.Comandi().PrintScreen().isEmpty());
    EXPECT_TRUE(QDir(temp.path()).isEmpty());

    PrgConf.Impostazioni.Utente.PrintScreen = true;
    const QString pdf = form.Comandi().PrintScreen();
    PrgConf.Impostazioni.Utente.PrintScreen = false;
    ASSERT_FALSE(pdf.isEmpty());
    // The name is fourteen digits right after the last slash: "/12345678901234.pdf" matches,
    // "/1234.pdf" does not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/\\d{14}\\.pdf$")).match(pdf).hasMatch()) << pdf.toStdString();
    EXPECT_TRUE(pdf.startsWith(PrgConf.Dirs.Temp));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with this signature, so an empty file or another format fails here.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_EQ(aperti, QStringList{pdf});
    form.hide();
}

namespace {
// A control that fills the hint record when asked.
class TRiempiHint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == EventoUserHint) {
            UserHint.Caption = QStringLiteral("Codice fiscale");
            UserHint.HintInfo = QStringLiteral("Il codice del dichiarante");
        }
        // Returning false lets the event go on to the control; the filter only writes to the
        // shared UserHint record.
        return false;
    }
};
} // namespace

TEST(MainFormCornice, HintRiempitoDalControllo)
{
    TMainForm form;
    form.show();
    QApplication::processEvents();
    // The label has no tooltip of its own, so the expected text can only come from the hint
    // record.
    auto *controllo = new QLabel(QStringLiteral("CF"), form.centralWidget());
    controllo->show();
    TRiempiHint riempi;
    controllo->installEventFilter(&riempi);
    QHelpEvent richiesta(QEvent::ToolTip, QPoint(2, 2), controllo->mapToGlobal(QPoint(2, 2)));
    // sendEvent delivers synchronously, so the tooltip can be read on the next line.
    QApplication::sendEvent(controllo, &richiesta);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Codice fiscale\nIl codice del dichiarante"));
    // The tooltip is shared by the whole application; left open it would still be there for the
    // next test.
    QToolTip::hideText();
    form.hide();
}

TEST(MainFormCornice, SitoInternetNascostoSenzaIndirizzo)
{
    PrgConf.Copyright.Sito.clear();
    TMainForm form;
    form.show();
    QApplication::processEvents();
    auto *sito = form.findChild<QToolButton *>(QStringLiteral("BottoneSitoInternet"));
    // The button has to exist even without an address: it is hidden, not left out.
    ASSERT_NE(sito, nullptr);
    EXPECT_FALSE(sito->isVisible());
    form.hide();
}

// While connected the status bar says how the data travel: the test server is reached in plain
// text by the explicit choice, and the bar says so.
TEST(DbMainFormCornice, LaBarraDiStatoDiceComeViaggiaLaConnessione)
{
    RICHIEDI_BACKEND();
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    TMainForm form;
    form.show();
    QApplication::processEvents();
    // A server archive gives the warning followed by the server name; a file archive gives a fixed
    // sentence with no name.
    const QString atteso = archivio.IsPostgres() ? QStringLiteral("Connessione NON cifrata con ") + archivio.Parametri().Server
                                                 : QStringLiteral("Archivio su file, senza server");
    EXPECT_EQ(form.Cornice()->StatusBar()->Pannello(4)->text(), atteso);
    form.hide();
}
