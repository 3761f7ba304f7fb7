/*
 * Edits one database table in a dialog, with a grid of all the rows beside a view of the current
 * row turned on its side. The rows and the edit state live in m_editor; the two models hold no
 * data and read and write through it. Each command acts on the editor and then calls aggiorna(),
 * which resets the models, sets which edits are allowed and puts the current cell back.
 * m_aggiornando mutes the signals this raises. Prepara() opens the table and has to succeed before
 * the dialog is run. Leaving an edited row, searching or closing saves it first.
 */
#include "exchange/ui/manutenzione/editortabellaform.h"

#include "app/core/servizi/serviziscambio.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/finestre/ricerca.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/finestraprincipale.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// The rows shown by the editor, one column per table column; only the row in edit or insert
// state can be edited.
class TModelloGrigliaEditor : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy, so each read shows the editor's present state. After the
    // editor changes its rows, Reimposta() must be called or the view keeps the old layout.
    TModelloGrigliaEditor(TEditorTabella &Editor, QObject *parent) : QAbstractTableModel(parent), m_e(Editor) {}
    int rowCount(const QModelIndex &p = {}) const override
    {
        // A row being inserted is not yet counted by NumeroRighe(), so it is added here: 10 rows
        // become 11 during an insert. A valid parent gives 0 because a table has no child rows.
        return p.isValid() ? 0 : m_e.NumeroRighe() + (m_e.Stato() == dsInsert ? 1 : 0);
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_e.NumeroColonne(); }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole)
            return m_e.Testo(i.row(), i.column());
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole)
            return m_e.Etichette().value(s);
        return QAbstractTableModel::headerData(s, o, ruolo);
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (i.isValid() && i.row() == m_e.RigaInModifica())
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int ruolo) override
    {
        // ImpostaTesto may refuse the value; the method then returns false and signals nothing, so
        // the other view is not refreshed for a change that did not happen.
        if (ruolo != Qt::EditRole || !i.isValid() || i.row() != m_e.RigaInModifica() || !m_e.ImpostaTesto(i.column(), v.toString()))
            return false;
        // Announces the whole row. The dialog listens to this signal and needs only the row number
        // to decide whether the record view must follow.
        emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
        return true;
    }
    // Nothing stands between the two calls because the rows have already changed in the editor. A
    // reset clears the view's current cell, which is why aggiorna() sets it again afterwards.
    void Reimposta()
    {
        beginResetModel();
        endResetModel();
    }

private:
    TEditorTabella &m_e;
};

// The record view: one row per column of the grid's current row.
class TModelloRecordEditor : public QAbstractTableModel {
public:
    // Swaps the axes of the grid: a row here is a column of the table. With m_riga at 7, cell (2,
    // 0) of this model is row 7, column 2 of the grid.
    TModelloRecordEditor(TEditorTabella &Editor, QObject *parent) : QAbstractTableModel(parent), m_e(Editor) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : m_e.NumeroColonne(); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        // With no current row, m_riga is -1: the labels stay in the vertical header and the values
        // are blank.
        if (m_riga >= 0 && (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole))
            return m_e.Testo(m_riga, i.row());
        return {};
    }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        if (ruolo != Qt::DisplayRole)
            return {};
        return o == Qt::Vertical ? QVariant(m_e.Etichette().value(s)) : QVariant(QStringLiteral("Valore"));
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // m_riga is checked on its own so that "no row" can't match the editor's row, whatever
        // that reports when nothing is being edited.
        if (i.isValid() && m_riga >= 0 && m_riga == m_e.RigaInModifica())
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &i, const QVariant &v, int ruolo) override
    {
        if (ruolo != Qt::EditRole || m_riga < 0 || m_riga != m_e.RigaInModifica() || !m_e.ImpostaTesto(i.row(), v.toString()))
            return false;
        emit dataChanged(i, i);
        return true;
    }
    // Moving to another row changes every value at once, so the model is reset instead of
    // signalling cells one by one.
    void ImpostaRiga(int Riga)
    {
        beginResetModel();
        m_riga = Riga;
        endResetModel();
    }
    int Riga() const { return m_riga; }

private:
    TEditorTabella &m_e;
    int m_riga = -1;
};

namespace {

// Typed letters a to z show in upper case at once; Enter, like Tab, moves to the next cell.
class TDelegatoEditor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
        // textEdited fires for typing only, not for setText, so the correction below does not call
        // itself again. Using the line edit as context ends the connection when the cell editor is
        // destroyed.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
                const QString m = MaiuscoleDigitate(t);
                if (m == t)
                    return;
                // setText moves the cursor to the end, so its place is kept. Typing "b" inside
                // "AC" gives "AbC" with the cursor at 2; after the change to "ABC" it would sit at
                // 3 without the restore.
                const int posizione = e->cursorPosition();
                e->setText(m);
                e->setCursorPosition(posizione);
            });
        return w;
    }

protected:
    bool eventFilter(QObject *o, QEvent *ev) override
    {
        if (ev->type() == QEvent::KeyPress) {
            const int tasto = static_cast<QKeyEvent *>(ev)->key();
            if (auto *e = qobject_cast<QWidget *>(o); e && (tasto == Qt::Key_Return || tasto == Qt::Key_Enter)) {
                // The value has to be committed while the cell editor still exists, so this comes
                // before closeEditor. Returning true keeps the base class from handling the same
                // key again.
                emit commitData(e);
                emit closeEditor(e, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(o, ev);
    }
};

// The button is created without a parent; the layout gives it to the widget it belongs to, which
// then owns it. It is returned so the caller can connect it.
QPushButton *bottone(QLayout *l, const QString &testo, const QString &suggerimento = {})
{
    auto *b = new QPushButton(testo);
    b->setToolTip(suggerimento);
    l->addWidget(b);
    return b;
}

} // namespace

// Builds the widgets and their connections only. No table is open until Prepara(), so the models
// must not be relied on for rows before that.
TEditDbGridForm::TEditDbGridForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EditDbGridForm"));
    setMinimumSize(400, 480);
    resize(900, 600);
    auto *v = new QVBoxLayout(this);

    auto *comandi = new QHBoxLayout;
    v->addLayout(comandi);
    auto *gNavigazione = new QGroupBox(QStringLiteral("Navigazione"));
    auto *lNavigazione = new QHBoxLayout(gNavigazione);
    connect(bottone(lNavigazione, QStringLiteral("Primo")), &QPushButton::clicked, this, [this] { vaiA(0); });
    // No limit is checked here because vaiA() clamps: on row 0 this asks for -1 and stays on 0.
    connect(bottone(lNavigazione, QStringLiteral("Precedente")), &QPushButton::clicked, this, [this] { vaiA(rigaCorrente() - 1); });
    connect(bottone(lNavigazione, QStringLiteral("Successivo")), &QPushButton::clicked, this, [this] { vaiA(rigaCorrente() + 1); });
    connect(bottone(lNavigazione, QStringLiteral("Ultimo")), &QPushButton::clicked, this,
            [this] { vaiA(m_griglia->rowCount() - 1); });
    comandi->addWidget(gNavigazione);

    auto *gOperazioni = new QGroupBox(QStringLiteral("Operazioni"));
    auto *lOperazioni = new QHBoxLayout(gOperazioni);
    connect(bottone(lOperazioni, QStringLiteral("Inserisci")), &QPushButton::clicked, this, [this] { inserisci(); });
    connect(bottone(lOperazioni, QStringLiteral("Elimina"), QStringLiteral("Cancella il record corrente")), &QPushButton::clicked,
            this, [this] { elimina(); });
    connect(bottone(lOperazioni, QStringLiteral("Modifica")), &QPushButton::clicked, this, [this] { modifica(); });
    connect(bottone(lOperazioni, QStringLiteral("Conferma")), &QPushButton::clicked, this, [this] { conferma(); });
    connect(bottone(lOperazioni, QStringLiteral("Annulla"), QStringLiteral("Annulla operazione")), &QPushButton::clicked, this,
            [this] { annulla(); });
    connect(bottone(lOperazioni, QStringLiteral("Aggiorna")), &QPushButton::clicked, this, [this] { ricarica(); });
    comandi->addWidget(gOperazioni);

    auto *gRicerca = new QGroupBox(QStringLiteral("Ricerca"));
    auto *lRicerca = new QHBoxLayout(gRicerca);
    connect(bottone(lRicerca, QStringLiteral("Cerca")), &QPushButton::clicked, this, [this] { cerca(); });
    comandi->addWidget(gRicerca);

    auto *gOpzioni = new QGroupBox(QStringLiteral("Opzioni"));
    auto *lOpzioni = new QHBoxLayout(gOpzioni);
    m_autodimensiona = new QCheckBox(QStringLiteral("Celle autodimensionate"));
    lOpzioni->addWidget(m_autodimensiona);
    connect(m_autodimensiona, &QCheckBox::toggled, this, [this](bool si) { celleAutodimensionate(si); });
    comandi->addWidget(gOpzioni);
    comandi->addStretch();
    // accept() ends in done(), so this button also goes through the saving of a pending row.
    connect(bottone(comandi, QStringLiteral("Chiudi")), &QPushButton::clicked, this, &QDialog::accept);

    // Both models work on the same editor, so a value typed in one view is at once the value of
    // the other; only the repaint has to be passed on, by the two dataChanged handlers below.
    m_griglia = new TModelloGrigliaEditor(m_editor, this);
    m_record = new TModelloRecordEditor(m_editor, this);
    m_splitter = new QSplitter(Qt::Horizontal);
    auto *contenitore = new QWidget;
    auto *lGriglia = new QVBoxLayout(contenitore);
    lGriglia->setContentsMargins(0, 0, 0, 0);
    m_vuota = new QLabel(QStringLiteral("Nessun dato da visualizzare"));
    m_vuota->setAlignment(Qt::AlignCenter);
    lGriglia->addWidget(m_vuota);
    m_vistaGriglia = new QTableView;
    m_vistaGriglia->setObjectName(QStringLiteral("Griglia"));
    m_vistaGriglia->setModel(m_griglia);
    m_vistaGriglia->setItemDelegate(new TDelegatoEditor(m_vistaGriglia));
    m_vistaGriglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vistaGriglia->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_vistaGriglia->setTextElideMode(Qt::ElideRight);
    m_vistaGriglia->setWordWrap(false);
    lGriglia->addWidget(m_vistaGriglia, 1);
    m_splitter->addWidget(contenitore);
    m_vistaRecord = new QTableView;
    m_vistaRecord->setObjectName(QStringLiteral("Record"));
    m_vistaRecord->setModel(m_record);
    m_vistaRecord->setItemDelegate(new TDelegatoEditor(m_vistaRecord));
    m_vistaRecord->horizontalHeader()->setStretchLastSection(true);
    m_vistaRecord->setWordWrap(false);
    m_splitter->addWidget(m_vistaRecord);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    v->addWidget(m_splitter, 1);
    m_totale = new QLabel;
    v->addWidget(m_totale);

    // Leaving the row in edit or insert state writes it, as a dataset does; the models are rebuilt
    // once the view has finished moving.
    connect(m_vistaGriglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // The flag is tested when the signal arrives, so moves made by aggiorna() are ignored. The
        // row is read later, when the timer fires, so several quick moves are all handled with the
        // final position.
        if (!m_aggiornando)
            QTimer::singleShot(0, this, [this] { quandoCambiaRiga(rigaCorrente()); });
    });
    connect(m_griglia, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a) {
        // A change in a row the record view is not showing needs no repaint there.
        if (m_aggiornando || a.row() != m_record->Riga())
            return;
        m_aggiornando = true;  // the other view follows, without echoing back
        emit m_record->dataChanged(m_record->index(0, 0), m_record->index(m_record->rowCount() - 1, 0));
        m_aggiornando = false;
    });
    // The mirror of the handler above: an edit in the record view repaints its whole row in the
    // grid. The shared flag stops each handler from answering the signal the other one sends.
    connect(m_record, &QAbstractItemModel::dataChanged, this, [this] {
        const int r = m_record->Riga();
        if (m_aggiornando || r < 0)
            return;
        m_aggiornando = true;
        emit m_griglia->dataChanged(m_griglia->index(r, 0), m_griglia->index(r, m_griglia->columnCount() - 1));
        m_aggiornando = false;
    });
}

TEditDbGridForm::~TEditDbGridForm()
{
    // Done in the destructor's body, while the editor and all the widgets still exist.
    m_editor.Chiudi();
}

// Opens the table and fits the window to it. On false nothing has been set up and the dialog must
// not be run; ViewEditDBGridForm checks this.
bool TEditDbGridForm::Prepara(const QString &NomeTabella, const QStringList &Titoli, int IdRes, const QString &Titolo,
                              bool ConAttesa, const QString &CampoFiltro, const QString &ValoreFiltro)
{
    if (!m_editor.Apri(NomeTabella, Titoli, IdRes, ConAttesa))
        return false;
    setWindowTitle(Titolo.isEmpty() ? QStringLiteral("Manutenzione della tabella: ") + NomeTabella : Titolo);
    // The filter goes in before the models are reset, so the first display already respects it.
    // The record view is hidden only if both filter values are given and the editor accepts them.
    if (!CampoFiltro.isEmpty() && !ValoreFiltro.isEmpty() && m_editor.ImpostaFiltro(CampoFiltro, ValoreFiltro))
        m_vistaRecord->hide();
    m_griglia->Reimposta();
    QHeaderView *h = m_vistaGriglia->horizontalHeader();
    // Up to 5 columns share the full width. From 6 on, each gets room for about 20 average
    // characters plus 8 pixels, so 148 for a 7 pixel average, and the user can resize it. The
    // sections must exist before widths are set, hence the reset above.
    if (m_editor.NumeroColonne() < 6) {
        h->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        h->setSectionResizeMode(QHeaderView::Interactive);
        const int larghezza = fontMetrics().averageCharWidth() * 20 + 8;
        for (int c = 0; c < m_editor.NumeroColonne(); ++c)
            m_vistaGriglia->setColumnWidth(c, larghezza);
    }
    AdattaFormAMainForm(this, true, true);
    // Applied after the fit to the main window, which may leave the dialog too narrow. Widening
    // moves its centre, so it is centred again on the screen.
    if (width() < 786) {
        resize(786, height());
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    // Needs the final width, so it follows the resizing: at 900 pixels the grid gets 540 and the
    // record view 360. The stretch factors from the constructor only share out later changes.
    m_splitter->setSizes({width() * 3 / 5, width() * 2 / 5});
    // Ticking the box fires toggled and so turns on word wrap. It comes before aggiorna(), which
    // reads the box to decide whether to fit the row heights.
    m_autodimensiona->setChecked(true);
    aggiorna(0);
    m_vistaGriglia->setFocus();
    return true;
}

// accept() and reject() both end here, so the Chiudi button, Esc and the window's close box follow
// the same rule.
void TEditDbGridForm::done(int r)
{
    // closing writes the row in edit or insert state; a row that cannot be written keeps the
    // window open to be corrected or cancelled (an empty or repeated key drops it)
    if (m_editor.InModifica()) {
        // Moving the focus to the grid makes an open cell editor commit its text, so Salva() sees
        // the last thing typed.
        m_vistaGriglia->setFocus();
        m_editor.Salva();
        // The edit state decides, not the result of Salva(): a dropped row has left that state, so
        // the window may close, while a row still being edited stops it.
        if (m_editor.InModifica()) {
            aggiorna(m_editor.RigaInModifica());
            return;
        }
    }
    QDialog::done(r);
}

int TEditDbGridForm::rigaCorrente() const
{
    return m_vistaGriglia->currentIndex().isValid() ? m_vistaGriglia->currentIndex().row() : -1;
}

// Brings both views in line with the editor after any command. Riga is only a wish and is clamped
// to the rows present; a negative Colonna keeps the current column.
void TEditDbGridForm::aggiorna(int Riga, int Colonna)
{
    // Held to the end of the method: without it, setting the current cell below would queue
    // quandoCambiaRiga() as if the user had moved.
    m_aggiornando = true;
    // Read before the reset, which clears the current cell. For the same reason callers read
    // rigaCorrente() while passing the argument, not afterwards.
    const int colonna = Colonna >= 0 ? Colonna : qMax(0, m_vistaGriglia->currentIndex().column());
    m_griglia->Reimposta();
    const bool modifica = m_editor.InModifica();
    // Outside edit or insert state the views start no cell editor by themselves, in addition to
    // the flags the models give.
    const auto trigger = modifica ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                  : QAbstractItemView::NoEditTriggers;
    m_vistaGriglia->setEditTriggers(trigger);
    m_vistaRecord->setEditTriggers(trigger);
    const int righe = m_griglia->rowCount();
    // Clamping covers rows that have gone: after the last of 10 rows is deleted, row 9 is asked
    // for, 9 rows remain and row 8 is chosen. An empty table gives -1.
    const int riga = righe == 0 ? -1 : qBound(0, Riga, righe - 1);
    if (riga >= 0)
        m_vistaGriglia->setCurrentIndex(m_griglia->index(riga, qMin(colonna, qMax(0, m_griglia->columnCount() - 1))));
    // Set by hand because the row-change handler, which normally does this, is muted here.
    m_record->ImpostaRiga(riga);
    m_vuota->setVisible(righe == 0);
    m_totale->setText(m_editor.Totale());
    if (m_autodimensiona->isChecked()) {
        m_vistaGriglia->resizeRowsToContents();
        m_vistaRecord->resizeRowsToContents();
    }
    m_aggiornando = false;
}

// Moving the current cell raises the row-change signal, so a row being edited is saved by the same
// path as when the user clicks another row. An empty grid is left alone.
void TEditDbGridForm::vaiA(int Riga)
{
    const int righe = m_griglia->rowCount();
    if (righe == 0)
        return;
    m_vistaGriglia->setCurrentIndex(m_griglia->index(qBound(0, Riga, righe - 1), qMax(0, m_vistaGriglia->currentIndex().column())));
    m_vistaGriglia->setFocus();
}

// Runs after the view has settled. If an edited row was left, it is saved and everything is
// rebuilt; otherwise the record view just follows, which is much cheaper than a full aggiorna().
void TEditDbGridForm::quandoCambiaRiga(int Riga)
{
    if (m_editor.InModifica() && Riga != m_editor.RigaInModifica()) {
        m_editor.Salva();
        aggiorna(Riga);
    } else {
        m_record->ImpostaRiga(Riga);
        if (m_autodimensiona->isChecked())
            m_vistaRecord->resizeRowsToContents();
    }
}

// The order matters: aggiorna() must first show the new row, make it current and let it be edited,
// and only then can edit() open its first cell. If the insert is refused, the current row is kept.
void TEditDbGridForm::inserisci()
{
    const bool inserita = m_editor.Inserisci();
    aggiorna(inserita ? m_editor.RigaInModifica() : rigaCorrente(), 0);
    if (inserita)
        m_vistaGriglia->edit(m_vistaGriglia->currentIndex());
}

void TEditDbGridForm::modifica()
{
    const int r = rigaCorrente();
    if (r < 0)
        return;
    const bool inModifica = m_editor.Modifica(r);
    // On success the row number is taken from the editor, not from r, so the cell opened next
    // belongs to the row that is really in edit state.
    aggiorna(inModifica ? m_editor.RigaInModifica() : r);
    if (inModifica)
        m_vistaGriglia->edit(m_vistaGriglia->currentIndex());
}

// If the row is still in edit state after the save, it was not accepted, and the selection returns
// to it; otherwise the current row stays.
void TEditDbGridForm::conferma()
{
    m_editor.Salva();
    aggiorna(m_editor.InModifica() ? m_editor.RigaInModifica() : rigaCorrente());
}

void TEditDbGridForm::annulla()
{
    m_editor.Annulla();
    aggiorna(rigaCorrente());
}

void TEditDbGridForm::elimina()
{
    const int r = rigaCorrente();
    if (r < 0)
        return;
    // A row still being inserted is dropped without asking, as it is not yet in the table. For the
    // others the default button is No, so a hasty Enter deletes nothing.
    if (r != m_editor.RigaInModifica() || m_editor.Stato() != dsInsert) {
        if (ViewQueryMessaggioStd(QStringLiteral("Cancellare il record corrente?"), QString(), tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
            return;
    }
    m_editor.Elimina(r);
    // The same number now points to the row that moved up into the gap, or to the new last row
    // after clamping.
    aggiorna(r);
}

void TEditDbGridForm::ricarica()
{
    m_editor.Aggiorna();
    aggiorna(rigaCorrente());
}

// Searches a text copy of the grid. Rows are copied in grid order, so the row number left in
// dati.RigaCorrente can be passed straight to aggiorna(). A pending edit is saved first, and if
// that fails the search does not start.
void TEditDbGridForm::cerca()
{
    if (!m_editor.Salva()) {
        aggiorna(rigaCorrente());
        return;
    }
    const int colonna = qMax(0, m_vistaGriglia->currentIndex().column());
    // With no columns, colonna is 0 and NumeroColonne() is 0, so this returns before a column name
    // is asked for.
    if (colonna >= m_editor.NumeroColonne())
        return;
    // the rows shown, as the grid shows them
    TTabellaDati dati;
    // All columns are declared as text because Testo() supplies the values: the search compares
    // what the user sees, not the stored types.
    for (int c = 0; c < m_editor.NumeroColonne(); ++c)
        dati.Campi << TCampoDati{m_editor.NomeColonna(c), QMetaType::QString, 0, m_editor.Etichette().value(c)};
    for (int r = 0; r < m_editor.NumeroRighe(); ++r) {
        QVariantList riga;
        for (int c = 0; c < m_editor.NumeroColonne(); ++c)
            riga << m_editor.Testo(r, c);
        dati.Righe << riga;
    }
    if (dati.NumeroRighe() == 0)
        return;
    ViewFindDBForm(dati, m_editor.NomeColonna(colonna), m_editor.Etichette().value(colonna));
    aggiorna(dati.RigaCorrente, colonna);
}

void TEditDbGridForm::celleAutodimensionate(bool Si)
{
    m_vistaGriglia->setWordWrap(Si);
    m_vistaRecord->setWordWrap(Si);
    if (Si) {
        m_vistaGriglia->resizeRowsToContents();
        m_vistaRecord->resizeRowsToContents();
    } else {
        // Turning wrap off does not shrink rows that were already made taller, so each height is
        // set back by hand. The record view takes the grid's default height as well.
        const int altezza = m_vistaGriglia->verticalHeader()->defaultSectionSize();
        for (int r = 0; r < m_griglia->rowCount(); ++r)
            m_vistaGriglia->setRowHeight(r, altezza);
        for (int r = 0; r < m_record->rowCount(); ++r)
            m_vistaRecord->setRowHeight(r, altezza);
    }
}

// Runs the dialog modally and returns true only if the table opened and the window closed through
// accept(). A failed Prepara(), a rejected dialog or a run cut short leaves esito false.
bool ViewEditDBGridForm(const QString &NomeTabella, const QStringList &Titoli, int IdRes, const QString &Titolo, bool ConAttesa,
                        const QString &CampoFiltro, const QString &ValoreFiltro)
{
    bool esito = false;
    EseguiProtetto(QStringLiteral("ViewEditDBGridForm"), [&] {
        // Lives on the stack, so its destructor closes the editor as soon as this block is left,
        // on an exception too.
        TEditDbGridForm finestra(FinestraPrincipaleVisibile());
        if (finestra.Prepara(NomeTabella, Titoli, IdRes, Titolo, ConAttesa, CampoFiltro, ValoreFiltro))
            esito = finestra.exec() == QDialog::Accepted;
    });
    return esito;
}

void InstallaEditorTabella()
{
    // Captures nothing, so the function can be kept for the life of the program. It must be
    // installed before other code asks for the editor through ServiziScambio().
    ServiziScambio().ViewEditDBGridForm = [](const QString &NomeTabella, const QString &CaptionChiave) {
        // An empty caption becomes an empty list, not a list holding one empty title. The result
        // of the dialog is not passed back to the caller.
        ViewEditDBGridForm(NomeTabella, CaptionChiave.isEmpty() ? QStringList() : QStringList{CaptionChiave},
                           GetIdResDaNomeTabella(NomeTabella));
    };
}
