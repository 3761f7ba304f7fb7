#include "property/ui/elencovariazioniform.h"

#include "app/core/edizione/proceduraimmobili.h"
#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/servizivicini.h"
#include "database/core/definizioni/resesterne.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "property/core/elementiimmobili.h"

#include <QApplication>
#include <QScopeGuard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QTableView *griglia(QWidget *parent, const char *nome)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QLatin1String(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSortingEnabled(false);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->verticalHeader()->hide();
    return g;
}

QLineEdit *filtro(QWidget *parent, const char *nome, QSortFilterProxyModel *Modello)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(QLatin1String(nome));
    f->setPlaceholderText(QStringLiteral("Filtro"));
    f->setClearButtonEnabled(true);
    QObject::connect(f, &QLineEdit::textChanged, Modello, [Modello](const QString &t) { Modello->setFilterFixedString(t.trimmed()); });
    return f;
}

void riempi(QStandardItemModel *Modello, int IdRes, const TRigheElencoVariazioni &Righe, bool Intestazioni)
{
    Modello->removeRows(0, Modello->rowCount());
    if (Intestazioni) {
        Modello->setColumnCount(static_cast<int>(Righe.Colonne.size()));
        for (int c = 0; c < Righe.Colonne.size(); ++c)
            Modello->setHeaderData(c, Qt::Horizontal, EtichettaColonnaVariazioni(IdRes, Righe.Colonne.at(c)));
    }
    for (const QVariantList &riga : Righe.Righe) {
        QList<QStandardItem *> celle;
        for (const QVariant &v : riga) {
            auto *cella = new QStandardItem(v.toString());
            cella->setData(v, Qt::UserRole);
            celle << cella;
        }
        Modello->appendRow(celle);
    }
}

int colonna(const QStandardItemModel *Modello, const QStringList &Colonne, const QString &Nome)
{
    const int c = static_cast<int>(Colonne.indexOf(Nome));
    return c < Modello->columnCount() ? c : -1;
}

} // namespace

TElencoVariazioniImmobiliForm::TElencoVariazioniImmobiliForm(const QString &CodFisc, const QString &IdImmobile, int IdRes, QWidget *parent)
    : QDialog(parent), m_codFisc(CodFisc), m_idImmobile(IdImmobile), m_idRes(IdRes)
{
    setObjectName(QStringLiteral("ElencoVariazioniImmobiliForm"));
    setWindowTitle(QStringLiteral("Elenco immobili con continuazione"));
    m_colonne = ColonneElencoVariazioni(IdRes);
    m_master = new QStandardItemModel(this);
    m_detail = new QStandardItemModel(this);
    m_filtroMaster = new QSortFilterProxyModel(this);
    m_filtroDetail = new QSortFilterProxyModel(this);
    for (auto [proxy, sorgente] : {std::pair{m_filtroMaster, m_master}, std::pair{m_filtroDetail, m_detail}}) {
        proxy->setSourceModel(sorgente);
        proxy->setFilterKeyColumn(-1);
        proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    }
    Master = griglia(this, "TreeListMaster");
    Detail = griglia(this, "TreeListDetail");
    Master->setModel(m_filtroMaster);
    Detail->setModel(m_filtroDetail);
    m_corrente = Master;
    FiltroMaster = filtro(this, "FiltroMaster", m_filtroMaster);
    FiltroDetail = filtro(this, "FiltroDetail", m_filtroDetail);

    ButtonConferma = new QPushButton(QStringLiteral("Conferma"), this);
    ButtonConferma->setObjectName(QStringLiteral("ButtonConferma"));
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonEsporta = new QPushButton(QStringLiteral("Esporta in Excel"), this);
    ButtonEsporta->setObjectName(QStringLiteral("ButtonEsporta"));
    ButtonConferma->setAutoDefault(false);
    ButtonAnnulla->setAutoDefault(false);
    ButtonEsporta->setAutoDefault(false);

    connect(Master->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_caricamento)
            AggiornaTreeListDetail();
    });
    connect(m_filtroMaster, &QAbstractItemModel::layoutChanged, this, [this] { AggiornaTreeListDetail(); });
    connect(m_filtroMaster, &QAbstractItemModel::rowsRemoved, this, [this] { AggiornaTreeListDetail(); });
    connect(m_filtroMaster, &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_caricamento)
            AggiornaTreeListDetail();
    });
    for (QTableView *g : {Master, Detail}) {
        g->installEventFilter(this);
        connect(g, &QTableView::doubleClicked, this, [this, g](const QModelIndex &i) { scegli(g, i); });
        // the grid the user moved in last; the lower grid's positioning on a new principal is not a move
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, g] {
            if (!m_posizionamento)
                m_corrente = g;
        });
    }
    connect(ButtonConferma, &QPushButton::clicked, this, [this] {
        Key2Result = Key2Focalizzato();
        accept();
    });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonEsporta, &QPushButton::clicked, this, [this] {
        EsprtaInXLS(Master, QStringLiteral("Elenco immobili con continuazione.xls"), true);
        EsprtaInXLS(Detail, QStringLiteral("Elenco continuazioni.xls"), true);
    });

    auto *alto = new QWidget(this);
    auto *la = new QVBoxLayout(alto);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(new QLabel(QStringLiteral(" Elenco immobili con continuazione"), alto));
    la->addWidget(FiltroMaster);
    la->addWidget(Master);
    auto *basso = new QWidget(this);
    auto *lb = new QVBoxLayout(basso);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->addWidget(new QLabel(QStringLiteral(" Elenco continuazioni"), basso));
    lb->addWidget(FiltroDetail);
    lb->addWidget(Detail);
    auto *divisore = new QSplitter(Qt::Vertical, this);
    divisore->addWidget(alto);
    divisore->addWidget(basso);
    auto *bottoni = new QHBoxLayout;
    bottoni->addWidget(ButtonEsporta);
    bottoni->addStretch();
    bottoni->addWidget(ButtonConferma);
    bottoni->addWidget(ButtonAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(divisore);
    layout->addLayout(bottoni);
    resize(900, 600);
}

bool TElencoVariazioniImmobiliForm::eventFilter(QObject *Oggetto, QEvent *Evento)
{
    if (Evento->type() == QEvent::FocusIn && (Oggetto == Master || Oggetto == Detail))
        m_corrente = static_cast<QTableView *>(Oggetto);
    return QDialog::eventFilter(Oggetto, Evento);
}

bool TElencoVariazioniImmobiliForm::LoadTreeListMaster()
{
    if (m_idRes != IdResQuadroTerreni && m_idRes != IdResQuadroFabbricati) {
        ViewMessaggioTesto(QStringLiteral("IdRes Fabbricati o Terreni non trovata: ") + QString::number(m_idRes), QString(), tmInformazione);
        return false;
    }
    TRigheElencoVariazioni righe;
    try {
        righe = PrincipaliConContinuazioni(m_idRes, m_codFisc, m_colonne.Principali);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiornaTreeListMaster"), QStringLiteral("Codice fiscale: ") + m_codFisc);
        return false;
    }
    if (righe.Righe.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Tabella vuota"), QString(), tmInformazione);
        return false;
    }
    m_caricamento = true;
    riempi(m_master, m_idRes, righe, true);
    m_colonne.Principali = righe.Colonne;
    for (int c = 0; c < m_master->columnCount(); ++c)
        Master->setColumnWidth(c, 20 * fontMetrics().averageCharWidth());
    if (m_master->columnCount() <= 13)
        Master->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setWindowTitle(PrgConf.AppInfo.Titolo + QStringLiteral(" - ") +
                   (m_idRes == IdResQuadroTerreni ? QStringLiteral("Elenco terreni con continuazioni ")
                                                  : QStringLiteral("Elenco fabbricati con continuazioni ")) +
                   m_codFisc);
    m_caricamento = false;
    Master->setCurrentIndex(m_filtroMaster->index(0, 0));
    LocateValue(CampoIdUnivoco(m_idRes), m_idImmobile);
    AggiornaTreeListDetail();
    return true;
}

void TElencoVariazioniImmobiliForm::LocateValue(const QString &KeyField, const QString &KeyValue)
{
    const QString campo = KeyField.trimmed();
    QString valore = KeyValue.trimmed();
    if (campo.isEmpty() || valore.isEmpty())
        return;
    // a value longer than the column could never be stored in it: cut as the column would
    const int lunghezza =
        ReadStringResEsterna(NomeFileInfImmobili, 0, m_idRes, campo, QStringLiteral("LenCampo")).toInt();
    if (lunghezza > 0 && valore.size() > lunghezza)
        valore.truncate(lunghezza);
    const int c = colonna(m_master, m_colonne.Principali, campo);
    if (c < 0)
        return;
    for (int r = 0; r < m_filtroMaster->rowCount(); ++r)
        if (m_filtroMaster->index(r, c).data().toString().trimmed().compare(valore, Qt::CaseInsensitive) == 0) {
            Master->setCurrentIndex(m_filtroMaster->index(r, 0));
            return;
        }
}

void TElencoVariazioniImmobiliForm::AggiornaTreeListDetail()
{
    m_posizionamento = true;
    const auto fine = qScopeGuard([this] { m_posizionamento = false; });
    const bool prima = m_detail->columnCount() == 0;
    m_detail->removeRows(0, m_detail->rowCount());
    const int c = colonna(m_master, m_colonne.Principali, CampoIdUnivoco(m_idRes));
    const QModelIndex corrente = Master->currentIndex();
    if (c < 0 || !corrente.isValid())
        return;
    const QString id = m_filtroMaster->index(corrente.row(), c).data().toString().trimmed();
    if (id.isEmpty())
        return;
    try {
        const TRigheElencoVariazioni righe = ContinuazioniDi(m_idRes, m_codFisc, id, m_colonne.Continuazioni);
        riempi(m_detail, m_idRes, righe, prima);
        if (prima)
            m_colonne.Continuazioni = righe.Colonne;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiornaTreeListDetail"), QStringLiteral("Identificativo: ") + id);
        return;
    }
    if (m_filtroDetail->rowCount() > 0)
        Detail->setCurrentIndex(m_filtroDetail->index(0, 0));
}

int TElencoVariazioniImmobiliForm::Key2Focalizzato() const
{
    const QTableView *g = m_corrente;
    const QModelIndex i = g->currentIndex();
    if (!i.isValid())
        return 0;
    const bool alto = g == Master;
    const int c = colonna(alto ? m_master : m_detail, alto ? m_colonne.Principali : m_colonne.Continuazioni, QStringLiteral("key2"));
    return c < 0 ? 0 : g->model()->index(i.row(), c).data(Qt::UserRole).toInt();
}

void TElencoVariazioniImmobiliForm::scegli(QTableView *Griglia, const QModelIndex &Indice)
{
    if (!Indice.isValid())
        return;
    m_corrente = Griglia;
    Griglia->setCurrentIndex(Indice);
    Key2Result = Key2Focalizzato();
    accept();
}

void InstallaElencoVariazioniImmobili()
{
    TServiziVicini s = ServiziVicini();
    s.OpenElencoVariazioniImmobiliForm = [](const QString &Key1, const QString &Identificativo, const QString &, int &Elemento,
                                            int IdRes) {
        Elemento = 0;
        try {
            TElencoVariazioniImmobiliForm finestra(Key1, Identificativo, IdRes, QApplication::activeWindow());
            AdattaFormAMainForm(&finestra, true, true);
            finestra.show();
            QApplication::processEvents();
            if (!finestra.LoadTreeListMaster())
                return false;
            if (finestra.exec() != QDialog::Accepted)
                return false;
            Elemento = finestra.Key2Result;
            return true;
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("OpenElencoVariazioniImmobiliForm"), QStringLiteral("Codice fiscale: ") + Key1);
            return false;
        }
    };
    ImpostaServiziVicini(std::move(s));
}
