#pragma once
/// @file
/// The one reading of the numbers users type into the fields and that the fields show: "," alone
/// separates the decimals, every "." is a thousands point (dropped wherever it stands), the sign
/// stands in front ("1.234,56", "-0,5", "1234"). It is TDecimale's reading with the thousands
/// points taken out, so a field, its limits and the supply file's whole-euro fields read a number
/// the same way.

#include "foundation/core/valori/decimale.h"

#include <QStringView>

#include <optional>

/// The number, every digit kept up to TDecimale::Decimali (rounded beyond); nothing for an empty
/// text, a text that is not a number and a number out of range. Esito, when given, tells which.
std::optional<TDecimale> LeggiNumeroDigitato(QStringView Testo, TDecimale::TLettura *Esito = nullptr);
