#pragma once
// What a backup copy of an office archive may hold, and how its rows are read. The copy is
// pg_dump's custom archive of the archive's schema; a file made elsewhere can name any object and
// carry any SQL, so a restore executes nothing of it: its table of contents must hold the
// archive's own kinds of object in the archive's own schema only (the schema, its collation,
// tables with their identity sequences, rows, keys and indexes), and the rows pg_restore writes of
// it are read as data, table by table, to be loaded into the archive's own tables. Anything else
// refuses the copy whole (EBackupRifiutato).

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>

// The table of contents as "pg_restore --list" prints it.
void ControllaIndiceCopiaPostgres(const QByteArray &Indice, const QString &Schema);

// Where the rows of a copy go: Tabella opens a table's rows (its name and the columns in the
// order of the rows), Righe hands whole lines of them in COPY's text form, each line one row with
// the number of fields of the columns, FineTabella closes them; Sequenza gives a sequence's value.
struct TDestinazioneRighe {
    std::function<void(const QString &Tabella, const QStringList &Colonne)> Tabella;
    std::function<void(const QByteArray &Righe)> Righe;
    std::function<void()> FineTabella;
    std::function<void(const QString &Sequenza, qint64 Valore, bool Chiamata)> Sequenza;
};

// Reads the text "pg_restore --data-only" writes of a copy of Schema: headings and settings are
// only recognised, every table and sequence must be of Schema, every row line must hold the
// table's fields, end with a line end and hold no "\." and no "\" before its end (the server would
// end the rows, or join the next line, there); the rows of a table end at the line "\." alone.
// No line may pass RigaMassima bytes: a line is held in memory whole. Raises EBackupRifiutato at
// the first line out of that shape.
void LeggiDatiCopiaPostgres(QIODevice &Dati, const QString &Schema, const TDestinazioneRighe &Destinazione,
                            qint64 RigaMassima = qint64{64} * 1024 * 1024);

// A table of a copy that the archive lacks, as this code creates it: its name and the statements
// (table, identity, key, indexes) built from the definition read, never the copy's own text.
struct TTabellaCopiaPostgres {
    QString Nome;
    QStringList Istruzioni;
};

// Reads the text "pg_restore --schema-only" writes of a copy of Schema and gives the tables it
// defines that are not among Esistenti. Their definitions are taken only in the plain shape of an
// archive's table: names of lower-case letters, digits and "_"; columns of the common types with
// the archive's collation, an empty text or a number as default and NOT NULL; an identity with its
// sequence, a primary key and indexes on their own columns. Anything else said of such a table
// refuses the copy whole (EBackupRifiutato).
QList<TTabellaCopiaPostgres> LeggiTabelleNuoveCopiaPostgres(const QByteArray &Testo, const QString &Schema,
                                                             const QStringList &Esistenti);
