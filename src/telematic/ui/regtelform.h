#pragma once
// The register window of supply files: shows a TRegTel and forwards the user's actions.

#include "telematic/core/registro/regtel.h"

#include <QDialog>
#include <QStyledItemDelegate>

class QLabel;
class QProgressBar;
class QTreeWidget;
class TRibbon;

// The editors of the grid: lists for the control state and the outcome, a checked text for the
// two editable dates (a date before the register's first day is refused, the cell keeps its value).
class TDelegatoRegTel : public QStyledItemDelegate {
    Q_OBJECT
public:
    TDelegatoRegTel(const TRegTel &Registro, QObject *parent) : QStyledItemDelegate(parent), m_registro(Registro) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    const TRegTel &m_registro;
};

class TRegTelForm : public QDialog {
    Q_OBJECT
public:
    explicit TRegTelForm(TRegTel &Registro, QWidget *parent = nullptr);
    QTreeWidget *Griglia() const { return m_griglia; }
    TRibbon *Ribbon() const { return m_ribbon; }
    // Runs a ribbon command as a click would.
    void Comando(int id);

    enum : int { cmSelezionaTutti = 1, cmDeselezionaTutti, cmSalva, cmEsporta, cmEsportaSuite };

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void carica();
    void mostraRighe();
    void aggiornaStato();
    TRegTel &m_registro;
    TRibbon *m_ribbon;
    QTreeWidget *m_griglia;
    QLabel *m_testo;
    QProgressBar *m_progresso;
    bool m_inAggiornamento = false;
};
