/*
 * Shows the rows of a TRegTel in a grid and writes the user's changes back to it. An edit goes
 * from the delegate's editor into the grid item, whose itemChanged signal copies it into the
 * matching element of Righe; in the other direction, mostraRighe() rebuilds the whole grid from
 * Righe. Grid row n must therefore be Righe[n], and m_inAggiornamento keeps a rebuild from being
 * taken for user edits. Ribbon commands act on the register, and the status bar follows its
 * progress through a callback.
 */
#include "telematic/ui/regtelform.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These are the columns copied back to the register. They must stay the same as those for which
// createEditor() gives an editor, or an edit would show in the grid without reaching Righe.
bool editabile(int Colonna)
{
    return Colonna == crStatoControllo || Colonna == crDataInvio || Colonna == crDataRicevuta || Colonna == crProtocollo ||
           Colonna == crEsito;
}

} // namespace

// Decides which cells can be edited: rows carry the editable flag as a whole, and a null editor is
// what keeps the other columns read-only.
QWidget *TDelegatoRegTel::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    switch (index.column()) {
    case crStatoControllo:
    case crEsito: {
        auto *lista = new QComboBox(parent);
        const bool esito = index.column() == crEsito;
        lista->addItems(esito ? TRegTel::EsitiInvio() : m_registro.StatiControllo());
        lista->setEditable(esito);  // the outcome also takes a free text
        return lista;
    }
    case crDataInvio:
    case crDataRicevuta: {
        // Any text can be typed here; the date is checked on commit, in setModelData().
        auto *data = new QLineEdit(parent);
        data->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
        return data;
    }
    case crProtocollo:
        return QStyledItemDelegate::createEditor(parent, option, index);
    default:
        return nullptr;
    }
}

// In the fixed list this selects the entry with the cell's text, while the editable outcome list
// takes a text that is not among its entries.
void TDelegatoRegTel::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString testo = index.data(Qt::EditRole).toString();
    if (auto *lista = qobject_cast<QComboBox *>(editor))
        lista->setCurrentText(testo);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

// Commits an editor's value to the grid. A refused date returns before the model is touched, so no
// itemChanged follows and the register keeps its value too.
void TDelegatoRegTel::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *lista = qobject_cast<QComboBox *>(editor)) {
        model->setData(index, lista->currentText(), Qt::EditRole);
        return;
    }
    if (auto *testo = qobject_cast<QLineEdit *>(editor);
        testo && (index.column() == crDataInvio || index.column() == crDataRicevuta) && !m_registro.DataAccettata(testo->text()))
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

// The register is held by reference and must outlive the form. The constructor builds the window
// and its connections; the rows are loaded after it is shown.
TRegTelForm::TRegTelForm(TRegTel &Registro, QWidget *parent) : QDialog(parent), m_registro(Registro)
{
    setObjectName(QStringLiteral("RegTelForm"));
    setWindowTitle(QStringLiteral("Registro telematici"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_ribbon = new TRibbon;
    layout->addWidget(m_ribbon);
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Registro"), true, m_ribbon);
    TRibbonGruppo *selezione = AggiungiGruppoRibbon(tab, QStringLiteral("Selezione"), m_registro.SuiteInstallata);
    AggiungiBottoneBar(selezione, QStringLiteral("Seleziona tutti"), cmSelezionaTutti, -1, true, false, false);
    AggiungiBottoneBar(selezione, QStringLiteral("Deseleziona tutti"), cmDeselezionaTutti, -1, true, false, false);
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    AggiungiBottoneBar(azioni, QStringLiteral("Salva modifiche"), cmSalva, -1, true, false, false);
    AggiungiBottoneBar(azioni, QStringLiteral("Esporta  tutto"), cmEsporta, -1, true, false, false);
    AggiungiBottoneBar(azioni, QStringLiteral("Esporta in Velmora Suite"), cmEsportaSuite, -1, false, false, false);
    VisualizzaBarItem(m_ribbon, cmEsportaSuite, m_registro.SuiteInstallata);

    m_griglia = new QTreeWidget;
    m_griglia->setObjectName(QStringLiteral("Griglia"));
    m_griglia->setRootIsDecorated(false);
    m_griglia->setColumnCount(crNumeroColonne);
    QStringList intestazioni;
    // Headings are produced by column number, so each TColonnaRegTel value is also the index of
    // its grid column.
    for (int c = 0; c < crNumeroColonne; ++c)
        intestazioni << TRegTel::Caption(TColonnaRegTel(c));
    m_griglia->setHeaderLabels(intestazioni);
    // The key columns are hidden instead of left out, so that the enum values still match the
    // grid's column numbers.
    m_griglia->setColumnHidden(crKey1, true);
    m_griglia->setColumnHidden(crKey2, true);
    m_griglia->setColumnHidden(crSelezione, !m_registro.SuiteInstallata);
    // Moves the outcome to the place on screen held by the protocol. Only the visual order
    // changes: crEsito and crProtocollo still address the same columns in the code.
    m_griglia->header()->moveSection(m_griglia->header()->visualIndex(crEsito), m_griglia->header()->visualIndex(crProtocollo));
    m_griglia->header()->resizeSection(crNomeFile, 220);
    m_griglia->header()->resizeSection(crStatoControllo, 200);
    m_griglia->header()->resizeSection(crProtocollo, 150);  // 17 digits
    // A view does not take ownership of its delegate; the grid is passed as parent so that it
    // deletes it.
    m_griglia->setItemDelegate(new TDelegatoRegTel(m_registro, m_griglia));
    m_griglia->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    layout->addWidget(m_griglia, 1);

    auto *barra = new QStatusBar;
    m_testo = new QLabel;
    m_progresso = new QProgressBar;
    barra->addWidget(m_testo, 1);
    barra->addPermanentWidget(m_progresso);
    layout->addWidget(barra);
    resize(1100, 600);
    AdattaFormAMainForm(this, true, true);

    connect(m_ribbon, &TRibbon::Comando, this, &TRegTelForm::Comando);
    // This signal also fires when the program fills a cell, hence the check on m_inAggiornamento.
    // The row position is used as an index into Righe, which holds only while the grid is left
    // unsorted.
    connect(m_griglia, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int colonna) {
        const int riga = m_griglia->indexOfTopLevelItem(item);
        if (m_inAggiornamento || riga < 0 || riga >= m_registro.Righe.size())
            return;
        TRigaRegTel &r = m_registro.Righe[riga];
        if (colonna == crSelezione) {
            // A tick can change whether the suite export is possible, so its button is evaluated
            // again at once.
            r.Selezione = item->checkState(crSelezione) == Qt::Checked;
            AbilitaBarItem(m_ribbon, cmEsportaSuite, m_registro.SuiteAbilitata());
        } else if (editabile(colonna)) {
            // Changes the row in memory only; saving is left to the cmSalva command.
            r.Testi[colonna] = item->text(colonna);
        }
    });
    // Lets the register refresh the status bar while it works. The call below shows the state it
    // already has.
    m_registro.Aggiornamento = [this] { aggiornaStato(); };
    aggiornaStato();
}

void TRegTelForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Loaded once the window is visible, so its progress shows.
    QMetaObject::invokeMethod(this, &TRegTelForm::carica, Qt::QueuedConnection);
}

// The load must finish before the grid is rebuilt, since mostraRighe() only reads what is in
// Righe.
void TRegTelForm::carica()
{
    m_registro.LoadRegistroTelematico();
    mostraRighe();
}

// Discards all items and creates them again from Righe, so it is needed after an operation that
// changes the rows inside the register. The flag is raised before clear() and lowered after the
// last item, because each setText() and setCheckState() emits itemChanged.
void TRegTelForm::mostraRighe()
{
    m_inAggiornamento = true;
    m_griglia->clear();
    for (const TRigaRegTel &r : std::as_const(m_registro.Righe)) {
        auto *item = new QTreeWidgetItem(m_griglia);
        // The editable flag covers the entire row; the delegate narrows it down to single columns.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(crSelezione, r.Selezione ? Qt::Checked : Qt::Unchecked);
        // Columns before crNomeFile get no text here.
        for (int c = crNomeFile; c < crNumeroColonne; ++c)
            item->setText(c, r.Testo(TColonnaRegTel(c)));
        // Makes the full text readable when the column is too narrow for it.
        item->setToolTip(crAltreRicevute, r.Testo(crAltreRicevute));
    }
    m_inAggiornamento = false;
    AbilitaBarItem(m_ribbon, cmEsportaSuite, m_registro.SuiteAbilitata());
    aggiornaStato();
}

void TRegTelForm::aggiornaStato()
{
    m_testo->setText(m_registro.TestoStato);
    m_progresso->setVisible(m_registro.ProgressoVisibile);
    m_progresso->setValue(m_registro.Percentuale);
    // Paints the text immediately: while the register is working, the event loop may not get a
    // turn to do it.
    m_testo->repaint();
}

// The commit passes through setModelData() and itemChanged into Righe, so the command that follows
// already works on the value just typed.
void TRegTelForm::Comando(int id)
{
    // An edit in progress is posted first: leaving its cell commits it.
    m_griglia->setCurrentIndex(QModelIndex());
    m_griglia->setFocus();
    switch (id) {
    case cmSelezionaTutti:
    case cmDeselezionaTutti:
        // The register changes the selection in its own rows, and the ticks appear only once the
        // grid is rebuilt.
        m_registro.SelDeselTutti(id == cmSelezionaTutti);
        mostraRighe();
        break;
    case cmSalva:
        m_registro.Salva();
        break;
    case cmEsporta:
        // The export reads the grid, not the register, and is skipped when PuoEsportare() returns
        // false.
        if (m_registro.PuoEsportare())
            EsprtaInXLSTreeList(m_griglia, QString(), true);
        break;
    case cmEsportaSuite:
        // The grid is rebuilt afterwards so that it agrees with Righe, whatever the export did to
        // the rows.
        m_registro.EsportaInSuite();
        mostraRighe();
        break;
    default:
        break;
    }
}
