/*
 * Whole-archive commands: measuring and compacting the current database, listing the loaded table
 * definitions and opening the exception log. The compaction reads the size, asks, shrinks the
 * archive, rebuilds the indexes and reads the size again for its report. The connection comes from
 * the shared UniDB, and names and paths come from PrgConf, so nothing is kept here between calls.
 */
#include "database/core/manutenzione/comandiconsole.h"

#include "database/core/backup/backup.h"
#include "database/core/connessione/unidb.h"
#include "database/core/definizioni/manutenzione.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/manutenzione/console.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/sistema/processi.h"

#include <QFileInfo>
#include <QLocale>

// The backend gives the size in bytes and a megabyte counts as 1024 * 1024 of them, so 5242880
// bytes become 5. Zero or a negative answer both end as 0, and so does an exception, after it has
// been shown.
double DimensioneDatabaseMB()
{
    if (!UniDB || !UniDB->Connesso())
        return 0;
    try {
        QSqlDatabase db = UniDB->Connessione();
        const qint64 byte = UniDB->Dialetto().DimensioneArchivio(db, UniDB->Parametri(), UniDB->Database(), false);
        return byte > 0 ? static_cast<double>(byte) / (1024.0 * 1024.0) : 0;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetSizeDatabaseFile"), QStringLiteral("Nome database: ") + UniDB->Database());
        return 0;
    }
}

QString TestoDimensioneMB(double MB)
{
    return QLocale().toString(MB, 'f', 2);
}

bool CompattaDatabase()
{
    if (!UniDB || !UniDB->Connesso())
        return false;
    const QString nome = UniDB->Database();
    const double prima = DimensioneDatabaseMB();
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione: Procedere con la compressione del database ") + nome + u'?', QString(),
                                    QStringLiteral("Dimensioni attuali: ") + TestoDimensioneMB(prima) + QStringLiteral(" MB")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
        return false;
    bool riuscito = false;
    double dopo = 0;
    {
        // The wait window lives only in this block, so it is gone before the completion report
        // opens. Failing to create it is swallowed: the compaction goes on without a window.
        std::unique_ptr<TWaitForm> attesa;
        try {
            attesa = InterfacciaFinestre().NuovaWaitForm();
            attesa->ImpostaRiga(1, QStringLiteral("Compressione database ") + nome + QStringLiteral(" in corso..."));
            attesa->Mostra();
        } catch (...) {
            attesa.reset();
        }
        // the indexes are rebuilt only after a compaction that worked
        riuscito = ShrinkDatabase() && RebuildIndici();
        // Measured once the index rebuild has ended, so the second size includes what the rebuild
        // added or freed.
        dopo = DimensioneDatabaseMB();
    }
    if (!riuscito)
        return false;  // the routine that failed reported why
    ReportCompletamento(QStringLiteral("Compressione del database"),
                        {QStringLiteral("Nome database: ") + nome, QString(),
                         QStringLiteral("Dimensioni prima della compressione: ") + TestoDimensioneMB(prima) + QStringLiteral(" MB"),
                         QStringLiteral("Dimensioni dopo la compressione: ") + TestoDimensioneMB(dopo) + QStringLiteral(" MB")});
    return true;
}

QStringList ElencoResUtilizzate()
{
    QStringList r{QStringLiteral("Nome file inf: ") + PrgConf.NomeFileRes, QStringLiteral("Sigla: ") + PrgConf.AppInfo.Sigla,
                  QStringLiteral("Titolo: ") + PrgConf.AppInfo.Titolo, QStringLiteral("Sigla tel: ") + PrgConf.AppInfo.SiglaTel,
                  QStringLiteral("File SQ: ") + PrgConf.NomeFileSQ, QString(),
                  QStringLiteral("Id").leftJustified(4) + QStringLiteral("Nome res").leftJustified(30) +
                      QStringLiteral("Nome tabella").leftJustified(30) + QStringLiteral("Nome msk")};
    const int n = NumeroResInfo();
    // The ids can have gaps, so each one is tested before it is read. The printed id is the
    // definition's own number, not its position in the list.
    for (int id = 0; id < n; ++id) {
        if (!EsisteResInfo(id))
            continue;
        const TResInfo *res = GetResInfo(id, 0);
        if (!res)
            continue;
        // The widths match those of the heading above and must change together with them.
        // leftJustified pads but does not cut: a table name of 34 characters stays whole and
        // pushes the last column 4 places to the right.
        r << QString::number(id).leftJustified(4) + QFileInfo(res->NomeFileRes()).fileName().leftJustified(30) +
                 res->GetNomeTabella().leftJustified(30) + res->GetFileMSK();
    }
    return r;
}

void ApriLogErrori()
{
    const QString file = PrgConf.NomeFileLogEccezioni;
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        ViewMessaggio({QStringLiteral("Il file di log degli errori non esiste: non sono stati registrati errori."), file}, QString(),
                      tmInformazione);
        return;
    }
    RunShellExecute(file, true, QStringLiteral("open"), QString(), QString(), SW_SHOWNORMAL);
}
