/*
 * Reads numbers typed with a decimal comma and thousands points and, when the reading fails, picks
 * the message that says why. A text with points must first pass a check on where they stand; the
 * points are then taken out and TDecimale::LeggiTesto converts the rest, so digits, rounding and
 * range stay its business. The explanation repeats the same reading first and examines the
 * characters only once that has failed.
 */
#include "foundation/core/valori/numerodigitato.h"

namespace {

// Takes off one sign at most: the second "-" of "--5" stays in the text, where
// MotivoNumeroNonLetto finds it and reports a misplaced sign.
QStringView senzaSegno(QStringView t)
{
    t = t.trimmed();
    return !t.isEmpty() && (t[0] == u'+' || t[0] == u'-') ? t.mid(1) : t;
}

// Where the whole part of the number ends: at the decimal comma or the exponent.
qsizetype fineParteIntera(QStringView t)
{
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == u',' || t[i] == u'e' || t[i] == u'E')
            return i;
    return t.size();
}

// Points only between groups of three digits of the whole part: "1.234.567,5", not "12.5".
bool puntiAlPosto(QStringView Testo)
{
    const QStringView t = senzaSegno(Testo);
    const qsizetype fine = fineParteIntera(t);
    if (t.mid(fine).contains(u'.'))
        return false;
    const QStringView intera = t.left(fine);
    if (!intera.contains(u'.'))
        return true;
    qsizetype gruppo = 0, gruppi = 0;
    // The loop runs one step past the end so that the last group is checked like those closed by a
    // point. In "12.5" the group "12" may be short because it comes first, but "5" comes second
    // and would need three digits, so the answer is false.
    for (qsizetype i = 0; i <= intera.size(); ++i) {
        if (i < intera.size() && intera[i] != u'.') {
            ++gruppo;
            continue;
        }
        if (gruppo == 0 || gruppo > 3 || (gruppi > 0 && gruppo != 3))
            return false;
        ++gruppi;
        gruppo = 0;
    }
    return true;
}

bool soloZeri(QStringView Testo)
{
    const QStringView t = senzaSegno(Testo);
    bool cifre = false;
    for (const QChar c : t) {
        if (c == u'0')
            cifre = true;
        else if (c != u'.' && c != u',')
            return false;
    }
    return cifre;
}

} // namespace

std::optional<TDecimale> LeggiNumeroDigitato(QStringView Testo, TDecimale::TLettura *Esito)
{
    // without points TDecimale takes "," as the decimal separator
    if (!Testo.contains(u'.'))
        return TDecimale::LeggiTesto(Testo, TDecimale::Decimali, Esito);
    // a point out of place is no number, unless both readings of it give 0 ("0.0")
    if (!puntiAlPosto(Testo) && !soloZeri(Testo)) {
        if (Esito)
            *Esito = TDecimale::TLettura::NonNumero;
        return std::nullopt;
    }
    // The points must go even when well placed: with no comma in the text, TDecimale would take
    // the one in "1.234" as the decimal separator instead of reading 1234.
    QString senzaPunti = Testo.toString();
    senzaPunti.remove(u'.');
    return TDecimale::LeggiTesto(QStringView(senzaPunti), TDecimale::Decimali, Esito);
}

QString MotivoNumeroNonLetto(QStringView Testo)
{
    TDecimale::TLettura esito = TDecimale::TLettura::Esatta;
    if (Testo.trimmed().isEmpty() || LeggiNumeroDigitato(Testo, &esito))
        return {};
    if (esito == TDecimale::TLettura::FuoriScala)
        return QStringLiteral("Il numero è troppo grande.");
    // From here the form of the text is at fault, and the order of the checks decides which
    // message wins: a foreign character, then a second comma, then a misplaced point.
    const QStringView t = senzaSegno(Testo);
    for (const QChar c : t)
        if (!(c >= u'0' && c <= u'9') && c != u'.' && c != u',')
            return c == u'+' || c == u'-'
                       ? QStringLiteral("Il segno si scrive solo davanti al numero.")
                       : QStringLiteral("Il carattere \u00AB%1\u00BB non fa parte di un numero: si scrivono le cifre, i punti "
                                        "delle migliaia, la virgola dei decimali e il segno davanti.")
                             .arg(c);
    if (t.count(u',') > 1)
        return QStringLiteral("Il numero ha più di una virgola: la virgola separa i decimali (1.234,56).");
    if (t.contains(u'.') && !puntiAlPosto(Testo))
        return QStringLiteral("Il punto separa le migliaia, a gruppi di tre cifre (1.234,56): i decimali si scrivono "
                              "dopo la virgola.");
    // A lone sign ends here, since senzaSegno leaves nothing for the checks above to find.
    return QStringLiteral("Non è un numero: si scrivono le cifre, i punti delle migliaia, la virgola dei decimali e il "
                          "segno davanti (-1.234,56).");
}
