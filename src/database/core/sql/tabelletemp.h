#pragma once
// Temporary tables of the connection ("#name"; "##name" for every connection) and the copying of
// rows between datasets and tables. A local temporary table lives until it is dropped or the
// connection ends; it takes no application lock.

#include "database/core/definizioni/campidef.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/progresso.h"

// Only batAppend and batCopy are accepted by the copies.
enum TBatchMode : quint8 { batAppend, batUpdate, batAppendUpdate, batDelete, batCopy };

// Drops a temporary table of that name and creates it with the columns.
bool CreaTabellaTemp(const QString &NomeTabellaTemp, const TListaCampiDef &ListaCampi);
// With the dataset's columns, and its rows unless SoloStruttura.
bool CreaTabellaTemp(TDataSet *DataSet, const QString &NomeTabellaTemp, TBatchMode Mode, bool SoloStruttura);
// With the columns of a table, and its rows unless SoloStruttura (appended to an existing one).
bool CreaTabellaTemp(const QString &NomeTabellaSource, const QString &NomeTabellaTemp, bool SoloStruttura);

// Appends every row of DataSetSrc to DataSetDest (same-named fields); stops at the first row that
// cannot be written whole and answers false (the rows before it stay).
bool CopiaDataSet(TDataSet *DataSetSrc, TDataSet *DataSetDest, const TProgressCallBack &ProgressCallBack = {});
bool ImportaTabella(const QString &NomeTabellaDest, TDataSet *DataSetSrc, const TProgressCallBack &ProgressCallBack = {});
bool ImportaTabella(const QString &NomeTabellaDest, const QString &NomeTabellaSrc, const TProgressCallBack &ProgressCallBack = {});
// Appends the rows of a table to another, created from the source's columns when missing.
bool CopiaTabella(const QString &NomeTabellaSource, const QString &NomeTabellaDest);
bool CopiaTabella(TDataSet *DataSetSrc, const QString &NomeTabellaDest, TBatchMode Mode);
// Loads the dataset's rows into a table in one transaction of prepared inserts.
bool LoadFromDataSet(const QString &NomeTabellaDest, TDataSet *DataSet);
