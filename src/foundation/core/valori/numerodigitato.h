#pragma once
/// @file
/// The one reading of the numbers users type into the fields and that the fields show: "," alone
/// separates the decimals, a "." is a thousands point and stands only between groups of three
/// digits of the whole part, the sign stands in front ("1.234,56", "-0,5", "1234"). A point
/// elsewhere ("12.5", "1.23", "1,2.3") makes no number: read as a thousands point it would change
/// what was meant. It is TDecimale's reading with the thousands points taken out, so a field, its
/// limits and the supply file's whole-euro fields read a number the same way.

#include "foundation/core/valori/decimale.h"

#include <QString>
#include <QStringView>

#include <optional>

/// The number, every digit kept up to TDecimale::Decimali (rounded beyond); nothing for an empty
/// text, a text that is not a number and a number out of range. Esito, when given, tells which.
std::optional<TDecimale> LeggiNumeroDigitato(QStringView Testo, TDecimale::TLettura *Esito = nullptr);

/// Why a non-empty text is not a number, in the user's words (empty when it reads, or is empty).
QString MotivoNumeroNonLetto(QStringView Testo);
