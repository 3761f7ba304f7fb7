// Another workstation saving a declarant as a mask does: its key taken at the start, each save one
// transaction that first checks the key is still its own and adds a row (key1 = declarant, numero)
// to the table "salvataggi":
//   aiuto_salvataggi sqlite|postgres <cartella sqlite> <database> <dichiarante> continui|richiesta
// "continui": a save every 20 ms, "avviato" printed after the first, until it is killed, or with
// the test that started it (a test that dies leaves it not running). "richiesta": prints "preso",
// then saves once per line on standard input, printing "salvato" or "rifiutato", and ends with the
// input; the line "sospendi" starts a save that stops inside its transaction, its row written,
// printing "in transazione", and ends it at the next line.
// What it would have shown its user goes to standard error. PostgreSQL connects with the PG*
// environment variables.
#include "database/core/connessione/unidb.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <sys/prctl.h>

namespace {

bool salva(const QString &Dichiarante, int Numero)
{
    TLivelloTransazione livello;
    return livello.Iniziato() && VerificaLockScrittura(Dichiarante, QStringLiteral("Il quadro non è stato salvato.")) &&
           EseguiSQLValori(QStringLiteral("insert into salvataggi (key1, numero) values (?, ?)"), {Dichiarante, Numero}) &&
           livello.Consolida();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    TMessaggiPostazione host;
    if (const int codice = AvviaPostazioneSulDichiarante(a, host, QStringLiteral("Dichiarante aperto")))
        return codice;
    const QString dichiarante = a[4];
    if (a[5] == QLatin1String("richiesta")) {
        ScriviAlTest("preso");
        std::string riga;
        for (int n = 1; std::getline(std::cin, riga); ++n) {
            if (riga != "sospendi") {
                ScriviAlTest(salva(dichiarante, n) ? "salvato" : "rifiutato");
                continue;
            }
            TLivelloTransazione livello;
            if (!livello.Iniziato() || !VerificaLockScrittura(dichiarante, QStringLiteral("Il quadro non è stato salvato.")) ||
                !EseguiSQLValori(QStringLiteral("insert into salvataggi (key1, numero) values (?, ?)"), {dichiarante, n})) {
                ScriviAlTest("rifiutato");
                continue;
            }
            ScriviAlTest("in transazione");
            std::getline(std::cin, riga);
            ScriviAlTest(livello.Consolida() ? "salvato" : "rifiutato");
        }
        return 0;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int fatti = 0;
    QTimer ogni20ms;
    QObject::connect(&ogni20ms, &QTimer::timeout, [&] {
        if (!salva(dichiarante, ++fatti))
            QCoreApplication::exit(5);
        else if (fatti == 1)
            ScriviAlTest("avviato");
    });
    ogni20ms.start(20);
    return QCoreApplication::exec();
}
