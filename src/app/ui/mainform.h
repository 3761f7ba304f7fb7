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
class TCorniceMain;
class TComandiMain;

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
    // A list that fills the declarant box (validating the choice); the tree takes the focus after it.
    bool apriLista(bool (*Lista)(TSessioneDichiarante &));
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

    // --- The frame: ribbon, bars, status bar, window messages, keys (mainformcornice.cpp).
public:
    TComandiMain &Comandi() const;
    TCorniceMain *Cornice() const { return m_cornice; }
    // The single exit of the window towards the edition.
    int DoHandleEvent(quint32 Codice, int Param, int Valore);
    // Provisional bodies until the selection column and the tree panel provide them
    // (mainformprovvisorio.cpp, removed at merge).
    bool ConvalidaGruppo(bool Silenzioso);
    void ChiudiDichiarante();
    void ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc);
    void AfterFreeMaskForm(int IdRes, bool Ricalcolo);
    void MostraPannelloQuadri();
    void NascondiPannelloQuadri();
    bool PannelloQuadriVisibile() const;
    void ApriQuadroDaRigaComando();
    void AggiornaLookupAnagraficaDichiarante();
    void ApriDichiarante();
    void ApriAnagraficaCentrale();
    void ApriGruppo();
    void NuovaAnagrafica();
    QString TestoDichiarante() const;
    QString TestoGruppo() const;
    void FocusDichiarante();
    void FocusGruppo();
    void FocusAlbero();
    void ComandoAggiornaStati();
    void ComandoRimuoviFlagDaRivedere();
    void ComandoEspandiLista();

private:
    void creaCornice();
    TCorniceMain *m_cornice = nullptr;
};
