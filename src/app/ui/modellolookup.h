#pragma once
// The declarants' drop-down as a model over the session's lookup rows: a row's text is made when
// the view asks for it, so a list of thousands of declarants costs nothing until it is shown.

#include <QAbstractListModel>

class TSessioneDichiarante;

class TModelloLookup : public QAbstractListModel {
public:
    TModelloLookup(const TSessioneDichiarante &Sessione, QObject *Parent);
    int rowCount(const QModelIndex &Parent = {}) const override;
    // The row's code and name (display), its code (Qt::UserRole).
    QVariant data(const QModelIndex &Indice, int Ruolo) const override;
    // The lookup was read again: every row anew.
    void Ricarica();
    // No row (the session is going away).
    void Svuota();
    // A row inserted at Riga, or rewritten in place.
    void Inserita(int Riga);
    void Cambiata(int Riga);

private:
    const TSessioneDichiarante &m_sessione;
    int m_righe = 0;
};
