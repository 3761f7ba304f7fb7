#pragma once
// Connection parameters of a PostgreSQL server from the PG* environment variables (PGHOST,
// PGPORT, PGUSER, PGPASSWORD, PGDATABASE): the tests, their helper programs and the benchmarks.

#include "foundation/core/configurazione/prgconf.h"

inline TDBParams ParametriPostgresDaAmbiente()
{
    TDBParams p;
    p.Backend = TBackend::PostgreSQL;
    p.Server = qEnvironmentVariable("PGHOST", QStringLiteral("localhost"));
    p.Porta = qEnvironmentVariableIntValue("PGPORT");
    p.Username = qEnvironmentVariable("PGUSER");
    p.Password = qEnvironmentVariable("PGPASSWORD");
    p.DatabaseServer = qEnvironmentVariable("PGDATABASE", QStringLiteral("postgres"));
    // the throwaway server on loopback, whatever TLS it speaks, in plain text, as an office would
    // choose it explicitly (PGSSLMODE, when set, gives the mode instead)
    p.ModoTLS = qEnvironmentVariable("PGSSLMODE", QStringLiteral("disable"));
    return p;
}
