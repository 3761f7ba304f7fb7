/*
 * Lets the user search, filter, sort and export the rows of a TDBGridForm and choose one. The form
 * decides which rows are visible; TModelloDBGrid turns them into entries, adding a title entry
 * before each group, and TOrdineDBGrid sorts these for the table view. A row therefore has three
 * numbers, in the data table, in the model and on screen, and RigaTabella(), RigaModello() and the
 * proxy's mappings convert between them. Searching and filtering note the current table row,
 * change the form, reload the model and then reposition. The choice is returned in
 * DataSet.RigaCorrente.
 */
#include "database/ui/dbgridform.h"

#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/host/helperform.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int { cmdEsportaExcel = 1, cmdEsportaXML, cmdNuovaAU };

// Group values in order: texts ignoring case, as the archive compares them; nulls first.
bool primaDi(const QVariant &a, const QVariant &b)
{
    // Two nulls give false both ways and so count as equal, which the strict ordering needed by
    // the sort requires.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) < 0;
    // Values that cannot be ordered against each other are not "less" in either direction, so they
    // too count as equal and the stable sort leaves them as they were.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// Sorting by a column sorts inside each group: groups keep their order and their title row leads.
class TOrdineDBGrid : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &a, const QModelIndex &b) const override
    {
        // a descending sort asks lessThan(b, a): answering the reverse keeps the group layout
        const bool crescente = sortOrder() == Qt::AscendingOrder;
        // Take a descending sort with one row in group 0 and one in group 1: the proxy asks
        // lessThan(group 1, group 0), the test 0 < 1 answers true, and group 0 stays first.
        const int ga = a.data(TModelloDBGrid::RuoloGruppo).toInt(), gb = b.data(TModelloDBGrid::RuoloGruppo).toInt();
        if (ga != gb)
            return crescente ? ga < gb : gb < ga;
        const bool ta = a.data(TModelloDBGrid::RuoloTitoloGruppo).toBool();
        const bool tb = b.data(TModelloDBGrid::RuoloTitoloGruppo).toBool();
        if (ta != tb)
            return crescente ? ta : tb;
        // Only two data rows of the same group get here; they are compared by the sort role, which
        // the window sets to the raw value.
        return QSortFilterProxyModel::lessThan(a, b);
    }
};

} // namespace

TModelloDBGrid::TModelloDBGrid(TDBGridForm &form, QObject *parent) : QAbstractTableModel(parent), m_form(form)
{
    Ricarica();
}

int TModelloDBGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_voci.size());
}

int TModelloDBGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_form.Colonne().size());
}

QVariant TModelloDBGrid::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= m_voci.size() || indice.column() >= m_form.Colonne().size())
        return {};
    const TVoce &voce = m_voci[indice.row()];
    // These two roles are answered for every column and before the title branch, because
    // lessThan() reads them from whichever column is being sorted.
    if (ruolo == RuoloGruppo)
        return voce.Gruppo;
    if (ruolo == RuoloTitoloGruppo)
        return voce.Riga < 0;
    // A title entry has content in column 0 alone; aggiornaTitoliGruppo() stretches that cell over
    // the whole row.
    if (voce.Riga < 0) {
        if (indice.column() != 0)
            return {};
        if (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole) {
            const TColonnaDBGrid &g = m_form.Colonne()[m_form.ColonnaGruppo()];
            const int prima = m_voci[indice.row() + 1].Riga;  // a title row always leads its rows
            return g.Caption + QStringLiteral(": ") + m_form.DataSet.Testo(prima, g.Campo);
        }
        if (ruolo == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    const TColonnaDBGrid &c = m_form.Colonne()[indice.column()];
    if (ruolo == Qt::DisplayRole)
        return m_form.DataSet.Testo(voce.Riga, c.Campo);
    if (ruolo == Qt::EditRole)  // sorting by the value, not its text
        return m_form.DataSet.Valore(voce.Riga, c.Campo);
    if (ruolo == Qt::TextAlignmentRole && !c.Flag.isNull())
        return Qt::AlignCenter;
    return {};
}

QVariant TModelloDBGrid::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || sezione >= m_form.Colonne().size())
        return {};
    if (ruolo == Qt::DisplayRole)
        return m_form.Colonne()[sezione].Caption;
    if (ruolo == Qt::TextAlignmentRole)
        return Qt::AlignCenter;
    return {};
}

// Rebuilds the entries from the form's visible rows. The reset makes the view drop its current
// index, so callers note the current row before calling and reposition afterwards.
void TModelloDBGrid::Ricarica()
{
    beginResetModel();
    m_voci.clear();
    const int gruppo = m_form.ColonnaGruppo();
    if (gruppo < 0) {
        // Without grouping every entry is in group 0 and none is a title, so the proxy's
        // comparison comes down to the column's values.
        for (int r : m_form.RigheVisibili())
            m_voci << TVoce{r, 0};
    } else {
        const int campo = m_form.Colonne()[gruppo].Campo;
        const TTabellaDati &dati = m_form.DataSet;
        // A copy, since it is sorted in place and the form's own order must not change.
        QList<int> righe = m_form.RigheVisibili();
        // Stable, so that rows with equal group values keep the order in which the form lists
        // them.
        std::stable_sort(righe.begin(), righe.end(),
                         [&](int a, int b) { return primaDi(dati.Valore(a, campo), dati.Valore(b, campo)); });
        int n = -1;
        for (int i = 0; i < righe.size(); ++i) {
            // A title opens whenever the text differs, ignoring case, from the row before. Visible
            // rows 2 "Torino", 4 "Roma" and 7 "roma" are sorted as 4, 7, 2 and become title 0, row
            // 4, row 7, title 1, row 2. The sort above must have brought equal values together, or
            // a group would appear twice.
            if (i == 0 || dati.Testo(righe[i], campo).compare(dati.Testo(righe[i - 1], campo), Qt::CaseInsensitive) != 0)
                m_voci << TVoce{-1, ++n};
            m_voci << TVoce{righe[i], n};
        }
    }
    endResetModel();
}

// Gives -1 for a position out of range and also for a group's title, which stores -1 as its row;
// callers treat both as "no data row".
int TModelloDBGrid::RigaTabella(int riga) const
{
    return riga >= 0 && riga < m_voci.size() ? m_voci[riga].Riga : -1;
}

int TModelloDBGrid::RigaModello(int rigaTabella) const
{
    // Without this test a search for -1 would match the first group title.
    if (rigaTabella < 0)
        return -1;
    for (int i = 0; i < m_voci.size(); ++i)
        if (m_voci[i].Riga == rigaTabella)
            return i;
    return -1;
}

TDBGridFormQt::TDBGridFormQt(TDBGridForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    // asked before this window takes the name, so that only another viewer counts
    const bool altroViewer = CercaForm(QStringLiteral("DBGridForm")) != nullptr;
    setObjectName(QStringLiteral("DBGridForm"));
    setWindowTitle(form.Caption());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(520, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, m_ribbon);
    TRibbonGruppo *ricerca = AggiungiGruppoRicerca(tab, m_colonna, m_testo);
    auto *cerca = new QPushButton(QStringLiteral("Cerca"));
    cerca->setObjectName(QStringLiteral("ButtonCerca"));
    cerca->setAutoDefault(false);
    ricerca->AggiungiControllo(QString(), cerca);
    // the search of the bar on the list shown; its first row becomes the one Enter takes
    connect(cerca, &QPushButton::clicked, this, [this] {
        elaboraRicerca();
        if (m_ordine->rowCount() == 0)
            return;
        // With groups the first line shown is a title, which cannot be chosen, so the row after it
        // is taken. The std::min below keeps the index within the rows shown.
        const int primaScelta = m_ordine->index(0, 0).data(TModelloDBGrid::RuoloTitoloGruppo).toBool() ? 1 : 0;
        const QModelIndex prima = m_ordine->index(std::min(primaScelta, m_ordine->rowCount() - 1), 0);
        m_griglia->setCurrentIndex(prima);
        m_griglia->selectRow(prima.row());
        m_griglia->scrollTo(prima);
        m_griglia->setFocus();
    });
    const TParametriDBGrid &p = form.Parametri();
    if (p.Esporta) {
        TRibbonGruppo *esporta = AggiungiGruppoRibbon(tab, QStringLiteral("Esporta"), true);
        AggiungiBottoneBar(esporta, QStringLiteral("Excel"), cmdEsportaExcel, -1, true, false, true);
        AggiungiBottoneBar(esporta, QStringLiteral("XML"), cmdEsportaXML, -1, true, false, true);
    }
    const QString flag = form.FlagPresenti();
    if (!flag.isEmpty()) {
        TRibbonGruppo *filtro = AggiungiGruppoRibbon(tab, QStringLiteral("Filtro"), true);
        // shown in the bar's order R, C, V, S, G, E, on two rows so that every caption is whole;
        // they combine in the core's order
        auto *caselle = new QWidget;
        auto *griglia = new QGridLayout(caselle);
        griglia->setContentsMargins(0, 0, 0, 0);
        griglia->setVerticalSpacing(2);
        for (QChar l : QStringLiteral("RCVSGE")) {
            if (!flag.contains(l))
                continue;
            auto *box = new QCheckBox(CaptionFlagDBGrid(l));
            // The letter at the end of the name is what CheckBox() and elaboraFiltro() read back,
            // so it must stay the last character.
            box->setObjectName(QStringLiteral("CheckBox") + l);
            // The number of boxes already placed gives the cell, filling downwards: the first goes
            // to row 0 column 0, the second to row 1 column 0, the third to row 0 column 1. Absent
            // flags leave no gap.
            griglia->addWidget(box, int(m_flag.size()) % 2, int(m_flag.size()) / 2);
            m_flag << box;
            connect(box, &QCheckBox::toggled, this, &TDBGridFormQt::elaboraFiltro);
        }
        filtro->AggiungiControllo(QString(), caselle);
    }
    if (form.MostraAnagraficaUnica(altroViewer)) {
        TRibbonGruppo *anagrafica = AggiungiGruppoRibbon(tab, QStringLiteral("Anagrafica unica"), true);
        AggiungiBottoneBar(anagrafica, QStringLiteral("Nuova"), cmdNuovaAU, -1, true, false, true);
    }
    connect(m_ribbon, &TRibbon::Comando, this, &TDBGridFormQt::comando);
    layout->addWidget(m_ribbon);

    m_header = new QLabel(p.Intestazione);
    m_header->setObjectName(QStringLiteral("LabelHeader"));
    QFont f = m_header->font();
    f.setBold(true);
    m_header->setFont(f);
    m_header->setVisible(!p.Intestazione.isEmpty());
    m_subHeader = new QLabel(p.SottoIntestazione);
    m_subHeader->setObjectName(QStringLiteral("LabelSubHeader"));
    m_subHeader->setVisible(!p.SottoIntestazione.isEmpty());
    auto *intestazioni = new QVBoxLayout;
    intestazioni->setContentsMargins(6, 0, 6, 0);
    intestazioni->addWidget(m_header);
    intestazioni->addWidget(m_subHeader);
    layout->addLayout(intestazioni);

    m_modello = new TModelloDBGrid(form, this);
    m_ordine = new TOrdineDBGrid(this);
    m_ordine->setSourceModel(m_modello);
    m_ordine->setSortRole(Qt::EditRole);
    m_griglia = new QTableView;
    m_griglia->setObjectName(QStringLiteral("TableView"));
    m_griglia->setModel(m_ordine);
    m_griglia->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current section; column -1 undoes that, so
    // the list opens in the form's order until a title is clicked.
    m_griglia->sortByColumn(-1, Qt::AscendingOrder);
    m_griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    m_griglia->setAlternatingRowColors(true);
    m_griglia->installEventFilter(this);
    m_testo->installEventFilter(this);
    // Every column is as wide as its title at least, so no title is cut: a flag column 30 pixels,
    // a width given by the caller, else the contents. With few columns the room left is shared
    // out (adattaColonne), and a grid too narrow for the titles scrolls instead.
    QHeaderView *testata = m_griglia->horizontalHeader();
    testata->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics fm(m_griglia->font());
    // Stores one minimum per column, at the column's own index, as adattaColonne() expects. With
    // an average character of 7 pixels, a given width of 20 and a title of 90, the minimum is
    // max(140, 90) = 140.
    for (int i = 0; i < form.Colonne().size(); ++i) {
        const TColonnaDBGrid &c = form.Colonne()[i];
        const int titolo = testata->sectionSizeHint(i);
        if (!c.Flag.isNull()) {
            testata->setSectionResizeMode(i, QHeaderView::Fixed);
            m_larghezzeMinime << std::max(30, titolo);
        } else if (c.Larghezza > 0) {
            m_larghezzeMinime << std::max(fm.averageCharWidth() * c.Larghezza, titolo);
        } else if (form.AdattaColonne()) {
            // Here the title alone is the minimum, because adattaColonne() hands out the remaining
            // width later.
            m_larghezzeMinime << titolo;
        } else {
            m_griglia->resizeColumnToContents(i);  // the title's width included
            m_larghezzeMinime << m_griglia->columnWidth(i);
        }
        m_griglia->setColumnWidth(i, m_larghezzeMinime.last());
    }
    // A child of the viewport that belongs to no layout, so eventFilter() has to give it the
    // viewport's size at each resize.
    m_vuota = new QLabel(QStringLiteral("Nessun dato da visualizzare"), m_griglia->viewport());
    m_vuota->setAlignment(Qt::AlignCenter);
    m_vuota->setStyleSheet(QStringLiteral("color: palette(mid);"));
    // Installed only now because the resize branch of eventFilter() uses m_vuota and the stored
    // widths.
    m_griglia->viewport()->installEventFilter(this);
    // Spans are tied to row positions on screen, so they go stale both after a reload and after a
    // sort.
    connect(m_ordine, &QAbstractItemModel::modelReset, this, &TDBGridFormQt::aggiornaTitoliGruppo);
    connect(m_ordine, &QAbstractItemModel::layoutChanged, this, &TDBGridFormQt::aggiornaTitoliGruppo);
    auto *margine = new QVBoxLayout;
    margine->setContentsMargins(6, 0, 6, 0);
    margine->addWidget(m_griglia, 1);
    layout->addLayout(margine, 1);

    auto *basso = new QHBoxLayout;
    basso->setContentsMargins(6, 0, 6, 6);
    m_elementi = new QLabel;
    m_elementi->setObjectName(QStringLiteral("LabelElementi"));
    basso->addWidget(m_elementi);
    basso->addWidget(new QLabel(QStringLiteral(
        " Fare click sul titolo della colonna per ordinare i dati in modo crescente/descrescente")), 1);
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(false);
    ok->setAutoDefault(false);
    auto *annulla = new QPushButton(QStringLiteral("Annulla"));
    annulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    annulla->setAutoDefault(false);
    basso->addWidget(ok);
    basso->addWidget(annulla);
    layout->addLayout(basso);

    m_colonna->addItems(form.CaptionColonne());
    m_colonna->setCurrentIndex(form.CaptionColonne().isEmpty() ? -1 : 0);
    // Connected after the column list is filled. QComboBox emits activated for the user's choices
    // and not for setCurrentIndex(), so code can change the column without starting a search.
    connect(m_testo, &QLineEdit::textChanged, this, &TDBGridFormQt::elaboraRicerca);
    connect(m_colonna, &QComboBox::activated, this, &TDBGridFormQt::elaboraRicerca);
    connect(m_griglia, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            accept();
    });
    connect(ok, &QPushButton::clicked, this, &TDBGridFormQt::accept);
    connect(annulla, &QPushButton::clicked, this, &TDBGridFormQt::reject);
    // The model was loaded before the signals were connected, so the first spans are set directly.
    aggiornaTitoliGruppo();
    riposiziona(form.DataSet.RigaCorrente);
    resize(992, 608);
    AdattaFormAMainForm(this, true, true);
}

// Searches the groups of every tab by caption. Null is a normal answer, as the export, filter and
// registry groups are created only under their conditions.
TRibbonGruppo *TDBGridFormQt::Gruppo(const QString &caption) const
{
    for (TRibbonTab *tab : m_ribbon->Tabs())
        for (TRibbonGruppo *g : tab->Gruppi())
            if (g->Caption() == caption)
                return g;
    return nullptr;
}

void TDBGridFormQt::aggiornaTitoliGruppo()
{
    if (m_form.ColonnaGruppo() < 0 || m_ordine->columnCount() < 2)
        return;
    // Title rows may have moved, and an old span would cover the cells of a data row.
    m_griglia->clearSpans();
    for (int r = 0; r < m_ordine->rowCount(); ++r)
        if (m_ordine->index(r, 0).data(TModelloDBGrid::RuoloTitoloGruppo).toBool())
            m_griglia->setSpan(r, 0, 1, m_ordine->columnCount());
}

void TDBGridFormQt::comando(int id)
{
    switch (id) {
    case cmdEsportaExcel:
        EsprtaInXLS(m_griglia, QStringLiteral("esporta.xlsx"), true);
        break;
    case cmdEsportaXML: {
        QList<int> righe;  // as shown: filtered and sorted, without the groups' title rows
        for (int r = 0; r < m_ordine->rowCount(); ++r)
            if (const int riga = m_modello->RigaTabella(m_ordine->mapToSource(m_ordine->index(r, 0)).row()); riga >= 0)
                righe << riga;
        m_form.EsportaInXML(righe);
        break;
    }
    case cmdNuovaAU:
        // Closing goes through accept(), which lets the window close without a current row only if
        // the form holds a new tax code.
        if (m_form.NuovaAnagrafica())
            accept();
        break;
    }
}

QCheckBox *TDBGridFormQt::CheckBox(QChar lettera) const
{
    for (QCheckBox *b : m_flag)
        if (b->objectName().endsWith(lettera))
            return b;
    return nullptr;
}

// The current row as a number in the data table, whatever the sorting; -1 with no current cell or
// on a group's title.
int TDBGridFormQt::RigaCorrente() const
{
    const QModelIndex i = m_ordine->mapToSource(m_griglia->currentIndex());
    return i.isValid() ? m_modello->RigaTabella(i.row()) : -1;
}

// Selects a table row again after a reload. If it is no longer visible, model row 0 is used
// instead: a title when there are groups, and not necessarily the top line when a sort is active.
// An empty model gives an invalid index and nothing is selected.
void TDBGridFormQt::riposiziona(int rigaTabella)
{
    const int riga = m_modello->RigaModello(rigaTabella);
    const QModelIndex i = m_ordine->mapFromSource(m_modello->index(std::max(0, riga), 0));
    if (i.isValid()) {
        m_griglia->setCurrentIndex(i);
        m_griglia->selectRow(i.row());
        m_griglia->scrollTo(i);
    }
    // Searches and filters both end here, so the count and the empty-list notice are refreshed in
    // this one place.
    m_elementi->setText(m_form.LabelElementi());
    m_vuota->setVisible(m_modello->rowCount() == 0);
}

void TDBGridFormQt::elaboraRicerca()
{
    // Must be read before Ricarica(), whose reset clears the view's current index.
    const int corrente = RigaCorrente();
    m_form.ElaboraRicerca(m_colonna->currentText(), m_testo->text());
    m_modello->Ricarica();
    riposiziona(corrente);
}

void TDBGridFormQt::elaboraFiltro()
{
    QString lettere;
    // Collects the letters in the order of the boxes: with R and S checked the result is "RS".
    for (QCheckBox *b : std::as_const(m_flag))
        if (b->isChecked())
            lettere += b->objectName().back();
    const int corrente = RigaCorrente();
    if (!lettere.isEmpty()) {
        // Clearing the field would emit textChanged and run elaboraRicerca(), reloading the list
        // in the middle of this filter. When no box is checked the search text is left alone.
        const QSignalBlocker blocco(m_testo);
        m_testo->clear();
    }
    m_form.ElaboraFiltro(lettere);
    m_modello->Ricarica();
    riposiziona(corrente);
}

void TDBGridFormQt::accept()
{
    // a group's title row is no choice; a new registry card is, whatever row is current
    const int riga = RigaCorrente();
    if (riga < 0 && m_form.NuovoCodiceFiscale.isEmpty())
        return;
    // When the dialog closes on a new registry card with no data row current, the data set keeps
    // the row it had.
    if (riga >= 0)
        m_form.DataSet.RigaCorrente = riga;
    QDialog::accept();
}

void TDBGridFormQt::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    m_testo->setFocus();
    // Runs once the event loop is back in control, after the show event, so the focus finally
    // rests on the grid and not on the search field. Using this as context cancels the call if the
    // window is gone.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
        m_griglia->setFocus();
    });
}

// Shares the viewport's spare width among the columns without a flag. It runs at each viewport
// resize and starts from the stored minimums, so a width dragged by hand lasts until the next
// resize.
void TDBGridFormQt::adattaColonne()
{
    if (!m_form.AdattaColonne())
        return;
    QList<int> variabili;
    int occupato = 0;
    for (int i = 0; i < m_larghezzeMinime.size(); ++i) {
        occupato += m_larghezzeMinime[i];
        if (m_form.Colonne()[i].Flag.isNull())
            variabili << i;
    }
    const int avanzo = m_griglia->viewport()->width() - occupato;
    for (int k = 0; k < variabili.size(); ++k) {
        const int i = variabili[k];
        // Minimums of 30 for a flag column and 100 and 100 for two others in a viewport of 331
        // leave 101: each gets 50 and the first also takes the odd pixel, giving 151 and 150,
        // which fill the width exactly. With nothing to spare the share is 0. If every column has
        // a flag the loop does not run, so there is no division by zero.
        const int quota = avanzo > 0 ? avanzo / int(variabili.size()) + (k < avanzo % int(variabili.size()) ? 1 : 0) : 0;
        m_griglia->setColumnWidth(i, m_larghezzeMinime[i] + quota);
    }
}

bool TDBGridFormQt::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == m_griglia->viewport() && evento->type() == QEvent::Resize) {
        m_vuota->setGeometry(m_griglia->viewport()->rect());
        adattaColonne();
    }
    if ((oggetto == m_griglia || oggetto == m_testo) && evento->type() == QEvent::KeyPress) {
        auto *tasto = static_cast<QKeyEvent *>(evento);
        // The key is consumed even when accept() refuses the row, so neither the view nor the
        // dialog acts on it a second time.
        if (tasto->key() == Qt::Key_Return || tasto->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        // Typing on the rows searches as the search field does, on the column of the current
        // cell: a text no row begins with leaves no row to take, instead of the row the list
        // was positioned on.
        const QString testo = tasto->text();
        // Combinations with Ctrl, Alt or Meta go on to the grid, while Shift is allowed for
        // capitals. Keys such as the arrows or Backspace produce no printable text and pass
        // through as well.
        if (oggetto == m_griglia && !testo.isEmpty() && testo.at(0).isPrint() &&
            !(tasto->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // The cell's column number is used as the index in the search list, so
            // CaptionColonne() must follow the order of the grid's columns.
            if (const int colonna = m_griglia->currentIndex().column(); colonna >= 0 && colonna < m_colonna->count())
                m_colonna->setCurrentIndex(colonna);
            // The focus moves first, so the following keys reach the field directly. The key is
            // appended, so "ro" and "m" become "rom", and the textChanged this emits runs the
            // search on the new column.
            m_testo->setFocus();
            m_testo->setText(m_testo->text() + testo);
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

// True means that accept() let the window close: the choice is then in DataSet.RigaCorrente, or in
// NuovoCodiceFiscale for a new card.
bool ExecuteDBGridFormQt(TDBGridForm &form)
{
    TDBGridFormQt finestra(form);
    return finestra.exec() == QDialog::Accepted;
}

void InstallaFinestraDBGrid()
{
    ImpostaFinestraDBGrid(&ExecuteDBGridFormQt);
}
