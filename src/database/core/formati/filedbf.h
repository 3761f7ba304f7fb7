#pragma once
// dBase files of the older layout, as sibling editions keep some archives (the external lookups
// of the definitions give their path). Read whole with shapelib's DBF routines.

#include "database/core/definizioni/campidef.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct TTabellaDBF {
    TListaCampiDef Campi;
    // One list per record not marked deleted, one value per field: texts (Windows-1252, blanks on
    // the right removed), numbers (whole when the field has no decimals), dates, logicals; null
    // for an empty field.
    std::vector<QVariantList> Righe;
};

// nullopt after a report when the file is missing or is not a dBase file.
std::optional<TTabellaDBF> LeggiFileDBF(const QString &NomeFile);
