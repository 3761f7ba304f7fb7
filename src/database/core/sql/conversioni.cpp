#include "database/core/sql/conversioni.h"

#include "database/core/connessione/erroredb.h"
#include "foundation/core/valori/testi.h"

#include <cmath>

namespace {

// The number written by the digits of t from i for n characters, -1 when one is not a digit.
int cifre(QStringView t, qsizetype i, qsizetype n)
{
    int v = 0;
    for (qsizetype k = i; k < i + n; ++k) {
        const char16_t c = t[k].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

QDate data(int anno, int mese, int giorno)
{
    return (anno < 0 || mese < 0 || giorno < 0) ? QDate() : QDate(anno, mese, giorno);
}

const double Potenze[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

} // namespace

QDate DataDaTesto(QStringView testo)
{
    QStringView t = testo.trimmed();
    if (t.size() == 10 && t[2] == u'/' && t[5] == u'/')
        return data(cifre(t, 6, 4), cifre(t, 3, 2), cifre(t, 0, 2));
    if (t.size() == 10 && ((t[4] == u'/' && t[7] == u'/') || (t[4] == u'-' && t[7] == u'-')))
        return data(cifre(t, 0, 4), cifre(t, 5, 2), cifre(t, 8, 2));
    if (t.size() == 8)
        return data(cifre(t, 0, 4), cifre(t, 4, 2), cifre(t, 6, 2));
    return QDate();
}

double ArrotondaScala(double valore, int scala)
{
    const double p = (scala >= 0 && scala <= 15) ? Potenze[scala] : std::pow(10.0, scala);
    return std::round(valore * p) / p;
}

namespace {

// The decimals a value of the column is rounded to (half away from zero).
int decimaliColonnaDb(const TColonnaDb &colonna)
{
    return colonna.Size >= 0 ? colonna.Size : TDecimale::Decimali;
}

[[noreturn]] void fuoriFormato(const TColonnaDb &colonna, const QString &valore)
{
    throw EErroreDatabase(QStringLiteral("Valore fuori dal formato della colonna ") + colonna.Nome + QStringLiteral(": ") + valore +
                          QStringLiteral(" (al massimo ") + QString::number(colonna.Precisione - qMax(colonna.Size, 0)) +
                          QStringLiteral(" cifre intere e ") + QString::number(qMax(colonna.Size, 0)) + QStringLiteral(" decimali)"));
}

// A decimal by the column's scale and precision, rounded to the scale: more integer digits than the
// column holds are refused, never rounded; so is a number beyond the range of TDecimale, which
// no column holds. Nothing when the value is not a number.
std::optional<TDecimale> decimalePerColonna(const TColonnaDb &colonna, const QVariant &valore)
{
    if (valore.typeId() == QMetaType::QString && valore.toString().trimmed().isEmpty())
        return TDecimale();
    TDecimale::TLettura esito = TDecimale::TLettura::NonNumero;
    const std::optional<TDecimale> d = TDecimale::LeggiVariante(valore, decimaliColonnaDb(colonna), &esito);
    if (esito == TDecimale::TLettura::FuoriScala)
        fuoriFormato(colonna, VariantToStrDef(valore, QString()).trimmed());
    if (d && colonna.Precisione > 0 && d->CifreIntere() > colonna.Precisione - qMax(colonna.Size, 0))
        fuoriFormato(colonna, d->Testo());
    return d;
}

} // namespace

QVariant ValorePerColonna(const TColonnaDb &colonna, const QVariant &valore)
{
    if (valore.isNull())
        return colonna.Genere == TGenereCampo::gcData ? QVariant(QMetaType::fromType<QDate>()) : QVariant();
    switch (colonna.Genere) {
    case TGenereCampo::gcDecimale: {
        // Every value becomes the decimal first and is rounded as a decimal to the column's scale:
        // a double is read as the shortest decimal it stands for, never rounded in binary (where
        // 0.000035 is a little below its half).
        const std::optional<TDecimale> d = decimalePerColonna(colonna, valore);
        if (!d)
            return valore;
        if (colonna.Size == 0)
            if (const auto intero = d->Intero())
                return QVariant(static_cast<qlonglong>(*intero));
        return QVariant::fromValue(*d);
    }
    case TGenereCampo::gcData: {
        if (valore.typeId() == QMetaType::QDate)
            return valore;
        if (valore.typeId() == QMetaType::QDateTime)
            return valore.toDateTime().date();
        const QString testo = valore.toString();
        if (testo.trimmed().isEmpty())
            return QVariant(QMetaType::fromType<QDate>());
        const QDate d = DataDaTesto(testo);
        return d.isValid() ? QVariant(d) : valore;
    }
    case TGenereCampo::gcTesto:
    case TGenereCampo::gcMemo:
        if (valore.typeId() == QMetaType::QString)
            return valore;
        if (valore.typeId() == QMetaType::QDate)
            return valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        if (IsVarianteNumerica(valore))
            return VariantToStrDef(valore, QString());
        return valore.toString();
    default:
        return valore;
    }
}

QVariant ValoreLetto(const TColonnaDb &colonna, QVariant &&valore)
{
    if (valore.isNull())
        return QVariant();
    switch (colonna.Genere) {
    case TGenereCampo::gcDecimale: {
        if (colonna.Size == 0 && valore.typeId() == QMetaType::LongLong)
            return std::move(valore);
        if (colonna.Precisione > 0 && colonna.Precisione <= 15 && colonna.Size > 0 && valore.typeId() == QMetaType::Double)
            return QVariant(ArrotondaScala(valore.toDouble(), colonna.Size));
        const std::optional<TDecimale> d = TDecimale::LeggiVariante(valore, decimaliColonnaDb(colonna));
        return d ? VarianteDaDecimale(*d, colonna.Size == 0) : std::move(valore);
    }
    case TGenereCampo::gcData: {
        if (valore.typeId() == QMetaType::QDate)
            return std::move(valore);
        const QString testo = valore.toString();
        return QVariant(testo.size() >= 10 ? DataDaTesto(QStringView(testo).left(10)) : QDate());
    }
    default:
        return std::move(valore);
    }
}

QVariant ValoreLetto(const TColonnaDb &colonna, const QVariant &valore)
{
    return ValoreLetto(colonna, QVariant(valore));
}

QVariant ValoreSenzaColonna(const QString &testo)
{
    if (testo.size() == 10 && testo[4] == u'/' && testo[7] == u'/') {
        const QDate d = DataDaTesto(testo);
        if (d.isValid())
            return d;
    }
    return testo;
}
