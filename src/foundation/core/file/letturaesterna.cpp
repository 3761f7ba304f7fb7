/*
 * Checks XML and text that come from outside before they are used. Both VerificaXmlEsterno
 * overloads read the whole document through one template, passing each token to TControlloXml,
 * which raises its refusals as errors on the reader itself. The text functions share one test for
 * characters that are not accepted, used to find the first one or to make text printable in a
 * message.
 */
#include "foundation/core/file/letturaesterna.h"

#include <QXmlStreamReader>

namespace {

bool direzione(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Takes the whole text and an index because a surrogate is judged by its neighbour: a proper pair
// is accepted, a lone half is not. With valore set, tabs and line breaks are refused as well.
bool nonAmmesso(QStringView t, qsizetype i, bool valore)
{
    const char16_t c = t[i].unicode();
    if (c == u'\t' || c == u'\n' || c == u'\r')
        return !valore;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || direzione(c) || c == 0xFFFD || c == 0xFEFF)
        return true;
    if (QChar::isHighSurrogate(c))
        return i + 1 >= t.size() || !QChar::isLowSurrogate(t[i + 1].unicode());
    if (QChar::isLowSurrogate(c))
        return i == 0 || !QChar::isHighSurrogate(t[i - 1].unicode());
    return false;
}

template <typename T>
bool verifica(const T &dati, QString &errore, TLimitiXml limiti)
{
    QXmlStreamReader x(dati);
    TControlloXml controllo(limiti);
    bool radice = false;
    while (!x.atEnd()) {
        x.readNext();
        if (!controllo.Controlla(x))
            break;
        radice = radice || x.isStartElement();
    }
    if (x.hasError()) {
        // A custom error comes from TControlloXml and its text is already complete; the parser's
        // own errors get the line number in front.
        errore = x.error() == QXmlStreamReader::CustomError
                     ? x.errorString()
                     : QStringLiteral("Documento XML non valido (riga ") + QString::number(x.lineNumber()) +
                           QStringLiteral("): ") + x.errorString();
        return false;
    }
    if (!radice) {
        errore = QStringLiteral("Documento XML vuoto");
        return false;
    }
    return true;
}

} // namespace

// Call it after every readNext, with one object per document, since depth and node count build up
// between calls. False means the reader now holds an error and reading must stop.
bool TControlloXml::Controlla(QXmlStreamReader &Xml)
{
    if (Xml.hasError())
        return false;
    if (Xml.isDTD()) {
        Xml.raiseError(QStringLiteral("Documento XML con dichiarazione del tipo di documento (DTD), non ammessa"));
        return false;
    }
    if (Xml.isStartElement()) {
        // Attributes count as nodes: an element with two attributes adds 3.
        m_nodi += 1 + Xml.attributes().size();
        if (++m_profondita > m_limiti.Profondita) {
            Xml.raiseError(QStringLiteral("Documento XML annidato oltre ") + QString::number(m_limiti.Profondita) +
                           QStringLiteral(" livelli"));
            return false;
        }
        if (m_nodi > m_limiti.Nodi) {
            Xml.raiseError(QStringLiteral("Documento XML con oltre ") + QString::number(m_limiti.Nodi) +
                           QStringLiteral(" elementi e attributi"));
            return false;
        }
    } else if (Xml.isEndElement()) {
        // Only the depth goes back down; m_nodi keeps growing, so it limits the document as a
        // whole.
        --m_profondita;
    }
    return true;
}

bool VerificaXmlEsterno(const QByteArray &Dati, QString &Errore, TLimitiXml Limiti)
{
    return verifica(Dati, Errore, Limiti);
}

bool VerificaXmlEsterno(const QString &Testo, QString &Errore, TLimitiXml Limiti)
{
    return verifica(Testo, Errore, Limiti);
}

// Returns the index of the first refused character, or -1 when there is none, as for an empty
// text.
qsizetype PrimoCarattereNonAmmesso(QStringView Testo, bool Valore)
{
    for (qsizetype i = 0; i < Testo.size(); ++i)
        if (nonAmmesso(Testo, i, Valore))
            return i;
    return -1;
}

QString DescriviCarattere(QChar Carattere)
{
    const char16_t c = Carattere.unicode();
    // Padded to four digits: a tab becomes "U+0009", and the table below completes it as "U+0009
    // (TAB)".
    QString codice = QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, u'0');
    static const char *const nomiC0[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                         "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                         "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    if (c < 0x20)
        return codice + QStringLiteral(" (") + QLatin1String(nomiC0[c]) + QLatin1Char(')');
    if (c == 0x7F)
        return codice + QStringLiteral(" (DEL)");
    if (c >= 0x80 && c < 0xA0)
        return codice + QStringLiteral(" (carattere di controllo)");
    if (direzione(c))
        return codice + QStringLiteral(" (cambio di direzione del testo)");
    if (c == 0xFFFD)
        return codice + QStringLiteral(" (byte che non sono testo nella codifica del file)");
    if (QChar::isSurrogate(c))
        return codice + QStringLiteral(" (carattere incompleto)");
    return codice;
}

QString TestoEsternoPerMessaggio(QStringView Testo, qsizetype Massimo)
{
    QString r;
    // Massimo counts characters of the source, so the result can be longer once codes are
    // expanded.
    const qsizetype n = qMin(Testo.size(), Massimo);
    r.reserve(n + 16);
    for (qsizetype i = 0; i < n; ++i) {
        // Only the code before the first space is kept, so a NUL appears as "<U+0000>". Tabs and
        // line breaks pass unchanged because valore is false.
        if (nonAmmesso(Testo, i, false))
            r += QLatin1Char('<') + DescriviCarattere(Testo[i]).section(u' ', 0, 0) + QLatin1Char('>');
        else
            r += Testo[i];
    }
    // Gives the full length, not the part cut off: 100 characters with Massimo 40 end in "… (100
    // caratteri)".
    if (Testo.size() > Massimo)
        r += QStringLiteral("… (") + QString::number(Testo.size()) + QStringLiteral(" caratteri)");
    return r;
}
