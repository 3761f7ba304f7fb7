#pragma once
/// @file
/// The periods of the non-operating company test of section RS. Each line of the test (the six
/// categories of assets, RS12-RS17, and the actual revenues, RS18) carries the values of up to three
/// periods, the number of periods they are averaged over and the average, which is the column the
/// form files. A line with values but neither a number of periods nor an average cannot be
/// averaged: left so, its presumed revenue would count as zero and the test would pass for
/// operating. The RS module fills the number from the periods typed (those of the three with a
/// value in any line of the test); what is still missing, or a number below the periods typed in
/// its line, is said when RS is saved, after "Ricalcolo", and keeps the declaration from being
/// verified (one list for all three).

#include "foundation/core/valori/decimale.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

/// One line of the test as typed or stored: a value counts when it is not zero.
struct TRigoOperativita {
    int Indice = 0;                   ///< 0-5 the categories, 6 the revenues
    std::array<TDecimale, 3> Valori;  ///< the values of the three periods
    TDecimale Periodi;                ///< the number of periods
    TDecimale Media;                  ///< the average
};

/// The line of the form ("RS13") and its name ("Immobili e navi") of line Indice.
QString RigoOperativita(int Indice);
QString NomeRigoOperativita(int Indice);
/// The field of the line's number of periods (where the user types it).
int IdPeriodiOperativita(int Indice);
/// How many of the three periods have a value in any line: the number of periods of the test.
int PeriodiConValori(const QList<TRigoOperativita> &Righi);
/// How many of the line's own periods have a value.
int PeriodiDelRigo(const TRigoOperativita &Rigo);
/// True when the line has values but neither a number of periods nor an average.
bool SenzaPeriodi(const TRigoOperativita &Rigo);

/// What keeps the test from being computed right, one sentence per line at fault (empty: nothing).
struct TDifettoOperativita {
    int Indice = 0;
    QString Testo;
};
QList<TDifettoOperativita> DifettiPeriodiOperativita(const QList<TRigoOperativita> &Righi);

/// The same for the stored RS elements of the declaration Chiave, each sentence naming the
/// section, the element when there are several, and the line.
QList<TDifettoOperativita> DifettiPeriodiOperativitaRS(const QString &Chiave);
