/*
 * Keeps a decimal as a 128-bit count of units of 10^-10 and does all its work on that integer.
 * Texts are parsed by analizza; doubles are first written as text and then take the same path,
 * while variants are dispatched by their type. Arithmetic passes through somma, prodotto and
 * dividi, which throw on overflow or a zero divisor, whereas parsing reports its outcome as a
 * TLettura and leaves the choice to the caller. A static initialiser registers the QVariant
 * conversions, and VarianteDaDecimale chooses the form in which a value goes back into a variant.
 */
#include "foundation/core/decimale.h"

#include "foundation/core/eccezioni.h"

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

namespace {

using i128 = __int128;
using TLettura = TDecimale::TLettura;

// Digits kept from a text: 10^36 still fits 128 bits.
constexpr int CifreLette = 36;

[[noreturn]] void fuoriScala()
{
    throw EEccezione(QStringLiteral("Importo fuori scala"));
}

// n must stay at or below 38: 10^38 still fits a signed 128-bit integer, 10^39 does not, and this
// loop does not check. The callers test or bound n first.
i128 potenza10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

i128 somma(i128 a, i128 b)
{
    i128 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        fuoriScala();
    return r;
}

i128 prodotto(i128 a, i128 b)
{
    i128 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        fuoriScala();
    return r;
}

// N / D rounded half away from zero.
i128 dividi(i128 n, i128 d)
{
    if (d == 0)
        throw EEccezione(QStringLiteral("Divisione per zero"));
    i128 q = n / d;
    const i128 r = n % d;
    const i128 ra = r < 0 ? -r : r;
    const i128 da = d < 0 ? -d : d;
    // Same as 2 * ra >= da, without a doubling that could overflow. 7 / 2 has q 3 and r 1, and 1
    // >= 2 - 1 makes it 4. The direction comes from the signs of n and d because q may be 0: -1 /
    // 2 becomes -1.
    if (ra >= da - ra)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

bool inQint64(i128 v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

// The number of decimal digits of a non-negative value (0 for 0).
int numeroCifre(i128 v)
{
    int n = 0;
    // Divides in 128 bits only until the value fits 64, where division is cheaper; both loops
    // count one digit per step.
    for (; !inQint64(v); v /= 10)
        ++n;
    for (auto u = static_cast<qint64>(v); u > 0; u /= 10)
        ++n;
    return n;
}

// The decimal digits of a non-negative value.
QString cifre(i128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString t;
    while (v > 0) {
        t.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return t;
}

// Mantissa x 10^-Decimali without the trailing zeros of the fraction: the mantissa and its decimals.
std::pair<i128, int> senzaZeriFinali(i128 v)
{
    // 12.5 is stored as 125000000000 and comes out as {125, 1}. Stripping stops at 0 decimals, so
    // the zeros of a whole number stay: 100 gives {100, 0}.
    int decimali = TDecimale::Decimali;
    if (v == 0)
        return {0, 0};
    if (inQint64(v)) {
        auto m = static_cast<qint64>(v);
        for (; decimali > 0 && m % 10 == 0; --decimali)
            m /= 10;
        return {m, decimali};
    }
    for (; decimali > 0 && v % 10 == 0; --decimali)
        v /= 10;
    return {v, decimali};
}

// A number text (see TDecimale::Leggi) as the value at Decimali decimals, rounded half away from
// zero at Cifre decimals. Digits beyond the 36th are dropped.
template <typename Vista>
TLettura analizza(Vista t, int Cifre, i128 &Valore)
{
    t = t.trimmed();
    const auto ch = [&](qsizetype k) -> char16_t { return QChar(t[k]).unicode(); };
    const auto cifra = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    // with a comma, the dots before it separate thousands
    bool virgola = false;
    // The whole text is searched first, because the meaning of a dot depends on a comma further
    // on: "1.234,5" is 1234.5, but "1.234" is 1.234.
    for (qsizetype k = 0; k < t.size() && !virgola; ++k)
        virgola = ch(k) == u',';
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (ch(i) == u'+' || ch(i) == u'-'))
        negativo = ch(i++) == u'-';
    i128 mantissa = 0;  // the value is mantissa x 10^esponente
    int esponente = 0, significative = 0;
    bool decimali = false, almenoUna = false, perse = false;
    for (; i < t.size(); ++i) {
        const char16_t c = ch(i);
        if (cifra(c)) {
            almenoUna = true;
            // Leading zeros do not use up the 36 digits: "0,005" gives mantissa 5, esponente -3
            // and one significant digit. Past the limit a digit before the separator still raises
            // the exponent, so the magnitude is kept, and a non-zero one marks the result as
            // rounded.
            if (significative < CifreLette) {
                mantissa = mantissa * 10 + (c - u'0');
                if (mantissa != 0)
                    ++significative;
                if (decimali)
                    --esponente;
            } else {
                perse = perse || c != u'0';
                if (!decimali)
                    ++esponente;
            }
        } else if (virgola && c == u'.' && !decimali) {
            continue;
        } else if ((virgola ? c == u',' : c == u'.') && !decimali) {
            decimali = true;
        } else {
            // Whatever stops the digits must be an exponent; otherwise the check for the end of
            // the text rejects it.
            break;
        }
    }
    // Covers empty text, a lone sign and a lone separator.
    if (!almenoUna)
        return TLettura::NonNumero;
    if (i < t.size() && (ch(i) == u'e' || ch(i) == u'E')) {
        ++i;
        bool negEsp = false;
        if (i < t.size() && (ch(i) == u'+' || ch(i) == u'-'))
            negEsp = ch(i++) == u'-';
        if (i >= t.size() || !cifra(ch(i)))
            return TLettura::NonNumero;
        int e = 0;
        // The cap keeps e from overflowing however many exponent digits follow; all of them are
        // still consumed, so the end-of-text check holds.
        for (; i < t.size() && cifra(ch(i)); ++i)
            e = qMin(e * 10 + (ch(i) - u'0'), 100'000);  // far beyond the range either way
        esponente += negEsp ? -e : e;
    }
    if (i != t.size())
        return TLettura::NonNumero;
    Cifre = qBound(0, Cifre, TDecimale::Decimali);
    // mantissa x 10^(esponente + Cifre), rounded to a whole number, then scaled to Decimali
    const int spostamento = esponente + Cifre;
    i128 v = 0;
    // Zero is settled before the exponent is looked at, so "0e999" is an exact 0 and not out of
    // range.
    if (mantissa == 0) {
        v = 0;
    } else if (spostamento >= 0) {
        // The limit of 38 is tested first because potenza10 would overflow beyond it.
        if (spostamento > 38 || __builtin_mul_overflow(mantissa, potenza10(spostamento), &v))
            return TLettura::FuoriScala;
    } else if (-spostamento > 38) {
        // The mantissa is below 10^36 and would be divided by at least 10^39, so v stays 0 and
        // only the loss is recorded.
        perse = true;  // below half of the last decimal kept: 0
    } else {
        // "2,345" at 2 decimals has mantissa 2345 and spostamento -1: the divisor is 10, the
        // remainder 5 marks a loss, and dividi gives 235. The scaling below multiplies by 10^8,
        // which stores 2.35.
        const i128 divisore = potenza10(-spostamento);
        perse = perse || mantissa % divisore != 0;
        v = dividi(mantissa, divisore);
    }
    if (__builtin_mul_overflow(v, potenza10(TDecimale::Decimali - Cifre), &v))
        return TLettura::FuoriScala;
    // The sign is applied after rounding the magnitude, so both signs round alike. Valore is
    // written only here, so a failed reading leaves it as it was.
    Valore = negativo ? -v : v;
    return perse ? TLettura::Arrotondata : TLettura::Esatta;
}

template <typename Vista>
std::optional<i128> leggiTesto(Vista Testo, int Cifre, TLettura *Esito)
{
    i128 v = 0;
    const TLettura esito = analizza(Testo, Cifre, v);
    // Reported even when no value is returned, so the caller can tell a text that is no number
    // from one out of range.
    if (Esito)
        *Esito = esito;
    return esito == TLettura::Esatta || esito == TLettura::Arrotondata ? std::optional(v) : std::nullopt;
}

// A double written with Precisione significant digits, or (0) the shortest text that reads back as it.
QLatin1StringView testoDouble(double Valore, int Precisione, std::array<char, 64> &Testo)
{
    // to_chars ignores the locale, so the separator is a dot, and it may write an exponent such as
    // "1e+22"; analizza accepts both. The returned view points into Testo, which the caller must
    // keep alive while reading it.
    const auto fine = Precisione > 0 ? std::to_chars(Testo.begin(), Testo.end(), Valore, std::chars_format::general, Precisione)
                                     : std::to_chars(Testo.begin(), Testo.end(), Valore);
    return QLatin1StringView(Testo.data(), fine.ptr - Testo.data());
}

} // namespace

// Takes a value already multiplied by Scala: grezzo(1) is 10^-10, while TDecimale(1) is one.
TDecimale TDecimale::grezzo(i128 Valore)
{
    TDecimale d;
    d.m_valore = Valore;
    return d;
}

bool TDecimale::Leggi(const QString &Testo, TDecimale &Valore)
{
    // analizza answers NonNumero for blank text, so the rule that empty means 0 has to be applied
    // before it is called.
    if (Testo.trimmed().isEmpty()) {
        Valore = TDecimale();
        return true;
    }
    const std::optional<TDecimale> v = LeggiTesto(QStringView(Testo));
    if (v)
        Valore = *v;
    return v.has_value();
}

TDecimale TDecimale::DaTesto(const QString &Testo)
{
    // A text out of range also becomes 0 here, without an exception.
    return LeggiTesto(QStringView(Testo)).value_or(TDecimale());
}

std::optional<TDecimale> TDecimale::LeggiTesto(QStringView Testo, int Cifre, TLettura *Esito)
{
    const std::optional<i128> v = leggiTesto(Testo, Cifre, Esito);
    return v ? std::optional(grezzo(*v)) : std::nullopt;
}

std::optional<TDecimale> TDecimale::LeggiTesto(QLatin1StringView Testo, int Cifre, TLettura *Esito)
{
    const std::optional<i128> v = leggiTesto(Testo, Cifre, Esito);
    return v ? std::optional(grezzo(*v)) : std::nullopt;
}

TDecimale TDecimale::DaDouble(double Valore)
{
    // Infinities and NaN have no decimal form and become 0.
    if (!std::isfinite(Valore))
        return {};
    std::array<char, 64> testo;
    // Fifteen digits drop the binary noise: 0.30000000000000004 is written as 0.3.
    return LeggiTesto(testoDouble(Valore, 15, testo)).value_or(TDecimale());
}

// Uses the shortest text that reads back as the same double, so nothing is cut at 15 digits, and a
// non-finite value gives no value instead of 0.
std::optional<TDecimale> TDecimale::DaDoubleBreve(double Valore)
{
    return LeggiVariante(QVariant(Valore));
}

TDecimale TDecimale::DaVariant(const QVariant &Valore)
{
    // Floating types are taken out first, since LeggiVariante would read them through the shortest
    // text and not at 15 digits.
    if (Valore.typeId() == QMetaType::Double || Valore.typeId() == QMetaType::Float)
        return DaDouble(Valore.toDouble());
    return LeggiVariante(Valore).value_or(TDecimale());
}

std::optional<TDecimale> TDecimale::LeggiVariante(const QVariant &Valore, int Cifre, TLettura *Esito)
{
    // For values that need no parsing: the outcome is found by comparing the value before and
    // after rounding.
    const auto arrotondato = [&](TDecimale d) {
        const TDecimale r = d.Arrotonda(Cifre);
        if (Esito)
            *Esito = r == d ? TLettura::Esatta : TLettura::Arrotondata;
        return std::optional(r);
    };
    // Preset for the branches that return without a value; those that read one overwrite it.
    if (Esito)
        *Esito = TLettura::NonNumero;
    if (!Valore.isValid() || Valore.isNull())
        return std::nullopt;
    switch (Valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return arrotondato(TDecimale(qint64(Valore.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Above 2^63 - 1 the cast to qint64 would change the value, so it goes through its digits.
        if (Valore.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return LeggiTesto(QString::number(Valore.toULongLong()), Cifre, Esito);
        return arrotondato(TDecimale(qint64(Valore.toULongLong())));
    case QMetaType::Double:
    case QMetaType::Float: {
        if (!std::isfinite(Valore.toDouble()))
            return std::nullopt;
        std::array<char, 64> testo;
        return LeggiTesto(testoDouble(Valore.toDouble(), 0, testo), Cifre, Esito);
    }
    case QMetaType::Bool:
        return arrotondato(Valore.toBool() ? 1 : 0);
    case QMetaType::QString:
        return LeggiTesto(Valore.toString(), Cifre, Esito);
    case QMetaType::QByteArray:
        // The temporary byte array lives until the end of this full expression, after the view on
        // it has been parsed.
        return LeggiTesto(QLatin1StringView(Valore.toByteArray()), Cifre, Esito);
    default:
        // The id of a custom type is assigned at run time, so it cannot be a case label.
        if (Valore.metaType() == QMetaType::fromType<TDecimale>())
            return arrotondato(Valore.value<TDecimale>());
        return std::nullopt;
    }
}

QString TDecimale::testo(QChar Separatore) const
{
    const bool negativo = m_valore < 0;
    const i128 a = negativo ? -m_valore : m_valore;
    QString intera = cifre(a / Scala);
    // The padding restores the zeros after the separator: 1.05 leaves the remainder 500000000,
    // padded to "0500000000" and then trimmed to "05". Without it the text would read "1,5".
    QString frazione = cifre(a % Scala).rightJustified(Decimali, u'0');
    while (frazione.endsWith(u'0'))
        frazione.chop(1);
    QString t = negativo ? QStringLiteral("-") + intera : intera;
    if (!frazione.isEmpty())
        t += Separatore + frazione;
    return t;
}

QString TDecimale::Testo() const
{
    return testo(u',');
}

QString TDecimale::TestoPunto() const
{
    return testo(u'.');
}

QString TDecimale::TestoCifre(int Cifre) const
{
    // 1234.567 with Cifre 6 has 4 integer digits, which leaves 2 decimals: "1234,57". Integer
    // digits are kept even when they exceed Cifre.
    const int decimali = qBound(0, Cifre - CifreIntere(), int(Decimali));
    return Arrotonda(decimali).Testo();
}

double TDecimale::ToDouble() const
{
    // Up to 2^53 the quotient of two exact doubles is correctly rounded, as the text would read.
    static constexpr double Potenze[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    constexpr i128 Limite = static_cast<i128>(1) << 53;
    const auto [mantissa, decimali] = senzaZeriFinali(m_valore);
    // 12.5 is computed as 125 / 10. A longer mantissa would already be rounded on its way to
    // double and the division would round again, so it goes through the text.
    if (mantissa < Limite && mantissa > -Limite)
        return static_cast<double>(static_cast<qint64>(mantissa)) / Potenze[decimali];
    return TestoPunto().toDouble();
}

TDecimale TDecimale::Arrotonda(int Cifre) const
{
    if (Cifre >= Decimali)
        return *this;
    // The step is one unit of the last decimal kept: for 2 decimals 10^8, so 2.345 is 234.5 steps,
    // rounded to 235. A negative Cifre counts as 0. Rounding up near the limit can overflow, hence
    // the checked product.
    const i128 passo = potenza10(Decimali - qMax(0, Cifre));
    return grezzo(prodotto(dividi(m_valore, passo), passo));
}

TDecimale TDecimale::Tronca(int Cifre) const
{
    if (Cifre >= Decimali)
        return *this;
    const i128 passo = potenza10(Decimali - qMax(0, Cifre));
    // Integer division drops the remainder towards zero, so -2.349 at 2 decimals gives -2.34. The
    // result cannot grow, so a plain product is enough.
    return grezzo(m_valore / passo * passo);
}

std::optional<qint64> TDecimale::Intero() const
{
    // The type holds whole numbers far beyond 64 bits, so being whole is not enough.
    if (!IsIntero() || !inQint64(m_valore / Scala))
        return std::nullopt;
    return static_cast<qint64>(m_valore / Scala);
}

int TDecimale::CifreIntere() const
{
    // A value below 1 has no integer digits: 0.5 gives 0.
    return numeroCifre((m_valore < 0 ? -m_valore : m_valore) / Scala);
}

int TDecimale::CifreSignificative() const
{
    const i128 mantissa = senzaZeriFinali(m_valore).first;
    return numeroCifre(mantissa < 0 ? -mantissa : mantissa);
}

TDecimale TDecimale::Abs() const
{
    return m_valore < 0 ? -*this : *this;
}

TDecimale TDecimale::operator-() const
{
    // The checked product catches the smallest 128-bit value, which has no opposite.
    return grezzo(prodotto(m_valore, -1));
}

TDecimale &TDecimale::operator+=(const TDecimale &Altro)
{
    m_valore = somma(m_valore, Altro.m_valore);
    return *this;
}

TDecimale &TDecimale::operator-=(const TDecimale &Altro)
{
    m_valore = somma(m_valore, prodotto(Altro.m_valore, -1));
    return *this;
}

TDecimale operator*(const TDecimale &A, const TDecimale &B)
{
    // Each factor carries Scala, so the product carries it twice and one is divided out. The raw
    // product must fit 128 bits, so a result beyond about 1.7e18 throws, well before the limit
    // that holds for sums.
    return TDecimale::grezzo(dividi(prodotto(A.m_valore, B.m_valore), TDecimale::Scala));
}

TDecimale operator/(const TDecimale &A, const TDecimale &B)
{
    // Scaling A first keeps ten decimals in the quotient: 1 / 3 is 10^20 / (3 x 10^10), stored as
    // 3333333333.
    return TDecimale::grezzo(dividi(prodotto(A.m_valore, TDecimale::Scala), B.m_valore));
}

TDecimale TDecimale::MoltiplicaDividi(const TDecimale &A, const TDecimale &B, const TDecimale &C)
{
    // The scales of A and C cancel out. 2 x 3 / 3 gives 2, whereas 2 / 3 rounded and then
    // multiplied by 3 would give 2.0000000001.
    return grezzo(dividi(prodotto(A.m_valore, B.m_valore), C.m_valore));
}

namespace {

// Registers the conversions of QVariant once, when the library is loaded.
const bool registrato = [] {
    QMetaType::registerConverter<TDecimale, double>(&TDecimale::ToDouble);
    QMetaType::registerConverter<TDecimale, QString>(&TDecimale::TestoPunto);
    QMetaType::registerConverter<TDecimale, qlonglong>(
        [](const TDecimale &d) { return static_cast<qlonglong>(d.Arrotonda(0).Intero().value_or(0)); });
    QMetaType::registerConverter<TDecimale, int>([](const TDecimale &d) {
        // Clamped so that 3000000000 becomes INT_MAX and does not wrap.
        return static_cast<int>(qBound(qint64(INT_MIN), d.Arrotonda(0).Intero().value_or(0), qint64(INT_MAX)));
    });
    return true;
}();

} // namespace

QVariant VarianteDaDecimale(const TDecimale &Valore, bool Intero)
{
    (void)registrato;
    if (Intero) {
        // A whole number too large for 64 bits has no Intero and falls through to the forms below.
        if (const auto i = Valore.Arrotonda(0).Intero())
            return QVariant(static_cast<qlonglong>(*i));
    }
    // Up to 15 significant digits a double gives the same decimal back through DaDouble; a longer
    // value stays a TDecimale inside the variant.
    if (Valore.CifreSignificative() <= 15)
        return QVariant(Valore.ToDouble());
    return QVariant::fromValue(Valore);
}
