/*
 * Turns the fields of a mask into Qt widgets and keeps the two in step. CreaControllo picks the
 * widget for the field's class, and its constructor registers it as the view of that field. From
 * then on Aggiorna carries the field's state to the widget, while typing, clicks and focus changes
 * go back to the field through its handlers. TControlloCampo holds what the controls share: enter
 * and exit, colours and border, and the side buttons and description, which are siblings of the
 * widget on the page. The field pointer can be cleared while the widget lives on, so the event
 * paths test it first.
 */
#include "masks/ui/maskctrls.h"

#include "masks/core/definizione/regoleinput.h"
#include "masks/ui/fontmaschera.h"
#include "masks/ui/popupmaschera.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/userhint.h"
#include "foundation/ui/principale/contenitore.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStringListModel>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int LatoBottone = 19;
constexpr int AltezzaRigaControllo = 19;
constexpr int LatoCasella = 18;
constexpr int ImmagineAvviso = 121;

// Without a caption the button is a square of 19. With one it adds the text and two widths of R as
// padding: a text of 40 pixels and an R of 7 give 19 + 40 + 14 = 73.
int larghezzaBottoneCampo(const TEditButton &Bottone, const QFont &Font)
{
    if (Bottone.Caption.isEmpty())
        return LatoBottone;
    const QFontMetrics fm(Font);
    return LatoBottone + fm.horizontalAdvance(Bottone.Caption) + 2 * fm.horizontalAdvance(QLatin1Char('R'));
}

// The side of a button's image frame by the image size (16, 24, 32); 19 for any other.
int latoBottoneMaschera(int DimensioneImmagine)
{
    return DimensioneImmagine == 24 ? 27 : DimensioneImmagine == 32 ? 35 : 19;
}

} // namespace

// Gives the virtual key code that HandleOnKeyDown takes. The result 0 means the key has none, and
// tasto then skips the key-down step.
quint16 CodiceTastoVK(int TastoQt)
{
    // Both numberings run without gaps from F1 to F12, so the offset carries over: F8 is VK_F1 +
    // 7.
    if (TastoQt >= Qt::Key_F1 && TastoQt <= Qt::Key_F12)
        return quint16(VK_F1 + (TastoQt - Qt::Key_F1));
    // For letters and digits both sides use the upper-case ASCII value, such as 65 for A, so no
    // table is needed.
    if ((TastoQt >= Qt::Key_A && TastoQt <= Qt::Key_Z) || (TastoQt >= Qt::Key_0 && TastoQt <= Qt::Key_9))
        return quint16(TastoQt);
    switch (TastoQt) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as a key of its own; here it gives the same code as Tab, and only the
    // modifiers passed beside it tell the two apart.
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

// Answers a hint request in two stages. A ToolTip event empties the shared UserHint and sends the
// control an EventoUserHint, which comes back into this function and lets the field fill the
// record. True means that the event is used up and the base class should not handle it.
bool EventoSuggerimento(QWidget *Controllo, TMaskObj *Campo, QEvent *e)
{
    if (!Campo)
        return false;
    if (e->type() == EventoUserHint) {
        Campo->HandleShowHint(UserHint);
        return true;
    }
    if (e->type() != QEvent::ToolTip || !Controllo->toolTip().isEmpty())
        return false;
    // A control without a tooltip of its own lets its field fill the shared record, then shows it.
    UserHint = TUserHint{};
    QEvent richiesta(EventoUserHint);
    // sendEvent returns only after the event is handled, so the record is filled when the next
    // line reads it.
    QCoreApplication::sendEvent(Controllo, &richiesta);
    QString testo = UserHint.Caption.isEmpty() ? UserHint.HintInfo : UserHint.Caption + QLatin1Char('\n') + UserHint.HintInfo;
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A blank text also hides a tooltip that is still showing. A HideTimeout of 0 or less is
    // passed on as -1, which leaves the duration to Qt.
    if (testo.trimmed().isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), testo, Controllo, {},
                           UserHint.HideTimeout > 0 ? UserHint.HideTimeout : -1);
    return true;
}

// Takes MaxViewChar unless it is 0, then MaxLength, at 9 pixels a character up to two and 7
// beyond, plus 24 for a popup or 6 for the rest. Ten characters give 70 + 6 = 76 as plain text and
// 70 + 24 = 94 as a popup; two characters give 18 + 6 = 24.
int LarghezzaControllo(TClasseControllo Classe, int MaxLength, int MaxViewChar)
{
    const int n = MaxViewChar != 0 ? MaxViewChar : MaxLength;
    const int testo = n <= 2 ? n * 9 : n * 7;
    return testo + (Classe == TClasseControllo::PopupData || Classe == TClasseControllo::PopupLista ? 24 : 6);
}

// The user's bold setting is read at each call, so a change reaches a control the next time
// aggiornaStato runs.
QFont FontControllo()
{
    QFont f = FontMaschera();
    f.setBold(PrgConf.Impostazioni.Utente.BoldInput);
    return f;
}

// The size of the control alone, without side buttons and description. It is computed from the
// field, so it can be had before a widget exists; a class that is not handled gives an invalid
// QSize.
QSize DimensioneControllo(const TMaskObj &Campo)
{
    const TResInfoData &d = Campo.ResInfoData();
    switch (Campo.Classe()) {
    case TClasseControllo::Testo:
    case TClasseControllo::Numero:
    case TClasseControllo::PopupData:
    case TClasseControllo::PopupLista:
        return {LarghezzaControllo(Campo.Classe(), Campo.MaxLength(), d.MaxViewChar), AltezzaRigaControllo};
    case TClasseControllo::Memo:
        // A memo of 40 columns and 3 rows is 286 by 60.
        return {d.NumCol * 7 + 6, d.NumRighe * 20};
    case TClasseControllo::CheckBox:
        return {LatoCasella, LatoCasella};
    case TClasseControllo::Bottone: {
        const int dimensione = Campo.ImageSize();
        const int lato = latoBottoneMaschera(dimensione);
        // Only the image sizes 16, 24 and 32 give the button the height of its frame (19, 27, 35);
        // any other gets 18, although the width still starts from 19.
        const bool misuraNota = dimensione == 16 || dimensione == 24 || dimensione == 32;
        int larghezza = lato;
        if (!Campo.Caption().isEmpty()) {
            const QFontMetrics fm(FontControllo());
            // Once there is a caption, the frame counts only if there is an image too. With a
            // 16-pixel image, a text of 50 and an R of 8 the width is 19 + 50 + 16 = 85; without
            // the image it is 66.
            larghezza = (Campo.ImageIndex() >= 0 ? lato : 0) + fm.horizontalAdvance(Campo.Caption()) +
                        2 * fm.horizontalAdvance(QLatin1Char('R'));
        }
        return {larghezza, misuraNota ? lato : 18};
    }
    default:
        return {};
    }
}

// The room needed to the right of the control, including the gap of one pixel that
// DisponiAccessori leaves before each button. Two buttons without caption take 2 * (1 + 19) = 40.
// The two calculations must stay equal.
int LarghezzaBottoniCampo(const TMaskObj &Campo)
{
    int larghezza = 0;
    for (const TEditButton &b : Campo.EditButtons())
        larghezza += 1 + larghezzaBottoneCampo(b, FontMaschera());
    return larghezza;
}

// --- labels

TMaskLabel::TMaskLabel(QWidget *Parent) : QLabel(Parent)
{
    ImpostaFont(this, FontMaschera());
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(19);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Tilde = StileTilde();
}

void TMaskLabel::AggiungiControllo(QWidget *Controllo)
{
    m_controlli << Controllo;
    AggiornaVisibilita();
}

// A label without controls is shown; otherwise it is shown while at least one of them is alive and
// not hidden. isHidden is asked because isVisible is also false while the page itself is not on
// screen, which would hide the labels of a page being built.
void TMaskLabel::AggiornaVisibilita()
{
    const bool visibile = m_controlli.isEmpty() || std::any_of(m_controlli.cbegin(), m_controlli.cend(),
                                                               [](const QPointer<QWidget> &c) { return c && !c->isHidden(); });
    // The two are equal exactly when the wanted state differs from the present one, so setVisible
    // runs only for a change.
    if (visibile == isHidden())
        setVisible(visibile);
}

TMaskLabelInput::TMaskLabelInput(QWidget *Parent) : QLabel(Parent)
{
    ImpostaFont(this, FontMaschera());
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ColoreQt(ColoriCampo::Descrizione));
    setPalette(p);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Keeps the full text so that riduci can cut it afresh for each width. With an image the text goes
// into the tooltip; without one the tooltip must be emptied, because EventoSuggerimento asks the
// field only when the control has none.
void TMaskLabelInput::ImpostaTesto(const QString &Testo, const QIcon &Immagine)
{
    m_testo = Testo;
    m_conImmagine = !Immagine.isNull();
    if (m_conImmagine) {
        setPixmap(Immagine.pixmap(16, 16));
        setToolTip(Testo);
    } else {
        setToolTip(QString());
        riduci();
    }
}

// Measures the full text rather than the shortened one on display, which would nearly always fit.
bool TMaskLabelInput::Troncato() const
{
    return fontMetrics().horizontalAdvance(m_testo) > width();
}

// Does nothing with an image, because setText would take the pixmap off the label.
void TMaskLabelInput::riduci()
{
    if (!m_conImmagine)
        setText(fontMetrics().elidedText(m_testo, Qt::ElideRight, qMax(0, width())));
}

void TMaskLabelInput::resizeEvent(QResizeEvent *e)
{
    QLabel::resizeEvent(e);
    riduci();
}

// The field gets the first chance at hint events; once Campo is null they all go to QLabel.
bool TMaskLabelInput::event(QEvent *e)
{
    return EventoSuggerimento(this, Campo, e) || QLabel::event(e);
}

// --- what every control shares

TControlloCampo::TControlloCampo(QWidget *Widget, TMaskObj *Campo, TPopupMaschera *Popup)
    : m_campo(Campo), m_widget(Widget), m_popup(Popup)
{
    m_widget->setProperty("campoMaschera", true);
}

TControlloCampo::~TControlloCampo()
{
    Scollega();
}

// Cuts the link in both directions. The field is told to forget its view only if that is still
// this control, since another one may have been registered meanwhile. The description label holds
// a field pointer of its own, which must go as well.
void TControlloCampo::Scollega()
{
    if (m_campo && m_campo->Vista() == this)
        m_campo->ImpostaVista(nullptr);
    m_campo = nullptr;
    if (m_descrizione)
        m_descrizione->Campo = nullptr;
}

// Drops the same pointers as Scollega but makes no call on the field.
void TControlloCampo::CampoRimosso()
{
    m_campo = nullptr;
    if (m_descrizione)
        m_descrizione->Campo = nullptr;
}

// Refreshes the parts named by the bits of Cosa, in an order that matters. Buttons are rebuilt
// before aggiornaStato sets their state, so acBottoni alone runs both. The length limit set by
// aggiornaStato must be in place before aggiornaValore writes the text, or a line editor would cut
// a longer value to the old limit.
void TControlloCampo::Aggiorna(int Cosa)
{
    if (!m_campo)
        return;
    // While this is set, the text handler of TMaskMemo takes a change as coming from the field and
    // does not report it as typing.
    m_aggiornando = true;
    if (Cosa & acBottoni)
        aggiornaBottoni();
    if (Cosa & acDescrizione)
        aggiornaDescrizione();
    if (Cosa & (acStato | acBottoni))
        aggiornaStato();
    if (Cosa & (acValore | acLista))
        aggiornaValore();
    if (Cosa & (acValore | acStato))
        applicaStile();
    if ((Cosa & acEtichetta) && Etichetta) {
        QPalette p = Etichetta->palette();
        p.setColor(QPalette::WindowText,
                   m_campo->EtichettaAttiva() ? ColoreQt(ColoriCampo::EtichettaAttiva) : Etichetta->ColoreTesto);
        Etichetta->setPalette(p);
    }
    m_aggiornando = false;
}

void TControlloCampo::aggiornaStato()
{
    const bool solaLettura = m_campo->ReadOnly();
    aggiornaSolaLettura(solaLettura);
    aggiornaLunghezza();
    m_widget->setEnabled(m_campo->Enabled());
    m_widget->setFocusPolicy(m_campo->Enabled() ? Qt::StrongFocus : Qt::NoFocus);
    m_widget->setVisible(m_campo->Visible());
    // The label looks at isHidden of its controls, so it is updated after the widget's own
    // visibility has been set.
    if (Etichetta)
        Etichetta->AggiornaVisibilita();
    // The field's hint becomes the control's own tooltip. While it is empty, EventoSuggerimento
    // asks the field at the moment the mouse rests on the control.
    if (m_widget->toolTip() != m_campo->Hint())
        m_widget->setToolTip(m_campo->Hint());
    ImpostaFont(m_widget, FontControllo());
    // The field's list can already differ from the buttons on the page until aggiornaBottoni runs,
    // so the loop ends at the shorter of the two.
    for (int i = 0; i < m_bottoni.size() && i < m_campo->EditButtons().size(); ++i) {
        m_bottoni[i]->setEnabled(m_campo->EditButtons()[i].Enabled);
        m_bottoni[i]->setVisible(m_campo->Visible());
    }
}

// Colours by palette (a style sheet per control is parsed and polished again at every setting,
// which a mask of hundreds of fields cannot afford): background and text, the background of the
// focused control, disabled text in the same colour, and the border, which the control paints.
void TControlloCampo::applicaStile()
{
    const bool solaLettura = m_campo->ReadOnly();
    const QColor sfondo = ColoreQt(m_widget->hasFocus() ? (solaLettura ? ColoriCampo::SolaLetturaFuoco : ColoriCampo::ModificabileFuoco)
                                                        : (solaLettura ? ColoriCampo::SolaLettura : ColoriCampo::Modificabile));
    // a marked value (TMaskObj::Segnala) has the border of a field to fill in
    const QColor bordo = m_campo->Obbligatorio() || !m_campo->Segnalazione().isEmpty() ? ColoreQt(ColoriCampo::BordoObbligatorio)
                                                : QApplication::palette().color(QPalette::Mid);
    const QColor testo = ColoreQt(m_campo->FontColor());
    QColor nuovoBordo = bordo;
    const QString s = selettoreStile();
    // These two keep their palette. A check box has a border only when the field is mandatory; a
    // button gets an invalid colour, which disegnaBordo skips.
    if (s == QLatin1String("QCheckBox") || s == QLatin1String("QPushButton")) {
        nuovoBordo = m_campo->Obbligatorio() && s == QLatin1String("QCheckBox") ? bordo : QColor();
    } else {
        QPalette p = m_widget->palette();
        ColoriCampoPalette(p, sfondo, testo);
        // The memo's plain box frame is drawn in WindowText, so its border colour has to go into
        // the palette, for each colour group.
        if (s == QLatin1String("QPlainTextEdit"))
            for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                p.setColor(g, QPalette::WindowText, bordo);
        // Most fields have the colours of their page (ColoriCampoPalette on the page): nothing to set.
        if (p != m_widget->palette())
            m_widget->setPalette(p);
    }
    // The border is not part of the palette, so a change of it alone would not repaint the widget
    // without update.
    if (nuovoBordo != m_bordo) {
        m_bordo = nuovoBordo;
        m_widget->update();
    }
}

// Sets the same pair in the three groups, so neither an inactive window nor a disabled field
// changes the colours.
void ColoriCampoPalette(QPalette &Palette, const QColor &Sfondo, const QColor &Testo)
{
    for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        Palette.setColor(g, QPalette::Base, Sfondo);
        Palette.setColor(g, QPalette::Text, Testo);
    }
}

// The colour holds until the next applicaStile, which works out the border from the field again
// and replaces this one.
void TControlloCampo::ImpostaBordo(const QColor &Colore)
{
    m_bordo = Colore;
    m_widget->update();
}

// Must be called from paintEvent after the base class has painted: a QPainter on a widget works
// only there, and the base class would paint over the line.
void TControlloCampo::disegnaBordo()
{
    if (!m_bordo.isValid())
        return;
    QPainter p(m_widget);
    p.setPen(m_bordo);
    // With a pen of one pixel drawRect reaches one pixel past the given width and height. A widget
    // of 76 by 19 is therefore drawn as 75 by 18, or the right and bottom lines would fall outside
    // it.
    p.drawRect(m_widget->rect().adjusted(0, 0, -1, -1));
}

// Builds all side buttons anew from the field's list. They are children of the page, since they
// lie outside the widget's rectangle, and therefore have to be placed, shown and deleted
// separately from it.
void TControlloCampo::aggiornaBottoni()
{
    qDeleteAll(m_bottoni);
    m_bottoni.clear();
    QWidget *pagina = m_widget->parentWidget();
    const auto &bottoni = m_campo->EditButtons();
    for (int i = 0; i < bottoni.size(); ++i) {
        const TEditButton &b = bottoni[i];
        auto *bottone = new QToolButton(pagina);
        bottone->setFocusPolicy(b.Transparent ? Qt::NoFocus : Qt::ClickFocus);
        bottone->setAutoRaise(b.Transparent);
        bottone->setToolTip(b.Hint);
        bottone->setWhatsThis(b.UID);
        ImpostaFont(bottone, FontMaschera());
        bottone->setIcon(b.ImageIndex == -1 ? ImmagineVecchiaContenitore(0) : ImmagineContenitore(16, b.ImageIndex));
        bottone->setIconSize(QSize(16, 16));
        if (!b.Caption.isEmpty()) {
            bottone->setText(b.Caption);
            bottone->setToolButtonStyle(bottone->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        }
        bottone->resize(larghezzaBottoneCampo(b, bottone->font()), LatoBottone);
        bottone->setEnabled(b.Enabled);
        // The index is fixed when the button is made, so it matches EditButtons only as long as
        // each change of that list is followed by a rebuild. With the button as context, the
        // connection ends when the button is deleted.
        QObject::connect(bottone, &QToolButton::clicked, bottone, [this, i] {
            if (m_campo)
                m_campo->HandleOnEditButtonClick(i);
        });
        // A child added to a page already on screen stays hidden until it is shown. Aggiorna runs
        // aggiornaStato next, which sets the field's real visibility.
        bottone->show();
        m_bottoni << bottone;
    }
    DisponiAccessori();
}

// The label is made at first need and goes away when the field no longer has a description. A
// negative image index means that the text itself is shown.
void TControlloCampo::aggiornaDescrizione()
{
    if (!m_campo->HaDescrizione()) {
        delete m_descrizione;
        return;
    }
    if (!m_descrizione) {
        m_descrizione = new TMaskLabelInput(m_widget->parentWidget());
        m_descrizione->Campo = m_campo;
        m_descrizione->show();
        // The label needs its width before ImpostaTesto below, which cuts the text to it.
        DisponiAccessori();
    }
    m_descrizione->CurrValue = m_campo->ValoreDescrizione();
    m_descrizione->ImpostaTesto(m_campo->TestoDescrizione(), m_campo->ImmagineDescrizione() >= 0
                                                               ? ImmagineContenitore(16, m_campo->ImmagineDescrizione())
                                                               : QIcon());
}

// Puts the buttons and then the description in a row to the right of the control. For a control at
// x 100 and 76 wide, destra starts at 176; a button of 19 goes to 177 and moves destra to 196, and
// the description starts at 199. occupato is then 96, so a MaxWidth of 300 leaves the description
// at most 300 - 96 - 15 = 189.
void TControlloCampo::DisponiAccessori()
{
    const QRect g = m_widget->geometry();
    int destra = g.x() + g.width();
    int occupato = g.width();
    for (QToolButton *b : std::as_const(m_bottoni)) {
        b->move(destra + 1, g.y());
        destra += 1 + b->width();
        occupato += b->width() + 1;
    }
    QWidget *pagina = m_widget->parentWidget();
    if (!pagina)
        return;
    if (m_descrizione && m_campo) {
        // the description is cut with an ellipsis at the page's edge, never by it
        const int larghezza =
            qMax(0, qMin(m_campo->MaxWidth - occupato - 15, pagina->width() - MargineDestroPagina - destra - 3));
        m_descrizione->setGeometry(destra + 3, g.y() + 2, larghezza, qMax(1, g.height() - 2));
    }
    // The page grows to hold a field whose buttons came after the page was measured (a module's).
    const QSize serve(destra + MargineDestroPagina, g.y() + g.height() + MargineBassoPagina);
    // expandedTo keeps the larger value of each dimension, so the page can grow here but not
    // shrink.
    if (pagina->width() < serve.width() || pagina->height() < serve.height())
        pagina->setFixedSize(pagina->size().expandedTo(serve));
}

bool TControlloCampo::HaFuoco() const
{
    return m_widget->hasFocus();
}

// True means that the control can take the focus, not that it has it already, since the move may
// only be queued.
bool TControlloCampo::PrendiFuoco()
{
    if (!m_widget->isEnabled() || m_widget->focusPolicy() == Qt::NoFocus)
        return false;
    // esci sets m_inUscita around HandleOnExit, so this branch serves an exit handler that asks
    // for the focus back. Setting it at once would interfere with the focus change Qt is still
    // carrying out.
    if (m_inUscita) {
        // Leaving is under way: the focus comes back once the move has finished.
        QPointer<QWidget> w = m_widget;
        QTimer::singleShot(0, m_widget, [w] {
            if (w)
                w->setFocus(Qt::OtherFocusReason);
        });
    } else {
        m_widget->setFocus(Qt::OtherFocusReason);
    }
    return true;
}

void TControlloCampo::ApriPopup()
{
    if (m_popup && m_campo)
        m_popup->Apri(m_campo, m_widget);
}

bool TControlloCampo::PopupAperto() const
{
    return m_popup && m_popup->Aperto(m_campo);
}

bool TControlloCampo::DescrizioneTroncata() const
{
    return m_descrizione && m_descrizione->Troncato();
}

// Notes the widget that has the focus now and returns a function that gives it back, one turn of
// the event loop after being called. The pointer is tested twice, because the widget may be
// destroyed before the function is called or before the timer fires. If nothing had the focus, the
// function does nothing.
std::function<void()> TControlloCampo::MemorizzaFuocoAttivo()
{
    QPointer<QWidget> attivo = QApplication::focusWidget();
    return [attivo] {
        if (attivo)
            QTimer::singleShot(0, attivo, [attivo] {
                if (attivo)
                    attivo->setFocus(Qt::OtherFocusReason);
            });
    };
}

// The default for controls without a text cursor: an empty selection at the end of the field's
// text. The line editors and the memo override it.
void TControlloCampo::Selezione(int &Inizio, int &Lunghezza) const
{
    Inizio = m_campo ? int(m_campo->Testo().size()) : 0;
    Lunghezza = 0;
}

bool TControlloCampo::eventoCampo(QEvent *e)
{
    return EventoSuggerimento(m_widget, m_campo, e);
}

// m_dentro pairs each enter with one exit. Coming back from a drop-down or another window, which
// esci does not count as leaving, therefore does not run HandleOnEnter again. It is set before the
// call so that a nested focus event stops at the test.
void TControlloCampo::entra()
{
    if (!m_campo || m_dentro)
        return;
    m_dentro = true;
    m_campo->HandleOnEnter();
}

void TControlloCampo::esci(Qt::FocusReason Motivo)
{
    // A drop-down of the field or another window taking the focus is not leaving the field.
    if (!m_campo || !m_dentro || Motivo == Qt::PopupFocusReason || Motivo == Qt::ActiveWindowFocusReason)
        return;
    // Cleared before the handler runs, so a focus change caused by HandleOnExit does not start a
    // second exit. If the handler refuses, the field counts as entered again, wherever the focus
    // is.
    m_dentro = false;
    m_inUscita = true;
    if (!m_campo->HandleOnExit())
        m_dentro = true;
    m_inUscita = false;
}

// Runs the exit without any move of the focus. False means that HandleOnExit refused; a field that
// was not entered gives true without a call.
bool TControlloCampo::Lascia()
{
    if (m_dentro)
        esci(Qt::OtherFocusReason);
    return !m_dentro;
}

void TControlloCampo::MostraAvviso(const QString &Testo)
{
    // just under the control, for a few seconds, where the eyes are
    QToolTip::showText(m_widget->mapToGlobal(QPoint(0, m_widget->height())), Testo, m_widget, {}, 5000);
}

// Offers a key to the field first as a key code, then as a character. True means that the key is
// used up, false leaves it to the widget's own handling.
bool TControlloCampo::tasto(QKeyEvent *e)
{
    if (!m_campo)
        return false;
    if (const quint16 vk = CodiceTastoVK(e->key())) {
        quint16 k = vk;
        m_campo->HandleOnKeyDown(k, e->modifiers());
        // The handler can set k to 0 to swallow the key; any other value lets it go on to the
        // character step.
        if (k == 0) {
            e->accept();
            return true;
        }
    }
    const QString t = e->text();
    // Keys that give no single character, such as the arrows, and combinations with Ctrl or Alt
    // are not typing, so Ctrl+C still reaches the widget even in a read-only field.
    if (t.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QChar k = t.front();
    // a key that types nothing says why
    if (m_campo->ReadOnly() && k.isPrint()) {
        m_campo->TastoNonAccettato(k);
        e->accept();
        return true;
    }
    // The numeric rule may replace the character or refuse it, and is told whether the key came
    // from the keypad. t keeps the character really pressed, which is the one to report.
    if (m_campo->Classe() == TClasseControllo::Numero) {
        k = TastoControlloNumerico(m_campo->TipoInput(), k, e->modifiers() & Qt::KeypadModifier);
        if (k.unicode() == CarattereRifiutato) {
            m_campo->TastoNonAccettato(t.front());
            e->accept();
            return true;
        }
    }
    m_campo->HandleOnKeyPress(k);
    // HandleOnKeyPress can also refuse or replace the character. Only printable ones are reported,
    // so a refused control character is dropped silently.
    if (k.unicode() == 0 || k.unicode() == CarattereRifiutato) {
        if (t.front().isPrint())
            m_campo->TastoNonAccettato(t.front());
        e->accept();
        return true;
    }
    // The event still carries the original character, which the widget would type. If k had become
    // A from a pressed a, A is inserted here and the event ends.
    if (k != t.front()) {
        inserisci(QString(k));
        e->accept();
        return true;
    }
    return false;
}

// --- line editors

TMaskLineEdit::TMaskLineEdit(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent)
    : TControlloQt<QLineEdit>(Campo, Popup, Parent)
{
    ImpostaFont(this, FontMaschera());
    // Qt's frame is off because paintEvent draws the border in the field's colour.
    setFrame(false);
    setFixedHeight(AltezzaRigaControllo);
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    setTextMargins(1, 0, 1, 0);
    setMaxLength(qMax(0, Campo->MaxLength()));
    // textEdited is not emitted by setText, so what aggiornaValore writes does not come back as
    // typing.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &testo) {
        if (m_campo)
            m_campo->TestoDigitato(testo);
    });
    if (IsTipoAnagrafica(Campo->TipoInput())) {
        // The list starts empty; aggiornaValore fills it from the field at each refresh of the
        // value.
        auto *completamento = new QCompleter(new QStringListModel(this), this);
        completamento->setCaseSensitivity(Qt::CaseInsensitive);
        completamento->setCompletionMode(QCompleter::InlineCompletion);
        setCompleter(completamento);
    }
}

void TMaskLineEdit::Selezione(int &Inizio, int &Lunghezza) const
{
    // selectionStart gives -1 without a selection, so the cursor position is used then.
    Inizio = hasSelectedText() ? selectionStart() : cursorPosition();
    Lunghezza = int(selectedText().size());
}

// The buttons and the description are siblings on the page and do not move with the editor, so
// they are laid out again after each move, as after each resize.
void TMaskLineEdit::moveEvent(QMoveEvent *e)
{
    TControlloQt::moveEvent(e);
    DisponiAccessori();
}

void TMaskLineEdit::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    DisponiAccessori();
}

void TMaskLineEdit::inserisci(const QString &Testo)
{
    // Replaces the selected text, if there is any, as a typed character would.
    insert(Testo);
}

// Writes only a text that differs, because setText drops the selection and the undo history and
// moves the cursor to the end.
void TMaskLineEdit::aggiornaValore()
{
    const QString &t = m_campo->Testo();
    if (text() != t) {
        const int cursore = cursorPosition();
        setText(t);
        // A cursor at 8 in a text that now has 5 characters goes to 5.
        setCursorPosition(qMin(cursore, int(t.size())));
    }
    if (auto *c = completer())
        if (auto *modello = qobject_cast<QStringListModel *>(c->model()))
            modello->setStringList(m_campo->Completamento());
}

void TMaskLineEdit::paintEvent(QPaintEvent *e)
{
    QLineEdit::paintEvent(e);
    disegnaBordo();
}

void TMaskLineEdit::aggiornaSolaLettura(bool SolaLettura)
{
    setReadOnly(SolaLettura);
}

void TMaskLineEdit::aggiornaLunghezza()
{
    // setMaxLength can cut the text and move the cursor, so it is called only when the limit has
    // changed.
    if (maxLength() != qMax(0, m_campo->MaxLength()))
        setMaxLength(qMax(0, m_campo->MaxLength()));
}

TMaskTextEdit::TMaskTextEdit(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent) : TMaskLineEdit(Campo, Popup, Parent)
{
    // The view is registered by the final classes and not by TMaskLineEdit: during a base
    // constructor, virtual calls do not reach the overrides of the derived class, so a call back
    // from ImpostaVista would run the wrong ones.
    Campo->ImpostaVista(this);
}

TMaskCurrencyEdit::TMaskCurrencyEdit(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent)
    : TMaskLineEdit(Campo, Popup, Parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignBottom);
    Campo->ImpostaVista(this);
}

void TMaskCurrencyEdit::focusInEvent(QFocusEvent *e)
{
    // left only for typing: a read-only amount stays aligned with the others
    if (!m_campo || !m_campo->ReadOnly())
        setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    TMaskLineEdit::focusInEvent(e);
}

void TMaskCurrencyEdit::focusOutEvent(QFocusEvent *e)
{
    TMaskLineEdit::focusOutEvent(e);
    // Asked after the base class has handled the event, so an editor that has the focus again by
    // then keeps the alignment for typing.
    if (!hasFocus())
        setAlignment(Qt::AlignRight | Qt::AlignBottom);
}

TMaskPopupEdit::TMaskPopupEdit(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent) : TMaskLineEdit(Campo, Popup, Parent)
{
    // The drop-down button sits inside the editor, in the room its width rule leaves for it.
    m_freccia = new QToolButton(this);
    m_freccia->setArrowType(Qt::DownArrow);
    // The arrow takes no focus, so clicking it does not make the editor lose its own and leave the
    // field.
    m_freccia->setFocusPolicy(Qt::NoFocus);
    m_freccia->setCursor(Qt::ArrowCursor);
    m_freccia->setAutoRaise(true);
    m_freccia->setToolTip(IsTipoData(Campo->TipoInput()) ? QStringLiteral("F8 Calendario") : QStringLiteral("F8 Elenco valori"));
    // The right margin keeps the text from running under the arrow.
    setTextMargins(1, 0, LarghezzaFreccia, 0);
    connect(m_freccia, &QToolButton::clicked, this, [this] {
        if (m_campo && !m_campo->ReadOnly())
            ApriPopup();
    });
    // Comes last because aggiornaSolaLettura uses m_freccia, which must exist by the time the
    // field can refresh its view.
    Campo->ImpostaVista(this);
}

void TMaskPopupEdit::resizeEvent(QResizeEvent *e)
{
    TMaskLineEdit::resizeEvent(e);
    // Leaves one pixel free above, below and to the right, where the border is drawn.
    m_freccia->setGeometry(width() - LarghezzaFreccia - 1, 1, LarghezzaFreccia, height() - 2);
}

void TMaskPopupEdit::aggiornaSolaLettura(bool SolaLettura)
{
    TMaskLineEdit::aggiornaSolaLettura(SolaLettura);
    m_freccia->setEnabled(!SolaLettura);
}

// --- check box, memo, button

TMaskCheckBox::TMaskCheckBox(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent)
    : TControlloQt<QCheckBox>(Campo, Popup, Parent)
{
    setFixedSize(LatoCasella, LatoCasella);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QCheckBox::clicked, this, [this](bool spuntata) {
        if (!m_campo)
            return;
        // The two are equal when field and box disagree: an empty field with a ticked box, or a
        // filled one with an unticked box. Only then is the value sent, but HandleOnClick runs in
        // either case, also for a read-only box that did not change.
        if (m_campo->AsString().isEmpty() == spuntata)
            m_campo->TestoDigitato(spuntata ? QStringLiteral("X") : QString());
        m_campo->HandleOnClick();
    });
    Campo->ImpostaVista(this);
}

void TMaskCheckBox::paintEvent(QPaintEvent *e)
{
    QCheckBox::paintEvent(e);
    disegnaBordo();
}

// QCheckBox has no read-only mode. Holding back the change of state keeps the tick as it is, while
// the box can still take the focus and report clicks.
void TMaskCheckBox::nextCheckState()
{
    if (!m_solaLettura)
        QCheckBox::nextCheckState();
}

void TMaskCheckBox::aggiornaValore()
{
    // Only the exact text X ticks the box; any other value, a small x included, leaves it empty.
    const bool spuntata = m_campo->Testo() == QLatin1String("X");
    if (isChecked() != spuntata) {
        const QSignalBlocker blocco(this);
        setChecked(spuntata);
    }
}

void TMaskCheckBox::aggiornaSolaLettura(bool SolaLettura)
{
    m_solaLettura = SolaLettura;
}

TMaskMemo::TMaskMemo(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent)
    : TControlloQt<QPlainTextEdit>(Campo, Popup, Parent)
{
    ImpostaFont(this, FontMaschera());
    // The frame in the border colour (the palette's window text).
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next field instead of putting a tab character into the text.
    setTabChangesFocus(true);
    // Unlike textEdited of a line editor, textChanged also fires for changes made by the program,
    // hence the test of m_aggiornando.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_campo && !m_aggiornando)
            m_campo->TestoDigitato(toPlainText());
    });
    Campo->ImpostaVista(this);
}

void TMaskMemo::Selezione(int &Inizio, int &Lunghezza) const
{
    // Start and end come in ascending order whichever way the selection was dragged; without one
    // both are the cursor position and the length is 0.
    const QTextCursor c = textCursor();
    Inizio = c.selectionStart();
    Lunghezza = c.selectionEnd() - c.selectionStart();
}

void TMaskMemo::aggiornaValore()
{
    const QString &t = m_campo->Testo();
    if (toPlainText() != t) {
        const QSignalBlocker blocco(this);
        const int posizione = textCursor().position();
        setPlainText(t);
        QTextCursor c = textCursor();
        // setPosition refuses a position outside the document, so the old one is limited to the
        // length of the new text.
        c.setPosition(qMin(posizione, int(t.size())));
        setTextCursor(c);
    }
}

void TMaskMemo::aggiornaSolaLettura(bool SolaLettura)
{
    setReadOnly(SolaLettura);
}

TMaskButton::TMaskButton(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Parent)
    : TControlloQt<QPushButton>(Campo, Popup, Parent)
{
    ImpostaFont(this, FontMaschera());
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_campo)
            m_campo->HandleOnClick();
    });
    Campo->ImpostaVista(this);
    UpdateButton();
}

// Takes image, caption and size from the field again. As aggiornaSolaLettura calls it, each
// refresh of the state through Aggiorna also picks up a changed caption or image.
void TMaskButton::UpdateButton()
{
    if (!m_campo)
        return;
    const int dimensione = m_campo->ImageSize();
    const int lato = latoBottoneMaschera(dimensione);
    const QIcon icona = m_campo->ImageIndex() >= 0 ? ImmagineContenitore(dimensione, m_campo->ImageIndex()) : QIcon();
    setIcon(icona);
    // The frame is 3 pixels larger than the image: 19, 27 and 35 give back 16, 24 and 32.
    setIconSize(QSize(lato - 3, lato - 3));
    setText(m_campo->Caption());
    // Uses the same rule as the layout, so the button keeps the size that was reckoned for it
    // there.
    resize(DimensioneControllo(*m_campo));
}

void TMaskButton::aggiornaSolaLettura(bool SolaLettura)
{
    Q_UNUSED(SolaLettura);
    UpdateButton();
}

// The control comes back already registered as the field's view, with Pagina as its parent. A
// class without a widget gives nullptr, which the caller has to expect.
TControlloCampo *CreaControllo(TMaskObj *Campo, TPopupMaschera *Popup, QWidget *Pagina)
{
    switch (Campo->Classe()) {
    case TClasseControllo::Testo: return new TMaskTextEdit(Campo, Popup, Pagina);
    case TClasseControllo::Numero: return new TMaskCurrencyEdit(Campo, Popup, Pagina);
    case TClasseControllo::PopupData:
    case TClasseControllo::PopupLista: return new TMaskPopupEdit(Campo, Popup, Pagina);
    case TClasseControllo::CheckBox: return new TMaskCheckBox(Campo, Popup, Pagina);
    case TClasseControllo::Memo: return new TMaskMemo(Campo, Popup, Pagina);
    case TClasseControllo::Bottone: return new TMaskButton(Campo, Popup, Pagina);
    default: return nullptr;
    }
}
