#pragma once
// The physical tables against their definitions: the comparison of a table with the definition
// of its IdRes and the rebuild of a table that differs, inside one transaction, keeping its rows
// (copied back by column name: a removed column is dropped, a new one takes its default).

#include "database/core/definizioni/campidef.h"
#include "database/core/sql/progresso.h"

#include <QString>

class TDataSet;

// -1 no answer (no connection or definition, table missing, query failed), 1 the table differs
// from its definition (columns, order, kind, text length, decimal scale), 0 it matches.
// Column names are compared without regard to case.
int VerificaStruttura(int IdRes);
// Rebuilds the table of IdRes from its definition keeping its rows; events 152 and 153 when
// Eventi. On any failure the transaction is rolled back: the old table and its rows stay.
bool RistrutturaTabella(int IdRes, bool Eventi, const TProgressCallBack &CallBack);
// Same length and, position by position, the same name (any case), type and size.
bool ConfrontaListaCampi(const TListaCampiDef &A, const TListaCampiDef &B);
// Appends every row of Sorgente to the table, column by column by name; columns the table lacks
// are dropped, columns the source lacks take their defaults. Progress every 50 rows.
bool CopiaRigheInTabella(TDataSet &Sorgente, const QString &NomeTabella, const TProgressCallBack &CallBack = {});
// Gives the row key to every table of the archive that lacks it (made by other means or by an
// older version), each under its table lock; a table that cannot get it is reported and the
// others go on. False when the list of tables could not be read.
bool VerificaChiaviRiga(const TProgressCallBack &CallBack = {});
