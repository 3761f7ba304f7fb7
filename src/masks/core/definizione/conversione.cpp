/*
 * Turns values into the display text of a field and back, choosing the route by input kind. On
 * writing, the decimal kinds end in testoNumero, which rounds, formats and returns the number
 * shown, with its sign for the kinds that report one. On reading, LetturaIntero and LetturaFloat
 * take the number kinds through LetturaDecimale. These three give 0 for a text they cannot read,
 * so their callers cannot tell a wrong entry from a zero.
 */
#include "masks/core/definizione/conversione.h"

#include "masks/core/definizione/tipiinput.h"
#include "database/core/sql/sqlbuilder.h"
#include "foundation/core/valori/arrotondamento.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/valori/numerodigitato.h"
#include "foundation/core/valori/testi.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace {

const QDate zeroDate(1899, 12, 30);

QString senzaPunti(const QString &t)
{
    return QString(t).remove(QLatin1Char('.'));
}

int intero(const QString &t)
{
    int v = 0;
    return LeggiIntero(t, v) ? v : 0;
}

int troncaIntero(double v)
{
    const double t = std::trunc(v);
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. Out of range gives 0, not the nearest limit; -2.9 gives -2.
    if (!std::isfinite(t) || t > 2147483647.0 || t < -2147483648.0)
        return 0;
    return int(t);
}

int troncaIntero(const TDecimale &v)
{
    const qint64 t = v.Tronca(0).Intero().value_or(0);
    return t > 2147483647 || t < -2147483648LL ? 0 : int(t);
}

double seiDecimali(double x)
{
    if (!std::isfinite(x))
        return 0;
    // Rounding through text removes binary residue before ScritturaDaFloat truncates: 2.9999999999
    // becomes "3.000000" and then 3, where plain truncation would give 2.
    return QString::number(x, 'f', 6).toDouble();
}

// The number a text shows, 0 when it is not one.
TDecimale numeroDecimale(QStringView t)
{
    return LeggiNumeroDigitato(t).value_or(TDecimale());
}


QString formattaDecimali(const QString &t)
{
    QString r;
    FormattaDecimali(t, r);
    return r;
}

// The display of a decimal number V of a number kind, its sign after rounding and the number the
// display shows.
TTestoCampo testoNumero(int tipo, TDecimale V, int shortView)
{
    switch (tipo) {
    case 2: case 3:
        // V is replaced by its rounded value before the sign is read, so an amount that rounds to
        // zero shows empty and not negative.
        V = ArrotondaImporto(1, V);
        return {V.IsZero() ? QString() : FormattaMigliaia(formattaDecimali(V.Testo())), V.IsNegativo(), V};
    case 4: case 5: {
        V = ArrotondaImporto(0, V);
        const QString t = V.IsZero() ? QString() : FormattaMigliaia(formattaDecimali(V.Testo()));
        // A shortView of 1 changes just the text, "1.234" to "1234"; the sign and the number
        // returned stay the same.
        return {shortView == 1 ? TestoInteroBreve(t) : t, V.IsNegativo(), V};
    }
    case 6: {
        const TDecimale g = CifreGenerali(V);
        return {g.IsZero() ? QString() : formattaDecimali(g.Testo()), V.IsNegativo(), g};
    }
    case 24: case 25: {
        // Decimals are cut, not rounded: 7,9 shows as 7.
        const TDecimale g = CifreGenerali(V).Tronca(0);
        const QString t = g.IsZero() ? QString() : FormattaMigliaia(g.Testo());
        return {shortView == 1 ? TestoInteroBreve(t) : t, V.IsNegativo(), g};
    }
    case 26: {
        const TDecimale g = CifreGenerali(V);
        return {g.IsZero() ? QString() : FormattaMigliaia(g.Testo()), V.IsNegativo(), g};
    }
    // Kind 16 lands here from ScritturaDaDecimale; its zero is not emptied, it gets no thousands
    // points and it reports no sign.
    default: {
        const TDecimale g = CifreGenerali(V);
        return {g.Testo(), std::nullopt, g};
    }
    }
}

TTestoCampo testoIntero(int N)
{
    return {AzzeraSeZero(QString::number(N)), N < 0};
}

QString testoMese(int N, int MaxLen)
{
    // Month 3 with MaxLen 2 gives "03"; month 0 means no month and gives an empty text.
    return N == 0 ? QString() : PadSinistro(QString::number(N), MaxLen, QLatin1Char('0'));
}

// Narrower than IsTipoImporto, which also takes kind 16: strings and integers written to that kind
// follow other branches.
bool haValoriDecimali(int tipo)
{
    return (tipo >= 2 && tipo <= 6) || (tipo >= 24 && tipo <= 26);
}

} // namespace

bool IsTipoImporto(int TipoInput)
{
    return IsTipoNumero(TipoInput);
}

TDecimale CifreGenerali(const TDecimale &Valore)
{
    // The fewer the integer digits, the more decimals are kept: 1234,5 has four and may keep up to
    // eleven, within what the type holds. The lower bound 0 keeps rounding out of the integer
    // digits when there are more than 15.
    return Valore.Arrotonda(qBound(0, 15 - Valore.CifreIntere(), int(TDecimale::Decimali)));
}

QString TestoGenerale(double Valore)
{
    return TestoNumeroSQL(Valore).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString AzzeraSeZero(const QString &Testo)
{
    // Every number display passes here: a plain decimal text ([+-]digits[,digits]) is zero when
    // all its digits are, without reading it as a number; any other text is read.
    const QStringView t = QStringView(Testo).trimmed();
    qsizetype i = !t.isEmpty() && (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    bool cifre = false, zero = true, virgola = false, semplice = i < t.size();
    for (; semplice && i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            cifre = true;
            zero = zero && c == u'0';
        } else if (c == u',' && !virgola) {
            virgola = true;
        } else {
            semplice = false;
        }
    }
    // "-0,00" becomes empty and "0,50" comes back as it was. A text with a point, such as "0.000",
    // has left the scan and is read as a number below.
    if (semplice && cifre)
        return zero ? QString() : Testo;
    const std::optional<TDecimale> v = LeggiNumeroDigitato(t);
    return v && v->IsZero() ? QString() : Testo;
}

QString TroncaDecimali(const QString &Testo)
{
    const qsizetype virgola = Testo.indexOf(QLatin1Char(','));
    return virgola < 0 ? Testo : Testo.left(virgola);
}

QString TestoInteroBreve(const QString &Testo)
{
    return senzaPunti(TroncaDecimali(Testo));
}

bool LeggiIntero(const QString &Testo, int &Valore)
{
    static const QRegularExpression forma(QStringLiteral("^[+-]?\\d+$"));
    const QString t = Testo.trimmed();
    if (!forma.match(t).hasMatch())
        return false;
    bool ok = false;
    const int v = t.toInt(&ok);
    // Valore is written on success alone: "3000000000" passes the pattern but not the 32-bit
    // conversion, and the caller's value stays.
    if (ok)
        Valore = v;
    return ok;
}

std::optional<double> DataANumero(const QString &Data)
{
    QDate d;
    if (!LeggiData(Data, d))
        return std::nullopt;
    return double(zeroDate.daysTo(d));
}

QString NumeroAData(double Giorni)
{
    // The limit keeps the cast and addDays within range; the last accepted date, 31/12/9999, is
    // day 2958465. A fraction is cut, so 2,75 gives 01/01/1900.
    if (!std::isfinite(Giorni) || std::abs(Giorni) > 3e6)
        return {};
    const QDate d = zeroDate.addDays(qint64(std::trunc(Giorni)));
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return {};
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

TTestoCampo ScritturaDaStringa(int TipoInput, const QString &S, int ShortView, int MaxLen)
{
    // The point is in none of these sets, so in typed text it counts as a thousands separator:
    // "1.234,5" is read as 1234,5.
    static const TInsiemeCaratteri numerici = TInsiemeCaratteri("+,-").Aggiungi('0', '9');
    static const TInsiemeCaratteri interi = TInsiemeCaratteri("+-").Aggiungi('0', '9');
    static const TInsiemeCaratteri cifre = TInsiemeCaratteri().Aggiungi('0', '9');
    if (haValoriDecimali(TipoInput))
        return testoNumero(TipoInput, numeroDecimale(FiltraCaratteri(S, numerici)), ShortView);
    if (IsTipoIntero(TipoInput))
        return testoIntero(intero(FiltraCaratteri(S, interi)));
    if (IsTipoData(TipoInput)) {
        const QString data = NormalizzaData(S);
        return {IsDataValida(data) ? data : QString(), std::nullopt};
    }
    if (TipoInput == TIPO_INPUT_MESI)
        return {testoMese(intero(FiltraCaratteri(S, cifre)), MaxLen), std::nullopt};
    if (TipoInput == TIPO_INPUT_PARTITAIVA_ANAGRAFICA_UNICA)
        return {FiltraCaratteri(S, cifre), std::nullopt};
    return {S, std::nullopt};
}

TTestoCampo ScritturaDaIntero(int TipoInput, int N, int ShortView, int MaxLen)
{
    if (haValoriDecimali(TipoInput))
        return testoNumero(TipoInput, TDecimale(N), ShortView);
    // Comes before the integer kinds because testoIntero would empty a zero, which here is shown
    // as "0".
    if (TipoInput == TIPO_INPUT_N_DECIMALI)
        return {QString::number(N), std::nullopt, TDecimale(N)};
    if (IsTipoIntero(TipoInput))
        return testoIntero(N);
    // An integer is not taken as a day count: a date kind gets an empty text, while
    // ScritturaDaFloat converts the number.
    if (IsTipoData(TipoInput))
        return {};
    if (TipoInput == TIPO_INPUT_CHECKBOX)
        return {N != 0 ? QStringLiteral("X") : QString(), std::nullopt};
    if (TipoInput == TIPO_INPUT_MESI)
        return {testoMese(N, MaxLen), std::nullopt};
    return {QString::number(N), std::nullopt};
}

TTestoCampo ScritturaDaFloat(int TipoInput, double X, int ShortView, int MaxLen)
{
    if (IsTipoImporto(TipoInput))
        return ScritturaDaDecimale(TipoInput, TDecimale::DaDoubleBreve(X).value_or(TDecimale()).Arrotonda(6), ShortView, MaxLen);
    X = seiDecimali(X);
    if (IsTipoIntero(TipoInput) || TipoInput == TIPO_INPUT_MESI)
        return ScritturaDaIntero(TipoInput, troncaIntero(X), ShortView, MaxLen);
    // Day 0 stands for no date and is not shown as 30/12/1899.
    if (IsTipoData(TipoInput))
        return {X == 0 ? QString() : NumeroAData(X), std::nullopt};
    if (TipoInput == TIPO_INPUT_CHECKBOX)
        return {X != 0 ? QStringLiteral("X") : QString(), std::nullopt};
    return {TestoGenerale(X), std::nullopt};
}

TTestoCampo ScritturaDaDecimale(int TipoInput, const TDecimale &X, int ShortView, int MaxLen)
{
    if (IsTipoImporto(TipoInput))
        return testoNumero(TipoInput, X, ShortView);
    return ScritturaDaStringa(TipoInput, X.TestoCifre(15), ShortView, MaxLen);
}

QString LetturaStringa(int TipoInput, const QString &Grezzo, int MaxLen)
{
    if (TipoInput == 0)
        return {};
    // "1.234,57" is returned as "1234,57"; kind 6 loses its "%" instead, so "12,5%" gives "12,5".
    if (IsTipoNumero(TipoInput) && TipoInput != 6)
        return senzaPunti(Grezzo);
    if (TipoInput == 6)
        return QString(Grezzo).remove(QLatin1Char('%'));
    if (IsTipoData(TipoInput)) {
        const QString data = NormalizzaData(Grezzo);
        return IsDataValida(data) ? data : QString();
    }
    if (TipoInput == TIPO_INPUT_MESI)
        return testoMese(intero(Grezzo), MaxLen);
    return Grezzo;
}

int LetturaIntero(int TipoInput, const QString &Grezzo)
{
    if (TipoInput == 0)
        return 0;
    // Truncated towards zero, so "-7,9" gives -7; a number that does not fit 32 bits gives 0.
    if (IsTipoNumero(TipoInput))
        return troncaIntero(LetturaDecimale(TipoInput, Grezzo));
    if (TipoInput == TIPO_INPUT_CHECKBOX)
        return Grezzo == QLatin1String("X") ? 1 : 0;
    return intero(Grezzo);
}

double LetturaFloat(int TipoInput, const QString &Grezzo)
{
    if (TipoInput == 0)
        return 0;
    if (IsTipoNumero(TipoInput))
        return LetturaDecimale(TipoInput, Grezzo).ToDouble();
    // An invalid date gives 0, the same number as 30/12/1899.
    if (IsTipoData(TipoInput))
        return DataANumero(NormalizzaData(Grezzo)).value_or(0);
    if (TipoInput == TIPO_INPUT_CHECKBOX)
        return Grezzo == QLatin1String("X") ? 1 : 0;
    return numeroDecimale(Grezzo).ToDouble();
}

TDecimale LetturaDecimale(int TipoInput, const QString &Grezzo)
{
    if (!IsTipoNumero(TipoInput))
        return {};
    // a percentage shows no thousands points: a point there makes no number
    if (TipoInput == 6)
        return Grezzo.contains(QLatin1Char('.')) ? TDecimale() : numeroDecimale(QString(Grezzo).remove(QLatin1Char('%')));
    return numeroDecimale(Grezzo);
}
