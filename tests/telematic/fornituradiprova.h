#pragma once
// Supply files written by hand for the tools that read any supply file: records with a type,
// a declarant, a module and field slots, written one after the other.

#include "aiutitelematico.h"
#include "telematic/core/fornitura/recordtelematico.h"
#include "support/testsupport.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

// A record: type at 1, declarant at 2 to 17, module at 18 to 25 and its number at 26 to 28 when
// not 0, then the field slots (code of 8, value of 16) from 90. Record A carries the edition's
// supply code at 16 to 20, the supplier and the zeros of 522 to 529; record B the fields the Agency
// requires.
inline QByteArray RecordDiProva(char Tipo, const QString &CodiceFiscale = {}, int Modulo = 0,
                                const QList<QPair<QString, QString>> &Campi = {})
{
    TTelemBuffer b;
    PulisciBuffer(b);
    ScrivoBufferA(b, 1, 1, QString(QLatin1Char(Tipo)));
    if (Tipo == 'A') {
        ScrivoBufferA(b, 16, 5, QStringLiteral(EDIZIONE_FORNITURA));
        ScriviFornitoreDiProva(b);
        ScrivoBufferN(b, 522, 8, QString());
    } else if (Tipo == 'B') {
        ScriviObbligatoriBDiProva(b);
    }
    ScrivoBufferA(b, 2, 16, CodiceFiscale);
    if (Modulo) {
        ScrivoBufferN(b, 18, 8, QString::number(Modulo));
        ScrivoBufferN(b, 26, 3, QString::number(Modulo));
    }
    int posizione = 90;
    for (const auto &[codice, valore] : Campi) {
        ScrivoBufferA(b, posizione, 8, codice);
        ScrivoBufferA(b, posizione + 8, 16, valore);
        posizione += 24;
    }
    return QByteArray(b.data(), LunghezzaRecordTelematico);
}

// Record B and one record C (module 1) of a declarant.
inline QList<QByteArray> DichiarazioneDiProva(const QString &CodiceFiscale)
{
    return {RecordDiProva('B', CodiceFiscale, 1),
            RecordDiProva('C', CodiceFiscale, 1, {{QStringLiteral("RN001001"), QStringLiteral("               1")}})};
}

// Record A, the records and a record Z that counts them as the writer does.
inline QList<QByteArray> FornituraDiProva(const QList<QByteArray> &Corpo)
{
    QByteArray z = RecordDiProva('Z');
    z.replace(1, 14, QByteArray(14, '0'));
    int posizione = 16;
    for (const char tipo : QByteArrayView(TipiContatiRecordZ)) {
        const qsizetype n = std::count_if(Corpo.cbegin(), Corpo.cend(), [tipo](const QByteArray &r) { return r[0] == tipo; });
        z.replace(posizione - 1, 9, QByteArray::number(n).rightJustified(9, '0'));
        posizione += 9;
    }
    return QList<QByteArray>{RecordDiProva('A')} + Corpo + QList<QByteArray>{z};
}

// The records one after the other, then Coda (bytes of an incomplete record, say), as they are.
inline bool ScriviFileDiRecord(const QString &Nome, const QList<QByteArray> &Record, const QByteArray &Coda = {})
{
    QFile f(Nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const QByteArray &r : Record)
        if (f.write(r) != r.size())
            return false;
    return f.write(Coda) == Coda.size();
}

// A supply file written by hand: one that begins with record A must pass the checker.
inline bool ScriviFornitura(const QString &Nome, const QList<QByteArray> &Record)
{
    if (!ScriviFileDiRecord(Nome, Record))
        return false;
    if (!Record.isEmpty() && Record.front().startsWith('A'))
        ControllaFornituraScritta(Nome);
    return true;
}

