/*
 * Shows a telematic file in three tabbed grids, one per group of records. The user picks a file,
 * the shared display object reads it into pages, and the models are then told to reset so that the
 * grids fetch the new cells. The models copy nothing: they ask the display object for each cell,
 * so it must outlive them and must not change without a reset afterwards. Each grid keeps its
 * first columns in place by laying a second view of the same model over itself.
 */
#include "telematic/ui/displaytelematicoform.h"

#include "foundation/core/configurazione/prgconf.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// One page of the viewer: its records as rows, the captions of its columns as header.
class TModelloPaginaTelematico : public QAbstractTableModel {
public:
    TModelloPaginaTelematico(const TDisplayTelematico &Display, TPaginaTelematico Pagina, QObject *parent)
        : QAbstractTableModel(parent), m_display(Display), m_pagina(Pagina)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A table has no child rows, so a valid parent gives 0; the same holds for the columns.
        return parent.isValid() ? 0 : int(m_display.NumeroRighe(m_pagina));
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(ColonnePaginaTelematico(m_pagina).Intestazioni.size());
    }
    QVariant data(const QModelIndex &indice, int ruolo) const override
    {
        if (ruolo != Qt::DisplayRole || !indice.isValid())
            return {};
        return m_display.Cella(m_pagina, indice.row(), indice.column());
    }
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override
    {
        if (ruolo != Qt::DisplayRole)
            return {};
        if (orientamento == Qt::Horizontal)
            return ColonnePaginaTelematico(m_pagina).Intestazioni.value(sezione);
        // Row captions count from 1: the first record, row 0, shows "1".
        return sezione + 1;
    }
    // To be called after the pages have changed: the reset makes both views of a grid drop their
    // old row count and indexes and read the model again.
    void Aggiorna()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const TDisplayTelematico &m_display;
    TPaginaTelematico m_pagina;
};

namespace {

// A grid whose first Fisse columns stay in place while the others scroll: a second view over
// the same model shows them above the first ones.
class TGrigliaTelematico : public QTableView {
public:
    // The overlay shares the model and the selection, so a row chosen in either view is marked in
    // both. Keyboard focus stays with the grid, and the overlay's own scroll bars are hidden
    // because it follows the grid's.
    TGrigliaTelematico(QAbstractItemModel *Modello, int Fisse, QWidget *parent) : QTableView(parent), m_numeroFisse(Fisse)
    {
        setModel(Modello);
        m_fisse = new QTableView(this);
        m_fisse->setModel(Modello);
        m_fisse->setFocusPolicy(Qt::NoFocus);
        m_fisse->verticalHeader()->hide();
        m_fisse->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_fisse->setSelectionModel(selectionModel());
        m_fisse->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fisse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fisse->setVerticalScrollMode(ScrollPerPixel);
        m_fisse->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
        // Puts the overlay above the grid's viewport; underneath it, the scrolling cells would
        // cover the fixed columns.
        viewport()->stackUnder(m_fisse);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerPixel);
        // Keeps a fixed column as wide in the overlay as in the grid, then widens or narrows the
        // overlay to match.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int sezione, int, int larghezza) {
            if (sezione < m_numeroFisse) {
                m_fisse->setColumnWidth(sezione, larghezza);
                posizionaFisse();
            }
        });
        connect(verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int sezione, int, int altezza) { m_fisse->setRowHeight(sezione, altezza); });
        // Linked in both directions, so scrolling either view moves the other. There is no endless
        // loop, because setValue emits valueChanged only when the value differs. Both views scroll
        // by pixel, so the same value means the same position.
        connect(m_fisse->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fisse->verticalScrollBar(), &QAbstractSlider::setValue);
        // The overlay sees the whole model, so the columns that scroll are hidden in it.
        for (int c = m_numeroFisse; c < Modello->columnCount(); ++c)
            m_fisse->setColumnHidden(c, true);
        m_fisse->show();
    }
    QTableView *Fisse() const { return m_fisse; }
    // The fixed view follows the font and row height given to the grid.
    void Uniforma()
    {
        m_fisse->setFont(font());
        m_fisse->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
        // Both headers get the same height, otherwise the rows of the overlay would not line up
        // with those of the grid.
        m_fisse->horizontalHeader()->setFixedHeight(horizontalHeader()->sizeHint().height());
        horizontalHeader()->setFixedHeight(horizontalHeader()->sizeHint().height());
        for (int c = 0; c < m_numeroFisse; ++c)
            m_fisse->setColumnWidth(c, columnWidth(c));
        posizionaFisse();
    }

protected:
    void resizeEvent(QResizeEvent *evento) override
    {
        QTableView::resizeEvent(evento);
        posizionaFisse();
    }
    QModelIndex moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori) override
    {
        const QModelIndex corrente = QTableView::moveCursor(azione, modificatori);
        const int larghezza = larghezzaFisse();
        // Moving left can land on a cell hidden behind the overlay. With fixed columns 100 pixels
        // wide and the cell at x 70, the scroll value drops by 30 and the cell moves to x 100,
        // just beside them.
        if (azione == MoveLeft && corrente.column() >= m_numeroFisse && visualRect(corrente).topLeft().x() < larghezza)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + visualRect(corrente).topLeft().x() - larghezza);
        return corrente;
    }
    void scrollTo(const QModelIndex &indice, ScrollHint suggerimento) override
    {
        // The fixed columns are in view at any horizontal position, so going to one of them must
        // not scroll the grid sideways.
        if (indice.column() >= m_numeroFisse)
            QTableView::scrollTo(indice, suggerimento);
    }

private:
    int larghezzaFisse() const
    {
        int l = 0;
        for (int c = 0; c < m_numeroFisse; ++c)
            l += columnWidth(c);
        return l;
    }
    void posizionaFisse()
    {
        // Starts right of the row numbers and inside the frame. The height includes the header
        // because the overlay draws its own; two fixed columns of 60 and 40 pixels make it 100
        // wide.
        m_fisse->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), larghezzaFisse(),
                             viewport()->height() + horizontalHeader()->height());
    }

    QTableView *m_fisse;
    int m_numeroFisse;
};

// Both lists are indexed by page number and need an entry for each page up to
// NumeroPagineTelematico.
const char *const NomiGriglie[] = {"RecordTipoB", "Record_C", "Record_z"};
const char *const TitoliPagine[] = {"Record B", "Record C-D-E-F-G-H-I-M", "Altro"};

} // namespace

TDisplayTelematicoForm::TDisplayTelematicoForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DisplayTelematicoForm"));
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1000, 600);
    auto *layout = new QVBoxLayout(this);
    auto *testata = new QHBoxLayout;
    m_seleziona = new QPushButton(QStringLiteral("&Seleziona"));
    m_seleziona->setObjectName(QStringLiteral("ButtonSeleziona"));
    testata->addWidget(m_seleziona);
    m_labelInfo = new QLabel;
    m_labelInfo->setObjectName(QStringLiteral("LabelInfo"));
    testata->addWidget(m_labelInfo, 1);
    layout->addLayout(testata);
    m_pagine = new QTabWidget;
    layout->addWidget(m_pagine, 1);

    QFont carattere = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    carattere.setPointSize(8);
    const QFontMetrics metrica(carattere);
    for (int p = 0; p < NumeroPagineTelematico; ++p) {
        const auto pagina = TPaginaTelematico(p);
        const TColonneTelematico &colonne = ColonnePaginaTelematico(pagina);
        // Created before its grid, whose constructor already asks it for the number of columns.
        // The dialog owns the model, and addTab hands the grid to the tab widget.
        m_modelli[p] = new TModelloPaginaTelematico(m_display, pagina, this);
        auto *griglia = new TGrigliaTelematico(m_modelli[p], colonne.Fisse, nullptr);
        griglia->setObjectName(QString::fromLatin1(NomiGriglie[p]));
        griglia->setFont(carattere);
        griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // At least 14 pixels: a font 11 high would give 13 and is raised to 14, one 15 high gives
        // 17.
        griglia->verticalHeader()->setDefaultSectionSize(std::max(14, metrica.height() + 2));
        griglia->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        griglia->horizontalHeader()->setFont(carattere);
        // As wide as a run of "X" as long as the caption; the values of detail fields wider still.
        for (int c = 0; c < colonne.Intestazioni.size(); ++c) {
            const QString &titolo = colonne.Intestazioni[c];
            // With an "X" 7 pixels wide, a five-letter caption gives 35 + 10 = 45, and "Valore"
            // gives 42 + 120 = 162.
            griglia->setColumnWidth(c, metrica.horizontalAdvance(QString(titolo.size(), u'X')) +
                                           (titolo == QLatin1String("Valore") ? 120 : 10));
        }
        griglia->Uniforma();
        m_griglie[p] = griglia;
        m_pagine->addTab(griglia, QString::fromLatin1(TitoliPagine[p]));
    }
    connect(m_seleziona, &QPushButton::clicked, this, &TDisplayTelematicoForm::seleziona);
}

void TDisplayTelematicoForm::seleziona()
{
    // After a cancelled choice the name stays empty, while the grids go on showing the pages
    // already read.
    m_display.NomeComodo.clear();
    const QString nome = SelezionaFileTelematico();
    if (nome.isEmpty())
        return;
    m_display.NomeComodo = nome;
    ElaboroFileTelematico();
}

void TDisplayTelematicoForm::ElaboroFileTelematico()
{
    // The pages change under the grids: only the label is painted until they are told.
    int passo = 0;
    // The counter is captured by reference, so the callback is valid only during this call.
    m_display.ElaboroFileTelematico(m_display.NomeComodo, [this, &passo](const QString &info) {
        m_labelInfo->setText(info);
        // setText only schedules a paint, which waits for the event loop; repaint draws the label
        // at once. Doing so every 256 calls limits the cost: 1000 calls paint it three times, at
        // 256, 512 and 768.
        if (++passo % 256 == 0)
            m_labelInfo->repaint();
    });
    for (TModelloPaginaTelematico *m : m_modelli)
        m->Aggiorna();
}

void OpenDisplayTelematicoForm()
{
    TDisplayTelematicoForm form(QApplication::activeWindow());
    form.exec();
}
