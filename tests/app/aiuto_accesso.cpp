// Another workstation of the login tests: tries an account's password a number of times, with
// the clock of the test, and ends.
//   aiuto_accesso sqlite|postgres <cartella sqlite> <database> <account> <password> <volte> <ora UTC yyyyMMddHHmmss>
// PostgreSQL connects with the PG* environment variables. Prints each outcome ("si" or "no").
#include "app/core/accounts/accesso.h"
#include "app/core/accounts/loginaccount.h"
#include "database/core/sql/accessodati.h"
#include "database/core/lock/locks.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 8)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC2")))
        return 1;
    QDateTime ora = QDateTime::fromString(a[7], QStringLiteral("yyyyMMddHHmmss"));
    ora.setTimeZone(QTimeZone::utc());
    ImpostaOrologioAccesso([ora] { return ora; });
    TLoginAccount login(a[4], false);
    for (int i = 0; i < a[6].toInt(); ++i)
        std::puts(login.Conferma(a[5]) ? "si" : "no");
    std::fflush(stdout);
    FreeLocks();
    FreeConnessioneSQLServer();
    return 0;
}
