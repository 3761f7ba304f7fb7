// Another workstation starting up: copies last year's settings into this year's table.
//   aiuto_impostazioni sqlite|postgres <cartella sqlite> <database> ferma|attendi
// "ferma": stops for good at the second row written, after printing "A META", until it is killed.
// "attendi": prints "IN ATTESA" when the settings table is held elsewhere, then waits for it.
// Prints "ok" when the copy answered true.
#include "database/core/connessione/monitorsql.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/lock/attesalock.h"
#include "database/core/sistema/impostazioni.h"
#include "support/postazioneprova.h"
#include "support/attese.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 5)
        return 2;
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")))
        return 1;
    if (a[4] == QLatin1String("ferma")) {
        if (!InitDBMonitor())
            return 1;
        FermaAllIstruzione(QStringLiteral("insert into tbl_impostazioni_" EDIZIONE_ANNO), 2);
    } else {
        ImpostaFinestraAttesaLock([](TAttesaLock &attesa) {
            std::puts("IN ATTESA");
            std::fflush(stdout);
            const QDeadlineTimer limite(LimiteAttesaMs);
            while (!attesa.Prova()) {
                if (limite.hasExpired())
                    return false;
                QThread::msleep(50);
            }
            return true;
        });
    }
    const bool esito = CaricaImpostazioniAnnoPrecedente();
    FreeLocks();
    FreeConnessioneSQLServer();
    if (!esito)
        return 1;
    std::puts("ok");
    return 0;
}
