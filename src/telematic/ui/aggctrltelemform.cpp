/*
 * Builds the dialog in code and keeps it in step with a state object that does the work. Ribbon
 * commands and row changes go to the state, and the state answers through three callbacks that
 * rebuild the list, refresh one row or redraw the status, button and detail panels. The list shows
 * the state's rows in the same order, so an item's index is the row number on both sides. The
 * state is held by reference and must outlive the dialog, whose destructor detaches the callbacks.
 */
#include "telematic/ui/aggctrltelemform.h"

#include "foundation/core/messaggi/messaggi.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "telematic/core/controlli/aggctrltelem.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// First index the panel, second the field. The fields must keep the order of the values in
// mostraPannello, which fills the boxes by the same indexes.
const char *const EtichettePannello[2][7] = {
    {"Data pubb.:", "Versione:", "Data ver.:", "Nome file Jar:", "Classe:", "Classe di controllo:", "Descrizione:"},
    {"Data pubb.:", "Versione:", "Data ver.", "Nome file Jar:", "Classe:", "Classe di controllo:", "Descrizione:"}};

} // namespace

// Creates the widgets first and sets the state's callbacks last, so that no callback can reach a
// list, label or box that does not exist yet.
TAggCtrlTelemForm::TAggCtrlTelemForm(TAggCtrlTelem &Stato, QWidget *parent) : QDialog(parent), m_stato(Stato)
{
    setObjectName(QStringLiteral("AggCtrlTelemForm"));
    setWindowTitle(QStringLiteral("Aggiornamento controlli telematici"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 600);
    AdattaFormAMainForm(this, true, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, m_ribbon);
    TRibbonGruppo *aggiornamenti = AggiungiGruppoRibbon(tab, QStringLiteral("Aggiornamenti"), true);
    AggiungiBottoneBar(aggiornamenti, QStringLiteral("Verifica"), cmdVerifica, -1, true, false, true);
    // This button is kept because aggiornaStato changes its caption and icon while an update runs.
    m_aggiorna = AggiungiBottoneBar(aggiornamenti, QStringLiteral("Aggiorna"), cmdAggiorna, 109, true, false, true);
    TRibbonGruppo *altro = AggiungiGruppoRibbon(tab, QStringLiteral("Altro"), true);
    AggiungiBottoneBar(altro, QStringLiteral("Apri file controlli"), cmdApriFileControlli, -1, true, true, true);
    AggiungiBottoneBar(altro, QStringLiteral("Apri file indice"), cmdApriFileIndice, -1, true, true, true);
    AggiungiBottoneBar(altro, QStringLiteral("Elimina controllo"), cmdEliminaControllo, -1, true, true, true);
    AggiungiBottoneBar(altro, QStringLiteral("Apri cartella controlli"), cmdApriCartellaControlli, -1, true, true, true);
    AggiungiBottoneBar(altro, QStringLiteral("Riscarica controlli"), cmdRiscaricaControlli, -1, true, true, true,
                       Qt::ToolButtonTextUnderIcon, QStringLiteral("Riscarica tutti i controlli"));
    // The ribbon reports a command by its number, so a new button needs a value in the enum and a
    // case in comando.
    connect(m_ribbon, &TRibbon::Comando, this, &TAggCtrlTelemForm::comando);
    layout->addWidget(m_ribbon);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 0, 6, 6);
    auto *elenco = new QGroupBox(QStringLiteral("Elenco controlli telematici"));
    auto *layoutElenco = new QVBoxLayout(elenco);
    m_lista = new QTreeWidget;
    m_lista->setObjectName(QStringLiteral("TreeListControlli"));
    m_lista->setHeaderLabels({QStringLiteral("Codice"), QStringLiteral("Descrizione"), QStringLiteral("Da aggiornare"),
                              QStringLiteral("Stato")});
    m_lista->setRootIsDecorated(false);
    m_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lista->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    layoutElenco->addWidget(m_lista);
    corpo->addWidget(elenco, 1);

    auto *dettaglio = new QGroupBox(QStringLiteral("Dettaglio controllo telematico"));
    auto *pannelli = new QHBoxLayout(dettaglio);
    const char *const titoli[2] = {"Locale", "Dsiponibile"};
    for (int p = 0; p < 2; ++p) {
        auto *pannello = new QGroupBox(QLatin1String(titoli[p]));
        auto *form = new QFormLayout(pannello);
        for (int i = 0; i < 7; ++i) {
            auto *casella = new QLineEdit;
            casella->setReadOnly(true);
            form->addRow(QLatin1String(EtichettePannello[p][i]), casella);
            // The box belongs to its panel through Qt's parent chain; the array only points to it.
            m_caselle[p][i] = casella;
        }
        pannelli->addWidget(pannello);
    }
    corpo->addWidget(dettaglio);
    m_labelStato = new QLabel;
    m_labelStato->setObjectName(QStringLiteral("LabelStato"));
    corpo->addWidget(m_labelStato);
    layout->addLayout(corpo, 1);

    // Passes the user's choice on to the state; no current item becomes -1. The comparison avoids
    // setting a row the state already has, which would start another round of notifications.
    connect(m_lista, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *voce) {
        const int riga = voce ? m_lista->indexOfTopLevelItem(voce) : -1;
        if (riga != m_stato.RigaCorrente())
            m_stato.ImpostaRigaCorrente(riga);
    });
    m_stato.OnElencoCambiato = [this] { ricaricaElenco(); };
    m_stato.OnRigaCambiata = [this](int riga) { aggiornaRiga(riga); };
    m_stato.OnStatoCambiato = [this] { aggiornaStato(); };
}

// The callbacks capture this dialog, and the state goes on living after it, so a later
// notification would otherwise call into a destroyed object.
TAggCtrlTelemForm::~TAggCtrlTelemForm()
{
    m_stato.OnElencoCambiato = nullptr;
    m_stato.OnRigaCambiata = nullptr;
    m_stato.OnStatoCambiato = nullptr;
}

void TAggCtrlTelemForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A dialog can be shown more than once, for instance after being hidden; the flag keeps the
    // automatic load to the first time.
    if (!m_caricata) {
        m_caricata = true;
        // The zero delay lets showEvent return to the event loop first. With the dialog as
        // context, the timer does nothing if the dialog is destroyed before it fires.
        QTimer::singleShot(0, this, [this] { m_stato.LoadInfo(); });  // downloads once the window is visible
    }
}

// QDialog sends both Esc and the window's close button here, so this one test covers both ways of
// closing.
void TAggCtrlTelemForm::reject()
{
    if (m_stato.InAggiornamento()) {
        ViewMessaggio({QStringLiteral("Attendere completamento operazioni")}, QString(), tmInformazione);
        return;
    }
    QDialog::reject();
}

void TAggCtrlTelemForm::comando(int id)
{
    switch (id) {
    case cmdVerifica: m_stato.LoadInfo(); break;
    // The number stays the same while the button reads "Interrompi", so both captions lead to this
    // one method and the state has to tell the two cases apart.
    case cmdAggiorna: m_stato.AggiornaControlliTelematici(); break;
    case cmdApriFileControlli: m_stato.ApriFileControlli(); break;
    case cmdApriFileIndice: m_stato.ApriFileIndice(); break;
    case cmdEliminaControllo: m_stato.EliminaControllo(); break;
    case cmdApriCartellaControlli: m_stato.ApriCartellaControlli(); break;
    case cmdRiscaricaControlli: m_stato.RiscaricaControlli(); break;
    default: break;
    }
}

// Items are added in the order of Righe and the list is not sorted; sorting it would break the
// match between item index and row number used elsewhere in the dialog.
void TAggCtrlTelemForm::ricaricaElenco()
{
    m_lista->clear();
    for (const TRigaAggCtrlTelem &r : m_stato.Righe())
        new QTreeWidgetItem(m_lista, {r.Codice, r.Descrizione, r.DaAggiornare, r.Stato});
    m_lista->resizeColumnToContents(0);
}

void TAggCtrlTelemForm::aggiornaRiga(int riga)
{
    QTreeWidgetItem *voce = m_lista->topLevelItem(riga);
    // topLevelItem gives null for an index outside the list, so a notification for a row not shown
    // yet, or no longer there, is ignored.
    if (!voce || riga >= m_stato.Righe().size())
        return;
    const TRigaAggCtrlTelem &r = m_stato.Righe()[riga];
    voce->setText(2, r.DaAggiornare);
    voce->setText(3, r.Stato);
}

void TAggCtrlTelemForm::aggiornaStato()
{
    m_labelStato->setText(m_stato.TestoStato());
    // Acts only when the running state changes, so frequent status texts do not set the caption
    // and icon again each time.
    if (m_aggiorna && m_inAggiornamento != m_stato.InAggiornamento()) {
        m_inAggiornamento = m_stato.InAggiornamento();
        m_aggiorna->setText(m_inAggiornamento ? QStringLiteral("Interrompi") : QStringLiteral("Aggiorna"));
        m_aggiorna->ImageIndex = m_inAggiornamento ? 19 : 109;
        m_aggiorna->setIcon(m_ribbon->Immagine(m_aggiorna->ImageIndex));
    }
    // A current row of -1 gives a null item, which clears the current item of the list.
    QTreeWidgetItem *voce = m_lista->topLevelItem(m_stato.RigaCorrente());
    if (voce != m_lista->currentItem()) {
        // Without the blocker, the state's own choice of row would come back through
        // currentItemChanged as if the user had clicked it.
        const QSignalBlocker blocco(m_lista);
        m_lista->setCurrentItem(voce);
    }
    if (voce)
        m_lista->scrollToItem(voce);
    TPannelloControllo locale, disponibile;
    m_stato.AggiornaDettaglio(locale, disponibile);
    mostraPannello(0, locale);
    mostraPannello(1, disponibile);
}

void TAggCtrlTelemForm::mostraPannello(int pannello, const TPannelloControllo &v)
{
    const QString valori[7] = {v.DataPubb, v.Versione, v.DataVer, v.NomeFileJar, v.Classe, v.ClasseControllo, v.Descrizione};
    for (int i = 0; i < 7; ++i)
        m_caselle[pannello][i]->setText(valori[i]);
}
