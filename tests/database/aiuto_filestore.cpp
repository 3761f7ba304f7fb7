// Another workstation of the file-store tests: stores the files of a folder into the archive.
//   aiuto_filestore sqlite|postgres <cartella sqlite> <database> <cartella file> <computer>
// It takes the application locks as the computer named. PostgreSQL connects with the PG* environment variables. Prints "ok" when every store succeeded.
#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 6)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), a[5]))
        return 1;
    const QString cartella = a[4] + QLatin1Char('/');
    const bool esito = AggiornaFileTabella(QStringLiteral("tbl_file_res"), cartella + QStringLiteral("*.res")) &&
                       AggiornaFileTabella(QStringLiteral("tbl_file_gen"), cartella + QStringLiteral("*.ini"));
    FreeLocks();
    FreeConnessioneSQLServer();
    if (!esito)
        return 1;
    std::printf("ok\n");
    return 0;
}
