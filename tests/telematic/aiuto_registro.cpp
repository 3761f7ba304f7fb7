// Another workstation of the register tests: registers supply files in the same archive.
//   aiuto_registro sqlite|postgres <cartella sqlite> <database> <computer> <quanti> <prefisso>
// Waits for a line on standard input before it starts, so both workstations begin together.
// PostgreSQL connects with the PG* environment variables. Prints "ok" when every file was registered.
#include "database/core/accessodati.h"
#include "database/core/locks.h"
#include "database/core/nometabellares.h"
#include "database/core/unidb.h"
#include "foundation/core/prgconf.h"
#include "support/ambientepg.h"
#include "telematic/core/registrotelematici.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 7)
        return 2;
    PrgConf.AppInfo.UserName = QStringLiteral("utente");
    PrgConf.AppInfo.NomeComputer = a[4];
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    TDBParams p;
    if (a[1] == QLatin1String("postgres")) {
        p = ParametriPostgresDaAmbiente();
    } else {
        p.Backend = TBackend::SQLite;
        p.CartellaSQLite = a[2];
    }
    p.Database = a[3];
    if (!CreaConnessioneSQLServer(p) || !ConnettiDatabase(p.Database) || !InitLocks(p.Database))
        return 1;
    UniDB->ImpostaTempiBlocco(5000, 20);
    ImpostaRisolviNomeTabellaRes([](int IdRes, bool) {
        return IdRes == IdResRegistroTelematici ? QStringLiteral("tel_2025_registro") : QString();
    });
    std::puts("pronto");
    std::fflush(stdout);
    std::string via;
    std::getline(std::cin, via);
    bool esito = true;
    for (int i = 0; i < a[5].toInt(); ++i)
        esito = MemorizzaRegistroTelematici(a[6] + QString::number(i) + QStringLiteral(".tel")) && esito;
    FreeLocks();
    FreeConnessioneSQLServer();
    if (!esito)
        return 1;
    std::puts("ok");
    return 0;
}
