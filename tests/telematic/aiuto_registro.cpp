// Another workstation of the register tests: registers supply files in the same archive.
//   aiuto_registro sqlite|postgres <cartella sqlite> <database> <computer> <quanti> <prefisso>
// Waits for a line on standard input before it starts, so both workstations begin together.
// PostgreSQL connects with the PG* environment variables. Prints "ok" when every file was registered.
#include "database/core/sql/accessodati.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/postazioneprova.h"
#include "telematic/core/registro/registrotelematici.h"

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
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), a[4]))
        return 1;
    ImpostaRisolviNomeTabellaRes([](int IdRes, bool) {
        return IdRes == IdResRegistroTelematici ? QStringLiteral("tel_" EDIZIONE_ANNO "_registro") : QString();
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
