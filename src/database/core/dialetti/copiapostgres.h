#pragma once
// What a backup copy of an office archive may hold before it is restored. The copy is pg_dump's
// custom archive of the archive's schema; a file made elsewhere can name any object and carry any
// SQL, so a restore runs it only when both its table of contents and the script pg_restore makes of
// it hold the archive's own kinds of object in the archive's own schema, nothing else: the
// schema, its collation, tables with their identity sequences, rows, keys and indexes. Functions,
// triggers, extensions, event triggers, rules, views, another schema's objects, psql commands and
// any statement of another shape refuse the copy whole (EBackupRifiutato).

#include <QByteArray>
#include <QString>

// The table of contents as "pg_restore --list" prints it.
void ControllaIndiceCopiaPostgres(const QByteArray &Indice, const QString &Schema);
// The script "pg_restore --schema=<Schema>" writes of the copy.
void ControllaScriptCopiaPostgres(const QByteArray &Script, const QString &Schema);
