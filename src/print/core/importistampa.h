#pragma once
// The one format of amounts on every printed output: Italian thousands separators and decimal
// comma, whole euros where the form prints ",00" after the box, two decimals elsewhere. An amount
// of 0, or a text that is not a number, prints nothing.

#include "foundation/core/valori/decimale.h"

#include <QString>
#include <QVariant>

// Decimali 0: whole euros ("123.457", rounded half away from zero); 2: cents ("123.456,78").
QString ImportoStampato(const TDecimale &Valore, int Decimali);
// A number text (decimal comma or point) or a value read from a table.
QString ImportoStampato(const QString &Testo, int Decimali);
QString ImportoStampato(const QVariant &Valore, int Decimali);
// A percentage with two decimals and "%" ("1,50%"); nothing for 0 or no number.
QString PercentualeStampata(const QVariant &Valore);
