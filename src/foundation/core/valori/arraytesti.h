#pragma once
// Routines on arrays of texts, Variants and integers. An array is passed with its high index (the
// last valid 0-based index); elements past the end of the list count as absent.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Index of the first element equal to the text ignoring case, -1 when none.
int IndiceTesto(const QString &Testo, const QStringList &Testi, int Alto);
int IndiceTestoInArray(const QString &Testo, const QStringList &Testi);
bool EsisteTestoInArray(const QString &Testo, const QStringList &Testi);
bool IsArrayVuoto(const QStringList &Testi, int Alto);
void PulisciArrayStringhe(QStringList &Testi, int Alto);
void PulisciArrayVariant(QVariantList &Valori, int Alto);
// Splits the text at the separator into Alto + 1 trimmed parts; the text after the last separator
// used is dropped when the parts run out first.
void DividiStringa(const QString &Testo, QStringList &Parti, int Alto, QChar Separatore);
QString UnisciStringhe(const QStringList &Testi, int Alto, const QString &Separatore);
QString UnisciVariant(const QVariantList &Valori, int Alto, const QString &Separatore);
QString UnisciInteri(const QList<int> &Valori, int Alto, const QString &Separatore);
