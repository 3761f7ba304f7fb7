// A second program that saves a payment list and stops for good half-way, right after the old
// items are deleted and before the new ones are written, until it is killed:
//   aiuto_distinte sqlite|postgres <cartella sqlite> <database> <codice fiscale> <chiave lista>
// It prints "A META" when it stops. PostgreSQL connects with the PG* environment variables.
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "f24/core/distinte.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 6)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")) ||
        !CreaResInfoList(QStringLiteral("KQW-" EDIZIONE_ANNO ".INF")) || !InitDBMonitor())
        return 1;
    FermaAllIstruzione(QStringLiteral("insert into"));
    SalvaDistinta({a[4], QStringLiteral("rata"), a[5]}, {{QStringLiteral("Nuova"), TDecimale(1)}, {QStringLiteral("Altra"), TDecimale(2)}});
    // not stopped: the statements were not seen
    return 3;
}
