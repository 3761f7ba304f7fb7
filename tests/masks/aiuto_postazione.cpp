// Another workstation of the mask tests: opens a declarant (its shared key), writes the text of
// its first element and then, as asked, keeps the declarant until a line arrives on standard input
// or lets it go at once.
//   aiuto_postazione sqlite|postgres <cartella sqlite> <database> <tabella> <dichiarante> <testo> tiene|lascia
// Prints "scritto" once the row is written. The declarant may still be held by a workstation
// whose session is ending: the key is tried for up to ten seconds.
#include "database/core/sql/accessodati.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/unidb.h"
#include "support/postazioneprova.h"
#include "support/attese.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 8)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC2")))
        return 1;
    const QString dichiarante = a[5];
    const QDeadlineTimer limite(LimiteAttesaMs);
    int preso = -1;
    while ((preso = Locks->StartLockShareKey(dichiarante, QStringLiteral("Stato quadri"), 1000)) != 0 && !limite.hasExpired())
        QThread::msleep(50);
    int esito = 0;
    if (preso != 0)
        esito = 3;
    else if (!EseguiSQLValori(QStringLiteral("update ") + a[4] + QStringLiteral(" set testo = ? where key1 = ? and key2 = 1"),
                              {a[6], dichiarante}))
        esito = 4;
    if (esito == 0) {
        std::puts("scritto");
        std::fflush(stdout);
        if (a[7] == QLatin1String("tiene")) {
            std::string via;
            std::getline(std::cin, via);
        }
        Locks->EndLockShareKey(dichiarante, 1000);
    }
    FreeLocks();
    FreeConnessioneSQLServer();
    return esito;
}
