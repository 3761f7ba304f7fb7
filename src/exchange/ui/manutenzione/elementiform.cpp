/*
 * Two modal dialogs work in bulk on the elements stored per code: one runs a check over ticked
 * declarants and tables, the other deletes ticked elements of one code from one table. Each dialog
 * fills flat lists with check boxes, copies the ticked rows into plain lists, and passes these to
 * a database routine run through m_esecuzione, which is tied to the start button, a status label
 * and a progress bar. A second click on the start button during a run calls ChiediRipresa()
 * instead of starting again, and reject() is ignored until the run ends. In the deletion dialog
 * the data flows one way: code, then tables, then elements, each step clearing and refilling what
 * follows it.
 */
#include "exchange/ui/manutenzione/elementiform.h"

#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/manutenzione/elenchi.h"
#include "exchange/ui/manutenzione/esecuzionestrumento.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/editmaiuscolo.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QLabel *intestazione(const QString &Testo)
{
    auto *l = new QLabel(Testo);
    // The label's font is changed on a copy and set back, since font() gives no way to edit it in
    // place.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// The list is created without a parent; it gets one when conIntestazione() adds it to a layout.
QTreeWidget *lista(const QStringList &Colonne, const QString &Nome)
{
    auto *t = new QTreeWidget;
    t->setObjectName(Nome);
    t->setRootIsDecorated(false);
    t->setHeaderLabels(Colonne);
    t->header()->setStretchLastSection(true);
    return t;
}

// Column 0 carries only the check box, so callers pass an empty first text and the data starts at
// column 1. The explicit Unchecked state is needed: Qt draws no box for an item that has the flag
// but no check state.
QTreeWidgetItem *voceSpuntabile(const QStringList &Testi)
{
    auto *v = new QTreeWidgetItem(Testi);
    v->setFlags(v->flags() | Qt::ItemIsUserCheckable);
    v->setCheckState(0, Qt::Unchecked);
    return v;
}

QWidget *conIntestazione(QLabel *Etichetta, QTreeWidget *Lista)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(Etichetta);
    // Stretch 1 gives the list all the spare height, so the heading above keeps its natural size.
    v->addWidget(Lista, 1);
    return w;
}

} // namespace

// --- renumbering

TCtrlElemForm::TCtrlElemForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CtrlElemForm"));
    setWindowTitle(QStringLiteral("Controllo elementi"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, Ribbon);
    TRibbonGruppo *dich = AggiungiGruppoRibbon(tab, QStringLiteral("Dichiaranti"), true);
    AggiungiBottoneBar(dich, QStringLiteral("Seleziona tutti"), cmdSelDich, -1, true, false, true);
    AggiungiBottoneBar(dich, QStringLiteral("Deseleziona tutti"), cmdDeselDich, -1, true, false, true);
    TRibbonGruppo *elem = AggiungiGruppoRibbon(tab, QStringLiteral("Elementi"), true);
    AggiungiBottoneBar(elem, QStringLiteral("Seleziona tutti"), cmdSelElem, -1, true, false, true);
    AggiungiBottoneBar(elem, QStringLiteral("Deseleziona tutti"), cmdDeselElem, -1, true, false, true);
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    AggiungiBottoneBar(azioni, QStringLiteral("Elabora"), cmdElabora, -1, true, false, true);
    layout->addWidget(Ribbon);

    const QString etichetta = PrgConf.SelDich.LabelCaption.isEmpty() ? QStringLiteral("Dichiarante") : PrgConf.SelDich.LabelCaption;
    QStringList colonne{QStringLiteral("Controlla"), etichetta};
    // With no name field configured the list has three columns, otherwise four. BuildListView()
    // repeats the same test when it fills the rows, so the two must change together or texts land
    // under the wrong heading.
    if (PrgConf.SelDich.NomeCampoNome.isEmpty())
        colonne << QStringLiteral("Denominazione");
    else
        colonne << QStringLiteral("Cognome/Denominazione") << QStringLiteral("Nome");
    TreeListDich = lista(colonne, QStringLiteral("TreeListDich"));
    // Elabora() reads the table name from column 2 of this list and the code from column 1 of the
    // other; moving a column means changing those indexes too.
    TreeListElem = lista({QStringLiteral("Controlla"), QStringLiteral("Descrizione quadro"), QStringLiteral("Nome tabella")},
                         QStringLiteral("TreeListElem"));
    LabelDich = intestazione(QStringLiteral(" Elenco dichiaranti"));
    LabelElem = intestazione(QStringLiteral(" Lista elementi"));
    auto *divisore = new QSplitter(Qt::Horizontal);
    divisore->addWidget(conIntestazione(LabelDich, TreeListDich));
    divisore->addWidget(conIntestazione(LabelElem, TreeListElem));
    layout->addWidget(divisore, 1);

    auto *barra = new QStatusBar;
    StatusCodice = new QLabel(QStringLiteral("CF:"));
    StatusCodice->setFixedWidth(220);
    StatusTabella = new QLabel(QStringLiteral("Tabella"));
    StatusTabella->setMinimumWidth(300);
    Avanzamento = new QProgressBar;
    Avanzamento->setTextVisible(false);
    Avanzamento->setFixedWidth(200);
    barra->addWidget(StatusCodice);
    barra->addWidget(StatusTabella, 1);
    barra->addWidget(Avanzamento);
    // The casts give the braced list a single element type, which the compiler can't deduce from
    // QLabel and QProgressBar pointers mixed.
    for (QWidget *w : {static_cast<QWidget *>(StatusCodice), static_cast<QWidget *>(StatusTabella), static_cast<QWidget *>(Avanzamento)})
        w->hide();
    layout->addWidget(barra);

    // Must come after the ribbon and the status widgets are built, because it takes pointers to
    // them and Bottone() searches the ribbon.
    m_esecuzione = std::make_unique<TEsecuzioneStrumento>(Bottone(cmdElabora), StatusCodice, Avanzamento);
    // The Elabora button is left out on purpose: it has to stay clickable during a run to reach
    // ChiediRipresa().
    m_esecuzione->DaDisabilitare = {Bottone(cmdSelDich), Bottone(cmdDeselDich), Bottone(cmdSelElem), Bottone(cmdDeselElem)};
    connect(Ribbon, &TRibbon::Comando, this, [this](int id) {
        switch (id) {
        case cmdSelDich: Seleziona(TreeListDich, true); break;
        case cmdDeselDich: Seleziona(TreeListDich, false); break;
        case cmdSelElem: Seleziona(TreeListElem, true); break;
        case cmdDeselElem: Seleziona(TreeListElem, false); break;
        case cmdElabora: Elabora(); break;
        default: break;
        }
    });
    resize(900, 560);
    AdattaFormAMainForm(this, true, true);
    // The zero timer delays loading until the event loop runs, that is once exec() has started, so
    // the constructor returns without waiting for the database. The flag skips the load if
    // BuildListView() has already been called by then.
    QTimer::singleShot(0, this, [this] {
        if (!m_caricata)
            BuildListView();
    });
}

// Defined here, where TEsecuzioneStrumento is a complete type, as deleting it through the owning
// pointer requires.
TCtrlElemForm::~TCtrlElemForm() = default;

TBarItem *TCtrlElemForm::Bottone(int Comando) const
{
    return TrovaBarItem(Ribbon, Comando);
}

// Signals of the list are blocked so that ticking many rows doesn't fire itemChanged for each one.
// The boxes still repaint, because the model notifies the view separately. A caller that depends
// on itemChanged must refresh itself afterwards, as the deletion dialog does with its count.
void TCtrlElemForm::Seleziona(QTreeWidget *Lista, bool Valore)
{
    const QSignalBlocker blocco(Lista);
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        Lista->topLevelItem(i)->setCheckState(0, Valore ? Qt::Checked : Qt::Unchecked);
}

// Returns the texts of the given column for the ticked rows, in list order; the result is empty
// when nothing is ticked.
QStringList TCtrlElemForm::Spuntati(QTreeWidget *Lista, int Colonna)
{
    QStringList r;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        if (Lista->topLevelItem(i)->checkState(0) == Qt::Checked)
            r << Lista->topLevelItem(i)->text(Colonna);
    return r;
}

void TCtrlElemForm::BuildListView()
{
    // A reload would clear the rows that a running job is stepping through.
    if (m_esecuzione->InCorso())
        return;
    m_caricata = true;
    EseguiProtetto(QStringLiteral("BuildListView"), [this] {
        TreeListElem->clear();
        for (const TTabellaElementi &t : TabelleElementi())
            TreeListElem->addTopLevelItem(voceSpuntabile({QString(), t.Descrizione, t.NomeTabella}));
        Avanzamento->setValue(0);
        StatusCodice->show();
        Avanzamento->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto elenco = ElencoDichiaranti({[this](const QString &Testo, int Posizione, int Totale) {
                                                   StatusCodice->setText(Testo);
                                                   // The maximum is kept at 1 or more because a
                                                   // QProgressBar with range 0 to 0 turns into a busy
                                                   // indicator.
                                                   Avanzamento->setMaximum(qMax(Totale, 1));
                                                   Avanzamento->setValue(Posizione);
                                               },
                                               {}});
        TreeListDich->clear();
        // Without a result the declarants' list stays empty and both headings keep their text
        // without a count.
        if (elenco) {
            const bool conNome = !PrgConf.SelDich.NomeCampoNome.isEmpty();
            for (const TVoceCodice &v : *elenco)
                TreeListDich->addTopLevelItem(voceSpuntabile(conNome ? QStringList{QString(), v.Codice, v.Cognome, v.Nome}
                                                                     : QStringList{QString(), v.Codice, v.Cognome}));
            for (QTreeWidget *t : {TreeListDich, TreeListElem})
                t->resizeColumnToContents(1);
            LabelDich->setText(QStringLiteral(" Elenco dichiaranti (") + QString::number(TreeListDich->topLevelItemCount()) + u')');
            LabelElem->setText(QStringLiteral(" Lista elementi (") + QString::number(TreeListElem->topLevelItemCount()) + u')');
        }
        QApplication::restoreOverrideCursor();
        StatusCodice->hide();
        Avanzamento->hide();
    });
}

void TCtrlElemForm::Elabora()
{
    if (m_esecuzione->InCorso()) {
        m_esecuzione->ChiediRipresa();
        return;
    }
    // The selection is copied before the run, so ticks changed while it is going on don't affect
    // it.
    const QStringList codici = Spuntati(TreeListDich, 1), tabelle = Spuntati(TreeListElem, 2);
    TreeListDich->setFocus();
    // Posizione counts from 1 over the ticked codes, not over the rows. With rows A, B, C and only
    // A and C ticked, position 2 gives codici[1], which is C, and the search by code then finds
    // the third row.
    m_esecuzione->AllaVoce = [this, codici](int Posizione) {
        const QList<QTreeWidgetItem *> v = TreeListDich->findItems(codici.value(Posizione - 1), Qt::MatchExactly, 1);
        if (!v.isEmpty()) {
            TreeListDich->setCurrentItem(v.first());
            TreeListDich->scrollToItem(v.first());
        }
    };
    StatusTabella->show();
    TEsitoElaborazione esito;
    // Becomes true only after ControllaElementi() has returned, so a run that ended early doesn't
    // show an empty result as if it were an outcome.
    bool eseguita = false;
    // The lambda captures locals by reference and they are read right after, so this relies on
    // Esegui() finishing the work before it returns. Its parameter hides the progress bar member
    // of the same name.
    m_esecuzione->Esegui([&](const TAvanzamento &Avanzamento) {
        esito = ControllaElementi(codici, tabelle, Avanzamento);
        eseguita = true;
    });
    StatusTabella->hide();
    if (eseguita)
        esito.Mostra();
}

// Esc and the window's close button both arrive here. Refusing them during a run keeps the dialog
// open while Elabora() is still on the stack and using its widgets.
void TCtrlElemForm::reject()
{
    if (!m_esecuzione->InCorso())
        QDialog::reject();
}

void ControlloElementi(bool Avviso)
{
    // The question is asked only when Avviso is true; any answer other than OK leaves without
    // opening the window.
    if (Avviso && ViewQueryMessaggio(QStringLiteral("Operazione da effettuare solo su precisa indicazione del servizio clienti."),
                                     QStringLiteral("Controllo elementi"), tmInformazione, {tbOk, tbAnnulla}, tbAnnulla) != mrOk)
        return;
    EseguiProtetto(QStringLiteral("ControlloElementi"), [] {
        TCtrlElemForm finestra(FinestraPrincipaleVisibile());
        finestra.exec();
    });
}

// --- deletion of elements

TDeleteElemForm::TDeleteElemForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DeleteElemForm"));
    setWindowTitle(QStringLiteral("Cancella elementi"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, Ribbon);
    TRibbonGruppo *dich = AggiungiGruppoRibbon(tab, QStringLiteral("Dichiarante"), true);
    EditCF = new QLineEdit;
    EditCF->setObjectName(QStringLiteral("EditCF"));
    EditCF->setMaxLength(20);
    EditCF->setMinimumWidth(180);
    ImpostaMaiuscolo(EditCF);
    dich->AggiungiControllo(QStringLiteral("Codice fiscale"), EditCF);
    AggiungiBottoneBar(dich, QStringLiteral("Elenco"), cmdElenco, -1, true, false, true);
    TRibbonGruppo *selezione = AggiungiGruppoRibbon(tab, QStringLiteral("Selezione"), true);
    AggiungiBottoneBar(selezione, QStringLiteral("Seleziona tutti"), cmdSelTutti, -1, true, false, true);
    AggiungiBottoneBar(selezione, QStringLiteral("Deseleziona tutti"), cmdDeselTutti, -1, true, false, true);
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    AggiungiBottoneBar(azioni, QStringLiteral("Elimina"), cmdElimina, -1, false, false, true);
    layout->addWidget(Ribbon);

    ListaQuadri = lista({QStringLiteral("Descrizione quadro"), QStringLiteral("Nome file"), QStringLiteral("Data ultima modifica")},
                        QStringLiteral("cxTreeListQuadri"));
    ListaElementi = lista({QStringLiteral("Elimina"), QStringLiteral("Elemento"), QStringLiteral("Ultima modifica"),
                           QStringLiteral("Modificato da:")},
                          QStringLiteral("cxTreeListElem"));
    auto *divisore = new QSplitter(Qt::Horizontal);
    divisore->addWidget(conIntestazione(intestazione(QStringLiteral(" Lista quadri")), ListaQuadri));
    divisore->addWidget(conIntestazione(intestazione(QStringLiteral(" Lista elementi")), ListaElementi));
    layout->addWidget(divisore, 1);

    auto *barra = new QStatusBar;
    StatusTesto = new QLabel;
    StatusTesto->setFixedWidth(500);
    Avanzamento = new QProgressBar;
    Avanzamento->setTextVisible(false);
    barra->addWidget(StatusTesto);
    barra->addWidget(Avanzamento, 1);
    StatusTesto->hide();
    Avanzamento->hide();
    layout->addWidget(barra);

    m_esecuzione = std::make_unique<TEsecuzioneStrumento>(Bottone(cmdElimina), StatusTesto, Avanzamento);
    // The controls that would change the code or rebuild the element list are handed over here,
    // since Elimina() keeps pointers to that list's items during the run.
    m_esecuzione->DaDisabilitare = {Bottone(cmdSelTutti), Bottone(cmdDeselTutti), Bottone(cmdElenco), EditCF, ListaQuadri};
    connect(EditCF, &QLineEdit::returnPressed, this, [this] { BuildListQuadri(); });
    // Also fires when BuildListQuadri() selects the first row by code, which is how the elements
    // get loaded after a new code is entered.
    connect(ListaQuadri, &QTreeWidget::currentItemChanged, this, [this] { BuildListElem(); });
    connect(ListaElementi, &QTreeWidget::itemChanged, this, [this] { aggiornaConteggio(); });
    connect(Ribbon, &TRibbon::Comando, this, [this](int id) {
        switch (id) {
        case cmdElenco: elenco(); break;
        case cmdSelTutti:
        case cmdDeselTutti:
            // Seleziona() blocks itemChanged, so the count has to be refreshed by hand after it.
            TCtrlElemForm::Seleziona(ListaElementi, id == cmdSelTutti);
            aggiornaConteggio();
            break;
        case cmdElimina: Elimina(); break;
        default: break;
        }
    });
    resize(900, 560);
    AdattaFormAMainForm(this, true, true);
}

TDeleteElemForm::~TDeleteElemForm() = default;

TBarItem *TDeleteElemForm::Bottone(int Comando) const
{
    return TrovaBarItem(Ribbon, Comando);
}

void TDeleteElemForm::elenco()
{
    const QString tabella = NomeTabellaDaIdRes(PrgConf.SelDich.IdRes, false);
    // The table name is joined into the SQL text, as identifiers can't be bound as parameters, so
    // an empty or malformed name stops here.
    if (tabella.isEmpty() || !IsIdentificatoreValido(tabella))
        return;
    QString sql = QStringLiteral("select * from ") + tabella;
    const QStringList campi = PrgConf.SelDich.View.ListaNomeCampi.split(u',', Qt::SkipEmptyParts);
    // Sorting applies only when the view lists at least two fields, and uses the first. For
    // example "Codice, Nome" adds " order by Codice ASC", while "Codice" alone adds nothing.
    if (campi.size() > 1 && IsIdentificatoreValido(campi.first().trimmed()))
        sql += QStringLiteral(" order by ") + campi.first().trimmed() + QStringLiteral(" ASC");
    QVariant scelto;
    if (ViewDBGridFormBySQLLarghezzeAuto(sql, {}, {}, QString(), QStringLiteral("key1"), EditCF->text().trimmed(), -1,
                                         QStringLiteral("key1"), scelto, QStringLiteral("Nessuna anagrafica trovata"))) {
        // setText() doesn't emit returnPressed, so the tables must be loaded explicitly.
        EditCF->setText(scelto.toString());
        BuildListQuadri();
    }
}

void TDeleteElemForm::BuildListQuadri()
{
    EseguiProtetto(QStringLiteral("BuildListQuadri"), [this] {
        // The code is frozen here, and BuildListElem() and Elimina() use this copy rather than the
        // edit box. Text typed later but not yet confirmed therefore can't redirect a deletion to
        // another code than the one on screen.
        m_codice = EditCF->text().trimmed();
        {
            // Clearing would otherwise emit currentItemChanged and load elements for a row that is
            // going away. The block ends the blockers' life before setCurrentItem() below, whose
            // signal is needed.
            const QSignalBlocker a(ListaQuadri), b(ListaElementi);
            ListaQuadri->clear();
            ListaElementi->clear();
        }
        CurrNomeTabella.clear();
        aggiornaConteggio();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QList<TQuadroElementi> quadri = QuadriElementiDiCodice(m_codice);
        QApplication::restoreOverrideCursor();
        for (const TQuadroElementi &q : quadri)
            ListaQuadri->addTopLevelItem(new QTreeWidgetItem(QStringList{q.Descrizione, q.NomeTabella, q.UltimaModifica}));
        if (ListaQuadri->topLevelItemCount() > 0)
            ListaQuadri->setCurrentItem(ListaQuadri->topLevelItem(0));
    });
}

void TDeleteElemForm::BuildListElem()
{
    QTreeWidgetItem *quadro = ListaQuadri->currentItem();
    // With no current row the name becomes empty, which leaves the element list cleared and makes
    // Elimina() return at once.
    CurrNomeTabella = quadro ? quadro->text(1) : QString();
    EseguiProtetto(
        QStringLiteral("BuildListElem"),
        [this] {
            {
                const QSignalBlocker blocco(ListaElementi);
                ListaElementi->clear();
                if (!CurrNomeTabella.isEmpty())
                    if (const auto elementi = ElementiDiCodice(CurrNomeTabella, m_codice))
                        for (const TElementoCodice &e : *elementi)
                            ListaElementi->addTopLevelItem(
                                voceSpuntabile({QString(), QString::number(e.Numero), e.UltimaModifica, e.Utente}));
            }
            aggiornaConteggio();
        },
        [this] { return QStringList{QStringLiteral("Nome tabella: ") + CurrNomeTabella}; });
}

// Counts the ticked elements and enables Elimina when there is at least one; three ticks show
// "Selezionati: 3". During a run both widgets belong to m_esecuzione: writing here would overwrite
// its progress text, and unticking everything would disable the button needed to interrupt.
void TDeleteElemForm::aggiornaConteggio()
{
    const int n = static_cast<int>(TCtrlElemForm::Spuntati(ListaElementi, 1).size());
    if (!m_esecuzione->InCorso()) {
        Bottone(cmdElimina)->setEnabled(n > 0);
        StatusTesto->setText(QStringLiteral("Selezionati: ") + QString::number(n));
    }
}

void TDeleteElemForm::Elimina()
{
    if (m_esecuzione->InCorso()) {
        m_esecuzione->ChiediRipresa();
        return;
    }
    if (CurrNomeTabella.isEmpty() || m_codice.isEmpty())
        return;
    // The two lists are filled together, so the same index means the same element: the number goes
    // to the database, the item is used to follow progress.
    QList<int> elementi;
    QList<QTreeWidgetItem *> spuntati;
    for (int i = 0; i < ListaElementi->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *v = ListaElementi->topLevelItem(i); v->checkState(0) == Qt::Checked) {
            elementi << v->text(1).toInt();
            spuntati << v;
        }
    if (elementi.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun elemento selezionato!"), {}, tmInformazione);
        return;
    }
    // Posizione counts from 1, so position 1 selects spuntati[0]; values outside the list are
    // ignored. The stored pointers are valid only until BuildListElem() clears the list, which is
    // why each run installs a new callback.
    m_esecuzione->AllaVoce = [this, spuntati](int Posizione) {
        if (Posizione >= 1 && Posizione <= spuntati.size())
            ListaElementi->setCurrentItem(spuntati[Posizione - 1]);
    };
    ListaElementi->setFocus();
    TEsitoElaborazione esito;
    bool eseguita = false;
    m_esecuzione->Esegui([&](const TAvanzamento &Avanzamento) {
        esito = EliminaElementi(CurrNomeTabella, m_codice, elementi, Avanzamento);
        eseguita = true;
    });
    if (!eseguita) {
        // The list is read again because some elements may already have been deleted before the
        // failure.
        BuildListElem();
        return;  // the failure has been reported
    }
    esito.Mostra();
    // after a stop the window closes once the message is dismissed
    if (esito.Interrotta) {
        // done() is called directly, so closing doesn't pass through the check in reject().
        done(QDialog::Rejected);
        return;
    }
    // Reloading from the database drops the deleted rows and brings the count back in line.
    BuildListElem();
}

// As in the other dialog, closing is refused during a run because Elimina() is still using the
// list and its items.
void TDeleteElemForm::reject()
{
    if (!m_esecuzione->InCorso())
        QDialog::reject();
}

void CancellaElementi()
{
    EseguiProtetto(QStringLiteral("CancellaElementi"), [] {
        TDeleteElemForm finestra(FinestraPrincipaleVisibile());
        finestra.exec();
    });
}
