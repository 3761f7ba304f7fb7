#pragma once
// Dump of a table (or any dataset) to its per-table XML file and load of such a file into memory
// or into a new table (file format in recordsetxml.h). The XML backup, restore and import of a
// whole archive and the reload of tables from the exchange folder are built on these.

#include "database/core/formati/recordsetxml.h"
#include "database/core/sql/tabellememoria.h"
#include "database/core/sql/tabelletemp.h"

// False when the file exists and EliminaSeEsiste is off (the file stays as it was), when the
// dataset has no columns or the file cannot be written.
bool TabellaToXML(TDataSet *DataSet, const QString &NomeFileXML, bool EliminaSeEsiste);
// Righe, when given, receives the number of rows written.
bool TabellaToXML(const QString &NomeTabella, const QString &NomeFileXML, bool EliminaSeEsiste, qint64 *Righe = nullptr);
// An in-memory table with the columns and rows given (values in the program's form); nullptr
// after a report.
TVirtualTable *CreaTabellaVirtualeDaRighe(const TListaCampiDef &Campi, const std::vector<QVariantList> &Righe,
                                          const TProgressCallBack &ProgressCallBack = {});
// An in-memory table with the file's columns and rows (the caller frees it with UnlockTabella);
// nullptr (after a message) when the file is missing, stays in use, is not a recordset or has a
// column type outside the model.
TVirtualTable *XMLToTabellaVirtuale(const QString &NomeFileXML, const TProgressCallBack &ProgressCallBack = {});
// Creates NomeTabella from the file and fills it as the file is read, one row in memory at a time,
// all or nothing (inside the caller's transaction when one is open); an existing table is never
// touched ("Tabella già presente"). Righe, when given, receives the number of rows loaded.
bool XMLToTabella(const QString &NomeFileXML, const QString &NomeTabella, const TProgressCallBack &ProgressCallBack = {},
                  qint64 *Righe = nullptr);
