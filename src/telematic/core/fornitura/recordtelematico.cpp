/*
 * Turns values into fixed-position fields of a 1900-character record and reads them back. The
 * number and box writers shape their text and hand it to ScrivoBufferA, which alone puts field
 * bytes in place; LeggoNum in turn parses what LeggoAlfa cuts out. Positions count from 1 and
 * array indexes from 0, hence the shift by one in writer and reader. Writers lay values over what
 * the buffer already holds, so a fresh record needs PulisciBuffer before its first field.
 */
#include "telematic/core/fornitura/recordtelematico.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/traslitterazione.h"

#include <algorithm>

namespace {

// Pads on the left up to Lung, so a number covers its whole field: 42 in 5 positions becomes 00042
// with zeros as filler.
void scriviRiempito(TTelemBuffer &Buffer, int Start, int Lung, const QString &Dettaglio, QChar Riempimento)
{
    if (Lung >= 256) {
        ViewMessaggio({QStringLiteral("Errore nella scrivo Buffer Numero lunghezza > 255 caratteri")}, QString(), tmErrore);
        TerminaApplicazione(false, QString());
        throw EAbort();
    }
    QString valore = Dettaglio.isEmpty() ? QStringLiteral("0") : Dettaglio;
    // Cutting first keeps the padding count below from going negative; 123456 in 5 positions keeps
    // 12345.
    if (valore.size() > Lung)
        valore.truncate(Lung);
    ScrivoBufferA(Buffer, Start, Lung, QString(Lung - valore.size(), Riempimento) + valore);
}

} // namespace

QByteArray TestoTelematico(QStringView Testo)
{
    return TestoUnByte(Testo, TInsiemeUnByte::Latin1);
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
    // Plain printable text, the usual case, goes in as it is, without a copy in the file's set.
    if (Start >= 1 && Start + qMin<qsizetype>(Dettaglio.size(), Lung) - 1 <= LunghezzaRecordTelematico &&
        std::all_of(Dettaglio.begin(), Dettaglio.end(), [](QChar c) { return c.unicode() >= 32 && c.unicode() < 127; })) {
        // Characters 32 to 126 have the same code in ISO 8859-1, so the cast is enough, and the
        // range test above spares a check at each position.
        const qsizetype n = qMin<qsizetype>(Dettaglio.size(), Lung);
        for (qsizetype i = 0; i < n; ++i)
            Buffer[Start - 1 + i] = static_cast<char>(Dettaglio[i].unicode());
        return;
    }
    const QByteArray testo = TestoTelematico(Dettaglio);
    const qsizetype n = qMin<qsizetype>(testo.size(), Lung);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype posizione = Start + i;
        if (posizione < 1 || posizione > LunghezzaRecordTelematico)
            continue;
        Buffer[posizione - 1] = testo[i];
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
    // The end is exclusive and held to 1901: Da 1899 with A 5 reads only positions 1899 and 1900.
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
    // 64 bits hold one digit more than INT_MAX without overflow; the loop then stops and the
    // result is capped. 12A4 gives 12.
    qint64 parziale = 0;
    for (; i < testo.size() && testo[i].isDigit() && parziale <= INT_MAX; ++i)
        parziale = parziale * 10 + testo[i].digitValue();
    parziale = qMin<qint64>(parziale, INT_MAX);
    return static_cast<int>(negativo ? -parziale : parziale);
}
