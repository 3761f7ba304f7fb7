#include "exchange/ui/listadichiarantiform.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TListaDichiarantiFormQt::TListaDichiarantiFormQt(const QString &Titolo, const QString &Intestazione, const QString &Azione,
                                                 const QStringList &Colonne, QWidget *parent)
    : QDialog(parent), m_azione(Azione)
{
    setWindowTitle(Titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Ribbon = new TRibbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Home"), true, Ribbon);
    TRibbonGruppo *selezione = AggiungiGruppoRibbon(tab, QStringLiteral("Selezione"), true);
    AggiungiBottoneBar(selezione, QStringLiteral("Seleziona tutti"), cmdSelTutti, -1, true, false, true,
                       Qt::ToolButtonTextUnderIcon, QStringLiteral("Seleziona tutti"));
    AggiungiBottoneBar(selezione, QStringLiteral("Deseleziona tutti"), cmdDeselTutti, -1, true, false, true,
                       Qt::ToolButtonTextUnderIcon, QStringLiteral("Deseleziona tutti"));
    GruppoImpostazioni = AggiungiGruppoRibbon(tab, Azione == QLatin1String("Esporta") ? QStringLiteral("Impostazioni")
                                                                                    : QStringLiteral("Archivi"),
                                              true);
    AggiungiBottoneBar(GruppoImpostazioni, QStringLiteral("Seleziona percorso"), cmdSelPath, -1, true, false, true,
                       Qt::ToolButtonTextUnderIcon, QStringLiteral("Seleziona percorso"));
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    AggiungiBottoneBar(azioni, Azione, cmdAzione, -1, false, false, true, Qt::ToolButtonTextUnderIcon, Azione);
    connect(Ribbon, &TRibbon::Comando, this, [this](int id) { Comando(id); });
    layout->addWidget(Ribbon);

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 0, 6, 0);
    auto *header = new QLabel(Intestazione);
    QFont f = header->font();
    f.setBold(true);
    header->setFont(f);
    corpo->addWidget(header);
    LabelPercorso = new QLabel;
    LabelPercorso->setObjectName(QStringLiteral("LabelPercorso"));
    corpo->addWidget(LabelPercorso);
    Lista = new QTreeWidget;
    Lista->setObjectName(QStringLiteral("ListaDichiaranti"));
    Lista->setRootIsDecorated(false);
    Lista->setHeaderLabels(Colonne);
    Lista->header()->setSectionResizeMode(2, QHeaderView::Stretch);
    connect(Lista, &QTreeWidget::itemChanged, this, [this] { aggiornaConteggio(); });
    corpo->addWidget(Lista, 1);
    layout->addLayout(corpo, 1);

    auto *barra = new QStatusBar;
    StatusTotale = new QLabel(QStringLiteral("Totale:"));
    StatusTotale->setFixedWidth(100);
    StatusSelezionati = new QLabel(QStringLiteral("Selezionati:"));
    StatusSelezionati->setFixedWidth(100);
    StatusTabella = new QLabel;
    StatusTabella->setObjectName(QStringLiteral("StatusTabella"));
    StatusTabella->setMinimumWidth(300);
    Avanzamento = new QProgressBar;
    Avanzamento->setTextVisible(false);
    barra->addWidget(StatusTotale);
    barra->addWidget(StatusSelezionati);
    barra->addWidget(StatusTabella, 1);
    barra->addWidget(Avanzamento);
    StatusTabella->hide();
    Avanzamento->hide();
    layout->addWidget(barra);
    AggiornaPercorso();
    resize(QSize(760, 480).expandedTo(sizeHint()));
    AdattaFormAMainForm(this, true, true);
}

TBarItem *TListaDichiarantiFormQt::Bottone(int Comando) const
{
    return TrovaBarItem(Ribbon, Comando);
}

void TListaDichiarantiFormQt::AggiornaPercorso()
{
    LabelPercorso->setText(QStringLiteral("Percorso: ") + PrgConf.Dirs.ImpExpDich);
}

void TListaDichiarantiFormQt::Riempi(const QList<TDichiaranteElenco> &Elenco, bool ConPresente)
{
    const QSignalBlocker blocco(Lista);
    Lista->clear();
    for (const TDichiaranteElenco &d : Elenco) {
        QStringList testi{QString(), d.Codice, d.Cognome, d.Nome};
        if (ConPresente)
            testi << (d.Presente ? QStringLiteral("Si") : QStringLiteral("No"));
        auto *voce = new QTreeWidgetItem(testi);
        voce->setFlags(voce->flags() | Qt::ItemIsUserCheckable);
        voce->setCheckState(0, Qt::Unchecked);
        if (ConPresente)
            voce->setTextAlignment(4, Qt::AlignCenter);
        Lista->addTopLevelItem(voce);
    }
    StatusTotale->setText(QStringLiteral("Totale: ") + QString::number(Lista->topLevelItemCount()));
    aggiornaConteggio();
}

QStringList TListaDichiarantiFormQt::CodiciSelezionati() const
{
    QStringList codici;
    for (int i = 0; i < Lista->topLevelItemCount(); ++i)
        if (Lista->topLevelItem(i)->checkState(0) == Qt::Checked)
            codici << Lista->topLevelItem(i)->text(1);
    return codici;
}

void TListaDichiarantiFormQt::SelezionaTutti(bool Valore)
{
    {
        const QSignalBlocker blocco(Lista);
        for (int i = 0; i < Lista->topLevelItemCount(); ++i)
            Lista->topLevelItem(i)->setCheckState(0, Valore ? Qt::Checked : Qt::Unchecked);
    }
    aggiornaConteggio();
}

void TListaDichiarantiFormQt::aggiornaConteggio()
{
    const int n = int(CodiciSelezionati().size());
    StatusSelezionati->setText(QStringLiteral("Selezionati: ") + QString::number(n));
    if (!m_inCorso)
        Bottone(cmdAzione)->setEnabled(n > 0);
}

void TListaDichiarantiFormQt::Comando(int Id)
{
    switch (Id) {
    case cmdSelTutti: SelezionaTutti(true); break;
    case cmdDeselTutti: SelezionaTutti(false); break;
    case cmdSelPath: {
        QString cartella;
        GetSelDirectory(PrgConf.Dirs.ImpExpDich, m_azione == QLatin1String("Esporta")
                                                     ? QStringLiteral("Selezione percorso di Esportazione dichiarante")
                                                     : QStringLiteral("Selezione percorso di importazione dichiarante"),
                        cartella);
        if (cartella.isEmpty())
            break;
        if (!cartella.endsWith(QLatin1Char('/')))
            cartella += QLatin1Char('/');
        if (!QDir(cartella).exists()) {
            ViewMessaggio({QStringLiteral("Percorso non trovato"), cartella}, {}, tmErrore);
            break;
        }
        PrgConf.Dirs.ImpExpDich = cartella;
        AggiornaPercorso();
        PercorsoCambiato();
        break;
    }
    case cmdAzione:
        if (m_inCorso) {
            if (ViewQueryMessaggio(QStringLiteral("Ripredere l'esecuzione?"), {}, tmAttenzione, {tbOk, tbAnnulla}, tbOk,
                                   {QStringLiteral("Riprendi"), QStringLiteral("Fine")}) == mrCancel)
                m_interrompi = true;
        } else {
            Azione();
        }
        break;
    default: break;
    }
}

void TListaDichiarantiFormQt::Esegui(const std::function<void(const TRichiestaInterruzione &, const TProgressCallBack &)> &Lavoro)
{
    m_inCorso = true;
    m_interrompi = false;
    Bottone(cmdAzione)->setText(QStringLiteral("Interrompi"));
    for (int id : {cmdSelTutti, cmdDeselTutti, cmdSelPath})
        Bottone(id)->setEnabled(false);
    for (QWidget *w : std::as_const(ControlliOpzioni))
        w->setEnabled(false);
    Lista->setEnabled(false);
    StatusTabella->show();
    Avanzamento->show();
    Avanzamento->setValue(0);
    const TRichiestaInterruzione interrompi = [this] {
        QCoreApplication::processEvents();
        return m_interrompi;
    };
    const TProgressCallBack progresso = [this](const QString &Testo, int Posizione, int Massimo) {
        StatusTabella->setText(Testo);
        if (Massimo > 0) {
            Avanzamento->setMaximum(Massimo);
            Avanzamento->setValue(Posizione);
        }
        QCoreApplication::processEvents();
    };
    Lavoro(interrompi, progresso);
    StatusTabella->hide();
    Avanzamento->hide();
    Lista->setEnabled(true);
    for (QWidget *w : std::as_const(ControlliOpzioni))
        w->setEnabled(true);
    for (int id : {cmdSelTutti, cmdDeselTutti, cmdSelPath})
        Bottone(id)->setEnabled(true);
    Bottone(cmdAzione)->setText(m_azione);
    m_inCorso = false;
    aggiornaConteggio();
}

void TListaDichiarantiFormQt::reject()
{
    if (!m_inCorso)
        QDialog::reject();
}
