/*
 * Checks receipt files and cuts their fields out by fixed positions. The readers and the check
 * open the file by the same function, which sets the size limit, and each call opens it anew, so
 * no state is shared between calls. The readers do not judge what they cut out: a caller that
 * needs valid fields runs ControllaFileRicevuta first. The small functions at the end take single
 * values from the first record or turn its codes into text.
 */
#include "telematic/core/lettura/ricevute.h"

#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/operazionifile.h"

#include <QDate>
#include <QFile>

#include <algorithm>

namespace {

void apri(QFile &file, const QString &NomeFile)
{
    // The limit is in bytes: 50000 x 2502 = 125,100,000.
    ApriFileRegolare(file, NomeFile, qint64(MassimoRecordRicevuta) * LunghezzaRecordRicevuta);
}

// Positions Da to Da + Lung - 1 of a record, one character per byte.
QString campo(const QByteArray &record, int da, int lung)
{
    return QString::fromLatin1(record.mid(da - 1, lung));
}

// The record, or nothing when the file ends before it is complete.
QByteArray leggiRecord(QFile &file)
{
    const QByteArray record = file.read(LunghezzaRecordRicevuta);
    return record.size() == LunghezzaRecordRicevuta ? record : QByteArray();
}

bool tutteCifre(QByteArrayView Testo)
{
    // all_of answers true for an empty range, so emptiness needs its own test.
    return !Testo.isEmpty() && std::all_of(Testo.begin(), Testo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool lettera(char c)
{
    return c >= 'A' && c <= 'Z';
}

// The faults of one record of a receipt.
QStringList erroriRecordRicevuta(const QByteArray &r, bool Primo)
{
    QStringList errori;
    for (qsizetype i = 0; i < r.size(); ++i) {
        // Taken as unsigned, because where char is signed the bytes above 127 would be negative
        // and pass for control characters.
        const uchar c = uchar(r[i]);
        if ((c < 32 && c != '\r' && c != '\n') || c == 127) {
            errori << QStringLiteral("carattere di controllo (codice %1) in posizione %2").arg(c).arg(i + 1);
            // One such fault per record is enough; the field checks below still run.
            break;
        }
    }
    // Offsets here count from 0 and the messages from 1: r[17] is position 18. The record must be
    // whole, as the caller makes sure before the call.
    if (!tutteCifre(r.mid(0, 17)))
        errori << QStringLiteral("protocollo (posizioni 1-17) non valido");
    if (!lettera(r[17]))
        errori << QStringLiteral("esito (posizione 18) non valido");
    if (Primo) {
        const QByteArray fornitura = r.mid(27, 5);
        if (!std::all_of(fornitura.begin(), fornitura.end(), [](char c) { return lettera(c) || (c >= '0' && c <= '9'); }))
            errori << QStringLiteral("codice fornitura (posizioni 28-32) non valido");
        const QByteArray data = r.mid(38, 8), ora = r.mid(46, 4);
        // Digits alone are not enough: 20230230 has eight of them but is no date, just as 2460 is
        // no time.
        if (!tutteCifre(data) || !QDate::fromString(QString::fromLatin1(data), QStringLiteral("yyyyMMdd")).isValid())
            errori << QStringLiteral("data di invio (posizioni 39-46) inesistente");
        if (!tutteCifre(ora) || !QTime::fromString(QString::fromLatin1(ora), QStringLiteral("HHmm")).isValid())
            errori << QStringLiteral("ora di invio (posizioni 47-50) non valida");
    } else if (r.mid(38, 16).trimmed().isEmpty()) {
        errori << QStringLiteral("codice fiscale (posizioni 39-54) mancante");
    }
    return errori;
}

} // namespace

// An unreadable file raises an exception, while a wrong length or bad content is reported in the
// result. NumeroRecord comes from the file size, so it counts all the records even when only the
// first is checked.
TEsitoControlloFornitura ControllaFileRicevuta(const QString &NomeFile, bool SoloTestata,
                                               const std::function<bool(qint64, qint64)> &Avanzamento)
{
    constexpr int MassimoRecordErrati = 100;
    TEsitoControlloFornitura esito;
    QFile file;
    apri(file, NomeFile);
    esito.NumeroRecord = file.size() / LunghezzaRecordRicevuta;
    // An empty file is refused here too, as zero is a multiple of any length. PrimoRecordErrato
    // stays 0, which marks a fault of the length and not of a record.
    if (file.size() == 0 || file.size() % LunghezzaRecordRicevuta != 0) {
        esito.Errori << QStringLiteral("Lunghezza del file non multipla di %1: %2 byte").arg(LunghezzaRecordRicevuta).arg(file.size());
        esito.RecordErrati = 1;
        esito.LunghezzaErrata = true;
        return esito;
    }
    const qint64 ultimo = SoloTestata ? 1 : esito.NumeroRecord;
    for (qint64 n = 1; n <= ultimo; ++n) {
        // Asked before records 1, 257, 513 and so on, with 0, 256, 512 records done; the first
        // question comes before anything is read.
        if (Avanzamento && n % 256 == 1 && !Avanzamento(n - 1, ultimo)) {
            esito.Interrotto = true;
            return esito;
        }
        const QByteArray r = file.read(LunghezzaRecordRicevuta);
        if (r.size() != LunghezzaRecordRicevuta)
            throw EOSError(QStringLiteral("Lettura del record %1 non riuscita: ").arg(n) + NomeFile);
        const QStringList errori = erroriRecordRicevuta(r, n == 1);
        if (errori.isEmpty())
            continue;
        if (esito.PrimoRecordErrato == 0)
            esito.PrimoRecordErrato = n;
        // The list stops at its limit, but RecordErrati goes on counting, so the message can still
        // tell how many bad records there are.
        for (const QString &e : errori)
            if (esito.Errori.size() < TEsitoControlloFornitura::MassimoErroriElencati)
                esito.Errori << QStringLiteral("Record %1: ").arg(n) + e;
        // When the hundredth bad record is also the last, the check has reached the end and does
        // not count as stopped.
        if (++esito.RecordErrati >= MassimoRecordErrati && n < ultimo) {
            esito.Fermato = true;
            break;
        }
    }
    return esito;
}

TTestataRicevuta LeggiTestataRicevuta(const QString &NomeFile)
{
    QFile file;
    apri(file, NomeFile);
    const QByteArray r = leggiRecord(file);
    TTestataRicevuta t;
    // The fields are left empty as a whole when the first record is incomplete.
    if (r.isEmpty())
        return t;
    t.Protocollo = campo(r, 1, 17);
    t.Esito = campo(r, 18, 1);
    t.CodiceFornitura = campo(r, 28, 5);
    t.DataInvio = campo(r, 39, 8);
    t.OraInvio = campo(r, 47, 4);
    t.DataRicevuta = campo(r, 53, 8);
    t.NomeFile = campo(r, 524, 50).trimmed();
    return t;
}

QList<TDichiarazioneRicevuta> LeggiDichiarazioniRicevuta(const QString &NomeFile)
{
    QFile file;
    apri(file, NomeFile);
    QList<TDichiarazioneRicevuta> righe;
    // no further than the records the file held when opened, however it grows meanwhile
    const qint64 record = file.size() / LunghezzaRecordRicevuta;
    // This read also moves the file past the first record, so the loop starts at record 2.
    if (leggiRecord(file).isEmpty())
        return righe;
    for (qint64 n = 2; n <= record; ++n) {
        const QByteArray r = leggiRecord(file);
        // If the file ends earlier than its size said, the declarations read so far are returned.
        if (r.isEmpty())
            break;
        TDichiarazioneRicevuta d;
        d.Protocollo = campo(r, 1, 17);
        d.Esito = campo(r, 18, 1);
        // A code shorter than its 16 positions is padded: 11 digits and 5 blanks give 11
        // characters.
        d.CodiceFiscale = campo(r, 39, 16).remove(QLatin1Char(' '));
        d.Nominativo = campo(r, 247, 60).trimmed();
        d.ProgressivoInvio = campo(r, 553, 6);
        righe << d;
    }
    return righe;
}

QString OraRicevutaTesto(const QString &HHMM)
{
    if (HHMM.isEmpty())
        return {};
    // "0930" gives "09:30"; the characters are not checked to be a time.
    return HHMM.left(2) + QLatin1Char(':') + HHMM.mid(2, 2);
}

void LeggiEsitoRicevuta(const QString &NomeFile, QString &DataOra, QString &Esito)
{
    const TTestataRicevuta t = LeggiTestataRicevuta(NomeFile);
    // Without this case a file with no complete first record would show a lone separator instead
    // of nothing.
    DataOra = t.DataInvio.isEmpty() ? QString()
                                    : AAAAMMGGToData(t.DataInvio) + QLatin1Char('-') + OraRicevutaTesto(t.OraInvio);
    if (t.Esito == QLatin1String("P"))
        Esito = QStringLiteral("ACCOLTO");
    else if (t.Esito == QLatin1String("Z"))
        Esito = QStringLiteral("RESPINTO");
    else
        Esito = t.Esito;
}

QString LeggiCodiceFornituraRicevuta(const QString &NomeFile)
{
    return LeggiTestataRicevuta(NomeFile).CodiceFornitura;
}

QString LeggiAnnoRicevuta(const QString &NomeFile)
{
    // Empty when there is no complete first record.
    return LeggiTestataRicevuta(NomeFile).DataInvio.left(4);
}

QString StatoDichiarazioneRicevuta(const QString &Esito)
{
    // These are the letters of the declaration records; the "P" and "Z" of the first record are
    // not known here and come back unchanged.
    if (Esito == QLatin1String("R"))
        return QStringLiteral("DICHIARAZIONE ACCOLTA");
    if (Esito == QLatin1String("Q"))
        return QStringLiteral("DICHIARAZIONE RESPINTA");
    return Esito;
}
