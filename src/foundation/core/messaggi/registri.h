#pragma once
// What the program's logs keep (the exception log, the maintenance console's query log): the shape
// of what happened, never the tax data it happened to. A statement is logged by its shape (its
// literal values become "?"), a line of values loses them, codici fiscali and partite IVA are
// masked wherever they appear, passwords never appear; each log is capped in size.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The statement with every quoted text and number replaced by "?": "select * from t where key1 =
// 'RSSMRA80A01H501U' and key2 = 3" gives "select * from t where key1 = ? and key2 = ?".
QString FormaIstruzioneSQL(const QString &SQL);
// A line of a report as a log keeps it: "SQL: ..." by shape, "Valore...: ..." without the values,
// a database server's words on a refused statement without the values they quote ("DETAIL:  Key
// (key1)=(?) already exists."), codici fiscali (16 characters) and 11-digit codes masked.
QString RigaPerRegistro(const QString &Riga);
QStringList RighePerRegistro(const QStringList &Righe);

// The size at which a log starts again: the full one is kept beside it as "<name>.1" (replacing an
// older one), so a log never takes more than twice this.
inline constexpr qint64 DimensioneMassimaRegistro = 1024 * 1024;
// Appends Dati to the log NomeFile (created 0600), starting it again first when it would pass
// the limit. False when it cannot be written.
bool AccodaARegistro(const QString &NomeFile, const QByteArray &Dati, qint64 Limite = DimensioneMassimaRegistro);
