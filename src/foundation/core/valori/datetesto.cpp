/*
 * Converts dates between typed text, "dd/mm/yyyy", the sortable "yyyymmdd" and a day count, and
 * steps a date backwards. LeggiData is the strict reader, checking the calendar through QDate; the
 * conversions work on digits or fixed positions and do not validate. SottraiGiorniData and
 * GiorniDaData both split the text with ScomponiData and share one month table.
 */
#include "foundation/core/valori/datetesto.h"

#include "foundation/core/valori/testi.h"

#include <QRegularExpression>

namespace {

const int giorniMese[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool bisestile(int anno)
{
    return anno != 0 && anno % 4 == 0;
}

int lunghezzaMese(int mese, int anno)
{
    // The month must already be 1 to 12, since it indexes the table directly.
    return mese == 2 && bisestile(anno) ? 29 : giorniMese[mese - 1];
}

// A year typed with one or two digits falls within fifty years of today.
int annoConSecolo(int anno)
{
    const int base = QDate::currentDate().year() - 50;
    // With 2025 as the current year the base is 1975: 80 gives 1980, while 70 gives 1970, which is
    // below the base and becomes 2070.
    int r = base - base % 100 + anno;
    if (r < base)
        r += 100;
    return r;
}

} // namespace

bool LeggiData(const QString &Testo, QDate &Data)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{1,4})$"));
    const auto m = forma.match(Testo.trimmed());
    if (!m.hasMatch())
        return false;
    int anno = m.captured(3).toInt();
    if (m.capturedLength(3) <= 2)
        anno = annoConSecolo(anno);
    if (anno < 1)
        return false;
    // An impossible day such as 31/02 leaves an invalid QDate in Data, whereas a text of the wrong
    // form leaves Data untouched.
    Data = QDate(anno, m.captured(2).toInt(), m.captured(1).toInt());
    return Data.isValid();
}

bool IsDataValida(const QString &Testo)
{
    QDate data;
    return LeggiData(Testo, data);
}

QString NormalizzaData(const QString &Testo)
{
    QString cifre = FiltraCaratteri(Testo.trimmed(), TInsiemeCaratteri().Aggiungi('0', '9'));
    // The century goes in after day and month: "210580" becomes 21051980, "210509" becomes
    // 21052009, and the five digits "21059" also become 21052009.
    if (cifre.size() == 5 || cifre.size() == 6) {
        const QString secolo = cifre.mid(4).toInt() > 25 ? QStringLiteral("19")
                               : cifre.size() == 6     ? QStringLiteral("20")
                                                       : QStringLiteral("200");
        cifre.insert(4, secolo);
    }
    if (cifre.size() == 8)
        return cifre.left(2) + QLatin1Char('/') + cifre.mid(2, 2) + QLatin1Char('/') + cifre.mid(4);
    return cifre;
}

QString DataToAAAAMMGG(const QString &Testo)
{
    if (Testo.isEmpty())
        return {};
    return Testo.mid(6, 4) + Testo.mid(3, 2) + Testo.left(2);
}

QString AAAAMMGGToData(const QString &Testo)
{
    if (Testo.trimmed().isEmpty())
        return {};
    return Testo.mid(6, 2) + QLatin1Char('/') + Testo.mid(4, 2) + QLatin1Char('/') + Testo.left(4);
}

void ScomponiData(const QString &Data, int &Giorno, int &Mese, int &Anno)
{
    static const QRegularExpression cifre(QStringLiteral("\\d+"));
    int valori[3] = {0, 0, 0};
    int n = 0;
    for (auto it = cifre.globalMatch(Data); it.hasNext() && n < 3;)
        valori[n++] = it.next().captured().toInt();
    Giorno = valori[0];
    Mese = valori[1];
    Anno = valori[2];
}

QString ComponiData(int Giorno, int Mese, int Anno)
{
    auto dueCifre = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return dueCifre(Giorno) + QLatin1Char('/') + dueCifre(Mese) + QLatin1Char('/') + dueCifre(Anno);
}

int SottraiGiorniData(QString &Data, int Giorni)
{
    int giorno, mese, anno;
    ScomponiData(Data, giorno, mese, anno);
    // Guards the month table; Data stays unchanged and no step is counted.
    if (mese < 1 || mese > 12)
        return 0;
    int passi = 0;
    for (; passi < Giorni; ++passi) {
        // One day before 01/03/2024 the day drops to 0, the month to 2, and the day restarts at
        // 29.
        if (--giorno < 1) {
            if (--mese < 1) {
                mese = 12;
                --anno;
            }
            giorno = lunghezzaMese(mese, anno);
        }
    }
    Data = ComponiData(giorno, mese, anno);
    return passi;
}

quint16 GiorniDaData(const QString &Data)
{
    if (Data.isEmpty())
        return 0;
    int giorno, mese, anno;
    ScomponiData(Data, giorno, mese, anno);
    int y = anno - 1901;
    if (y < 0)
        y = anno - 1801;
    // Day 1 is 01/01/1901. y / 4 counts the leap days of earlier years; the current year's own is
    // added below once February is over. 21/05/2009 gives 39420 + 27 + 21 + 120 = 39588.
    int totale = y * 365 + y / 4 + giorno;
    for (int m = 1; m < mese && m <= 12; ++m)
        totale += giorniMese[m - 1];
    if (mese > 2 && bisestile(anno))
        ++totale;
    return quint16(totale);
}

bool DataMaggiore(const QString &Data1, const QString &Data2)
{
    if (Data1.isEmpty() || Data2.isEmpty())
        return false;
    // Year, month and day in that order make the text comparison chronological.
    return DataToAAAAMMGG(Data1) > DataToAAAAMMGG(Data2);
}
