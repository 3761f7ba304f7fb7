#pragma once
// Copies of rows field by field between datasets whose columns match by name (case ignored), and
// the renumbering of the elements (key2 = 1..n) of a declarant in a table. The renumbering runs in
// one transaction: a failure at any step leaves the declarant's rows as they were.

#include "database/core/sql/campi.h"

#include <functional>

// Called before each source row of CopiaRecords: -1 stops, 1 skips the row, anything else copies.
using TCallBackCopiaRecords =
    std::function<int(const QString &ValoreSource, TDataSet *DataSetSource, const QString &ValoreDest, TDataSet *DataSetDest)>;

// The same-named fields of the current row of Source into the row being appended or edited in
// Dest: an empty value (NULL or empty text) as an empty text, which leaves numbers and dates
// null; false when a field could not be written (the others are).
bool CopiaValoriRiga(TDataSet *Source, TDataSet *Dest);
// The current row of Source into the current row of Dest (in edit or insert state; nothing is
// posted); false when a dataset is missing or any field could not be written (the others are).
bool CopiaCampiRecord(TDataSet *Source, TDataSet *Dest, bool MostraErrore);
// Appends to DataSetDest a copy of every row of DataSetSource whose key1 is ValoreSource, with
// key1 = ValoreDest. Both datasets end on the rows they were on. False when a row could not be
// copied whole (the rows copied before it stay).
bool CopiaRecords(const QString &ValoreSource, TDataSet *DataSetSource, const QString &ValoreDest, TDataSet *DataSetDest,
                  const TCallBackCopiaRecords &CallBack = {});
// Writes the current row of DataSetSource over the row of DataSetDest with the given keys, or
// appends it, by Modo.
bool CopiaRecord(TDataSet *DataSetSource, const QStringList &CampiChiave, const QVariantList &ValoriChiave,
                 TDataSet *DataSetDest, TModoScrittura Modo);
// Renumbers key2 of the declarant's rows to 1..n in the order of CampoOrdine (empty: key2) and
// Ordine ("asc" or "desc"; empty: asc). True also when nothing needed doing or a key2 is not a number.
bool RicompattaElementi(const QString &NomeTabella, const QString &CodiceFiscale, const QString &CampoOrdine = {},
                        const QString &Ordine = {});
// The same for every declarant of the table, behind a wait window.
bool RicompattaElementiTutti(const QString &NomeTabella, const QString &CampoOrdine, const QString &Ordine);
