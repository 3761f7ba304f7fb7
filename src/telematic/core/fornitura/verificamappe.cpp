/*
 * Checks a field map line by line, each line being code, column, format and optional parameters
 * separated by "|", and collects the faults as messages instead of stopping at the first. Code,
 * column, format and parameters are tested independently, so one line can add several messages.
 * Nothing is kept between calls.
 */
#include "telematic/core/fornitura/verificamappe.h"

#include "telematic/core/fornitura/formatidettaglio.h"

#include <QRegularExpression>

QStringList VerificaMappaTelematico(const QString &Testo, const QStringList &Sezioni, int NumeroColonne,
                                    const QHash<QString, QString> *Catalogo)
{
    static const QRegularExpression codiceValido(QStringLiteral("^[A-Z]{2}[0-9]{3}[0-9A-Z]{3}$"));
    QStringList errori;
    int numero = 0;
    // Blank lines are skipped but still counted, so the number in a message matches the line seen
    // in an editor.
    for (const QString &linea : Testo.split(u'\n')) {
        ++numero;
        const QString l = QString(linea).remove(u'\r');
        if (l.trimmed().isEmpty())
            continue;
        const auto errore = [&](const QString &Testo) { errori << QStringLiteral("riga %1: ").arg(numero) + Testo; };
        const QStringList parti = l.split(u'|');
        // The code is not trimmed, unlike the column and the format: a leading blank makes it
        // invalid.
        const QString codice = parti.value(0);
        if (!codiceValido.match(codice).hasMatch())
            errore(QStringLiteral("codice di campo non valido \"") + codice + QLatin1Char('"'));
        else if (!Sezioni.contains(codice.left(2)))
            errore(QStringLiteral("il codice ") + codice + QStringLiteral(" non è del quadro ") + Sezioni.join(u'/'));
        bool numerica = false;
        const int colonna = parti.value(1).trimmed().toInt(&numerica);
        if (!numerica || colonna < 1 || colonna > NumeroColonne)
            errore(QStringLiteral("colonna \"%1\" fuori dalla tabella (1-%2)").arg(parti.value(1)).arg(NumeroColonne));
        // value() gives an empty text for a missing part, so short lines are reported rather than
        // read out of range.
        const QString formato = parti.value(2).trimmed();
        if (parti.size() < 3 || !FormatoNoto(formato))
            errore(QStringLiteral("formato sconosciuto \"") + formato + QLatin1Char('"'));
        else if (Catalogo && !Catalogo->contains(codice))
            errore(QStringLiteral("il codice ") + codice + QStringLiteral(" non è nel catalogo dei campi"));
        else if (Catalogo && Catalogo->value(codice) != formato)
            errore(QStringLiteral("il codice ") + codice + QStringLiteral(" ha il formato ") + formato +
                   QStringLiteral(", il catalogo dei campi dice ") + Catalogo->value(codice));
        // C takes the value and the alignment, UG the value expected, its replacement and the alignment.
        const int parametri = formato == QLatin1String("C") ? 2 : formato == QLatin1String("UG") ? 3 : 0;
        // Parameters start at the fourth part: RN001001|5|C|1 lacks the second one. The break
        // gives one message however many are missing.
        for (int i = 0; i < parametri; ++i)
            if (parti.value(3 + i).trimmed().isEmpty()) {
                errore(QStringLiteral("mancano i parametri del formato ") + formato);
                break;
            }
    }
    return errori;
}
