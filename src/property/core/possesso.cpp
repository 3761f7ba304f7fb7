/*
 * Turns a purchase and a sale date into the days held in one year and the months held in each half
 * of the next, all as texts. CalcolaDatiPossesso checks the pair of dates, then calls three
 * counters that clamp the dates to their own period; the two half-year counters leave the month
 * rule to MesiPossesso. When possession misses a period, its start or end stays unset and the
 * count comes out empty. An unreadable date is treated like an empty one.
 */
#include "property/core/possesso.h"

#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/messaggi.h"

#include <optional>

namespace {

std::optional<QDate> data(const QString &Testo)
{
    QDate d;
    if (Testo.trimmed().isEmpty() || !LeggiData(Testo.trimmed(), d))
        return std::nullopt;
    return d;
}

QString conteggio(int n)
{
    return n > 0 ? QString::number(n) : QString();
}

// The days of a month, February with 29 in a year divisible by 4.
int giorniMese(const QDate &d)
{
    if (d.month() == 2)
        return d.year() % 4 == 0 ? 29 : 28;
    return d.daysInMonth();
}

bool primoSemestre(const QDate &d)
{
    return d.month() <= 6;
}

} // namespace

QString GiorniPossessoIrpef(const QString &DataAcquisto, const QString &DataCessione, int Y)
{
    const std::optional<QDate> acquisto = data(DataAcquisto), cessione = data(DataCessione);
    std::optional<QDate> inizio, fine;
    if (!acquisto || acquisto->year() < Y)
        inizio = QDate(Y, 1, 1);
    else if (acquisto->year() == Y)
        inizio = acquisto;
    bool fineAnno = false;
    if (!cessione || cessione->year() > Y) {
        fine = QDate(Y, 12, 31);
        fineAnno = true;
    } else if (cessione->year() == Y) {
        fine = cessione;
    }
    if (!inizio || !fine)
        return QString();
    // The end date itself is left out, right for a sale; 31 December is a held day, so it is added
    // back. Bought on 10/03/2023 and not sold: 296 days to 31/12, plus 1, is 297.
    qint64 giorni = inizio->daysTo(*fine);
    if (fineAnno)
        ++giorni;
    // 29 February lies in the span only if it starts by February and ends later: 01/01/2024 to
    // 01/03/2024 is 60 days, less 1.
    if (inizio->month() <= 2 && fine->month() > 2 && Y % 4 == 0)
        --giorni;
    return conteggio(int(giorni));
}

QString MesiPossesso(const QDate &Inizio, const QDate &Fine)
{
    if (!Inizio.isValid() || !Fine.isValid() || Fine < Inizio)
        return QString();
    // Within one month both ends count: the 1st to the 15th is 15 days and gives a month, the 1st
    // to the 14th gives none.
    if (Inizio.year() == Fine.year() && Inizio.month() == Fine.month())
        return conteggio(Fine.day() - Inizio.day() + 1 > 14 ? 1 : 0);
    int mesi = giorniMese(Inizio) - Inizio.day() + 1 > 14 ? 1 : 0;
    // Only the whole months between the two end months. From 17/03 to 30/06: 1 for March (15
    // days), 2 for April and May, 1 for June, so 4.
    mesi += (Fine.year() - Inizio.year()) * 12 + Fine.month() - Inizio.month() - 1;
    if (Fine.day() > 15)
        ++mesi;
    return conteggio(mesi);
}

QString MesiPrimoSemestre(const QString &DataAcquisto, const QString &DataCessione, int Y)
{
    const std::optional<QDate> acquisto = data(DataAcquisto), cessione = data(DataCessione);
    QDate inizio, fine;
    if (!acquisto || acquisto->year() < Y)
        inizio = QDate(Y, 1, 1);
    else if (acquisto->year() == Y && primoSemestre(*acquisto))
        inizio = *acquisto;
    if (!cessione || cessione->year() > Y || (cessione->year() == Y && !primoSemestre(*cessione)))
        fine = QDate(Y, 6, 30);
    else if (cessione->year() == Y)
        fine = *cessione;
    // A date left invalid above, for a purchase after June or a sale before Y, makes this answer
    // empty.
    return MesiPossesso(inizio, fine);
}

QString MesiSecondoSemestre(const QString &DataAcquisto, const QString &DataCessione, int Y)
{
    const std::optional<QDate> acquisto = data(DataAcquisto), cessione = data(DataCessione);
    QDate inizio, fine;
    if (!acquisto || acquisto->year() < Y || (acquisto->year() == Y && primoSemestre(*acquisto)))
        inizio = QDate(Y, 7, 1);
    else if (acquisto->year() == Y)
        inizio = *acquisto;
    if (!cessione || cessione->year() > Y)
        fine = QDate(Y, 12, 31);
    else if (cessione->year() == Y && !primoSemestre(*cessione))
        fine = *cessione;
    return MesiPossesso(inizio, fine);
}

bool CalcolaDatiPossesso(const QString &DataAcquisto, const QString &DataCessione, int Anno, TDatiPossesso &Dati)
{
    const std::optional<QDate> acquisto = data(DataAcquisto), cessione = data(DataCessione);
    if (!acquisto && !cessione)
        return false;
    if (acquisto && cessione && *acquisto > *cessione) {
        ViewMessaggio({QStringLiteral("Data acquisto più recente di data cessione")}, QString(), tmAttenzione);
        return false;
    }
    TDatiPossesso d;
    d.GiorniIrpef = GiorniPossessoIrpef(DataAcquisto, DataCessione, Anno - 1);
    d.SoggettoIrpef = d.GiorniIrpef.isEmpty() ? QString() : QStringLiteral("X");
    d.MesiPrimoSemestre = MesiPrimoSemestre(DataAcquisto, DataCessione, Anno);
    d.MesiSecondoSemestre = MesiSecondoSemestre(DataAcquisto, DataCessione, Anno);
    d.SoggettoImu = d.MesiPrimoSemestre.isEmpty() && d.MesiSecondoSemestre.isEmpty() ? QString() : QStringLiteral("X");
    // Copied only here, so the refusals above leave the caller's data untouched.
    Dati = d;
    return true;
}
