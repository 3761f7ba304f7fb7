#pragma once
/// @file
/// The possession of a land or building element from its purchase and sale dates ("dd/mm/yyyy"
/// texts, either may be empty): the IRPEF days of the income year and the IMU months of each
/// half-year. The purchase day counts, the sale day does not; 29 February is never counted in a
/// year divisible by 4. Counts are answered as texts, empty when 0.

#include <QDate>
#include <QString>

struct TDatiPossesso {
    QString MesiPrimoSemestre, MesiSecondoSemestre;  ///< IMU months of the year Anno
    QString SoggettoImu;                             ///< "X" when either half-year has months
    QString GiorniIrpef;                             ///< IRPEF days of the year Anno - 1
    QString SoggettoIrpef;                           ///< "X" when there are days
};

/// The possession of the IMU year Anno and of its income year (Anno - 1). False when both dates are
/// empty, and, after the warning "Data acquisto più recente di data cessione", when the purchase
/// follows the sale; Dati is then left as it was.
bool CalcolaDatiPossesso(const QString &DataAcquisto, const QString &DataCessione, int Anno, TDatiPossesso &Dati);

/// Days of possession in the year Y.
QString GiorniPossessoIrpef(const QString &DataAcquisto, const QString &DataCessione, int Y);
/// Months of possession between two dates of one half-year: a month counts when more than 14 of
/// its days are held (the last one when it is held past the 15th).
QString MesiPossesso(const QDate &Inizio, const QDate &Fine);
/// Months of possession in the first (January to June) and in the second half of the year Y.
QString MesiPrimoSemestre(const QString &DataAcquisto, const QString &DataCessione, int Y);
QString MesiSecondoSemestre(const QString &DataAcquisto, const QString &DataCessione, int Y);
