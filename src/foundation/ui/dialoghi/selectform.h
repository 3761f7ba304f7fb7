#pragma once
// The selection window: a grid with a tick column over the rows of a TSelectForm, a ribbon with
// "Elementi", "Comando" and "Ricerca", a header and a status bar of three panels.

#include "foundation/core/finestre/selezione.h"

#include <QAbstractTableModel>
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class TBarraStato;
class TRibbon;

class TModelloSelezione : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TModelloSelezione(TSelectForm &form, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;
    void Ricarica();
    // Row of the table (VT) shown on a grid row, and back.
    int RigaTabella(int rigaGriglia) const;
    int RigaGriglia(int rigaTabella) const;

signals:
    void SelezioneCambiata();

private:
    TSelectForm &m_form;
};

class TSelectFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TSelectFormQt(TSelectForm &form, QWidget *parent = nullptr);
    QTableView *TableView() const { return m_griglia; }
    QLineEdit *EditTesto() const { return m_testo; }
    QComboBox *EditColonna() const { return m_colonna; }
    TBarraStato *StatusBar() const { return m_stato; }
    TRibbon *Ribbon() const { return m_ribbon; }
    QLabel *LabelVuota() const { return m_vuota; }
    void SelDeselTutti(bool seleziona);

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    void elaboraRicerca();
    void aggiornaStatusBar();
    TSelectForm &m_form;
    TModelloSelezione *m_modello;
    TRibbon *m_ribbon;
    QTableView *m_griglia;
    QComboBox *m_colonna;
    QLineEdit *m_testo;
    TBarraStato *m_stato;
    QLabel *m_vuota;
};
