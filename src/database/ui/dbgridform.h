#pragma once
// The table viewer and picker window over a TDBGridForm: ribbon with "Ricerca", "Esporta", "Filtro"
// and "Anagrafica unica", the two header lines, a read-only grid (sorted by a click on a column
// title; grouped, groups always expanded, when the viewer groups by a column), OK/Annulla and the
// element count. Double click or Enter on a row closes with OK; a group's title row is no choice.

#include "database/core/finestre/dbgrid.h"

#include <QAbstractTableModel>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TRibbon;
class TRibbonGruppo;

// The rows shown: the table rows in view, and with a group column a title row before each group.
class TModelloDBGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    // Roles that keep groups together whatever the sorting: the group's position, the title row.
    enum { RuoloGruppo = Qt::UserRole + 1, RuoloTitoloGruppo };
    explicit TModelloDBGrid(TDBGridForm &form, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;
    void Ricarica();
    int RigaTabella(int riga) const;
    int RigaModello(int rigaTabella) const;

private:
    struct TVoce {
        int Riga;    // table row, -1 for a group's title row
        int Gruppo;  // position of its group
    };
    TDBGridForm &m_form;
    QList<TVoce> m_voci;
};

class TDBGridFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TDBGridFormQt(TDBGridForm &form, QWidget *parent = nullptr);
    QTableView *TableView() const { return m_griglia; }
    QComboBox *EditColonna() const { return m_colonna; }
    QLineEdit *EditTesto() const { return m_testo; }
    QCheckBox *CheckBox(QChar lettera) const;
    QLabel *LabelElementi() const { return m_elementi; }
    QLabel *LabelHeader() const { return m_header; }
    QLabel *LabelSubHeader() const { return m_subHeader; }
    TRibbon *Ribbon() const { return m_ribbon; }
    // A ribbon group by caption ("Esporta", "Anagrafica unica"...), nullptr when the window has none.
    TRibbonGruppo *Gruppo(const QString &caption) const;
    // The table row of the grid's current row, -1 when none.
    int RigaCorrente() const;

    void accept() override;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void elaboraRicerca();
    void elaboraFiltro();
    void riposiziona(int rigaTabella);
    void aggiornaTitoliGruppo();
    // With few columns they share the grid's width, never narrower than their titles.
    void adattaColonne();
    void comando(int id);
    TDBGridForm &m_form;
    TModelloDBGrid *m_modello;
    QSortFilterProxyModel *m_ordine;
    TRibbon *m_ribbon;
    QTableView *m_griglia;
    QList<int> m_larghezzeMinime;  // by column: the title's width at least
    QComboBox *m_colonna;
    QLineEdit *m_testo;
    QList<QCheckBox *> m_flag;
    QLabel *m_header, *m_subHeader, *m_elementi, *m_vuota;
};

// Shows the window modally; true on OK with the chosen row current in the table.
bool ExecuteDBGridFormQt(TDBGridForm &form);
// Makes the table pickers use the window.
void InstallaFinestraDBGrid();
