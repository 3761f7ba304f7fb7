/*
 * Builds the frame around the main window (ribbon, bar above the tabs, status bar, shortcut keys)
 * and ties it to the command controller. Clicks and keys mostly reach TComandiMain, which acts on
 * the window only through the TVistaMain interface; the adapter here forwards those calls to the
 * form or to the frame's own widgets. The view, the controller and the widgets have to be created
 * in that order, because each step uses the one before. An event filter on both the form and the
 * application finishes the setup at the first show, reports the closing, dresses new windows in
 * the skin and supplies tooltips on request.
 */
#include "app/ui/mainformcornice.h"
#include "database/core/sql/accessodati.h"

#include "app/core/principale/busfinestra.h"
#include "app/core/principale/comandimain.h"
#include "app/core/servizi/servizivicini.h"
#include "app/ui/mainform.h"
#include "app/ui/skinqt.h"
#include "database/core/sql/dichiaranti.h"
#include "foundation/core/sistema/internet.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/userhint.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/barrastato.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Widths of the seven status panels; the sixth (the user) is right-aligned.
constexpr int LarghezzePannelli[] = {100, 100, 100, 100, 199, 150, 20};
// Zero-based positions in the width table above: index 5 is the sixth panel, 150 wide. Reordering
// the table means changing these two as well.
constexpr int PannelloConnessione = 4;
constexpr int PannelloUtente = 5;
} // namespace

// The window as the controller sees it.
class TVistaMainQt : public TVistaMain {
public:
    // The frame is still under construction when this runs, and its ribbon and tabs do not exist
    // yet. Only the pointers may be stored here; methods that go through m_c have to wait until
    // creaRibbon has run.
    TVistaMainQt(TMainForm *Form, TCorniceMain *Cornice) : m_f(Form), m_c(Cornice) {}
    bool ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione) override
    {
        return m_f->ConvalidaDichiarante(Silenzioso, ChiediCreazione);
    }
    bool ConvalidaGruppo(bool Silenzioso) override { return m_f->ConvalidaGruppo(Silenzioso); }
    void ChiudiDichiarante() override { m_f->ChiudiDichiarante(); }
    void ApriMaskForm(int IdMenu, int IdRes, bool Nuovo, bool Convalida, const QString &CodFisc) override
    {
        m_f->ApriMaskForm(IdMenu, IdRes, Nuovo, Convalida, CodFisc);
    }
    void AfterFreeMaskForm(int IdRes, bool Ricalcolo) override { m_f->AfterFreeMaskForm(IdRes, Ricalcolo); }
    void MostraPannelloQuadri() override { m_f->MostraPannelloQuadri(); }
    bool PannelloQuadriVisibile() const override { return m_f->PannelloQuadriVisibile(); }
    // raise() only changes the stacking order among sibling widgets; it neither shows a hidden
    // tree nor gives it the focus.
    void PortaPannelloInPrimoPiano() override { m_f->TreeListQuadri()->raise(); }
    void ApriQuadroDaRigaComando() override { m_f->ApriQuadroDaRigaComando(); }
    void AggiornaInfoSQ() override { m_f->AggiornaInfoSQ(); }
    void ApriDichiarante() override { m_f->ApriDichiarante(); }
    void ApriAnagraficaCentrale() override { m_f->ApriAnagraficaCentrale(); }
    void NuovaAnagrafica() override { m_f->NuovaAnagrafica(); }
    QString TestoDichiarante() const override { return m_f->TestoDichiarante(); }
    QString TestoGruppo() const override { return m_f->TestoGruppo(); }
    // Goes straight to the session, since the form has no method of its own for this conversion.
    QString ConvDenomToCodFisc(const QString &Denom) const override { return m_f->Sessione().ConvDenomToCodFisc(Denom); }
    void ImpostaDichiarante(const QString &Codice) override { m_f->ImpostaDichiarante(Codice); }
    void FocusDichiarante() override { m_f->FocusDichiarante(); }
    void FocusGruppo() override { m_f->FocusGruppo(); }
    void ComandoAggiornaStati() override { m_f->ComandoAggiornaStati(); }
    void ComandoRimuoviFlagDaRivedere() override { m_f->ComandoRimuoviFlagDaRivedere(); }
    void ComandoEspandiLista() override { m_f->ComandoEspandiLista(); }
    // Opens headings from the second on, measuring after each one where the last heading has
    // moved. With 5 headings and a viewport 300 high, i runs from 1 to 4: if opening heading 2
    // pushes the bottom of heading 4 from 290 to 330, heading 2 is closed again and the loop
    // stops, leaving heading 1 open. Heading 0 keeps the state it had, and with fewer than two
    // headings nothing is opened.
    void PreparaAlbero() override
    {
        QTreeWidget *albero = m_f->TreeListQuadri();
        albero->clearSelection();
        const int titoli = albero->topLevelItemCount();
        // As many headings open as let the last one still show.
        for (int i = 1; i < titoli; ++i) {
            QTreeWidgetItem *titolo = albero->topLevelItem(i);
            titolo->setExpanded(true);
            const QRect ultimo = albero->visualItemRect(albero->topLevelItem(titoli - 1));
            // An invalid rectangle means the tree has no visible row for the last heading, so it
            // counts as not fitting.
            if (!ultimo.isValid() || ultimo.bottom() > albero->viewport()->height()) {
                titolo->setExpanded(false);
                break;
            }
        }
    }
    void AbilitaComando(int Id, bool Abilitato) override { AbilitaBarItem(m_c->m_ribbon, Id, Abilitato); }
    bool TabCompilazioneAttiva() const override { return m_c->m_ribbon->TabCorrente() == m_c->m_tabCompilazione; }
    void MostraTabCompilazione(bool Visibile) override { m_c->m_tabCompilazione->SetVisibile(Visibile); }
    void AttivaTabCompilazione() override
    {
        // The tab may have been hidden through MostraTabCompilazione, so it is made visible before
        // it becomes the current one.
        m_c->m_tabCompilazione->SetVisibile(true);
        m_c->m_ribbon->SetTabCorrente(m_c->m_tabCompilazione);
    }
    void AttivaPrimaTab() override
    {
        // Takes the first visible tab in ribbon order. If every tab is hidden, the current one
        // stays as it is.
        for (TRibbonTab *tab : m_c->m_ribbon->Tabs())
            if (tab->Visibile()) {
                m_c->m_ribbon->SetTabCorrente(tab);
                return;
            }
    }
    void MostraBottoneApplicazione(bool Visibile) override { m_c->m_bottoneApp->setVisible(Visibile); }
    bool GruppiTabVisibili() const override { return m_c->m_ribbon->GruppiTabVisibili(); }
    void MostraGruppiTab(bool Visibili) override { m_c->m_ribbon->SetGruppiTabVisibili(Visibili); }
    // The bar shows as long as at least one of its items is visible; an empty bar is therefore
    // hidden. Call it again after changing the visibility of an item, because nothing here watches
    // for that.
    void AggiornaBarraAvanzate() override
    {
        bool conVoci = false;
        for (TBarItem *item : m_c->m_barAvanzate->Items())
            conVoci |= item->isVisible();
        m_c->m_barAvanzate->setVisible(conVoci);
    }
    void Ridisegna() override { m_f->update(); }
    // Pending events are handled before this returns, so other commands, or even the closing of
    // the window, can run inside the call. Callers must not rely on state they read before it.
    void ProcessaEventi() override { QCoreApplication::processEvents(); }
    // close() sends the form a close event, which eventFilter sees first, so the controller hears
    // of the closing on this path too.
    void Chiudi() override { m_f->close(); }
    void Minimizza() override { m_f->showMinimized(); }
    void SetSkinForm(QObject *Finestra) override
    {
        // A null pointer or an object that is not a widget is skipped. The leading :: is needed:
        // without it the name would resolve to this method and not to the free function.
        if (auto *w = qobject_cast<QWidget *>(Finestra))
            ::SetSkinForm(w, false);
    }
    // grab() renders the form and its children, not the screen, so windows lying over it do not
    // appear in the image.
    QImage CatturaFinestra() override { return m_f->grab().toImage(); }

private:
    // Neither pointer is owned: the frame owns this view, and the form is the frame's QObject
    // parent.
    TMainForm *m_f;
    TCorniceMain *m_c;
};

// The order matters. The controller keeps working through the view, so the view comes first; the
// ribbon and the keys capture the raw controller pointer, so they come after it. The form's own
// m_cornice is still null throughout, because it is assigned only when this constructor returns:
// code called from here must not go through the form's Comandi().
TCorniceMain::TCorniceMain(TMainForm *Form) : QObject(Form), m_form(Form)
{
    m_vista = std::make_unique<TVistaMainQt>(Form, this);
    m_comandi = std::make_unique<TComandiMain>(*m_vista);
    creaRibbon();
    creaStatusBar();
    creaTasti();
    // Hands the frame's widgets to the rest of the program, so it has to follow creaRibbon and
    // creaStatusBar, which create them.
    TFinestraPrincipale parti;
    parti.Form = Form;
    parti.RibbonMainForm = m_ribbon;
    parti.StatusBarMain = m_stato;
    parti.LabelHeader = Form->LabelHeader();
    parti.BarraAvanzate = m_barAvanzate;
    ImpostaFinestraPrincipale(parti);
    // After the registry's lookup table is rebuilt, the declarant box's list follows.
    ImpostaAggiornaLookupMainForm([finestra = QPointer<TMainForm>(Form)](const QString &Key1) {
        // An empty key stands for the whole table and refreshes the full list; any other key
        // touches only the names of that code. The QPointer turns null when the form is destroyed,
        // and a late call then does nothing.
        if (finestra && Key1.isEmpty())
            finestra->AggiornaLookupAnagraficaDichiarante();
        else if (finestra)
            finestra->AggiornaLookupNome(Key1);
    });
    // With both filters in place, an event for the form reaches eventFilter by two routes, first
    // through the application and then through the form. The application filter is what lets it
    // see the other windows.
    Form->installEventFilter(this);
    qApp->installEventFilter(this);
}

// Withdraws the callback and the application filter set by the constructor, so that neither is
// called on a frame that is gone.
TCorniceMain::~TCorniceMain()
{
    ImpostaAggiornaLookupMainForm(nullptr);
    qApp->removeEventFilter(this);
}

// The handlers keep the controller's raw pointer, so m_comandi must exist before this runs and
// must not be replaced afterwards.
void TCorniceMain::creaRibbon()
{
    m_ribbon = new TRibbon;
    m_tabCompilazione = AggiungiRibbonTab(NomeTabCompilazione, true, m_ribbon);
    TComandiMain *c = m_comandi.get();

    m_barAU = AggiungiGruppoRibbon(m_tabCompilazione, QStringLiteral("Anagrafica unica"), true);
    TBarItem *nuova = AggiungiBottoneBar(m_barAU, QStringLiteral("Nuova"), 0, 15, true, false, false);
    TBarItem *selezione = AggiungiBottoneBar(m_barAU, QStringLiteral("Selezione"), 0, 5, true, false, true);
    // Both buttons start hidden but are connected below, so making them visible is enough to put
    // them to work.
    nuova->setVisible(false);
    selezione->setVisible(false);
    TBarItem *modifica = AggiungiBottoneBar(m_barAU, QStringLiteral("Modifica"), CMD_AU_DICHIARANTE, 9, true, false, false,
                                            Qt::ToolButtonTextUnderIcon, QStringLiteral("Anagrafica unica del soggetto"));
    modifica->setStatusTip(QStringLiteral("Anagrafica del dichiarante"));
    TBarItem *altri = AggiungiBottoneBar(m_barAU, QStringLiteral("Altri dati"), CMD_ALTRI_DATI_DICHIARANTE, 5, true, false,
                                         true, Qt::ToolButtonTextUnderIcon, QStringLiteral("Altri dati anagrafici"));
    connect(nuova, &QAction::triggered, this, [c] { c->ClickNuova(); });
    connect(selezione, &QAction::triggered, this, [c] { c->ClickSelezione(); });
    // The two buttons share one handler and differ only in the flag: false from "Modifica", true
    // from "Altri dati". The group's pair further down follows the same pattern.
    connect(modifica, &QAction::triggered, this, [c] { c->ClickModificaDichiarante(false); });
    connect(altri, &QAction::triggered, this, [c] { c->ClickModificaDichiarante(true); });

    m_barGruppo = AggiungiGruppoRibbon(m_tabCompilazione, QStringLiteral("Gruppo"), true);
    TBarItem *modificaGruppo = AggiungiBottoneBar(m_barGruppo, QStringLiteral("Modifica"), CMD_AU_GRUPPO, 9, true, false, false);
    TBarItem *altriGruppo = AggiungiBottoneBar(m_barGruppo, QStringLiteral("Altri dati"), CMD_ALTRI_DATI_GRUPPO, 5, true, false, true);
    connect(modificaGruppo, &QAction::triggered, this, [c] { c->ClickModificaGruppo(false); });
    connect(altriGruppo, &QAction::triggered, this, [c] { c->ClickModificaGruppo(true); });

    // No items are added here. The bar is handed out in the constructor, and AggiornaBarraAvanzate
    // decides whether it shows.
    m_barAvanzate = AggiungiGruppoRibbon(m_tabCompilazione, QStringLiteral("Avanzate"), true);

    m_barRintraccio = AggiungiGruppoRibbon(m_tabCompilazione, QStringLiteral("Rintraccio immobili"), false);
    TBarSubItem *terreni = AggiungiSubItemBar(m_barRintraccio, QStringLiteral("Terreni"), 0, QString(), false, true, 1);
    TBarSubItem *fabbricati = AggiungiSubItemBar(m_barRintraccio, QStringLiteral("Fabbricati"), 0, QString(), true, true, 1);
    TBarItem *nuovaRichiesta = AggiungiBottoneBar(
        m_barRintraccio, QStringLiteral("Nuova richiesta"), 0, 6, true, false, false, Qt::ToolButtonTextUnderIcon,
        QStringLiteral("Nuova richiesta di elenco terreni e fabbricati da visura catstale (Servizio a pagamento)"));
    // One row per menu, so that land and buildings get the same pair of entries; the boolean is
    // what the controller receives to tell them apart.
    const struct {
        TBarSubItem *menu;
        const char *elenco, *aggiungi;
        bool terreni;
    } immobili[] = {{terreni, "Elenco terreni", "Aggiungi terreni", true},
                    {fabbricati, "Elenco fabbricati", "Aggiungi fabbricati", false}};
    for (const auto &i : immobili) {
        // Copied so that the handlers can capture it by value: the table is local and no longer
        // exists when a click arrives.
        const bool t = i.terreni;
        TBarItem *elenco = AggiungiBottoneBar(i.menu, QString::fromUtf8(i.elenco), 0, -1, true, true, true);
        TBarItem *aggiungi = AggiungiBottoneBar(i.menu, QString::fromUtf8(i.aggiungi), 0, -1, true, true, true);
        connect(elenco, &QAction::triggered, this, [c, t] { c->ClickElencoImmobili(t); });
        connect(aggiungi, &QAction::triggered, this, [c, t] { c->ClickAggiungiImmobili(t); });
        i.menu->setVisible(false);
    }
    connect(nuovaRichiesta, &QAction::triggered, this, [c] { c->ClickNuovaRichiestaImmobili(); });

    m_tabHome = AggiungiRibbonTab(QStringLiteral("Home"), true, m_ribbon);

    // The application button, the quick-access bar and the help button above the tabs.
    auto *testata = new QWidget;
    auto *riga = new QHBoxLayout(testata);
    riga->setContentsMargins(2, 2, 2, 0);
    m_bottoneApp = new QToolButton;
    m_bottoneApp->setText(NomeTabCompilazione);
    m_bottoneApp->setToolTip(QStringLiteral("Fare clic qui per aprire o inserire un nuovo dichiarante."));
    m_bottoneApp->setObjectName(QStringLiteral("BottoneApplicazione"));
    QFont grassetto = m_bottoneApp->font();
    grassetto.setBold(true);
    m_bottoneApp->setFont(grassetto);
    connect(m_bottoneApp, &QToolButton::clicked, this, [c] { c->ClickBottoneApplicazione(); });
    riga->addWidget(m_bottoneApp);
    auto *sito = new QToolButton;
    // eventFilter finds the button by this name at the first show, to hide it when no site is
    // configured. Change the name in both places.
    sito->setObjectName(QStringLiteral("BottoneSitoInternet"));
    sito->setText(QStringLiteral("Sito internet"));
    sito->setAutoRaise(true);
    connect(sito, &QToolButton::clicked, this, [c] { c->ClickSitoInternet(); });
    riga->addWidget(sito);
    auto *programmi = new QToolButton;
    programmi->setText(QStringLiteral("Programmi installati"));
    programmi->setToolTip(QStringLiteral("Elenco procedure installate"));
    programmi->setAutoRaise(true);
    programmi->setPopupMode(QToolButton::InstantPopup);
    m_galleria = new QMenu(programmi);
    programmi->setMenu(m_galleria);
    // The menu is filled each time it is about to open, so it reflects the procedures installed
    // and running at that moment.
    connect(m_galleria, &QMenu::aboutToShow, this, &TCorniceMain::AggiornaGalleria);
    riga->addWidget(programmi);
    riga->addStretch(1);
    auto *aiuto = new QToolButton;
    aiuto->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton));
    aiuto->setAutoRaise(true);
    connect(aiuto, &QToolButton::clicked, this, [c] { c->ClickHelp(); });
    riga->addWidget(aiuto);

    auto *menu = new QWidget;
    auto *colonna = new QVBoxLayout(menu);
    colonna->setContentsMargins(0, 0, 0, 0);
    colonna->setSpacing(0);
    colonna->addWidget(testata);
    colonna->addWidget(m_ribbon);
    // This takes the place of the menu bar and gives the whole column an owner; the ribbon and the
    // header were created without a parent and received one from the layouts.
    m_form->setMenuWidget(menu);

    // Every ribbon command passes here, including those of the four buttons connected above, which
    // would otherwise run twice. The test is a numeric range: any id placed between the two
    // constants is dropped here and needs its own triggered connection.
    connect(m_ribbon, &TRibbon::Comando, this, [this](int id) {
        // The bars' own buttons run their own handlers.
        if (id >= CMD_AU_DICHIARANTE && id <= CMD_ALTRI_DATI_GRUPPO)
            return;
        // The item's data travels as the command's parameter. If the item is not found or its data
        // is not a number, the parameter is 0 and the command is still sent.
        TBarItem *item = TrovaBarItem(m_ribbon, id);
        m_comandi->ClickItem(id, item ? item->data().toInt() : 0);
    });
    // A null tab counts as leaving "Compilazione", so the controller receives false.
    connect(m_ribbon, &TRibbon::TabCambiata, this,
            [this](TRibbonTab *tab) { m_comandi->CambioTab(tab && tab == m_tabCompilazione); });
}

void TCorniceMain::creaStatusBar()
{
    // The panel count comes from the width table, so adding a width adds a panel and the loop
    // below stays within the array.
    m_stato = new TBarraStato(int(std::size(LarghezzePannelli)));
    for (int i = 0; i < m_stato->NumeroPannelli(); ++i)
        m_stato->Pannello(i)->setMinimumWidth(LarghezzePannelli[i]);
    m_stato->Pannello(PannelloUtente)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_form->setStatusBar(m_stato);
}

void TCorniceMain::creaTasti()
{
    TComandiMain *c = m_comandi.get();
    auto *nascosto = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11), m_form);
    connect(nascosto, &QShortcut::activated, this, [c] { c->ComandoNascosto(); });
    auto *tabelle = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), m_form);
    // Unlike the other two keys, this one calls a free function directly and does not pass through
    // the controller.
    connect(tabelle, &QShortcut::activated, this, [] { ViewModificaTabelle(); });
    auto *stampa = new QShortcut(QKeySequence(Qt::Key_Print), m_form);
    // The default context would limit the key to the main window; this one makes Print work while
    // another window of the program is active.
    stampa->setContext(Qt::ApplicationShortcut);
    connect(stampa, &QShortcut::activated, this, [c] { c->PrintScreen(); });
}

// Writes panels 0, 1, 4 and 5 and leaves 2, 3 and 6 alone. The texts are copied in, so call it
// again when the session's header, the connection or the user changes.
void TCorniceMain::AggiornaPannelli()
{
    const TIntestazione &i = m_form->Sessione().Intestazione;
    SetTextPannello(m_stato, 0, i.Pannello0, 0, -1);
    SetTextPannello(m_stato, 1, i.Pannello1, 0, -1);
    // whether the declarations cross the network encrypted, while connected
    SetTextPannello(m_stato, PannelloConnessione, StatoConnessioneDatabase(), 0, -1);
    SetTextPannello(m_stato, PannelloUtente, QStringLiteral("Nome utente: ") + PrgConf.AppInfo.UserName,
                    LarghezzePannelli[PannelloUtente], -1);
}

void TCorniceMain::AggiornaGalleria()
{
    // Clearing also deletes the actions the menu owns, and their connections with them, so
    // reopening the menu does not pile up handlers.
    m_galleria->clear();
    for (const TGruppoProcedure &gruppo : AggiornaProceduteInstallate()) {
        m_galleria->addSection(gruppo.Caption);
        for (const TVoceProcedura &voce : gruppo.Voci) {
            // A caption "A" with description "B" reads "A - B"; without a description the caption
            // stands alone, with no trailing dash.
            QAction *a = m_galleria->addAction(voce.Descrizione.isEmpty() ? voce.Caption
                                                                          : voce.Caption + QStringLiteral(" - ") + voce.Descrizione);
            a->setEnabled(voce.Abilitata);
            // Only the selected entry is checkable, so the others show no empty box. A click may
            // toggle the mark, but the next opening rebuilds it from the data.
            a->setCheckable(voce.Selezionata);
            a->setChecked(voce.Selezionata);
            a->setToolTip(voce.Hint);
            if (voce.InEsecuzione)
                a->setIcon(QApplication::style()->standardIcon(QStyle::SP_MediaPlay));
            // The entry is captured by copy because the handler runs long after the loop and its
            // list are gone.
            connect(a, &QAction::triggered, this, [this, voce] { m_comandi->ClickProcedura(voce); });
        }
    }
}

void TCorniceMain::mostraHint(QWidget *Controllo, QHelpEvent *Evento)
{
    // UserHint is a shared global. It is emptied first so that a control that does not answer
    // cannot show the text left by the previous one.
    UserHint = TUserHint{};
    QEvent richiesta(EventoUserHint);
    // sendEvent returns only after the handlers have run, so the answer can be read from UserHint
    // on the next lines and the event can live on the stack.
    QCoreApplication::sendEvent(Controllo, &richiesta);
    QStringList righe;
    for (const QString &t : {UserHint.Caption, UserHint.HintInfo})
        if (!t.isEmpty())
            righe << t;
    if (!righe.isEmpty()) {
        QToolTip::showText(Evento->globalPos(), righe.join(QLatin1Char('\n')), Controllo);
        Evento->accept();
    }
}

// Being on the application too, this runs for events of all kinds of objects, so it tests cheaply
// and returns early. It returns true only for a tooltip it has shown itself; everything else goes
// on to its receiver.
bool TCorniceMain::eventFilter(QObject *Oggetto, QEvent *Evento)
{
    if (Oggetto == m_form) {
        if (Evento->type() == QEvent::Show && !m_mostrata) {
            // Set before the work starts, so that neither the second route of the same event nor a
            // later show after hiding repeats the setup.
            m_mostrata = true;
            m_form->NascondiPannelloQuadri();
            m_comandi->AllaVisualizzazione();
            // All the panels are blanked before AggiornaPannelli, which fills only some of them.
            for (int i = 0; i < m_stato->NumeroPannelli(); ++i)
                SetTextPannello(m_stato, i, QString(), 0, -1);
            m_barGruppo->setVisible(PrgConf.SelGruppo.Visibile);
            // a site that is not configured gives no button rather than a dead one
            if (auto *sito = m_form->findChild<QToolButton *>(QStringLiteral("BottoneSitoInternet")))
                sito->setVisible(!IndirizzoWebConfigurato(PrgConf.Copyright.Sito).isEmpty());
            m_stato->setVisible(true);
            AggiornaPannelli();
        } else if (Evento->type() == QEvent::Close) {
            // The controller is told before the form handles the event; returning false leaves the
            // form to accept or refuse the closing.
            m_comandi->ChiusuraRichiesta();
        }
        return false;
    }
    if (Evento->type() == QEvent::Show) {
        // Every new window is dressed in the current skin once it is built.
        auto *finestra = qobject_cast<QWidget *>(Oggetto);
        // The property marks a window already handled, so hiding and showing it again posts
        // nothing more. Popups, tooltips and tool windows have other window types and are left
        // out, as are child widgets; the main form never gets this far.
        if (finestra && finestra->isWindow() && !finestra->property("skinPostata").toBool() &&
            (finestra->windowType() == Qt::Window || finestra->windowType() == Qt::Dialog)) {
            finestra->setProperty("skinPostata", true);
            // The message is posted and not run on the spot, because the window is still in the
            // middle of being shown.
            BusMainForm().Posta(WM_SET_SKIN_FORM, 0, 0, finestra);
        }
        return false;
    }
    if (Evento->type() == QEvent::ToolTip) {
        auto *controllo = qobject_cast<QWidget *>(Oggetto);
        // A control with its own tooltip is left to Qt, and so are the controls of other windows;
        // only the main window's controls without one are asked for a hint.
        if (controllo && controllo->toolTip().isEmpty() && controllo->window() == m_form) {
            mostraHint(controllo, static_cast<QHelpEvent *>(Evento));
            return Evento->isAccepted() && QToolTip::isVisible();
        }
    }
    return false;
}

TComandiMain &TMainForm::Comandi() const
{
    // Valid only after creaCornice has returned; before that m_cornice is null.
    return m_cornice->Comandi();
}

int TMainForm::DoHandleEvent(quint32 Codice, int Param, int Valore)
{
    return m_cornice->Comandi().DoHandleEvent(Codice, Param, Valore);
}

void TMainForm::creaCornice()
{
    // The form becomes the parent and deletes the frame with itself. A second call would replace
    // the pointer but leave the first frame alive, with its filters still installed.
    m_cornice = new TCorniceMain(this);
}
