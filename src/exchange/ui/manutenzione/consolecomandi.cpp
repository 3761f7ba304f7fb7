/*
 * Adds to the maintenance console the commands that concern the whole archive, wiring each button
 * or menu entry to a function of the database layer. The window passes in its layouts, its menu
 * and two callbacks, one giving the focused table and one reloading the list, so nothing here
 * depends on the window's class. Every menu entry runs inside EseguiProtetto under its own
 * caption, and those that may change the set of tables end by calling Ricarica.
 */
#include "exchange/ui/manutenzione/consolecomandi.h"

#include "app/core/servizi/serviziscambio.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/backup/backupxml.h"
#include "database/core/connessione/unidb.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/manutenzione.h"
#include "database/core/filestore/filestore.h"
#include "database/core/formati/ricaricatabelle.h"
#include "database/core/manutenzione/comandiconsole.h"
#include "database/core/manutenzione/console.h"
#include "database/core/manutenzione/ricercatesto.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/servizinondisponibili.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>

namespace {

// The server's backup and restore history is kept only by a SQL Server.
void soloSQLServer(const QString &Comando)
{
    ViewMessaggio({Comando + QStringLiteral(": comando disponibile solo con SQL Server."), NotaStoricoServer()}, QString(),
                  tmInformazione);
}

} // namespace

void AggiungiComandiArchivio(QWidget *Console, QBoxLayout *Gruppi, QBoxLayout *Varie, QMenu *Altro, const TContestoConsole &Contesto)
{
    auto *gBackup = new QGroupBox(QStringLiteral("Backup"));
    auto *lBackup = new QHBoxLayout(gBackup);
    auto *esegui = new QPushButton(QStringLiteral("Esegui"));
    lBackup->addWidget(esegui);
    // after "Tabella", before "Varie"
    Gruppi->insertWidget(1, gBackup);
    // The console is the context object, so the connection goes away with the window.
    QObject::connect(esegui, &QPushButton::clicked, Console, [] {
        EseguiProtetto(QStringLiteral("EseguiBackup"), [] {
            // The message appears only on a true result; a false one ends without a word from
            // here.
            if (EseguiBackupGiornaliero(mbSuRichiesta))
                ViewMessaggioTesto(QStringLiteral("Backup eseguito con successo"), QString(), tmInformazione);
        });
    });

    auto *debug = new QCheckBox(QStringLiteral("SQL Debug"));
    // Set before the signal is connected, so showing the present state does not write it back.
    // With no connection the box starts unticked.
    debug->setChecked(UniDB && UniDB->SQLDebug());
    Varie->insertWidget(0, debug);
    // UniDB is tested at each click, as the connection may not be there when the box is used.
    QObject::connect(debug, &QCheckBox::toggled, Console, [](bool v) {
        if (UniDB)
            UniDB->SetSQLDebug(v);
    });

    // The stored handler owns copies of the caption and of the action, because it runs long after
    // this function has returned. For the same reason the actions below capture Contesto by value:
    // the caller passes a temporary.
    const auto comando = [&](const QString &Testo, std::function<void()> Azione) {
        Altro->addAction(Testo, Console, [Testo, Azione = std::move(Azione)] { EseguiProtetto(Testo, Azione); });
    };
    comando(QStringLiteral("History Backup"), [] { soloSQLServer(QStringLiteral("History Backup")); });
    comando(QStringLiteral("History Restore"), [] { soloSQLServer(QStringLiteral("History Restore")); });
    // No result to test: the completion is reported whenever the check returns without an
    // exception.
    comando(QStringLiteral("Verifica vincoli"), [] {
        VerificaVincoliTabelle();
        ReportCompletamento(QStringLiteral("Verifica vincoli"), {});
    });
    comando(QStringLiteral("Verifica indici"), [] {
        if (VerificaIndici())
            ReportCompletamento(QStringLiteral("Verifica indici"), {});
    });
    // An empty name means that the user has already been told nothing is selected. The tests stop
    // at the first that fails, so the index is created only for a name that is a valid identifier.
    comando(QStringLiteral("Ricrea indice"), [Contesto] {
        const QString t = Contesto.TabellaCorrente();
        if (!t.isEmpty() && IsIdentificatoreValido(t) && CreaIndice(t))
            ReportCompletamento(QStringLiteral("Ricrea indice"), {QStringLiteral("Nome tabella: ") + t});
    });
    comando(QStringLiteral("Rebuild indice"), [Contesto] {
        const QString t = Contesto.TabellaCorrente();
        if (!t.isEmpty() && IsIdentificatoreValido(t) && RebuildIndice(t))
            ReportCompletamento(QStringLiteral("Rebuild indice"), {QStringLiteral("Nome tabella: ") + t});
    });
    // The result is kept aside so that the list is reloaded even when the rebuild fails, and
    // before the completion message.
    comando(QStringLiteral("Rebuild indici"), [Contesto] {
        const bool ok = RebuildIndici();
        Contesto.Ricarica();
        if (ok)
            ReportCompletamento(QStringLiteral("Rebuild indici"), {});
    });
    comando(QStringLiteral("Log errori"), [] { ApriLogErrori(); });
    comando(QStringLiteral("Porting da XLS"), [] {
        // An empty folder means the choice was cancelled, and the import is not called.
        const QString cartella = InterfacciaFinestre().ScegliCartella(PrgConf.OldDirs.Dati, QStringLiteral("Selezione percorso file XLS"));
        if (!cartella.isEmpty())
            ChiamaServizio(ServiziScambio().ImportazioneDaTelematico, QStringLiteral("Porting da XLS"), false, cartella);
    });
    comando(QStringLiteral("Backup database In XML"), [] { BackupDatabaseInXML(); });
    // Reloaded whatever the outcome, since the restore returns nothing that is tested here.
    comando(QStringLiteral("Restore database da XML"), [Contesto] {
        RestoreDatabaseInXML();
        Contesto.Ricarica();
    });
    comando(QStringLiteral("Importa database da XML"), [Contesto] {
        ImportaDatabaseInXML();
        Contesto.Ricarica();
    });
    // Here the reload depends on the result: a compaction that did not take place leaves the list
    // as it is.
    comando(QStringLiteral("Compatta database"), [Contesto] {
        if (CompattaDatabase())
            Contesto.Ricarica();
    });
    comando(QStringLiteral("Aggiorna da Importa Dati"), [] {
        // "Operazione completata" only when the stored files were brought up to date
        if (!AggiornaFileTabelleDiSistema())
            return;
        // Runs only after the stored files have been updated; the order matters because a failure
        // in the first step must leave the tables alone.
        AggiornaTabelleDaImportaDati();
        ViewMessaggioTesto(QStringLiteral("Operazione completata"), QString(), tmInformazione);
    });
    comando(QStringLiteral("Elenco res utilizzate dall'applicazione"),
            [] { ViewMsgMemoForm(ElencoResUtilizzate(), QStringLiteral("Elenco res utilizzate"), true); });
}
