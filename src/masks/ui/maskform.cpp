/*
 * Shows a mask on screen and keeps no mask data of its own: widgets are filled from the state a
 * TMaskForm publishes, and user actions go back to it as calls. The constructor builds ribbon,
 * selection panel, page view and status bar, then aggiorna copies the whole state into them, as it
 * does again at each StatoCambiato. Keys pass through a filter on the application before the
 * focused control gets them. The first showEvent sizes the window and starts the form; Chiudi,
 * reject and the title bar all end in closeEvent, where the form may refuse. The last function
 * registers the window with the form's services.
 */
#include "masks/ui/maskform.h"

#include "masks/ui/fontmaschera.h"
#include "masks/ui/maskctrls.h"
#include "masks/ui/stampamaschera.h"
#include "masks/ui/vistamaschera.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "database/core/connessione/unidb.h"
#include "foundation/ui/principale/barrastato.h"
#include "foundation/ui/dialoghi/creacodfiscform.h"
#include "foundation/ui/dialoghi/inputcodiceform.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "foundation/ui/host/sistemagui.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Ribbon items of the buttons carry 1000 + their index, those of the property search 1100 + theirs;
// those a section module adds carry their own.
constexpr int DatoBottone = 1000;
constexpr int DatoRintraccio = 1100;
constexpr int LarghezzaPagine = 820;

// The lines of the information panel wrap at the panel's width: a notice is read whole, never cut
// with an ellipsis (the tree computes each row's height from this).
class TDelegatoRigheACapo : public QStyledItemDelegate {
public:
    explicit TDelegatoRigheACapo(QTreeView *Vista) : QStyledItemDelegate(Vista), m_vista(Vista) {}
    QSize sizeHint(const QStyleOptionViewItem &Opzioni, const QModelIndex &Indice) const override
    {
        QStyleOptionViewItem o(Opzioni);
        // Copies the item's text and font into the option; without it o.text would be empty and
        // the wrapped height would not follow the notice.
        initStyleOption(&o, Indice);
        // The column less 8 pixels, and at least 20 so that a panel not yet laid out still has a
        // width to wrap at: a section of 190 wraps at 182, one of 10 at 20.
        const int larghezza = std::max(20, m_vista->header()->sectionSize(Indice.column()) - 8);
        // The height of 100000 is only a ceiling; the rectangle that comes back is as high as the
        // wrapped lines, and 4 pixels are added to it for the row.
        const QRect r = o.fontMetrics.boundingRect(QRect(0, 0, larghezza, 100000), Qt::TextWordWrap, o.text);
        return {larghezza, r.height() + 4};
    }

private:
    // Also the delegate's parent, which deletes the delegate, so the pointer holds for as long as
    // the delegate lives.
    QTreeView *m_vista;
};

// One ribbon button. Indice is both its place in m_bottoni and, with DatoBottone added, the id its
// click sends, so it must lie below NumeroBottoniMaskForm.
struct TVoceRibbon {
    int Indice;
    const char *Caption;
    const char *Hint;
    bool NuovoGruppo;
};

// The bars of the tab "Maschera" and their items, in order.
const TVoceRibbon VociElemento[] = {
    {BottoneSalva, "Salva ", "Salva (F10)", false},
    {BottoneSalvaEdEsci, "Salva ed esci", "Salva ed esci (F11)", false},
    {BottoneElenco, "Elenco", "Elenco (F8)", true},
    {BottoneElencoContinuazioni, "Elenco continuazioni", "Elenco continuazioni", false},
    {BottonePrecedente, "Precedente", "Precedente (F5)", false},
    {BottoneSuccessivo, "Successivo", "Successivo (F6)", false},
    {BottoneNuovo, "Nuovo", "Nuovo (F2)", true},
    {BottoneCancella, "Cancella", "Cancella (F9)", false},
    {BottoneDuplica, "Duplica", "Duplica (F7)", false},
};
const TVoceRibbon VociOperazioni[] = {
    {BottoneIstruzioni, "Istruzioni", "Istruzioni (F1)", false},
    {BottoneStampa, "Stampa", "Stampa (F4)", false},
    {BottoneCalcolatrice, "Calcolatrice", "Calcolatrice (F3)", false},
    {BottoneCreaCF, "Crea C.F.", "Crea codice fiscale  (F12)", false},
};

// Writes a panel only when it exists and its text differs, so a refresh that brings nothing new
// leaves the label alone.
void testoPannello(TBarraStato *barra, int i, const QString &testo)
{
    if (QLabel *p = barra->Pannello(i); p && p->text() != testo)
        p->setText(testo);
}

} // namespace

// Hands the application's key presses to the window. It is an object apart because the window's
// own eventFilter already serves its inner widgets, and installing the window on the application
// would mix the two.
class TMaskFormQt::TFiltroTasti : public QObject {
public:
    explicit TFiltroTasti(TMaskFormQt *Finestra) : QObject(Finestra), m_finestra(Finestra) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The type test comes first, so the cast is reached for key presses only. True stops the
        // key before the focused widget sees it.
        return e->type() == QEvent::KeyPress && m_finestra->filtroTasti(o, static_cast<QKeyEvent *>(e));
    }

private:
    TMaskFormQt *m_finestra;
};

TMaskFormQt::TMaskFormQt(TMaskForm &Form) : QDialog(nullptr), m_form(Form)
{
    setObjectName(QStringLiteral("MaskForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setFont(FontMaschera());
    auto *colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(2);
    // Must come before the next line, since it is what creates m_ribbon.
    creaRibbon();
    colonna->addWidget(m_ribbon);

    auto *centro = new QHBoxLayout;
    centro->setContentsMargins(4, 0, 4, 0);
    centro->addWidget(creaPannelloSelezione());
    auto *destra = new QVBoxLayout;
    m_header = new QLabel;
    m_header->setObjectName(QStringLiteral("LabelHeader"));
    QFont f = m_header->font();
    f.setBold(true);
    m_header->setFont(f);
    m_header->setAlignment(Qt::AlignCenter);
    destra->addWidget(m_header);
    // as wide as its pages (wider than usual with a larger font) where there is room; narrower, it
    // scrolls
    m_vista = new TVistaMaschera(Form.Maschera(), this, LarghezzaPagine - 30);
    destra->addWidget(m_vista, 1, Qt::AlignHCenter);
    centro->addLayout(destra, 1);
    colonna->addLayout(centro, 1);

    m_barra = new TBarraStato(6, this);
    m_barra->setObjectName(QStringLiteral("StatusBar"));
    // Minimum widths by panel. The fourth is 0 because that panel is hidden below, although
    // aggiorna still writes its text.
    const int larghezze[6] = {87, 75, 200, 0, 150, 70};
    for (int i = 0; i < 6; ++i) {
        // The widths of the panels, wider when the text needs it.
        m_barra->Pannello(i)->setMinimumWidth(larghezze[i]);
        m_barra->Pannello(i)->setVisible(i != 3);
    }
    colonna->addWidget(m_barra);

    // Pages count from 1. The lambda copies p because the loop is long over when a group is
    // collapsed; the filters on the group and its panel bring their mouse events to
    // trascinaPagine.
    for (int p = 1; p <= m_vista->NumeroPagine(); ++p) {
        TGruppoPagina *g = m_vista->GetGruppoPagina(p);
        connect(g, &TGruppoPagina::CollassataCambiata, this, [this, p](bool c) { m_form.CollassaPagina(p, c); });
        g->installEventFilter(this);
        g->Pannello()->installEventFilter(this);
    }
    m_vista->LayoutSezioni()->installEventFilter(this);
    connect(m_vista, &TVistaMaschera::IstruzioniModello, this, [this](int p) { m_form.ApriModello(p); });
    connect(&m_form, &TMaskForm::StatoCambiato, this, &TMaskFormQt::aggiorna);
    // The window sees the keys before the focused control: a filter on the application that acts on
    // this window's keys only.
    m_filtroTasti = new TFiltroTasti(this);
    qApp->installEventFilter(m_filtroTasti);

    const QScreen *schermo = QGuiApplication::primaryScreen();
    // Only a starting size: a screen 1024 wide gets 1020, and 1100 is used when there is no screen
    // to ask. The first show fits the window to the real free area.
    resize(schermo && schermo->geometry().width() < 1100 ? 1020 : 1100, 700);
    // Comes last because it writes to nearly every widget made above.
    aggiorna();
}

TMaskFormQt::~TMaskFormQt()
{
    // The filter is a child and is deleted only later, by the base destructor. Left installed
    // until then, a key could reach filtroTasti on a window already half destroyed.
    qApp->removeEventFilter(m_filtroTasti);
    // The form is held by reference and not owned; a StatoCambiato raised from here on must not
    // call aggiorna.
    disconnect(&m_form, nullptr, this, nullptr);
}

// Builds the single tab and its bars. The order in which bars are appended to m_barre matters:
// aggiorna pairs m_barre[i] with Barre[i] of the state by position alone.
void TMaskFormQt::creaRibbon()
{
    m_ribbon = new TRibbon(this);
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Maschera"), true, m_ribbon);
    // Every index must exist before the tables assign by Indice. One that no table names stays
    // null, and aggiorna skips it.
    for (int i = 0; i < NumeroBottoniMaskForm; ++i)
        m_bottoni << nullptr;
    const auto barra = [&](const QString &caption, const auto &voci) {
        TRibbonGruppo *g = AggiungiGruppoRibbon(tab, caption, true);
        for (const TVoceRibbon &v : voci)
            m_bottoni[v.Indice] = AggiungiBottoneBar(g, QString::fromUtf8(v.Caption), DatoBottone + v.Indice, -1, true, true,
                                                     !v.NuovoGruppo, Qt::ToolButtonTextBesideIcon, QString::fromUtf8(v.Hint));
        m_barre << g;
    };
    barra(QStringLiteral("Elemento"), VociElemento);
    barra(QStringLiteral("Operazioni"), VociOperazioni);
    // Gets no button here, but must be appended all the same to keep the third place in m_barre.
    m_barre << AggiungiGruppoRibbon(tab, QStringLiteral("Avanzate"), true);
    // The property search names land or buildings by the section it serves.
    const bool terreni = m_form.CurrIdRes() == PrgConf.RintraccioImmobili.IdResTerreni;
    TRibbonGruppo *rintraccio = AggiungiGruppoRibbon(
        tab, terreni ? QStringLiteral("Elenco terreni da visura") : QStringLiteral("Elenco immobili da visura"), true);
    // Replaces %1 in the hints below: with "terreni" the second one reads "Aggiorna elemento
    // corrente da elenco terreni".
    const QString cosa = terreni ? QStringLiteral("terreni") : QStringLiteral("fabbricati");
    const QString voci[][2] = {
        {QStringLiteral("Nuova richiesta"), QStringLiteral("Nuova richiesta di elenco %1 da visura catastale (Servizio a pagamento)").arg(cosa)},
        {QStringLiteral("Aggiorna"), QStringLiteral("Aggiorna elemento corrente da elenco %1").arg(cosa)},
        {QStringLiteral("Aggiungi"), QStringLiteral("Crea nuovo elemento/i da elenco %1").arg(cosa)}};
    for (int i = 0; i < 3; ++i)
        AggiungiBottoneBar(rintraccio, voci[i][0], DatoRintraccio + i, -1, true, true, true, Qt::ToolButtonTextBesideIcon, voci[i][1]);
    m_barre << rintraccio;
    TRibbonGruppo *navigatore = AggiungiGruppoRibbon(tab, QStringLiteral("Navigatore"), true);
    m_menuSezioni = AggiungiSubItemBar(navigatore, QStringLiteral("Sezioni"), -1, QStringLiteral("Sezioni"), true, true, -1)->Menu();
    connect(m_menuSezioni, &QMenu::aboutToShow, this, &TMaskFormQt::riempiMenuSezioni);
    m_barre << navigatore;
    // One signal serves all items and the range of the id picks the handler: 1101 runs property
    // command 1, an id outside both ranges goes on as a menu event, a negative one is dropped. A
    // module's own ids must therefore stay out of the two ranges, or its clicks would be taken for
    // the window's.
    connect(m_ribbon, &TRibbon::Comando, this, [this](int id) {
        if (id >= DatoBottone && id < DatoBottone + NumeroBottoniMaskForm)
            m_form.PremiBottoneMaskForm(id - DatoBottone);
        else if (id >= DatoRintraccio && id < DatoRintraccio + 3)
            m_form.ComandoRintraccio(id - DatoRintraccio);
        else if (id >= 0)
            m_form.DoHandleEvent(MSG_ON_MENU, id);
    });
}

// Each time it opens, the menu lists the page groups shown; an item scrolls its group to the top.
void TMaskFormQt::riempiMenuSezioni()
{
    // Without this the entries of the previous opening would still be there and the list would
    // grow each time.
    SvuotaPopupMenu(m_menuSezioni);
    const auto voci = m_form.VociSezioni();
    for (const auto &[pagina, caption] : voci) {
        QAction *a = m_menuSezioni->addAction(caption);
        a->setToolTip(caption);
        // p is a copy: pagina refers into voci, which is gone by the time an item is chosen.
        connect(a, &QAction::triggered, this, [this, p = pagina] { m_vista->MostraPagina(p); });
    }
}

// Builds the left column. The box has no parent until the constructor's layout takes it. The boxes
// report through signals that only the user raises, so that aggiorna can write to them without the
// form hearing its own values back.
QWidget *TMaskFormQt::creaPannelloSelezione()
{
    auto *gruppo = new QGroupBox(QStringLiteral("Selezione"));
    gruppo->setFixedWidth(200);
    auto *l = new QVBoxLayout(gruppo);
    m_captionKey1 = new QLabel;
    m_key1 = new QLineEdit;
    m_key1->setObjectName(QStringLiteral("EditInfoKey1"));
    m_key1->setReadOnly(true);
    m_captionSelezione = new QLabel;
    m_selezione = new QLineEdit;
    m_selezione->setObjectName(QStringLiteral("EditSelezione"));
    m_selezione->installEventFilter(this);
    // textEdited, unlike textChanged, stays silent when aggiorna calls setText; the form hears
    // only what was typed.
    connect(m_selezione, &QLineEdit::textEdited, this, [this](const QString &t) { m_form.SetTestoSelezione(t); });
    m_elementi = new QLabel;
    m_elementi->setObjectName(QStringLiteral("LabelElementi"));
    m_statoCompilazione = new QLabel(QStringLiteral("Stato di compilazione"));
    m_daRivedere = new QCheckBox(QStringLiteral("Quadro da rivedere"));
    m_daRivedere->setObjectName(QStringLiteral("CheckDaRivedere"));
    // clicked, unlike toggled, is not raised by the setChecked in aggiorna.
    connect(m_daRivedere, &QCheckBox::clicked, this, [this](bool c) { m_form.CambiaDaRivedere(c); });
    m_disabilitaControlli = new QCheckBox(QStringLiteral("Disabilita controlli"));
    m_disabilitaControlli->setObjectName(QStringLiteral("CheckDisabilitaControlli"));
    connect(m_disabilitaControlli, &QCheckBox::clicked, this, [this](bool c) { m_form.CambiaDisabilitaControlli(c); });
    m_info = new QTreeWidget;
    m_info->setObjectName(QStringLiteral("TreeListInfo"));
    m_info->setColumnCount(1);
    m_info->setRootIsDecorated(false);
    m_info->setWordWrap(true);
    m_info->setTextElideMode(Qt::ElideNone);
    m_info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_info->setItemDelegate(new TDelegatoRigheACapo(m_info));
    m_info->header()->setStretchLastSection(true);
    m_info->installEventFilter(this);
    // The tree and its viewport are both watched: eventFilter takes the focus changes from the
    // first and the resizes from the second.
    m_info->viewport()->installEventFilter(this);
    // The row number serves as the index of the notice, because aggiornaInfo adds one top-level
    // item per string, in order.
    connect(m_info, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { m_form.SelezionaValoreInfo(m_info->indexOfTopLevelItem(item)); });
    const auto separatore = [] {
        auto *s = new QFrame;
        s->setFrameShape(QFrame::HLine);
        s->setFrameShadow(QFrame::Sunken);
        return s;
    };
    for (QWidget *w : std::initializer_list<QWidget *>{m_captionKey1, m_key1, m_captionSelezione, m_selezione, m_elementi})
        l->addWidget(w);
    l->addWidget(separatore());
    for (QWidget *w : std::initializer_list<QWidget *>{m_statoCompilazione, m_daRivedere, m_disabilitaControlli})
        l->addWidget(w);
    l->addWidget(separatore());
    l->addWidget(m_info, 1);
    return gruppo;
}

// Copies the whole state each time instead of following single changes, so it may run at any
// moment and any number of times. Where writing an equal value would disturb the user, the old one
// is compared first.
void TMaskFormQt::aggiorna()
{
    const TStatoMaskForm &s = m_form.Stato();
    if (windowTitle() != s.Caption)
        setWindowTitle(s.Caption);
    setToolTip(s.Hint);
    const auto casella = [](QLabel *caption, QLineEdit *e, const TCasellaMaskForm &c) {
        caption->setText(c.Caption);
        caption->setVisible(c.Visibile);
        e->setVisible(c.Visibile);
        // setText moves the cursor to the end and drops the undo steps, so a text equal to the one
        // in the box is not written again while the user types in it.
        if (e->text() != c.Testo)
            e->setText(c.Testo);
        e->setToolTip(c.Hint);
        // Zero or less means that the state sets no limit.
        e->setMaxLength(c.MaxLength > 0 ? c.MaxLength : 32767);
        QFont f = e->font();
        f.setBold(c.Grassetto);
        ImpostaFont(e, f);
    };
    casella(m_captionKey1, m_key1, s.EditInfoKey1);
    casella(m_captionSelezione, m_selezione, s.EditSelezione);
    // The validator's presence records the current mode, so a refresh with an unchanged flag
    // creates nothing. The pattern has to match the whole text: 12 is accepted, 12a is not.
    if (s.EditSelezione.SoloCifre && !m_selezione->validator())
        m_selezione->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), m_selezione));
    else if (!s.EditSelezione.SoloCifre && m_selezione->validator())
        m_selezione->setValidator(nullptr);
    m_elementi->setText(s.LabelElementi);
    m_elementi->setVisible(s.LabelElementiVisibile);
    m_statoCompilazione->setVisible(s.LabelStatoCompilazioneVisibile);
    const auto spunta = [](QCheckBox *b, const TSpuntaMaskForm &c) {
        b->setChecked(c.Selezionata);
        b->setVisible(c.Visibile);
        b->setEnabled(c.Abilitata);
    };
    spunta(m_daRivedere, s.CheckDaRivedere);
    spunta(m_disabilitaControlli, s.CheckDisabilitaControlli);
    m_header->setText(s.LabelHeader);
    m_header->setVisible(!s.LabelHeader.isEmpty());
    for (int i = 0; i < NumeroBottoniMaskForm; ++i)
        if (TBarItem *b = m_bottoni[i]) {
            b->setVisible(s.Bottoni[size_t(i)].Visibile);
            b->setEnabled(s.Bottoni[size_t(i)].Abilitato);
        }
    // The state of items outside m_bottoni, keyed by their ribbon id. An id with no item in this
    // ribbon is passed over.
    for (auto it = s.VociMenu.cbegin(); it != s.VociMenu.cend(); ++it)
        if (TBarItem *b = TrovaBarItem(m_ribbon, it.key())) {
            b->setVisible(it->Visibile);
            b->setEnabled(it->Abilitato);
        }
    // Stops at the shorter of the two lists, so a difference in length never reads past either.
    for (int i = 0; i < m_barre.size() && i < NumeroBarreMaskForm; ++i)
        m_barre[i]->setVisible(s.Barre[size_t(i)]);
    for (int i = 0; i < 6; ++i)
        testoPannello(m_barra, i, s.Pannelli[size_t(i)]);
    for (int p = 1; p <= m_vista->NumeroPagine(); ++p) {
        const TStatoPagina *stato = m_form.GetStatoPagina(p);
        TGruppoPagina *g = m_vista->GetGruppoPagina(p);
        // A page without a state or a group keeps its present look.
        if (!stato || !g)
            continue;
        g->SetCollassata(stato->Collassata);
        g->SetCaptionVisibile(stato->CaptionVisibile);
        g->setVisible(stato->Visibile);
    }
    // Follows the loop so that the view is asked once the pages have their new visible and
    // collapsed state.
    m_vista->PianificaCostruzione();
    aggiornaInfo();
    aggiornaEtichette();
}

void TMaskFormQt::aggiornaInfo()
{
    const TStatoMaskForm &s = m_form.Stato();
    m_info->setHeaderLabels({s.InfoCaption});
    // Rebuilding clears the current row and the scroll position, so it is done only when the lines
    // really changed.
    if (m_righeInfo != s.InfoRighe) {
        m_righeInfo = s.InfoRighe;
        m_info->clear();
        for (const QString &r : s.InfoRighe)
            m_info->addTopLevelItem(new QTreeWidgetItem(QStringList{r}));
    }
    // topLevelItem gives null for an index outside the rows, such as -1; the current row then
    // stays as it is.
    if (QTreeWidgetItem *item = m_info->topLevelItem(s.InfoRigaFocalizzata)) {
        m_info->setCurrentItem(item);
        m_info->scrollToItem(item);
    }
}

// Runs in two steps: labels already made get a changed caption, then widgets are created for the
// entries beyond them. The pairing is by index, so the form's list must keep its order and grow
// only at the end. Position, font and colour are set at creation and not looked at again.
void TMaskFormQt::aggiornaEtichette()
{
    const auto &etichette = m_form.EtichetteSezione();
    // a module may write a label again (a description, a name)
    for (size_t i = 0; i < size_t(m_etichette.size()) && i < etichette.size(); ++i) {
        QLabel *l = m_etichette[qsizetype(i)];
        if (!l || l->text() == etichette[i].Caption)
            continue;
        l->setText(etichette[i].Caption);
        // A label with a negative Width, or a left-aligned one, is as wide as its text and must
        // follow the new caption; the others keep their fixed width, inside which the text is
        // aligned.
        if (etichette[i].Width < 0 || etichette[i].Allineamento & Qt::AlignLeft)
            l->resize(l->sizeHint().width(), l->height());
    }
    for (size_t i = size_t(m_etichette.size()); i < etichette.size(); ++i) {
        const TEtichettaSezione &e = etichette[i];
        QFrame *pannello = m_vista->GetPanelPagina(e.Sezione);
        auto *l = new QLabel(e.Caption, pannello);
        QFont f = pannello->font();
        f.setPointSize(e.FontSize);
        l->setFont(f);
        l->setAttribute(Qt::WA_TranslucentBackground);
        QPalette p = l->palette();
        // The colour number holds red in its lowest byte: 0x0000FF is red, 0xFF0000 blue.
        p.setColor(QPalette::WindowText, QColor(e.FontColor & 0xFF, (e.FontColor >> 8) & 0xFF, (e.FontColor >> 16) & 0xFF));
        l->setPalette(p);
        l->setAlignment(e.Allineamento | Qt::AlignVCenter);
        int top = e.Top;
        // Riga counts from 1 and TopRiga from 0, so Riga 3 asks for row 2. With Riga at 0, or a
        // negative answer, the label stays at its own Top.
        if (e.Riga > 0)
            if (const int riga = m_vista->TopRiga(e.Sezione, e.Riga - 1); riga >= 0)
                top = riga;
        const int larghezza = e.Width >= 0 ? e.Width : l->sizeHint().width();
        // With Width 200 and a text of 80 pixels, a left-aligned label is 80 wide, while a
        // right-aligned or centred one keeps the 200 it needs to align in.
        l->setGeometry(e.Left, top, e.Allineamento & Qt::AlignLeft ? l->sizeHint().width() : larghezza, l->sizeHint().height());
        // A child created after its parent is on screen stays hidden until shown.
        l->show();
        m_etichette << l;
    }
}

// --- TVistaMaskForm

int TMaskFormQt::MostraModale()
{
    // The value of exec is not used: the form holds the answer, which is read once the window has
    // closed.
    exec();
    return m_form.RisultatoModale();
}

void TMaskFormQt::Chiudi()
{
    close();
}

// The focus to a box of the window, leaving the field being edited with its checks and events. A
// window that is not the active one (a question has just closed: the window manager gives the
// activation back a moment later) moves no focus and sends no exit: the field is left here, as the
// focus change would, and the box gets the focus when the window is active again.
bool TMaskFormQt::fuocoA(QWidget *Box)
{
    if (isActiveWindow()) {
        Box->setFocus(Qt::OtherFocusReason);
        // Leaving a field runs its checks inside setFocus, and they may end with the focus
        // elsewhere, so the answer is where the focus really is.
        return QApplication::focusWidget() == Box;
    }
    // focusWidget() of the window remembers its focused child even while another window is active,
    // when the application's own focus is elsewhere. The climb is needed because the focus may sit
    // in a widget inside the control.
    for (QWidget *x = focusWidget(); x && x != this; x = x->parentWidget())
        if (auto *c = dynamic_cast<TControlloCampo *>(x)) {
            if (!c->Lascia())
                return false;
            break;
        }
    Box->setFocus(Qt::OtherFocusReason);
    return focusWidget() == Box;
}

bool TMaskFormQt::PrendiFuocoSelezione()
{
    // Tested before fuocoA, which could otherwise make the current field run its exit for a box
    // that cannot take the focus.
    if (!m_selezione->isVisible() || !m_selezione->isEnabled())
        return false;
    return fuocoA(m_selezione);
}

bool TMaskFormQt::PrendiFuocoKey1()
{
    if (!m_key1->isVisible())
        return false;
    return fuocoA(m_key1);
}

bool TMaskFormQt::SelezioneHaFuoco() const
{
    return QApplication::focusWidget() == m_selezione;
}

TDoveFuoco TMaskFormQt::DoveFuoco(TMaskObj *&Campo) const
{
    // Cleared first, so that the caller gets a field only together with TDoveFuoco::Campo.
    Campo = nullptr;
    QWidget *w = QApplication::focusWidget();
    if (!w || w->window() != this)
        return TDoveFuoco::Altro;
    if (w == m_selezione)
        return TDoveFuoco::Selezione;
    if (w == m_key1)
        return TDoveFuoco::Key1;
    if (w == m_info || m_info->isAncestorOf(w))
        return TDoveFuoco::Info;
    // Climbs from the focused widget to the nearest control that still has a field; one whose
    // field was detached is passed over.
    for (QWidget *x = w; x && x != m_vista; x = x->parentWidget())
        if (auto *c = dynamic_cast<TControlloCampo *>(x); c && c->Campo()) {
            Campo = c->Campo();
            return TDoveFuoco::Campo;
        }
    return TDoveFuoco::Altro;
}

void TMaskFormQt::PreparaCampo(TMaskObj *Campo)
{
    if (Campo)
        m_vista->CostruisciPagina(Campo->LabelLink.Pagina);
}

void TMaskFormQt::ScorriPagine(int Pixel)
{
    // A negative Pixel scrolls up. The scroll bar keeps the value inside its range, so going too
    // far just stops at the end.
    m_vista->verticalScrollBar()->setValue(m_vista->verticalScrollBar()->value() + Pixel);
}

bool TMaskFormQt::EsportaPdf(const TStampaMaschera &Stampa)
{
    return EsportaMascheraPdf(*m_vista, Stampa);
}

void TMaskFormQt::AggiornaPagine()
{
    // The size must be settled first, as the range is reckoned from the height: 900 in a viewport
    // of 600 gives 0 to 305, and 400 gives 0, with nothing to scroll.
    m_vista->LayoutSezioni()->adjustSize();
    m_vista->verticalScrollBar()->setRange(0, qMax(0, m_vista->LayoutSezioni()->height() + 5 - m_vista->viewport()->height()));
    m_vista->PianificaCostruzione();
}

// --- events

void TMaskFormQt::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A window hidden and shown again gets this event again, but the form must be started only
    // once.
    if (m_mostrata)
        return;
    // Set before the calls below, so that a show event arriving during them does not start the
    // form again.
    m_mostrata = true;
    AdattaFormAMainForm(this, true, false);
    adattaAlloSchermo();
    // The focus starts in the key box (no event), as the mask's own focus does without window.
    if (m_key1->isVisibleTo(this))
        m_key1->setFocus(Qt::OtherFocusReason);
    m_form.FormShow();
}

// Wide enough to show its pages whole where the screen allows, and inside the screen's free area
// with its frame, so that the last line of a mask is never below the screen's edge; the user may
// resize or maximise it. Before the window manager has framed it, its title bar is reckoned.
void TMaskFormQt::adattaAlloSchermo()
{
    const QScreen *schermo = screen();
    if (!schermo)
        return;
    // Applies the pending layout, since the width of the view is measured below and would
    // otherwise be out of date.
    if (QLayout *l = layout())
        l->activate();
    const QRect libero = schermo->availableGeometry(), f = frameGeometry(), g = geometry();
    // What the frame adds on each side, from the outer and inner rectangles; all zero while there
    // is no frame yet.
    QMargins cornice(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    if (cornice.isNull())
        cornice.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    const QRect dentro = libero.marginsRemoved(cornice);
    // Adds what the view lacks: a window of 1100 whose view is 790 wide but wants 850 asks for
    // 1160. The next line cuts this to the screen.
    const int voluta = width() + qMax(0, m_vista->sizeHint().width() - m_vista->width());
    const int larghezza = qMin(qMax(width(), voluta), dentro.width());
    const int altezza = qMin(height(), dentro.height());
    // Centred, then held inside the area. The + 1 is there because right() is the last pixel: on 0
    // to 1919 without side borders, a width of 1160 gives 959 - 580 = 379, and the highest x
    // allowed is 760.
    const int x = qBound(dentro.left(), libero.center().x() - larghezza / 2, dentro.right() + 1 - larghezza);
    const int y = qBound(dentro.top(), this->y(), dentro.bottom() + 1 - altezza);
    setGeometry(x, y, larghezza, altezza);
}

// Every way of closing comes here. The form is asked only if it has not closed already, and a
// refusal leaves the window open with its modal loop running. The base closeEvent is not called,
// since it would call reject, which leads back to close.
void TMaskFormQt::closeEvent(QCloseEvent *e)
{
    if (!m_chiusuraAccettata) {
        if (!m_form.Chiusa()) {
            if (!m_form.CloseQuery()) {
                e->ignore();
                return;
            }
            m_form.FormClose();
        }
        // Set before done, which may itself send a close event: that one has to be accepted
        // without asking the form a second time.
        m_chiusuraAccettata = true;
        done(m_form.RisultatoModale());
    }
    e->accept();
}

void TMaskFormQt::reject()
{
    // Esc in a dialog ends here, and the base method would hide the window without a close event.
    // Going through close keeps the form's questions.
    close();
}

bool TMaskFormQt::focusNextPrevChild(bool next)
{
    TMaskObj *campo = nullptr;
    const TDoveFuoco dove = DoveFuoco(campo);
    // Among fields and the two key boxes the form decides the order of Tab; everywhere else, as in
    // the information panel, the toolkit's order applies.
    if (dove != TDoveFuoco::Campo && dove != TDoveFuoco::Selezione && dove != TDoveFuoco::Key1)
        return QDialog::focusNextPrevChild(next);
    m_form.SpostaFuoco(next);
    // The key counts as used even if the form left the focus where it was, so Qt does not move it
    // as well.
    return true;
}

// Sorts events by the watched object: the selection box, the information panel's viewport, the
// panel itself, and whatever remains is the page area. A new object given this filter would fall
// into the last case and drag the pages.
bool TMaskFormQt::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_selezione)
        return filtroSelezione(e);
    if (o->parent() == m_info && o != m_info) {
        // the panel's viewport: a new width wraps the lines again
        if (e->type() == QEvent::Resize)
            m_info->doItemsLayout();
        return false;
    }
    if (o == m_info) {
        if (e->type() == QEvent::FocusIn)
            m_form.EntraInfo();
        else if (e->type() == QEvent::FocusOut)
            QTimer::singleShot(0, this, [this] { m_form.EsciInfo(); });
        return false;
    }
    return trascinaPagine(e);
}

bool TMaskFormQt::filtroSelezione(QEvent *e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
        // The window coming back to the front is no new entry.
        if (!m_dentroSelezione) {
            m_dentroSelezione = true;
            m_form.EntraSelezione();
        }
        return false;
    case QEvent::FocusOut: {
        const auto motivo = static_cast<QFocusEvent *>(e)->reason();
        // A popup or a change of window is no exit. The flag stays true, so the focus coming back
        // does not count as an entry either.
        if (!m_dentroSelezione || motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason)
            return false;
        m_dentroSelezione = false;
        // The focus cannot be pulled back in the middle of its own change, so a refused exit
        // returns it from the event loop. The flag is already false, hence EntraSelezione runs
        // again.
        if (!m_form.EsciSelezione())
            QTimer::singleShot(0, m_selezione, [this] { m_selezione->setFocus(Qt::OtherFocusReason); });
        return false;
    }
    case QEvent::KeyPress: {
        // Enter and the function keys went to the mask's keys first.
        auto *k = static_cast<QKeyEvent *>(e);
        // Left to the box itself: digits-only input, which the validator checks, keys without text
        // such as the arrows, and Ctrl combinations.
        if (m_form.Stato().EditSelezione.SoloCifre || k->text().isEmpty() || k->modifiers() & Qt::ControlModifier)
            return false;
        // A null character means that the key is refused, and it is swallowed; a different one is
        // typed in its place.
        const QChar c = TMaskForm::FiltraTastoSelezione(k->text().at(0));
        if (c.isNull())
            return true;
        if (c != k->text().at(0)) {
            // insert puts the character at the cursor, over any selection. The form is then given
            // the whole text of the box, and true keeps the original key out.
            m_selezione->insert(QString(c));
            m_form.SetTestoSelezione(m_selezione->text());
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// The keys of the mask, once, as the focused control of this window receives them (not again while
// they go up to its parents, nor in other windows).
bool TMaskFormQt::filtroTasti(QObject *o, QKeyEvent *e)
{
    // A filter on the application also sees keys sent to the native window objects, which are not
    // widgets, and to other windows.
    if (!o->isWidgetType() || static_cast<QWidget *>(o)->window() != this)
        return false;
    QWidget *fuoco = QApplication::focusWidget();
    // Only the focused widget counts, or the window itself when nothing has the focus. This is
    // what keeps a key unused by a child from being handled again at each parent.
    if (fuoco ? o != fuoco : o != this)
        return false;
    const quint16 tasto = CodiceTastoVK(e->key());
    return tasto != 0 && m_form.GestisciTasto(tasto, e->modifiers());
}

// Dragging the page area with the left button scrolls it.
bool TMaskFormQt::trascinaPagine(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() != Qt::LeftButton)
            return false;
        // Screen coordinates, because the watched widgets move as the area scrolls and a position
        // relative to them would shift along.
        m_yMouseMove = int(m->globalPosition().y());
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        return false;
    }
    case QEvent::MouseMove: {
        if (m_yMouseMove < 0)
            return false;
        const int y = int(static_cast<QMouseEvent *>(e)->globalPosition().y());
        // The content follows the hand: from 300 down to 310 the value drops by 10. The last
        // height is then renewed, so each move counts only its own step.
        m_vista->verticalScrollBar()->setValue(m_vista->verticalScrollBar()->value() - (y - m_yMouseMove));
        m_yMouseMove = y;
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Override cursors are stacked, so one is taken off only if a drag was under way; a
        // release of its own must not remove someone else's.
        if (m_yMouseMove >= 0) {
            m_yMouseMove = -1;
            QApplication::restoreOverrideCursor();
        }
        return false;
    default:
        return false;
    }
}

// Lets the form logic open this window and its dialogs through function objects, without knowing
// the classes. It has to run before a form asks for its window.
void InstallaFinestraMaskForm()
{
    // Starts from the services already registered and replaces only the entries below, so the
    // others keep their value.
    TServiziFinestraMaskForm s = ServiziFinestraMaskForm();
    s.CreaFinestra = [](TMaskForm &Form) -> std::unique_ptr<TVistaMaskForm> { return std::make_unique<TMaskFormQt>(Form); };
    s.VisualizzaStatusBarMain = [](bool Visibile) { VisualizzaStatusBarMain(Visibile); };
    s.TestoIntestazione = [] {
        QString testo;
        GetTestoIntestazione(testo);
        return testo;
    };
    s.CreaCodiceFiscale = [] {
        QString codice;
        // Without a UniDB the dialog gets a default QSqlDatabase, which is an invalid connection,
        // not a null pointer.
        GetCodiceFiscaleDaForm(codice, UniDB ? UniDB->Connessione() : QSqlDatabase());
        return codice;
    };
    s.InputCodice = [](QString &Codice, const QString &Caption, const QString &Etichetta) {
        return InputCodiceForm(Codice, Caption, Etichetta);
    };
    s.CopiaInAppunti = [](const QString &Testo) { CopiaInAppunti(Testo); };
    ImpostaServiziFinestraMaskForm(std::move(s));
}
