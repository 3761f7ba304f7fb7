#pragma once
// dBase files of the older layout, as sibling editions keep some archives (the external lookups
// of the definitions give their path) and older years and reference data arrive. Read whole with
// shapelib's DBF routines; records marked deleted are skipped. Memo fields keep only their
// block number in the ".dbf": their texts (in the ".dbt") are not read. A file is outside input:
// larger than DimensioneMassimaFileDBF, or with a header that claims more records than the file
// holds, it is refused before a record is read.

#include "database/core/definizioni/campidef.h"
#include "database/core/sql/tabellememoria.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

inline constexpr qint64 DimensioneMassimaFileDBF = 256 * 1024 * 1024;

struct TTabellaDBF {
    TListaCampiDef Campi;
    // One list per record not marked deleted, one value per field: texts (Windows-1252, blanks on
    // the right removed), exact numbers (whole when the field has no decimals), dates, logicals;
    // null for an empty field.
    std::vector<QVariantList> Righe;
};

// nullopt after a report when the file is missing or is not a dBase file.
std::optional<TTabellaDBF> LeggiFileDBF(const QString &NomeFile);

// Every row of the ".dbf" of that name (any other extension is replaced) as an in-memory table
// for the data exchange, freed with UnlockTabella. Columns: character fields text of their
// length, dates date, memo and binary fields memo (left empty), logicals a text of one ("T",
// "F"), numbers of width below 7 integer (no decimals) or percentage (decimals), wider ones
// amounts; a value that does not fit its column is left empty. Rows whose first field is empty
// are not returned. nullptr without a word for a missing file; nullptr after a message for a
// file that is not dBase or holds a field of another kind.
TVirtualTable *ApriFileDBF(const QString &NomeFile);
