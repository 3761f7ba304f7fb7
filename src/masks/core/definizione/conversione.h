#pragma once
/// @file
/// Conversion of a mask field's value between its display text and plain values, per input
/// kind, as pure functions of the kind and the text. Numbers are written the Italian way without
/// the locale: decimal comma, "." between thousands, minus in front ("1.234,57"), and read back
/// by the one reading of typed numbers (LeggiNumeroDigitato); the number kinds convert in exact
/// decimals (TDecimale), never through a double. Dates "dd/mm/yyyy", or as numbers day counts
/// with 30/12/1899 = 0.

#include "foundation/core/valori/decimale.h"

#include <QString>

#include <optional>

/// General number text: up to 15 significant digits, decimal comma, no thousands separators.
QString TestoGenerale(double Valore);
/// A text that reads as the number 0 becomes empty; other texts are unchanged.
QString AzzeraSeZero(const QString &Testo);
/// Everything from the first "," removed.
QString TroncaDecimali(const QString &Testo);
/// Everything from the first "," removed, then every ".".
QString TestoInteroBreve(const QString &Testo);
/// An integer text ("+" or "-" and digits, within 32 bits); false otherwise.
bool LeggiIntero(const QString &Testo, int &Valore);

/// Day count of a "dd/mm/yyyy" text; nullopt when it is not a valid date.
std::optional<double> DataANumero(const QString &Data);
/// "dd/mm/yyyy" of a day count (the fraction ignored); empty when it gives no valid date.
QString NumeroAData(double Giorni);

/// The text a write puts in the control (before the raw write cuts it to the maximum length),
/// and, for the kinds that colour their text, whether the number written was negative. Valore:
/// for the number kinds, the number the text shows (so the field need not read its text back).
struct TTestoCampo {
    QString Testo;
    std::optional<bool> Negativo;
    std::optional<TDecimale> Valore;
};
/// Kinds 2-6, 16, 24-26: the field holds its value as an exact decimal.
bool IsTipoImporto(int TipoInput);
/// The value with at most 15 significant digits: the number its general text shows.
TDecimale CifreGenerali(const TDecimale &Valore);
/// AsString := S, AsInteger := N, AsFloat := X for a kind that has a control.
TTestoCampo ScritturaDaStringa(int TipoInput, const QString &S, int ShortView, int MaxLen);
TTestoCampo ScritturaDaIntero(int TipoInput, int N, int ShortView, int MaxLen);
TTestoCampo ScritturaDaFloat(int TipoInput, double X, int ShortView, int MaxLen);
/// An exact decimal written: the number kinds round and show it by kind without a double; any
/// other kind takes its text with up to 15 significant digits as AsString.
TTestoCampo ScritturaDaDecimale(int TipoInput, const TDecimale &X, int ShortView, int MaxLen);

/// AsString, AsInteger and AsFloat of a raw text (the control's text, trimmed).
QString LetturaStringa(int TipoInput, const QString &Grezzo, int MaxLen);
int LetturaIntero(int TipoInput, const QString &Grezzo);
double LetturaFloat(int TipoInput, const QString &Grezzo);
/// The number a raw text of a number kind shows (kind 6 without "%"); 0 when it is not a number.
TDecimale LetturaDecimale(int TipoInput, const QString &Grezzo);
