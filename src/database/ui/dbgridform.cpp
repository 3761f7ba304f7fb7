#include "database/ui/dbgridform.h"

#include "foundation/core/ricerca.h"
#include "foundation/ui/aiutifinestre.h"
#include "foundation/ui/ribbon.h"
#include "foundation/ui/ribbonhelpers.h"

#include <QCheckBox>
#include <QComboBox>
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

TModelloDBGrid::TModelloDBGrid(TDBGridForm &form, QObject *parent) : QAbstractTableModel(parent), m_form(form) {}

int TModelloDBGrid::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_form.RigheVisibili().size());
}

int TModelloDBGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_form.Colonne().size());
}

QVariant TModelloDBGrid::data(const QModelIndex &indice, int ruolo) const
{
    const int riga = RigaTabella(indice.row());
    if (riga < 0 || indice.column() >= m_form.Colonne().size())
        return {};
    const TColonnaDBGrid &c = m_form.Colonne()[indice.column()];
    if (ruolo == Qt::DisplayRole)
        return m_form.DataSet.Testo(riga, c.Campo);
    if (ruolo == Qt::EditRole)  // sorting by the value, not its text
        return m_form.DataSet.Valore(riga, c.Campo);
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

void TModelloDBGrid::Ricarica()
{
    beginResetModel();
    endResetModel();
}

int TModelloDBGrid::RigaTabella(int riga) const
{
    return riga >= 0 && riga < m_form.RigheVisibili().size() ? m_form.RigheVisibili()[riga] : -1;
}

int TModelloDBGrid::RigaModello(int rigaTabella) const
{
    return int(m_form.RigheVisibili().indexOf(rigaTabella));
}

TDBGridFormQt::TDBGridFormQt(TDBGridForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("DBGridForm"));
    setWindowTitle(form.Caption());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(520, 300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, m_ribbon);
    TRibbonGruppo *ricerca = AggiungiGruppoRibbon(tab, QStringLiteral("Ricerca"), true);
    m_colonna = new QComboBox;
    m_colonna->setObjectName(QStringLiteral("EditColonna"));
    m_colonna->setMinimumWidth(160);
    ricerca->AggiungiControllo(QStringLiteral("Colonna"), m_colonna);
    m_testo = new QLineEdit;
    m_testo->setObjectName(QStringLiteral("EditTesto"));
    m_testo->setMinimumWidth(180);
    ricerca->AggiungiControllo(QStringLiteral("Testo"), m_testo);
    auto *cerca = new QPushButton(QStringLiteral("Cerca"));
    cerca->setObjectName(QStringLiteral("ButtonCerca"));
    cerca->setAutoDefault(false);
    ricerca->AggiungiControllo(QString(), cerca);
    // the find window goes through the rows shown, on the focused column
    connect(cerca, &QPushButton::clicked, this, [this] {
        const int colonna = std::max(0, m_griglia->currentIndex().column());
        if (colonna >= m_form.Colonne().size())
            return;
        const TColonnaDBGrid &c = m_form.Colonne()[colonna];
        TTabellaDati visibili;
        visibili.Campi = m_form.DataSet.Campi;
        for (int r : m_form.RigheVisibili())
            visibili.Righe << m_form.DataSet.Righe[r];
        ViewFindDBForm(visibili, visibili.Campi[c.Campo].Nome, c.Caption);
        riposiziona(m_form.RigheVisibili().value(visibili.RigaCorrente, RigaCorrente()));
    });
    const QString flag = form.FlagPresenti();
    if (!flag.isEmpty()) {
        TRibbonGruppo *filtro = AggiungiGruppoRibbon(tab, QStringLiteral("Filtro"), true);
        for (QChar l : flag) {
            auto *box = new QCheckBox(CaptionFlagDBGrid(l));
            box->setObjectName(QStringLiteral("CheckBox") + l);
            filtro->AggiungiControllo(QString(), box);
            m_flag << box;
            connect(box, &QCheckBox::toggled, this, &TDBGridFormQt::elaboraFiltro);
        }
    }
    layout->addWidget(m_ribbon);

    const TParametriDBGrid &p = form.Parametri();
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
    m_ordine = new QSortFilterProxyModel(this);
    m_ordine->setSourceModel(m_modello);
    m_ordine->setSortRole(Qt::EditRole);
    m_griglia = new QTableView;
    m_griglia->setObjectName(QStringLiteral("TableView"));
    m_griglia->setModel(m_ordine);
    m_griglia->setSortingEnabled(true);
    m_griglia->sortByColumn(-1, Qt::AscendingOrder);
    m_griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    m_griglia->setAlternatingRowColors(true);
    m_griglia->installEventFilter(this);
    QHeaderView *testata = m_griglia->horizontalHeader();
    if (form.AdattaColonne()) {
        testata->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        testata->setSectionResizeMode(QHeaderView::Interactive);
        const QFontMetrics fm(m_griglia->font());
        for (int i = 0; i < form.Colonne().size(); ++i) {
            const TColonnaDBGrid &c = form.Colonne()[i];
            if (!c.Flag.isNull())
                m_griglia->setColumnWidth(i, 30);
            else if (c.Larghezza > 0)
                m_griglia->setColumnWidth(i, fm.averageCharWidth() * c.Larghezza);
        }
    }
    for (int i = 0; i < form.Colonne().size(); ++i)
        if (!form.Colonne()[i].Flag.isNull()) {
            testata->setSectionResizeMode(i, QHeaderView::Fixed);
            m_griglia->setColumnWidth(i, 30);
        }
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
    connect(m_testo, &QLineEdit::textChanged, this, &TDBGridFormQt::elaboraRicerca);
    connect(m_colonna, &QComboBox::activated, this, &TDBGridFormQt::elaboraRicerca);
    connect(m_griglia, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            accept();
    });
    connect(ok, &QPushButton::clicked, this, &TDBGridFormQt::accept);
    connect(annulla, &QPushButton::clicked, this, &TDBGridFormQt::reject);
    riposiziona(form.DataSet.RigaCorrente);
    resize(992, 608);
    AdattaFormAMainForm(this, true, true);
}

QCheckBox *TDBGridFormQt::CheckBox(QChar lettera) const
{
    for (QCheckBox *b : m_flag)
        if (b->objectName().endsWith(lettera))
            return b;
    return nullptr;
}

int TDBGridFormQt::RigaCorrente() const
{
    const QModelIndex i = m_ordine->mapToSource(m_griglia->currentIndex());
    return i.isValid() ? m_modello->RigaTabella(i.row()) : -1;
}

void TDBGridFormQt::riposiziona(int rigaTabella)
{
    const int riga = m_modello->RigaModello(rigaTabella);
    const QModelIndex i = m_ordine->mapFromSource(m_modello->index(std::max(0, riga), 0));
    if (i.isValid()) {
        m_griglia->setCurrentIndex(i);
        m_griglia->selectRow(i.row());
        m_griglia->scrollTo(i);
    }
    m_elementi->setText(m_form.LabelElementi());
}

void TDBGridFormQt::elaboraRicerca()
{
    const int corrente = RigaCorrente();
    m_form.ElaboraRicerca(m_colonna->currentText(), m_testo->text());
    m_modello->Ricarica();
    riposiziona(corrente);
}

void TDBGridFormQt::elaboraFiltro()
{
    QString lettere;
    for (QCheckBox *b : std::as_const(m_flag))
        if (b->isChecked())
            lettere += b->objectName().back();
    const int corrente = RigaCorrente();
    if (!lettere.isEmpty()) {
        const QSignalBlocker blocco(m_testo);
        m_testo->clear();
    }
    m_form.ElaboraFiltro(lettere);
    m_modello->Ricarica();
    riposiziona(corrente);
}

void TDBGridFormQt::accept()
{
    const int riga = RigaCorrente();
    if (riga < 0)
        return;
    m_form.DataSet.RigaCorrente = riga;
    QDialog::accept();
}

void TDBGridFormQt::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    m_testo->setFocus();
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
        m_griglia->setFocus();
    });
}

bool TDBGridFormQt::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == m_griglia && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

bool ExecuteDBGridFormQt(TDBGridForm &form)
{
    TDBGridFormQt finestra(form);
    return finestra.exec() == QDialog::Accepted;
}

void InstallaFinestraDBGrid()
{
    ImpostaFinestraDBGrid(&ExecuteDBGridFormQt);
}
