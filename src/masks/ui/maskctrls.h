#pragma once
// The controls of a mask: thin widgets over a field object (TMaskObj). A layout label carries its
// page and style; every input control and the description label hold their field (the "tag"),
// show its state, hand it the user's keys, typing, clicks and focus changes, and let it fill the
// tooltip. A control whose field is gone (or never set) behaves as the plain widget.

#include "masks/core/finestra/maskobj.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

class TPopupMaschera;

// The window protocol's code of a key (F8 = 119, Esc = 27, letters their capitals ...); 0 when the
// key has none.
quint16 CodiceTastoVK(int TastoQt);

// A label of a layout line: its page, and the style of its "~" segments.
class TMaskLabel : public QLabel {
    Q_OBJECT
public:
    explicit TMaskLabel(QWidget *Parent);
    int FSezione = 0;
    TStileTesto Tilde;
    // The text colour of the label's style, given back when its field is left.
    QColor ColoreTesto;
    // The controls whose markers the label holds: it shows while one of them does (a line of
    // fields the module hides leaves no caption of nothing behind).
    void AggiungiControllo(QWidget *Controllo);
    void AggiornaVisibilita();

private:
    QList<QPointer<QWidget>> m_controlli;
};

// The description beside a lookup field: blue, cut with an ellipsis, with an optional image.
class TMaskLabelInput : public QLabel {
    Q_OBJECT
public:
    explicit TMaskLabelInput(QWidget *Parent);
    TMaskObj *Campo = nullptr;
    QString CurrValue;
    void ImpostaTesto(const QString &Testo, const QIcon &Immagine);
    const QString &TestoPieno() const { return m_testo; }
    // The whole text does not fit.
    bool Troncato() const;

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void riduci();
    QString m_testo;
    bool m_conImmagine = false;
};

// What every input control shares with its field.
class TControlloCampo : public TVistaMaskObj {
public:
    TControlloCampo(QWidget *Widget, TMaskObj *Campo, TPopupMaschera *Popup);
    ~TControlloCampo() override;

    TMaskObj *Campo() const { return m_campo; }
    QWidget *Widget() const { return m_widget; }
    // Detaches the field (the control then behaves as the plain widget).
    void Scollega();
    // The layout label that holds the field's marker.
    QPointer<TMaskLabel> Etichetta;
    TMaskLabelInput *Descrizione() const { return m_descrizione; }
    const QList<QToolButton *> &Bottoni() const { return m_bottoni; }
    // Places edit buttons and description label after the control (after a move or resize).
    void DisponiAccessori();
    // The border painted over the control (invalid: none); another colour for a while (the field
    // information window shows the field it lists in red).
    QColor Bordo() const { return m_bordo; }
    void ImpostaBordo(const QColor &Colore);

    void Aggiorna(int Cosa) override;
    bool HaFuoco() const override;
    bool PrendiFuoco() override;
    void ApriPopup() override;
    bool PopupAperto() const override;
    bool DescrizioneTroncata() const override;
    std::function<void()> MemorizzaFuocoAttivo() override;
    void Selezione(int &Inizio, int &Lunghezza) const override;
    void CampoRimosso() override;
    void MostraAvviso(const QString &Testo) override;
    // Leaves the field being edited as a focus change does (its checks and events) without moving
    // the focus; false when the field keeps it (a value to correct).
    bool Lascia();

protected:
    virtual void aggiornaValore() = 0;
    virtual void aggiornaSolaLettura(bool SolaLettura) = 0;
    // The characters the control takes, when its field changes them (a code's form).
    virtual void aggiornaLunghezza() {}
    virtual QString selettoreStile() const = 0;
    // The tooltip protocol; true when the event was handled.
    bool eventoCampo(QEvent *e);
    void entra();
    void esci(Qt::FocusReason Motivo);
    // Key down and key press through the field; true when the key was consumed (a changed key has
    // then been typed by inserisci).
    bool tasto(QKeyEvent *e);
    virtual void inserisci(const QString &Testo) { Q_UNUSED(Testo); }
    // Entering a field selects nothing by itself (entering deletes what is selected).
    virtual void senzaSelezioneAutomatica() {}
    void applicaStile();
    // The border the colours gave (a mandatory field's), painted over the control.
    void disegnaBordo();

    TMaskObj *m_campo = nullptr;
    QWidget *m_widget = nullptr;
    TPopupMaschera *m_popup = nullptr;
    bool m_aggiornando = false;

private:
    void aggiornaBottoni();
    void aggiornaDescrizione();
    void aggiornaStato();
    QList<QToolButton *> m_bottoni;
    QPointer<TMaskLabelInput> m_descrizione;
    bool m_dentro = false, m_inUscita = false;
    QColor m_bordo;
};

// A widget class of the toolkit joined to its field: the tooltip protocol, focus and keys go to the
// field first.
template <class Base>
class TControlloQt : public Base, public TControlloCampo {
public:
    TControlloQt(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent)
        : Base(Parent), TControlloCampo(this, Campo, Popup)
    {
    }

protected:
    bool event(QEvent *e) override { return eventoCampo(e) || Base::event(e); }
    void focusInEvent(QFocusEvent *e) override
    {
        Base::focusInEvent(e);
        senzaSelezioneAutomatica();
        entra();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        Base::focusOutEvent(e);
        esci(e->reason());
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (!tasto(e))
            Base::keyPressEvent(e);
    }
};

// Text, number and drop-down controls: a line editor.
class TMaskLineEdit : public TControlloQt<QLineEdit> {
    Q_OBJECT
public:
    TMaskLineEdit(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent);
    void Selezione(int &Inizio, int &Lunghezza) const override;

protected:
    void moveEvent(QMoveEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void aggiornaValore() override;
    void aggiornaSolaLettura(bool SolaLettura) override;
    void aggiornaLunghezza() override;
    QString selettoreStile() const override { return QStringLiteral("QLineEdit"); }
    void inserisci(const QString &Testo) override;
    void senzaSelezioneAutomatica() override { deselect(); }
};

class TMaskTextEdit : public TMaskLineEdit {
    Q_OBJECT
public:
    TMaskTextEdit(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent);
};

// Numbers: right-aligned, left-aligned while edited.
class TMaskCurrencyEdit : public TMaskLineEdit {
    Q_OBJECT
public:
    TMaskCurrencyEdit(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
};

// Dates and value lists: a drop-down button that opens the calendar or the list (also on F8).
class TMaskPopupEdit : public TMaskLineEdit {
    Q_OBJECT
public:
    TMaskPopupEdit(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent);
    QToolButton *Freccia() const { return m_freccia; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void aggiornaSolaLettura(bool SolaLettura) override;

private:
    static constexpr int LarghezzaFreccia = 16;
    QToolButton *m_freccia = nullptr;
};

class TMaskCheckBox : public TControlloQt<QCheckBox> {
    Q_OBJECT
public:
    TMaskCheckBox(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent);

protected:
    void paintEvent(QPaintEvent *e) override;
    void nextCheckState() override;
    void aggiornaValore() override;
    void aggiornaSolaLettura(bool SolaLettura) override;
    QString selettoreStile() const override { return QStringLiteral("QCheckBox"); }

private:
    bool m_solaLettura = false;
};

class TMaskMemo : public TControlloQt<QPlainTextEdit> {
    Q_OBJECT
public:
    TMaskMemo(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent);
    void Selezione(int &Inizio, int &Lunghezza) const override;

protected:
    void aggiornaValore() override;
    void aggiornaSolaLettura(bool SolaLettura) override;
    QString selettoreStile() const override { return QStringLiteral("QPlainTextEdit"); }
};

class TMaskButton : public TControlloQt<QPushButton> {
    Q_OBJECT
public:
    TMaskButton(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent);
    // UpdateButton: height by image size, width by image and caption.
    void UpdateButton();

protected:
    void aggiornaValore() override {}
    void aggiornaSolaLettura(bool SolaLettura) override;
    QString selettoreStile() const override { return QStringLiteral("QPushButton"); }
};

// The background and text colours of a field in every state (a disabled field keeps its text colour).
void ColoriCampoPalette(QPalette &Palette, const QColor &Sfondo, const QColor &Testo);
// The control of a field by its class, on the page box; nullptr for a field without a control.
TControlloCampo *CreaControllo(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Pagina);
// The tooltip protocol of a control and its field (the message WM_USER + 111): the field fills the
// shared record when asked, and a control without a tooltip of its own shows what it filled.
// False for events it does not handle and for a control without field.
bool EventoSuggerimento(QWidget *Controllo, TMaskObj *Campo, QEvent *e);
// Width of text, number and list controls: n x 9 when n <= 2, else n x 7, plus 6 (text and
// numbers) or 24 (drop-downs); n is MaxViewChar when not 0, else the maximum length.
int LarghezzaControllo(TClasseControllo Classe, int MaxLength, int MaxViewChar);
// The font of the input controls (bold when the user chose bold input).
QFont FontControllo();
// The size of a field's control by its class: text, number and list controls LarghezzaControllo
// wide and one line high, a memo as its columns and lines, a check box, a button as its image and
// caption. Its edit buttons and description apart.
QSize DimensioneControllo(const TMaskObj &Campo);
// The room the edit buttons of a field take after its control, with their gaps.
int LarghezzaBottoniCampo(const TMaskObj &Campo);
// The room a page keeps free at its right and below its last control; a page is never narrower or
// lower than its controls and their buttons with it.
inline constexpr int MargineDestroPagina = 5;
inline constexpr int MargineBassoPagina = 2;
