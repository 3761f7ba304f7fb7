#include "print/ui/stampepersform.h"

#include "foundation/ui/principale/finestraprincipale.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QTableWidget *nuovaLista(const QStringList &Colonne)
{
    auto *t = new QTableWidget(0, int(Colonne.size()));
    t->setHorizontalHeaderLabels(Colonne);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setWordWrap(false);
    return t;
}

QTableWidgetItem *spunta(bool Checked)
{
    auto *i = new QTableWidgetItem;
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    i->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    return i;
}

QTableWidgetItem *testo(const QString &Testo)
{
    auto *i = new QTableWidgetItem(Testo);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return i;
}

QHBoxLayout *pulsantiSelezione(QWidget *Padre, const std::function<void(bool)> &Azione)
{
    auto *riga = new QHBoxLayout;
    for (bool seleziona : {true, false}) {
        auto *b = new QPushButton(seleziona ? QStringLiteral("Seleziona tutti") : QStringLiteral("Deseleziona tutti"));
        QObject::connect(b, &QPushButton::clicked, Padre, [Azione, seleziona] { Azione(seleziona); });
        riga->addWidget(b);
    }
    riga->addStretch();
    return riga;
}
} // namespace

TStampePersFormQt::TStampePersFormQt(TStampePersForm &Form, QWidget *parent) : QWizard(parent), m_form(Form)
{
    setObjectName(QStringLiteral("StampePersForm"));
    setWindowTitle(QStringLiteral("Stampe personalizzate"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage, false);
    setOption(QWizard::HaveCustomButton1, true);
    setOption(QWizard::HaveCustomButton2, true);
    setButtonText(QWizard::BackButton, QStringLiteral("< Indietro"));
    setButtonText(QWizard::NextButton, QStringLiteral("Avanti >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("&Fine"));
    setButtonText(QWizard::CancelButton, QStringLiteral("Annulla"));
    setButtonText(QWizard::CustomButton1, QStringLiteral("Personalizzata"));
    setButtonText(QWizard::CustomButton2, QStringLiteral("Excel"));
    setOption(QWizard::HaveFinishButtonOnEarlyPages, false);
    // "Annulla" closes the wizard only on the first page; later it stops the work in progress
    QAbstractButton *annulla = button(QWizard::CancelButton);
    QObject::disconnect(annulla, nullptr, this, nullptr);
    connect(annulla, &QAbstractButton::clicked, this, [this] {
        if (currentId() == PaginaSelezione && !m_form.ElaborazioneInCorso())
            QWizard::reject();
        else
            m_form.Annulla();
    });
    connect(this, &QWizard::customButtonClicked, this, [this](int Quale) { esporta(Quale == QWizard::CustomButton2); });

    setPage(PaginaSelezione, paginaSelezione());
    setPage(PaginaFormato, paginaFormato());
    setPage(PaginaEsporta, paginaEsporta());
    connect(this, &QWizard::currentIdChanged, this, &TStampePersFormQt::paginaCambiata);
    paginaCambiata(PaginaSelezione);
    m_form.MostraStato = [this](const QString &t) { mostraStato(t); };
    resize(1000, 650);
}

QLabel *TStampePersFormQt::nuovoStato()
{
    auto *l = new QLabel;
    l->setFrameShape(QFrame::StyledPanel);
    m_stati << l;
    return l;
}

void TStampePersFormQt::mostraStato(const QString &Testo)
{
    for (QLabel *l : m_stati)
        l->setText(Testo);
}

QString TStampePersFormQt::TestoStato() const
{
    return m_stati.isEmpty() ? QString() : m_stati.first()->text();
}

QWizardPage *TStampePersFormQt::paginaSelezione()
{
    auto *p = new QWizardPage;
    p->setTitle(QStringLiteral("Selezione"));
    auto *g = new QGridLayout(p);
    m_dichiaranti = nuovaLista({QStringLiteral("Selezione")});
    m_dichiaranti->horizontalHeader()->setStretchLastSection(false);
    connect(m_dichiaranti, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!m_inAggiornamento && i->column() == 0 && i->row() < m_form.DichiarantiSelezionati.size())
            m_form.DichiarantiSelezionati[i->row()] = i->checkState() == Qt::Checked;
    });
    auto *sinistra = new QVBoxLayout;
    sinistra->addWidget(m_dichiaranti, 1);
    auto *sotto = pulsantiSelezione(this, [this](bool s) {
        m_form.SelDeselDichiaranti(s);
        m_inAggiornamento = true;
        for (int r = 0; r < m_dichiaranti->rowCount(); ++r)
            m_dichiaranti->item(r, 0)->setCheckState(s ? Qt::Checked : Qt::Unchecked);
        m_inAggiornamento = false;
    });
    sotto->addWidget(new QLabel(QStringLiteral("NB: I quadri non compilati non verranno stampati")));
    sinistra->addLayout(sotto);
    g->addLayout(sinistra, 0, 0, 2, 1);

    auto *boxQuadri = new QGroupBox(QStringLiteral("Quadri disponibili"));
    auto *lq = new QVBoxLayout(boxQuadri);
    m_quadri = nuovaLista({QStringLiteral("Seleziona"), QStringLiteral("Quadro")});
    m_quadri->setColumnWidth(0, 70);
    lq->addWidget(m_quadri);
    lq->addLayout(pulsantiSelezione(this, [this](bool s) {
        m_form.SelDeselQuadri(s);
        mostraQuadri();
        mostraCampi();
    }));
    connect(m_quadri, &QTableWidget::currentCellChanged, this, [this] { mostraCampi(); });
    connect(m_quadri, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (m_inAggiornamento || i->column() != 0 || i->row() >= m_form.Quadri.size())
            return;
        SpuntaQuadro(m_form.Quadri[i->row()], i->checkState() == Qt::Checked);
        if (m_quadri->currentRow() != i->row())
            m_quadri->setCurrentCell(i->row(), 1);
        mostraCampi();
    });
    g->addWidget(boxQuadri, 0, 1);

    auto *boxCampi = new QGroupBox(QStringLiteral("Campi disponibili"));
    auto *lc = new QVBoxLayout(boxCampi);
    m_campi = nuovaLista({QStringLiteral("Seleziona"), QStringLiteral("Descrizione campo")});
    m_campi->setColumnWidth(0, 70);
    lc->addWidget(m_campi);
    lc->addLayout(pulsantiSelezione(this, [this](bool s) {
        m_form.SelDeselCampi(m_quadri->currentRow(), s);
        mostraQuadri();
        mostraCampi();
    }));
    connect(m_campi, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        const int q = m_quadri->currentRow();
        if (m_inAggiornamento || i->column() != 0 || q < 0 || q >= m_form.Quadri.size())
            return;
        SpuntaCampo(m_form.Quadri[q], i->row(), i->checkState() == Qt::Checked);
        m_inAggiornamento = true;
        m_quadri->item(q, 0)->setCheckState(m_form.Quadri[q].Checked ? Qt::Checked : Qt::Unchecked);
        m_inAggiornamento = false;
    });
    g->addWidget(boxCampi, 1, 1);
    g->addWidget(nuovoStato(), 2, 0, 1, 2);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    return p;
}

QWizardPage *TStampePersFormQt::paginaFormato()
{
    auto *p = new QWizardPage;
    p->setTitle(QStringLiteral("Formato stampa"));
    auto *l = new QVBoxLayout(p);
    auto *box = new QGroupBox(QStringLiteral("Formato esportazione"));
    auto *lb = new QVBoxLayout(box);
    m_verticale = new QRadioButton(QStringLiteral("Verticale"));
    m_orizzontale = new QRadioButton(QStringLiteral("Orizzontale"));
    m_verticale->setChecked(true);
    lb->addWidget(m_verticale);
    lb->addWidget(m_orizzontale);
    connect(m_orizzontale, &QRadioButton::toggled, this, [this](bool o) { m_form.Orizzontale = o; });
    l->addWidget(box);
    l->addStretch();
    l->addWidget(nuovoStato());
    return p;
}

QWizardPage *TStampePersFormQt::paginaEsporta()
{
    auto *p = new QWizardPage;
    p->setTitle(QStringLiteral("Esporta"));
    auto *l = new QVBoxLayout(p);
    m_esporta = new QTableWidget;
    m_esporta->verticalHeader()->hide();
    m_esporta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_esporta->setWordWrap(false);
    l->addWidget(m_esporta, 1);
    l->addWidget(nuovoStato());
    return p;
}

void TStampePersFormQt::showEvent(QShowEvent *evento)
{
    QWizard::showEvent(evento);
    if (!m_caricata) {
        m_caricata = true;
        QTimer::singleShot(0, this, &TStampePersFormQt::carica);
    }
}

void TStampePersFormQt::carica()
{
    m_form.Carica();
    m_inAggiornamento = true;
    const TElencoDichiaranti &d = m_form.Dichiaranti;
    m_dichiaranti->setColumnCount(1 + int(d.Colonne.size()));
    m_dichiaranti->setHorizontalHeaderLabels(QStringList{QStringLiteral("Selezione")} + d.Didascalie);
    m_dichiaranti->setColumnWidth(0, 60);
    for (int c = 0; c < d.Colonne.size(); ++c)
        m_dichiaranti->setColumnWidth(c + 1, c == 0 ? 200 : 100);
    m_dichiaranti->setRowCount(int(d.Righe.size()));
    for (int r = 0; r < d.Righe.size(); ++r) {
        m_dichiaranti->setItem(r, 0, spunta(m_form.DichiarantiSelezionati.value(r)));
        for (int c = 0; c < d.Colonne.size(); ++c)
            m_dichiaranti->setItem(r, c + 1, testo(d.Righe[r].value(c).toString()));
    }
    if (m_dichiaranti->rowCount() > 0) {
        m_dichiaranti->setCurrentCell(0, 1);
        m_dichiaranti->setFocus();
    }
    m_inAggiornamento = false;
    mostraQuadri();
    if (m_quadri->rowCount() > 0)
        m_quadri->setCurrentCell(0, 1);
    mostraCampi();
}

void TStampePersFormQt::mostraQuadri()
{
    m_inAggiornamento = true;
    m_quadri->setRowCount(int(m_form.Quadri.size()));
    for (int r = 0; r < m_form.Quadri.size(); ++r) {
        m_quadri->setItem(r, 0, spunta(m_form.Quadri[r].Checked));
        m_quadri->setItem(r, 1, testo(m_form.Quadri[r].DescrQuadro));
    }
    m_inAggiornamento = false;
}

void TStampePersFormQt::mostraCampi()
{
    m_inAggiornamento = true;
    const int q = m_quadri->currentRow();
    const QList<TCampo> campi = q >= 0 && q < m_form.Quadri.size() ? m_form.Quadri[q].ListaCampi : QList<TCampo>{};
    m_campi->setRowCount(int(campi.size()));
    for (int r = 0; r < campi.size(); ++r) {
        m_campi->setItem(r, 0, spunta(campi[r].Checked));
        m_campi->setItem(r, 1, testo(campi[r].DescrCampo));
    }
    m_inAggiornamento = false;
}

void TStampePersFormQt::paginaCambiata(int Id)
{
    QList<QWizard::WizardButton> pulsanti{QWizard::Stretch};
    if (Id == PaginaEsporta)
        pulsanti << QWizard::CustomButton1 << QWizard::CustomButton2;
    pulsanti << QWizard::BackButton << QWizard::NextButton << QWizard::FinishButton << QWizard::CancelButton;
    setButtonLayout(pulsanti);
    if (Id == PaginaEsporta)
        QTimer::singleShot(0, this, &TStampePersFormQt::creaGriglia);
}

void TStampePersFormQt::bloccaPulsanti(bool Bloccati)
{
    for (QWizard::WizardButton b : {QWizard::BackButton, QWizard::FinishButton, QWizard::CustomButton1, QWizard::CustomButton2})
        button(b)->setEnabled(!Bloccati);
}

void TStampePersFormQt::creaGriglia()
{
    if (currentId() != PaginaEsporta || m_form.ElaborazioneInCorso())
        return;
    bloccaPulsanti(true);
    m_esporta->clear();
    m_esporta->setRowCount(0);
    m_form.CreaGriglia();
    mostraGriglia();
    bloccaPulsanti(false);
}

void TStampePersFormQt::mostraGriglia()
{
    const TGrigliaStampa &g = m_form.Griglia;
    m_esporta->setColumnCount(g.Colonne());
    m_esporta->setHorizontalHeaderLabels(g.Intestazioni);
    m_esporta->setRowCount(int(g.Righe.size()));
    for (int c = 0; c < g.Colonne(); ++c) {
        const QString &n = g.Intestazioni[c];
        m_esporta->setColumnWidth(c, c == 0 ? 130 : n == QLatin1String("Campo") ? 270 : 100);
    }
    m_esporta->horizontalHeader()->setStretchLastSection(!m_form.Orizzontale);
    static const Qt::Alignment allinea[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    for (int r = 0; r < g.Righe.size(); ++r)
        for (int c = 0; c < g.Righe[r].size(); ++c) {
            const TCellaGriglia &cella = g.Righe[r][c];
            if (cella.Testo.isEmpty())
                continue;
            auto *i = testo(cella.Testo);
            i->setTextAlignment(allinea[std::clamp(cella.Allineamento, 0, 2)] | Qt::AlignVCenter);
            if (cella.Grassetto) {
                QFont f = i->font();
                f.setBold(true);
                i->setFont(f);
            }
            m_esporta->setItem(r, c, i);
        }
    if (m_esporta->rowCount() > 0 && m_esporta->columnCount() > 1)
        m_esporta->setCurrentCell(0, 1);
}

void TStampePersFormQt::esporta(bool Excel)
{
    if (m_form.ElaborazioneInCorso())
        return;
    bloccaPulsanti(true);
    if (Excel)
        m_form.EsportazioneExcel();
    else
        m_form.EsportazionePersonalizzata();
    bloccaPulsanti(false);
}

void TStampePersFormQt::reject()
{
    // closing while a build or an export runs only stops it
    if (m_form.ElaborazioneInCorso()) {
        m_form.Annulla();
        return;
    }
    QWizard::reject();
}

bool OpenStampePersForm()
{
    TStampePersForm form;
    TStampePersFormQt finestra(form, FinestraPrincipaleVisibile());
    return finestra.exec() == QDialog::Accepted;
}
