/*
 * Presents the session's lookup rows to a Qt view while storing only a row count. Code that
 * changes the table must then call the matching notification, because the view relies on this
 * count and not on the table's. Svuota drops the count to zero without touching the table.
 */
#include "app/ui/modellolookup.h"

#include "app/core/dichiarante/sessionedichiarante.h"

TModelloLookup::TModelloLookup(const TSessioneDichiarante &Sessione, QObject *Parent) : QAbstractListModel(Parent), m_sessione(Sessione) {}

int TModelloLookup::rowCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : m_righe;
}

QVariant TModelloLookup::data(const QModelIndex &Indice, int Ruolo) const
{
    const int r = Indice.row();
    if (!Indice.isValid() || r < 0 || r >= m_righe)
        return {};
    const TTabellaDati &l = m_sessione.Lookup;
    const int iKey = l.IndiceCampo(QStringLiteral("key1"));
    // The table may have shrunk since the count was taken: with a count of 5 and 3 rows left, row
    // 4 yields an empty value.
    if (r >= l.NumeroRighe() || iKey < 0)
        return {};
    switch (Ruolo) {
    case Qt::DisplayRole:
    case Qt::EditRole: return l.Testo(r, iKey).trimmed() + QStringLiteral("  ") + l.Testo(r, 0);
    case Qt::UserRole: return l.Testo(r, iKey).trimmed();
    default: return {};
    }
}

void TModelloLookup::Ricarica()
{
    beginResetModel();
    m_righe = m_sessione.Lookup.IndiceCampo(QStringLiteral("key1")) >= 0 ? m_sessione.Lookup.NumeroRighe() : 0;
    endResetModel();
}

void TModelloLookup::Svuota()
{
    beginResetModel();
    m_righe = 0;
    endResetModel();
}

void TModelloLookup::Inserita(int Riga)
{
    beginInsertRows({}, Riga, Riga);
    // The count must change between the begin and end calls, as Qt's models require.
    ++m_righe;
    endInsertRows();
}

void TModelloLookup::Cambiata(int Riga)
{
    const QModelIndex i = index(Riga);
    emit dataChanged(i, i);
}
