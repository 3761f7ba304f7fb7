// The generic table editor's window, driven offscreen: opened by the common commands and by the
// console, edits that reach the table, the lock held while it is open.
#include "app/core/edizione/comandicomuni.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "exchange/ui/manutenzione/consoletabelleform.h"
#include "exchange/ui/manutenzione/editortabellaform.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the table editor through its real buttons and grid model, then reads the tables back with
// queries. The fixture creates a narrow and a wide table, and its helpers press buttons by their
// text, write cells in the current row and try the table lock as a second workstation. Where a
// command opens the editor as a modal window, a timer queued beforehand does the work inside it,
// and the checks on the results follow once the command has returned. The filter test instead
// prepares and shows the window directly.
const QString Addizionali = QStringLiteral("tbgen_2014_addizionali2013");

// Shared setup for the three tests. A run also fails in TearDown if an exception log was written,
// even when the test's own checks passed.
class DbEditorTabellaForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
        // The two widths matter: with 4 columns the grid stretches them to fill the window, with 7
        // it gives them equal widths that the user can change.
        crea(Addizionali, 4);
        crea(QStringLiteral("larga"), 7);
        const QStringList nomi{QStringLiteral("key1"), QStringLiteral("c1")};
        ASSERT_TRUE(InsertValoreCampo(Addizionali, nomi, {QStringLiteral("F205"), QStringLiteral("MILANO")}));
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("larga"), nomi, {QStringLiteral("A"), QStringLiteral("uno")}));
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("larga"), nomi, {QStringLiteral("B"), QStringLiteral("due")}));
        // The log goes to a fresh temporary folder, so a file found there at the end can come just
        // from this test.
        PrgConf.NomeFileLogEccezioni = log.filePath(QStringLiteral("ErrorLog.txt"));
        InstallaEditorTabella();
    }
    void TearDown() override
    {
        // Checked before the path is cleared, because afterwards there would be no file name to
        // look for.
        EXPECT_FALSE(QFileInfo::exists(PrgConf.NomeFileLogEccezioni));
        PrgConf.NomeFileLogEccezioni.clear();
        FreeLocks();
    }
    // colonne includes the key: 4 gives key1, c1, c2 and c3, and 7 ends with c6, which is
    // therefore grid column 6.
    void crea(const QString &nome, int colonne)
    {
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 10);
        for (int c = 1; c < colonne; ++c)
            AggiungiCampoListaCampi(campi, QStringLiteral("c") + QString::number(c), tcText, 30);
        ASSERT_TRUE(CreaTabella(nome, campi));
    }
    // The first button with this text is clicked. A missing one records a failure but does not
    // stop the caller, which goes on with its next step.
    static void premi(QWidget &w, const QString &testo)
    {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == testo) {
                b->click();
                // Lets the events queued by the click run before the caller looks at the window
                // again.
                QApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "bottone mancante: " << testo.toStdString();
    }
    // Writes to the row that is current now, so the button pressed before decides which record is
    // changed.
    static void scrivi(QTableView *griglia, int colonna, const QString &testo)
    {
        QAbstractItemModel *m = griglia->model();
        ASSERT_TRUE(m->setData(m->index(griglia->currentIndex().row(), colonna), testo));
    }
    // Another workstation asks for the table's lock: true when granted (and released at once).
    bool altraPostazioneOttiene(const QString &tabella)
    {
        const TDBParams &p = archivio.Parametri();
        // A different user, workstation and program identity makes this a rival for the lock and
        // not its present owner.
        TLocks altra(p, p.Database, TIdentitaLock{QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"),
                                                  QStringLiteral("Redditi")});
        EXPECT_TRUE(altra.ApriTabellaLocks());
        // The rival must ask for the same normalized id as the editor, or the two locks would not
        // collide.
        const QString id = NormalizzaIdLock(tabella, ltTabella);
        // Zero means granted; another result means that the table is held.
        const bool ottenuto = altra.StartLockTabella(id, QStringLiteral("Prova"), 1000) == 0;
        if (ottenuto)
            altra.EndLockTabella(id, 1000);
        return ottenuto;
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
    QTemporaryDir log;
};

} // namespace

TEST_F(DbEditorTabellaForm, ComandoComuneApreLEditorCheScriveInMaiuscolo)
{
    QString titolo, primaColonna;
    bool riempie = false, tenuta = true;
    // The command returns after the editor is closed, so the work on the window has to be queued
    // first; it runs in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        // The dialog is created inside the command, so it can be reached just by searching the
        // visible top-level windows for its object name.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == QLatin1String("EditDbGridForm") && d->isVisible()) {
                titolo = d->windowTitle();
                auto *griglia = d->findChild<QTableView *>(QStringLiteral("Griglia"));
                primaColonna = griglia->model()->headerData(0, Qt::Horizontal).toString();
                riempie = griglia->horizontalHeader()->sectionResizeMode(0) == QHeaderView::Stretch;
                // Tried while the editor is open; the same attempt after the command has returned
                // must succeed.
                tenuta = !altraPostazioneOttiene(Addizionali);
                // a row without its code is dropped with the message; one with it is written
                premi(*d, QStringLiteral("Inserisci"));
                scrivi(griglia, 1, QStringLiteral("roma"));
                premi(*d, QStringLiteral("Conferma"));
                premi(*d, QStringLiteral("Inserisci"));
                // Typed in lower case on purpose: h501 and roma are expected in the table as H501
                // and ROMA.
                scrivi(griglia, 0, QStringLiteral("h501"));
                scrivi(griglia, 1, QStringLiteral("roma"));
                premi(*d, QStringLiteral("Conferma"));
                // the first row edited and left in edit state: closing writes it
                premi(*d, QStringLiteral("Primo"));
                premi(*d, QStringLiteral("Modifica"));
                // Grid column 2 is c2 of the first record, F205. No Conferma follows, so the value
                // reaches the table through Chiudi alone.
                scrivi(griglia, 2, QStringLiteral("delibera n. 3"));
                premi(*d, QStringLiteral("Chiudi"));
            }
    });
    ASSERT_TRUE(EseguiComandoComune(CmdEditAddizionali2013));
    EXPECT_EQ(titolo, QStringLiteral("Manutenzione della tabella: ") + Addizionali);
    EXPECT_EQ(primaColonna, QStringLiteral("Codice"));
    EXPECT_TRUE(riempie);
    EXPECT_TRUE(tenuta);
    EXPECT_TRUE(altraPostazioneOttiene(Addizionali));
    // Two records and not three: the row with roma but no code was dropped.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, c1 from tbgen_2014_addizionali2013 order by key1")),
              (QStringList{QStringLiteral("F205|MILANO"), QStringLiteral("H501|ROMA")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select c2 from tbgen_2014_addizionali2013 where key1 = \"F205\"")),
              QStringList{QStringLiteral("DELIBERA N. 3")});
    // A single message, from the row without a code; closing with an edit pending asks nothing.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Campo [Codice] non assegnato")});
}

TEST_F(DbEditorTabellaForm, FiltroSenzaSchedaEColonneLarghe)
{
    struct Caso {
        QString Campo, Valore;
        int Righe;
        // Whether the panel with the single record is expected to be visible.
        bool Scheda;
    };
    // The lower-case b finds key B, Z finds nothing, and a filter on a column that does not exist
    // is ignored, giving both rows as with no filter. The panel is hidden when a filter applies,
    // even with no match.
    const QList<Caso> casi = {
        {{}, {}, 2, true},
        {QStringLiteral("key1"), QStringLiteral("b"), 1, false},
        {QStringLiteral("key1"), QStringLiteral("Z"), 0, false},
        {QStringLiteral("manca"), QStringLiteral("b"), 2, true},
    };
    for (const Caso &c : casi) {
        TEditDbGridForm f;
        ASSERT_TRUE(f.Prepara(QStringLiteral("larga"), {}, -1, QStringLiteral("Prova"), true, c.Campo, c.Valore));
        f.show();
        // isVisible() on the panel and labels below has a meaning just once the window has been
        // shown.
        QApplication::processEvents();
        auto *griglia = f.findChild<QTableView *>(QStringLiteral("Griglia"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Prova"));
        EXPECT_EQ(griglia->model()->rowCount(), c.Righe) << c.Valore.toStdString();
        EXPECT_EQ(f.findChild<QTableView *>(QStringLiteral("Record"))->isVisible(), c.Scheda) << c.Valore.toStdString();
        EXPECT_EQ(griglia->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        // The first and last of the seven columns are compared.
        EXPECT_EQ(griglia->columnWidth(0), griglia->columnWidth(6));
        bool vuota = false, totale = false;
        // The labels are recognised by their text, so the flags are gathered over all of them. The
        // notice for an empty grid must show for Z alone, while the total must be right in each
        // case, zero included.
        for (QLabel *l : f.findChildren<QLabel *>()) {
            vuota |= l->text() == QLatin1String("Nessun dato da visualizzare") && l->isVisible();
            totale |= l->text() == QStringLiteral(" Totale elementi: ") + QString::number(c.Righe);
        }
        EXPECT_EQ(vuota, c.Righe == 0) << c.Valore.toStdString();
        EXPECT_TRUE(totale) << c.Valore.toStdString();
        EXPECT_GE(f.width(), 786);
        f.reject();
    }
    // Neither an empty result nor the unknown column produces a message.
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbEditorTabellaForm, ModificaDallaConsoleSullaTabellaSelezionata)
{
    TListEditDBGridForm console;
    QApplication::processEvents();
    // The list is widened to all tables before larga is looked for in it.
    for (QRadioButton *r : console.findChildren<QRadioButton *>())
        if (r->text() == QLatin1String("Tutte"))
            r->click();
    auto *lista = console.findChild<QTableWidget *>();
    ASSERT_TRUE(lista);
    // Selected by name, as its position depends on the other tables of the archive.
    for (int r = 0; r < lista->rowCount(); ++r)
        if (lista->item(r, 0)->text() == QLatin1String("larga"))
            lista->setCurrentCell(r, 0);
    ASSERT_EQ(lista->item(lista->currentRow(), 0)->text(), QStringLiteral("larga"));
    QString titolo;
    // Queued before the button is pressed, because the console's Modifica returns after the editor
    // is closed.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == QLatin1String("EditDbGridForm") && d->isVisible()) {
                titolo = d->windowTitle();
                // Moves to the record with key B, the one read back at the end.
                premi(*d, QStringLiteral("Ultimo"));
                premi(*d, QStringLiteral("Modifica"));
                scrivi(d->findChild<QTableView *>(QStringLiteral("Griglia")), 6, QStringLiteral("ultima colonna"));
                premi(*d, QStringLiteral("Conferma"));
                // Conferma has already written the record, so this just closes the window and lets
                // the console go on.
                d->reject();
            }
    });
    premi(console, QStringLiteral("Modifica"));
    // Opened from the console the title is the bare table name, without the prefix that the common
    // command adds.
    EXPECT_EQ(titolo, QStringLiteral("larga"));
    EXPECT_EQ(RigheQuery(QStringLiteral("select c6 from larga where key1 = \"B\"")), QStringList{QStringLiteral("ULTIMA COLONNA")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
