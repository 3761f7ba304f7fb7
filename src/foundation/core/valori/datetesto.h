#pragma once
// Dates as texts: "dd/mm/yyyy" (the process date format) and, in keys and sorting, "yyyymmdd".

#include <QDate>
#include <QString>

// The text as a date of the process format (day/month/year; a year of one or two digits is put in
// the century window around today); false for an empty text or an invalid date.
bool LeggiData(const QString &Testo, QDate &Data);
bool IsDataValida(const QString &Testo);
// A typed date completed to "dd/mm/yyyy": 5 or 6 digits get the century (19 above 25, else 20).
QString NormalizzaData(const QString &Testo);
QString DataToAAAAMMGG(const QString &Testo);
QString AAAAMMGGToData(const QString &Testo);
// The first three runs of digits of the text; a missing run gives 0.
void ScomponiData(const QString &Data, int &Giorno, int &Mese, int &Anno);
QString ComponiData(int Giorno, int Mese, int Anno);
// Moves the date back by Giorni days, one at a time; returns the number of steps.
int SottraiGiorniData(QString &Data, int Giorni);
// A day count for comparing and subtracting dates; 0 for an empty text.
quint16 GiorniDaData(const QString &Data);
// Data1 later than Data2; false when either is empty.
bool DataMaggiore(const QString &Data1, const QString &Data2);
