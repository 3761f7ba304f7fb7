/*
 * Builds the main window in code and links its boxes, buttons and section tree to the session that
 * holds the declarant's state. The widgets keep text and the session does the work: an operation
 * on the boxes copies them into the session, runs there, and has its outcome written back and the
 * view redrawn. Two flags break the loops this would cause: one silences validation on leaving the
 * declarant box while an operation or a mask runs, the other marks text the program itself writes
 * into the widgets. The tree stays empty until CaricaAlberoQuadri is called, and the declarants'
 * drop-down is read later still, after the first paint.
 */
#include "app/ui/mainform.h"
#include "app/ui/modellolookup.h"

#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/dichiarante/aperturaquadri.h"
#include "app/core/principale/busfinestra.h"
#include "app/core/principale/comandimain.h"
#include "app/core/dichiarante/listedichiaranti.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/ui/filtroeventi.h"
#include "app/ui/mainformcornice.h"
#include "app/ui/noteform.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/dialoghi/creacodfiscform.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The five states must stay distinguishable and match the legend.
QColor coloreStato(int indice)
{
    switch (indice) {
    case iqCompilato: return QColor(46, 160, 67);
    case iqDaRivedere: return QColor(230, 160, 0);
    case iqDaRicalcolare: return QColor(210, 50, 50);
    case iqAnnoPrecedente: return QColor(60, 110, 200);
    // iqVuoto has no case of its own: it takes this light grey, and so does an index outside the
    // known states.
    default: return QColor(Qt::lightGray);
    }
}

QIcon disegnaIconaStato(const QColor &colore)
{
    QPixmap p(16, 16);
    // A new pixmap holds undefined pixels, so it is cleared before drawing; otherwise the corners
    // around the disc could show rubbish.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(colore);
    g.setPen(colore.darker());
    // A disc of 12 pixels starting at 2 leaves a 2 pixel margin on each side of the 16 pixel
    // square, room for the smoothed outline.
    g.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

// Position i gives the state drawn beside legend entry i. mostraLegenda writes m_albero.Legenda[i]
// next to the same marker, so both must keep the same order.
const int IconeLegenda[lgNumero] = {iqVuoto, iqCompilato, iqDaRivedere, iqDaRicalcolare, iqAnnoPrecedente};

// Background of the declarant box while it has the focus; leaving it for another widget turns it
// white again.
const QColor ColoreBoxAttivo(225, 255, 196);
const QColor ColoreGruppoSolaLettura(192, 192, 192);
// Third column of the tree, counting from 0, where the button that opens a section's rows sits. It
// must stay below the column count set in the constructor.
constexpr int ColonnaTabella = 2;
// Characters the declarant box shows: a code and the start of its name.
constexpr int LarghezzaCasellaDichiarante = 40;

// Changes the box's own palette and leaves the application's alone. The placeholder gets a mid
// grey, so that it can be told from typed text.
void coloraSfondo(QWidget *box, const QColor &colore)
{
    // the boxes keep their light colours in every skin, so their text stays dark to be read
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colore);
    p.setColor(QPalette::Text, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0x5c, 0x5c, 0x5c));
    box->setPalette(p);
}

// Qt gives the main Enter key and the one on the numeric keypad different codes; both must count.
bool tastoInvio(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// What the declarant box accepts besides control keys: blank, digits, A-Z and "_".
bool carattereAmmesso(QChar c)
{
    // Lower case a-z is absent on purpose: tastoDichiarante turns those letters into capitals
    // before it asks here. Accented letters and punctuation are refused.
    return c == QLatin1Char(' ') || c == QLatin1Char('_') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Rebuilds a node from the number stored in the tree item. Text and icon stay blank, so use the
// result for what comes from Dati alone. A null item, or a title row, which stores no number,
// gives Dati 0.
TNodoQuadro nodoDi(const QTreeWidgetItem *item)
{
    return TNodoQuadro{QString(), item ? item->data(0, Qt::UserRole).toUInt() : 0u, 0, {}};
}

} // namespace

// The order matters here: the widgets come first, then the session's callbacks and the event
// filters that use them, then the initial texts. The session's Evento is connected last, when the
// frame made by creaCornice exists.
TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    auto *centro = new QWidget(this);
    auto *riga = new QHBoxLayout(centro);

    // selection column
    auto *selezione = new QGroupBox(QStringLiteral("Selezione"));
    auto *colonna = new QVBoxLayout(selezione);
    m_gruppo = new QWidget;
    m_gruppo->setObjectName(QStringLiteral("LayoutGruppo"));
    auto *colonnaGruppo = new QVBoxLayout(m_gruppo);
    colonnaGruppo->setContentsMargins(0, 0, 0, 0);
    m_labelGruppo = new QLabel;
    colonnaGruppo->addWidget(m_labelGruppo);
    auto *rigaGruppo = new QHBoxLayout;
    m_editGruppo = new QLineEdit;
    m_editGruppo->setObjectName(QStringLiteral("EditGruppo"));
    // The group's code is not typed: it comes from the list of groups or from the configuration,
    // and Delete empties it through tastoGruppo.
    m_editGruppo->setReadOnly(true);
    rigaGruppo->addWidget(m_editGruppo, 1);
    m_bottoneGruppo = new QPushButton(QStringLiteral("Elenco gruppi"));
    m_bottoneGruppo->setObjectName(QStringLiteral("ButtonSelezionaGruppo"));
    rigaGruppo->addWidget(m_bottoneGruppo);
    colonnaGruppo->addLayout(rigaGruppo);
    colonna->addWidget(m_gruppo);
    m_labelDichiarante = new QLabel;
    colonna->addWidget(m_labelDichiarante);
    m_dich = new QComboBox;
    m_dich->setObjectName(QStringLiteral("EditDichiarante"));
    m_dich->setEditable(true);
    // Enter in an editable combo would otherwise add the typed text as a new row, and the rows
    // must match the session's lookup one for one.
    m_dich->setInsertPolicy(QComboBox::NoInsert);
    m_dich->setMaxVisibleItems(20);
    // Thousands of declarants: the rows are made when shown, all of one height, and the box has a
    // width of its own instead of the widest row's.
    auto *vistaDich = new QListView;
    vistaDich->setUniformItemSizes(true);
    m_dich->setView(vistaDich);
    // Row r of this model has to be row r of m_sessione.Lookup: filtering, completion and
    // single-row updates all pass row numbers from one to the other.
    m_lookup = new TModelloLookup(m_sessione, m_dich);
    m_dich->setModel(m_lookup);
    m_dich->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_dich->setMinimumContentsLength(LarghezzaCasellaDichiarante);
    // no incremental search: a code typed is never completed into another row's text
    m_dich->setCompleter(nullptr);
    m_dich->lineEdit()->setPlaceholderText(PrgConf.CheckCFInStatoQuadri
                                               ? QStringLiteral("Inserire Cognome / Denominazione oppure Codice fiscale / partita iva")
                                               : QStringLiteral("Inserire il: ") + PrgConf.SelDich.LabelCaption);
    colonna->addWidget(m_dich);
    m_labelDich = new QLabel;
    m_labelDich->setWordWrap(true);
    colonna->addWidget(m_labelDich);
    m_elenco = new QPushButton(QStringLiteral("Elenco dichiaranti"));
    m_nuovo = new QPushButton(QStringLiteral("Nuovo dichiarante"));
    m_creaCF = new QPushButton(QStringLiteral("Crea codice fiscale"));
    auto *recenti = new QPushButton(QStringLiteral("Dichiaranti recenti"));
    auto *bottoniLista = new QGridLayout;
    bottoniLista->addWidget(m_elenco, 0, 0);
    bottoniLista->addWidget(m_nuovo, 0, 1);
    bottoniLista->addWidget(m_creaCF, 1, 0);
    bottoniLista->addWidget(recenti, 1, 1);
    colonna->addLayout(bottoniLista);
    m_verificata = new QCheckBox(QStringLiteral("Dichiarazione verificata"));
    m_verificata->setToolTip(QStringLiteral("Spuntare quando la dichiarazione è controllata e pronta: solo le dichiarazioni "
                                            "verificate entrano nel file telematico"));
    m_verificata->setVisible(PrgConf.GestioneVerificata);
    colonna->addWidget(m_verificata);
    m_verificataDa = new QLabel;
    colonna->addWidget(m_verificataDa);
    auto *labelAppunti = new QLabel(QStringLiteral("<a href=\"appunti\">Appunti</a>"));
    labelAppunti->setObjectName(QStringLiteral("LayoutAppunti"));
    // the link keeps the colour of the skin it was drawn in: it is drawn again when the skin changes
    TFiltroEventi::Installa(labelAppunti, [labelAppunti](QEvent *e) {
        if (e->type() == QEvent::PaletteChange) {
            const QString testo = labelAppunti->text();
            labelAppunti->clear();
            labelAppunti->setText(testo);
        }
        return false;
    });
    colonna->addWidget(labelAppunti);
    m_appunti = new QPlainTextEdit;
    m_appunti->setObjectName(QStringLiteral("MemoDich"));
    colonna->addWidget(m_appunti, 1);
    selezione->setFixedWidth(300);
    riga->addWidget(selezione);

    // sections panel
    auto *colonnaPannello = new QVBoxLayout;
    m_header = new QLabel;
    m_header->setAlignment(Qt::AlignCenter);
    QFont f = m_header->font();
    f.setBold(true);
    m_header->setFont(f);
    colonnaPannello->addWidget(m_header);
    m_pannello = new QWidget;
    auto *pannello = new QVBoxLayout(m_pannello);
    pannello->setContentsMargins(0, 0, 0, 0);
    m_albero_w = new QTreeWidget;
    m_albero_w->setColumnCount(3);
    m_albero_w->setHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Elementi"), QString()});
    m_albero_w->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_albero_w->header()->setStretchLastSection(false);
    // as wide as its title at least, in every font and skin
    m_albero_w->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_albero_w->header()->resizeSection(ColonnaTabella, 24);
    // A double click opens the section through apriNodo, so it must not fold or unfold the row as
    // well.
    m_albero_w->setExpandsOnDoubleClick(false);
    pannello->addWidget(m_albero_w, 1);
    auto *legenda = new QHBoxLayout;
    for (int i = 0; i < lgNumero; ++i) {
        // each state with the marker the tree shows for it
        m_voceLegenda[i] = new QWidget;
        auto *voce = new QHBoxLayout(m_voceLegenda[i]);
        voce->setContentsMargins(0, 0, 6, 0);
        voce->setSpacing(3);
        auto *marcatore = new QLabel;
        // Taken from iconaStato, the same source as the tree's icons, so a changed colour shows in
        // both places.
        marcatore->setPixmap(iconaStato(IconeLegenda[i]).pixmap(16, 16));
        voce->addWidget(marcatore);
        m_legenda[i] = new QLabel;
        voce->addWidget(m_legenda[i]);
        legenda->addWidget(m_voceLegenda[i]);
    }
    legenda->addStretch(1);
    pannello->addLayout(legenda);
    auto *bottoni = new QHBoxLayout;
    m_espandi = new QPushButton(QStringLiteral("Espandi lista"));
    m_stati = new QPushButton(QStringLiteral("Aggiornamento stati "));
    m_stati->setToolTip(QStringLiteral("Aggiorna gli stati di compilazione di tutti i modelli"));
    m_rimuovi = new QPushButton(QStringLiteral("Rimuovi flag da rivedere "));
    m_rimuovi->setToolTip(QStringLiteral("Rimuove il flag da rivedere da tutti i modelli"));
    for (auto *b : {m_espandi, m_stati, m_rimuovi})
        bottoni->addWidget(b);
    bottoni->addStretch(1);
    pannello->addLayout(bottoni);
    colonnaPannello->addWidget(m_pannello, 1);
    // Until "Compilazione" opens the sections, the centre says how to begin: the application
    // button's own words.
    m_benvenuto = new QWidget;
    m_benvenuto->setObjectName(QStringLiteral("Benvenuto"));
    auto *benvenuto = new QVBoxLayout(m_benvenuto);
    // The spare height is split 1 above to 2 below, which puts the page above the middle: with 300
    // spare pixels, 100 go above and 200 below.
    benvenuto->addStretch(1);
    auto *titolo = new QLabel(PrgConf.AppInfo.Titolo);
    titolo->setObjectName(QStringLiteral("TitoloBenvenuto"));
    QFont grande = titolo->font();
    // Scales from the font in use instead of fixing a size: a 10 point font gives an 18 point
    // title.
    grande.setPointSizeF(grande.pointSizeF() * 1.8);
    grande.setBold(true);
    titolo->setFont(grande);
    titolo->setAlignment(Qt::AlignCenter);
    benvenuto->addWidget(titolo);
    auto *apri = new QCommandLinkButton(NomeTabCompilazione, QStringLiteral("Fare clic qui per aprire o inserire un nuovo dichiarante."));
    apri->setObjectName(QStringLiteral("ApriCompilazione"));
    apri->setMinimumWidth(420);
    auto *centrato = new QHBoxLayout;
    centrato->addStretch(1);
    centrato->addWidget(apri);
    centrato->addStretch(1);
    benvenuto->addLayout(centrato);
    benvenuto->addStretch(2);
    colonnaPannello->addWidget(m_benvenuto, 1);
    riga->addLayout(colonnaPannello, 1);
    setCentralWidget(centro);
    resize(1100, 720);

    // Called by the session when its state changes, so the labels, the verified box, the notes and
    // the tree follow without the session knowing the widgets.
    m_sessione.Cambiato = [this] { aggiornaVista(); };
    m_sessione.QuadriDaRivedere = [this](const QString &s) { return m_albero.TestiConStato(s, QLatin1Char('R')); };
    // around every mask the panel is hidden and shown back
    m_sessione.PrimaDellaMaschera = [this] {
        // while a mask runs, leaving the box (for the mask) validates nothing
        m_skipEventEditDich = true;
        NascondiPannelloQuadri();
        VisualizzaStatusBarMain(false);
    };
    // Also clears m_skipEventEditDich, so leaving the declarant box validates again once the mask
    // is gone.
    m_sessione.DopoLaMaschera = [this] { MostraPannelloQuadri(); };
    // A declarant being opened is not drawn before it is read: while its lock is taken (waiting,
    // maybe, for another workstation) the welcome page stands in for its sections.
    m_sessione.PrimaDelBlocco = [this] {
        // With the panel already hidden there is nothing to replace, and m_pannelloSospeso stays
        // false so that eseguiSuiBox will not try to bring the panel back.
        if (!PannelloQuadriVisibile())
            return;
        m_pannelloSospeso = true;
        // Noted before the panel is hidden, because hiding the widget with the focus makes Qt move
        // it elsewhere.
        m_fuocoSospeso = QApplication::focusWidget();
        m_pannello->setVisible(false);
        m_header->setVisible(false);
        m_benvenuto->setVisible(true);
    };
    // a state update reaches the window as its message, which refreshes the tree only while shown
    ImpostaNotificaStatoQuadri([] { BusMainForm().Invia(WM_STATO_QUADRI, CMD_STATI_AGGIORNATI, 0); });

    // declarant box: typing, filtering, colours, leaving
    // the combo holds the focus and hands keys to its line edit: its events are watched
    QLineEdit *editDich = m_dich->lineEdit();
    // A handler that returns true swallows the event; false lets the box treat it as usual.
    TFiltroEventi::Installa(m_dich, [this, editDich](QEvent *e) {
        switch (e->type()) {
        case QEvent::KeyPress: return tastoDichiarante(static_cast<QKeyEvent *>(e));
        // the wheel over the closed box would step through the declarations
        case QEvent::Wheel: return !m_dich->view()->isVisible();
        // A box that is read only or disabled keeps its plain colour, so the highlight appears
        // just where typing is possible.
        case QEvent::FocusIn:
            if (!editDich->isReadOnly() && m_dich->isEnabled())
                coloraSfondo(editDich, ColoreBoxAttivo);
            return false;
        case QEvent::FocusOut: {
            // the drop-down, a dialog or another program took the focus for a while: it comes back here
            const Qt::FocusReason motivo = static_cast<QFocusEvent *>(e)->reason();
            // In these cases the box also keeps its highlight, and no validation starts behind the
            // open list or the other window.
            if (motivo == Qt::PopupFocusReason || motivo == Qt::ActiveWindowFocusReason)
                return false;
            coloraSfondo(editDich, Qt::white);
            if (PannelloQuadriVisibile() && !m_skipEventEditDich) {
                // The widget that gets the focus is noted now and may be destroyed before the
                // timer fires. "nessuno" tells the two nulls apart: nobody took the focus, which
                // still validates, or the target has died, which does nothing.
                QPointer<QWidget> destinazione = QApplication::focusWidget();
                const bool nessuno = destinazione.isNull();
                // Validation can open a dialog or move the focus, so it waits until Qt has
                // finished the current focus change. The flag is tested again inside, as an
                // operation may have started in between.
                QTimer::singleShot(0, this, [this, destinazione, nessuno] {
                    if (!m_skipEventEditDich && (nessuno || destinazione))
                        uscitaDichiarante(destinazione.data());
                });
            }
            return false;
        }
        default: return false;
        }
    });
    // A refusal holds for the refused text alone. After "ABC" is refused, typing "ABCD" clears it,
    // while the same code in other case or with blanks around it leaves it standing.
    connect(m_dich, &QComboBox::editTextChanged, this, [this](const QString &testo) {
        if (testo.trimmed().compare(m_testoRifiutato, Qt::CaseInsensitive) != 0)
            m_rifiutato = false;
        filtraLookup(testo);
    });
    // with the keys and the wheel of the closed box held back, only a choice from the open list
    // activates a row
    connect(m_dich, &QComboBox::activated, this, [this](int i) {
        // The row's data replaces whatever text the choice put in the box, and is then validated
        // as if it had been typed and confirmed with Enter.
        m_dich->setEditText(m_dich->itemData(i).toString());
        convalidaDallaCasella();
    });

    // group box
    TFiltroEventi::Installa(m_editGruppo, [this](QEvent *e) {
        if (e->type() == QEvent::KeyPress)
            return tastoGruppo(static_cast<QKeyEvent *>(e));
        // Same pattern as the declarant box: the destination is noted now and judged after the
        // focus change is complete. A popup opened from the box does not count as leaving it.
        if (e->type() == QEvent::FocusOut && PannelloQuadriVisibile() &&
            static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
            QPointer<QWidget> destinazione = QApplication::focusWidget();
            const bool nessuno = destinazione.isNull();
            QTimer::singleShot(0, this, [this, destinazione, nessuno] {
                if (nessuno || destinazione)
                    uscitaGruppo(destinazione.data());
            });
        }
        return false;
    });
    connect(m_bottoneGruppo, &QPushButton::clicked, this, [this] { ApriGruppo(); });

    // notes: read when the memo is entered, written when it is left
    TFiltroEventi::Installa(m_appunti, [this](QEvent *e) {
        if (e->type() == QEvent::FocusIn) {
            // Read again at every entry, so editing starts from the stored notes and not from an
            // older copy in the session.
            m_sessione.LeggiAppunti();
            // Without this flag setPlainText would fire textChanged and be taken for typing by the
            // user.
            m_aggiornando = true;
            if (m_appunti->toPlainText() != m_sessione.Appunti)
                m_appunti->setPlainText(m_sessione.Appunti);
            m_aggiornando = false;
        } else if (e->type() == QEvent::FocusOut) {
            // The memo's text goes into the session first, because SalvaAppunti takes no text of
            // its own.
            m_sessione.Appunti = m_appunti->toPlainText();
            m_sessione.SalvaAppunti();
        }
        return false;
    });

    TFiltroEventi::Installa(m_albero_w, [this](QEvent *e) {
        return e->type() == QEvent::KeyPress && tastoAlbero(static_cast<QKeyEvent *>(e));
    });
    connect(m_albero_w, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { apriNodo(item); });
    // the panel's commands go the way of every command: the window's own work, then the edition
    inviaComando(m_espandi, CMD_ESPANDI_LISTA);
    inviaComando(m_stati, CMD_AGGIORNA_STATI);
    inviaComando(m_rimuovi, CMD_RIMUOVI_FLAG_DA_RIVEDERE);
    // Connected to clicked and not toggled: clicked comes from the user, while the setChecked of
    // aggiornaVista would raise toggled too.
    connect(m_verificata, &QCheckBox::clicked, this, [this](bool spuntata) {
        if (m_aggiornando)
            return;
        // Whatever the session decides, eseguiSuiBox ends in aggiornaVista, which sets the tick to
        // the session's value. A refused change therefore unticks itself.
        eseguiSuiBox([&] { return m_sessione.CambiaDichiarazioneVerificata(spuntata); });
    });
    // Keeps the session's copy level with the typing. Otherwise an aggiornaVista in mid-edit would
    // find the two texts different and put the old one back over the new.
    connect(m_appunti, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_aggiornando)
            m_sessione.Appunti = m_appunti->toPlainText();
    });
    connect(labelAppunti, &QLabel::linkActivated, this, [this] {
        // Setting the text fires textChanged, which copies it into the session; the save on the
        // next line relies on that copy, so the two must stay in this order.
        m_appunti->setPlainText(ViewNoteForm(m_appunti->toPlainText(), this));
        m_sessione.SalvaAppunti();
    });
    connect(apri, &QCommandLinkButton::clicked, this, [this] { Comandi().ClickBottoneApplicazione(); });
    inviaComando(m_elenco, CMD_APRI_DICHIARANTE);
    inviaComando(m_nuovo, CMD_APRI_ANAGRAFICA_CENTRALE);
    connect(m_creaCF, &QPushButton::clicked, this, [this] { CreaCodiceFiscaleDichiarante(); });
    connect(recenti, &QPushButton::clicked, this, [this] { apriLista(&::ApriDichiarantiRecenti); });
    // The focus may be on the combo or on the line edit inside it, so the shortcut covers the box
    // and its children. The same key on the group box opens the groups instead.
    inviaComando(new QShortcut(QKeySequence(Qt::Key_F8), m_dich, nullptr, nullptr, Qt::WidgetWithChildrenShortcut),
                 CMD_APRI_DICHIARANTE);
    inviaComando(new QShortcut(QKeySequence(Qt::Key_F7), m_dich, nullptr, nullptr, Qt::WidgetWithChildrenShortcut),
                 CMD_APRI_ANAGRAFICA_CENTRALE);
    auto *f8Gruppo = new QShortcut(QKeySequence(Qt::Key_F8), m_editGruppo, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f8Gruppo, &QShortcut::activated, this, [this] { ApriGruppo(); });
    InitSelGruppo();
    InitSelDich();
    // Runs before the frame exists, which is why aggiornaVista tests m_cornice, and before the
    // tree has rows, which AggiornaInfoSQ tolerates.
    aggiornaVista();
    creaCornice();
    // the session's events take the window's way to the edition
    m_sessione.Evento = [this](quint32 Msg, int Param, int Valore) { return DoHandleEvent(Msg, Param, Valore); };
}

// The id travels twice: as a property, so that the command can be found on the widget, and inside
// the click handler, which sends it as a menu message through DoHandleEvent.
void TMainForm::inviaComando(QAbstractButton *Bottone, int Id)
{
    Bottone->setProperty(ProprietaIdComando, Id);
    connect(Bottone, &QAbstractButton::clicked, this, [this, Id] { DoHandleEvent(MSG_ON_MENU, Id, 0); });
}

// Same route for a key, so a shortcut and a button with the same id end in the same command.
void TMainForm::inviaComando(QShortcut *Tasto, int Id)
{
    Tasto->setProperty(ProprietaIdComando, Id);
    connect(Tasto, &QShortcut::activated, this, [this, Id] { DoHandleEvent(MSG_ON_MENU, Id, 0); });
}

TMainForm::~TMainForm()
{
    // The notification is registered outside the window and outlives it, so it is removed first; a
    // state update during or after the destruction must not send a message here.
    ImpostaNotificaStatoQuadri(nullptr);
    // the session goes before the widgets: the drop-down must not read it while they are destroyed
    m_lookup->Svuota();
}

// Applies the group settings of the configuration. An empty button caption keeps the one given in
// the constructor.
void TMainForm::InitSelGruppo()
{
    const auto &sel = PrgConf.SelGruppo;
    m_labelGruppo->setText(sel.LabelCaption);
    ImpostaGruppo(sel.EditTextValue);
    m_editGruppo->setToolTip(QString());
    if (!sel.CaptionButton.isEmpty())
        m_bottoneGruppo->setText(sel.CaptionButton);
    m_bottoneGruppo->setToolTip(sel.HintEditButton);
    // Disabled as well as hidden: ApriGruppo tests isEnabled alone, so hiding the box would not be
    // enough to stop the command.
    m_editGruppo->setEnabled(sel.Visibile);
    m_bottoneGruppo->setEnabled(sel.Visibile);
    m_gruppo->setVisible(sel.Visibile);
    if (sel.Visibile)
        coloraSfondo(m_editGruppo, ColoreGruppoSolaLettura);
}

// Applies the declarant settings of the configuration. It may follow the lookup's creation but
// does not read the rows, so it is cheap at start-up.
void TMainForm::InitSelDich()
{
    const auto &sel = PrgConf.SelDich;
    const QString caption = sel.LabelCaption.isEmpty() ? QStringLiteral("Dichiarante") : sel.LabelCaption;
    m_labelDichiarante->setText(caption);
    m_dich->setEditText(sel.EditTextValue);
    // The longest code the box takes is read from the resource. With LenCampo 16, typing stops at
    // the 16th character; a missing resource or a 0 sets no limit here.
    const int lunghezza = EsisteResInfo(sel.IdRes) ? ReadIntegerRes(sel.IdRes, QStringLiteral("key1"), QStringLiteral("LenCampo"), 0) : 0;
    if (lunghezza > 0)
        m_dich->lineEdit()->setMaxLength(lunghezza);
    if (!sel.CaptionButton.isEmpty())
        m_elenco->setText(sel.CaptionButton);
    m_elenco->setToolTip(sel.HintEditButton);
    // Built from the caption, so the two agree: "Dichiarante" gives "Nuovo dichiarante".
    m_nuovo->setText(QStringLiteral("Nuovo ") + caption.toLower());
}

// Writes the text without validating it. The change still passes through editTextChanged, so it is
// turned to upper case and the list is filtered.
void TMainForm::ImpostaDichiarante(const QString &codice)
{
    m_dich->setEditText(codice);
}

void TMainForm::ImpostaGruppo(const QString &codice)
{
    m_editGruppo->setText(codice);
}

QString TMainForm::TestoDichiarante() const
{
    return m_dich->currentText();
}

QString TMainForm::TestoGruppo() const
{
    return m_editGruppo->text();
}

// First half of the exchange: box texts into the session. Session calls that work on the boxes
// read these copies, so a caller that skips eseguiSuiBox has to do this itself.
void TMainForm::copiaBox()
{
    m_sessione.TestoDichiarante = m_dich->currentText();
    m_sessione.TestoGruppo = m_editGruppo->text();
    m_sessione.HintGruppo = m_editGruppo->toolTip();
}

// Second half of the exchange: the session's texts back into the boxes, then the rest of the view.
// The declarant box is written only when it differs, which spares the cursor and a useless
// filtering of the list.
void TMainForm::mostraBox()
{
    if (m_dich->currentText() != m_sessione.TestoDichiarante)
        m_dich->setEditText(m_sessione.TestoDichiarante);
    // what the operation changed in the drop-down (a declarant created, say)
    if (m_sessione.LookupRicaricato || !m_sessione.ModificheLookup.isEmpty())
        mostraLookup();
    m_editGruppo->setText(m_sessione.TestoGruppo);
    m_editGruppo->setToolTip(m_sessione.HintGruppo);
    aggiornaVista();
}

// Common frame for operations on the boxes: make sure the lookup is read, copy the boxes in, run,
// write back. It returns the operation's own result unchanged. The caller remains in charge of the
// focus and of opening the sections.
bool TMainForm::eseguiSuiBox(const std::function<bool()> &Operazione)
{
    assicuraLookup();
    copiaBox();
    bool esito = false;
    {
        // While the operation runs, a dialog may take the focus from the declarant box; with the
        // flag up that starts no second validation inside the first. The inner block restores the
        // old value even if the operation throws.
        const QScopedValueRollback<bool> salta(m_skipEventEditDich, true);
        esito = Operazione();
    }
    mostraBox();
    // True when PrimaDelBlocco swapped the panel for the welcome page. exchange also resets it, so
    // the swap is undone once. An open declarant, not the result of the operation, decides whether
    // the sections return.
    if (std::exchange(m_pannelloSospeso, false)) {
        if (!DichiarazioneCorrente().CodFiscEsteso.isEmpty()) {
            m_benvenuto->setVisible(false);
            m_header->setVisible(true);
            m_pannello->setVisible(true);
            if (m_fuocoSospeso && m_fuocoSospeso->isVisible())
                m_fuocoSospeso->setFocus();
        } else {
            // refused (its lock held elsewhere, say): back to where a declarant is chosen
            NascondiPannelloQuadri();
            VisualizzaStatusBarMain(true);
            FocusDichiarante();
        }
    }
    return esito;
}

// Fills the tree from the file of sections in two levels, titles and their children. Widget rows
// keep the order of m_albero.Titoli, which AggiornaInfoSQ depends on to match them by position.
void TMainForm::CaricaAlberoQuadri()
{
    m_albero.CaricaAlberoQuadri(PrgConf.NomeFileSQ);
    m_albero_w->clear();
    for (const TTitoloQuadri &t : m_albero.Titoli) {
        auto *titolo = new QTreeWidgetItem(m_albero_w, {t.Testo});
        QFont f = titolo->font(0);
        f.setBold(true);
        titolo->setFont(0, f);
        for (const TNodoQuadro &n : t.Figli) {
            auto *figlio = new QTreeWidgetItem(titolo, {n.Testo});
            // This number is the item's one link to its section: nodoDi rebuilds the node from it
            // when the row is opened.
            figlio->setData(0, Qt::UserRole, n.Dati);
            figlio->setTextAlignment(1, Qt::AlignCenter);
            // the list of the section's rows
            auto *tabella = new QToolButton;
            tabella->setObjectName(QStringLiteral("ButtonTabella"));
            tabella->setText(QStringLiteral("…"));
            tabella->setAutoRaise(true);
            m_albero_w->setItemWidget(figlio, ColonnaTabella, tabella);
            // The button remembers its own item, because a click on it need not make that row the
            // current one.
            connect(tabella, &QToolButton::clicked, this, [this, figlio] { apriNodoElementi(figlio); });
        }
    }
    if (m_albero_w->topLevelItemCount() > 0)
        m_albero_w->topLevelItem(0)->setExpanded(true);
    // Thousands of declarants take a while to read: the window shows first, the drop-down follows
    // (an operation on the boxes before then reads it at once).
    m_lookupDaLeggere = true;
    if (isVisible())
        assicuraLookup();
    AggiornaInfoSQ();
}

// The base class handles the event first. The read is then put off with a timer, so that the paint
// finishes before a long load begins. Several paints may queue several timers, but the first one
// lowers the flag and the others find nothing to do.
bool TMainForm::event(QEvent *Evento)
{
    const bool esito = QMainWindow::event(Evento);
    if (Evento->type() == QEvent::Paint && m_lookupDaLeggere)
        QTimer::singleShot(0, this, [this] { assicuraLookup(); });
    return esito;
}

// Costs nothing once the list is read, so any code about to use the lookup can call it first.
void TMainForm::assicuraLookup()
{
    if (m_lookupDaLeggere)
        AggiornaLookupAnagraficaDichiarante();
}

void TMainForm::AggiornaLookupAnagraficaDichiarante()
{
    // Lowered before the read-only test: a read-only box never needs the list, and a flag left up
    // would make each paint queue another attempt.
    m_lookupDaLeggere = false;
    if (m_dich->lineEdit()->isReadOnly())
        return;
    copiaBox();
    m_sessione.AggiornaLookupAnagraficaDichiarante();
    mostraLookup();
}

// Lighter than a full refresh: the session updates its lookup for one code, and mostraLookup
// applies what it noted as changed.
void TMainForm::AggiornaLookupNome(const QString &CodiceReale)
{
    if (m_dich->lineEdit()->isReadOnly())
        return;
    copiaBox();
    m_sessione.AggiornaLookupNome(CodiceReale);
    mostraLookup();
}

// Brings the drop-down level with the session's lookup, by single rows when possible and by a full
// reload otherwise, then refreshes the declarant's label. The typed text survives in both cases.
void TMainForm::mostraLookup()
{
    const QString testo = m_dich->currentText();
    const int iKey = m_sessione.Lookup.IndiceCampo(QStringLiteral("key1"));
    int inserite = 0;
    for (const auto &m : std::as_const(m_sessione.ModificheLookup))
        inserite += m.Inserita ? 1 : 0;
    // Changes to the rows can alter the edit text; with signals live each of them would run the
    // filter over the whole list.
    m_dich->blockSignals(true);
    // Single rows are applied only if the counts add up. With 5000 rows shown and 1 inserted, the
    // lookup must have 5001; any other number means the box is out of step and must be reloaded.
    if (!m_sessione.LookupRicaricato && iKey >= 0 && m_dich->count() + inserite == m_sessione.Lookup.NumeroRighe()) {
        // only the rows that changed: a declarant added costs one row, not the whole list
        auto *vista = qobject_cast<QListView *>(m_dich->view());
        // Taken in the order the session noted them. A touched row has its hidden state worked out
        // again, since a new name may match the typed text or cease to.
        for (const auto &m : std::as_const(m_sessione.ModificheLookup)) {
            if (m.Inserita)
                m_lookup->Inserita(m.Riga);
            else
                m_lookup->Cambiata(m.Riga);
            if (vista)
                vista->setRowHidden(m.Riga, !m_sessione.RigaNelLookup(m.Riga, testo));
        }
        m_dich->setEditText(testo);
        m_dich->blockSignals(false);
    } else {
        m_lookup->Ricarica();
        m_dich->setEditText(testo);
        // Signals come back before the filter runs: on lower case text filtraLookup just rewrites
        // the box and counts on editTextChanged to call it again.
        m_dich->blockSignals(false);
        filtraLookup(testo);
    }
    // Consumed here, or the next call would insert the same rows a second time.
    m_sessione.ModificheLookup.clear();
    m_sessione.LookupRicaricato = false;
    m_sessione.AggiornaLabelDichiarante();
    m_labelDich->setText(m_sessione.LabelDichiarante);
}

// Hides the rows that do not match the text. They are hidden in the view and stay in the model, so
// row numbers still agree with the session's lookup.
void TMainForm::filtraLookup(const QString &testo)
{
    // the box holds upper case only, pasted text too
    if (testo != testo.toUpper()) {
        // Setting the text sends the cursor to the end, so its place is kept for someone
        // correcting the middle of a code. The new text fires editTextChanged, which runs this
        // method again and does the filtering; hence the return.
        const int cursore = m_dich->lineEdit()->cursorPosition();
        m_dich->setEditText(testo.toUpper());
        m_dich->lineEdit()->setCursorPosition(cursore);
        return;
    }
    auto *vista = qobject_cast<QListView *>(m_dich->view());
    if (!vista)
        return;
    for (int r = 0; r < m_dich->count(); ++r)
        vista->setRowHidden(r, !m_sessione.RigaNelLookup(r, testo));
}

// Returns true when the key has been dealt with or must be dropped, false to let the box handle
// it.
bool TMainForm::tastoDichiarante(QKeyEvent *e)
{
    assicuraLookup();
    if (tastoInvio(e)) {
        const QString testo = m_dich->currentText().trimmed();
        // An empty box gives no rows, so Enter on it can never pick a declarant by itself.
        const QList<int> righe = testo.isEmpty() ? QList<int>() : m_sessione.RigheLookup(testo);
        const int iKey = m_sessione.Lookup.IndiceCampo(QStringLiteral("key1"));
        // A text matching one row alone is completed to that row's code. If "ABC" matches two rows
        // it is left as typed and validated like that.
        if (righe.size() == 1 && iKey >= 0)
            m_dich->setEditText(m_sessione.Lookup.Testo(righe.first(), iKey).trimmed());
        convalidaDallaCasella();
        return true;
    }
    if (e->key() == Qt::Key_Up) {
        FocusGruppo();
        return true;
    }
    // Arrows and pages never step to another declaration: Down opens the list of the rows that
    // match the text, Alt+Down and F4 open it as the box always does.
    if ((e->key() == Qt::Key_Down || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_PageUp) &&
        !(e->modifiers() & Qt::AltModifier)) {
        if (e->key() == Qt::Key_Down && m_dich->count() > 0)
            m_dich->showPopup();
        return true;
    }
    // Backspace, arrows, Ctrl+C and the like carry no single printable character or come with Ctrl
    // or Alt, and go on to the box.
    const QString t = e->text();
    if (t.size() != 1 || !t.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = t.at(0);
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
        // insert behaves like typing: it replaces the selection and respects the length limit.
        m_dich->lineEdit()->insert(QString(c.toUpper()));
        return true;
    }
    // Reversed on purpose: an accepted character returns false and reaches the box, a refused one
    // returns true and vanishes. "7" is typed, "-" is not.
    return !carattereAmmesso(c);
}

bool TMainForm::tastoGruppo(QKeyEvent *e)
{
    // Down leaves for the declarant box beneath, so it confirms the group as Enter does.
    if (tastoInvio(e) || e->key() == Qt::Key_Down) {
        ConvalidaGruppo(true);
        return true;
    }
    if (e->key() == Qt::Key_Delete) {
        m_editGruppo->clear();
        // The tooltip describes the group just removed and has to go with it; copiaBox would
        // otherwise carry it into the session.
        m_editGruppo->setToolTip(QString());
        return true;
    }
    return false;
}

// Enter opens a section or unfolds a title; Left and Right just fold and unfold.
bool TMainForm::tastoAlbero(QKeyEvent *e)
{
    QTreeWidgetItem *item = m_albero_w->currentItem();
    if (!item)
        return false;
    if (tastoInvio(e)) {
        if (nodoDi(item).Apribile())
            apriNodo(item);
        else if (item->childCount() > 0 && !item->isExpanded())
            item->setExpanded(true);
        return true;
    }
    // Consumed even when there is nothing to fold, so Left on a child row does not jump to its
    // title as the tree would do by itself.
    if (e->key() == Qt::Key_Left) {
        if (item->isExpanded())
            item->setExpanded(false);
        return true;
    }
    if (e->key() == Qt::Key_Right) {
        if (item->childCount() > 0 && !item->isExpanded())
            item->setExpanded(true);
        return true;
    }
    return false;
}

// True for the places that need a valid declarant: the tree, the verified box and the notes.
// isAncestorOf is needed because a click may give the focus to an inner widget. A null destination
// gives false.
bool TMainForm::versoSelezione(QWidget *destinazione) const
{
    return destinazione && (destinazione == m_albero_w || m_albero_w->isAncestorOf(destinazione) ||
                            destinazione == m_verificata || destinazione == m_appunti || m_appunti->isAncestorOf(destinazione));
}

// Validation that may speak to the user and offer to create the declarant. It can succeed with no
// declarant open, so the code is checked as well before going to the sections.
void TMainForm::convalidaDallaCasella()
{
    if (ConvalidaDichiarante(false, true) && !DichiarazioneCorrente().CodFiscEsteso.isEmpty()) {
        mostraCompilazione();
        FocusAlbero();
    } else {
        FocusDichiarante();
    }
}

void TMainForm::mostraCompilazione()
{
    // however a declarant was opened (Enter in the box, a list, a new one), its sections and the
    // tab of its commands are shown, not the welcome page
    if (DichiarazioneCorrente().CodFiscEsteso.isEmpty() || !m_cornice)
        return;
    // With the right tab and the panel already in view the message is not sent, so validating
    // again does not reopen what is there.
    if (m_cornice->Ribbon()->TabCorrente() == m_cornice->TabCompilazione() && PannelloQuadriVisibile())
        return;
    BusMainForm().Invia(WM_APRI_STATO_QUADRI);
}

void TMainForm::uscitaDichiarante(QWidget *destinazione)
{
    // A code refused once is not asked about again at every change of focus; the tree, the
    // verified box and the notes stay closed to it.
    const bool rifiutato =
        m_rifiutato && m_dich->currentText().trimmed().compare(m_testoRifiutato, Qt::CaseInsensitive) == 0;
    // The focus went nowhere in this window, so the check is silent and its outcome does not pull
    // the focus back.
    if (!destinazione) {
        if (!rifiutato)
            ConvalidaDichiarante(true, true);
        return;
    }
    // A text already refused short-circuits the validation, so the question is not repeated. The
    // focus is pulled back only from the places in versoSelezione; after a refusal the button of
    // the declarants' list can still be reached.
    if ((rifiutato || !ConvalidaDichiarante(false, true)) && versoSelezione(destinazione))
        FocusDichiarante();
}

// Leaving for the tree, the verified box or the notes validates aloud, leaving for nowhere
// validates silently. Moving on to another widget, such as the declarant box, checks nothing yet.
void TMainForm::uscitaGruppo(QWidget *destinazione)
{
    if (!destinazione)
        ConvalidaGruppo(true);
    else if (versoSelezione(destinazione))
        ConvalidaGruppo(false);
}

// Does nothing while the box is hidden or disabled, so callers need not test it first.
void TMainForm::FocusDichiarante()
{
    if (m_dich->isEnabled() && m_dich->isVisible()) {
        m_dich->setFocus();
        m_dich->update();
    }
}

void TMainForm::FocusGruppo()
{
    if (m_editGruppo->isEnabled() && m_editGruppo->isVisible()) {
        m_editGruppo->setFocus();
        m_editGruppo->update();
    }
}

void TMainForm::FocusAlbero()
{
    if (!PannelloQuadriVisibile() || !m_albero_w->isEnabled()) {
        update();
        return;
    }
    m_albero_w->setFocus();
    // With no current row tastoAlbero ignores the keys, so the first section under the first title
    // is chosen. A row already chosen is kept.
    if (!m_albero_w->currentItem() && m_albero_w->topLevelItemCount() > 0 && m_albero_w->topLevelItem(0)->childCount() > 0)
        m_albero_w->setCurrentItem(m_albero_w->topLevelItem(0)->child(0));
}

// Shared by the commands that pick a declarant from a list. The result can be true with no
// declarant open; the sections are then left alone and the focus returns to the box.
bool TMainForm::apriLista(bool (*Lista)(TSessioneDichiarante &))
{
    FocusDichiarante();
    const bool esito = eseguiSuiBox([&] { return Lista(m_sessione); });
    if (esito && !DichiarazioneCorrente().CodFiscEsteso.isEmpty()) {
        mostraCompilazione();
        FocusAlbero();
    } else
        FocusDichiarante();
    return esito;
}

void TMainForm::ApriDichiarante()
{
    // The leading :: names the free function that works on the session; without it the name would
    // mean this method.
    if (m_dich->isEnabled())
        apriLista(&::ApriDichiarante);
}

void TMainForm::ApriAnagraficaCentrale()
{
    if (!m_dich->isEnabled())
        return;
    // a new subject's code comes from the new-code window, not from the box: the box shows it
    if (apriLista(&::ApriAnagraficaCentrale) && !DichiarazioneCorrente().CodFiscEsteso.isEmpty())
        m_dich->setEditText(DichiarazioneCorrente().CodFiscEsteso);
    // the list rebuilt the lookup: the drop-down shows it
    mostraLookup();
}

void TMainForm::ApriGruppo()
{
    if (!m_editGruppo->isEnabled())
        return;
    FocusGruppo();
    // The outcome is not tested: the drop-down is read again below even if the choice was
    // cancelled.
    eseguiSuiBox([this] { return ::ApriGruppo(m_sessione); });
    // the drop-down depends on the group
    AggiornaLookupAnagraficaDichiarante();
}

void TMainForm::NuovaAnagrafica()
{
    if (!m_dich->isEnabled())
        return;
    FocusDichiarante();
    eseguiSuiBox([this] { return ::NuovaAnagrafica(m_sessione); });
}

void TMainForm::CreaCodiceFiscaleDichiarante()
{
    if (!m_dich->isEnabled())
        return;
    FocusDichiarante();
    QString codice;
    GetCodiceFiscaleDaForm(codice, UniDB ? UniDB->Connessione() : QSqlDatabase());
    // An empty code means the form gave none, and the session is left untouched.
    if (codice.isEmpty())
        return;
    const bool esito = eseguiSuiBox([&] { return ::CreaCodiceFiscaleDichiarante(m_sessione, codice); });
    mostraLookup();
    if (esito && !DichiarazioneCorrente().CodFiscEsteso.isEmpty()) {
        mostraCompilazione();
        FocusAlbero();
    }
}

// Validates the text in the box and remembers the outcome, which uscitaDichiarante uses to avoid
// asking twice about the same code.
bool TMainForm::ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione)
{
    QPointer<QWidget> focus = QApplication::focusWidget();
    const bool esito = eseguiSuiBox([&] { return m_sessione.ConvalidaDichiarante(Silenzioso, ChiediCreazione); });
    // Set after the operation, since writing the boxes back can fire editTextChanged and clear it.
    // The text is also taken now, as the box finally shows it, because later comparisons are made
    // against the box.
    m_rifiutato = !esito;
    m_testoRifiutato = m_dich->currentText().trimmed();
    // The focus is restored only if validation left it nowhere; a place chosen meanwhile is
    // respected.
    if (!QApplication::focusWidget() && focus)
        focus->setFocus();
    return esito;
}

bool TMainForm::ConvalidaGruppo(bool Silenzioso)
{
    const bool esito = eseguiSuiBox([&] { return m_sessione.ConvalidaGruppo(Silenzioso); });
    // On a refusal the focus goes to the first box still empty, group before declarant. With both
    // filled it stays where it is.
    if (!esito) {
        if (m_editGruppo->text().trimmed().isEmpty())
            FocusGruppo();
        else if (m_dich->currentText().trimmed().isEmpty())
            FocusDichiarante();
    }
    return esito;
}

void TMainForm::ChiudiDichiarante()
{
    eseguiSuiBox([this] {
        m_sessione.ChiudiDichiarante();
        return true;
    });
    // Follows the session's closing, whose write-back has already redrawn the view with no
    // declarant. Hiding the panel does not show the welcome page, so that is done here.
    NascondiPannelloQuadri();
    m_benvenuto->setVisible(true);
    VisualizzaStatusBarMain(true);
}

// Every row of the tree shows one of a few markers: each is drawn once, by its colour, and shared.
const QIcon &TMainForm::iconaStato(int Indice)
{
    const QColor colore = coloreStato(Indice);
    // Keyed by colour and not by state, so states of equal colour share an icon. Use the returned
    // reference at once: a later call may insert another icon and move this one.
    auto it = m_iconeStato.find(colore.rgba());
    if (it == m_iconeStato.end())
        it = m_iconeStato.insert(colore.rgba(), disegnaIconaStato(colore));
    return *it;
}

// Reads the states of the open declarant and writes them on the rows, matching titles and children
// by position.
void TMainForm::AggiornaInfoSQ()
{
    m_albero.AggiornaInfoSQ(DichiarazioneCorrente().CodFiscEsteso);
    int t = 0;
    for (const TTitoloQuadri &titolo : m_albero.Titoli) {
        QTreeWidgetItem *item = m_albero_w->topLevelItem(t++);
        // The tree may have fewer rows than the list, or none while the window is being built.
        if (!item)
            break;
        item->setIcon(0, iconaStato(titolo.Icona));
        for (int c = 0; c < titolo.Figli.size() && c < item->childCount(); ++c) {
            item->child(c)->setIcon(0, iconaStato(titolo.Figli.at(c).Icona));
            item->child(c)->setText(1, titolo.Figli.at(c).Elementi);
        }
    }
    mostraLegenda();
}

// Captions and visibility come from m_albero, so call it after anything that updates or resets the
// legend there.
void TMainForm::mostraLegenda()
{
    for (int i = 0; i < lgNumero; ++i) {
        m_legenda[i]->setText(m_albero.Legenda[i].Caption);
        m_voceLegenda[i]->setVisible(m_albero.Legenda[i].Visibile);
    }
}

// Redraws from the session whatever depends on the declarant. m_aggiornando is up while the
// widgets are written, so the handlers do not take these changes for the user's.
void TMainForm::aggiornaVista()
{
    m_aggiornando = true;
    m_labelDich->setText(m_sessione.LabelDichiarante);
    m_header->setText(m_sessione.Intestazione.Header);
    if (m_cornice)
        m_cornice->AggiornaPannelli();
    m_verificata->setChecked(m_sessione.Verificata);
    m_verificata->setText(m_sessione.Verificata ? QStringLiteral("Verificata il: ") + m_sessione.DataVerifica
                                                : QStringLiteral("Dichiarazione verificata"));
    m_verificataDa->setText(m_sessione.Verificata ? QStringLiteral("da: ") + m_sessione.UtenteVerifica : QString());
    // This runs after each operation on the boxes; rewriting an equal text would send the cursor
    // back to the start of the notes.
    if (m_appunti->toPlainText() != m_sessione.Appunti)
        m_appunti->setPlainText(m_sessione.Appunti);
    m_aggiornando = false;
    AggiornaInfoSQ();
}

void TMainForm::ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc)
{
    QPointer<QWidget> focus = QApplication::focusWidget();
    // The session hides the panel through PrimaDellaMaschera, which can take the focus away from
    // the widget noted above.
    const bool aperta = eseguiSuiBox([&] { return m_sessione.ApriMaskForm(IdMenu, IdRes, Nuovo, Convalida, CodFisc); });
    if (!aperta) {
        // a refused validation cancels the opening
        FocusDichiarante();
        return;
    }
    // hiding the panel moved the focus on: it goes back where it was
    if (focus && focus->isVisible() && focus->isEnabled())
        focus->setFocus();
    if (!QApplication::focusWidget())
        FocusDichiarante();
}

// Double click and Enter both end here. The row is opened as an existing section, not a new one,
// and with validation of the declarant first.
void TMainForm::apriNodo(QTreeWidgetItem *item)
{
    const TNodoQuadro nodo = nodoDi(item);
    if (nodo.Apribile())
        ApriMaskForm(nodo.IdMenu(), nodo.IdRes(), false, true, QString());
}

void TMainForm::apriNodoElementi(QTreeWidgetItem *item)
{
    const TNodoQuadro nodo = nodoDi(item);
    if (!nodo.Apribile())
        return;
    QPointer<QWidget> focus = QApplication::focusWidget();
    // Opens the list of the section's rows instead of its mask, still inside the frame that
    // exchanges the boxes with the session.
    eseguiSuiBox([&] { return ::ApriMaskFormByNodeElementi(m_sessione, nodo); });
    if (!QApplication::focusWidget() && focus)
        focus->setFocus();
}

// Called when a mask has been closed. It copies the boxes in but does not write them back; the
// session's answer says which parts of the window need refreshing.
void TMainForm::AfterFreeMaskForm(int IdRes, bool Ricalcolo)
{
    copiaBox();
    const auto dopo = m_sessione.AfterFreeMaskForm(IdRes, Ricalcolo);
    if (dopo.AggiornaInfoSQ) {
        // The heading is worked out first, because aggiornaVista merely shows what the session
        // holds.
        m_sessione.AggiornaIntestazione();
        aggiornaVista();
    }
    if (dopo.MostraPannello)
        MostraPannelloQuadri();
    if (!QApplication::focusWidget())
        FocusAlbero();
}

void TMainForm::MostraPannelloQuadri()
{
    // Counterpart of the flag raised before a mask: from here on, leaving the declarant box
    // validates again.
    m_skipEventEditDich = false;
    VisualizzaStatusBarMain(false);
    m_benvenuto->setVisible(false);
    m_header->setVisible(true);
    m_pannello->setVisible(true);
    m_pannello->update();
    // Asked for after the panel is shown, since opening a section this way needs a tree that can
    // take the focus.
    if (PrgConf.CommandLine.ApriQuadro != 0)
        BusMainForm().Posta(WM_APRI_QUADRO_RIGA_COMANDO);
}

// Leaves the welcome page as it is: around a mask neither is wanted, while closing a declarant
// shows the page separately.
void TMainForm::NascondiPannelloQuadri()
{
    m_albero.ReimpostaLegenda();
    mostraLegenda();
    m_pannello->setVisible(false);
    m_header->setVisible(false);
}

bool TMainForm::PannelloQuadriVisibile() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // whole window is not yet shown or is minimised out of sight by a hidden parent.
    return !m_pannello->isHidden();
}

// Finds the section asked for at start-up, then opens it from its tree row as a double click
// would.
void TMainForm::ApriQuadroDaRigaComando()
{
    copiaBox();
    const TNodoQuadro *nodo = nullptr;
    eseguiSuiBox([&] {
        nodo = QuadroDaRigaComando(m_sessione, m_albero);
        return nodo != nullptr;
    });
    if (!nodo)
        return;
    QTreeWidgetItem *trovato = nullptr;
    // The session returns a node and not a row, so the row is searched by the stored number; both
    // loops stop at the first match.
    for (int t = 0; t < m_albero_w->topLevelItemCount() && !trovato; ++t)
        for (int c = 0; c < m_albero_w->topLevelItem(t)->childCount() && !trovato; ++c)
            if (nodoDi(m_albero_w->topLevelItem(t)->child(c)).Dati == nodo->Dati)
                trovato = m_albero_w->topLevelItem(t)->child(c);
    FocusAlbero();
    // If the tree could not take the focus, because the panel is hidden or something else holds
    // it, the section is not opened.
    if (!trovato || !m_albero_w->hasFocus())
        return;
    m_albero_w->setCurrentItem(trovato);
    apriNodo(trovato);
}

void TMainForm::ApriDichiaranteDaRigaComando()
{
    // The sections are brought up first, then the code already in the box is validated; an empty
    // box asks nothing.
    BusMainForm().Invia(WM_APRI_STATO_QUADRI);
    if (!m_dich->currentText().trimmed().isEmpty())
        convalidaDallaCasella();
}

void TMainForm::ComandoAggiornaStati()
{
    // The text in the box may differ from the declarant open, so it is validated before any state
    // is touched. Success with an empty box leaves no declarant, hence the second test.
    if (!ConvalidaDichiarante(true, true)) {
        FocusDichiarante();
        return;
    }
    if (DichiarazioneCorrente().CodFiscEsteso.isEmpty())
        return;
    // Disabled while the update runs, so a second click cannot start it again.
    m_stati->setEnabled(false);
    UpdateStatusSQ(0, DichiarazioneCorrente().CodFiscEsteso);
    m_stati->setEnabled(true);
}

void TMainForm::ComandoRimuoviFlagDaRivedere()
{
    if (!ConvalidaDichiarante(true, true)) {
        FocusDichiarante();
        return;
    }
    if (DichiarazioneCorrente().CodFiscEsteso.isEmpty())
        return;
    m_rimuovi->setEnabled(false);
    RimuoviFlagDaRivedere(DichiarazioneCorrente().CodFiscEsteso);
    // The tree is refreshed directly here, so the removed flags disappear at once.
    AggiornaInfoSQ();
    m_rimuovi->setEnabled(true);
}

// The button's caption is the only memory of what comes next, so the text compared here must equal
// the one set in the constructor and below. Rows opened by hand do not change it.
void TMainForm::ComandoEspandiLista()
{
    const bool espandere = m_espandi->text() == QLatin1String("Espandi lista");
    espandere ? m_albero_w->expandAll() : m_albero_w->collapseAll();
    m_espandi->setText(espandere ? QStringLiteral("Comprimi lista") : QStringLiteral("Espandi lista"));
}
