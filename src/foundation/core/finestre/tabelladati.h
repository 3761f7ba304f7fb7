#pragma once
// An in-memory table of rows, the data behind the shared grids (selection, find, export): fields
// with their type and text size, rows of values and a current row. The database layer fills it
// from a query; windows filter and search it here, never by building SQL from what the user types.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

struct TCampoDati {
    QString Nome;
    QMetaType::Type Tipo = QMetaType::QString;
    int Dimensione = 0;  // size of a text field, 0 when not limited
    QString Etichetta;   // caption shown in a grid (empty: the name)
};

class TTabellaDati {
public:
    QList<TCampoDati> Campi;
    QList<QVariantList> Righe;
    int RigaCorrente = 0;

    int NumeroRighe() const { return int(Righe.size()); }
    // Index of the field of that name ignoring case, -1 when absent.
    int IndiceCampo(const QString &nome) const;
    QVariant Valore(int riga, int campo) const;
    void ImpostaValore(int riga, int campo, const QVariant &valore);
    // Adds a field, with its value in every row; answers its index.
    int AggiungiCampo(const TCampoDati &campo, const QVariant &valore = {});
    // The first row whose field (by name) holds the value, ignoring case; both trimmed, the value
    // cut to the size of a text field. -1 when either is empty or nothing matches.
    int CercaValore(const QString &NomeCampo, const QString &Valore) const;
    // The value as a grid shows it (dates as dd/MM/yyyy).
    QString Testo(int riga, int campo) const;
};
