#pragma once
// The main window: the selection column (group, declarant, its name, the verified box, notes),
// the header and the tree of sections with its legend. The rules live in TSessioneDichiarante
// and TAlberoQuadri; this window copies the boxes in and shows the state back.

#include "app/core/alberoquadri.h"
#include "app/core/sessionedichiarante.h"

#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;
    void ImpostaDichiarante(const QString &codice);
    // Builds the tree and the drop-down from the archive (at show time).
    void CaricaAlberoQuadri();
    bool ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione);
    void AggiornaInfoSQ();
    TSessioneDichiarante &Sessione() { return m_sessione; }
    TAlberoQuadri &Albero() { return m_albero; }
    QTreeWidget *TreeListQuadri() const { return m_albero_w; }
    QComboBox *EditDichiarante() const { return m_dich; }
    QLabel *LabelHeader() const { return m_header; }

private:
    void aggiornaLookup();
    void aggiornaVista();
    void apriNodo(QTreeWidgetItem *item);
    TSessioneDichiarante m_sessione;
    TAlberoQuadri m_albero;
    QComboBox *m_dich;
    QLabel *m_labelDich, *m_header, *m_verificataDa;
    QLabel *m_legenda[lgNumero];
    QCheckBox *m_verificata;
    QPlainTextEdit *m_appunti;
    QTreeWidget *m_albero_w;
    QWidget *m_gruppo;
    bool m_aggiornando = false;
};
