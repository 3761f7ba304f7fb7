#pragma once
/// @file
/// TMaskForm: the mask of one table and one key, without widgets. It holds the mask (TMaschera),
/// the kind of table, the edit mode, the flags, the current keys, the state of the selection box,
/// of the status panels, of the information panel, of the ribbon buttons and of the page groups,
/// and runs the start, the events towards the section module, the load, the save and the delete.
/// A window (masks_ui) only shows that state and forwards the user's actions; a hidden mask (the
/// silent recalculation) is the same object without a window.
///
/// Without a window the mask keeps the focus itself (which field or box has it), so the whole
/// event protocol runs without a screen: leaving a field raises its exit events as the window
/// would. Every message goes through the message interface.

#include "masks/core/finestra/collegamentianagrafica.h"
#include "masks/core/finestra/maschera.h"
#include "masks/core/finestra/navigazioneelementi.h"
#include "masks/core/finestra/rigamaschera.h"
#include "masks/core/finestra/vistamaskform.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/eventi.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <memory>

class TDataSet;
class TProgressForm;
class TUniQuery;

/// Edit mode: the shown row is not yet in the table, or it exists.
enum TEditMode : quint8 { emInserimento = 0, emModifica = 1 };

/// Ribbon buttons by index (also the bytes of AbilitaBottoniMaskForm and WM_USER+152).
enum : int {
    BottoneNuovo = 0, BottoneElenco, BottonePrecedente, BottoneSuccessivo, BottoneSalva, BottoneSalvaEdEsci,
    BottoneCancella, BottoneDuplica, BottoneIstruzioni, BottoneStampa, BottoneCalcolatrice,
    BottoneElencoContinuazioni, BottoneCreaCF, NumeroBottoniMaskForm
};
/// Ribbon bars: "Elemento", "Operazioni", "Avanzate", "Rintraccio immobili", "Navigatore".
enum : int { BarraElemento = 0, BarraOperazioni, BarraAvanzate, BarraRintraccio, BarraNavigatore, NumeroBarreMaskForm };

/// Items of the bar "Rintraccio immobili": new request, update the element, add elements.
enum : int { RintraccioNuovaRichiesta = 0, RintraccioAggiorna, RintraccioAggiungi };

/// Modal results of a mask window.
inline constexpr int RisultatoSalvaEdEsci = 1;
inline constexpr int RisultatoCancellato = 2;

/// The selection box and the key box.
struct TCasellaMaskForm {
    QString Caption, Testo, Hint;
    bool Visibile = true;
    bool SoloCifre = false;  ///< digits only ("\d+")
    bool Maiuscole = false;
    bool Grassetto = false;
    int MaxLength = 0;       ///< 0: no limit
};

struct TSpuntaMaskForm {
    bool Selezionata = false, Visibile = true, Abilitata = true;
};

struct TBottoneMaskForm {
    bool Visibile = true, Abilitato = true;
};

/// A page group: expanded or collapsed, shown or hidden, with or without its header.
struct TStatoPagina {
    bool Collassata = false, Visibile = true, CaptionVisibile = true;
};

/// A label a section module adds inside a page group (AddLabelSezione).
struct TEtichettaSezione {
    int Sezione = 0, Left = 0, Top = 0;  ///< Top inside the page box (the header height already taken off)
    int Riga = 0;  ///< from 1: on the layout line of that number (Top is then not used)
    QString Caption;
    int FontSize = 8;
    Qt::Alignment Allineamento = Qt::AlignLeft;
    int Width = -1;  ///< -1: sized to the text
    qint32 FontColor = 0;  ///< TColore ($00BBGGRR)
};

/// What the window shows besides the fields.
struct TStatoMaskForm {
    QString Caption, Hint;
    std::array<QString, 6> Pannelli;
    TCasellaMaskForm EditInfoKey1, EditSelezione;
    QString LabelElementi;
    bool LabelElementiVisibile = true;
    bool LabelStatoCompilazioneVisibile = true;
    TSpuntaMaskForm CheckDaRivedere, CheckDisabilitaControlli;
    QString InfoCaption = QStringLiteral("Info");
    QStringList InfoRighe;
    int InfoRigaFocalizzata = -1;
    QString LabelHeader;
    std::array<TBottoneMaskForm, NumeroBottoniMaskForm> Bottoni;
    std::array<bool, NumeroBarreMaskForm> Barre{true, true, true, true, true};
    /// Items a section module added (by data value).
    QMap<int, TBottoneMaskForm> VociMenu;
    QList<TStatoPagina> Pagine;  ///< page n at index n - 1
    /// After the first load of a read-only window: disabled controls keep the normal colours.
    bool AspettoSolaConsultazione = false;
};

class TMaskForm : public QObject {
    Q_OBJECT
public:
    /// FormCreate: the new mask becomes MaskFormCorrente and joins the list of masks.
    explicit TMaskForm(TTipoQuadro Tipo);
    /// FormDestroy: MSG_FREE_MASK_FORM, the window freed, the main window notified.
    ~TMaskForm() override;

    // --- set by the opener before the build
    TTipoQuadro TipoQuadro() const { return m_tipoQuadro; }
    /// The section's version, shown in status panel 5.
    const QString &VersioneQuadro() const { return m_versioneQuadro; }
    void SetVersioneQuadro(const QString &Versione) { m_versioneQuadro = Versione; }
    /// The section module's answer to the mask's events.
    const THandleEventCallBack &HandleEvent() const { return m_handleEvent; }
    void SetHandleEvent(THandleEventCallBack Callback) { m_handleEvent = std::move(Callback); }
    const QString &CurrNomeTabella() const { return m_currNomeTabella; }
    void SetCurrNomeTabella(const QString &Tabella) { m_currNomeTabella = Tabella; }
    /// The section's instructions and model (PDF files).
    const QString &NomeFileIstruzioni() const { return m_nomeFileIstruzioni; }
    void SetNomeFileIstruzioni(const QString &NomeFile) { m_nomeFileIstruzioni = NomeFile; }
    const QString &NomeFileModello() const { return m_nomeFileModello; }
    void SetNomeFileModello(const QString &NomeFile) { m_nomeFileModello = NomeFile; }
    int CurrIdRes() const { return m_currIdRes; }
    void SetCurrIdRes(int IdRes) { m_currIdRes = IdRes; }
    /// The sections a save or a delete marks "R" (negative: cleared).
    const QList<int> &RelazioniDipendenze() const { return m_relazioniDipendenze; }
    /// RelazioniDipendenze := RD followed by -AIdRes.
    void CreaRelazioniDipendenze(const QList<int> &RD, int AIdRes);
    /// The silent recalculation: no window, no questions, a missing row not created unless
    /// CreaRigaRicalcolo (a section computed from the others).
    bool Ricalcolo() const { return m_ricalcolo; }
    void SetRicalcolo(bool Valore) { m_ricalcolo = Valore; }
    bool CreaRigaRicalcolo() const { return m_creaRigaRicalcolo; }
    void SetCreaRigaRicalcolo(bool Valore) { m_creaRigaRicalcolo = Valore; }
    /// What the last Start of a silent run did with its row.
    enum class TEsitoRicalcoloRiga : quint8 {
        Fallito,      ///< not loaded or not written (reported)
        NonScritto,   ///< nothing to write: read-only, skipped by the module, an element missing, nothing computed for a missing row
        Aggiornato,   ///< the row computed and written
        Creato,       ///< the missing row computed and made
    };
    TEsitoRicalcoloRiga EsitoRicalcoloRiga() const { return m_esitoRicalcoloRiga; }
    /// A deleted element's gap is closed by renumbering every element (otherwise the last takes its number).
    bool CompattaElementi() const { return m_compattaElementi; }
    void SetCompattaElementi(bool Valore) { m_compattaElementi = Valore; }
    /// Shown while the mask is built (the setting ShowProgressMaskForm); nullptr without.
    TProgressForm *ProgressForm() const { return m_progressForm.get(); }
    void SetProgressForm(std::unique_ptr<TProgressForm> Progresso);
    void ChiudiProgressForm();

    /// CostruisciMaschera: the mask's plan and fields from the definitions of CurrIdRes.
    void CostruisciMaschera();
    TMaschera &Maschera() { return m_maschera; }
    const TMaschera &Maschera() const { return m_maschera; }
    /// Attaches the window (owned from now on); nullptr runs without one.
    void ImpostaVista(std::unique_ptr<TVistaMaskForm> Vista);
    TVistaMaskForm *Vista() const { return m_vista.get(); }

    /// The declaration the opener opened the mask for (CurrKey1 starts on its extended code); the
    /// mask's modules and commands read it here, not from the main window.
    const TPrgConfCurrDich &Dichiarazione() const { return m_dichiarazione; }
    void ImpostaDichiarazione(const TPrgConfCurrDich &Dichiarazione) { m_dichiarazione = Dichiarazione; }

    // --- state
    /// The declaration's key (a code for a table outside the sections) and the element shown.
    QString CurrKey1() const { return m_navigazione.Chiave(); }
    void SetCurrKey1(const QString &Key1) { m_navigazione.ImpostaChiave(Key1); }
    int CurrKey2() const { return m_navigazione.Elemento(); }
    void SetCurrKey2(int Key2) { m_navigazione.ImpostaElemento(Key2); }
    /// The number a new element would take (the last element's + 1).
    int MaxInputElemento() const { return m_navigazione.MaxInputElemento(); }
    /// The field entered last.
    TMaskObj *CurrMaskObj() const { return m_currMaskObj; }
    /// Technician mode (Ctrl+F2).
    bool FlagCtrlF2() const { return m_flagCtrlF2; }

    bool QuadroDaRivedere() const { return m_quadroDaRivedere; }
    void SetQuadroDaRivedere(bool Valore);
    bool QuadroModificato() const { return m_quadroModificato; }
    void SetQuadroModificato(bool Valore);
    TEditMode EditMode() const { return m_editMode; }
    void SetEditMode(TEditMode Valore);
    bool CalcoloManuale() const { return m_calcoloManuale; }
    void SetCalcoloManuale(bool Valore);
    bool QuadroSolaConsultazione() const { return m_solaConsultazione; }
    void SetQuadroSolaConsultazione(bool Valore);

    const TStatoMaskForm &Stato() const { return m_stato; }
    /// The lasting marks of the fields (TMaskObj::Segnala), each once, in the fields' order.
    QString SegnalazioniCampi() const;
    /// The status bar shows the fields' marks as they are now.
    void AggiornaSegnalazioni();
    /// The window is shown (false for a hidden mask and before the window is shown).
    bool Visibile() const;

    // --- start and events
    /// Prepares the mask and loads the row of the current key; once per element in a silent run.
    void Start(const QString &ValoreSelezione, bool QuadroDiSolaConsultazione);
    /// Raises an event to the section module with a fresh record; its exceptions are reported with
    /// the status dump and answer 0.
    int DoHandleEvent(quint32 Msg, int wParam = 0, int lParam = 0);

    // --- the window being shown and closed (called by the window, or by the modal run without one)
    /// FormShow: status panel 5, the focus to the selection box, the registry's "Nuovo".
    void FormShow();
    /// The user closes (Esc, close box): the close query, then the close.
    void Chiudi();
    /// ChiudiMaskForm: closes on the mask's own initiative with a result, without the question.
    void ChiudiMaskForm(int Risultato);
    /// FormCloseQuery: false keeps the window open.
    bool CloseQuery();
    /// FormClose: the compilation state, the key lock of a code.
    void FormClose();
    /// Shows the mask modally (its window, or the run without window of the installed services) and
    /// answers the modal result.
    int MostraModale();
    /// The modal result once closed (0 while open).
    int RisultatoModale() const { return m_risultatoModale; }
    bool Chiusa() const { return m_risultatoModale != 0; }

    // --- focus
    bool SetFocusEditSelezione();
    bool SetFocusEditInfoKey1();
    /// The field takes the focus; false when it cannot.
    bool SetFocusCampo(TMaskObj *Campo);
    /// SelectNext: the focus to the control after the focused one.
    void FuocoAlControlloSuccessivo() { SpostaFuoco(true); }
    /// The focus to the next (previous) field in the tab order; past the last (first) field to the
    /// selection box (the key box of a single-row section), from the box to the first (last) field.
    void SpostaFuoco(bool Avanti);
    /// Whether the selection box has the focus.
    bool SelezioneHaFuoco() const;
    /// Where the focus is; Campo gets the focused field.
    TDoveFuoco DoveFuoco(TMaskObj **Campo = nullptr) const;
    /// The field that has the focus, nullptr when the focus is elsewhere.
    TMaskObj *CampoConFuoco() const;

    // --- selection box (the window forwards its events)
    void SetTestoSelezione(const QString &Testo);
    void EntraSelezione();
    /// False when the module keeps the focus in the box (answer 1).
    bool EsciSelezione();
    /// Enter in the box of a read-only mask.
    void InvioSelezione();
    /// Typing in a box without digit mask: a..z upper case; only backspace, Enter, "#", digits and
    /// A..Z pass; a null character for any other.
    static QChar FiltraTastoSelezione(QChar Tasto);

    // --- element navigation (TNavigazioneElementi) and duplication (maskformduplica.cpp)
    /// VaiAElementoSelezionato: loads the element or code the box holds; moving off a changed row
    /// asks the same question as Naviga first.
    bool VaiAElementoSelezionato() { return m_navigazione.VaiAElementoSelezionato(); }
    bool ControllaNumeroElemento() { return m_navigazione.ControllaNumeroElemento(); }
    void Naviga(bool Successivo) { m_navigazione.Naviga(Successivo); }
    bool Nuovo() { return m_navigazione.Nuovo(); }
    void Elenco() { m_navigazione.Elenco(); }
    void Duplica();

    // --- commands and keys (maskformcomandi.cpp)
    /// The window's keys, seen before the focused control: true when the key was consumed.
    bool GestisciTasto(quint16 Key, Qt::KeyboardModifiers Shift);
    /// PrintQuadro: the page groups shown to a fresh PDF of the temporary folder, then opened.
    bool PrintQuadro();
    bool StampaInCorso() const { return m_inStampa; }
    void ApriIstruzioni();
    /// The model instructions of a page group (its header button).
    void ApriModello(int Pagina);
    void ApriCalcolatrice(TMaskObj *Campo);
    void CreaCodiceFiscaleCampo(TMaskObj *Campo);
    /// "Elenco continuazioni": the elements continuing the land or building shown.
    void ElencoContinuazioni();
    /// An item of the bar "Rintraccio immobili" (Rintraccio*).
    void ComandoRintraccio(int Voce);
    /// The page-group menu: the groups shown, in order (page number, caption).
    QList<std::pair<int, QString>> VociSezioni() const;
    /// Ctrl+F2: technician mode on or off.
    void CambiaModoTecnico();
    /// In technician mode: the field's definition in the information panel, its column on the clipboard.
    void VisualizzaInfoCampo(TMaskObj *Campo);
    /// Ctrl+F3: the field-information window; the field it names gets the focus.
    void ApriInfoCampi();
    /// Ctrl+Shift+F1: the focused field's help rewritten in the shared help file (administrator).
    void CreaFileDiHelp();
    /// Ctrl+Shift+K: every field filled with a sample value (administrator).
    void FillMaskObjs();

    // --- check boxes, information panel, page groups, ribbon (the window forwards the user's actions)
    void CambiaDaRivedere(bool Selezionata);
    void CambiaDisabilitaControlli(bool Selezionata);
    void DisplayInfoMask(bool Pulisci, const QString &Testo);
    void FocusDisplayInfoMask(const QString &Chiave);
    /// Double click on a line of the information panel.
    void SelezionaValoreInfo(int Riga);
    void EntraInfo();
    void EsciInfo();
    void SetInfoCaption(const QString &Caption);
    int NumeroPagine() const { return int(m_stato.Pagine.size()); }
    /// Page n from 1; nullptr outside.
    const TStatoPagina *GetStatoPagina(int Pagina) const;
    /// Only the properties that change are written; a change of visibility or of the collapsed state
    /// recomputes the page area.
    void SetStatoPagina(int Pagina, bool Collassata, bool Visibile, bool CaptionVisibile);
    /// The user expanded or collapsed a page group.
    void CollassaPagina(int Pagina, bool Collassata);
    const std::deque<TEtichettaSezione> &EtichetteSezione() const { return m_etichette; }
    TEtichettaSezione *AddLabelSezione(const TEtichettaSezione &Etichetta);
    /// A new text for a label of the module (one of EtichetteSezione()).
    void SetCaptionEtichetta(TEtichettaSezione *Etichetta, const QString &Caption);
    /// The caption of the label added as number Indice (from 0); nothing outside the labels.
    void SetCaptionEtichettaSezione(int Indice, const QString &Caption);
    void SetStatoBottone(int Indice, bool Visibile, bool Abilitato);
    void AbilitaBottone(int Indice, bool Abilitato);
    void VisualizzaBottone(int Indice, bool Visibile);
    /// Hides the bars without a visible item, shows the others.
    void AggiornaBarre();
    void SetStatoBottoneMenu(int IdMenu, bool Visibile, bool Abilitato);
    /// PremiBottoneMaskForm: presses a button that is enabled and visible, after pending messages.
    void PremiBottoneMaskForm(int Indice);
    /// WM_USER+102: another mask saved.
    void RiprendiDati();

    // --- rows (load, save, delete)
    bool CaricaQuadro(bool Ripresa);
    bool SalvaQuadro();
    bool Salva(bool EsciDopo);
    bool Cancella();
    bool QuadroCompilato() const;
    bool ControllaCampiObbligatori();
    /// False, on the field and with the reason, while a number field holds a text that is no number.
    bool ControllaValoriLetti();
    /// Writes ultmoddate, newstatus and username of a row being written, as a save does.
    void ScriviColonneStato(TDataSet &DataSet) const;

    /// The field with that id: the focused field first, then the fields in definition order; with
    /// Segnala a missing one is reported.
    TMaskObj *GetMaskObj(int IdMask, bool Segnala) const;
    /// Id 15 focuses the selection box; a field of a collapsed page group expands the group first,
    /// a field of a hidden one is left alone.
    void SetFocusMaskObj(int IdMask, bool Segnala);

    /// The key used in statements: the real code for the registry tables (0, 98, 99, 500).
    QString ChiaveTabella() const;
    /// A section of the declaration, whose compilation state and dependency marks the mask keeps
    /// (not a table outside the sections, nor the declarant's registry cards 98 and 99).
    bool SezioneDellaDichiarazione() const;

    /// The links to the central registry: fields and the selection box linked to it fill from it
    /// and are written back to it when saved (assigned through linkanagrafica.h).
    TCollegamentiAnagrafica &Anagrafica() { return m_anagrafica; }
    const TCollegamentiAnagrafica &Anagrafica() const { return m_anagrafica; }

signals:
    /// The state shown besides the fields changed.
    void StatoCambiato();

private:
    void aggiorna();
    void collegaCampi();
    bool dichiarazioneVerificata();
    void impostaBottoni();
    void aspettoSolaConsultazione();
    QStringList getStatusInfo(quint32 Msg, int wParam, int lParam) const;
    static void avviso(const QStringList &Righe);
    void postaAggiornaPagine();

    // field events
    void campoEnter(TMaskObj &Campo);
    void campoExit(TMaskObj &Campo);
    void campoChange(TMaskObj &Campo);
    void campoKeyDown(TMaskObj &Campo, quint16 &Key, Qt::KeyboardModifiers Shift);
    void campoEditButtonClick(TMaskObj &Campo, int Indice);
    void campoClick(TMaskObj &Campo);
    void campoCloseUp(TMaskObj &Campo);
    void mostraListaInfo(TMaskObj &Campo);

    // navigation and commands
    bool salvaRiga(bool &Scritta);
    bool salvaPrimaDiLasciare(const QString &Domanda, int Predefinito, bool ConRicarica);
    bool selezioneDisponibile() const;
    void eseguiBottone(int Indice);
    bool scriviDuplicato(const QString &Destinazione, int &Nuovo);
    void apriPdf(const QString &NomeFile, int Pagina, const QString &Documento);

    // rows (maskformdati.cpp)
    bool leggiRecord();
    bool salvaRecord(bool &Scritta);
    bool assegnaCodice();
    void aggiornaAltreMaskForm();
    bool confermaCancellazione();
    bool cancellaRecord();

    // focus without a window
    bool fuocoSimulato(int Dove, TMaskObj *Campo);
    bool puoPrendereFuoco(const TMaskObj *Campo) const;

    TTipoQuadro m_tipoQuadro;
    QString m_versioneQuadro;
    QString m_currNomeTabella;
    QString m_nomeFileIstruzioni, m_nomeFileModello;
    bool m_ricalcolo = false;
    bool m_creaRigaRicalcolo = false;
    TEsitoRicalcoloRiga m_esitoRicalcoloRiga = TEsitoRicalcoloRiga::Fallito;
    bool m_compattaElementi = false;
    std::unique_ptr<TProgressForm> m_progressForm;
    TMaskObj *m_currMaskObj = nullptr;
    THandleEventCallBack m_handleEvent;
    int m_currIdRes = 0;
    QList<int> m_relazioniDipendenze;
    // the field left last, where a move to another element brings the focus back
    TMaskObj *m_prevMaskObj = nullptr;
    bool m_startInizializzata = false;
    bool m_flagCtrlF2 = false;
    bool m_inSalva = false;
    bool m_exitInProgress = false;
    int m_exitResult = 0;
    bool m_showButtonCreaCodFisc = false;
    TPrgConfCurrDich m_dichiarazione;
    TMaschera m_maschera;
    TCollegamentiAnagrafica m_anagrafica;
    TRigaMaschera m_riga;
    TNavigazioneElementi m_navigazione;
    std::unique_ptr<TVistaMaskForm> m_vista;
    TStatoMaskForm m_stato;
    QString m_segnalazioniMostrate;
    std::deque<TEtichettaSezione> m_etichette;
    bool m_quadroDaRivedere = false, m_quadroModificato = false, m_calcoloManuale = false, m_solaConsultazione = false;
    // A silent run reads the declaration's verified flag once, at its first element.
    QString m_chiaveVerificata;
    bool m_verificata = false;
    TEditMode m_editMode = emInserimento;
    int m_risultatoModale = 0;
    bool m_aggiornaPaginePostato = false;
    TMaskObj *m_campoPrimaDiInfo = nullptr;
    bool m_modaleSenzaVista = false;
    // focus kept without a window: 0 none, 1 a field, 2 the selection box, 3 the key box
    int m_fuoco = 0;
    TMaskObj *m_campoFuoco = nullptr;
    bool m_inSpostamento = false;
    bool m_inStampa = false;
};

/// The key1 of a table's rows for a declaration key: the real code (before the first "_") for the
/// registry tables (IdRes 0, 98, 99, 500), the key itself for the others.
QString ChiaveTabellaRes(int IdRes, const QString &Key1);
/// Whether IdRes is a mask of the central registry (the card and its other data, the declarant's own
/// included): keyed by the real code, a new code asked in the registry's own window.
bool MascheraRegistro(int IdRes);
