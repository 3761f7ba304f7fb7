#include "app/ui/mainform.h"

#include "app/core/listedichiaranti.h"
#include "app/core/statoquadri.h"
#include "app/ui/noteform.h"
#include "foundation/core/prgconf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The five states must stay distinguishable and match the legend.
QIcon iconaStato(int indice)
{
    QColor colore(Qt::lightGray);
    switch (indice) {
    case iqCompilato: colore = QColor(46, 160, 67); break;
    case iqDaRivedere: colore = QColor(230, 160, 0); break;
    case iqDaRicalcolare: colore = QColor(210, 50, 50); break;
    case iqAnnoPrecedente: colore = QColor(60, 110, 200); break;
    default: break;
    }
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(colore);
    g.setPen(colore.darker());
    g.drawEllipse(2, 2, 12, 12);
    return QIcon(p);
}

const int IconeLegenda[lgNumero] = {iqVuoto, iqCompilato, iqDaRivedere, iqDaRicalcolare, iqAnnoPrecedente};

} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    auto *centro = new QWidget(this);
    auto *riga = new QHBoxLayout(centro);

    // selection column
    auto *selezione = new QGroupBox(QStringLiteral("Selezione"));
    auto *colonna = new QVBoxLayout(selezione);
    m_gruppo = new QWidget;
    m_gruppo->setVisible(PrgConf.SelGruppo.Visibile);
    colonna->addWidget(m_gruppo);
    colonna->addWidget(new QLabel(PrgConf.SelDich.LabelCaption.isEmpty() ? QStringLiteral("Dichiarante") : PrgConf.SelDich.LabelCaption));
    m_dich = new QComboBox;
    m_dich->setEditable(true);
    m_dich->setInsertPolicy(QComboBox::NoInsert);
    m_dich->setMaxVisibleItems(20);
    m_dich->lineEdit()->setPlaceholderText(PrgConf.CheckCFInStatoQuadri
                                               ? QStringLiteral("Inserire Cognome / Denominazione oppure Codice fiscale / partita iva")
                                               : QStringLiteral("Inserire il: ") + PrgConf.SelDich.LabelCaption);
    colonna->addWidget(m_dich);
    m_labelDich = new QLabel;
    m_labelDich->setWordWrap(true);
    colonna->addWidget(m_labelDich);
    auto *elenco = new QPushButton(QStringLiteral("Elenco dichiaranti"));
    auto *nuovo = new QPushButton(QStringLiteral("Nuovo dichiarante"));
    auto *recenti = new QPushButton(QStringLiteral("Dichiaranti recenti"));
    auto *bottoniLista = new QHBoxLayout;
    for (QPushButton *b : {elenco, nuovo, recenti})
        bottoniLista->addWidget(b);
    colonna->addLayout(bottoniLista);
    m_verificata = new QCheckBox(QStringLiteral("Dichiarazione verificata"));
    m_verificata->setVisible(PrgConf.GestioneVerificata);
    colonna->addWidget(m_verificata);
    m_verificataDa = new QLabel;
    colonna->addWidget(m_verificataDa);
    auto *labelAppunti = new QLabel(QStringLiteral("<a href=\"appunti\">Appunti</a>"));
    labelAppunti->setObjectName(QStringLiteral("LayoutAppunti"));
    colonna->addWidget(labelAppunti);
    m_appunti = new QPlainTextEdit;
    colonna->addWidget(m_appunti, 1);
    selezione->setFixedWidth(300);
    riga->addWidget(selezione);

    // sections panel
    auto *pannello = new QVBoxLayout;
    m_header = new QLabel;
    m_header->setAlignment(Qt::AlignCenter);
    QFont f = m_header->font();
    f.setBold(true);
    m_header->setFont(f);
    pannello->addWidget(m_header);
    m_albero_w = new QTreeWidget;
    m_albero_w->setColumnCount(2);
    m_albero_w->setHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Elementi")});
    m_albero_w->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_albero_w->setExpandsOnDoubleClick(false);
    pannello->addWidget(m_albero_w, 1);
    auto *legenda = new QHBoxLayout;
    for (int i = 0; i < lgNumero; ++i) {
        m_legenda[i] = new QLabel;
        legenda->addWidget(m_legenda[i]);
    }
    legenda->addStretch(1);
    pannello->addLayout(legenda);
    auto *bottoni = new QHBoxLayout;
    auto *espandi = new QPushButton(QStringLiteral("Espandi lista"));
    auto *stati = new QPushButton(QStringLiteral("Aggiornamento stati "));
    stati->setToolTip(QStringLiteral("Aggiorna gli stati di compilazione di tutti i modelli"));
    auto *rimuovi = new QPushButton(QStringLiteral("Rimuovi flag da rivedere "));
    rimuovi->setToolTip(QStringLiteral("Rimuove il flag da rivedere da tutti i modelli"));
    for (auto *b : {espandi, stati, rimuovi})
        bottoni->addWidget(b);
    bottoni->addStretch(1);
    pannello->addLayout(bottoni);
    riga->addLayout(pannello, 1);
    setCentralWidget(centro);
    resize(1100, 720);

    m_sessione.Cambiato = [this] { aggiornaVista(); };
    m_sessione.QuadriDaRivedere = [this](const QString &s) { return m_albero.TestiConStato(s, QLatin1Char('R')); };
    ImpostaNotificaStatoQuadri([this] { AggiornaInfoSQ(); });

    connect(m_dich->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (ConvalidaDichiarante(false, true) && !PrgConf.CurrDich.CodFiscEsteso.isEmpty())
            m_albero_w->setFocus();
    });
    connect(m_dich, &QComboBox::activated, this, [this](int i) {
        m_dich->setEditText(m_dich->itemData(i).toString());
        ConvalidaDichiarante(false, true);
    });
    connect(m_albero_w, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { apriNodo(item); });
    connect(espandi, &QPushButton::clicked, this, [this, espandi] {
        const bool espandere = espandi->text() == QLatin1String("Espandi lista");
        espandere ? m_albero_w->expandAll() : m_albero_w->collapseAll();
        espandi->setText(espandere ? QStringLiteral("Comprimi lista") : QStringLiteral("Espandi lista"));
    });
    connect(stati, &QPushButton::clicked, this, [this, stati] {
        if (!ConvalidaDichiarante(true, true) || PrgConf.CurrDich.CodFiscEsteso.isEmpty())
            return;
        stati->setEnabled(false);
        UpdateStatusSQ(0, PrgConf.CurrDich.CodFiscEsteso);
        stati->setEnabled(true);
    });
    connect(rimuovi, &QPushButton::clicked, this, [this, rimuovi] {
        if (!ConvalidaDichiarante(true, true) || PrgConf.CurrDich.CodFiscEsteso.isEmpty())
            return;
        rimuovi->setEnabled(false);
        RimuoviFlagDaRivedere(PrgConf.CurrDich.CodFiscEsteso);
        AggiornaInfoSQ();
        rimuovi->setEnabled(true);
    });
    connect(m_verificata, &QCheckBox::clicked, this, [this](bool spuntata) {
        if (m_aggiornando)
            return;
        m_sessione.TestoDichiarante = m_dich->currentText();
        m_sessione.CambiaDichiarazioneVerificata(spuntata);
        aggiornaVista();
    });
    connect(m_appunti, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_aggiornando)
            m_sessione.Appunti = m_appunti->toPlainText();
    });
    connect(labelAppunti, &QLabel::linkActivated, this, [this] {
        m_appunti->setPlainText(ViewNoteForm(m_appunti->toPlainText(), this));
        m_sessione.SalvaAppunti();
    });
    connect(elenco, &QPushButton::clicked, this, [this] { apriLista(&::ApriDichiarante); });
    connect(nuovo, &QPushButton::clicked, this, [this] { apriLista(&::ApriAnagraficaCentrale); });
    connect(recenti, &QPushButton::clicked, this, [this] { apriLista(&ApriDichiarantiRecenti); });
    auto *f8 = new QShortcut(QKeySequence(Qt::Key_F8), m_dich, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f8, &QShortcut::activated, this, [this] { apriLista(&::ApriDichiarante); });
    auto *f7 = new QShortcut(QKeySequence(Qt::Key_F7), m_dich, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f7, &QShortcut::activated, this, [this] { apriLista(&::ApriAnagraficaCentrale); });
    aggiornaVista();
    creaCornice();
}

TMainForm::~TMainForm()
{
    ImpostaNotificaStatoQuadri(nullptr);
}

void TMainForm::ImpostaDichiarante(const QString &codice)
{
    m_dich->setEditText(codice);
}

void TMainForm::CaricaAlberoQuadri()
{
    m_albero.CaricaAlberoQuadri(PrgConf.NomeFileSQ);
    m_albero_w->clear();
    for (const TTitoloQuadri &t : m_albero.Titoli) {
        auto *titolo = new QTreeWidgetItem(m_albero_w, {t.Testo});
        QFont f = titolo->font(0);
        f.setBold(true);
        titolo->setFont(0, f);
        for (const TNodoQuadro &n : t.Figli) {
            auto *figlio = new QTreeWidgetItem(titolo, {n.Testo});
            figlio->setData(0, Qt::UserRole, n.Dati);
            figlio->setTextAlignment(1, Qt::AlignCenter);
        }
    }
    if (m_albero_w->topLevelItemCount() > 0)
        m_albero_w->topLevelItem(0)->setExpanded(true);
    aggiornaLookup();
    AggiornaInfoSQ();
}

void TMainForm::aggiornaLookup()
{
    m_sessione.AggiornaLookupAnagraficaDichiarante();
    const QString testo = m_dich->currentText();
    m_dich->clear();
    const int iKey = m_sessione.Lookup.IndiceCampo(QStringLiteral("key1"));
    for (int r = 0; r < m_sessione.Lookup.NumeroRighe() && iKey >= 0; ++r)
        m_dich->addItem(m_sessione.Lookup.Testo(r, iKey).trimmed() + QStringLiteral("  ") + m_sessione.Lookup.Testo(r, 0),
                        m_sessione.Lookup.Testo(r, iKey).trimmed());
    m_dich->setEditText(testo);
}

bool TMainForm::apriLista(bool (*Lista)(TSessioneDichiarante &))
{
    m_dich->setFocus();
    m_sessione.TestoDichiarante = m_dich->currentText();
    const bool esito = Lista(m_sessione);
    m_dich->setEditText(m_sessione.TestoDichiarante);
    aggiornaVista();
    if (esito && !PrgConf.CurrDich.CodFiscEsteso.isEmpty())
        m_albero_w->setFocus();
    return esito;
}

bool TMainForm::ConvalidaDichiarante(bool Silenzioso, bool ChiediCreazione)
{
    m_sessione.TestoDichiarante = m_dich->currentText();
    const bool esito = m_sessione.ConvalidaDichiarante(Silenzioso, ChiediCreazione);
    m_dich->setEditText(m_sessione.TestoDichiarante);
    aggiornaVista();
    return esito;
}

void TMainForm::AggiornaInfoSQ()
{
    m_albero.AggiornaInfoSQ(PrgConf.CurrDich.CodFiscEsteso);
    int t = 0;
    for (const TTitoloQuadri &titolo : m_albero.Titoli) {
        QTreeWidgetItem *item = m_albero_w->topLevelItem(t++);
        if (!item)
            break;
        item->setIcon(0, iconaStato(titolo.Icona));
        for (int c = 0; c < titolo.Figli.size() && c < item->childCount(); ++c) {
            item->child(c)->setIcon(0, iconaStato(titolo.Figli.at(c).Icona));
            item->child(c)->setText(1, titolo.Figli.at(c).Elementi);
        }
    }
    for (int i = 0; i < lgNumero; ++i) {
        m_legenda[i]->setText(m_albero.Legenda[i].Caption);
        m_legenda[i]->setVisible(m_albero.Legenda[i].Visibile);
        m_legenda[i]->setPixmap(QPixmap());
        m_legenda[i]->setText(m_albero.Legenda[i].Caption);
        m_legenda[i]->setToolTip(QString::number(IconeLegenda[i]));
    }
}

void TMainForm::aggiornaVista()
{
    m_aggiornando = true;
    m_labelDich->setText(m_sessione.LabelDichiarante);
    m_header->setText(m_sessione.Intestazione.Header);
    m_header->setVisible(!m_sessione.Intestazione.Header.isEmpty());
    const QString stato = (m_sessione.Intestazione.Pannello0 + QStringLiteral("   ") + m_sessione.Intestazione.Pannello1).trimmed();
    statusBar()->showMessage(stato.isEmpty() ? PrgConf.AppInfo.Titolo : stato);
    m_verificata->setChecked(m_sessione.Verificata);
    m_verificata->setText(m_sessione.Verificata ? QStringLiteral("Verificata il: ") + m_sessione.DataVerifica
                                                : QStringLiteral("Non verificata"));
    m_verificataDa->setText(m_sessione.Verificata ? QStringLiteral("da: ") + m_sessione.UtenteVerifica : QString());
    if (m_appunti->toPlainText() != m_sessione.Appunti)
        m_appunti->setPlainText(m_sessione.Appunti);
    m_aggiornando = false;
    AggiornaInfoSQ();
}

void TMainForm::apriNodo(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const TNodoQuadro nodo{QString(), item->data(0, Qt::UserRole).toUInt(), 0, {}};
    if (!nodo.Apribile())
        return;
    m_sessione.TestoDichiarante = m_dich->currentText();
    m_sessione.ApriMaskForm(nodo.IdMenu(), nodo.IdRes(), false, true, QString());
    aggiornaVista();
}
