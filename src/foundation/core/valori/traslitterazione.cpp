#include "foundation/core/valori/traslitterazione.h"

#include <QHash>

#include <algorithm>

namespace {

// Letters that have no canonical decomposition, as the plain letters that stand for them.
const QHash<char16_t, QString> &lettereSenzaScomposizione()
{
    static const QHash<char16_t, QString> t = {
        {u'\u00C6', QStringLiteral("AE")}, {u'\u00E6', QStringLiteral("ae")}, {u'\u0152', QStringLiteral("OE")},
        {u'\u0153', QStringLiteral("oe")}, {u'\u00D8', QStringLiteral("O")},  {u'\u00F8', QStringLiteral("o")},
        {u'\u0141', QStringLiteral("L")},  {u'\u0142', QStringLiteral("l")},  {u'\u0110', QStringLiteral("D")},
        {u'\u0111', QStringLiteral("d")},  {u'\u00D0', QStringLiteral("D")},  {u'\u00F0', QStringLiteral("d")},
        {u'\u00DE', QStringLiteral("TH")}, {u'\u00FE', QStringLiteral("th")}, {u'\u0131', QStringLiteral("i")},
        {u'\u0126', QStringLiteral("H")},  {u'\u0127', QStringLiteral("h")},  {u'\u0166', QStringLiteral("T")},
        {u'\u0167', QStringLiteral("t")},  {u'\u014A', QStringLiteral("N")},  {u'\u014B', QStringLiteral("n")},
        {u'\u0192', QStringLiteral("f")},  {u'\u00DF', QStringLiteral("ss")}, {u'\u017F', QStringLiteral("s")},
    };
    return t;
}

// Signs that stand for a plain sign; an empty text for the characters that are not shown.
const QHash<char16_t, QString> &segniSemplici()
{
    static const QHash<char16_t, QString> t = {
        {u'\u2018', QStringLiteral("'")},  {u'\u2019', QStringLiteral("'")}, {u'\u201A', QStringLiteral("'")},
        {u'\u201B', QStringLiteral("'")},  {u'\u2032', QStringLiteral("'")}, {u'\u201C', QStringLiteral("\"")},
        {u'\u201D', QStringLiteral("\"")}, {u'\u201E', QStringLiteral("\"")}, {u'\u201F', QStringLiteral("\"")},
        {u'\u2033', QStringLiteral("\"")}, {u'\u2010', QStringLiteral("-")}, {u'\u2011', QStringLiteral("-")},
        {u'\u2012', QStringLiteral("-")},  {u'\u2013', QStringLiteral("-")}, {u'\u2014', QStringLiteral("-")},
        {u'\u2015', QStringLiteral("-")},  {u'\u2212', QStringLiteral("-")}, {u'\u20AC', QStringLiteral("E")},
        {u'\u2026', QStringLiteral("...")}, {u'\u2022', QStringLiteral(".")}, {u'\u2039', QStringLiteral("<")},
        {u'\u203A', QStringLiteral(">")},  {u'\u2122', QStringLiteral("TM")}, {u'\u02C6', QStringLiteral("^")},
        {u'\u02DC', QStringLiteral("~")},  {u'\u200B', QString()},
        {u'\u200C', QString()},            {u'\u200D', QString()},          {u'\u2060', QString()},
        {u'\uFEFF', QString()},
    };
    return t;
}

// The characters of 128 to 159 in Windows-1252 (0 where the code page has none).
constexpr char16_t Windows1252Alti[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

bool controllo(char16_t c)
{
    return c < 32 || (c >= 127 && c < 160) || c == 0x2028 || c == 0x2029;
}

bool spazio(char16_t c)
{
    return c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The byte of a character in the set, or 0 when the set has none for it.
char byteNellInsieme(char16_t c, TInsiemeUnByte Insieme)
{
    if (controllo(c))
        return 0;
    if (c < 256)
        return char(c);
    if (Insieme == TInsiemeUnByte::Windows1252)
        for (int i = 0; i < 32; ++i)
            if (Windows1252Alti[i] == c)
                return char(128 + i);
    return 0;
}

// The text in the set when each of its characters is, else nothing.
bool aggiungiSeNellInsieme(QByteArray &r, const QString &Testo, TInsiemeUnByte Insieme)
{
    QByteArray parte;
    for (const QChar c : Testo) {
        const char b = byteNellInsieme(c.unicode(), Insieme);
        if (b == 0)
            return false;
        parte += b;
    }
    r += parte;
    return true;
}

} // namespace

QString LetteraDiBase(QChar Carattere)
{
    QString r;
    for (const QChar c : QString(Carattere).normalized(QString::NormalizationForm_D)) {
        const QChar::Category categoria = c.category();
        if (categoria == QChar::Mark_NonSpacing || categoria == QChar::Mark_SpacingCombining ||
            categoria == QChar::Mark_Enclosing)
            continue;
        r += lettereSenzaScomposizione().value(c.unicode(), QString(c));
    }
    return r;
}

QByteArray TestoUnByte(QStringView Testo, TInsiemeUnByte Insieme)
{
    // Plain printable text, the usual case, as it is.
    if (std::all_of(Testo.begin(), Testo.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; }))
        return Testo.toLatin1();
    // Composed first, so a letter typed as letter and mark keeps its code in the set.
    const QString testo = Testo.toString().normalized(QString::NormalizationForm_C);
    QByteArray r;
    r.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const char16_t c = testo[i].unicode();
        if (controllo(c) || spazio(c)) {
            r += ' ';
            continue;
        }
        if (const char b = byteNellInsieme(c, Insieme)) {
            r += b;
            continue;
        }
        if (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate()) {
            ++i;
            r += '?';
            continue;
        }
        if (const auto s = segniSemplici().constFind(c); s != segniSemplici().cend()) {
            if (aggiungiSeNellInsieme(r, *s, Insieme))
                continue;
        } else if (const QString base = LetteraDiBase(testo[i]); base != QString(testo[i]) && !base.isEmpty()) {
            if (aggiungiSeNellInsieme(r, base, Insieme))
                continue;
        } else if (testo[i].category() == QChar::Mark_NonSpacing || testo[i].category() == QChar::Mark_Enclosing) {
            continue;  // a mark left over from a letter the set lacks
        }
        r += '?';
    }
    return r;
}
