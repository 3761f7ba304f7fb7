// A second program that takes a key lock and then waits to be killed: the locks of a process
// that dies must not stay behind. Arguments: backend (sqlite or postgres), SQLite folder, archive.
#include "database/core/lock/locks.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4)
        return 2;
    const TDBParams p = ParametriArchivioProva(a[1], a[2], a[3]);
    TLocks locks(p, p.Database, {QStringLiteral("pino"), QStringLiteral("PC-MORTO"), QStringLiteral("KQW"), QStringLiteral("Prova")});
    if (!locks.ApriTabellaLocks() || locks.StartLockKey(QStringLiteral("MORTO"), QStringLiteral("in attesa"), 1000) != 0)
        return 1;
    std::puts("PRESO");
    std::fflush(stdout);
    AttendiDiEssereUcciso();
}
