#pragma once
// Receipt files as the Agency writes them (2502-byte records), made by the tests: the first record
// with outcome, supply code, sending date and time and the file sent; one record per declaration.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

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

// The whole receipt; Taglia bytes are cut from its end (a damaged file).
inline bool ScriviRicevuta(const QString &nomeFile, char esito, const QByteArray &fornitura, const QByteArray &data,
                           const QByteArray &ora, const QList<TDichiarazioneDiProva> &dichiarazioni = {}, int taglia = 0)
{
    QByteArray testata = RecordRicevuta();
    ScriviCampoRicevuta(testata, 1, "25031212345678901");
    testata[17] = esito;
    ScriviCampoRicevuta(testata, 28, fornitura);
    ScriviCampoRicevuta(testata, 39, data);
    ScriviCampoRicevuta(testata, 47, ora);
    ScriviCampoRicevuta(testata, 53, "20250313");
    ScriviCampoRicevuta(testata, 524, "RSP25_0001.tel");
    QByteArray dati = testata;
    int n = 0;
    for (const TDichiarazioneDiProva &d : dichiarazioni) {
        QByteArray r = RecordRicevuta();
        ScriviCampoRicevuta(r, 1, "25031212345678" + QByteArray::number(100 + ++n));
        r[17] = d.Esito;
        ScriviCampoRicevuta(r, 39, d.CodiceFiscale);
        ScriviCampoRicevuta(r, 247, d.Nominativo);
        ScriviCampoRicevuta(r, 553, "00000" + QByteArray::number(n));
        dati += r;
    }
    dati.chop(taglia);
    QFile f(nomeFile);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}
