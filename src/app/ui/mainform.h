#pragma once
// The main window: the selection column (group, declarant, its name, the verified box, notes),
// the header and the tree of sections with its legend. The rules live in TSessioneDichiarante
// and TAlberoQuadri; this window copies the boxes in and shows the state back.

#include "app/core/dichiarante/alberoquadri.h"
#include "app/core/dichiarante/sessionedichiarante.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QRgb>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QTreeWidget;
class QTreeWidgetItem;
class TCorniceMain;
class TComandiMain;
class TModelloLookup;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;
    bool event(QEvent *Evento) override;
    // Builds the tree and the drop-down from the archive (at show time).
    void CaricaAlberoQuadri();
    void InitSelGruppo();
    void InitSelDich();

    // --- the declarant and the group
    bool ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione);
    bool ConvalidaGruppo(bool Silenzioso);
    void ChiudiDichiarante();
    void AggiornaLookupAnagraficaDichiarante();
    // The registry card of a real code changed: the names of its declarations follow.
    void AggiornaLookupNome(const QString &CodiceReale);
    void ApriDichiarante();
    void ApriAnagraficaCentrale();
    void ApriGruppo();
    void NuovaAnagrafica();
    void CreaCodiceFiscaleDichiarante();
    QString TestoDichiarante() const;
    QString TestoGruppo() const;
    void ImpostaDichiarante(const QString &codice);
    void ImpostaGruppo(const QString &codice);
    void FocusDichiarante();
    void FocusGruppo();
    void FocusAlbero();

    // --- the sections panel
    void ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc);
    void AfterFreeMaskForm(int IdRes, bool Ricalcolo);
    void MostraPannelloQuadri();
    void NascondiPannelloQuadri();
    bool PannelloQuadriVisibile() const;
    void ApriQuadroDaRigaComando();
    // The declarant of the command line ("/CF="): the sections panel opens and the code in the box
    // is validated as Enter validates it, so the tree shows its states and counts at once.
    void ApriDichiaranteDaRigaComando();
    void AggiornaInfoSQ();
    // Commands 50055, 50056 and 50057 (the buttons under the tree).
    void ComandoAggiornaStati();
    void ComandoRimuoviFlagDaRivedere();
    void ComandoEspandiLista();

    TSessioneDichiarante &Sessione() { return m_sessione; }
    TAlberoQuadri &Albero() { return m_albero; }
    QTreeWidget *TreeListQuadri() const { return m_albero_w; }
    QComboBox *EditDichiarante() const { return m_dich; }
    QLineEdit *EditGruppo() const { return m_editGruppo; }
    QPlainTextEdit *MemoDich() const { return m_appunti; }
    QLabel *LabelHeader() const { return m_header; }

private:
    void aggiornaVista();
    void mostraLegenda();
    // A list that fills the declarant box (validating the choice); the tree takes the focus after it.
    bool apriLista(bool (*Lista)(TSessioneDichiarante &));
    void apriNodo(QTreeWidgetItem *item);
    void apriNodoElementi(QTreeWidgetItem *item);
    // The drop-down filled from the session's lookup rows, as they are.
    void mostraLookup();
    // The lookup read now if its reading was left for after the window showed.
    void assicuraLookup();
    void filtraLookup(const QString &testo);
    bool tastoDichiarante(QKeyEvent *evento);
    bool tastoGruppo(QKeyEvent *evento);
    bool tastoAlbero(QKeyEvent *evento);
    // Leaving a box validates it, once the focus has settled (the dialogs it may show then do not
    // run inside the focus change).
    void uscitaDichiarante(QWidget *destinazione);
    // Enter or a choice from the open list: validation, then the tree or back to the box.
    void convalidaDallaCasella();
    void mostraCompilazione();
    void uscitaGruppo(QWidget *destinazione);
    bool versoSelezione(QWidget *destinazione) const;
    void copiaBox();
    void mostraBox();
    // A session operation on the boxes as shown (leaving the box validates nothing meanwhile);
    // the boxes and the state are shown back.
    bool eseguiSuiBox(const std::function<bool()> &Operazione);
    TSessioneDichiarante m_sessione;
    TAlberoQuadri m_albero;
    QComboBox *m_dich;
    TModelloLookup *m_lookup;
    QLineEdit *m_editGruppo;
    QLabel *m_labelGruppo, *m_labelDichiarante;
    QPushButton *m_bottoneGruppo, *m_elenco, *m_nuovo, *m_creaCF;
    QLabel *m_labelDich, *m_header, *m_verificataDa;
    QLabel *m_legenda[lgNumero];
    QWidget *m_voceLegenda[lgNumero];  // marker and caption of each state
    QWidget *m_benvenuto;              // the centre before "Compilazione" opens
    QCheckBox *m_verificata;
    QPlainTextEdit *m_appunti;
    QTreeWidget *m_albero_w;
    QWidget *m_gruppo, *m_pannello;
    QPushButton *m_espandi, *m_stati, *m_rimuovi;
    bool m_aggiornando = false;
    bool m_lookupDaLeggere = false;  // read once the window is painted, or by the first operation
    bool m_skipEventEditDich = false;  // leaving the declarant box does not validate it
    bool m_rifiutato = false;          // the last validation refused the box text below
    bool m_pannelloSospeso = false;    // the sections gave way while a declarant's lock is taken
    QPointer<QWidget> m_fuocoSospeso;  // where the focus was then
    QString m_testoRifiutato;
    // The marker of a section's state (the legend's too), drawn once per colour.
    const QIcon &iconaStato(int Indice);
    QHash<QRgb, QIcon> m_iconeStato;

    // --- The frame: ribbon, bars, status bar, window messages, keys (mainformcornice.cpp).
public:
    TComandiMain &Comandi() const;
    TCorniceMain *Cornice() const { return m_cornice; }
    // The single exit of the window towards the edition.
    int DoHandleEvent(quint32 Codice, int Param, int Valore);
    // The property that holds the command id on a button or key of the window that sends one.
    static constexpr const char *ProprietaIdComando = "IdComando";

private:
    void creaCornice();
    // The button clicked, or the key pressed, sends the command Id the way of every command.
    void inviaComando(QAbstractButton *Bottone, int Id);
    void inviaComando(QShortcut *Tasto, int Id);
    TCorniceMain *m_cornice = nullptr;
};
