/*
 * Lays out a mask as a scrolling column of collapsible page groups and makes each page's labels
 * and controls when they are first needed. The constructor measures the pages and gives each box
 * its final size, so scrolling works before the contents exist. Scrolling, resizing, showing and
 * collapsing lead to CostruisciVisibili, while lookups of a control or label build its page
 * through assicura. Both end in CostruisciPagina, which makes the labels first and then the
 * controls placed on them. Pages count from 1 and sit in m_pagine at number minus one; lines and
 * labels count from 0.
 */
#include "masks/ui/vistamaschera.h"

#include "masks/ui/fontmaschera.h"
#include "masks/ui/maskctrls.h"
#include "masks/ui/popupmaschera.h"
#include "foundation/ui/principale/contenitore.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int AltoPrimaRiga = 6;
constexpr int SinistraEtichette = 3;
constexpr int AltezzaSeparatore = 13;
constexpr int ImmagineIstruzioni = 217;
// The room kept around a field brought into view, where the page area has it.
constexpr int MargineFuoco = 50;
// A text field shortened to end at its page's edge keeps at least the width of this many characters.
constexpr int CaratteriMinimiTesto = 30;

} // namespace

// Rounds the text's width to a multiple of 5 that is 2 to 6 pixels larger: 23 gives 25, 24 gives
// 30, and an empty text gives 5.
int ScostamentoMarcatore(const QFontMetrics &Metriche, const QString &Testo)
{
    // A run of blanks (the room after a marker) needs no shaping: blanks advance alike.
    const bool soloSpazi = std::all_of(Testo.cbegin(), Testo.cend(), [](QChar c) { return c == u' '; });
    const int larghezza = soloSpazi ? int(Testo.size()) * Metriche.horizontalAdvance(u' ') : Metriche.horizontalAdvance(Testo);
    return (larghezza + 6) / 5 * 5;
}

// Same rounding as the overload above, with the widths taken from the font helpers; the two must
// stay in step, or markers and controls would drift apart.
int ScostamentoMarcatore(const QFont &Font, const QString &Testo)
{
    const bool soloSpazi = std::all_of(Testo.cbegin(), Testo.cend(), [](QChar c) { return c == u' '; });
    const int larghezza = soloSpazi ? int(Testo.size()) * LarghezzaSpazio(Font) : LarghezzaTesto(Font, Testo);
    return (larghezza + 6) / 5 * 5;
}

// --- page group

TGruppoPagina::TGruppoPagina(const TPaginaPiano &Pagina, int Larghezza, QWidget *Parent)
    : QWidget(Parent), m_numero(Pagina.Numero), m_info(Pagina.Info)
{
    setObjectName(QStringLiteral("ScrPanel") + QString::number(Pagina.Numero));
    auto *colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(0);
    m_intestazione = new QWidget(this);
    auto *riga = new QHBoxLayout(m_intestazione);
    riga->setContentsMargins(2, 2, 2, 2);
    m_espandi = new QToolButton(m_intestazione);
    m_espandi->setArrowType(Qt::DownArrow);
    m_espandi->setAutoRaise(true);
    // The header's buttons refuse the focus, so the Tab key passes from field to field without
    // stopping on them.
    m_espandi->setFocusPolicy(Qt::NoFocus);
    m_caption = new QLabel(Pagina.Caption, m_intestazione);
    QFont f = FontMaschera();
    f.setBold(true);
    m_caption->setFont(f);
    riga->addWidget(m_espandi);
    riga->addWidget(m_caption, 1);
    if (!Pagina.Info.NomeFilePDFModello.isEmpty()) {
        auto *istruzioni = new QToolButton(m_intestazione);
        istruzioni->setIcon(ImmagineContenitore(16, ImmagineIstruzioni));
        istruzioni->setToolTip(QStringLiteral("Istruzioni modello"));
        istruzioni->setProperty("tag", Pagina.Numero);
        istruzioni->setAutoRaise(true);
        istruzioni->setFocusPolicy(Qt::NoFocus);
        connect(istruzioni, &QToolButton::clicked, this, [this] { emit IstruzioniModello(m_numero); });
        riga->addWidget(istruzioni);
    }
    m_pannello = new QFrame(this);
    m_pannello->setObjectName(QStringLiteral("PannelloPagina") + QString::number(Pagina.Numero));
    m_pannello->setFrameShape(QFrame::NoFrame);
    m_pannello->setFocusPolicy(Qt::NoFocus);
    // Font and palette are set on the panel before it has children, so that labels and controls
    // made later inherit them.
    m_pannello->setFont(FontMaschera());
    // The colours of an editable field, which the controls inherit.
    QPalette colori = m_pannello->palette();
    ColoriCampoPalette(colori, ColoreQt(ColoriCampo::Modificabile), ColoreQt(ColoreTestoFinestra));
    m_pannello->setPalette(colori);
    // A first width; creaGruppo replaces it with a fixed size once the lines and fields are
    // measured.
    m_pannello->setFixedWidth(Larghezza);
    colonna->addWidget(m_intestazione);
    colonna->addWidget(m_pannello);
    connect(m_espandi, &QToolButton::clicked, this, [this] { SetCollassata(!Collassata()); });
}

QString TGruppoPagina::Caption() const
{
    return m_caption->text();
}

bool TGruppoPagina::Collassata() const
{
    // The panel's own hidden flag is the state, with no separate field to keep in step. isHidden,
    // unlike isVisible, also answers rightly before the window is shown.
    return m_pannello->isHidden();
}

void TGruppoPagina::SetCollassata(bool Valore)
{
    // Without a change nothing is emitted, so CollassataCambiata always means that the groups
    // below have to move.
    if (Valore == Collassata())
        return;
    m_pannello->setHidden(Valore);
    m_espandi->setArrowType(Valore ? Qt::RightArrow : Qt::DownArrow);
    emit CollassataCambiata(Valore);
}

bool TGruppoPagina::CaptionVisibile() const
{
    return !m_intestazione->isHidden();
}

void TGruppoPagina::SetCaptionVisibile(bool Valore)
{
    // Hides the header alone: the panel stays open or collapsed as it was, but the user then has
    // no arrow to change it.
    m_intestazione->setHidden(!Valore);
}

// --- the view

TVistaMaschera::TVistaMaschera(TMaschera &Maschera, QWidget *Parent, int LarghezzaPagina)
    : QScrollArea(Parent), m_maschera(Maschera), m_larghezza(LarghezzaPagina)
{
    setObjectName(QStringLiteral("ScrollBoxSezioni"));
    setWidgetResizable(true);
    m_popup = new TPopupMaschera(this);
    m_layout = new QWidget;
    m_layout->setObjectName(QStringLiteral("LayoutSezioni"));
    // The column must exist before the groups, since creaGruppo adds each of them to the layout of
    // m_layout.
    auto *colonna = new QVBoxLayout(m_layout);
    colonna->setContentsMargins(4, 4, 4, 4);
    colonna->setSpacing(4);
    // Fields are sorted by page once, instead of scanning them all for every page. Those without a
    // control or a valid size take no part in the measuring.
    QHash<int, QList<const TMaskObj *>> campiPerPagina;
    for (const TMaskObj *c : Maschera.CampiInOrdine())
        if (c->HaControllo() && DimensioneControllo(*c).isValid())
            campiPerPagina[c->LabelLink.Pagina] << c;
    // Fields are picked by Numero here, but pages are found by position elsewhere, so the plan's
    // pages must be numbered 1, 2, 3 in list order.
    for (const TPaginaPiano &p : Maschera.Piano().Pagine)
        creaGruppo(p, campiPerPagina.value(p.Numero));
    // The stretch takes the spare height, which keeps the groups together at the top when they are
    // shorter than the area.
    colonna->addStretch(1);
    setWidget(m_layout);
    // Pages that scroll into sight are built at that moment; setWidget comes first so that the
    // range already belongs to the pages.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TVistaMaschera::CostruisciVisibili);
    // The field that takes the focus is brought into view, as the page area of the window does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ora) {
        if (ora && m_layout->isAncestorOf(ora))
            mostraIntero(ora);
    });
}

// The unlinking is done in this body because Qt deletes the child widgets later, in the base class
// destructor.
TVistaMaschera::~TVistaMaschera()
{
    // The fields outlive their controls only as fields without a screen.
    for (TControlloCampo *c : std::as_const(m_controlli))
        c->Scollega();
}

// The group and its box, sized as the page will need: the lines' tops and the labels' places are
// measured now, the labels and controls made later. The box is as wide as its labels and as wide
// and high as its controls with their buttons, at least the page width asked for: a text or a
// control never passes its edge, whatever the font's size.
void TVistaMaschera::creaGruppo(const TPaginaPiano &Pagina, const QList<const TMaskObj *> &Campi)
{
    auto *gruppo = new TGruppoPagina(Pagina, m_larghezza, m_layout);
    connect(gruppo, &TGruppoPagina::IstruzioniModello, this, &TVistaMaschera::IstruzioniModello);
    // Collapsing or opening a group moves those below it, so pages not yet built may come into
    // view.
    connect(gruppo, &TGruppoPagina::CollassataCambiata, this, &TVistaMaschera::PianificaCostruzione);
    m_layout->layout()->addWidget(gruppo);
    TPaginaVista pagina;
    pagina.Gruppo = gruppo;
    // Line heights are cached by font key, as many labels share a few fonts.
    QHash<QString, int> altezze;
    // Each line takes its tallest font plus 11 pixels: from 6, a font 13 high puts the next line
    // at 30, and a separator there puts the one after at 54.
    int top = AltoPrimaRiga;
    int larghezza = m_larghezza;
    for (const TRigaPiano &r : Pagina.Righe) {
        pagina.TopRighe << top;
        QList<int> sinistre;
        int piuAlta = 0;
        if (r.Separatore) {
            piuAlta = AltezzaSeparatore;
        } else {
            int left = SinistraEtichette;
            for (const TEtichettaPiano &e : r.Etichette) {
                const QFont f = FontDaStile(e.Stile);
                auto altezza = altezze.find(f.key());
                if (altezza == altezze.end())
                    altezza = altezze.insert(f.key(), QFontMetrics(f).height());
                piuAlta = qMax(piuAlta, *altezza);
                sinistre << left;
                // the blanks that end a label (the room after its last marker) show nothing
                int fine = int(e.Testo.size());
                while (fine > 0 && e.Testo.at(fine - 1) == u' ')
                    --fine;
                larghezza = qMax(larghezza, left + LarghezzaTesto(f, e.Testo.left(fine)) + 1 + MargineDestroPagina);
                // The next label starts after the segment's text, not after the trimmed text used
                // for the page's width.
                left += LarghezzaTesto(f, e.Segmento.Testo);
            }
        }
        pagina.SinistreEtichette << sinistre;
        top += piuAlta + 10 + 1;
    }
    // Leaves 3 pixels below the last line, as each line had added 11. A page without lines gives
    // -2 here, which the qMax at the end turns into 0.
    int altezza = top - 8;
    for (const TMaskObj *c : Campi) {
        if (!posizioneValida(pagina, c->LabelLink))
            continue;
        // a text field as narrow as it may be: a wider page gives it its length
        const QRect r = rettangoloControllo(pagina, *c, 0);
        larghezza = qMax(larghezza, r.x() + r.width() + LarghezzaBottoniCampo(*c) + MargineDestroPagina);
        altezza = qMax(altezza, r.y() + r.height() + MargineBassoPagina);
    }
    // Fixed now and not changed by building the page, so the positions of the groups below stay
    // valid while pages are made one by one.
    gruppo->Pannello()->setFixedSize(larghezza, qMax(0, altezza));
    m_pagine << pagina;
}

// Guards the unchecked indexing of rettangoloControllo and must be called before it. A separator
// has an empty label list, so a field placed on one fails. The page number is not tested here.
bool TVistaMaschera::posizioneValida(const TPaginaVista &Pagina, const TPosizioneCampo &Posizione)
{
    return Posizione.Riga >= 0 && Posizione.Riga < Pagina.SinistreEtichette.size() && Posizione.Etichetta >= 0 &&
           Posizione.Etichetta < Pagina.SinistreEtichette[Posizione.Riga].size();
}

// Where a field's control goes on a page LarghezzaPagina wide: at its marker, as large as its class
// says. A text field that would pass the page's edge with its buttons ends there (its text
// scrolls), but is never made narrower than CaratteriMinimiTesto characters for it.
QRect TVistaMaschera::rettangoloControllo(const TPaginaVista &Pagina, const TMaskObj &Campo, int LarghezzaPagina) const
{
    // Reads the page from the argument rather than from m_pagine, because creaGruppo calls this
    // before the page is in the list.
    const TPosizioneCampo &pos = Campo.LabelLink;
    const TEtichettaPiano &e = m_maschera.Piano().Pagine[pos.Pagina - 1].Righe[pos.Riga].Etichette[pos.Etichetta];
    const int tipo = Campo.TipoInput();
    const bool piccolo = tipo == 12 || tipo == 60 || tipo == 65;
    const int sinistra = Pagina.SinistreEtichette[pos.Riga][pos.Etichetta] + ScostamentoMarcatore(FontDaStile(e.Stile), pos.Prefisso);
    // For a label at 3 whose prefix measures 23, on a line at 30, the marker is at 28: the
    // control's corner goes to (24, 25), or to (23, 27) for the three kinds above.
    const QPoint angolo(sinistra - (piccolo ? 5 : 4), Pagina.TopRighe[pos.Riga] - (piccolo ? 3 : 5));
    QRect r(angolo, DimensioneControllo(Campo));
    if (Campo.Classe() == TClasseControllo::Testo) {
        // The own width is an upper limit and the minimum a floor: 400 wide with 120 of room and a
        // floor of 200 gives 200, with 300 of room gives 300. A control 150 wide keeps its 150.
        const int spazio = LarghezzaPagina - MargineDestroPagina - LarghezzaBottoniCampo(Campo) - angolo.x();
        r.setWidth(qMin(r.width(), qMax(spazio, LarghezzaControllo(TClasseControllo::Testo, CaratteriMinimiTesto, 0))));
    }
    return r;
}

void TVistaMaschera::creaEtichette(int Pagina)
{
    TPaginaVista &pagina = m_pagine[Pagina - 1];
    const TPaginaPiano &piano = m_maschera.Piano().Pagine[Pagina - 1];
    QFrame *box = pagina.Gruppo->Pannello();
    const int larghezzaUtile = box->width();
    for (int n = 0; n < piano.Righe.size(); ++n) {
        const TRigaPiano &r = piano.Righe[n];
        const int top = pagina.TopRighe[n];
        // A separator leaves this list empty but it is still appended, so that Etichette keeps one
        // entry per line and its indexes match TopRighe.
        QList<TMaskLabel *> etichette;
        if (r.Separatore) {
            auto *separatore = new QFrame(box);
            separatore->setGeometry(SinistraEtichette, top, larghezzaUtile - 8, 2);
            separatore->setAutoFillBackground(true);
            QPalette p = separatore->palette();
            p.setColor(QPalette::Window, QColor(192, 192, 192));
            separatore->setPalette(p);
            // A child added to a parent already on the screen stays hidden until it is shown
            // explicitly; the same holds for the labels below.
            separatore->show();
        } else {
            for (int i = 0; i < r.Etichette.size(); ++i) {
                const TEtichettaPiano &e = r.Etichette[i];
                const int left = pagina.SinistreEtichette[n][i];
                auto *l = new TMaskLabel(box);
                l->FSezione = Pagina;
                ImpostaFont(l, FontDaStile(e.Stile));
                l->ColoreTesto = ColoreQt(e.Stile.ColoreTesto);
                QPalette p = l->palette();
                p.setColor(QPalette::WindowText, l->ColoreTesto);
                // A negative colour means that the style has no background, and the label then
                // keeps showing the page behind it.
                if (e.Stile.Colore >= 0) {
                    p.setColor(QPalette::Window, ColoreQt(e.Stile.Colore));
                    l->setAttribute(Qt::WA_TranslucentBackground, false);
                    l->setAutoFillBackground(true);
                }
                // An unchanged palette is not set again, which spares the label a needless palette
                // change.
                if (p != l->palette())
                    l->setPalette(p);
                l->setText(e.Testo);
                // A label that passes the edge ends 8 pixels before it: at 500 in a box of 700, a
                // width of 250 becomes 192. creaGruppo widened the box for the text without its
                // final blanks, so it is such blanks that can overflow here.
                int larghezza = LarghezzaTesto(l->font(), e.Testo) + 1;
                if (left + larghezza > larghezzaUtile)
                    larghezza = qMax(0, larghezzaUtile - left - 8);
                l->setGeometry(left, top, larghezza, 19);
                l->show();
                etichette << l;
            }
        }
        pagina.Etichette << etichette;
    }
}

void TVistaMaschera::CostruisciPagina(int Pagina)
{
    // A number out of range or a page already built is ignored, so callers can ask freely; a page
    // is built once and stays built.
    if (Pagina < 1 || Pagina > m_pagine.size() || m_pagine[Pagina - 1].Costruita)
        return;
    // Marked before the work starts: a lookup made while the controls are being created comes back
    // here through assicura and must not build the page twice.
    m_pagine[Pagina - 1].Costruita = true;
    QFrame *box = m_pagine[Pagina - 1].Gruppo->Pannello();
    // Stops repainting while the page fills, so that it appears at once and not control by
    // control.
    box->setUpdatesEnabled(false);
    // Labels come first, because posizionaCampo looks up the label of each field and leaves the
    // field out if there is none.
    creaEtichette(Pagina);
    // Controls are made in the order of their markers, which is the order the Tab key follows.
    const QList<TMaskObj *> campi = m_maschera.CampiInOrdine();
    for (TMaskObj *c : campi)
        if (c->LabelLink.Pagina == Pagina)
            posizionaCampo(c);
    box->setUpdatesEnabled(true);
}

void TVistaMaschera::CostruisciTutte()
{
    for (int p = 1; p <= m_pagine.size(); ++p)
        CostruisciPagina(p);
}

bool TVistaMaschera::PaginaCostruita(int Pagina) const
{
    return Pagina >= 1 && Pagina <= m_pagine.size() && m_pagine[Pagina - 1].Costruita;
}

// Lets the const lookups build a page on demand; the cast means that a const call such as
// Controllo may create widgets.
void TVistaMaschera::assicura(int Pagina) const
{
    if (Pagina >= 1 && Pagina <= m_pagine.size() && !m_pagine[Pagina - 1].Costruita)
        const_cast<TVistaMaschera *>(this)->CostruisciPagina(Pagina);
}

void TVistaMaschera::CostruisciVisibili()
{
    // Nothing is built while the view is hidden; showEvent calls again when it appears.
    if (!isVisible())
        return;
    // Applies pending changes first, or the positions compared below could be those before a group
    // was opened or hidden.
    if (QLayout *l = m_layout->layout())
        l->activate();
    // The part of the page layout the area shows.
    const int alto = -m_layout->y(), basso = alto + viewport()->height();
    for (int p = 1; p <= m_pagine.size(); ++p) {
        const TPaginaVista &pagina = m_pagine[p - 1];
        const QFrame *box = pagina.Gruppo->Pannello();
        if (pagina.Costruita || pagina.Gruppo->isHidden() || box->isHidden())
            continue;
        const int y = pagina.Gruppo->y() + box->y();
        if (y < basso && y + box->height() > alto)
            CostruisciPagina(p);
    }
}

void TVistaMaschera::PianificaCostruzione()
{
    // Several requests before the event loop runs, such as many groups collapsed in a row, end in
    // a single pass.
    if (m_costruzionePianificata)
        return;
    m_costruzionePianificata = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before building, so that a request raised during the pass schedules another one
        // instead of being lost.
        m_costruzionePianificata = false;
        CostruisciVisibili();
    }, Qt::QueuedConnection);
}

void TVistaMaschera::MostraPagina(int Pagina)
{
    TGruppoPagina *g = GetGruppoPagina(Pagina);
    // An unknown page or one hidden as a whole is left alone; a collapsed one is opened below.
    if (!g || g->isHidden())
        return;
    // a section asked for is shown open, not as its closed header
    g->SetCollassata(false);
    // The group's position is right only after the layout has taken in the panel just opened.
    if (QLayout *l = m_layout->layout())
        l->activate();
    // The bar limits the value to its range, so a short page near the end may stop below the top
    // of the area.
    verticalScrollBar()->setValue(g->y());
    // Called explicitly because the bar emits nothing when its value does not change, though the
    // page may just have been opened.
    CostruisciVisibili();
}

// The least scrolling that shows the control whole, with a margin around it where there is room
// (ensureWidgetVisible shows only the cursor of an editor, which leaves a field at the area's edge
// cut).
void TVistaMaschera::mostraIntero(const QWidget *Controllo)
{
    const QRect r(Controllo->mapTo(m_layout, QPoint()), Controllo->size());
    const auto scorri = [](QScrollBar *barra, int inizio, int lunghezza, int visibile) {
        // The margin is at most 50 and shrinks to share the room left: in an area of 600, a
        // control of 20 gets 50, one of 580 gets 10, and a larger one gets 0.
        const int margine = qBound(0, (visibile - lunghezza) / 2, MargineFuoco);
        if (inizio + lunghezza + margine > barra->value() + visibile)
            barra->setValue(inizio + lunghezza + margine - visibile);
        // Tested second so that the start wins when the control is larger than the area. From
        // value 0 with 600 visible, a field at 700 and 20 long scrolls to 170, and this test then
        // changes nothing.
        if (inizio - margine < barra->value())
            barra->setValue(inizio - margine);
    };
    scorri(horizontalScrollBar(), r.x(), r.width(), viewport()->width());
    scorri(verticalScrollBar(), r.y(), r.height(), viewport()->height());
}

void TVistaMaschera::resizeEvent(QResizeEvent *e)
{
    QScrollArea::resizeEvent(e);
    // A larger area can uncover pages without any scrolling, so the scroll bar's signal is not
    // enough.
    CostruisciVisibili();
}

void TVistaMaschera::showEvent(QShowEvent *e)
{
    QScrollArea::showEvent(e);
    CostruisciVisibili();
}

void TVistaMaschera::posizionaCampo(TMaskObj *Campo)
{
    if (!Campo->HaControllo())
        return;
    const TPosizioneCampo &pos = Campo->LabelLink;
    const TPaginaVista *pagina = pos.Pagina >= 1 && pos.Pagina <= m_pagine.size() ? &m_pagine[pos.Pagina - 1] : nullptr;
    // The label must be in the plan and already made; a field that fails either test gets no
    // control, and Controllo returns null for it.
    if (!pagina || !posizioneValida(*pagina, pos) || pos.Riga >= pagina->Etichette.size() ||
        pos.Etichetta >= pagina->Etichette[pos.Riga].size())
        return;
    TMaskLabel *etichetta = pagina->Etichette[pos.Riga][pos.Etichetta];
    QFrame *box = pagina->Gruppo->Pannello();
    TControlloCampo *controllo = CreaControllo(Campo, m_popup, box);
    if (!controllo)
        return;
    m_controlli.insert(Campo, controllo);
    controllo->Etichetta = etichetta;
    const QFont font = etichetta->font();
    const int scostamento = ScostamentoMarcatore(font, pos.Prefisso);
    // A field that runs to the end of the line gets its limit from the box's width; otherwise the
    // blanks after its marker set it, so blanks 120 pixels wide allow 125.
    Campo->MaxWidth =
        pos.FinoAFineRiga ? box->width() - MargineDestroPagina - scostamento : ScostamentoMarcatore(font, pos.Spazi);
    QWidget *w = controllo->Widget();
    // Uses the box's real width, where creaGruppo passed 0 to find the least room needed, so a
    // text field now takes the length the page can give.
    w->setGeometry(rettangoloControllo(*pagina, *Campo, box->width()));
    // A field the module hid before its page was made stays hidden.
    w->setVisible(Campo->Visible());
    etichetta->AggiungiControllo(w);
    // Comes last, when the control has its final geometry and visibility for the accessories to
    // follow.
    controllo->DisponiAccessori();
}

int TVistaMaschera::LarghezzaPagineIntere() const
{
    // Counts the frame on both sides and the vertical bar, so that at this width the pages need no
    // horizontal scrolling.
    return m_layout->sizeHint().width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

QSize TVistaMaschera::sizeHint() const
{
    return {qMax(m_larghezza + 30, LarghezzaPagineIntere()), QScrollArea::sizeHint().height()};
}

TGruppoPagina *TVistaMaschera::GetGruppoPagina(int Pagina) const
{
    // Does not build the page: the group exists from the constructor on, so its caption and state
    // can be used before its contents are made.
    return Pagina >= 1 && Pagina <= m_pagine.size() ? m_pagine[Pagina - 1].Gruppo : nullptr;
}

QFrame *TVistaMaschera::GetPanelPagina(int Pagina) const
{
    TGruppoPagina *g = GetGruppoPagina(Pagina);
    // The panel may still be empty; call CostruisciPagina first if its labels or controls are
    // needed.
    return g ? g->Pannello() : nullptr;
}

TControlloCampo *TVistaMaschera::Controllo(const TMaskObj *Campo) const
{
    if (!Campo)
        return nullptr;
    // The page is built before the lookup, since m_controlli gains its entries only during
    // building. Null afterwards means that the field has no control.
    assicura(Campo->LabelLink.Pagina);
    return m_controlli.value(Campo, nullptr);
}

QWidget *TVistaMaschera::WidgetCampo(int IdMask) const
{
    // An id without a field may give null here, which Controllo accepts and passes on as null.
    TControlloCampo *c = Controllo(m_maschera.GetMaskObj(IdMask));
    return c ? c->Widget() : nullptr;
}

TMaskLabel *TVistaMaschera::Etichetta(int Pagina, int Riga, int Indice) const
{
    if (Pagina < 1 || Pagina > m_pagine.size())
        return nullptr;
    // Building comes before the bounds test, because the label lists are empty until then. A
    // separator line has no labels and gives null for every index.
    assicura(Pagina);
    const auto &righe = m_pagine[Pagina - 1].Etichette;
    if (Riga < 0 || Riga >= righe.size() || Indice < 0 || Indice >= righe[Riga].size())
        return nullptr;
    return righe[Riga][Indice];
}

int TVistaMaschera::TopRiga(int Pagina, int Riga) const
{
    if (Pagina < 1 || Pagina > m_pagine.size())
        return -1;
    // The tops are measured with the group, so this answers without building the page; -1 stands
    // for a page or line that does not exist.
    const auto &tops = m_pagine[Pagina - 1].TopRighe;
    return Riga >= 0 && Riga < tops.size() ? tops[Riga] : -1;
}
