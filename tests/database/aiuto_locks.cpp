// A second program that takes a key lock and then waits to be killed: the locks of a process
// that dies must not stay behind. Arguments: backend (sqlite or postgres), SQLite folder, archive.
#include "database/core/locks.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4)
        return 2;
    TDBParams p;
    if (a[1] == QLatin1String("postgres")) {
        p.Backend = TBackend::PostgreSQL;
        p.Server = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
        p.Porta = qEnvironmentVariableIntValue("PGPORT");
        p.Username = qEnvironmentVariable("PGUSER");
        p.Password = qEnvironmentVariable("PGPASSWORD");
        p.DatabaseServer = qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres"));
    } else {
        p.CartellaSQLite = a[2];
    }
    p.Database = a[3];
    TLocks locks(p, p.Database, {QStringLiteral("pino"), QStringLiteral("PC-MORTO"), QStringLiteral("KQW"), QStringLiteral("Prova")});
    if (!locks.ApriTabellaLocks() || locks.StartLockKey(QStringLiteral("MORTO"), QStringLiteral("in attesa"), 1000) != 0)
        return 1;
    std::puts("PRESO");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}
