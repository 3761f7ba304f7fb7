/*
 * Reads receipt files made of fixed-length records: the first is the header, the following ones
 * describe one declaration each. Fields are cut out by position and kept as texts, and small
 * helpers turn outcome codes and times into the wording shown to the user. Each call opens the
 * file afresh and throws EOSError when it cannot be opened, while a file too short for a header
 * gives empty results.
 */
#include "telematic/core/ricevute.h"

#include "foundation/core/datetesto.h"
#include "foundation/core/eccezioni.h"

#include <QFile>

namespace {

void apri(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw EOSError(QStringLiteral("Impossibile aprire il file: ") + file.fileName() + QStringLiteral("\r\n") +
                       file.errorString());
}

// Positions Da to Da + Lung - 1 of a record, one character per byte.
QString campo(const QByteArray &record, int da, int lung)
{
    // Positions count from 1 and mid counts from 0: campo(r, 28, 5) takes bytes 27 to 31 of the
    // array, which are positions 28 to 32.
    return QString::fromLatin1(record.mid(da - 1, lung));
}

// The record, or nothing when the file ends before it is complete.
QByteArray leggiRecord(QFile &file)
{
    const QByteArray record = file.read(LunghezzaRecordRicevuta);
    return record.size() == LunghezzaRecordRicevuta ? record : QByteArray();
}

} // namespace

TTestataRicevuta LeggiTestataRicevuta(const QString &NomeFile)
{
    QFile file(NomeFile);
    apri(file);
    const QByteArray r = leggiRecord(file);
    TTestataRicevuta t;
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
    QFile file(NomeFile);
    apri(file);
    QList<TDichiarazioneRicevuta> righe;
    // This read also skips the header, so the loop starts at the first declaration.
    if (leggiRecord(file).isEmpty())
        return righe;
    // An incomplete last record ends the loop and is dropped: a file of three and a half records
    // gives two declarations.
    for (QByteArray r = leggiRecord(file); !r.isEmpty(); r = leggiRecord(file)) {
        TDichiarazioneRicevuta d;
        d.Protocollo = campo(r, 1, 17);
        d.Esito = campo(r, 18, 1);
        // Removes the padding, so a code of 11 characters in the 16-character field comes back as
        // 11.
        d.CodiceFiscale = campo(r, 39, 16).remove(QLatin1Char(' '));
        d.Nominativo = campo(r, 247, 60).trimmed();
        d.ProgressivoInvio = campo(r, 553, 6);
        righe << d;
    }
    return righe;
}

// "0935" becomes "09:35"; characters after the fourth are ignored.
QString OraRicevutaTesto(const QString &HHMM)
{
    if (HHMM.isEmpty())
        return {};
    return HHMM.left(2) + QLatin1Char(':') + HHMM.mid(2, 2);
}

void LeggiEsitoRicevuta(const QString &NomeFile, QString &DataOra, QString &Esito)
{
    const TTestataRicevuta t = LeggiTestataRicevuta(NomeFile);
    DataOra = t.DataInvio.isEmpty() ? QString()
                                    : AAAAMMGGToData(t.DataInvio) + QLatin1Char('-') + OraRicevutaTesto(t.OraInvio);
    // The header uses P and Z, while the single declarations use R and Q (see
    // StatoDichiarazioneRicevuta). An unknown code is passed on as it is.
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
    return LeggiTestataRicevuta(NomeFile).DataInvio.left(4);
}

QString StatoDichiarazioneRicevuta(const QString &Esito)
{
    if (Esito == QLatin1String("R"))
        return QStringLiteral("DICHIARAZIONE ACCOLTA");
    if (Esito == QLatin1String("Q"))
        return QStringLiteral("DICHIARAZIONE RESPINTA");
    return Esito;
}
