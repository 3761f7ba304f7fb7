/*
 * Provides the windows that rename, clone, delete or look for a declarant code, all built on one
 * frame with ribbon, memo and status bar. A command checks its input, asks for confirmation where
 * rows would change, and passes a small lambda to Esegui, which creates the tool object, runs it
 * and copies its memo lines into the window as they appear. Since events are processed during the
 * run, every command first calls ChiediRipresa, so that pressing the same button again means
 * "interrupt" and not "start".
 */
#include "exchange/ui/manutenzione/strumenticodiceform.h"

#include "database/core/connessione/unidb.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/manutenzione/elenchi.h"
#include "exchange/ui/manutenzione/esecuzionestrumento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/ui/dialoghi/creacodfiscform.h"
#include "foundation/ui/principale/editmaiuscolo.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pick list of the central registry; the chosen key1, or empty.
QString scegliDaAnagrafica(const QString &Digitato)
{
    const QString tabella = NomeTabellaDaIdRes(0, false);
    // The name is joined into the SQL as plain text and cannot be a bound value, so it has to pass
    // as an identifier before the query is built.
    if (tabella.isEmpty() || !IsIdentificatoreValido(tabella))
        return {};
    QVariant scelto;
    if (!ViewDBGridFormBySQLLarghezzeAuto(QStringLiteral("select key1,part_iva,cogn_rag_s,nome from ") + tabella, {}, {}, QString(),
                                          QStringLiteral("key1"), Digitato, -1, QStringLiteral("key1"), scelto))
        return {};
    return scelto.toString();
}

} // namespace

// Builds the shared frame and leaves GruppoAzioni and Corpo empty. The derived constructors fill
// them afterwards, so their buttons land in the ribbon and their fields between ribbon and memo.
TStrumentoCodiceForm::TStrumentoCodiceForm(const QString &Nome, const QString &Titolo, QWidget *parent) : QDialog(parent)
{
    setObjectName(Nome);
    setWindowTitle(Titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, Ribbon);
    GruppoAzioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    layout->addWidget(Ribbon);
    Corpo = new QVBoxLayout;
    Corpo->setContentsMargins(6, 0, 6, 0);
    layout->addLayout(Corpo);
    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo, 1);
    auto *barra = new QStatusBar;
    StatusTesto = new QLabel;
    StatusPosizione = new QLabel;
    StatusPosizione->setFixedWidth(200);
    m_barra = new QProgressBar;
    m_barra->setTextVisible(false);
    m_barra->setFixedWidth(160);
    m_barra->hide();
    barra->addWidget(StatusTesto, 1);
    barra->addWidget(StatusPosizione);
    barra->addWidget(m_barra);
    layout->addWidget(barra);
    resize(760, 520);
}

TStrumentoCodiceForm::~TStrumentoCodiceForm() = default;

TBarItem *TStrumentoCodiceForm::Bottone(int Comando) const
{
    return TrovaBarItem(Ribbon, Comando);
}

// An empty memo gives a list with one empty string, not an empty list, because split keeps empty
// parts.
QStringList TStrumentoCodiceForm::RigheMemo() const
{
    return Memo->toPlainText().split(u'\n');
}

// Returns the edit and hands back, through Riga, the row that holds it with its pick button. Riga
// has no parent yet: the caller must put it into a layout or a ribbon group, which then takes it
// over.
QLineEdit *TStrumentoCodiceForm::CampoCodice(const QString &Nome, bool NuovoCodice, QWidget *&Riga)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(Nome);
    edit->setMaxLength(20);
    ImpostaMaiuscolo(edit);
    auto *b = new QToolButton;
    b->setText(QStringLiteral("..."));
    b->setToolTip(NuovoCodice ? QStringLiteral("Crea nuovo codice fiscale") : QStringLiteral("Elenco angrafiche"));
    connect(b, &QToolButton::clicked, this, [this, edit, NuovoCodice] {
        EseguiProtetto(QStringLiteral("SelezionaCodiceFiscale"), [&] {
            QString codice;
            if (NuovoCodice)
                GetCodiceFiscaleDaForm(codice, UniDB ? UniDB->Connessione() : QSqlDatabase());
            else
                codice = scegliDaAnagrafica(edit->text().trimmed());
            // An empty code means that nothing was picked, and what was typed in the field stays.
            if (!codice.isEmpty()) {
                edit->setText(codice);
                // setText does not emit editingFinished, so it is emitted by hand. Without it, the
                // description that TRenameDichForm shows under the fields would still belong to
                // the previous code.
                emit edit->editingFinished();
            }
        });
    });
    Riga = new QWidget;
    auto *h = new QHBoxLayout(Riga);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit, 1);
    h->addWidget(b);
    return edit;
}

bool TStrumentoCodiceForm::InCorso() const
{
    // m_esecuzione is created by the first Esegui, so before that there is no run to ask about.
    return m_esecuzione && m_esecuzione->InCorso();
}

// True means that the press was used up by the run under way, whichever answer was given, and the
// caller must return at once. False means idle, and the caller may start its own work.
bool TStrumentoCodiceForm::ChiediRipresa()
{
    if (!InCorso())
        return false;
    m_esecuzione->ChiediRipresa();
    return true;
}

void TStrumentoCodiceForm::aggiungiMemo(const QStringList &Righe)
{
    for (const QString &r : Righe)
        Memo->appendPlainText(r);
    Memo->verticalScrollBar()->setValue(Memo->verticalScrollBar()->maximum());
}

// Runs synchronously and returns when the work is over, which is why callers may capture their
// local codes by reference.
void TStrumentoCodiceForm::Esegui(int Azione, const std::function<void(TStrumentiCodice &)> &Lavoro)
{
    // A TEsecuzioneStrumento is tied to one button from its construction, so it is kept while the
    // same action repeats and rebuilt when another one starts. In the deletion window, Elimina
    // followed by Cerca rebuilds it, and the list of what to disable then leaves out the Cerca
    // button instead.
    if (!m_esecuzione || m_azione != Azione) {
        m_esecuzione = std::make_unique<TEsecuzioneStrumento>(Bottone(Azione), StatusTesto, m_barra);
        m_azione = Azione;
        for (TBarItem *b : Ribbon->Items())
            if (b != Bottone(Azione))
                m_esecuzione->DaDisabilitare << b;
        for (QLineEdit *e : findChildren<QLineEdit *>())
            m_esecuzione->DaDisabilitare << e;
    }
    // Counts the tool's memo lines already copied to the window. If a step finds 3 lines, all 3
    // are added and the count becomes 3; if the next finds 5, mid(3) adds just the last 2.
    qsizetype mostrate = 0;
    // The progress callback is handed to the constructor of strumenti, before that object can be
    // named as ready, so it reaches the tool through this pointer and skips the memo while it is
    // null.
    TStrumentiCodice *attivo = nullptr;
    m_esecuzione->Esegui([&](const TAvanzamento &Avanzamento) {
        TStrumentiCodice strumenti({[&](const QString &Testo, int Posizione, int Totale) {
                                        Avanzamento.Passo(Testo, Posizione, Totale);
                                        StatusPosizione->setText(Totale > 0 ? QString::number(Posizione) + QStringLiteral(" di ") +
                                                                                  QString::number(Totale)
                                                                            : QString());
                                        if (attivo && attivo->Memo().size() > mostrate) {
                                            aggiungiMemo(attivo->Memo().mid(mostrate));
                                            mostrate = attivo->Memo().size();
                                        }
                                    },
                                    [&] { return Avanzamento.Fermato(); }});
        attivo = &strumenti;
        Lavoro(strumenti);
        // Adds the lines written after the last progress step, which no callback has picked up.
        aggiungiMemo(strumenti.Memo().mid(mostrate));
        attivo = nullptr;
    });
    // The run leaves the label hidden with its last text. It is emptied and shown again, so the
    // status bar keeps its stretching first field between runs.
    StatusTesto->clear();
    StatusTesto->show();
    StatusPosizione->clear();
}

// Ignores Esc and the close button during a run, since the work is still on the stack and uses
// this window's widgets. To leave, the user first ends the run with the action button.
void TStrumentoCodiceForm::reject()
{
    if (!InCorso())
        QDialog::reject();
}

// --- rename and clone

TRenameDichForm::TRenameDichForm(bool Duplica, QWidget *parent)
    : TStrumentoCodiceForm(Duplica ? QStringLiteral("CloneDichForm") : QStringLiteral("RenameDichForm"),
                           Duplica ? QStringLiteral("Duplica dichiarante") : QStringLiteral("Sostituzione dichiarante"), parent),
      m_duplica(Duplica)
{
    GruppoAzioni->SetCaption(Duplica ? QStringLiteral("Azioni") : QStringLiteral("Azione"));
    AggiungiBottoneBar(GruppoAzioni, Duplica ? QStringLiteral("Duplica") : QStringLiteral("Rinomina"), cmdAzione, -1, true, false, true);
    // The action button stays enabled during a run, so its second press also arrives here and
    // Azione sorts the two cases out.
    connect(Ribbon, &TRibbon::Comando, this, [this](int id) {
        if (id == cmdAzione)
            Azione();
    });
    if (Duplica) {
        auto *selezione = new QLabel(QStringLiteral(" Selezione"));
        QFont f = selezione->font();
        f.setBold(true);
        selezione->setFont(f);
        Corpo->addWidget(selezione);
    }
    auto *campi = new QFormLayout;
    QWidget *rigaOld = nullptr, *rigaNew = nullptr;
    // In both modes the first field picks an existing code from the registry, while the second
    // opens the window that creates a new one.
    EditOldCodFisc = CampoCodice(Duplica ? QStringLiteral("EditSourceCodFisc") : QStringLiteral("EditOldCodFisc"), false, rigaOld);
    EditNewCodFisc = CampoCodice(Duplica ? QStringLiteral("EditDestCodFisc") : QStringLiteral("EditNewCodFisc"), true, rigaNew);
    campi->addRow(Duplica ? QStringLiteral("Codice fiscale orgine:") : QStringLiteral("Vecchio codice fiscale:"), rigaOld);
    campi->addRow(Duplica ? QStringLiteral("Codice fiscale destinazione:") : QStringLiteral("Nuovo codice fiscale:"), rigaNew);
    LabelInfoDich = new QLabel;
    LabelInfoDich->setObjectName(QStringLiteral("LabelInfoDich"));
    campi->addRow(QString(), LabelInfoDich);
    Corpo->addLayout(campi);
    connect(EditOldCodFisc, &QLineEdit::editingFinished, this, [this] { AggiornaLabelInfoDich(); });
}

void TRenameDichForm::AggiornaLabelInfoDich()
{
    // Cleared before the lookup, so that a failed one leaves the label blank and not with the
    // description of another code.
    LabelInfoDich->clear();
    EseguiProtetto(QStringLiteral("AggiornaLabelInfoDich"), [this] { LabelInfoDich->setText(DescrizioneAnagrafica(EditOldCodFisc->text())); });
}

void TRenameDichForm::Azione()
{
    if (ChiediRipresa())
        return;
    const QString da = EditOldCodFisc->text().trimmed(), a = EditNewCodFisc->text().trimmed();
    // On refusal the focus goes to the first field if it is empty, otherwise to the second, even
    // when both are filled in.
    if (!TStrumentiCodice::VerificaCodici(da, a, m_duplica)) {
        (da.isEmpty() ? EditOldCodFisc : EditNewCodFisc)->setFocus();
        return;
    }
    if (ViewQueryMessaggioStd(m_duplica ? QStringLiteral("Procedere con la duplica del codice fiscale?")
                                        : QStringLiteral("Procedere con la sostituzione del codice fiscale?"),
                              QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
        return;
    Esegui(cmdAzione, [&](TStrumentiCodice &s) {
        if (m_duplica)
            s.Duplica(da, a);
        else
            s.Rinomina(da, a);
    });
}

// --- deletion and search

TDeleteCodFiscForm::TDeleteCodFiscForm(QWidget *parent)
    : TStrumentoCodiceForm(QStringLiteral("DeleteCodFiscForm"), QStringLiteral("Elimina codice fiscale"), parent)
{
    QWidget *riga = nullptr;
    EditCodiceFiscale = CampoCodice(QStringLiteral("EditCodiceFiscale"), false, riga);
    riga->setMinimumWidth(220);
    // The code field sits in the ribbon here, not in Corpo, which stays empty in this window.
    GruppoAzioni->AggiungiControllo(QStringLiteral("Codice fiscale"), riga);
    AggiungiBottoneBar(GruppoAzioni, QStringLiteral("Elimina"), cmdElimina, -1, true, false, true, Qt::ToolButtonTextUnderIcon,
                       QStringLiteral("Elimina records con key1=codice fiscale"));
    AggiungiBottoneBar(GruppoAzioni, QStringLiteral("Cerca"), cmdCerca, -1, true, false, true, Qt::ToolButtonTextUnderIcon,
                       QStringLiteral("Cerca codici fiscali in tutte le tabelle"));
    AggiungiBottoneBar(GruppoAzioni, QStringLiteral("Pulisci"), cmdPulisci, -1, true, false, true);
    connect(Ribbon, &TRibbon::Comando, this, [this](int id) {
        switch (id) {
        case cmdElimina: Elimina(); break;
        case cmdCerca: Cerca(); break;
        case cmdPulisci:
            // Lines cleared in the middle of a run would not come back: Esegui has already counted
            // them as shown and adds only newer ones.
            if (!InCorso())
                Memo->clear();
            break;
        default: break;
        }
    });
}

void TDeleteCodFiscForm::Elimina()
{
    if (ChiediRipresa())
        return;
    // the code as typed: a blank is part of it
    const QString codice = EditCodiceFiscale->text();
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Il codice fiscale selezionato verrà eliminato"),
                                    QStringLiteral("Procedere con l'operazione?")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbSi) != mrYes)
        return;
    // A blank line separates this deletion from the results already in the memo, which is not
    // cleared between runs.
    Memo->appendPlainText(QString());
    Esegui(cmdElimina, [&](TStrumentiCodice &s) { s.Elimina(codice); });
}

// Unlike Elimina, this trims the code, so "ABC " is looked for as "ABC", and a field with only
// blanks counts as empty. No confirmation is asked before the search.
void TDeleteCodFiscForm::Cerca()
{
    if (ChiediRipresa())
        return;
    const QString codice = EditCodiceFiscale->text().trimmed();
    if (codice.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Campo codice fiscale non assegnato"), QString(), tmInformazione);
        return;
    }
    Esegui(cmdCerca, [&](TStrumentiCodice &s) { s.Cerca(codice); });
}

namespace {

// Opens the window F modally as a local object, so it is destroyed when exec returns and each
// opening starts with empty fields and memo. Construction and exec both run inside EseguiProtetto.
template <typename F>
void apri(const QString &Nome)
{
    EseguiProtetto(Nome, [] {
        F finestra(FinestraPrincipaleVisibile());
        finestra.exec();
    });
}

} // namespace

void ViewRenameDichForm()
{
    apri<TRenameDichForm>(QStringLiteral("RenameDichForm"));
}

void ViewCloneDichForm()
{
    apri<TCloneDichForm>(QStringLiteral("CloneDichForm"));
}

void ViewDeleteCodFiscForm()
{
    apri<TDeleteCodFiscForm>(QStringLiteral("DeleteCodFiscForm"));
}
