/*
 * Edits the data of a company held in a TInfoSocieta: registry fields, a grid of shares and
 * several grids of people. leggi copies the widgets into that object and mostra rewrites the
 * widgets from it; the handlers read first, let the object act, then redraw what may have changed.
 * m_aggiornando marks writes made by the form itself, so that the change signals they cause are
 * ignored. Table rows start at 0 and the object's rows at 1, hence the shifts by one in both
 * directions.
 */
#include "app/ui/forminfosocieta.h"

#include "app/core/edizione/infosocieta.h"
#include "foundation/ui/principale/editmaiuscolo.h"
#include "foundation/ui/principale/finestraprincipale.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Indexed by the TGrigliaPersone value given to persone, so the order here must follow that
// enumeration.
const char *const NomiGriglie[] = {"AdvColumnGridPresidente",         "AdvColumnGridDelegato",
                                   "AdvColumnGridConsiglieri",        "AdvColumnGridPresidenteCollegio",
                                   "AdvColumnGridSindaciEffettivi",   "AdvColumnGridSindaciSupplenti",
                                   "AdvColumnGridControlloContabile"};

// The id of each button is its position in voci, and that number is what the form stores in the
// company object. Reordering the list therefore changes the meaning of stored values.
QButtonGroup *gruppoRadio(QWidget *genitore, QLayout *layout, const QStringList &voci)
{
    auto *gruppo = new QButtonGroup(genitore);
    for (int i = 0; i < voci.size(); ++i) {
        auto *r = new QRadioButton(voci[i], genitore);
        gruppo->addButton(r, i);
        layout->addWidget(r);
    }
    return gruppo;
}

// setItem hands the new item to the table, which deletes the one it replaces. It also raises
// cellChanged, so callers set m_aggiornando first.
void scriviCella(QTableWidget *t, int riga, int colonna, const QString &testo, bool modificabile)
{
    auto *item = new QTableWidgetItem(testo);
    if (!modificabile)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // The shares grid is recognised by its number of columns, as the people grids have 2. Its
    // first column holds labels and keeps the default alignment.
    if (colonna > 0 && t->columnCount() == TInfoSocieta::ColonneAzioni)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(riga, colonna, item);
}

QString testoCella(QTableWidget *t, int riga, int colonna)
{
    const QTableWidgetItem *item = t->item(riga, colonna);
    // A cell that was never filled has no item and reads as empty text.
    return item ? item->text() : QString();
}

} // namespace

// Creates the edits first, then the groups that hold them, and calls mostra last because it
// touches every widget stored in the members. Info is kept by reference and must outlive the
// window.
TFormInfoSocieta::TFormInfoSocieta(TInfoSocieta &Info, QWidget *parent) : QDialog(parent), m_info(Info)
{
    setObjectName(QStringLiteral("FormInfoSocieta"));
    setWindowTitle(QStringLiteral("Dati Società"));
    // A massimo of 0 leaves the default length limit of the edit in place.
    auto linea = [this](const char *nome, int massimo, bool maiuscolo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        if (massimo > 0)
            e->setMaxLength(massimo);
        if (maiuscolo)
            ImpostaMaiuscolo(e);
        return e;
    };
    EditCF = linea("EditCF", 11, true);
    EditDenominazione = linea("EditDenominazione", 0, false);
    EditDenominazione->setReadOnly(true);
    EditSedeLegale = linea("EditSedeLegale", 0, false);
    EditSedeLegale->setReadOnly(true);
    EditSedeRea = linea("EditSedeRea", 2, true);
    EditNumeroRea = linea("EditNumeroRea", 16, true);
    EditRegImprese = linea("EditRegImprese", 5, true);
    EditNumeroRegImprese = linea("EditNumeroRegImprese", 16, true);
    EditGovernance = linea("EditGovernance", 10, false);
    EditScadenzaAmministrazione = linea("EditScadenzaAmministrazione", 10, false);
    EditScadenzaCollegio = linea("EditScadenzaCollegio", 10, false);
    EditScadenzaControlloContabile = linea("EditScadenzaControlloContabile", 10, false);

    // Puts an edit and its buttons on one row. Each button reads the form before its action, so
    // the action sees what was just typed, and redraws afterwards so that its changes appear.
    auto conBottoni = [this](QLineEdit *edit, const QList<std::pair<QString, std::function<void()>>> &bottoni) {
        auto *riga = new QHBoxLayout;
        riga->addWidget(edit);
        for (const auto &[caption, azione] : bottoni) {
            auto *b = new QPushButton(caption, this);
            b->setAutoDefault(false);
            // The action is copied into the slot because the list of buttons is gone by the time
            // of a click.
            connect(b, &QPushButton::clicked, this, [this, azione = azione] {
                leggi();
                azione();
                mostra();
            });
            riga->addWidget(b);
        }
        return riga;
    };

    // --- registry data
    auto *pagina = new QWidget;
    auto *colonne = new QHBoxLayout(pagina);
    auto *sinistra = new QVBoxLayout;
    auto *destra = new QVBoxLayout;
    colonne->addLayout(sinistra);
    colonne->addLayout(destra);

    auto *societa = new QGroupBox(QStringLiteral("Società"), this);
    auto *formSocieta = new QFormLayout(societa);
    formSocieta->addRow(QStringLiteral("Partita IVA:"),
                        conBottoni(EditCF, {{QStringLiteral("Anagrafica"),
                                             [this] {
                                                 // The number is validated only if a company was
                                                 // chosen, with the same true argument used when the
                                                 // user leaves the field.
                                                 if (m_info.ScegliSocieta())
                                                     m_info.ConvalidaPartitaIVA(true);
                                             }},
                                            {QStringLiteral("Apri file..."), [this] { m_info.ApriFileSocieta(); }}}));
    formSocieta->addRow(QStringLiteral("Denominazione:"), EditDenominazione);
    formSocieta->addRow(QStringLiteral("Sede legale:"), EditSedeLegale);
    formSocieta->addRow(QStringLiteral("R.E.A.:"),
                        conBottoni(EditSedeRea, {{QStringLiteral("..."), [this] { m_info.ScegliSedeRea(); }}}));
    formSocieta->addRow(QStringLiteral("Numero R.E.A.:"), EditNumeroRea);
    formSocieta->addRow(QStringLiteral("Registro imprese:"),
                        conBottoni(EditRegImprese, {{QStringLiteral("..."), [this] { m_info.ScegliRegistroImprese(); }}}));
    formSocieta->addRow(QStringLiteral("Numero registro:"), EditNumeroRegImprese);
    sinistra->addWidget(societa);

    auto *tipo = new QGroupBox(QStringLiteral("Tipo società"), this);
    auto *layoutTipo = new QHBoxLayout(tipo);
    RadioGroupSottoTipoSocieta = gruppoRadio(tipo, layoutTipo, TInfoSocieta::NomiTipoSocieta);
    CheckUnipersonale = new QCheckBox(QStringLiteral("Unipersonale"), tipo);
    CheckUnipersonale->setObjectName(QStringLiteral("CheckUnipersonale"));
    layoutTipo->addWidget(CheckUnipersonale);
    sinistra->addWidget(tipo);
    auto *governance = new QFormLayout;
    governance->addRow(QStringLiteral("Data cambio governance:"), EditGovernance);
    sinistra->addLayout(governance);

    GroupAzioni = new QGroupBox(this);
    GroupAzioni->setObjectName(QStringLiteral("GroupAzioni"));
    AdvGridAzioniQuote = new QTableWidget(0, TInfoSocieta::ColonneAzioni, GroupAzioni);
    AdvGridAzioniQuote->setObjectName(QStringLiteral("AdvGridAzioniQuote"));
    AdvGridAzioniQuote->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Quantità"), QStringLiteral("Valore unitario"), QStringLiteral("Importo")});
    // One width for each column; the loop below reads ColonneAzioni entries, so a new column needs
    // a new width here.
    const int larghezze[] = {133, 60, 100, 100};
    for (int c = 0; c < TInfoSocieta::ColonneAzioni; ++c)
        AdvGridAzioniQuote->setColumnWidth(c, larghezze[c]);
    AdvGridAzioniQuote->horizontalHeader()->setFixedHeight(35);
    AdvGridAzioniQuote->verticalHeader()->hide();
    (new QVBoxLayout(GroupAzioni))->addWidget(AdvGridAzioniQuote);
    sinistra->addWidget(GroupAzioni);
    connect(AdvGridAzioniQuote, &QTableWidget::cellChanged, this, [this] { AdvGridAzioniQuoteCellValidate(); });

    // Builds one group of people and records its box and table under g. It has to run for each
    // index below NumeroGrigliePersone, because mostraPersone and leggi go through them all.
    auto persone = [this](int g) {
        GruppiPersone[g] = new QGroupBox(this);
        auto *t = new QTableWidget(0, 2, GruppiPersone[g]);
        t->setObjectName(QLatin1String(NomiGriglie[g]));
        t->setHorizontalHeaderLabels({QStringLiteral("Nominativo"), QStringLiteral("Codice fiscale")});
        t->setColumnWidth(0, 220);
        t->setColumnWidth(1, 150);
        t->verticalHeader()->hide();
        GrigliePersone[g] = t;
        auto *scegli = new QPushButton(QStringLiteral("Anagrafica..."), GruppiPersone[g]);
        scegli->setAutoDefault(false);
        connect(scegli, &QPushButton::clicked, this, [this, g, t] {
            leggi();
            // currentRow counts from 0 and is -1 without a selection. Row 2 becomes 3 for the
            // company object, while -1 gives 0 and is raised to 1, the first person.
            if (m_info.ScegliPersona(TGrigliaPersone(g), std::max(1, t->currentRow() + 1)))
                mostraPersone();
        });
        connect(t, &QTableWidget::cellChanged, this, [this, g](int riga, int colonna) {
            // Reacts only to a fiscal code changed by the user. The name in column 0 is written by
            // the form and must not start another lookup.
            if (m_aggiornando || colonna != 1)
                return;
            leggi();
            // leggi has just stored the new code, so the name can be updated from it and the grids
            // redrawn.
            m_info.AggiornaNome(TGrigliaPersone(g), riga + 1);
            mostraPersone();
        });
        auto *l = new QVBoxLayout(GruppiPersone[g]);
        l->addWidget(t);
        l->addWidget(scegli, 0, Qt::AlignRight);
        return GruppiPersone[g];
    };

    // --- administration
    auto *amministrazione = new QGroupBox(QStringLiteral("Amministrazione"), this);
    auto *layoutAmm = new QVBoxLayout(amministrazione);
    auto *radioAmm = new QHBoxLayout;
    RadioGroupTipoAmministrazione = gruppoRadio(amministrazione, radioAmm, TInfoSocieta::NomiTipoAmministrazione);
    layoutAmm->addLayout(radioAmm);
    auto *scadAmm = new QFormLayout;
    scadAmm->addRow(QStringLiteral("Scadenza mandato:"), EditScadenzaAmministrazione);
    layoutAmm->addLayout(scadAmm);
    for (int g : {gpPresidente, gpDelegato, gpConsiglieri})
        layoutAmm->addWidget(persone(g));
    destra->addWidget(amministrazione);

    // --- board of auditors and external auditor
    auto *collegio = new QGroupBox(QStringLiteral("Collegio sindacale"), this);
    auto *layoutCollegio = new QVBoxLayout(collegio);
    auto *scadCollegio = new QFormLayout;
    scadCollegio->addRow(QStringLiteral("Scadenza mandato:"), EditScadenzaCollegio);
    layoutCollegio->addLayout(scadCollegio);
    for (int g : {gpPresidenteCollegio, gpSindaciEffettivi, gpSindaciSupplenti})
        layoutCollegio->addWidget(persone(g));
    sinistra->addWidget(collegio);

    auto *controllo = new QGroupBox(QStringLiteral("Controllo contabile"), this);
    auto *layoutControllo = new QVBoxLayout(controllo);
    auto *radioControllo = new QHBoxLayout;
    RadioGroupControlloContabile = gruppoRadio(controllo, radioControllo, TInfoSocieta::NomiControlloContabile);
    layoutControllo->addLayout(radioControllo);
    auto *scadControllo = new QFormLayout;
    scadControllo->addRow(QStringLiteral("Scadenza incarico:"), EditScadenzaControlloContabile);
    layoutControllo->addLayout(scadControllo);
    layoutControllo->addWidget(persone(gpControlloContabile));
    destra->addWidget(controllo);

    // idClicked comes from user clicks and not from setChecked, so the selections made in mostra
    // do not call cambiaLayout again.
    for (QButtonGroup *g : {RadioGroupSottoTipoSocieta, RadioGroupTipoAmministrazione, RadioGroupControlloContabile})
        connect(g, &QButtonGroup::idClicked, this, &TFormInfoSocieta::cambiaLayout);

    // textChanged also follows setText, so without this test the write in mostra would start
    // another validation from inside the first one.
    connect(EditCF, &QLineEdit::textChanged, this, [this] {
        if (!m_aggiornando)
            EditCFPropertiesChange(false);
    });
    // Runs the final check on Return or when the focus leaves. Disabling the field in mostra can
    // itself take the focus away, and the two tests keep that from validating again.
    connect(EditCF, &QLineEdit::editingFinished, this, [this] {
        if (!m_aggiornando && EditCF->isEnabled())
            EditCFPropertiesChange(true);
    });

    auto *scorrimento = new QScrollArea(this);
    // The scroll area becomes the owner of pagina, which was created without a parent.
    scorrimento->setWidget(pagina);
    scorrimento->setWidgetResizable(true);
    auto *schede = new QTabWidget(this);
    schede->addTab(scorrimento, QStringLiteral("Info &anagrafiche"));

    ButtonSalva = new QPushButton(QStringLiteral("Salva"), this);
    ButtonSalva->setObjectName(QStringLiteral("ButtonSalva"));
    ButtonSalva->setAutoDefault(false);
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setAutoDefault(false);
    // Saves what is in the widgets at this moment and leaves the window open.
    connect(ButtonSalva, &QPushButton::clicked, this, [this] {
        leggi();
        m_info.Salva();
    });
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonSalva);
    bottoni->addWidget(chiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(schede);
    layout->addLayout(bottoni);
    resize(1100, 760);
    mostra();
}

// Called with false at each change of the text and with true when editing ends. The redraw comes
// before the focus is moved, because mostra may enable or disable the field.
void TFormInfoSocieta::EditCFPropertiesChange(bool Uscita)
{
    leggi();
    const bool valida = m_info.ConvalidaPartitaIVA(Uscita);
    mostra();
    // A rejected number of full length brings the user back to the field, while a shorter one lets
    // them go on. When an accepted number disables the field, the focus moves to the next one that
    // can be edited.
    if (!valida && Uscita && EditCF->text().size() == 11)
        EditCF->setFocus();
    else if (valida && !m_info.PartitaIVAAbilitata)
        EditSedeRea->setFocus();
}

// Stores the edited cell, recalculates and redraws only the shares grid, leaving the other widgets
// alone.
void TFormInfoSocieta::AdvGridAzioniQuoteCellValidate()
{
    if (m_aggiornando)
        return;
    leggi();
    m_info.CalcolaAzioni();
    mostraAzioni();
}

// leggi comes first so that the new radio choice reaches the company object before Layout and
// CalcolaAzioni use it. The full redraw then shows the effects of both.
void TFormInfoSocieta::cambiaLayout()
{
    leggi();
    m_info.Layout();
    m_info.CalcolaAzioni();
    mostra();
}

void TFormInfoSocieta::mostraAzioni()
{
    // The earlier value is put back at the end, because mostra calls this method with the flag
    // already set and still has widgets to write afterwards.
    const bool prima = m_aggiornando;
    m_aggiornando = true;
    const bool spa = m_info.TipoSocieta == tsSpa;
    GroupAzioni->setTitle(m_info.CaptionAzioni);
    // Row 0 of the company object has no line in the table, so a count of 5 gives 4 table rows and
    // row r is shown at r - 1.
    const int righe = m_info.RigheAzioni() - 1;
    AdvGridAzioniQuote->setRowCount(righe);
    for (int r = 1; r <= righe; ++r) {
        // The totals row exists only for the type tsSpa. The other types use the group's caption
        // as the label of each row.
        const bool totali = spa && r == TInfoSocieta::RigaTotali;
        const QString etichetta = totali ? QStringLiteral("Totale")
                                         : (spa ? QStringLiteral("Categoria ") + QString::number(r) : m_info.CaptionAzioni);
        scriviCella(AdvGridAzioniQuote, r - 1, 0, etichetta, false);
        // Quantity and unit value, columns 1 and 2, can be edited. The amount in column 3 is
        // read-only, and so is the whole totals row.
        for (int c = 1; c < TInfoSocieta::ColonneAzioni; ++c)
            scriviCella(AdvGridAzioniQuote, r - 1, c, m_info.Azioni[r][c], !totali && c < 3);
    }
    m_aggiornando = prima;
}

void TFormInfoSocieta::mostraPersone()
{
    // Saved and restored for the same reason as in mostraAzioni, since this method also runs both
    // alone and inside mostra.
    const bool prima = m_aggiornando;
    m_aggiornando = true;
    for (int g = 0; g < NumeroGrigliePersone; ++g) {
        const TGrigliaSocieta &griglia = m_info.Persone[g];
        GruppiPersone[g]->setTitle(griglia.Caption);
        // A hidden group is still filled below, so its rows are up to date and leggi can read them
        // back.
        GruppiPersone[g]->setVisible(griglia.Visibile);
        QTableWidget *t = GrigliePersone[g];
        t->setRowCount(griglia.Righe() - 1);
        for (int r = 1; r < griglia.Righe(); ++r) {
            // The name is read-only because it is entered through the code or the "Anagrafica..."
            // button.
            scriviCella(t, r - 1, 0, griglia.Nomi[r], false);
            scriviCella(t, r - 1, 1, griglia.Codici[r], true);
        }
        // Fixes the height to the number of rows, so the page scrolls rather than each grid. With
        // a header of 25 and rows of 30, three people give 25 + 90 + 4 = 119, and an empty grid
        // keeps the space of one row.
        t->setFixedHeight(t->horizontalHeader()->height() + std::max(1, t->rowCount()) * t->verticalHeader()->defaultSectionSize() + 4);
    }
    m_aggiornando = prima;
}

// Clears the flag at the end whatever it was before, so this must not be called by code that still
// needs its own writes ignored.
void TFormInfoSocieta::mostra()
{
    m_aggiornando = true;
    const TInfoSocieta &i = m_info;
    EditCF->setText(i.PartitaIVA);
    EditCF->setEnabled(i.PartitaIVAAbilitata);
    EditDenominazione->setText(i.Denominazione);
    EditSedeLegale->setText(i.SedeLegale);
    EditSedeRea->setText(i.SedeRea);
    EditNumeroRea->setText(i.NumeroRea);
    EditRegImprese->setText(i.UfficioRegistroImprese);
    EditNumeroRegImprese->setText(i.NumeroRegistroImprese);
    // button() returns null for an id outside the group, and the current choice then stays as it
    // is.
    if (QAbstractButton *b = RadioGroupSottoTipoSocieta->button(i.TipoSocieta))
        b->setChecked(true);
    CheckUnipersonale->setChecked(i.Unipersonale);
    EditGovernance->setText(i.DataGovernance);
    EditGovernance->setEnabled(i.DataGovernanceAbilitata);
    if (QAbstractButton *b = RadioGroupTipoAmministrazione->button(i.TipoAmministrazione))
        b->setChecked(true);
    EditScadenzaAmministrazione->setText(i.ScadenzaAmministrazione);
    EditScadenzaCollegio->setText(i.ScadenzaCollegio);
    // An exclusive group does not let its checked button be unchecked. Lifting the rule for a
    // moment allows a value that matches no button, such as -1, to show as no choice.
    RadioGroupControlloContabile->setExclusive(false);
    for (QAbstractButton *b : RadioGroupControlloContabile->buttons())
        b->setChecked(RadioGroupControlloContabile->id(b) == i.ControlloContabile);
    RadioGroupControlloContabile->setExclusive(true);
    EditScadenzaControlloContabile->setText(i.ScadenzaControlloContabile);
    ButtonSalva->setEnabled(i.SalvaAbilitato);
    mostraAzioni();
    mostraPersone();
    m_aggiornando = false;
}

// Copies the editable widgets into the company object. Denomination and registered office are left
// out because their edits are read-only.
void TFormInfoSocieta::leggi()
{
    TInfoSocieta &i = m_info;
    i.PartitaIVA = EditCF->text();
    i.SedeRea = EditSedeRea->text();
    i.NumeroRea = EditNumeroRea->text();
    i.UfficioRegistroImprese = EditRegImprese->text();
    i.NumeroRegistroImprese = EditNumeroRegImprese->text();
    // checkedId is -1 when nothing is selected, which becomes type 0 here. The auditor's choice
    // below keeps the -1, and mostra can show it.
    i.TipoSocieta = std::max(0, RadioGroupSottoTipoSocieta->checkedId());
    i.Unipersonale = CheckUnipersonale->isChecked();
    i.DataGovernance = EditGovernance->text();
    i.TipoAmministrazione = std::max(0, RadioGroupTipoAmministrazione->checkedId());
    i.ScadenzaAmministrazione = EditScadenzaAmministrazione->text();
    i.ScadenzaCollegio = EditScadenzaCollegio->text();
    i.ControlloContabile = RadioGroupControlloContabile->checkedId();
    i.ScadenzaControlloContabile = EditScadenzaControlloContabile->text();
    // Starts from 1 because row 0 and column 0 of the company object have no editable counterpart.
    // r also stays below RigheAzioniSpa, however many rows the table shows.
    for (int r = 1; r <= AdvGridAzioniQuote->rowCount() && r < TInfoSocieta::RigheAzioniSpa; ++r)
        for (int c = 1; c < TInfoSocieta::ColonneAzioni; ++c)
            i.Azioni[r][c] = testoCella(AdvGridAzioniQuote, r - 1, c);
    for (int g = 0; g < NumeroGrigliePersone; ++g) {
        TGrigliaSocieta &griglia = i.Persone[g];
        // Stops at the shorter of the two sides, since the company object may have gained or lost
        // rows since the last redraw. Codes are trimmed and put in upper case, so " abc " is
        // stored as "ABC"; names are not read back.
        for (int r = 1; r < griglia.Righe() && r <= GrigliePersone[g]->rowCount(); ++r)
            griglia.Codici[r] = testoCella(GrigliePersone[g], r - 1, 1).trimmed().toUpper();
    }
}

// The result of exec is not used, because saving happens inside the window through "Salva".
void InstallaFinestraInfoSocieta()
{
    ImpostaFinestraInfoSocieta([](TInfoSocieta &info) {
        TFormInfoSocieta finestra(info, FinestraPrincipaleVisibile());
        finestra.exec();
    });
}
