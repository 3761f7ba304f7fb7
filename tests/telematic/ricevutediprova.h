#pragma once
// Receipt files as the Agency writes them (2502-byte records), made by the tests: the first record
// with outcome, supply code, sending date and time and the file sent; one record per declaration.

#include "foundation/core/configurazione/descrittoreedizione.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The supply code of another product of the edition's year (a different prefix, the same digits): its
// receipts are foreign in every edition.
inline QByteArray FornituraEstranea()
{
    const QByteArray nostra = EDIZIONE_FORNITURA;
    return (nostra.startsWith("RSC") ? QByteArrayLiteral("RSP") : QByteArrayLiteral("RSC")) + nostra.right(2);
}

struct TDichiarazioneDiProva {
    char Esito;  // 'R' accepted, 'Q' rejected
    QByteArray CodiceFiscale, Nominativo;
};

inline void ScriviCampoRicevuta(QByteArray &record, int da, const QByteArray &valore)
{
    record.replace(da - 1, valore.size(), valore);
}

inline QByteArray RecordRicevuta()
{
    return QByteArray(2502, ' ');
}

// The bytes of a receipt: its protocol (positions 1-17) and the file sent (524-573) as given.
inline QByteArray RicevutaDiProva(char esito, const QByteArray &fornitura, const QByteArray &data, const QByteArray &ora,
                                  const QList<TDichiarazioneDiProva> &dichiarazioni = {},
                                  const QByteArray &protocollo = "25031212345678901", const QByteArray &fileInviato = EDIZIONE_FORNITURA "_0001.tel")
{
    QByteArray testata = RecordRicevuta();
    ScriviCampoRicevuta(testata, 1, protocollo);
    testata[17] = esito;
    ScriviCampoRicevuta(testata, 28, fornitura);
    ScriviCampoRicevuta(testata, 39, data);
    ScriviCampoRicevuta(testata, 47, ora);
    ScriviCampoRicevuta(testata, 53, EDIZIONE_ANNO "0313");
    ScriviCampoRicevuta(testata, 524, fileInviato);
    QByteArray dati = testata;
    int n = 0;
    for (const TDichiarazioneDiProva &d : dichiarazioni) {
        QByteArray r = RecordRicevuta();
        ScriviCampoRicevuta(r, 1, protocollo.left(14) + QByteArray::number(100 + ++n));
        r[17] = d.Esito;
        ScriviCampoRicevuta(r, 39, d.CodiceFiscale);
        ScriviCampoRicevuta(r, 247, d.Nominativo);
        ScriviCampoRicevuta(r, 553, "00000" + QByteArray::number(n));
        dati += r;
    }
    return dati;
}

inline bool ScriviFileRicevuta(const QString &nomeFile, const QByteArray &dati)
{
    QFile f(nomeFile);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

// The whole receipt; Taglia bytes are cut from its end (a damaged file).
inline bool ScriviRicevuta(const QString &nomeFile, char esito, const QByteArray &fornitura, const QByteArray &data,
                           const QByteArray &ora, const QList<TDichiarazioneDiProva> &dichiarazioni = {}, int taglia = 0)
{
    QByteArray dati = RicevutaDiProva(esito, fornitura, data, ora, dichiarazioni);
    dati.chop(taglia);
    return ScriviFileRicevuta(nomeFile, dati);
}
