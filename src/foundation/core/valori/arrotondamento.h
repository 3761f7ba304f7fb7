#pragma once
// Rounding of the amounts of the return. It works on the decimal text of the value, so that
// halves are decided on the digits the user sees, not on the binary approximation.

#include "foundation/core/valori/decimale.h"

#include <QString>

// Modo 0: half-up to the whole euro; any other Modo: half-up to the cent. Halves go away from zero.
// The value is first cut to three decimals, whose third decides the cents; the euro is decided on
// the cents (0.495 gives 0.50 and then 1).
double ArrotondaImporto(quint8 Modo, double Valore);
// The same rule on an exact decimal.
TDecimale ArrotondaImporto(quint8 Modo, const TDecimale &Valore);
// The value rounded to the whole euro (Modo 0).
inline TDecimale ArrotondaEuro(const TDecimale &Valore) { return ArrotondaImporto(0, Valore); }
// The value cut (not rounded) after Decimali decimals of its shortest text.
double TroncaDecimali(int Decimali, double Valore);
// The amount text completed to two decimals ("12" -> "12,00", "12,5" -> "12,50").
void FormattaDecimali(const QString &Importo, QString &Risultato);
