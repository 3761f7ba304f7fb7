/*
 * Tests, filters, pads and formats texts, and turns variants, bytes and error codes into text or
 * integers. The text functions leave their argument as it is and return a new string; those that
 * select characters share TInsiemeCaratteri, a set of single-byte characters. Numbers are written
 * with a decimal comma, and typed ones are read through LeggiNumeroDigitato. The variant
 * conversions fall back on the caller's default when the value is null or does not convert.
 */
#include "foundation/core/valori/testi.h"

#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/numerodigitato.h"

#include <QDate>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cmath>
#include <cstring>

// A null pointer gives an empty set. The cast to unsigned char keeps characters above 127 from
// becoming negative bit positions where char is signed.
TInsiemeCaratteri::TInsiemeCaratteri(const char *caratteri)
{
    for (const char *p = caratteri; p && *p; ++p)
        m_bit.set(static_cast<unsigned char>(*p));
}

// Both ends are included, and a range given backwards adds nothing. The counter is an int because
// an unsigned char would wrap at 255 and never pass the end. Returning the set lets calls be
// chained, as FormattaMigliaia does.
TInsiemeCaratteri &TInsiemeCaratteri::Aggiungi(char da, char a)
{
    for (int c = static_cast<unsigned char>(da); c <= static_cast<unsigned char>(a); ++c)
        m_bit.set(c);
    return *this;
}

// Only the ASCII digits count, unlike QChar::isDigit, which also accepts the digits of other
// scripts.
bool IsCifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsLettera(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || c == QLatin1Char('_');
}

bool IsCarattereIdentificatore(QChar c)
{
    return IsCifra(c) || IsLettera(c);
}

bool IsSoloCifre(const QString &Testo)
{
    return !Testo.isEmpty() && std::all_of(Testo.begin(), Testo.end(), IsCifra);
}

// The first character has no rule of its own, so "1abc" passes; an empty text does not.
bool IsIdentificatore(const QString &Testo)
{
    return !Testo.isEmpty() && std::all_of(Testo.begin(), Testo.end(), IsCarattereIdentificatore);
}

bool IsNumeroIntero(const QString &Testo)
{
    return std::all_of(Testo.begin(), Testo.end(),
                       [](QChar c) { return IsCifra(c) || c == QLatin1Char('+') || c == QLatin1Char('-'); });
}

// A text that does not read as a number also gives an empty result, while a nonzero number comes
// back exactly as typed, points included.
QString VuotoSeZero(const QString &Testo)
{
    const std::optional<TDecimale> valore = LeggiNumeroDigitato(Testo);
    return valore && !valore->IsZero() ? Testo : QString();
}

int ContaCaratteriInSet(const QString &Testo, const TInsiemeCaratteri &Set)
{
    return int(std::count_if(Testo.begin(), Testo.end(), [&](QChar c) { return Set.Contiene(c); }));
}

// The position counts from 1, so that 0 can mean that no character was found.
int PosPrimoCarattereInSet(const TInsiemeCaratteri &Set, const QString &Testo)
{
    for (int i = 0; i < Testo.size(); ++i)
        if (Set.Contiene(Testo[i]))
            return i + 1;
    return 0;
}

QString EliminaCaratteri(const QString &Testo, const TInsiemeCaratteri &Set)
{
    QString r;
    for (QChar c : Testo)
        if (!Set.Contiene(c))
            r += c;
    return r;
}

QString FiltraCaratteri(const QString &Testo, const TInsiemeCaratteri &Set)
{
    QString r;
    for (QChar c : Testo)
        if (Set.Contiene(c))
            r += c;
    return r;
}

QString SostituisciCarattere(const QString &Testo, QChar Vecchio, QChar Nuovo)
{
    return QString(Testo).replace(Vecchio, Nuovo);
}

QString SostituisciTesto(const QString &Vecchio, const QString &Nuovo, const QString &Testo)
{
    // An empty search text matches at every position, so the loop below would never reach its
    // exit.
    if (Vecchio.isEmpty())
        return Testo;
    // Searching again from the start would never end when the replacement holds the old text.
    const bool continuaDopo = Nuovo.contains(Vecchio);
    QString r = Testo;
    qsizetype da = 0;
    for (;;) {
        // Restarting from the beginning also replaces matches that a replacement has just formed:
        // with two spaces turned into one, a run of four shrinks to three, two and then one.
        const qsizetype pos = r.indexOf(Vecchio, continuaDopo ? da : 0);
        if (pos < 0)
            return r;
        r.replace(pos, Vecchio.size(), Nuovo);
        da = pos + Nuovo.size();
    }
}

QString EliminaCarattereIniziale(const QString &Testo, QChar Carattere)
{
    qsizetype i = 0;
    while (i < Testo.size() && Testo[i] == Carattere)
        ++i;
    return Testo.mid(i);
}

QString PadSinistro(const QString &Testo, int Lunghezza, QChar Carattere)
{
    return Testo.rightJustified(Lunghezza, Carattere);
}

QString PadDestro(const QString &Testo, int Lunghezza, QChar Carattere)
{
    return Testo.leftJustified(Lunghezza, Carattere);
}

QString FormattaMigliaia(const QString &Testo)
{
    // The set holds the three signs themselves, not a range. Points are dropped here, so a text
    // already formatted can be formatted again with the same result.
    QString t = FiltraCaratteri(Testo, TInsiemeCaratteri("+,-").Aggiungi('0', '9'));
    QString segno;
    // The sign is taken out wherever it stands, so that it does not count as a digit in the
    // grouping, and goes back in front at the end: "1234-" becomes "-1.234".
    for (QChar s : {QLatin1Char('-'), QLatin1Char('+')}) {
        const qsizetype pos = t.indexOf(s);
        if (pos >= 0) {
            segno = s;
            t.remove(pos, 1);
        }
    }
    QString decimali;
    const qsizetype virgola = t.indexOf(QLatin1Char(','));
    if (virgola >= 0) {
        decimali = t.mid(virgola);
        t.truncate(virgola);
    }
    // Whole parts beyond 12 digits stay ungrouped. Points go in from the right so that the
    // positions still to come do not shift: "1234567" becomes "1234.567", then "1.234.567".
    if (t.size() >= 4 && t.size() <= 12)
        for (qsizetype pos = t.size() - 3; pos > 0; pos -= 3)
            t.insert(pos, QLatin1Char('.'));
    return segno + t + decimali;
}

namespace {

// The process number format: decimal comma, at most two decimals, no trailing zeros.
QString dueDecimaliAlPiu(double valore)
{
    // Two decimals are always written first, so the trimming of zeros stops at the point at the
    // latest: "10.00" becomes "10", not "1".
    QString t = QString::number(valore, 'f', 2);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString FormattaDimensioneFile(quint64 Byte)
{
    struct Soglia { double valore; const char *unita; };
    // The largest unit must come first because the first threshold exceeded wins. The comparison
    // is strict: 1024 gives "1024 bytes", 1536 gives "1,5 KB".
    static const Soglia soglie[] = {{1024000000000.0, " TB"}, {1024000000.0, " GB"}, {1024000.0, " MB"}, {1024.0, " KB"}};
    for (const Soglia &s : soglie)
        if (double(Byte) > s.valore)
            return dueDecimaliAlPiu(double(Byte) / s.valore) + QLatin1String(s.unita);
    return QString::number(Byte) + QStringLiteral(" bytes");
}

QString BoolToSiNo(bool Valore)
{
    return Valore ? QStringLiteral("Sì") : QStringLiteral("No");
}

namespace {

// A number as its 15 significant digits, comma for the point. Whole amounts and amounts in cents
// (the usual ones) are written from their integer digits: the general conversion takes its slow
// exact path on most of them. Below 1e13 they have at most 15 digits in cents, so the text is the same.
QString testoNumero(double d)
{
    // Negative zero is left to the general conversion, because the integer path would lose its
    // sign.
    if (std::isfinite(d) && std::fabs(d) < 1e13 && !(d == 0 && std::signbit(d))) {
        const double centesimi = d * 100;
        // A product that misses the whole number by a binary rounding error, such as 0.29 * 100,
        // takes the general path below.
        if (centesimi == std::trunc(centesimi)) {
            const qint64 c = qint64(centesimi);
            QString t = QString::number(c / 100);
            // Integer division cuts towards zero and drops the sign of values between -1 and 0:
            // -0.5 gives c = -50 and a whole part of "0", which needs its "-" back.
            if (c < 0 && c > -100)
                t.prepend(QLatin1Char('-'));
            const int resto = int(std::abs(c % 100));
            if (resto != 0) {
                t += QLatin1Char(',');
                // The tens digit is written even when it is 0, the units digit only when it is
                // not: a remainder of 5 gives ",05", one of 50 gives ",5".
                t += QLatin1Char(char('0' + resto / 10));
                if (resto % 10 != 0)
                    t += QLatin1Char(char('0' + resto % 10));
            }
            return t;
        }
    }
    return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString VariantToStrDef(const QVariant &Valore, const QString &Predefinito)
{
    if (!Valore.isValid() || Valore.isNull())
        return Predefinito;
    switch (Valore.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return testoNumero(Valore.toDouble());
    case QMetaType::QDate:
        return Valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        break;
    }
    // This must come before the generic conversion, which would write a TDecimale with a decimal
    // point.
    if (Valore.metaType() == QMetaType::fromType<TDecimale>())
        return Valore.value<TDecimale>().Testo();
    if (!Valore.canConvert<QString>())
        return Predefinito;
    return Valore.toString();
}

int VariantToIntDef(const QVariant &Valore, int Predefinito)
{
    if (!Valore.isValid() || Valore.isNull())
        return Predefinito;
    bool ok = false;
    int r = 0;
    switch (Valore.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Halves go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
        // The range is checked before the cast, which is undefined for a double that does not fit
        // an int.
        const double d = std::nearbyint(Valore.toDouble());
        ok = std::isfinite(d) && d >= INT_MIN && d <= INT_MAX;
        r = ok ? int(d) : 0;
        break;
    }
    case QMetaType::QString:
        r = Valore.toString().trimmed().toInt(&ok);
        break;
    default:
        r = Valore.toInt(&ok);
    }
    return ok ? r : Predefinito;
}

QString ArrayCharToStr(const QByteArray &Byte, int Alto, int Limite)
{
    // Alto and Limite are indexes of the last byte, not lengths, and a positive Limite takes the
    // place of Alto: with 3, at most four bytes are read. An empty array gives -1 and so an empty
    // text.
    const int ultimo = std::min<int>(Limite > 0 ? Limite : Alto, int(Byte.size()) - 1);
    QByteArray parte;
    for (int i = 0; i <= ultimo && Byte[i] != '\0'; ++i)
        parte += Byte[i];
    return DaTestoAnsi(parte);
}

QByteArray TestoAnsi(const QString &Testo)
{
    QStringEncoder encoder("windows-1252");
    // Qt may lack a converter of this name. Latin-1 then stands in, which differs in the bytes
    // 0x80 to 0x9F and has no euro sign.
    return encoder.isValid() ? QByteArray(encoder.encode(Testo)) : Testo.toLatin1();
}

QString DaTestoAnsi(const QByteArray &Byte)
{
    QStringDecoder decoder("windows-1252");
    return decoder.isValid() ? QString(decoder.decode(Byte)) : QString::fromLatin1(Byte);
}

// The stored type decides, not the content: a text "12" and a bool are not numeric, while a null
// variant of type int is.
bool IsVarianteNumerica(const QVariant &Valore)
{
    switch (Valore.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return Valore.metaType() == QMetaType::fromType<TDecimale>();
    }
}

QString TestoErrno(int Codice)
{
    // The message is copied into a QString at once, since a later strerror call may overwrite its
    // buffer.
    return QString::fromLocal8Bit(std::strerror(Codice));
}
