#pragma once
/// @file
/// TMaskObj: one field of a mask, the model behind its control. It keeps the field's definition,
/// its value (the text the control shows and, for the number kinds, the exact decimal that text
/// stands for), limits, value list, edit buttons, lookup source, control table, description of a
/// coded value, help and state (read-only, enabled, visible, mandatory), converts the value by
/// input kind (AsString, AsInteger, AsDecimale; AsFloat for dates and legacy callers) and carries the
/// input behaviour (typing filters, clean-up on change, the checks when the field is left). No
/// widget appears here: a shown mask attaches a view (TVistaMaskObj) to each field, a hidden mask
/// (silent recalculation) has the very same fields without views.
///
/// The mask window installs its handlers (OnEnter, OnExit, ...); the sender is the field.

#include "masks/core/definizione/conversione.h"
#include "masks/core/definizione/formacodice.h"
#include "masks/core/definizione/pianomaschera.h"
#include "masks/core/definizione/resinfodata.h"
#include "masks/core/definizione/rigalayout.h"
#include "masks/core/definizione/tipiinput.h"
#include "foundation/core/finestre/userhint.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TDataSet;
class TUniQuery;
class TUniTable;
class TMaskObj;

/// What changed in a field, for its view.
enum TAggiornamentoCampo : int {
    acValore = 1,       ///< the text or its colour
    acStato = 2,        ///< read-only, enabled, visible, mandatory, hint, caption, image
    acBottoni = 4,      ///< edit buttons added, removed or changed
    acDescrizione = 8,  ///< the description label
    acEtichetta = 16,   ///< the colour of the layout label that holds the marker
    acLista = 32,       ///< the value list or the completion list
    acTutto = 63
};

/// The control of a field, as the field needs it. A hidden mask has none.
class TVistaMaskObj {
public:
    virtual ~TVistaMaskObj();
    /// Cosa: an or of TAggiornamentoCampo.
    virtual void Aggiorna(int Cosa) = 0;
    virtual bool HaFuoco() const = 0;
    /// SetFocusActiveControl: the control takes the focus; false when it cannot.
    virtual bool PrendiFuoco() = 0;
    /// Opens the drop-down (calendar or value list) of a drop-down control.
    virtual void ApriPopup() = 0;
    virtual bool PopupAperto() const = 0;
    /// The description label is too narrow to show its text whole.
    virtual bool DescrizioneTroncata() const = 0;
    /// Remembers the window's active control; the function gives it the focus back.
    virtual std::function<void()> MemorizzaFuocoAttivo() = 0;
    /// The selected part of the text (start from 0, length).
    virtual void Selezione(int &Inizio, int &Lunghezza) const = 0;
    /// The field is being destroyed: the control forgets it.
    virtual void CampoRimosso() {}
    /// A short notice shown beside the control (a key it did not take).
    virtual void MostraAvviso(const QString &Testo) { (void)Testo; }
};

/// A button beside the control (AddEditButton).
struct TEditButton {
    QString Hint;
    int ImageIndex = -1;  ///< of the 16-pixel list; -1: image 0 of the old list
    quint16 Key = 0;      ///< the key that clicks it
    QString UID;          ///< keyword that identifies it
    QString Caption;
    bool Transparent = false;
    bool Enabled = true;
};

class TMaskObj {
public:
    using TNotify = std::function<void(TMaskObj &)>;
    using TKeyDown = std::function<void(TMaskObj &, quint16 &Key, Qt::KeyboardModifiers Shift)>;
    using TKeyPress = std::function<void(TMaskObj &, QChar &Key)>;
    using TEditButtonClick = std::function<void(TMaskObj &, int Index)>;

    /// CreaMaskObj: default limits, a copy of the definition, the input kind from it; not mandatory.
    explicit TMaskObj(const TResInfoData &Def);
    /// With the effective input kind the builder found: 0 for a field that no marker named.
    TMaskObj(const TResInfoData &Def, int TipoInput);
    ~TMaskObj();
    TMaskObj(const TMaskObj &) = delete;
    TMaskObj &operator=(const TMaskObj &) = delete;

    // --- definition and placement
    const TResInfoData &ResInfoData() const { return m_def; }
    void SetResInfoData(const TResInfoData &Def) { m_def = Def; }
    int TipoInput() const { return m_tipoInput; }
    int IdMask() const { return m_def.IdMask; }
    const QString &NomeCampo() const { return m_def.NomeCampo; }
    TClasseControllo Classe() const { return m_haControllo ? ClasseControllo(m_tipoInput) : TClasseControllo::Nessuno; }
    bool HaControllo() const { return m_haControllo; }
    /// Maximum number of characters of the control (LenCampo, or the kind's own length, or the
    /// typing length of a code's form when longer).
    int MaxLength() const { return m_maxLength; }
    /// The field keeps a code in its one form (TFormaCodice); set by the section's module.
    void ImpostaFormaCodice(const TFormaCodice &Forma);
    bool Calcolatrice() const { return m_calcolatrice; }
    int Sezione = 0;
    int MaxWidth = 0;
    /// The layout label that holds the field's marker (page, line and label of the plan).
    TPosizioneCampo LabelLink;
    QString HelpText, HelpCaption;
    bool LinkAnagrUnica = false;
    bool DisabilitaDopoIlPrimo = false;
    QStringList NomeCampiAU;
    QList<int> IdMaskDestAU;

    /// The view of the control; nullptr detaches it (the field then works without a screen).
    void ImpostaVista(TVistaMaskObj *Vista);
    TVistaMaskObj *Vista() const { return m_vista; }

    // --- creation by input kind
    /// The field gets its control: maximum length, calculator, default values. An input kind
    /// without a control class raises "Tipo input non trovato: "; kind 0 does nothing.
    void CreateControl();
    /// Default limits, value and state; run at creation and before every new row.
    void AssignDefaultValues();
    /// Edit buttons, lookup source and description label of the lookup kinds.
    void CompleteSetup();
    void CreateLabelInput();
    bool HaDescrizione() const { return m_haDescrizione; }

    // --- value (conversion by input kind)
    QString LeggiTestoControllo() const;
    void ScriviTestoControllo(const QString &Testo);
    /// The control's text as it stands (not trimmed), for the view.
    const QString &Testo() const { return m_testo; }
    QString AsString() const;
    int AsInteger() const;
    /// The amount of a number kind as held, exact (0 for an empty or unreadable text); for any other
    /// kind the number its AsString reads as, 0 when none.
    TDecimale AsDecimale() const;
    /// Dates as day counts, check boxes as 0 or 1, numbers through AsDecimale.
    double AsFloat() const;
    void SetAsString(const QString &Valore);
    void SetAsInteger(int Valore);
    /// A number kind rounds and shows the amount by kind, exactly; any other kind takes its text as
    /// AsString does.
    void SetAsDecimale(const TDecimale &Valore);
    void SetAsFloat(double Valore);
    /// Text colour of text, number, drop-down and memo controls.
    void SetFontColor(TColore Valore);
    TColore FontColor() const { return m_coloreTesto; }

    // --- state
    bool ReadOnly() const;
    void SetReadOnly(bool Valore);
    bool Enabled() const;
    void SetEnabled(bool Valore);
    bool Visible() const;
    void SetVisible(bool Valore);
    bool Obbligatorio() const;
    void SetObbligatorio(bool Valore);
    QString Hint() const { return m_hint; }
    void SetHint(const QString &Valore);
    QString Caption() const;
    void SetCaption(const QString &Valore);
    int ImageIndex() const;
    void SetImageIndex(int Valore);
    int ImageSize() const;
    void SetImageSize(int Valore);

    // --- limits
    void SetIntRange(int Min, int Max);
    void GetIntRange(int &Min, int &Max) const;
    void SetFloatRange(double Min, double Max);
    void GetFloatRange(double &Min, double &Max) const;
    void SetStringRange(const QString &Min, const QString &Max);
    void GetStringRange(QString &Min, QString &Max) const;

    // --- edit buttons
    /// Only for a field with an input kind; answers the button's index, -1 when none was added.
    int AddEditButton(const QString &AHint, int AImageIndex, quint16 Key, const QString &UID, const QString &ACaption,
                      bool Transparent);
    /// Always -1; ignored for ImageIndex -1, a field without input kind or an index out of range.
    int SetImageEditButton(int EditButtonIndex, int ImageIndex);
    void DeleteEditButtons();
    const QList<TEditButton> &EditButtons() const { return m_bottoni; }
    /// Index of the first button whose UID equals the text without regard to case, -1.
    int IndexEditButton(const QString &UID) const;

    // --- value list (kinds 13, 14, 15, 23; the others answer 0, false or the default)
    int GetCountComboBox() const;
    void AddItemComboBox(const QString &Valore, const QString &Descrizione);
    void ClearItemsComboBox();
    bool EsisteValoreInComboBox(const QString &Valore) const;
    QString GetValoreComboBox(int Index, const QString &Default) const;  ///< 1-based
    void SetValoreComboBox(int Index, const QString &Valore);
    QString GetDescrizioneComboBox(int Index, const QString &Default) const;
    void SetDescrizioneComboBox(int Index, const QString &Descrizione);
    int IndexValoreComboBox(const QString &Valore) const;  ///< 1-based, 0 when none
    void SetColumnComboBox(const QString &TestoColonna1, const QString &TestoColonna2);
    QString ComboBoxColonna[2];
    /// Whether any value of the list has a description (the drop-down then shows headers).
    bool ListaConDescrizioni() const;

    // --- lookup source and search while typing
    void SetDBLookup(const QString &SQL, const QString &TableName, TDataSet *DataSet, const QString &FieldName);
    void CreateLookup();
    void DestroyLookup();
    TDataSet *LookupDataSet() const { return m_lookupDataSet; }
    /// The key about to be typed: searches the open lookup dataset (kinds with a registry link).
    void LookupKeyPress(QChar Key);
    /// The completion item found by the search while typing (empty when none).
    const QStringList &Completamento() const { return m_completamento; }

    // --- description of a coded value (kinds 100-122)
    const QString &TestoDescrizione() const { return m_testoDescrizione; }
    /// Image of the description label: 121 (warning) for a code missing from its table, else -1.
    int ImmagineDescrizione() const { return m_immagineDescrizione; }
    const QString &ValoreDescrizione() const { return m_valoreDescrizione; }

    // --- control table
    bool AssignTabellaDiControllo(TDataSet *DataSet, const QString &CampoDiControllo);
    void ViewTabellaDiControllo();

    // --- tooltip: fills the shared tooltip record; false when nothing is to be shown
    bool HandleShowHint(TUserHint &Hint) const;

    // --- input behaviour (the view calls these from its control's events)
    void HandleOnEnter();
    /// False when the exit was stopped ("Correggi"): the focus went back to the field.
    bool HandleOnExit();
    /// Key 0 afterwards: consumed.
    void HandleOnKeyDown(quint16 &Key, Qt::KeyboardModifiers Shift);
    /// Key 0 or CarattereRifiutato afterwards: nothing is typed.
    void HandleOnKeyPress(QChar &Key);
    /// The user changed the text (typing, pasting, ticking): the text is taken, then HandleOnChange.
    void TestoDigitato(const QString &Testo);
    /// A key the control does not take (a letter in a number, any key in a read-only field): the
    /// user is told why, beside the field and through OnAvviso (the window's status bar).
    void TastoNonAccettato(QChar Tasto);
    /// A notice beside the field and through OnAvviso, without taking the focus.
    void Avvisa(const QString &Testo) { avvisa(Testo); }
    /// A lasting mark on a value the field takes but the declaration cannot file as it is: the text
    /// in red and the reason in its tooltip and in the window's status bar, until set again empty.
    void Segnala(const QString &Motivo);
    const QString &Segnalazione() const { return m_segnalazione; }
    /// The last notice given (empty before any).
    const QString &UltimoAvviso() const { return m_ultimoAvviso; }
    /// Why the text of a number field is no number ("12.5", "1,2,3"), or the text of a code field no
    /// code (the form expected); empty when it reads or is empty. Such a text is never taken as 0 or
    /// cut: it stays in the field, marked, until corrected.
    QString MotivoValoreNonLetto() const;
    void HandleOnChange();
    void HandleOnClick();
    void HandleOnEditButtonClick(int Index);
    void HandleCloseUp();
    bool InOnEnter() const { return m_inOnEnter; }
    bool InOnExit() const { return m_inOnExit; }
    /// The layout label is shown in the colour of the field being edited.
    bool EtichettaAttiva() const { return m_etichettaAttiva; }

    TNotify OnEnter, OnExit, OnClick, OnCloseUp, OnChange;
    TKeyDown OnKeyDown;
    TKeyPress OnKeyPress;
    TEditButtonClick OnEditButtonClick;
    std::function<void(TMaskObj &, const QString &Testo)> OnAvviso;

private:
    void avvisa(const QString &Testo);
    void notifica(int cosa);
    void scrivi(const TTestoCampo &t);
    void scriviControllo(const QString &Testo, const std::optional<TDecimale> &Valore);
    // The control's text and, for the number kinds, the number it stands for (read from the text
    // when not given or when the text had to be cut).
    void impostaTesto(const QString &Testo, const std::optional<TDecimale> &Valore = std::nullopt);
    void aggiornaDescrizioneLookup();
    void aggiornaDescrizioneAnagrafica(const QString &Cognome, const QString &Nome);
    bool formattaValoreUscita();
    bool controllaLimiti();
    bool controllaTabellaDiControllo();
    bool isLista() const { return IsTipoLista(m_tipoInput); }

    TResInfoData m_def;
    int m_tipoInput = 0;
    bool m_haControllo = false;
    int m_maxLength = 0;
    bool m_calcolatrice = false;
    TVistaMaskObj *m_vista = nullptr;
    std::optional<TFormaCodice> m_forma;

    QString m_testo, m_ultimoAvviso, m_segnalazione;
    TDecimale m_importo;  // number kinds: the value m_testo shows
    TColore m_coloreTesto = ColoreTestoFinestra;
    bool m_readOnly = false, m_enabled = true, m_visible = true, m_obbligatorio = false;
    QString m_hint, m_caption;
    int m_imageIndex = -1, m_imageSize = 0;

    double m_minFloat = -9999999999.0, m_maxFloat = 9999999999.0;
    int m_minInt = -99999, m_maxInt = 99999;

    QList<TEditButton> m_bottoni;
    QStringList m_comboValore, m_comboDescrizione;

    QString m_lookupSQL, m_lookupTableName, m_lookupFieldName;
    TDataSet *m_lookupEsterno = nullptr;
    TUniQuery *m_lookupQuery = nullptr;
    TUniTable *m_lookupTable = nullptr;
    TDataSet *m_lookupDataSet = nullptr;
    QStringList m_completamento;

    bool m_haDescrizione = false;
    QString m_testoDescrizione, m_valoreDescrizione;
    int m_immagineDescrizione = -1;

    TUniTable *m_tabellaDiControllo = nullptr;
    QString m_nomeCampoTabellaDiControllo;

    bool m_inOnEnter = false, m_inOnExit = false, m_inOnKeyDown = false, m_inOnKeyPress = false, m_inOnChange = false,
         m_inOnEditButton = false, m_inOnClick = false;
    bool m_riformattazione = false;  // the display is re-made on entering or leaving: no change
    bool m_etichettaAttiva = false;
};

/// Colours of the field: white or RGB(225,255,196) when focused for an editable control,
/// RGB(214,222,223) or RGB(192,192,192) for a read-only one; the border RGB(255,128,128) for a
/// mandatory field; red text for negative numbers; blue for the description label.
namespace ColoriCampo {
inline constexpr TColore Modificabile = ColoreRGB(255, 255, 255);
inline constexpr TColore ModificabileFuoco = ColoreRGB(225, 255, 196);
inline constexpr TColore SolaLettura = ColoreRGB(214, 222, 223);
inline constexpr TColore SolaLetturaFuoco = ColoreRGB(192, 192, 192);
inline constexpr TColore BordoObbligatorio = ColoreRGB(255, 128, 128);
inline constexpr TColore Negativo = ColoreRGB(255, 0, 0);
inline constexpr TColore Descrizione = ColoreRGB(0, 0, 255);
inline constexpr TColore EtichettaAttiva = ColoreRGB(0, 128, 0);
}
