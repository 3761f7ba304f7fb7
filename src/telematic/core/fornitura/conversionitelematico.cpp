/*
 * Stateless text conversions between database values and record fields; they check little of their
 * input, so a malformed value is converted rather than reported.
 */
#include "telematic/core/fornitura/conversionitelematico.h"

QString TrasformoData(const QString &Valore)
{
    return QString(Valore).remove(u'/');
}

QString TrasformoTel(const QString &Valore)
{
    // Blanks inside the text stay: "06/12 34" gives "0612 34".
    QString r = Valore;
    r.remove(u'-').remove(u'/').remove(u'.');
    return r.trimmed();
}

QString TrasformoBarrata(const QString &Valore)
{
    return Valore == QLatin1String("X") ? QStringLiteral("1") : QStringLiteral("0");
}

QString DammiMMAAAA(const QString &Valore)
{
    // Only the length is checked, not the separators: 31/12/2023 gives 122023.
    if (Valore.size() != 10)
        return {};
    return Valore.mid(3, 2) + Valore.mid(6, 4);
}

QString TrasformoMMAAAA(const QString &Valore1, const QString &Valore2)
{
    return Valore1 + (Valore2.size() == 2 ? QStringLiteral("19") + Valore2 : Valore2);
}

QString AddZeri(int Valore, int QuantiCaratteri)
{
    const QString testo = QString::number(Valore).remove(u' ');
    return testo.size() >= QuantiCaratteri ? testo : QString(QuantiCaratteri - testo.size(), u'0') + testo;
}

QString CheckDec(const QString &AStr)
{
    // Without this exit the loop below would strip the zeros of a whole number, turning 100 into
    // 1. With a point, the loop stops there at the latest: 100.00 becomes "100.", then "100,",
    // then "100".
    if (!AStr.contains(u'.'))
        return AStr;
    QString r = AStr;
    while (r.endsWith(u'0'))
        r.chop(1);
    r[r.indexOf(u'.')] = u',';
    if (r.endsWith(u','))
        r.chop(1);
    return r;
}

QString CheckQuota(const QString &AStr)
{
    if (AStr.contains(u','))
        return AStr;
    if (AStr.contains(u'.')) {
        QString r = AStr;
        r[r.indexOf(u'.')] = u',';
        r.chop(1);
        return r;
    }
    return AStr + QStringLiteral(",00");
}

void Telefono(const QString &NumeroUnico, QString &Prefisso, QString &Numero)
{
    // Cleared before NumeroUnico is read, so the caller must not pass the same string as input and
    // output.
    Prefisso.clear();
    Numero.clear();
    bool separato = false;
    for (const QChar c : NumeroUnico) {
        // Digits of other scripts count as separators too. Later separators are just skipped:
        // 06/123-45 gives 06 and 12345, while a text starting with a separator leaves Prefisso
        // empty.
        if (!c.isDigit() || c.unicode() > 127)
            separato = true;
        else if (separato)
            Numero += c;
        else
            Prefisso += c;
    }
    // With no separator all digits went to Prefisso, and the swap moves them to Numero.
    if (!separato)
        std::swap(Prefisso, Numero);
}

QString TrattaNumeroTelefono(const QString &Dettaglio, const QString &Cosa)
{
    QString prefisso, numero;
    Telefono(Dettaglio, prefisso, numero);
    if (Cosa == QLatin1String("P"))
        return prefisso;
    if (Cosa == QLatin1String("L"))
        return numero;
    return {};
}
