/*
 * Implements exact decimal arithmetic on a 128-bit integer that holds the value times 10^10, so
 * 12,5 is stored as 125000000000. Texts, doubles and variants are mostly read through analizza,
 * which reports its outcome as a TLettura, while the arithmetic goes through checked helpers that
 * raise EEccezione on overflow or division by zero. Results are rounded half away from zero by
 * dividi, except in Tronca. Output first strips the fraction's trailing zeros, which yields the
 * shortest text and the smallest mantissa for an exact double.
 */
#include "foundation/core/valori/decimale.h"

#include "foundation/core/messaggi/eccezioni.h"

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
// The mantissas of 15 digits at most, which a double holds exactly.
constexpr i128 Massimo15Cifre = 1'000'000'000'000'000;

[[noreturn]] void fuoriScala()
{
    throw EEccezione(QStringLiteral("Importo fuori scala"));
}

// 10^n for n from 0 to 38.
i128 potenza10(int n)
{
    // 10^38 is the largest power of ten below 2^127. The index is not checked here, so callers
    // must bound n first, as analizza does.
    static const auto potenze = [] {
        std::array<i128, 39> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    return potenze[static_cast<size_t>(n)];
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
    // Comparing with da - ra avoids doubling the remainder, which could overflow. The sign comes
    // from the operands because q may be 0: -7 / 10 has q = 0 and remainder 7, and rounds to -1;
    // -25 / 10 gives -3.
    if (ra >= da - ra)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

bool inQint64(i128 v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

// The whole part and the fraction of a value at Decimali decimals: in 64 bits where the value fits,
// much cheaper to divide.
std::pair<i128, i128> interaEFrazione(i128 v)
{
    constexpr qint64 scala = 10'000'000'000;
    // Division truncates toward zero, so both parts carry the sign: -12,5 splits into -12 and
    // -5000000000.
    if (inQint64(v))
        return {static_cast<qint64>(v) / scala, static_cast<qint64>(v) % scala};
    return {v / scala, v % scala};
}

// The number of decimal digits of a non-negative value (0 for 0).
int numeroCifre(i128 v)
{
    int n = 0;
    for (; !inQint64(v); v /= 10)
        ++n;
    for (auto u = static_cast<qint64>(v); u > 0; u /= 10)
        ++n;
    return n;
}

template <int Zeri>
void togliZeri(qint64 &m, int &decimali)
{
    constexpr qint64 divisore = Zeri == 8 ? 100'000'000 : Zeri == 4 ? 10'000 : Zeri == 2 ? 100 : 10;
    // The check on decimali stops the stripping at the decimal point, so zeros of the whole part
    // survive.
    if (decimali >= Zeri && m % divisore == 0) {
        m /= divisore;
        decimali -= Zeri;
    }
}

// Mantissa x 10^-Decimali without the trailing zeros of the fraction: the mantissa and its decimals.
std::pair<i128, int> senzaZeriFinali(i128 v)
{
    if (v == 0)
        return {0, 0};
    int decimali = TDecimale::Decimali;
    if (inQint64(v)) {
        // by 8, 4, 2 and 1 zeros, each divisor a constant: a few multiplications
        auto m = static_cast<qint64>(v);
        // The order from 8 down to 1 matters, as each size is tried once. The value 100 is stored
        // as 10^12: eight zeros go, then two, leaving mantissa 100 with 0 decimals.
        togliZeri<8>(m, decimali);
        togliZeri<4>(m, decimali);
        togliZeri<2>(m, decimali);
        togliZeri<1>(m, decimali);
        return {m, decimali};
    }
    for (; decimali > 0 && v % 10 == 0; --decimali)
        v /= 10;
    return {v, decimali};
}

// Up to 2^53 the quotient of two exact doubles is correctly rounded, as the text would read.
std::optional<double> doubleEsatto(i128 mantissa, int decimali)
{
    static constexpr double Potenze[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    constexpr i128 Limite = static_cast<i128>(1) << 53;
    // Beyond this limit the conversion to double could itself round, and the division would round
    // a second time. The caller must keep decimali between 0 and 10.
    if (mantissa >= Limite || mantissa <= -Limite)
        return std::nullopt;
    return static_cast<double>(static_cast<qint64>(mantissa)) / Potenze[decimali];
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
    // The whole text is searched before parsing because a later comma changes the meaning of an
    // earlier dot: "1.234,5" is 1234.5, but "1.234" is 1.234.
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
            if (significative < CifreLette) {
                mantissa = mantissa * 10 + (c - u'0');
                // Leading zeros use up none of the 36 digits, yet after the separator they still
                // lower the exponent: "0,05" gives mantissa 5 and exponent -2.
                if (mantissa != 0)
                    ++significative;
                if (decimali)
                    --esponente;
            } else {
                // A dropped digit of the whole part raises the exponent to keep the magnitude; a
                // dropped decimal changes nothing. Only a nonzero one marks the reading as
                // rounded.
                perse = perse || c != u'0';
                if (!decimali)
                    ++esponente;
            }
        } else if (virgola && c == u'.' && !decimali) {
            continue;
        } else if ((virgola ? c == u',' : c == u'.') && !decimali) {
            decimali = true;
        } else {
            // Stops at the first character that is not part of the plain number; unless an
            // exponent starts here, the final length check rejects the text.
            break;
        }
    }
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
        // The cap also keeps e * 10 within an int, however many digits are typed.
        for (; i < t.size() && cifra(ch(i)); ++i)
            e = qMin(e * 10 + (ch(i) - u'0'), 100'000);  // far beyond the range either way
        esponente += negEsp ? -e : e;
    }
    if (i != t.size())
        return TLettura::NonNumero;
    Cifre = qBound(0, Cifre, TDecimale::Decimali);
    // mantissa x 10^(esponente + Cifre), rounded to a whole number, then scaled to Decimali
    const int spostamento = esponente + Cifre;
    // Reading "2,345" with Cifre 2 gives mantissa 2345, exponent -3 and a shift of -1. Dividing by
    // 10 rounds to 235, and scaling by 10^8 stores 23500000000, that is 2,35, reported as
    // Arrotondata.
    i128 v = 0;
    if (mantissa == 0) {
        v = 0;
    } else if (spostamento >= 0) {
        // The range test must come first, as potenza10 has no entry above 38.
        if (spostamento > 38 || __builtin_mul_overflow(mantissa, potenza10(spostamento), &v))
            return TLettura::FuoriScala;
    } else if (-spostamento > 38) {
        perse = true;  // below half of the last decimal kept: 0
    } else {
        const i128 divisore = potenza10(-spostamento);
        perse = perse || mantissa % divisore != 0;
        v = dividi(mantissa, divisore);
    }
    if (__builtin_mul_overflow(v, potenza10(TDecimale::Decimali - Cifre), &v))
        return TLettura::FuoriScala;
    // The sign is applied last, so rounding works on the magnitude and is symmetric around zero.
    Valore = negativo ? -v : v;
    return perse ? TLettura::Arrotondata : TLettura::Esatta;
}

template <typename Vista>
std::optional<i128> leggiTesto(Vista Testo, int Cifre, TLettura *Esito)
{
    i128 v = 0;
    const TLettura esito = analizza(Testo, Cifre, v);
    // The outcome is reported on failure too, so a caller can tell a text that is no number from
    // one out of range.
    if (Esito)
        *Esito = esito;
    return esito == TLettura::Esatta || esito == TLettura::Arrotondata ? std::optional(v) : std::nullopt;
}

// A double written with Precisione significant digits, or (0) the shortest text that reads back as it.
QLatin1StringView testoDouble(double Valore, int Precisione, std::array<char, 64> &Testo)
{
    // The returned view points into Testo, which must outlive it. Large or tiny values may come
    // out in exponent form, which analizza accepts.
    const auto fine = Precisione > 0 ? std::to_chars(Testo.begin(), Testo.end(), Valore, std::chars_format::general, Precisione)
                                     : std::to_chars(Testo.begin(), Testo.end(), Valore);
    return QLatin1StringView(Testo.data(), fine.ptr - Testo.data());
}

} // namespace

TDecimale TDecimale::grezzo(i128 Valore)
{
    // Valore is already scaled: 10^10 here means 1.
    TDecimale d;
    d.m_valore = Valore;
    return d;
}

bool TDecimale::Leggi(const QString &Testo, TDecimale &Valore)
{
    // Blank text counts as a successful default value here, whereas LeggiTesto reports it as
    // NonNumero. When reading fails, Valore keeps its old content.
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
    if (!std::isfinite(Valore))
        return {};
    std::array<char, 64> testo;
    // Fifteen digits drop the binary noise of a computed double: 0.1 + 0.2 is written as 0.3.
    return LeggiTesto(testoDouble(Valore, 15, testo)).value_or(TDecimale());
}

std::optional<TDecimale> TDecimale::DaDoubleBreve(double Valore)
{
    // Passing through the variant reader selects the shortest text that reads back as the same
    // double, instead of the fifteen digits of DaDouble.
    return LeggiVariante(QVariant(Valore));
}

TDecimale TDecimale::DaVariant(const QVariant &Valore)
{
    // Floating-point variants are caught first so that they get the fifteen-digit reading;
    // LeggiVariante would use the shortest text.
    if (Valore.typeId() == QMetaType::Double || Valore.typeId() == QMetaType::Float)
        return DaDouble(Valore.toDouble());
    return LeggiVariante(Valore).value_or(TDecimale());
}

std::optional<TDecimale> TDecimale::LeggiVariante(const QVariant &Valore, int Cifre, TLettura *Esito)
{
    const auto arrotondato = [&](TDecimale d) {
        const TDecimale r = d.Arrotonda(Cifre);
        // Rounding an already exact value loses something only if the result differs, so comparing
        // the two is enough.
        if (Esito)
            *Esito = r == d ? TLettura::Esatta : TLettura::Arrotondata;
        return std::optional(r);
    };
    // Set in advance so that the early returns below report NonNumero without setting it
    // themselves.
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
        // Values above the signed 64-bit range go through text, because the cast to qint64 below
        // would change them.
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
        // The temporary byte array lives until the end of this statement, which keeps the view
        // valid while it is read. Storing the view in a variable first would leave it dangling.
        return LeggiTesto(QLatin1StringView(Valore.toByteArray()), Cifre, Esito);
    default:
        if (Valore.metaType() == QMetaType::fromType<TDecimale>())
            return arrotondato(Valore.value<TDecimale>());
        return std::nullopt;
    }
}

QString TDecimale::testo(QChar Separatore) const
{
    const auto [mantissa, decimali] = senzaZeriFinali(m_valore);
    // right to left: the decimals, the separator, the integer digits (at least one)
    std::array<QChar, 48> testo;
    // Filled backwards from the end. 48 places cover the 39 digits of a 128-bit value, the
    // separator and the sign.
    auto inizio = testo.end();
    int scritte = 0;
    const auto scrivi = [&, decimali = decimali](int cifra) {
        if (scritte++ == decimali && decimali > 0)
            *--inizio = Separatore;
        *--inizio = QChar(u'0' + cifra);
    };
    i128 a = mantissa < 0 ? -mantissa : mantissa;
    for (; a > std::numeric_limits<quint64>::max(); a /= 10)
        scrivi(int(a % 10));
    // Continuing while scritte <= decimali pads with zeros and guarantees a whole digit: mantissa
    // 5 with 2 decimals writes 5, 0, the separator and 0, giving "0,05".
    for (auto u = static_cast<quint64>(a); u > 0 || scritte <= decimali; u /= 10)
        scrivi(int(u % 10));
    if (mantissa < 0)
        *--inizio = u'-';
    return QString(inizio, testo.end() - inizio);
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
    // Decimals get the places the whole part leaves: 1234,5678 with Cifre 6 becomes 1234,57. Whole
    // digits are never cut, even when they exceed Cifre.
    const int decimali = qBound(0, Cifre - CifreIntere(), int(Decimali));
    return Arrotonda(decimali).Testo();
}

double TDecimale::ToDouble() const
{
    const auto [mantissa, decimali] = senzaZeriFinali(m_valore);
    if (const auto d = doubleEsatto(mantissa, decimali))
        return *d;
    return TestoPunto().toDouble();
}

TDecimale TDecimale::Arrotonda(int Cifre) const
{
    if (Cifre >= Decimali)
        return *this;
    // With Cifre 2 the step is 10^8. A negative Cifre acts as 0 and does not round to tens.
    const i128 passo = potenza10(Decimali - qMax(0, Cifre));
    return grezzo(prodotto(dividi(m_valore, passo), passo));
}

TDecimale TDecimale::Tronca(int Cifre) const
{
    if (Cifre >= Decimali)
        return *this;
    const i128 passo = potenza10(Decimali - qMax(0, Cifre));
    // No overflow check is needed, since truncation never increases the magnitude: -2,79 at one
    // decimal becomes -2,7.
    return grezzo(m_valore / passo * passo);
}

bool TDecimale::IsIntero() const
{
    return interaEFrazione(m_valore).second == 0;
}

std::optional<qint64> TDecimale::Intero() const
{
    const auto [intera, frazione] = interaEFrazione(m_valore);
    // Nothing is rounded here; a caller that wants rounding applies Arrotonda(0) first.
    if (frazione != 0 || !inQint64(intera))
        return std::nullopt;
    return static_cast<qint64>(intera);
}

int TDecimale::CifreIntere() const
{
    // A value below 1 in magnitude has no whole digits, so 0,5 gives 0.
    const i128 intera = interaEFrazione(m_valore).first;
    return numeroCifre(intera < 0 ? -intera : intera);
}

int TDecimale::CifreSignificative() const
{
    // Only zeros of the fraction are stripped, so 100 counts three digits and 0,05 counts one.
    const i128 mantissa = senzaZeriFinali(m_valore).first;
    return numeroCifre(mantissa < 0 ? -mantissa : mantissa);
}

TDecimale TDecimale::Abs() const
{
    return m_valore < 0 ? -*this : *this;
}

TDecimale TDecimale::operator-() const
{
    // The checked product makes the most negative 128-bit value, which has no positive
    // counterpart, raise the exception.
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
    // The raw product carries the scale twice, so one division by Scala restores it: 1,5 x 2 is 3
    // x 10^20, then 3 x 10^10. That intermediate must fit 128 bits, which limits the result to
    // about 1.7 x 10^18.
    return TDecimale::grezzo(dividi(prodotto(A.m_valore, B.m_valore), TDecimale::Scala));
}

TDecimale operator/(const TDecimale &A, const TDecimale &B)
{
    // Scaling the dividend first keeps ten decimals in the quotient: 1 / 3 is 10^20 / (3 x 10^10),
    // stored as 3333333333. A zero divisor raises the exception in dividi.
    return TDecimale::grezzo(dividi(prodotto(A.m_valore, TDecimale::Scala), B.m_valore));
}

TDecimale TDecimale::MoltiplicaDividi(const TDecimale &A, const TDecimale &B, const TDecimale &C)
{
    // Multiplying before dividing rounds once: 100 x 1 / 3 gives 33,3333333333, while 1 / 3
    // multiplied by 100 would give 33,33333333.
    return grezzo(dividi(prodotto(A.m_valore, B.m_valore), C.m_valore));
}

namespace {

// Registers the conversions of QVariant once, when the library is loaded. None to double: an
// amount held in a variant never turns into a double by itself (ToDouble says so where wanted).
const bool registrato = [] {
    QMetaType::registerConverter<TDecimale, QString>(&TDecimale::TestoPunto);
    QMetaType::registerConverter<TDecimale, qlonglong>(
        [](const TDecimale &d) { return static_cast<qlonglong>(d.Arrotonda(0).Intero().value_or(0)); });
    QMetaType::registerConverter<TDecimale, int>([](const TDecimale &d) {
        // Clamped before the cast so that a wider value does not wrap: 3000000000 becomes
        // 2147483647.
        return static_cast<int>(qBound(qint64(INT_MIN), d.Arrotonda(0).Intero().value_or(0), qint64(INT_MAX)));
    });
    return true;
}();

} // namespace

QVariant VarianteDaDecimale(const TDecimale &Valore, bool Intero)
{
    (void)registrato;
    if (Intero) {
        // A value whose whole part does not fit 64 bits falls through to the double or TDecimale
        // forms below.
        if (const auto i = (Valore.IsIntero() ? Valore : Valore.Arrotonda(0)).Intero())
            return QVariant(static_cast<qlonglong>(*i));
    }
    // 15 significant digits at most: below 2^53, the double is exact
    const auto [mantissa, decimali] = senzaZeriFinali(Valore.m_valore);
    // The limit of 10^15 lies below the 2^53 of doubleEsatto, so its result is always present and
    // can be dereferenced. Longer mantissas stay a TDecimale inside the variant, with no digit
    // lost.
    if (mantissa < Massimo15Cifre && mantissa > -Massimo15Cifre)
        return QVariant(*doubleEsatto(mantissa, decimali));
    return QVariant::fromValue(Valore);
}
