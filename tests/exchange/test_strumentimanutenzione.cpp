// The maintenance windows driven as a user would: tick, confirm, stop with "Fine", read the memo.
#include "app/core/edizione/comandicomuni.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "exchange/ui/manutenzione/cancellazionecodiciform.h"
#include "exchange/ui/manutenzione/consoletabelleform.h"
#include "exchange/ui/manutenzione/elementiform.h"
#include "exchange/ui/manutenzione/strumenticodiceform.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/ribbon.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// NUOVO is the destination of the rename and must be in no table beforehand. ALTRO belongs to a
// second declarant whose rows the operations on the first must leave alone.
const QString NUOVO = QStringLiteral("BNCLRA85C41F205P");
const QString ALTRO = QStringLiteral("VRDGPP70B02F205Z");

// Gives each test a new archive with three tables: anagrafica, frontespizio and quadro_a, the last
// holding numbered elements under each code. The program's global settings point at them for the
// length of the test. Members are destroyed in reverse order, so the archive goes before the
// temporary folder and the message host.
class DbStrumentiManutenzione : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // The locks take the database name from the archive's parameters, so the archive is opened
        // first.
        ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
        // Kept in the temporary folder, so the file can exist at the end only if this test wrote
        // it.
        PrgConf.NomeFileLogEccezioni = log.filePath(QStringLiteral("ErrorLog.txt"));
        // Stands in for the lookup of table names by resource id: 0 is the registry, 3 the
        // declarants' table, and other ids give an empty name. The 3 must agree with SelDich.IdRes
        // below.
        ImpostaRisolviNomeTabellaRes([](int IdRes, bool) {
            return IdRes == 0 ? QStringLiteral("anagrafica") : IdRes == 3 ? QStringLiteral("frontespizio") : QString();
        });
        PrgConf.SelDich.IdRes = 3;
        PrgConf.SelDich.NomeCampoCognome = QStringLiteral("denominazi");
        // The declarant's name is held in the single column denominazi, so no separate column for
        // the first name is set.
        PrgConf.SelDich.NomeCampoNome.clear();
        crea(QStringLiteral("anagrafica"), {{QStringLiteral("key1"), 16}, {QStringLiteral("part_iva"), 11},
                                            {QStringLiteral("cogn_rag_s"), 60}, {QStringLiteral("nome"), 30}});
        crea(QStringLiteral("frontespizio"), {{QStringLiteral("key1"), 16}, {QStringLiteral("denominazi"), 60}});
        // Built by hand because key2 must be an integer, while crea makes text columns only. The
        // integer is what lets the elements be renumbered and sorted as numbers.
        TListaCampiDef elementi;
        AggiungiCampoListaCampi(elementi, QStringLiteral("key1"), tcText, 20);
        AggiungiCampoListaCampi(elementi, QStringLiteral("key2"), tcInteger, 0);
        AggiungiCampoListaCampi(elementi, QStringLiteral("descr"), tcText, 60);
        AggiungiCampoListaCampi(elementi, QStringLiteral("ultmoddate"), tcText, 12);
        AggiungiCampoListaCampi(elementi, QStringLiteral("username"), tcText, 30);
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_a"), elementi));
    }
    void TearDown() override
    {
        // The settings changed in SetUp are global and would reach the next test if not put back.
        // The log path is cleared last, because the check on the file still needs it. GoogleTest
        // runs this even when SetUp stopped at a failed assertion.
        FreeLocks();
        ImpostaRisolviNomeTabellaRes(nullptr);
        PrgConf.SelDich.IdRes = 0;
        PrgConf.SelDich.NomeCampoCognome.clear();
        // nothing went to the exception log either
        EXPECT_FALSE(QFile::exists(PrgConf.NomeFileLogEccezioni));
        PrgConf.NomeFileLogEccezioni.clear();
    }
    // Creates a table of text columns from pairs of name and width. ASSERT_TRUE needs a void
    // function and leaves only this one when it fails, so the caller goes on.
    void crea(const QString &nome, const QList<QPair<QString, int>> &colonne)
    {
        TListaCampiDef campi;
        for (const auto &c : colonne)
            AggiungiCampoListaCampi(campi, c.first, tcText, c.second);
        ASSERT_TRUE(CreaTabella(nome, campi));
    }
    // Inserts one row; fields and values are matched by position. On failure the messages shown so
    // far are printed, since they may tell the reason.
    void riga(const QString &tabella, const QStringList &campi, const QVariantList &valori)
    {
        ASSERT_TRUE(InsertValoreCampo(tabella, campi, valori)) << host.Testi().join(u'|').toStdString();
    }
    // Finds a top-level row by the exact text of a column, null if there is none. The code is in
    // column 1 by default because column 0 holds the tick.
    static QTreeWidgetItem *voce(QTreeWidget *lista, const QString &codice, int colonna = 1)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            if (lista->topLevelItem(i)->text(colonna) == codice)
                return lista->topLevelItem(i);
        return nullptr;
    }

    TMessaggiScriptati host;
    QTemporaryDir log;
    TArchivioTest archivio;
};

} // namespace

// Ten declarants ticked, "Fine" chosen while the fourth is under way: exactly four go, the window
// says "Operazione interrotta" and closes. Their rows in the other tables stay. The registry
// window: "No" changes nothing, "Si" deletes every row of the ticked codes.
TEST_F(DbStrumentiManutenzione, CancellazioneDaFinestraConFineAlQuartoCodice)
{
    QStringList codici;
    for (int i = 1; i <= 10; ++i) {
        // Two digits, COD01 to COD10, make the order of the text the same as the order of
        // insertion. The query sorted by key1 can then be compared with a slice of this list.
        codici << QStringLiteral("COD%1").arg(i, 2, 10, QLatin1Char('0'));
        riga(QStringLiteral("frontespizio"), {QStringLiteral("key1"), QStringLiteral("denominazi")},
             {codici.last(), QStringLiteral("SOCIETA ") + QString::number(i)});
    }
    // COD01 is among the codes deleted below, so this row shows whether the deletion reaches
    // beyond the declarants' table.
    riga(QStringLiteral("quadro_a"), {QStringLiteral("key1"), QStringLiteral("key2")}, {codici.first(), 1});
    {
        TDeleteDichForm finestra;
        finestra.BuildForm();
        ASSERT_EQ(finestra.Lista->topLevelItemCount(), 10) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
        EXPECT_EQ(finestra.StatusTotale->text(), QStringLiteral("Totale: 10"));
        // Nothing is ticked yet, and without a tick the command is not available.
        EXPECT_FALSE(finestra.Bottone(TDeleteCodiciForm::cmdElimina)->isEnabled());
        EXPECT_EQ(voce(finestra.Lista, QStringLiteral("COD03"))->text(2), QStringLiteral("SOCIETA 3"));
        finestra.SelezionaTutti(true);
        EXPECT_EQ(finestra.StatusSelezionati->text(), QStringLiteral("Selezionati: 10"));
        // the user presses "Interrompi" when the fourth code comes up and chooses "Fine"
        QObject::connect(finestra.Lista, &QTreeWidget::currentItemChanged, [&](QTreeWidgetItem *v) {
            // The window makes each code current as it reaches it, and the same action triggered
            // during a run asks to stop. The code under way is still completed, so COD01 to COD04
            // go and 10 - 4 = 6 remain. The null test is needed because Qt also signals when no
            // item is current any more.
            if (v && v->text(1) == QLatin1String("COD04"))
                finestra.Bottone(TDeleteCodiciForm::cmdElimina)->trigger();
        });
        // Shown explicitly, otherwise the check below that the window is no longer visible would
        // prove nothing.
        finestra.show();
        // Answers are queued before the trigger because the whole run, questions included, takes
        // place inside that call. They are used in the order of the questions: first the
        // confirmation, then whether to resume.
        host.Rispondi(100);  // "Si"
        host.Rispondi(101);  // "Fine"
        finestra.Bottone(TDeleteCodiciForm::cmdElimina)->trigger();
        EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("ATTENZIONE: Si vuole procedere con la cancellazione dei\r\n"
                                                            "dichiaranti selezionati?"),
                                             QStringLiteral("Ripredere l'esecuzione?"), QStringLiteral("Operazione interrotta")}))
            << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
        EXPECT_FALSE(finestra.isVisible());
        EXPECT_EQ(finestra.result(), QDialog::Rejected);
        EXPECT_EQ(finestra.Lista->topLevelItemCount(), 6);
    }
    // mid(4) skips the four deleted codes and leaves COD05 to COD10.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from frontespizio order by key1")), codici.mid(4))
        << RigheQuery(QStringLiteral("select key1 from frontespizio order by key1")).join(u'|').toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from quadro_a")), QStringList{codici.first()});

    host.Mostrati.clear();
    for (const QString &c : {CfPersonaProva, ALTRO})
        riga(QStringLiteral("anagrafica"), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s"), QStringLiteral("nome")},
             {c, QStringLiteral("ROSSI"), QStringLiteral("MARIO")});
    TDeleteAnagUnicaForm registro;
    registro.BuildForm();
    ASSERT_EQ(registro.Lista->topLevelItemCount(), 2);
    EXPECT_EQ(voce(registro.Lista, CfPersonaProva)->text(3), QStringLiteral("MARIO"));
    voce(registro.Lista, CfPersonaProva)->setCheckState(0, Qt::Checked);
    host.Rispondi(101);  // "No"
    registro.Bottone(TDeleteCodiciForm::cmdElimina)->trigger();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("anagrafica")), 2);
    host.Rispondi(100);
    registro.Bottone(TDeleteCodiciForm::cmdElimina)->trigger();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from anagrafica")), QStringList{ALTRO});
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Operazione completata"));
    // Two confirmations and one completion: the run refused with "No" adds no message after its
    // question.
    EXPECT_EQ(host.Testi().size(), 3);
    EXPECT_EQ(registro.Lista->topLevelItemCount(), 1);
}

// The rename window rewrites the code in every table and writes what it did into the memo; the
// clone window refuses a destination that is already a key, naming the tables.
TEST_F(DbStrumentiManutenzione, RinominaEDuplicaDaFinestra)
{
    riga(QStringLiteral("anagrafica"), {QStringLiteral("key1"), QStringLiteral("cogn_rag_s")}, {CfPersonaProva, QStringLiteral("ROSSI SNC")});
    riga(QStringLiteral("frontespizio"), {QStringLiteral("key1")}, {CfPersonaProva});
    // This row has two purposes: the rename must not touch it, and it later makes ALTRO a
    // destination already in use for the clone.
    riga(QStringLiteral("frontespizio"), {QStringLiteral("key1")}, {ALTRO});
    riga(QStringLiteral("quadro_a"), {QStringLiteral("key1"), QStringLiteral("key2")}, {CfPersonaProva, 1});
    {
        TRenameDichForm finestra;
        finestra.EditOldCodFisc->setText(CfPersonaProva);
        // setText does not emit editingFinished, so the signal is sent by hand to make the window
        // look up the name for the code.
        emit finestra.EditOldCodFisc->editingFinished();
        EXPECT_EQ(finestra.LabelInfoDich->text(), QStringLiteral("ROSSI SNC"));
        host.Rispondi(100);
        // The missing code is found before the confirmation is asked: this attempt leaves one
        // message and the second attempt leaves the other two.
        finestra.Bottone(TRenameDichForm::cmdAzione)->trigger();  // no new code
        finestra.EditNewCodFisc->setText(NUOVO);
        host.Rispondi(100);
        finestra.Bottone(TRenameDichForm::cmdAzione)->trigger();
        EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Campo nuovo codice fiscale non assegnato"),
                                             QStringLiteral("Procedere con la sostituzione del codice fiscale?"),
                                             QStringLiteral("Operazione completata con successo")}))
            << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
        const QStringList memo = finestra.RigheMemo();
        EXPECT_TRUE(memo.contains(QStringLiteral("Vecchio codice fiscale: ") + CfPersonaProva));
        // The memo has a line with table, field and number of rows changed; here one row of
        // quadro_a held the old code.
        EXPECT_TRUE(memo.contains(QStringLiteral("Tabella: quadro_a; Campo: key1; Record: 1")));
        EXPECT_EQ(memo.last(), QStringLiteral("Operazione completata"));
        // Whatever the button shows during the run, it must have its own caption again at the end.
        EXPECT_EQ(finestra.Bottone(TRenameDichForm::cmdAzione)->text(), QStringLiteral("Rinomina"));
    }
    // frontespizio is left out because it also holds ALTRO, so its list would not be the new code
    // alone.
    for (const QString &t : {QStringLiteral("anagrafica"), QStringLiteral("quadro_a")})
        EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from ") + t), QStringList{NUOVO}) << t.toStdString();

    host.Mostrati.clear();
    TCloneDichForm duplica;
    // The source is the code left by the rename above. The destination is present in frontespizio
    // only, and one table is enough to refuse the whole operation.
    duplica.EditOldCodFisc->setText(NUOVO);
    duplica.EditNewCodFisc->setText(ALTRO);
    host.Rispondi(100);
    duplica.Bottone(TRenameDichForm::cmdAzione)->trigger();
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Impossibile completare l'operazione\r\nCodice fiscale: ") + ALTRO +
                                       QStringLiteral(" già presente in una o più tabella"));
    EXPECT_TRUE(duplica.RigheMemo().contains(QStringLiteral("Codice fiscale già presente nella tabella: frontespizio")));
    // Still a single row under the source code: the refusal came before anything was copied.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from quadro_a")), QStringList{NUOVO});
}

// Deleting element 2 of 1, 2, 3 leaves 1 and 2, the former 3 now being 2.
TEST_F(DbStrumentiManutenzione, EliminaElementoDaFinestraERicompatta)
{
    const QStringList campi{QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr"), QStringLiteral("ultmoddate"),
                            QStringLiteral("username")};
    // Descriptions a, b and c identify the rows independently of key2, so after the renumbering it
    // can be seen which one moved.
    for (int i = 1; i <= 3; ++i)
        riga(QStringLiteral("quadro_a"), campi, {CfPersonaProva, i, QString(QChar(u'a' + i - 1)), QStringLiteral("202503141530"), QStringLiteral("mario")});
    // An element of another code in the same table, which must keep its number. Its date and user
    // are empty.
    riga(QStringLiteral("quadro_a"), campi, {ALTRO, 1, QStringLiteral("x"), QString(), QString()});
    TDeleteElemForm finestra;
    finestra.EditCF->setText(CfPersonaProva);
    finestra.BuildListQuadri();
    // the element table as listed for the code (the definitions are not loaded here)
    finestra.ListaQuadri->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("Quadro A"), QStringLiteral("quadro_a")}));
    // Making the row current is what sets the table name, taken from column 1, and loads the
    // elements of the code in EditCF.
    finestra.ListaQuadri->setCurrentItem(finestra.ListaQuadri->topLevelItem(0));
    EXPECT_EQ(finestra.CurrNomeTabella, QStringLiteral("quadro_a"));
    ASSERT_EQ(finestra.ListaElementi->topLevelItemCount(), 3);
    // The stored text is year, month, day, hour and minute without separators: 202503141530 is
    // shown as 14/03/2025 15:30.
    EXPECT_EQ(finestra.ListaElementi->topLevelItem(0)->text(2), QStringLiteral("14/03/2025 15:30"));
    EXPECT_EQ(finestra.ListaElementi->topLevelItem(0)->text(3), QStringLiteral("mario"));
    EXPECT_FALSE(finestra.Bottone(TDeleteElemForm::cmdElimina)->isEnabled());
    // Row 1 counts from zero and is therefore element 2. Ticking it is enough to enable the
    // command.
    finestra.ListaElementi->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(finestra.Bottone(TDeleteElemForm::cmdElimina)->isEnabled());
    finestra.Bottone(TDeleteElemForm::cmdElimina)->trigger();
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Operazione completata")});
    // Row b is gone and c has moved from 3 to 2, keeping its description. The other code's element
    // 1 is unchanged.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2, descr from quadro_a order by key1, key2")),
              (QStringList{CfPersonaProva + QStringLiteral("|1|a"), CfPersonaProva + QStringLiteral("|2|c"), ALTRO + QStringLiteral("|1|x")}));
    EXPECT_EQ(finestra.ListaElementi->topLevelItemCount(), 2);
}

// The archives' commands open the tools' windows; "Annulla" on the warning of the element
// control opens nothing.
TEST_F(DbStrumentiManutenzione, ComandiDegliArchiviApronoGliStrumenti)
{
    InstallaConsoleManutenzione();
    struct Caso {
        int Comando;
        // One answer for each message the command should show, so the size of the list is also the
        // number of messages expected below.
        QList<int> Risposte;
        QString Finestra;  // empty: none opens
    };
    const QList<Caso> casi = {
        {CmdRinominaDichiarante, {}, QStringLiteral("RenameDichForm")},
        {CmdEliminaDichiaranti, {}, QStringLiteral("DeleteDichForm")},
        {CmdEliminaAnagrafiche, {}, QStringLiteral("DeleteAnagUnicaForm")},
        {CmdControlloElementi, {100}, QStringLiteral("CtrlElemForm")},
        {CmdControlloElementi, {101}, QString()},
    };
    for (const Caso &c : casi) {
        host.Mostrati.clear();
        for (int r : c.Risposte)
            host.Rispondi(r);
        QString aperta;
        QTimer chiudi;  // closes the window as soon as it is up
        chiudi.setSingleShot(true);
        QObject::connect(&chiudi, &QTimer::timeout, [&] {
            // Hidden dialogs are passed over, as they can stay among the top-level widgets. The
            // object name is noted before the window is rejected, and it tells which tool was
            // opened.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) {
                    aperta = d->objectName();
                    d->reject();
                }
        });
        // Started before the command, which returns only when its window is closed: the timer
        // fires inside the window's own event loop. If no window opens, aperta stays empty, and
        // the timer is destroyed with this round and cannot act in the next.
        chiudi.start(0);
        // The command counts as handled even when the user cancels at the warning, so true is
        // expected in all the cases.
        EXPECT_TRUE(EseguiComandoComune(c.Comando));
        EXPECT_EQ(aperta, c.Finestra) << c.Comando;
        // only the warning of the element control, nothing else
        EXPECT_EQ(host.Mostrati.size(), c.Risposte.size())
            << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
    }
}

// The console's commands on the archive, from its menu: the index of the focused table is made
// again and rebuilt with their reports, a command of SQL Server says so.
TEST_F(DbStrumentiManutenzione, ComandiDellArchivioDallaConsole)
{
    TListEditDBGridForm console;
    // The choice is found by its visible text. click() emits clicked besides changing the state,
    // as a user's press would.
    for (QRadioButton *r : console.findChildren<QRadioButton *>())
        if (r->text() == QLatin1String("Tutte"))
            r->click();
    auto *lista = console.findChild<QTableWidget *>();
    ASSERT_TRUE(lista);
    // Triggers the first action with exactly this text and returns false if there is none, so a
    // changed menu caption fails the assertion instead of being skipped.
    const auto esegui = [&](const QString &comando) {
        for (QAction *a : console.findChildren<QAction *>())
            if (a->text() == comando) {
                a->trigger();
                return true;
            }
        return false;
    };
    host.Mostrati.clear();
    // Row and column -1 leave the table without a current cell, the state in which the command
    // must refuse.
    lista->setCurrentCell(-1, -1);
    ASSERT_TRUE(esegui(QStringLiteral("Ricrea indice")));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nessuna tabella selezionata")});
    // The commands work on the current row, so quadro_a is made current; the reports below must
    // then name it.
    for (int r = 0; r < lista->rowCount(); ++r)
        if (lista->item(r, 0)->text() == QLatin1String("quadro_a"))
            lista->setCurrentCell(r, 0);
    struct Caso {
        QString Comando, Atteso;
    };
    const QList<Caso> casi = {
        {QStringLiteral("Ricrea indice"), QStringLiteral("Operazione completata\r\n\r\nComando: Ricrea indice\r\nNome tabella: quadro_a")},
        {QStringLiteral("Rebuild indice"), QStringLiteral("Operazione completata\r\n\r\nComando: Rebuild indice\r\nNome tabella: quadro_a")},
        {QStringLiteral("History Restore"), QStringLiteral("History Restore: comando disponibile solo con SQL Server.")},
    };
    for (const Caso &c : casi) {
        host.Mostrati.clear();
        ASSERT_TRUE(esegui(c.Comando)) << c.Comando.toStdString();
        ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
        // Only the beginning is compared, so a report may continue with further details.
        EXPECT_TRUE(host.Testi().first().startsWith(c.Atteso)) << host.Testi().first().toStdString();
    }
}

// The element control: nothing ticked ends at once with "Operazione completata"; the ticked
// declarant's elements 2, 3, 5 of the ticked table become 1, 2, 3, the other declarant's stay.
TEST_F(DbStrumentiManutenzione, ControlloElementiDaFinestra)
{
    for (const QString &c : {CfPersonaProva, ALTRO})
        riga(QStringLiteral("frontespizio"), {QStringLiteral("key1"), QStringLiteral("denominazi")}, {c, QStringLiteral("SOCIETA")});
    // Both codes get the same gaps in their numbering, so the rows of the code not ticked show
    // what the others looked like before.
    for (int k : {2, 3, 5})
        for (const QString &c : {CfPersonaProva, ALTRO})
            riga(QStringLiteral("quadro_a"), {QStringLiteral("key1"), QStringLiteral("key2")}, {c, k});
    TCtrlElemForm finestra;
    finestra.BuildListView();
    ASSERT_EQ(finestra.TreeListDich->topLevelItemCount(), 2);
    EXPECT_EQ(finestra.LabelDich->text(), QStringLiteral(" Elenco dichiaranti (2)"));
    // the element table as listed by the definitions (not loaded here)
    auto *tabella = new QTreeWidgetItem(QStringList{QString(), QStringLiteral("Quadro A"), QStringLiteral("quadro_a")});
    // The check box appears only once a state is set. The row starts unticked so that the first
    // run finds nothing selected.
    tabella->setFlags(tabella->flags() | Qt::ItemIsUserCheckable);
    tabella->setCheckState(0, Qt::Unchecked);
    finestra.TreeListElem->addTopLevelItem(tabella);
    finestra.Bottone(TCtrlElemForm::cmdElabora)->trigger();
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Operazione completata")});
    voce(finestra.TreeListDich, CfPersonaProva)->setCheckState(0, Qt::Checked);
    // Ticks the element tables through the window's own command; the declarant was ticked
    // directly.
    finestra.Bottone(TCtrlElemForm::cmdSelElem)->trigger();
    finestra.Bottone(TCtrlElemForm::cmdElabora)->trigger();
    // One message for each run: the work starts without asking for confirmation.
    EXPECT_EQ(host.Testi().size(), 2) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Operazione completata"));
    EXPECT_EQ(finestra.Bottone(TCtrlElemForm::cmdElabora)->text(), QStringLiteral("Elabora"));
    // The order of the elements is kept while the gaps close: 2 becomes 1, 3 becomes 2 and 5
    // becomes 3. The code not ticked still has 2, 3 and 5.
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2 from quadro_a order by key1, key2")),
              (QStringList{CfPersonaProva + QStringLiteral("|1"), CfPersonaProva + QStringLiteral("|2"), CfPersonaProva + QStringLiteral("|3"),
                           ALTRO + QStringLiteral("|2"), ALTRO + QStringLiteral("|3"), ALTRO + QStringLiteral("|5")}));
}
