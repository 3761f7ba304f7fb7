#pragma once
// The version of an archive's schema: a number the backend changes with every change of the
// archive's tables, views and indexes, whoever makes it (SQLite's schema cookie, moved by any
// connection's DDL). PostgreSQL keeps none.

#include <QSqlDatabase>

#include <optional>

class TDialetto;

// The version on the connection db of the dialect's backend; nullopt where the backend keeps none.
// Throws EErroreDatabase when the query fails.
std::optional<qint64> VersioneSchemaArchivio(const TDialetto &Dialetto, QSqlDatabase &db);
