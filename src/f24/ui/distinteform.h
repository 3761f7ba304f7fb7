#pragma once
// The payment list window: a fixed-size dialog over TDistinteForm with the bars "Azioni" and
// "Esporta", the items in a list with the columns "Elementi" and "Importo" (a currency editor), and
// the total below. It owns no rules: every action goes to the core object.

#include "f24/core/distinte.h"

#include <QDialog>
#include <QStyledItemDelegate>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The "Importo" cells: an amount typed with a decimal comma, right-aligned, at most 10 characters;
// shown with two decimals and thousands separators.
class TDelegatoImporto : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    QString displayText(const QVariant &value, const QLocale &locale) const override;
};

class TDistinteFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TDistinteFormQt(TDistinteForm &Form, QWidget *parent = nullptr);
    QTreeWidget *Lista() const { return m_lista; }
    void done(int risultato) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void carica();
    void mostraVoci(int Corrente);
    void aggiornaTotale();
    void cellaCambiata(QTreeWidgetItem *Riga, int Colonna);
    void comando(int Id);

    TDistinteForm &m_form;
    QTreeWidget *m_lista = nullptr;
    QLineEdit *m_totale = nullptr;
    bool m_caricata = false;
    bool m_mostra = false;  // rows being filled by the window itself
};

// Installs the window behind ApriDistinta.
void InstallaFinestreF24();
