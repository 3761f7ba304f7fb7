#include "telematic/core/recordtelematico.h"

#include "foundation/core/eccezioni.h"
#include "foundation/core/messaggi.h"

namespace {

// Characters outside ISO 8859-1 that have a plain equivalent of one character.
struct TTraslitterazione {
    char16_t Da;
    char A;
};
constexpr TTraslitterazione Traslitterazioni[] = {
    {u'\u2018', '\''}, {u'\u2019', '\''}, {u'\u201A', '\''}, {u'\u2032', '\''}, {u'\u201C', '"'},
    {u'\u201D', '"'},  {u'\u201E', '"'},  {u'\u2013', '-'},  {u'\u2014', '-'},  {u'\u2212', '-'},
    {u'\u20AC', 'E'},  {u'\u2026', '.'},  {u'\u2022', '.'},  {u'\u0152', 'O'},  {u'\u0153', 'o'},
    {u'\u0160', 'S'},  {u'\u0161', 's'},  {u'\u017D', 'Z'},  {u'\u017E', 'z'},  {u'\u0178', 'Y'},
    {u'\u0141', 'L'},  {u'\u0142', 'l'},  {u'\u0110', 'D'},  {u'\u0111', 'd'},  {u'\u0131', 'i'},
};

void scriviRiempito(TTelemBuffer &Buffer, int Start, int Lung, const QString &Dettaglio, QChar Riempimento)
{
    if (Lung >= 256) {
        ViewMessaggio({QStringLiteral("Errore nella scrivo Buffer Numero lunghezza > 255 caratteri")}, QString(), tmErrore);
        TerminaApplicazione(false, QString());
        throw EAbort();
    }
    QString valore = Dettaglio.isEmpty() ? QStringLiteral("0") : Dettaglio;
    if (valore.size() > Lung)
        valore.truncate(Lung);
    ScrivoBufferA(Buffer, Start, Lung, QString(Lung - valore.size(), Riempimento) + valore);
}

} // namespace

char CarattereTelematico(QChar Carattere)
{
    const char16_t c = Carattere.unicode();
    if (c < 256)
        return static_cast<char>(c);
    for (const TTraslitterazione &t : Traslitterazioni)
        if (t.Da == c)
            return t.A;
    // A letter with a mark the set lacks (Ł, ő, ș ...) keeps its letter.
    const QString base = Carattere.decomposition();
    if (!base.isEmpty() && base.front().unicode() < 128 && base.front().isLetter())
        return static_cast<char>(base.front().unicode());
    return '?';
}

QByteArray TestoTelematico(QStringView Testo)
{
    QByteArray r(Testo.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Testo.size(); ++i)
        r[i] = CarattereTelematico(Testo[i]);
    return r;
}

QString TestoDaTelematico(const char *Dati, qsizetype Lunghezza)
{
    return QString::fromLatin1(Dati, Lunghezza);
}

void PulisciBuffer(TTelemBuffer &Buffer)
{
    Buffer.fill(' ');
    Buffer[1897] = 'A';
    Buffer[1898] = '\r';
    Buffer[1899] = '\n';
}

void ScrivoBufferA(TTelemBuffer &Buffer, int Start, int Lung, const QString &Dettaglio)
{
    const qsizetype n = qMin<qsizetype>(Dettaglio.size(), Lung);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype posizione = Start + i;
        if (posizione < 1 || posizione > LunghezzaRecordTelematico)
            continue;
        Buffer[posizione - 1] = CarattereTelematico(Dettaglio[i]);
    }
}

void ScrivoBufferN(TTelemBuffer &Buffer, int Start, int Lung, const QString &Dettaglio)
{
    scriviRiempito(Buffer, Start, Lung, Dettaglio, u'0');
}

void ScrivoBufferNN(TTelemBuffer &Buffer, int Start, int Lung, const QString &Dettaglio)
{
    scriviRiempito(Buffer, Start, Lung, Dettaglio, u' ');
}

void ScrivoBufferC(TTelemBuffer &Buffer, int Start, const QString &Dettaglio)
{
    ScrivoBufferA(Buffer, Start, 1, Dettaglio.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
}

QString LeggoAlfa(const TTelemBuffer &Buffer, int Da, int A)
{
    const int inizio = qBound(1, Da, LunghezzaRecordTelematico + 1);
    const int fine = qBound(inizio, Da + A, LunghezzaRecordTelematico + 1);
    return TestoDaTelematico(Buffer.data() + inizio - 1, fine - inizio);
}

int LeggoNum(const TTelemBuffer &Buffer, int Da, int A)
{
    const QString testo = LeggoAlfa(Buffer, Da, A).trimmed();
    if (testo.isEmpty())
        return 0;
    bool ok = false;
    const int valore = testo.toInt(&ok);
    if (ok)
        return valore;
    ViewMessaggio({QStringLiteral("Errore di decodifica telematico!!: (") + testo + QLatin1Char(')')}, QString(), tmErrore);
    qsizetype i = 0;
    const bool negativo = testo.front() == u'-';
    if (negativo || testo.front() == u'+')
        ++i;
    qint64 parziale = 0;
    for (; i < testo.size() && testo[i].isDigit() && parziale <= INT_MAX; ++i)
        parziale = parziale * 10 + testo[i].digitValue();
    parziale = qMin<qint64>(parziale, INT_MAX);
    return static_cast<int>(negativo ? -parziale : parziale);
}
