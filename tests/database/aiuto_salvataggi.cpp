// Another workstation saving a declarant as a mask does: its key taken at the start, each save one
// transaction that first checks the key is still its own and adds a row (key1 = declarant, numero)
// to the table "salvataggi":
//   aiuto_salvataggi sqlite|postgres <cartella sqlite> <database> <dichiarante> continui|richiesta
// "continui": a save every 20 ms, "avviato" printed after the first, until it is killed, or with
// the test that started it (a test that dies leaves it not running). "richiesta": prints "preso",
// then saves once per line on standard input, printing "salvato" or "rifiutato", and ends with the
// input.
// What it would have shown its user goes to standard error. PostgreSQL connects with the PG*
// environment variables.
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/messaggi.h"
#include "support/postazioneprova.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include <sys/prctl.h>

namespace {

class TMessaggiStampati : public TInterfacciaMessaggi {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(r.Contenuto), qPrintable(r.Dettagli));
        return {};
    }
    void MostraMemo(const QStringList &Righe, const QString &, bool) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(Righe.join(u'\n')));
    }
};

void scrivi(const char *Testo)
{
    std::puts(Testo);
    std::fflush(stdout);
}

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
    if (a.size() < 6)
        return 2;
    TMessaggiStampati host;
    ImpostaInterfacciaMessaggi(&host);
    if (!ConnettiPostazioneProva(ParametriArchivioProva(a[1], a[2], a[3]), QStringLiteral("PC-DUE")))
        return 1;
    const QString dichiarante = a[4];
    if (Locks->StartLockKey(dichiarante, QStringLiteral("Dichiarante aperto"), 1000) != 0)
        return 3;
    if (a[5] == QLatin1String("richiesta")) {
        scrivi("preso");
        std::string riga;
        for (int n = 1; std::getline(std::cin, riga); ++n)
            scrivi(salva(dichiarante, n) ? "salvato" : "rifiutato");
        return 0;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int fatti = 0;
    QTimer ogni20ms;
    QObject::connect(&ogni20ms, &QTimer::timeout, [&] {
        if (!salva(dichiarante, ++fatti))
            QCoreApplication::exit(5);
        else if (fatti == 1)
            scrivi("avviato");
    });
    ogni20ms.start(20);
    return QCoreApplication::exec();
}
