#pragma once
// A query's result copied into the in-memory rows of the shared grids.

#include "foundation/core/finestre/tabelladati.h"

#include <QString>

class TDataSet;

// Copies the open dataset's fields (with their text size) and rows; the dataset stays open.
void CopiaDataSetInTabellaDati(TDataSet *DataSet, TTabellaDati &Dati);
// Runs the query (no lock, errors shown), copies it and closes it; false when it failed.
bool LeggiTabellaDati(const QString &SQL, TTabellaDati &Dati);
