#pragma once
// The table transfers of the console that this folder keeps apart from its windows: a table to
// its per-table XML dump (all rows, the rows chosen, or no rows), a dump or a dBase file into a
// table, a new table from a dump or from a stored ".res", and the structure of a table as a
// listing or a workbook (names, types and, when asked, the rows; at most 254 columns). Table
// names taken from a file must be plain identifiers before they reach any statement; values are
// always bound. An import writes one file in one transaction: stopped, refused or failed, the
// table stays as it was.

#include "database/core/manutenzione/catalogo.h"

#include <QStringList>

class TTabellaDati;

inline constexpr int MassimoColonneStruttura = 254;

// The type text of a column in the structure workbook ("varchar(16)", "decimal(15,5)", ...).
QString TestoTipoStruttura(int Tipo, int Lunghezza);
// The chosen columns in table order with key1 and key2 put first when the table has them; then
// the workbook: row 1 the names, row 2 the types, rows 3.. the data when ConDati. False after a
// report.
bool EsportaStrutturaTabella(const QString &NomeTabella, const QString &NomeFile, bool ConDati, const QStringList &Colonne);
// The column chooser's rows: "nome_campo" and "tipo_campo" of each column in the table's order.
TTabellaDati ColonneDaScegliere(const QString &NomeTabella);
// The names ticked in the chooser's result.
QStringList ColonneScelte(const TTabellaDati &Scelta);
// The table name a dump file gives (its name without folder and extension, lower case); empty
// when that is not a plain identifier.
QString NomeTabellaDaFileXML(const QString &NomeFileXML);
// Creates the table from the dump and indexes it; refused with a message when the name is not
// valid or the table exists. Nome: the table made.
bool CreaTabellaDaXML(const QString &NomeFileXML, QString &Nome);

// A dump or a dBase file read whole into a copy for the choosers; false (after a message saying
// where a damaged file failed) when it cannot be read.
bool LeggiFileXMLInTabellaDati(const QString &NomeFile, TTabellaDati &Dati);
bool LeggiFileDBFInTabellaDati(const QString &NomeFile, TTabellaDati &Dati);

// The listing of "Visualizza struttura tabella": a heading, an empty line, then one line per
// column (number, name, type without length, length on the right).
QStringList ListaStrutturaTabella(const QString &NomeTabella);
// The table's columns and no rows, as a dump (an existing file is replaced). False after a report.
bool EsportaStrutturaTabellaXML(const QString &NomeTabella, const QString &NomeFile);
// The rows of a chooser's copy of the table (those ticked in "camposelezione"; all when the copy
// has no such column) as a dump with the table's column types. False after a report.
bool EsportaRigheInXML(const QString &NomeTabella, const TTabellaDati &Righe, const QString &NomeFile);

// Sostituisci: a row whose key is in the table rewrites that record, any other is appended (the
// key is the row's first column matched on key1 ignoring case, and key2 too when the table has
// it; a row with an empty first column is skipped). Accoda: every row is appended. Mantieni: rows
// whose key1 (and key2) is already in the table are left out, the others appended.
enum class TModoImportazione : quint8 { Sostituisci, Accoda, Mantieni };

struct TEsitoImportazione {
    int Importati = 0;   // records written
    int Presenti = 0;    // left out because their key is already in the table (Mantieni)
    int Scartati = 0;    // whose write failed, passed over at the user's word
    bool Riuscita = false;  // committed; false leaves the table as it was
};

// Writes the rows of a chooser's copy (ticked in "camposelezione", or all) into the table under
// its table lock and in one transaction, copying the columns both have by name. A write that fails
// is reported under NomeFunzione and the question "Annullare l'operazione di importazione?" is
// asked: "Si" gives the whole import up, "No" passes over that row. A stop does the same as "Si".
TEsitoImportazione ImportaRigheInTabella(const QString &NomeTabella, const TTabellaDati &Righe, TModoImportazione Modo,
                                         const QString &NomeFunzione, const QString &NomeFile,
                                         const TAvanzamento &Avanzamento = {});

// Creates, with its index, the table a stored ".res" describes; its name (key "FileDBF") must be a
// plain identifier and not an existing table, else a message says why. Nome: the table.
bool CreaTabellaDaRes(const QString &NomeFileRes, QString &Nome);
