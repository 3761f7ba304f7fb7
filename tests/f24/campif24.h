#pragma once
// The fields of a debts element or of an amount with a payment list, held in memory: the shared
// in-memory fields plus the edit buttons by keyword and image, which fields exist, and whether the
// mask recomputes silently.

#include "sections/campidiprova.h"

#include <QMap>

#include <ostream>

inline void PrintTo(const QString &Testo, std::ostream *os)
{
    *os << '"' << Testo.toStdString() << '"';
}

inline void PrintTo(const TDecimale &Valore, std::ostream *os)
{
    *os << Valore.Testo().toStdString();
}

// An amount written as text ("1234.50").
inline TDecimale D(const char *t)
{
    return TDecimale::DaTesto(QString::fromLatin1(t));
}

class TCampiF24 : public TCampiDiProva {
public:
    struct TBottone {
        QString Chiave, Caption, Hint;
        int Immagine = -1;
    };
    QMap<int, QList<TBottone>> BottoniChiave;
    QSet<int> Mancanti;  // ids the mask lacks
    bool Ricalcolo = false;

    bool EsisteMaskObj(int Id) override { return !Mancanti.contains(Id); }
    bool IsMaskFormRicalcolo() override { return Ricalcolo; }
    int AddEditButtonChiaveMaskObj(int Id, int Immagine, const QString &Chiave, const QString &Caption, const QString &Hint) override
    {
        BottoniChiave[Id].append({Chiave, Caption, Hint, Immagine});
        return int(BottoniChiave[Id].size()) - 1;
    }
    int IndexEditButtonMaskObj(int Id, const QString &Chiave) override
    {
        const QList<TBottone> &b = BottoniChiave[Id];
        for (int i = 0; i < b.size(); ++i)
            if (b[i].Chiave.compare(Chiave, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    void SetImageEditButtonMaskObj(int Id, int Immagine, int Indice) override { BottoniChiave[Id][Indice].Immagine = Immagine; }
};
