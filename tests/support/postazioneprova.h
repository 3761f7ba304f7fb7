#pragma once
// The other workstation of the tests that run a second program on the same archive: its archive
// from the program's arguments and its connection as the computer named.

#include "database/core/connessione/monitorsql.h"
#include "database/core/sql/accessodati.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/messaggi.h"
#include "support/ambientepg.h"

#include <QStringList>

#include <cstdio>

#include <unistd.h>

/// The archive Database on the backend named ("postgres": the server of the PG* variables;
/// otherwise a SQLite file in CartellaSQLite).
inline TDBParams ParametriArchivioProva(const QString &Backend, const QString &CartellaSQLite, const QString &Database)
{
    TDBParams p;
    if (Backend == QLatin1String("postgres")) {
        p = ParametriPostgresDaAmbiente();
    } else {
        p.Backend = TBackend::SQLite;
        p.CartellaSQLite = CartellaSQLite;
    }
    p.Database = Database;
    return p;
}

/// Connects to the archive as user "utente" on Computer, with the application locks and a long
/// lock wait (the test's own workstation holds what this one waits for); false when a step failed.
inline bool ConnettiPostazioneProva(const TDBParams &P, const QString &Computer)
{
    PrgConf.AppInfo.UserName = QStringLiteral("utente");
    PrgConf.AppInfo.NomeComputer = Computer;
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    if (!CreaConnessioneSQLServer(P) || !ConnettiDatabase(P.Database) || !InitLocks(P.Database))
        return false;
    UniDB->ImpostaTempiBlocco(5000, 20);
    return true;
}

/// What the other workstation would have shown its user: the texts on standard error, counted.
class TMessaggiPostazione : public TInterfacciaMessaggi {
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

/// A line for the test, on standard output at once.
inline void ScriviAlTest(const char *Testo)
{
    std::puts(Testo);
    std::fflush(stdout);
}

/// The start of a helper run as "<helper> sqlite|postgres <SQLite folder> <archive> <declarant> ...":
/// Host shows its messages, it connects as the computer PC-DUE and takes the declarant's key
/// (Argomenti[4]) for Motivo. 0 when ready, else the helper's exit code: 2 arguments missing, 1 not
/// connected, 3 key held elsewhere.
inline int AvviaPostazioneSulDichiarante(const QStringList &Argomenti, TMessaggiPostazione &Host, const QString &Motivo)
{
    if (Argomenti.size() < 6)
        return 2;
    ImpostaInterfacciaMessaggi(&Host);
    if (!ConnettiPostazioneProva(ParametriArchivioProva(Argomenti[1], Argomenti[2], Argomenti[3]), QStringLiteral("PC-DUE")))
        return 1;
    return Locks->StartLockKey(Argomenti[4], Motivo, 1000) == 0 ? 0 : 3;
}

namespace postazioneprova {
inline QString &testoFermata()
{
    static QString testo;
    return testo;
}
inline int &volteFermata()
{
    static int volte = 1;
    return volte;
}
} // namespace postazioneprova

/// Blocks until the test kills this process: the other workstation stays where it stopped.
[[noreturn]] inline void AttendiDiEssereUcciso()
{
    for (;;)
        ::pause();
}

/// From now on the program stops for good, after printing "A META", at the Volte-th statement the
/// SQL monitor logs holding Testo (any case), until it is killed: the other workstation dies half
/// way through. Turns the monitor on (InitDBMonitor first).
inline void FermaAllIstruzione(const QString &Testo, int Volte = 1)
{
    postazioneprova::testoFermata() = Testo;
    postazioneprova::volteFermata() = Volte;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &Contesto, const QString &Messaggio) {
        if (qstrcmp(Contesto.category, "redditi.sql") != 0 ||
            !Messaggio.contains(postazioneprova::testoFermata(), Qt::CaseInsensitive) || --postazioneprova::volteFermata() > 0)
            return;
        std::puts("A META");
        std::fflush(stdout);
        AttendiDiEssereUcciso();
    });
    AbilitaDBMonitor(true);
}
