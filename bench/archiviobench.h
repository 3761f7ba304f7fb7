#pragma once
// What the benchmarks share: a throwaway archive on the chosen backend and the median of the runs.

#include "database/core/sql/accessodati.h"
#include "foundation/core/messaggi/messaggi.h"
#include "support/ambientepg.h"
#include "support/cifradicontrollo.h"

#include <QList>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QStringList>

/// The smoke run of CI: "--prova" among the arguments runs a benchmark once at its smallest size;
/// its results are checked as in every run, its times are only printed. With REDDITI_BENCH_ERRATO
/// set, every expected figure is planted one higher: the run must then fail (ctest checks both).
inline bool ModoProva()
{
    return QCoreApplication::arguments().contains(QStringLiteral("--prova"));
}

/// The arguments after the program's name, without "--prova".
inline QStringList ArgomentiBench()
{
    QStringList a = QCoreApplication::arguments().mid(1);
    a.removeAll(QStringLiteral("--prova"));
    return a;
}

/// The number of runs: what was asked, at least 5 (the median of at least five); 1 in the smoke run.
inline int ProveBench(const QString &Chieste, int Predefinite = 5)
{
    return ModoProva() ? 1 : qMax(5, Chieste.isEmpty() ? Predefinite : Chieste.toInt());
}

/// An expected figure, planted wrong when REDDITI_BENCH_ERRATO is set.
inline qint64 Atteso(qint64 Valore)
{
    return qEnvironmentVariableIsSet("REDDITI_BENCH_ERRATO") ? Valore + 1 : Valore;
}

/// A stored figure the benchmark's work must leave: what was found, what was expected.
struct TFiguraAttesa {
    const char *Cosa;
    qint64 Trovato;
    qint64 Atteso;
};

/// Ends the benchmark, naming each figure found other than expected, when any is.
inline void ControllaFigure(std::initializer_list<TFiguraAttesa> Figure)
{
    bool ok = true;
    for (const TFiguraAttesa &f : Figure)
        if (f.Trovato != Atteso(f.Atteso)) {
            std::fprintf(stderr, "risultato errato: %s = %lld, atteso %lld\n", f.Cosa, f.Trovato, Atteso(f.Atteso));
            ok = false;
        }
    if (!ok)
        std::exit(1);
}

/// Ends the benchmark when what it measured did not give the expected result.
inline void ControllaRisultato(bool Ok, const char *Cosa)
{
    if (!Ok) {
        std::fprintf(stderr, "risultato errato: %s\n", Cosa);
        std::exit(1);
    }
}

/// Creates a new archive and connects to it: on the PostgreSQL server of the PG* variables, or as
/// a SQLite file in CartellaSQLite. P receives the parameters; false when a step failed.
inline bool ApriArchivioBench(bool Postgres, const QString &CartellaSQLite, TDBParams &P)
{
    P = Postgres ? ParametriPostgresDaAmbiente() : TDBParams();
    if (!Postgres) {
        P.Backend = TBackend::SQLite;
        P.CartellaSQLite = CartellaSQLite;
    }
    P.Database = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    return CreaConnessioneSQLServer(P) && CreaDatabase(P.Database) && ConnettiDatabase(P.Database);
}

/// Prints every message with its technical detail and counts them: a benchmark whose work showed
/// a message measured something else.
class TMessaggiBench : public TInterfacciaMessaggi {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        ++Mostrati;
        std::fprintf(stderr, "messaggio: %s %s\n%s\n", qPrintable(r.Istruzione), qPrintable(r.Contenuto), qPrintable(r.Dettagli));
        return {};
    }
    void MostraMemo(const QStringList &Righe, const QString &, bool) override
    {
        ++Mostrati;
        std::fprintf(stderr, "memo: %s\n", qPrintable(Righe.join(u'|')));
    }
    int Mostrati = 0;
};

/// A goal of the benchmark on a line of its own, "obiettivo: <what> <figure> (al più <limit>):
/// raggiunto|NON raggiunto", which scripts/bench.sh gathers at the end of its runs. A smoke run's
/// times say nothing: its goals are printed as not judged. A missed goal does not fail the run.
inline void Obiettivo(const QByteArray &Cosa, double Valore, double Limite, const char *Unita = "")
{
    std::printf("obiettivo: %s %.3f%s (al più %g%s): %s\n", Cosa.constData(), Valore, Unita, Limite, Unita,
                ModoProva() ? "non valutato nella prova" : Valore <= Limite ? "raggiunto" : "NON raggiunto");
}

/// Linear growth: the time per unit at the larger size within a quarter of that at the smaller one.
inline void ObiettivoLineare(const QByteArray &Cosa, double RapportoPerUnita)
{
    Obiettivo(Cosa, RapportoPerUnita, 1.25);
}

inline double Mediana(QList<double> Valori)
{
    std::sort(Valori.begin(), Valori.end());
    return Valori[Valori.size() / 2];
}

/// Ends the benchmark with the step that failed.
inline void controlla(bool ok, const char *cosa)
{
    if (!ok) {
        std::fprintf(stderr, "fallito: %s\n", cosa);
        std::exit(1);
    }
}

/// A valid partita IVA: a serial from 1000001, office 001, the check digit.
inline QString codice(int i)
{
    return ConCifraDiControllo(QStringLiteral("%1").arg(1000001 + i * 7, 7, 10, QLatin1Char('0')) + QStringLiteral("001"));
}
