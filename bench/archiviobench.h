#pragma once
// What the benchmarks share: a throwaway archive on the chosen backend and the median of the runs.

#include "database/core/sql/accessodati.h"
#include "support/ambientepg.h"

#include <QList>
#include <QUuid>

#include <algorithm>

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

inline double Mediana(QList<double> Valori)
{
    std::sort(Valori.begin(), Valori.end());
    return Valori[Valori.size() / 2];
}
