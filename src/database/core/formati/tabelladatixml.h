#pragma once
// The rows of an in-memory table (a grid's data) written in the per-table XML format of
// recordsetxml.h, so that an export opens wherever the table dumps do.

#include "database/core/definizioni/campidef.h"
#include "foundation/core/finestre/tabelladati.h"

// The column types the file gets: text of its size (memo when the size is not known), whole
// numbers as integers, other numbers with six decimals, dates as dates.
TListaCampiDef CampiDefTabellaDati(const TTabellaDati &Dati);
// Writes every field of the rows Righe (indexes into Dati, in that order). The file appears only
// when complete, replacing one of that name; raises EFormatoXML when it cannot be written.
void ScriviTabellaDatiXML(const TTabellaDati &Dati, const QList<int> &Righe, const QString &NomeFile);
