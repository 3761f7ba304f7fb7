// A second copy of the program on the same archive, as another user of the office starts it, with
// the program's own waits for a busy archive: it takes a declarant's key; on a line on standard
// input it writes its rows, one transaction each (a row of its own and the shared counter), while
// the first copy writes its own; on the next line it opens a transaction that writes the counter
// and keeps it until another line; on the last one it counts the first copy's rows, lets the key
// go and ends:
//   aiuto_copia sqlite|postgres <cartella sqlite> <database> <dichiarante> <righe>
// Prints "preso" with the key, "scritto" after its rows, "aperta" with the transaction open, then
// "altre N" (the first copy's rows) and "messaggi N" (what it would have shown its user; the texts
// on standard error).
// PostgreSQL connects with the PG* environment variables.
#include "database/core/connessione/unidb.h"
#include "database/core/sql/campi.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    TMessaggiPostazione host;
    if (const int codice = AvviaPostazioneSulDichiarante(a, host, QStringLiteral("Seconda copia")))
        return codice;
    // the program's own waits, not the tests' short ones
    UniDB->ImpostaTempiBlocco(1000, 1000);
    const QString dichiarante = a[4];
    ScriviAlTest("preso");
    std::string riga;
    std::getline(std::cin, riga);
    bool esito = true;
    for (int i = 0; esito && i < a[5].toInt(); ++i) {
        TLivelloTransazione livello;
        esito = livello.Iniziato() &&
                EseguiSQLValori(QStringLiteral("insert into copie (key1, numero) values (?, ?)"), {QStringLiteral("PC-DUE"), i}) &&
                EseguiSQLValori(QStringLiteral("update copie_totale set totale = totale + 1 where key1 = ?"), {QStringLiteral("T")}) &&
                livello.Consolida();
    }
    ScriviAlTest(esito ? "scritto" : "non scritto");
    std::getline(std::cin, riga);
    {
        // a transaction kept open (a long save) until the next line
        TLivelloTransazione livello;
        esito = esito && livello.Iniziato() &&
                EseguiSQLValori(QStringLiteral("update copie_totale set totale = totale + 1 where key1 = ?"), {QStringLiteral("T")});
        ScriviAlTest(esito ? "aperta" : "non aperta");
        std::getline(std::cin, riga);
        esito = esito && livello.Consolida();
    }
    const int altre = EseguiSQLCount(QStringLiteral("copie"), QStringLiteral("*"), QStringLiteral("key1 = \"PC-UNO\"")).toInt();
    std::printf("altre %d\n", altre);
    Locks->EndLockKey(dichiarante, 1000);
    FreeLocks();
    FreeConnessioneSQLServer();
    std::printf("messaggi %d\n", host.Numero);
    ImpostaInterfacciaMessaggi(nullptr);
    return esito ? 0 : 4;
}
