#pragma once
// The window "Elenco immobili con continuazione": the declarant's land or building elements that
// have continuations (upper grid) and the continuations of the one in focus (lower grid), each
// with a filter row; a double click or "Conferma" chooses an element, "Esporta in Excel" exports
// both grids.

#include "property/core/elencovariazioni.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class TElencoVariazioniImmobiliForm : public QDialog {
    Q_OBJECT
public:
    TElencoVariazioniImmobiliForm(const QString &CodFisc, const QString &IdImmobile, int IdRes, QWidget *parent = nullptr);

    // Fills the upper grid and positions it on IdImmobile; false after telling the user why the
    // window has nothing to show ("Tabella vuota" and the like).
    bool LoadTreeListMaster();
    // The element number of the focused row of the grid that last took the focus; 0 when none.
    int Key2Focalizzato() const;

    int Key2Result = 0;
    QTableView *Master, *Detail;
    QLineEdit *FiltroMaster, *FiltroDetail;
    QPushButton *ButtonConferma, *ButtonAnnulla, *ButtonEsporta;

protected:
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override;

private:
    void AggiornaTreeListDetail();
    void LocateValue(const QString &KeyField, const QString &KeyValue);
    void scegli(QTableView *Griglia, const QModelIndex &Indice);

    QString m_codFisc, m_idImmobile;
    int m_idRes;
    TColonneElencoVariazioni m_colonne;
    QStandardItemModel *m_master, *m_detail;
    QSortFilterProxyModel *m_filtroMaster, *m_filtroDetail;
    QTableView *m_corrente;
    bool m_caricamento = false;
    bool m_posizionamento = false;
};

// Installs the window behind the "Elenco continuazioni" command of the land and building masks.
void InstallaElencoVariazioniImmobili();
