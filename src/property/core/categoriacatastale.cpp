/*
 * Reads a cadastral category written in any accepted way into one compact form: a pattern splits
 * letter and number, and a limit per group decides whether the pair exists.
 */
#include "property/core/categoriacatastale.h"

#include <QRegularExpression>

namespace {

/// The highest number of each group of the cadastre.
int ultimoNumero(QChar Gruppo)
{
    switch (Gruppo.unicode()) {
    case u'A': return 11;
    case u'B': return 8;
    case u'C': return 7;
    case u'D': return 10;
    case u'E': return 9;
    case u'F': return 7;
    default: return 0;
    }
}

} // namespace

std::optional<QString> FormaCategoriaCatastale(const QString &Testo)
{
    static const QRegularExpression forma(QStringLiteral("^\\s*([A-Za-z])\\s*/?\\s*([0-9]{1,2})\\s*$"));
    const QRegularExpressionMatch m = forma.match(Testo);
    if (!m.hasMatch())
        return std::nullopt;
    const QChar gruppo = m.captured(1).front().toUpper();
    const int numero = m.captured(2).toInt();
    // The limit for a letter outside A to F is 0, so no number passes both tests and the text is
    // refused.
    if (numero < 1 || numero > ultimoNumero(gruppo))
        return std::nullopt;
    // Converting to int drops a leading zero: "a/02" gives A and 2, hence "A2".
    return gruppo + QString::number(numero);
}

QString CategoriaCatastale(const QString &Testo)
{
    return FormaCategoriaCatastale(Testo).value_or(QString());
}

QString CategoriaCatastaleAttesa()
{
    return QStringLiteral("La categoria catastale è la lettera del gruppo e il numero, come nei documenti catastali: A/10 o A10, "
                          "C/6 o C6. Le categorie sono A/1-A/11, B/1-B/8, C/1-C/7, D/1-D/10, E/1-E/9, F/1-F/7.");
}
