#pragma once
// The small value conversions of the record layouts and of the field maps: pure functions of
// their arguments. Values arrive as the database layer gives them (decimal comma, dd/mm/yyyy).

#include <QString>

// Every "/" removed: a date dd/mm/yyyy gives ddmmyyyy.
QString TrasformoData(const QString &Valore);
// Every "-", "/" and "." removed, then blanks trimmed at both ends.
QString TrasformoTel(const QString &Valore);
// "1" when Valore is exactly "X", else "0".
QString TrasformoBarrata(const QString &Valore);
// Month and year (mmyyyy) of a 10-character date dd/mm/yyyy; empty for any other length.
QString DammiMMAAAA(const QString &Valore);
// Valore1 + Valore2, a 2-character Valore2 getting "19" in front first.
QString TrasformoMMAAAA(const QString &Valore1, const QString &Valore2);
// The decimal text of Valore with "0" in front up to QuantiCaratteri (a longer text is not cut).
QString AddZeri(int Valore, int QuantiCaratteri);
// A text with "." loses its trailing zeros, its first "." becomes "," and a final "," goes:
// 12.50 gives 12,5, 12.00 gives 12; a text without "." is unchanged.
QString CheckDec(const QString &AStr);
// A text with "," is unchanged; one with "." gets "," for its first "." and loses its last
// character (50.000 gives 50,00); one with neither gets ",00".
QString CheckQuota(const QString &AStr);
// Digits before the first other character go to Prefisso, digits after it to Numero; a text of
// digits only goes wholly to Numero.
void Telefono(const QString &NumeroUnico, QString &Prefisso, QString &Numero);
// Cosa "P" answers the prefix of Dettaglio, "L" the number, anything else the empty text.
QString TrattaNumeroTelefono(const QString &Dettaglio, const QString &Cosa);
