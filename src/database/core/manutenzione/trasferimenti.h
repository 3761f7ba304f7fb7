#pragma once
// The table transfers of the console that this folder keeps apart from its windows: the
// structure workbook of a table (names, types and, when asked, the rows; at most 254 columns) and
// a new table made from an XML dump, whose name, taken from the file, must be a plain identifier
// before it reaches any statement.

#include <QStringList>

inline constexpr int MassimoColonneStruttura = 254;

// The type text of a column in the structure workbook ("varchar(16)", "decimal(15,5)", ...).
QString TestoTipoStruttura(int Tipo, int Lunghezza);
// The chosen columns in table order with key1 and key2 put first when the table has them; then
// the workbook: row 1 the names, row 2 the types, rows 3.. the data when ConDati. False after a
// report.
bool EsportaStrutturaTabella(const QString &NomeTabella, const QString &NomeFile, bool ConDati, const QStringList &Colonne);
// The table name a dump file gives (its name without folder and extension, lower case); empty
// when that is not a plain identifier.
QString NomeTabellaDaFileXML(const QString &NomeFileXML);
// Creates the table from the dump and indexes it; refused with a message when the name is not
// valid or the table exists. Nome: the table made.
bool CreaTabellaDaXML(const QString &NomeFileXML, QString &Nome);
