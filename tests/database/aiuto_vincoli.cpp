// Another workstation giving a table its defaults, stopped for good half-way through the rows'
// rewrite (at the second row written back), until it is killed:
//   aiuto_vincoli sqlite|postgres <cartella sqlite> <database> <tabella>
// It prints "A META" when it stops. PostgreSQL connects with the PG* environment variables.
#include "database/core/connessione/monitorsql.h"
#include "database/core/definizioni/manutenzione.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 5)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")) || !InitDBMonitor())
        return 1;
    FermaAllIstruzione(QStringLiteral("insert into ") + a[4], 2);
    if (!CreaVincoliTabella(a[4]) || !RistrutturaVincoliTabella(a[4]))
        return 1;
    // not stopped: the statements were not seen
    return 3;
}
