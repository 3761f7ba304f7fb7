#pragma once
// A record of the accounting product's format for the import tests.

#include "exchange/core/ripresatelematico.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// A record of Tipo (1900 bytes), its fields at their positions (from 1).
inline QByteArray RecordRipresaProva(char Tipo, const QList<QPair<int, QByteArray>> &Campi)
{
    QByteArray r(LunghezzaRecordRipresa, ' ');
    r[0] = Tipo;
    for (const auto &[posizione, testo] : Campi)
        r.replace(posizione - 1, testo.size(), testo);
    return r;
}
