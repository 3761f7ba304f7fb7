/*
 * Shows the rows of a TSelectForm in a grid where the user ticks some of them, narrows them by a
 * search and confirms or cancels. TModelloSelezione holds no data: it translates between grid rows
 * and table rows and reads and writes the ticks in the form. TSelectFormQt passes ribbon commands
 * and searches to the same form, then refreshes the model and the status bar. The form is held by
 * reference in both classes and must outlive them.
 */
#include "foundation/ui/dialoghi/selectform.h"

#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/barrastato.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// These ids are given to the ribbon buttons and come back through the Comando signal, where the
// constructor's switch acts on them.
enum : int { cmdSelezionaTutti = 1, cmdDeselezionaTutti, cmdConferma, cmdAnnulla };
}

TModelloSelezione::TModelloSelezione(TSelectForm &form, QObject *parent) : QAbstractTableModel(parent), m_form(form) {}

// A valid parent gives 0 because the cells of a table have no children; columnCount follows the
// same rule.
int TModelloSelezione::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_form.RigheVisibili().size());
}

int TModelloSelezione::columnCount(const QModelIndex &parent) const
{
    // The extra column is the tick column at 0, so field columns are shifted by one throughout the
    // model.
    return parent.isValid() ? 0 : int(m_form.Colonne().size()) + 1;
}

// Grid rows index the list of visible rows. If that list is {2, 5, 9}, grid row 1 is table row 5,
// and a row outside the list, such as -1, gives -1.
int TModelloSelezione::RigaTabella(int rigaGriglia) const
{
    return m_form.RigheVisibili().value(rigaGriglia, -1);
}

// The inverse lookup: with {2, 5, 9}, table row 9 is grid row 2, and a table row hidden by the
// search gives -1.
int TModelloSelezione::RigaGriglia(int rigaTabella) const
{
    return int(m_form.RigheVisibili().indexOf(rigaTabella));
}

// Column 0 offers the tick state and, under EditRole, the same value as a boolean; it has no
// display text. The other columns give formatted text for display and the raw value for editing.
QVariant TModelloSelezione::data(const QModelIndex &indice, int ruolo) const
{
    const int riga = RigaTabella(indice.row());
    if (riga < 0)
        return {};
    if (indice.column() == 0) {
        if (ruolo == Qt::CheckStateRole)
            return m_form.Selezionata(riga) ? Qt::Checked : Qt::Unchecked;
        if (ruolo == Qt::EditRole)
            return m_form.Selezionata(riga);
        return {};
    }
    // Grid column 1 is the first entry of Colonne(), whose value is the field number in the table.
    const int campo = m_form.Colonne().value(indice.column() - 1);
    if (ruolo == Qt::DisplayRole)
        return m_form.VT.Testo(riga, campo);
    if (ruolo == Qt::EditRole)
        return m_form.VT.Valore(riga, campo);
    return {};
}

// Only the tick can be changed. The new state goes straight into the form, then dataChanged
// redraws the cell and SelezioneCambiata makes the window update its status bar.
bool TModelloSelezione::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    if (indice.column() != 0 || ruolo != Qt::CheckStateRole)
        return false;
    const int riga = RigaTabella(indice.row());
    if (riga < 0)
        return false;
    m_form.ImpostaSelezione(riga, valore.toInt() == Qt::Checked);
    emit dataChanged(indice, indice, {Qt::CheckStateRole});
    emit SelezioneCambiata();
    return true;
}

// Without ItemIsEditable no cell opens an editor; the tick works through ItemIsUserCheckable
// alone.
Qt::ItemFlags TModelloSelezione::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (indice.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TModelloSelezione::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal)
        return {};
    if (ruolo == Qt::DisplayRole)
        return sezione == 0 ? m_form.CaptionSelezione() : m_form.CaptionColonna(sezione - 1);
    if (ruolo == Qt::TextAlignmentRole)
        return Qt::AlignCenter;
    return {};
}

// The reset makes the view read the row count again and also drops its current row, which is why
// elaboraRicerca saves and restores it.
void TModelloSelezione::Ricarica()
{
    beginResetModel();
    endResetModel();
}

TSelectFormQt::TSelectFormQt(TSelectForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setWindowTitle(form.Caption());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setObjectName(QStringLiteral("SelectForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Selezione"), true, m_ribbon);
    TRibbonGruppo *elementi = AggiungiGruppoRibbon(tab, QStringLiteral("Elementi"), true);
    AggiungiBottoneBar(elementi, QStringLiteral("Seleziona tutti"), cmdSelezionaTutti, 3, true, false, true);
    AggiungiBottoneBar(elementi, QStringLiteral("Deseleziona tutti"), cmdDeselezionaTutti, 4, true, false, true);
    TRibbonGruppo *comando = AggiungiGruppoRibbon(tab, QStringLiteral("Comando"), true);
    AggiungiBottoneBar(comando, QStringLiteral("Conferma"), cmdConferma, 7, true, false, true);
    AggiungiBottoneBar(comando, QStringLiteral("Annulla"), cmdAnnulla, 17, true, false, true);
    // The call fills in m_colonna and m_testo, which are used further down, so it has to come
    // before them.
    AggiungiGruppoRicerca(tab, m_colonna, m_testo);
    layout->addWidget(m_ribbon);

    auto *header = new QGroupBox;
    header->setObjectName(QStringLiteral("GroupBoxHeader"));
    auto *righeHeader = new QVBoxLayout(header);
    auto *labelHeader = new QLabel(form.Parametri().Intestazione);
    QFont f = labelHeader->font();
    f.setBold(true);
    labelHeader->setFont(f);
    righeHeader->addWidget(labelHeader);
    righeHeader->addWidget(new QLabel(form.Parametri().SottoIntestazione));
    header->setVisible(form.HeaderVisibile());
    auto *margini = new QVBoxLayout;
    margini->setContentsMargins(6, 0, 6, 0);
    margini->addWidget(header);
    layout->addLayout(margini);

    m_modello = new TModelloSelezione(form, this);
    m_griglia = new QTableView;
    m_griglia->setObjectName(QStringLiteral("TableView"));
    m_griglia->setModel(m_modello);
    m_griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    m_griglia->verticalHeader()->hide();
    m_griglia->setAlternatingRowColors(true);
    m_griglia->horizontalHeader()->setDefaultSectionSize(120);
    // With all fields shown the user can resize the columns and the grid may scroll sideways.
    // Otherwise the field columns share the available width and only the tick column is fixed.
    if (form.Parametri().ShowAllFields) {
        m_griglia->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    } else {
        m_griglia->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_griglia->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    }
    m_griglia->setColumnWidth(0, 80);
    // The label is a child of the viewport and in no layout, so it lies over the empty grid and
    // resizeEvent has to size it.
    m_vuota = new QLabel(QStringLiteral("Nessun dato da visualizzare"), m_griglia->viewport());
    m_vuota->setAlignment(Qt::AlignCenter);
    m_vuota->setStyleSheet(QStringLiteral("color: palette(mid);"));
    auto *margineGriglia = new QVBoxLayout;
    margineGriglia->setContentsMargins(6, 0, 6, 0);
    margineGriglia->addWidget(m_griglia, 1);
    layout->addLayout(margineGriglia, 1);

    m_stato = new TBarraStato(3);
    layout->addWidget(m_stato);

    m_colonna->addItems(form.CaptionColonne());
    // Without columns no entry is selected.
    m_colonna->setCurrentIndex(form.CaptionColonne().isEmpty() ? -1 : 0);
    m_griglia->selectRow(m_modello->RigaGriglia(form.VT.RigaCorrente));
    // The current row may be hidden, which gives -1; the grid then scrolls to its first row
    // instead.
    m_griglia->scrollTo(m_modello->index(std::max(0, m_modello->RigaGriglia(form.VT.RigaCorrente)), 0));

    connect(m_testo, &QLineEdit::textChanged, this, &TSelectFormQt::elaboraRicerca);
    // activated is emitted for a choice made by the user, not when the code sets the index.
    connect(m_colonna, &QComboBox::activated, this, &TSelectFormQt::elaboraRicerca);
    connect(m_modello, &TModelloSelezione::SelezioneCambiata, this, &TSelectFormQt::aggiornaStatusBar);
    connect(m_ribbon, &TRibbon::Comando, this, [this](int id) {
        switch (id) {
        case cmdSelezionaTutti: SelDeselTutti(true); break;
        case cmdDeselezionaTutti: SelDeselTutti(false); break;
        case cmdConferma: accept(); break;
        case cmdAnnulla: reject(); break;
        }
    });
    resize(900, 600);
    AdattaFormAMainForm(this, true, true);
    aggiornaStatusBar();
}

void TSelectFormQt::elaboraRicerca()
{
    // The table row is saved before the search because a grid row number means something else once
    // the visible rows change. If the search leaves {5, 9} of {2, 5, 9}, table row 9 moves from
    // grid row 2 to 1.
    const int corrente = m_modello->RigaTabella(m_griglia->currentIndex().row());
    m_form.ElaboraRicerca(m_colonna->currentText(), m_testo->text());
    m_modello->Ricarica();
    const int riga = m_modello->RigaGriglia(corrente);
    if (riga >= 0)
        m_griglia->selectRow(riga);
    aggiornaStatusBar();
}

void TSelectFormQt::SelDeselTutti(bool seleziona)
{
    const QModelIndex corrente = m_griglia->currentIndex();
    m_form.SelDeselTutti(seleziona);
    // An empty grid is skipped because it has no first and last cell to report. Only column 0 is
    // announced, as only the ticks changed.
    if (m_modello->rowCount() > 0)
        emit m_modello->dataChanged(m_modello->index(0, 0), m_modello->index(m_modello->rowCount() - 1, 0));
    m_griglia->setCurrentIndex(corrente);
    // The form was changed directly and not through setData, so SelezioneCambiata was not emitted
    // and the bar is refreshed here.
    aggiornaStatusBar();
}

void TSelectFormQt::aggiornaStatusBar()
{
    const QStringList testi = m_form.TestiStatusBar();
    for (int i = 0; i < testi.size(); ++i)
        SetTextPannello(m_stato, i, testi[i], 0, -1);
    // The notice for an empty grid is updated here because this method runs at the end of the
    // constructor and after each search.
    m_vuota->setVisible(m_modello->rowCount() == 0);
}

void TSelectFormQt::resizeEvent(QResizeEvent *evento)
{
    QDialog::resizeEvent(evento);
    m_vuota->setGeometry(m_griglia->viewport()->rect());
}
