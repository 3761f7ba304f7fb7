#include "foundation/core/valoredecimale.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <climits>
#include <limits>

namespace {

__int128 potenza10(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

__int128 assoluto(__int128 v)
{
    return v < 0 ? -v : v;
}

int cifre(__int128 v)
{
    v = assoluto(v);
    int n = 0;
    while (v > static_cast<__int128>(std::numeric_limits<quint64>::max())) {
        v /= 10;
        ++n;
    }
    // The common case in 64 bits, much cheaper to divide.
    for (quint64 u = static_cast<quint64>(v); u > 0; u /= 10)
        ++n;
    return n;
}

// Registers the conversions of QVariant once, when the library is loaded.
const bool registrato = [] {
    QMetaType::registerConverter<TValoreDecimale, double>(&TValoreDecimale::ToDouble);
    QMetaType::registerConverter<TValoreDecimale, QString>(&TValoreDecimale::Testo);
    QMetaType::registerConverter<TValoreDecimale, qlonglong>([](const TValoreDecimale &d) {
        return static_cast<qlonglong>(d.Arrotondato(0).Intero().value_or(0));
    });
    QMetaType::registerConverter<TValoreDecimale, int>([](const TValoreDecimale &d) {
        return static_cast<int>(qBound(qint64(INT_MIN), qint64(d.Arrotondato(0).Intero().value_or(0)), qint64(INT_MAX)));
    });
    return true;
}();

} // namespace

TValoreDecimale TValoreDecimale::DaIntero(qint64 Valore)
{
    TValoreDecimale d;
    d.m_mantissa = Valore;
    return d;
}

std::optional<TValoreDecimale> TValoreDecimale::DaDouble(double Valore)
{
    if (!std::isfinite(Valore))
        return std::nullopt;
    char testo[64];
    const auto fine = std::to_chars(testo, testo + sizeof testo, Valore);
    return analizza(QLatin1StringView(testo, fine.ptr - testo));
}

std::optional<TValoreDecimale> TValoreDecimale::DaTesto(QStringView Testo)
{
    return analizza(Testo.trimmed());
}

std::optional<TValoreDecimale> TValoreDecimale::DaTesto(QLatin1StringView Testo)
{
    return analizza(Testo.trimmed());
}

template <typename Vista>
std::optional<TValoreDecimale> TValoreDecimale::analizza(Vista t)
{
    const auto ch = [&](qsizetype k) -> char16_t { return QChar(t[k]).unicode(); };
    const auto cifra = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    bool virgola = false;
    for (qsizetype k = 0; k < t.size() && !virgola; ++k)
        virgola = ch(k) == u',';
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (ch(i) == u'+' || ch(i) == u'-'))
        negativo = ch(i++) == u'-';
    __int128 mantissa = 0;
    int scala = 0, numeroCifre = 0;
    bool decimali = false, almenoUna = false;
    for (; i < t.size(); ++i) {
        const char16_t c = ch(i);
        if (cifra(c)) {
            almenoUna = true;
            if (mantissa == 0 && c == u'0') {
                if (decimali)
                    ++scala;
                continue;
            }
            if (++numeroCifre > CifreMassime)
                return std::nullopt;
            mantissa = mantissa * 10 + (c - u'0');
            if (decimali)
                ++scala;
        } else if (virgola && c == u'.' && !decimali) {
            continue;  // thousands
        } else if ((virgola ? c == u',' : c == u'.') && !decimali) {
            decimali = true;
        } else {
            break;
        }
    }
    if (!almenoUna)
        return std::nullopt;
    int esponente = 0;
    if (i < t.size() && (ch(i) == u'e' || ch(i) == u'E')) {
        ++i;
        bool negEsp = false;
        if (i < t.size() && (ch(i) == u'+' || ch(i) == u'-'))
            negEsp = ch(i++) == u'-';
        if (i >= t.size() || !cifra(ch(i)))
            return std::nullopt;
        for (; i < t.size() && cifra(ch(i)); ++i) {
            esponente = esponente * 10 + (ch(i) - u'0');
            if (esponente > 400)
                return std::nullopt;
        }
        if (negEsp)
            esponente = -esponente;
    }
    if (i != t.size())
        return std::nullopt;
    scala -= esponente;
    if (scala < 0) {
        if (numeroCifre - scala > CifreMassime)
            return std::nullopt;
        mantissa *= potenza10(-scala);
        scala = 0;
    }
    TValoreDecimale d;
    d.m_mantissa = negativo ? -mantissa : mantissa;
    d.m_scala = scala;
    if (scala > ScalaMassima)
        d = d.Arrotondato(ScalaMassima);
    return d.Normalizzato();
}

std::optional<TValoreDecimale> TValoreDecimale::DaVariante(const QVariant &Valore)
{
    if (!Valore.isValid() || Valore.isNull())
        return std::nullopt;
    switch (Valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return DaIntero(Valore.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (Valore.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return DaTesto(QString::number(Valore.toULongLong()));
        return DaIntero(static_cast<qint64>(Valore.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return DaDouble(Valore.toDouble());
    case QMetaType::Bool:
        return DaIntero(Valore.toBool() ? 1 : 0);
    case QMetaType::QString:
        return DaTesto(Valore.toString());
    case QMetaType::QByteArray:
        return DaTesto(QString::fromLatin1(Valore.toByteArray()));
    default:
        if (Valore.metaType() == QMetaType::fromType<TValoreDecimale>())
            return Valore.value<TValoreDecimale>();
        return std::nullopt;
    }
}

QString TValoreDecimale::Testo() const
{
    const TValoreDecimale n = Normalizzato();
    __int128 v = assoluto(n.m_mantissa);
    QString cifreTesto;
    do {
        cifreTesto.prepend(QChar(u'0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v > 0);
    if (n.m_scala > 0) {
        if (cifreTesto.size() <= n.m_scala)
            cifreTesto.prepend(QString(n.m_scala - cifreTesto.size() + 1, u'0'));
        cifreTesto.insert(cifreTesto.size() - n.m_scala, u'.');
    }
    return n.m_mantissa < 0 ? QLatin1Char('-') + cifreTesto : cifreTesto;
}

double TValoreDecimale::ToDouble() const
{
    // Up to 15 digits and 22 decimals the quotient of two exact doubles is correctly rounded.
    static constexpr double Potenze[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr __int128 Limite = static_cast<__int128>(1) << 53;
    if (m_scala >= 0 && m_scala <= 22 && m_mantissa < Limite && m_mantissa > -Limite)
        return static_cast<double>(static_cast<qint64>(m_mantissa)) / Potenze[m_scala];
    return Testo().toDouble();
}

std::optional<qint64> TValoreDecimale::Intero() const
{
    const TValoreDecimale n = Normalizzato();
    if (n.m_scala != 0 || n.m_mantissa > std::numeric_limits<qint64>::max() || n.m_mantissa < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return static_cast<qint64>(n.m_mantissa);
}

int TValoreDecimale::CifreIntere() const
{
    return qMax(0, cifre(m_mantissa) - m_scala);
}

int TValoreDecimale::CifreSignificative() const
{
    return cifre(Normalizzato().m_mantissa);
}

TValoreDecimale TValoreDecimale::Arrotondato(int Scala) const
{
    if (Scala < 0 || Scala >= m_scala)
        return *this;
    const __int128 divisore = potenza10(m_scala - Scala);
    __int128 q = m_mantissa / divisore;
    const __int128 resto = assoluto(m_mantissa % divisore);
    if (resto * 2 >= divisore)
        q += m_mantissa < 0 ? -1 : 1;
    TValoreDecimale d;
    d.m_mantissa = q;
    d.m_scala = Scala;
    return d;
}

TValoreDecimale TValoreDecimale::Normalizzato() const
{
    TValoreDecimale d = *this;
    if (d.m_mantissa == 0) {
        d.m_scala = 0;
        return d;
    }
    if (d.m_mantissa >= std::numeric_limits<qint64>::min() && d.m_mantissa <= std::numeric_limits<qint64>::max()) {
        qint64 m = static_cast<qint64>(d.m_mantissa);
        while (d.m_scala > 0 && m % 10 == 0) {
            m /= 10;
            --d.m_scala;
        }
        d.m_mantissa = m;
        return d;
    }
    while (d.m_scala > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scala;
    }
    return d;
}

TValoreDecimale TValoreDecimale::operator+(const TValoreDecimale &altro) const
{
    TValoreDecimale a = *this, b = altro;
    const int scala = qMax(a.m_scala, b.m_scala);
    a.m_mantissa *= potenza10(scala - a.m_scala);
    b.m_mantissa *= potenza10(scala - b.m_scala);
    TValoreDecimale d;
    d.m_mantissa = a.m_mantissa + b.m_mantissa;
    d.m_scala = scala;
    return d.Normalizzato();
}

TValoreDecimale TValoreDecimale::operator-() const
{
    TValoreDecimale d = *this;
    d.m_mantissa = -d.m_mantissa;
    return d;
}

std::strong_ordering TValoreDecimale::operator<=>(const TValoreDecimale &altro) const
{
    const int scala = qMax(m_scala, altro.m_scala);
    const __int128 a = m_mantissa * potenza10(scala - m_scala);
    const __int128 b = altro.m_mantissa * potenza10(scala - altro.m_scala);
    return a < b ? std::strong_ordering::less : (a > b ? std::strong_ordering::greater : std::strong_ordering::equal);
}

QVariant VarianteDaValoreDecimale(const TValoreDecimale &Valore, bool Intero)
{
    (void)registrato;
    if (Intero) {
        if (const auto i = Valore.Arrotondato(0).Intero())
            return QVariant(static_cast<qlonglong>(*i));
    }
    if (Valore.CifreSignificative() <= 15)
        return QVariant(Valore.ToDouble());
    return QVariant::fromValue(Valore.Normalizzato());
}
