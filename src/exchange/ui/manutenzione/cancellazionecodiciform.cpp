/*
 * Shows the codes of one archive with a check box each and deletes the ticked ones. BuildForm
 * reads the list chosen by m_tipo into the tree, the ticks live only in the tree's first column,
 * and Elimina collects them, asks for rights and confirmation, hands the codes to CancellaCodici
 * and reloads the list. The run goes through m_esecuzione, whose InCorso() state also decides
 * whether the list may be reloaded, the window closed and the delete button switched off.
 */
#include "exchange/ui/manutenzione/cancellazionecodiciform.h"

#include "database/core/manutenzione/elenchi.h"
#include "exchange/ui/manutenzione/esecuzionestrumento.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/diritti.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TDeleteCodiciForm::TDeleteCodiciForm(TTipoCancellazione Tipo, QWidget *parent) : QDialog(parent), m_tipo(Tipo)
{
    const bool dich = Tipo == TTipoCancellazione::Dichiaranti;
    setObjectName(dich ? QStringLiteral("DeleteDichForm") : QStringLiteral("DeleteAnagUnicaForm"));
    // The configured caption for a declarant, when there is one, goes both into the window title
    // and over the code column.
    const QString etichetta = PrgConf.SelDich.LabelCaption.isEmpty() ? QStringLiteral("Dichiarante") : PrgConf.SelDich.LabelCaption;
    setWindowTitle(dich ? QStringLiteral("Cancellazione ") + etichetta : QStringLiteral("Cancellazione anagrafica unica"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(600, 400);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, Ribbon);
    TRibbonGruppo *selezione = AggiungiGruppoRibbon(tab, QStringLiteral("Selezione"), true);
    AggiungiBottoneBar(selezione, QStringLiteral("Seleziona tutti"), cmdSelTutti, -1, true, false, true);
    AggiungiBottoneBar(selezione, QStringLiteral("Deseleziona tutti"), cmdDeselTutti, -1, true, false, true);
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    AggiungiBottoneBar(azioni, QStringLiteral("Elimina"), cmdElimina, -1, false, false, true);
    connect(Ribbon, &TRibbon::Comando, this, [this](int id) {
        switch (id) {
        case cmdSelTutti: SelezionaTutti(true); break;
        case cmdDeselTutti: SelezionaTutti(false); break;
        case cmdElimina: Elimina(); break;
        default: break;
        }
    });
    layout->addWidget(Ribbon);

    auto *intestazione = new QLabel(dich ? QStringLiteral(" Elenco dichiaranti") : QStringLiteral(" Elenco anagrafica unica"));
    QFont f = intestazione->font();
    f.setBold(true);
    intestazione->setFont(f);
    layout->addWidget(intestazione);
    Lista = new QTreeWidget;
    Lista->setObjectName(QStringLiteral("ListaDichiaranti"));
    Lista->setRootIsDecorated(false);
    Lista->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Without a configured name field the declarant list has one denomination: the third heading
    // changes and the fourth stays empty. The rows still carry four texts, so the column numbers
    // are the same in both cases.
    const bool conNome = !dich || !PrgConf.SelDich.NomeCampoNome.isEmpty();
    Lista->setHeaderLabels({QStringLiteral("Elimina"), dich ? etichetta : QStringLiteral("Codice fiscale"),
                            conNome ? QStringLiteral("Cognome/Denominazione") : QStringLiteral("Denominazione"),
                            conNome ? QStringLiteral("Nome") : QString()});
    Lista->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Any change to a row ends here, ticks included, so code that changes many rows must block the
    // signals and count once at the end.
    connect(Lista, &QTreeWidget::itemChanged, this, [this] { aggiornaConteggio(); });
    layout->addWidget(Lista, 1);

    auto *barra = new QStatusBar;
    StatusTotale = new QLabel(QStringLiteral("Totale:"));
    StatusTotale->setFixedWidth(100);
    StatusSelezionati = new QLabel(QStringLiteral("Selezionati:"));
    StatusSelezionati->setFixedWidth(100);
    StatusCodice = new QLabel(QStringLiteral("CF:"));
    StatusCodice->setFixedWidth(220);
    Avanzamento = new QProgressBar;
    Avanzamento->setTextVisible(false);
    barra->addWidget(StatusTotale);
    barra->addWidget(StatusSelezionati);
    barra->addWidget(StatusCodice);
    barra->addWidget(Avanzamento, 1);
    StatusCodice->hide();
    Avanzamento->hide();
    layout->addWidget(barra);

    // The run object takes the delete button, the code label and the progress bar, so it can be
    // made only after all three exist. aggiornaConteggio and BuildForm use it without a null test,
    // hence nothing may fill the list before this point.
    m_esecuzione = std::make_unique<TEsecuzioneStrumento>(Bottone(cmdElimina), StatusCodice, Avanzamento);
    m_esecuzione->DaDisabilitare = {Bottone(cmdSelTutti), Bottone(cmdDeselTutti)};
    resize(760, 480);
    AdattaFormAMainForm(this, true, true);
    // the list loads once the window is on screen, unless loaded already
    QTimer::singleShot(0, this, [this] {
        // BuildForm sets the flag before it reads, so a caller that has already loaded the list,
        // even with no result, does not cause a second load here.
        if (!m_caricata)
            BuildForm();
    });
}

// Defined here because the header only declares TEsecuzioneStrumento, and the unique_ptr needs the
// full type to destroy it.
TDeleteCodiciForm::~TDeleteCodiciForm() = default;

TBarItem *TDeleteCodiciForm::Bottone(int Comando) const
{
    return TrovaBarItem(Ribbon, Comando);
}

void TDeleteCodiciForm::BuildForm()
{
    // A reload deletes the tree items, while a run holds pointers to the ticked ones through
    // AllaVoce; so none is done until the run is over.
    if (m_esecuzione->InCorso())
        return;
    m_caricata = true;
    EseguiProtetto(QStringLiteral("BuildForm"), [this] {
        Avanzamento->setValue(0);
        StatusCodice->clear();
        StatusCodice->show();
        Avanzamento->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TAvanzamento avanzamento{[this](const QString &Testo, int Posizione, int Totale) {
                                           StatusCodice->setText(Testo);
                                           // With a total of 0 the maximum becomes 1, because a Qt
                                           // bar whose range is 0 to 0 turns into a busy
                                           // indicator. The maximum goes before the value, since a
                                           // value outside the current range is ignored.
                                           Avanzamento->setMaximum(qMax(Totale, 1));
                                           Avanzamento->setValue(Posizione);
                                           // Painted at once and without processing events, so
                                           // progress is visible during the load but no click can
                                           // start another action in the middle of it.
                                           StatusCodice->repaint();
                                           Avanzamento->repaint();
                                       },
                                       {}};
        const auto elenco = m_tipo == TTipoCancellazione::Dichiaranti ? ElencoDichiaranti(avanzamento)
                                                                      : ElencoAnagraficaUnica(avanzamento);
        {
            // The rows are replaced with the widget's signals held back; the count is refreshed
            // once, after the load.
            const QSignalBlocker blocco(Lista);
            Lista->clear();
            if (elenco)
                for (const TVoceCodice &v : *elenco) {
                    // Column 0 has no text and carries the check box; column 1 holds the code that
                    // CodiciSelezionati reads back. Moving a column here means changing that
                    // method too.
                    auto *voce = new QTreeWidgetItem(QStringList{QString(), v.Codice, v.Cognome, v.Nome});
                    voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
                    // The box is drawn only once the item has a check state; the flag alone makes
                    // it clickable but not visible.
                    voce->setCheckState(0, Qt::Unchecked);
                    Lista->addTopLevelItem(voce);
                }
        }
        Lista->resizeColumnToContents(1);
        // When the read gives no list the tree is left empty and the total keeps its former text,
        // so that no figure is shown for a list that was not read.
        if (elenco)
            StatusTotale->setText(QStringLiteral("Totale: ") + QString::number(Lista->topLevelItemCount()));
        QApplication::restoreOverrideCursor();
        StatusCodice->hide();
        Avanzamento->hide();
        // The new rows are all unticked, so this brings the count to 0 and disables the delete
        // button.
        aggiornaConteggio();
    });
}

QStringList TDeleteCodiciForm::CodiciSelezionati() const
{
    QStringList codici;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        if (Lista->topLevelItem(i)->checkState(0) == Qt::Checked)
            codici << Lista->topLevelItem(i)->text(1);
    return codici;
}

void TDeleteCodiciForm::SelezionaTutti(bool Valore)
{
    if (Lista->topLevelItemCount() == 0)
        return;
    {
        // Without the block each changed tick would recount the whole list: with 1000 rows, 1000
        // counts of 1000 rows. The model's own signals still reach the view, so the boxes are
        // redrawn.
        const QSignalBlocker blocco(Lista);
        for (int i = 0; i < Lista->topLevelItemCount(); ++i)
            Lista->topLevelItem(i)->setCheckState(0, Valore ? Qt::Checked : Qt::Unchecked);
    }
    aggiornaConteggio();
}

void TDeleteCodiciForm::aggiornaConteggio()
{
    const int n = static_cast<int>(CodiciSelezionati().size());
    StatusSelezionati->setText(QStringLiteral("Selezionati: ") + QString::number(n));
    // During a run the same button serves to ask for the pause, so it must not go grey whatever
    // the number of ticks.
    if (!m_esecuzione->InCorso())
        Bottone(cmdElimina)->setEnabled(n > 0);
}

void TDeleteCodiciForm::Elimina()
{
    // A click that arrives while codes are being deleted is not a new deletion: it asks whether to
    // resume or stop.
    if (m_esecuzione->InCorso()) {
        m_esecuzione->ChiediRipresa();
        return;
    }
    const QStringList codici = CodiciSelezionati();
    // The button is off with nothing ticked, but the method is public and can be called directly.
    if (codici.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nessun dichiarante selezionato!"), {}, tmInformazione);
        return;
    }
    // Kept in a named object, so it lives until the method returns, through the deletion and the
    // reload.
    const TDirittiAmministratore diritti(m_tipo == TTipoCancellazione::Dichiaranti ? QStringLiteral("Cancellazione dichiaranti")
                                                                                   : QStringLiteral("Cancellazione anagrafica unica"));
    if (!diritti.Concessi())
        return;
    // Only an explicit yes goes on; up to here nothing has been deleted.
    if (ViewQueryMessaggioRigheStd({QStringLiteral("ATTENZIONE: Si vuole procedere con la cancellazione dei"),
                                    m_tipo == TTipoCancellazione::Dichiaranti ? QStringLiteral("dichiaranti selezionati?")
                                                                              : QStringLiteral("codici fiscali selezionati?")},
                                   {}, tmAttenzione, {tbSi, tbNo}, tbNo) != mrYes)
        return;
    // Same test and same order as CodiciSelezionati, so the item at index i belongs to the code at
    // index i of the list given to CancellaCodici.
    QList<QTreeWidgetItem *> spuntate;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        if (Lista->topLevelItem(i)->checkState(0) == Qt::Checked)
            spuntate << Lista->topLevelItem(i);
    // Positions count from 1 among the ticked rows, not among all rows: with rows 2, 5 and 9
    // ticked, position 2 moves the selection to row 5. Set again for every run, as each reload
    // makes new items.
    m_esecuzione->AllaVoce = [this, spuntate](int Posizione) {
        if (Posizione >= 1 && Posizione <= spuntate.size())
            Lista->setCurrentItem(spuntate[Posizione - 1]);
    };
    Lista->setFocus();
    TEsitoElaborazione esito;
    bool eseguita = false;
    // The flag is set only after CancellaCodici has returned; if it is left by an exception, the
    // empty result is not shown as an outcome.
    m_esecuzione->Esegui([&](const TAvanzamento &Avanzamento) {
        esito = CancellaCodici(m_tipo, codici, Avanzamento);
        eseguita = true;
    });
    // Reloaded even after a failure, since some codes may already be gone, and before the message,
    // so the list behind it is current.
    BuildForm();
    if (!eseguita)
        return;  // the failure has been reported; it is not a completion
    esito.Mostra();
    // after a stop the window closes once the message is dismissed
    if (esito.Interrotta)
        done(QDialog::Rejected);
}

// Esc and the window's X arrive here and are ignored during a run. The closing after a stop uses
// done(), which does not pass through this method.
void TDeleteCodiciForm::reject()
{
    if (!m_esecuzione->InCorso())
        QDialog::reject();
}

void CreateDeleteDichForm()
{
    EseguiProtetto(QStringLiteral("CreateDeleteDichForm"), [] {
        TDeleteDichForm finestra(FinestraPrincipaleVisibile());
        finestra.exec();
    });
}

void CreateDeleteAnagUnicaForm()
{
    EseguiProtetto(QStringLiteral("CreateDeleteAnagUnicaForm"), [] {
        TDeleteAnagUnicaForm finestra(FinestraPrincipaleVisibile());
        finestra.exec();
    });
}
