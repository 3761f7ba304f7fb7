#pragma once
// Tables made from their definitions: the column list of an IdRes, the table and its index.
// The type letter of a column is taken in capitals, so a letter the loader accepted in lower
// case creates and verifies like its capital.

#include "database/core/definizioni/campidef.h"

#include <QString>

// Columns of the loaded definition (section 1 onwards); empty when there is none.
TListaCampiDef GetListaCampiTabella(int IdRes);
// Creates the table of IdRes (under NomeAlternativo when given), with events 150/151 when
// GeneraMessaggio and its index when GeneraIndice; an existing table is left as it is (false).
bool CreaTabellaDaIdRes(int IdRes, const QString &PathAlternativa, const QString &NomeAlternativo, bool GeneraMessaggio,
                        bool GeneraIndice);
// The index of a definition: (key1, key2) for element tables, else unique on key1 unless
// "Index" of "globale" is false (then the first two columns).
bool CreaIndiceDaIdRes(int IdRes);
// The same from a stored ".res" not necessarily loaded; true when its table does not exist.
bool CreaIndiceDaFileRes(const QString &NomeFileRes);
// Creates, with its index and without events, the table a stored ".res" describes (loaded or not,
// such as a sibling edition's); an existing table is left as it is. True when the table exists
// afterwards.
bool CreaTabellaDaFileRes(const QString &NomeFileRes);
// Makes CreaIndice of a table that a definition names use that definition.
void ImpostaIndiciDaDefinizioni();
