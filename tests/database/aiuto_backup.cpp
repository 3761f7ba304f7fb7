// Another workstation making a backup, stopped at a moment of the replacement of the backup file
// (before the rename: "sostituzione", after it: "sostituito") until it is killed, or with
// "riprende" until a line comes on its input:
//   aiuto_backup sqlite|postgres <cartella sqlite> <database> <momento> <file>|giornaliero [riprende]
// "giornaliero" makes the day's start-up backup in the archive's backup folder. It prints
// "A META" when it stops; resumed, it answers 0 when its backup was written. PostgreSQL connects
// with the PG* environment variables.
// Two moments start as the program does on the computer PC-TRE, making the run's temporary folder,
// and print "CARTELLA <folder>" first: "ripristino" restores <file> and stops for good in the wait for an
// archive held by another workstation, printing "IN ATTESA"; "vivo" only waits to be killed.
#include "database/core/backup/backup.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/lock/attesalock.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/infosistema.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>

namespace {

QString &momento()
{
    static QString m;
    return m;
}

bool &riprende()
{
    static bool r = false;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 6)
        return 2;
    TDBParams p = ParametriArchivioProva(a[1], a[2], a[3]);
    p.CartellaSQLite = a[2];
    const bool avvio = a[4] == QLatin1String("ripristino") || a[4] == QLatin1String("vivo");
    if (avvio)
        LeggiInfoSistema(PrgConf.AppInfo);
    // a computer of its own: starting, a program clears the locks its computer left
    if (!ConnettiPostazioneProva(p, avvio ? QStringLiteral("PC-TRE") : QStringLiteral("PC-DUE")))
        return 1;
    if (avvio) {
        ImpostaCartelleApplicazione();
        CreaCartelleApplicazione();
        std::printf("CARTELLA %s\n", qPrintable(PrgConf.Dirs.Temp));
        std::fflush(stdout);
        ImpostaFinestraAttesaLock([](TAttesaLock &) -> bool {
            std::puts("IN ATTESA");
            std::fflush(stdout);
            AttendiDiEssereUcciso();
        });
        if (a[4] == QLatin1String("vivo"))
            AttendiDiEssereUcciso();
        RestoreDatabase(p.Database, a[5]);
        return 3;
    }
    momento() = a[4];
    riprende() = a.size() > 6 && a[6] == QLatin1String("riprende");
    QLoggingCategory::setFilterRules(QStringLiteral("redditi.backup.sostituzione.info=true"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &Contesto, const QString &Messaggio) {
        if (qstrcmp(Contesto.category, "redditi.backup.sostituzione") != 0 || !Messaggio.startsWith(momento() + u' '))
            return;
        std::puts("A META");
        std::fflush(stdout);
        if (riprende()) {
            // once: the rest of the backup runs on
            momento() = QStringLiteral("-");
            char riga[16];
            if (std::fgets(riga, sizeof riga, stdin))
                return;
        }
        AttendiDiEssereUcciso();
    });
    bool esito = false;
    if (a[5] == QLatin1String("giornaliero")) {
        PrgConf.Impostazioni.SuDisco.EseguiBackup = true;
        PrgConf.Impostazioni.Globale.GiorniBackup = 15;
        PrgConf.Impostazioni.Globale.BackupDiTuttiIDatabase = false;
        esito = EseguiBackupGiornaliero(mbGiornaliero);
    } else {
        esito = BackupDatabase(p.Database, a[5], QStringLiteral("Backup"), QStringLiteral("Prova"), true);
    }
    if (riprende())
        return esito ? 0 : 1;
    // not stopped: the moment never came
    return esito ? 3 : 1;
}
