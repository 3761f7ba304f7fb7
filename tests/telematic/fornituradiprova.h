#pragma once
// Supply files written by hand for the tools that read any supply file: records with a type,
// a declarant, a module and field slots, written one after the other.

#include "telematic/core/recordtelematico.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

// A record: type at 1, declarant at 2 to 17, module at 18 to 25 when not 0, then the field slots
// (code of 8, value of 16) from 90. Record A carries "RSP25" at 16 to 20.
inline QByteArray RecordDiProva(char Tipo, const QString &CodiceFiscale = {}, int Modulo = 0,
                                const QList<QPair<QString, QString>> &Campi = {})
{
    TTelemBuffer b;
    PulisciBuffer(b);
    ScrivoBufferA(b, 1, 1, QString(QLatin1Char(Tipo)));
    if (Tipo == 'A')
        ScrivoBufferA(b, 16, 5, QStringLiteral("RSP25"));
    ScrivoBufferA(b, 2, 16, CodiceFiscale);
    if (Modulo)
        ScrivoBufferN(b, 18, 8, QString::number(Modulo));
    int posizione = 90;
    for (const auto &[codice, valore] : Campi) {
        ScrivoBufferA(b, posizione, 8, codice);
        ScrivoBufferA(b, posizione + 8, 16, valore);
        posizione += 24;
    }
    return QByteArray(b.data(), LunghezzaRecordTelematico);
}

// The records one after the other, then Coda (bytes of an incomplete record, say).
inline bool ScriviFornitura(const QString &Nome, const QList<QByteArray> &Record, const QByteArray &Coda = {})
{
    QFile f(Nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QByteArray &r : Record)
        if (f.write(r) != r.size())
            return false;
    return f.write(Coda) == Coda.size();
}

inline QByteArray LeggiTuttoFile(const QString &Nome)
{
    QFile f(Nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
