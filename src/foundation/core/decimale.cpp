#include "foundation/core/decimale.h"

#include "foundation/core/eccezioni.h"

#include <cmath>

namespace {

using i128 = __int128;

[[noreturn]] void fuoriScala()
{
    throw EEccezione(QStringLiteral("Importo fuori scala"));
}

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
    if (ra >= da - ra)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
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

} // namespace

TDecimale TDecimale::grezzo(i128 Valore)
{
    TDecimale d;
    d.m_valore = Valore;
    return d;
}

bool TDecimale::Leggi(const QString &Testo, TDecimale &Valore)
{
    QString t = Testo.trimmed();
    if (t.isEmpty()) {
        Valore = TDecimale();
        return true;
    }
    // thousands separators only where a decimal comma follows
    if (t.contains(u','))
        t.remove(u'.').replace(u',', u'.');
    qsizetype i = 0;
    bool negativo = false;
    if (t[0] == u'+' || t[0] == u'-') {
        negativo = t[0] == u'-';
        ++i;
    }
    // digits beyond 36 significant ones are dropped (integer digits then count in the exponent)
    static const i128 limite = potenza10(36);
    i128 mantissa = 0;
    int decimali = 0, cifreLette = 0, esponente = 0;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' && !punto) {
            punto = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        ++cifreLette;
        if (mantissa < limite) {
            mantissa = mantissa * 10 + (c - u'0');
            if (punto)
                ++decimali;
        } else if (!punto) {
            ++esponente;
        }
    }
    if (cifreLette == 0)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        bool ok = false;
        const int e = t.mid(i + 1).toInt(&ok);
        if (!ok || e > 60 || e < -60)
            return false;
        esponente += e;
        i = t.size();
    }
    if (i != t.size())
        return false;
    // mantissa x 10^(esponente - decimali), kept at Decimali decimals
    const int spostamento = Decimali + esponente - decimali;
    try {
        if (spostamento > 38 && mantissa != 0)
            return false;
        const i128 v = spostamento > 38 ? 0
                       : spostamento >= 0 ? prodotto(mantissa, potenza10(spostamento))
                       : -spostamento > 38 ? 0
                                           : dividi(mantissa, potenza10(-spostamento));
        Valore = grezzo(negativo ? -v : v);
    } catch (const EEccezione &) {
        return false;  // out of range
    }
    return true;
}

TDecimale TDecimale::DaTesto(const QString &Testo)
{
    TDecimale v;
    return Leggi(Testo, v) ? v : TDecimale();
}

TDecimale TDecimale::DaDouble(double Valore)
{
    if (!std::isfinite(Valore))
        return {};
    return DaTesto(QString::number(Valore, 'g', 15));
}

TDecimale TDecimale::DaVariant(const QVariant &Valore)
{
    if (Valore.isNull())
        return {};
    switch (Valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return TDecimale(Valore.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return TDecimale(qint64(Valore.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return DaDouble(Valore.toDouble());
    case QMetaType::Bool:
        return Valore.toBool() ? TDecimale(1) : TDecimale();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return DaTesto(Valore.toString());
    default:
        return {};
    }
}

QString TDecimale::Testo() const
{
    const bool negativo = m_valore < 0;
    const i128 a = negativo ? -m_valore : m_valore;
    QString intera = cifre(a / Scala);
    QString frazione = cifre(a % Scala).rightJustified(Decimali, u'0');
    while (frazione.endsWith(u'0'))
        frazione.chop(1);
    QString t = negativo ? QStringLiteral("-") + intera : intera;
    if (!frazione.isEmpty())
        t += u',' + frazione;
    return t;
}

QString TDecimale::TestoCifre(int Cifre) const
{
    const i128 a = m_valore < 0 ? -m_valore : m_valore;
    const int intere = a / Scala == 0 ? 0 : int(cifre(a / Scala).size());
    const int decimali = qBound(0, Cifre - intere, int(Decimali));
    return Arrotonda(decimali).Testo();
}

double TDecimale::ToDouble() const
{
    return Testo().replace(u',', u'.').toDouble();
}

TDecimale TDecimale::Arrotonda(int Cifre) const
{
    if (Cifre >= Decimali)
        return *this;
    const i128 passo = potenza10(Decimali - qMax(0, Cifre));
    return grezzo(prodotto(dividi(m_valore, passo), passo));
}

TDecimale TDecimale::Tronca(int Cifre) const
{
    if (Cifre >= Decimali)
        return *this;
    const i128 passo = potenza10(Decimali - qMax(0, Cifre));
    return grezzo(m_valore / passo * passo);
}

TDecimale TDecimale::Abs() const
{
    return m_valore < 0 ? -*this : *this;
}

TDecimale TDecimale::operator-() const
{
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
    return TDecimale::grezzo(dividi(prodotto(A.m_valore, B.m_valore), TDecimale::Scala));
}

TDecimale operator/(const TDecimale &A, const TDecimale &B)
{
    return TDecimale::grezzo(dividi(prodotto(A.m_valore, TDecimale::Scala), B.m_valore));
}

TDecimale TDecimale::MoltiplicaDividi(const TDecimale &A, const TDecimale &B, const TDecimale &C)
{
    return grezzo(dividi(prodotto(A.m_valore, B.m_valore), C.m_valore));
}
