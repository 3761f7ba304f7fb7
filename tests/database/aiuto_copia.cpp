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
#include "foundation/core/messaggi/messaggi.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class TMessaggiContati : public TInterfacciaMessaggi {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        ++Numero;
        std::fprintf(stderr, "%s\n%s\n", qPrintable(r.Contenuto), qPrintable(r.Dettagli));
        return {};
    }
    void MostraMemo(const QStringList &Righe, const QString &, bool) override
    {
        ++Numero;
        std::fprintf(stderr, "%s\n", qPrintable(Righe.join(u'\n')));
    }
    int Numero = 0;
};

void scrivi(const char *Testo)
{
    std::puts(Testo);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 6)
        return 2;
    TMessaggiContati host;
    ImpostaInterfacciaMessaggi(&host);
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")))
        return 1;
    // the program's own waits, not the tests' short ones
    UniDB->ImpostaTempiBlocco(1000, 1000);
    const QString dichiarante = a[4];
    if (Locks->StartLockKey(dichiarante, QStringLiteral("Seconda copia"), 1000) != 0)
        return 3;
    scrivi("preso");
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
    scrivi(esito ? "scritto" : "non scritto");
    std::getline(std::cin, riga);
    {
        // a transaction kept open (a long save) until the next line
        TLivelloTransazione livello;
        esito = esito && livello.Iniziato() &&
                EseguiSQLValori(QStringLiteral("update copie_totale set totale = totale + 1 where key1 = ?"), {QStringLiteral("T")});
        scrivi(esito ? "aperta" : "non aperta");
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
