/*
 * Shows the porting window, a set of tabs over the m_trasco object, which holds the state and does
 * the work. Buttons call m_trasco, and m_trasco calls back Aggiorna, which redraws the steps,
 * fields, companies and status panels from that state. Edits go the other way at once: typed text
 * and ticked companies are written straight into m_trasco. Long operations run on the same thread
 * and pump events through a callback, so "Interrompi" can be pressed meanwhile, and closing is
 * left to PuoChiudere.
 */
#include "exchange/ui/trascoform.h"

#include "app/core/servizi/servizivicini.h"
#include "exchange/core/porting/firebird.h"
#include "exchange/core/porting/programmiporting.h"
#include "exchange/core/porting/recordporting.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "print/core/documentipdf.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Makes a button whose action runs inside EseguiProtetto. The parent is also the context of the
// connection, so the action, which usually captures the window, cannot be called once that window
// is gone.
QPushButton *Bottone(QBoxLayout *l, const QString &testo, QWidget *padre, std::function<void()> azione)
{
    auto *b = new QPushButton(testo, padre);
    l->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, padre, [azione = std::move(azione)] {
        EseguiProtetto(QStringLiteral("TrascoForm"), azione);
    });
    return b;
}

} // namespace

TTrascoForm::TTrascoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TrascoForm"));
    setWindowTitle(QStringLiteral("Porting"));
    // Server and path are set before the pages are built, because PaginaGestionale takes the first
    // text of its two fields from them.
    m_trasco.Server = ServerGestionalePreimpostato();
    m_trasco.PercorsoDati = PercorsoDatiGestionalePreimpostato();
    m_trasco.Aggiorna = [this] { Aggiorna(); };
    // Lets a running operation process window events. Clicks on "Interrompi" and repaints get
    // through when m_trasco calls this.
    m_trasco.ElaboraEventi = [] { QCoreApplication::processEvents(); };

    auto *l = new QVBoxLayout(this);
    m_schede = new QTabWidget(this);
    m_schede->addTab(PaginaInstallazione(), QStringLiteral("Installazione"));
    m_schede->addTab(PaginaFiscali(), QStringLiteral("Porting fiscali"));
    m_schede->addTab(PaginaGestionale(), QStringLiteral("Porting gestionale"));
    m_schede->addTab(PaginaAltro(), QStringLiteral("Altro"));
    l->addWidget(m_schede);
    auto *barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    // The order matters: Aggiorna fills these labels by index, so the first one, 150 wide, shows
    // TestoPannello(0) and the last one TestoPannello(3).
    for (int larghezza : {150, 200, 200, 220}) {
        auto *p = new QLabel(barra);
        p->setMinimumWidth(larghezza);
        barra->addWidget(p);
        m_pannelli << p;
    }
    l->addWidget(barra);
    resize(1000, 640);
    Aggiorna();
}

// A page to look at only: it says that installation is done from Windows and shows the controls
// with no action connected to them.
QWidget *TTrascoForm::PaginaInstallazione()
{
    auto *pagina = new QWidget(this);
    auto *l = new QVBoxLayout(pagina);
    auto *avviso = new QLabel(QStringLiteral("L'installazione della nuova piattaforma (unità di rete univoca, condivisioni, "
                                             "programma di installazione) non è disponibile su questo sistema: va eseguita "
                                             "dalla postazione Windows dello studio."),
                              pagina);
    avviso->setWordWrap(true);
    l->addWidget(avviso);
    // Drive letters, shares and the downloaded installer belong to Windows: shown, never run.
    auto *contenuto = new QWidget(pagina);
    auto *c = new QVBoxLayout(contenuto);
    auto *unita = new QGroupBox(QStringLiteral("Selezione unità di rete univoca"), contenuto);
    auto *u = new QHBoxLayout(unita);
    // One of these captions has accented letters, so the bytes must be read as UTF-8; as Latin-1
    // each accented letter would become two characters.
    for (const char *t : {"Mappa unità", "Reset unità", "Fix mappatura dischi", "File InfoSetupQX", "File ServerConfig", "Regedit",
                          "Utilizza unità già presente", "Unità disponibili"})
        u->addWidget(new QPushButton(QString::fromUtf8(t), unita));
    c->addWidget(unita);
    auto *inst = new QGroupBox(QStringLiteral("Installazione"), contenuto);
    auto *i = new QHBoxLayout(inst);
    i->addWidget(new QPushButton(QStringLiteral("Avvia"), inst));
    c->addWidget(inst);
    c->addWidget(new QLabel(QStringLiteral("Unità di installazione:"), contenuto));
    c->addWidget(new QPlainTextEdit(contenuto));
    // Disabling the container disables everything inside it, so the single controls need no call
    // of their own. The notice stays outside and remains readable.
    contenuto->setEnabled(false);
    l->addWidget(contenuto);
    return pagina;
}

// The buttons on the bar export and import in one go, while the "Avanzate" menu offers the two
// halves separately through the mode passed to the same m_trasco methods. Below them are the
// programs folder and the list of steps that Aggiorna fills.
QWidget *TTrascoForm::PaginaFiscali()
{
    auto *pagina = new QWidget(this);
    auto *l = new QVBoxLayout(pagina);
    auto *barra = new QGroupBox(QStringLiteral("Porting fiscali"), pagina);
    auto *b = new QHBoxLayout(barra);
    Bottone(b, QStringLiteral("Anagrafica e Telematici"), this, [this] { m_trasco.PortingAnagraficaTelematici(); });
    Bottone(b, QStringLiteral("Anagrafica"), this, [this] { m_trasco.PortingAnagrafica(TModoPorting::EsportaEImporta); });
    Bottone(b, QStringLiteral("Telematici"), this, [this] { m_trasco.PortingTelematici(TModoPorting::EsportaEImporta); });
    Bottone(b, QStringLiteral("F24"), this, [this] { m_trasco.PortingCreditiF24(TModoPorting::EsportaEImporta); });
    Bottone(b, QStringLiteral("Immobili"), this, [this] { m_trasco.PortingImmobili(TModoPorting::EsportaEImporta); });
    auto *avanzate = new QToolButton(barra);
    avanzate->setText(QStringLiteral("Avanzate"));
    avanzate->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(avanzate);
    // Menu counterpart of Bottone, with the same protection. It returns the action so that the
    // caller can still change it, as is done for "Importa F24".
    const auto voce = [&](const QString &t, std::function<void()> azione) {
        QAction *a = menu->addAction(t);
        connect(a, &QAction::triggered, this, [azione = std::move(azione)] { EseguiProtetto(QStringLiteral("TrascoForm"), azione); });
        return a;
    };
    voce(QStringLiteral("Esporta anagrafica"), [this] { m_trasco.PortingAnagrafica(TModoPorting::Esporta); });
    voce(QStringLiteral("EsportaTelematici"), [this] { m_trasco.PortingTelematici(TModoPorting::Esporta); });
    voce(QStringLiteral("Esporta F24"), [this] { m_trasco.PortingCreditiF24(TModoPorting::Esporta); });
    voce(QStringLiteral("Esporta immobili"), [this] { m_trasco.PortingImmobili(TModoPorting::Esporta); });
    voce(QStringLiteral("Importa anagrafica"), [this] { m_trasco.PortingAnagrafica(TModoPorting::Importa); });
    voce(QStringLiteral("Importa telematici"), [this] { m_trasco.PortingTelematici(TModoPorting::Importa); });
    // Listed but not selectable, so from this menu F24 can only be exported.
    voce(QStringLiteral("Importa F24"), [this] { m_trasco.PortingCreditiF24(TModoPorting::Importa); })->setEnabled(false);
    voce(QStringLiteral("Importa immobili"), [this] { m_trasco.PortingImmobili(TModoPorting::Importa); });
    avanzate->setMenu(menu);
    b->addWidget(avanzate);
    Bottone(b, QStringLiteral("Verifica prerequisiti"), this, [this] { m_trasco.VerificaPrerequisiti(); });
    Bottone(b, QStringLiteral("Apri cartella di porting"), this, [] { ApriDocumento(PrgConf.Dirs.Porting); });
    // Both this button and its twin on the other porting page go into m_interrompi, so Aggiorna
    // switches them together whichever page started the operation.
    m_interrompi << Bottone(b, QStringLiteral("Interrompi"), this, [this] { m_trasco.RichiediInterruzione(); });
    l->addWidget(barra);
    // where the sibling programs and the platform's import program are
    auto *programmi = new QHBoxLayout;
    programmi->addWidget(new QLabel(QStringLiteral("Cartella dei programmi:"), pagina));
    m_cartellaProgrammi = new QLineEdit(pagina);
    // Read-only because the text is only a display: Aggiorna rewrites it from
    // CartellaProgrammiPorting(), and the folder is changed with the button beside it.
    m_cartellaProgrammi->setReadOnly(true);
    programmi->addWidget(m_cartellaProgrammi, 1);
    Bottone(programmi, QStringLiteral("Modifica cartella"), this, [this] { m_trasco.ModificaCartellaProgrammi(); });
    l->addLayout(programmi);
    m_etichettaFiscali = new QLabel(pagina);
    l->addWidget(m_etichettaFiscali);
    m_passi = new QTreeWidget(pagina);
    m_passi->setHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Totale"), QStringLiteral("Note")});
    m_passi->setRootIsDecorated(false);
    l->addWidget(m_passi, 1);
    return pagina;
}

QWidget *TTrascoForm::PaginaGestionale()
{
    auto *pagina = new QWidget(this);
    auto *l = new QVBoxLayout(pagina);
    auto *selezione = new QGroupBox(QStringLiteral("Selezione"), pagina);
    auto *s = new QVBoxLayout(selezione);
    auto *rigaServer = new QHBoxLayout;
    rigaServer->addWidget(new QLabel(QStringLiteral("Nome server:"), selezione));
    m_server = new QLineEdit(m_trasco.Server, selezione);
    m_server->setPlaceholderText(QStringLiteral("vuoto: archivi aperti direttamente dalla cartella"));
    // textEdited fires for typing but not for setText, so when Aggiorna writes the field it does
    // not come back here.
    connect(m_server, &QLineEdit::textEdited, this, [this](const QString &t) { m_trasco.Server = t; });
    rigaServer->addWidget(m_server);
    Bottone(rigaServer, QStringLiteral("Modifica nome server"), this, [this] {
        // The dialog works on a copy, so cancelling or confirming a blank name leaves the server
        // as it was. A name such as " srv " is stored as "srv". To get an empty server, which
        // opens the archives straight from the folder, the field itself must be emptied.
        QString v = m_trasco.Server;
        if (ViewInputMessaggio(QStringLiteral("Inserire nome server o indirizzo TCP/IP"), QString(), v, TInputType::itEdit, {},
                               tmConferma, {tbOk, tbAnnulla}, tbOk) == mrOk &&
            !v.trimmed().isEmpty())
            m_trasco.ImpostaServer(v.trimmed());
        Aggiorna();
    });
    Bottone(rigaServer, QStringLiteral("Carica nome server preimpostato"), this, [this] {
        m_trasco.Server = ServerGestionalePreimpostato();
        Aggiorna();
    });
    Bottone(rigaServer, QStringLiteral("Password SYSDBA"), this, [] { ChiediPasswordArchiviGestionale(); });
    s->addLayout(rigaServer);
    auto *rigaPercorso = new QHBoxLayout;
    rigaPercorso->addWidget(new QLabel(QStringLiteral("Percorso dati:"), selezione));
    m_percorso = new QLineEdit(m_trasco.PercorsoDati, selezione);
    connect(m_percorso, &QLineEdit::textEdited, this, [this](const QString &t) { m_trasco.PercorsoDati = t; });
    rigaPercorso->addWidget(m_percorso);
    // Common end of the two path buttons: it stores the path with a final slash, refreshes the
    // window and loads the archives. "/dati/gest" becomes "/dati/gest/", and a path that already
    // ends with a slash is left alone. An empty path changes nothing and loads nothing.
    const auto carica = [this](const QString &p) {
        if (p.isEmpty())
            return;
        m_trasco.PercorsoDati = p.endsWith(u'/') ? p : p + u'/';
        // Refreshed before loading, so the new path is already in its field while the archives are
        // being read.
        Aggiorna();
        m_aziende->setFocus();
        m_trasco.CaricaArchiviGestionale();
    };
    // carica is captured by value because it is a local of this method, which has returned long
    // before the button is clicked.
    Bottone(rigaPercorso, QStringLiteral("Seleziona percorso dati"), this, [this, carica] {
        QString c;
        GetSelDirectory(m_trasco.PercorsoDati, QStringLiteral("Selezione percorso dati gestionale"), c);
        // A cancelled choice leaves c empty, so the path is not set and carica returns at once.
        // Otherwise carica runs after ImpostaPercorsoDati and has the last word on PercorsoDati,
        // with the slash added.
        if (!c.isEmpty())
            m_trasco.ImpostaPercorsoDati(c);
        carica(c);
    });
    Bottone(rigaPercorso, QStringLiteral("Carica percorso dati preimpostato"), this,
            [carica] { carica(PercorsoDatiGestionalePreimpostato()); });
    s->addLayout(rigaPercorso);
    auto *rigaAzioni = new QHBoxLayout;
    Bottone(rigaAzioni, QStringLiteral("Carica archivi"), this, [this] { m_trasco.CaricaArchiviGestionale(); });
    Bottone(rigaAzioni, QStringLiteral("Seleziona tutto"), this, [this] { m_trasco.SelezionaTuttiGestionale(true); });
    Bottone(rigaAzioni, QStringLiteral("Deseleziona tutti"), this, [this] { m_trasco.SelezionaTuttiGestionale(false); });
    s->addLayout(rigaAzioni);
    l->addWidget(selezione);
    auto *porting = new QGroupBox(QStringLiteral("Porting"), pagina);
    auto *p = new QHBoxLayout(porting);
    Bottone(p, QStringLiteral("Verifica prerequisiti"), this, [this] { m_trasco.VerificaPrerequisiti(); });
    Bottone(p, QStringLiteral("Avvia esportazione"), this, [this] {
        QString report;
        m_trasco.AvviaEsportazione(report);
        // The export gives back the path of its report through this string; if it is still empty
        // there is nothing to open.
        if (!report.isEmpty())
            ApriPdf(report);
    });
    Bottone(p, QStringLiteral("Visualizza file di esportazione"), this,
            [] { ApriDocumento(NomeFileLavoroPorting(TabellaAnagraficaPorting, true)); });
    Bottone(p, QStringLiteral("Avvia importazione"), this, [this] { m_trasco.AvviaImportazione(); });
    Bottone(p, QStringLiteral("Apri cartella di porting"), this, [] { ApriDocumento(PrgConf.Dirs.Porting); });
    m_interrompi << Bottone(p, QStringLiteral("Interrompi"), this, [this] { m_trasco.RichiediInterruzione(); });
    l->addWidget(porting);
    m_etichettaGestionale = new QLabel(QStringLiteral("Porting gestionale"), pagina);
    l->addWidget(m_etichettaGestionale);
    m_aziende = new QTreeWidget(pagina);
    m_aziende->setHeaderLabels({QStringLiteral("Selezione"), QStringLiteral("Codice"), QStringLiteral("Azienda"),
                                QStringLiteral("Modulo"), QStringLiteral("Archivio"), QStringLiteral("Elaborate")});
    m_aziende->setRootIsDecorated(false);
    // Carries a tick made by the user into m_trasco. Row i of the list stands for Aziende[i], so
    // the list must not be sorted or filtered on its own. The m_aggiornaAziende flag keeps out the
    // changes that AggiornaAziende makes itself, and the column test those to the texts.
    connect(m_aziende, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int colonna) {
        const int i = m_aziende->indexOfTopLevelItem(item);
        if (!m_aggiornaAziende && colonna == 0 && i >= 0 && i < m_trasco.Aziende.size())
            m_trasco.Aziende[i].Selezione = item->checkState(0) == Qt::Checked;
    });
    l->addWidget(m_aziende, 1);
    return pagina;
}

// Shows the commands and an empty result list; the buttons are disabled and have no action
// connected.
QWidget *TTrascoForm::PaginaAltro()
{
    auto *pagina = new QWidget(this);
    auto *l = new QVBoxLayout(pagina);
    auto *barra = new QGroupBox(QStringLiteral("Comando"), pagina);
    auto *b = new QHBoxLayout(barra);
    for (const char *t : {"Crea Database", "Elimina Database"}) {
        auto *x = new QPushButton(QString::fromLatin1(t), barra);
        x->setEnabled(false);
        b->addWidget(x);
    }
    l->addWidget(barra);
    auto *albero = new QTreeWidget(pagina);
    albero->setHeaderLabels({QStringLiteral("Comando"), QStringLiteral("Esito")});
    l->addWidget(albero, 1);
    return pagina;
}

// Copies the companies from m_trasco into the list. itemChanged fires for each tick and text set
// here, so the flag is up throughout; otherwise the handler would write half-refreshed rows back
// into m_trasco.
void TTrascoForm::AggiornaAziende()
{
    m_aggiornaAziende = true;
    // Rows are rebuilt only when their number changes. Otherwise they are rewritten in place, so
    // the current row and the scroll position survive the frequent refreshes of a run.
    if (m_aziende->topLevelItemCount() != m_trasco.Aziende.size()) {
        m_aziende->clear();
        for (int i = 0; i < m_trasco.Aziende.size(); ++i)
            new QTreeWidgetItem(m_aziende);
    }
    for (int i = 0; i < m_trasco.Aziende.size(); ++i) {
        const auto &a = m_trasco.Aziende[i];
        QTreeWidgetItem *item = m_aziende->topLevelItem(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, a.Selezione ? Qt::Checked : Qt::Unchecked);
        item->setText(1, a.Codice);
        item->setText(2, a.Azienda);
        item->setText(3, a.Modulo);
        item->setText(4, a.Archivio);
        item->setText(5, a.Elaborate);
    }
    m_aggiornaAziende = false;
}

// Redraws the whole window from m_trasco. It is called at the end of construction, after edits
// made by the buttons, and by m_trasco itself through its callback, so it must stay cheap enough
// to repeat and must not start any work.
void TTrascoForm::Aggiorna()
{
    // m_trasco gets its callback before the pages exist, so a call that comes too early has
    // nothing to draw on and returns.
    if (!m_passi)
        return;
    m_etichettaFiscali->setText(m_trasco.Etichetta().isEmpty() ? QStringLiteral("Porting fiscali") : m_trasco.Etichetta());
    const auto &passi = m_trasco.Passi();
    // Existing rows are reused while the list grows: with 3 rows and 5 steps, 2 are added. If
    // there are fewer steps than rows, as with 7 rows and 2 steps, the list is emptied and 2 new
    // rows are made.
    if (m_passi->topLevelItemCount() > passi.size())
        m_passi->clear();
    while (m_passi->topLevelItemCount() < passi.size())
        new QTreeWidgetItem(m_passi);
    for (int i = 0; i < passi.size(); ++i) {
        QTreeWidgetItem *item = m_passi->topLevelItem(i);
        item->setText(0, passi[i].Descrizione);
        item->setText(1, passi[i].Totale);
        item->setText(2, passi[i].Note);
    }
    // Makes the newest step the current row, so the list follows the operation as steps are added.
    if (!passi.isEmpty())
        m_passi->setCurrentItem(m_passi->topLevelItem(int(passi.size()) - 1));
    // Written only when different, because setText moves the cursor to the end and drops the undo
    // history. While the user types, the stored value already equals the text and the field is
    // left in peace. The path below follows the same rule.
    if (m_server->text() != m_trasco.Server)
        m_server->setText(m_trasco.Server);
    if (m_percorso->text() != m_trasco.PercorsoDati)
        m_percorso->setText(m_trasco.PercorsoDati);
    m_cartellaProgrammi->setText(CartellaProgrammiPorting());
    AggiornaAziende();
    for (int i = 0; i < m_pannelli.size(); ++i)
        m_pannelli[i]->setText(m_trasco.TestoPannello(i));
    // "Interrompi" can be pressed only while an operation is running, so the operation must
    // trigger a refresh both when it starts and when it ends.
    for (QPushButton *b : std::as_const(m_interrompi))
        b->setEnabled(m_trasco.OperazioneInCorso());
}

void TTrascoForm::closeEvent(QCloseEvent *e)
{
    if (m_trasco.PuoChiudere())
        e->accept();
    else
        e->ignore();
}

// Esc arrives here and not through closeEvent, so the same question to PuoChiudere is needed in
// both places.
void TTrascoForm::reject()
{
    if (m_trasco.PuoChiudere())
        QDialog::reject();
}

void InstallaFinestraTrasco()
{
    // The set of services is copied, given this one function and stored back whole, so the entries
    // installed before stay as they were.
    TServiziVicini s = ServiziVicini();
    // The bool argument is ignored: the window opens the same way for either value. It is a local
    // object, so its m_trasco, with the loaded companies and steps, starts afresh at each opening.
    s.ViewTrascoForm = [](bool) {
        EseguiProtetto(QStringLiteral("TrascoForm"), [] {
            TTrascoForm finestra(FinestraPrincipaleVisibile());
            finestra.exec();
        });
    };
    ImpostaServiziVicini(std::move(s));
}
