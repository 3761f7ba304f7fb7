// Another workstation starting up: loads the reference tables of a folder into the archive.
//   aiuto_riferimento sqlite|postgres <cartella sqlite> <database> <cartella dati> <computer>
// Prints the tables it loaded, separated by ",". Exit status 1 when a table failed.
#include "database/core/definizioni/tabelleriferimento.h"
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
    const TEsitoCaricamentoRiferimento esito = CaricaTabelleRiferimento(a[4]);
    FreeLocks();
    FreeConnessioneSQLServer();
    std::printf("%s\n", esito.Caricate.join(u',').toUtf8().constData());
    return esito.Errori.isEmpty() ? 0 : 1;
}
