#include "print/ui/prnpdfformqt.h"

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

TPrnPDFFormQt::TPrnPDFFormQt(TPrnPDFForm &Form, QWidget *parent) : QDialog(parent), m_form(Form)
{
    setObjectName(QStringLiteral("PrnPDFForm"));
    setWindowTitle(PrgConf.AppInfo.Titolo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_ribbon = new TRibbon;
    layout->addWidget(m_ribbon);
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Stampa"), true, m_ribbon);
    TRibbonGruppo *selezione = AggiungiGruppoRibbon(tab, QStringLiteral("Selezione"), true);
    AggiungiBottoneBar(selezione, QStringLiteral("Seleziona tutti"), cmSelezionaTutti, -1, true, false, false);
    AggiungiBottoneBar(selezione, QStringLiteral("Deseleziona tutti"), cmDeselezionaTutti, -1, true, false, false);
    TRibbonGruppo *azioni = AggiungiGruppoRibbon(tab, QStringLiteral("Azioni"), true);
    m_unico = new QCheckBox(QStringLiteral("Crea PDF unico prima della stampa"));
    m_unico->setChecked(m_form.CreaPdfUnico);
    azioni->AggiungiControllo(QString(), m_unico);
    m_acrobat = new QCheckBox(QStringLiteral("Opzioni di stampa per Acrobat Reader"));
    azioni->AggiungiControllo(QString(), m_acrobat);
    m_copie = new QSpinBox;
    m_copie->setRange(1, 99);
    m_copie->setValue(m_form.NumeroCopie);
    azioni->AggiungiControllo(QStringLiteral("Numero copie:"), m_copie);
    AggiungiBottoneBar(azioni, QStringLiteral("Stampa"), cmStampa, -1, false, false, false);
    TRibbonGruppo *altro = AggiungiGruppoRibbon(tab, QStringLiteral("Altro"), true);
    AggiungiBottoneBar(altro, QStringLiteral("Visualizza PDF"), cmVisualizza, -1, false, false, false);
    AggiungiBottoneBar(altro, QStringLiteral("Visualizza PDF file unico"), cmVisualizzaUnico, -1, true, false, false);
    AggiungiBottoneBar(altro, QStringLiteral("Crea E-Mail"), cmEMail, -1, false, false, false);
    AggiungiBottoneBar(altro, QStringLiteral("Apri cartella file PDF"), cmCartella, -1, false, false, false);

    m_intestazione = new QLabel;
    QFont grassetto = m_intestazione->font();
    grassetto.setBold(true);
    grassetto.setPointSizeF(grassetto.pointSizeF() * 1.2);
    m_intestazione->setFont(grassetto);
    m_descrizione = new QLabel;
    auto *testata = new QVBoxLayout;
    testata->setContentsMargins(8, 4, 8, 4);
    testata->addWidget(m_intestazione);
    testata->addWidget(m_descrizione);
    layout->addLayout(testata);

    m_lista = new QTreeWidget;
    m_lista->setRootIsDecorated(false);
    m_lista->setHeaderLabels({QStringLiteral("Stampa"), QStringLiteral("Codice fiscale"), QStringLiteral("Cognome / Denominazione"),
                              QStringLiteral("Nome"), QStringLiteral("File")});
    m_lista->headerItem()->setToolTip(0, QStringLiteral("Lista file PDF"));
    m_lista->header()->resizeSection(1, 150);
    m_lista->header()->resizeSection(2, 260);
    layout->addWidget(m_lista, 1);

    auto *barra = new QStatusBar;
    m_totale = new QLabel;
    m_selezionati = new QLabel;
    m_azione = new QLabel;
    m_progresso = new QProgressBar;
    barra->addWidget(m_totale);
    barra->addWidget(m_selezionati);
    barra->addWidget(m_azione, 1);
    barra->addPermanentWidget(m_progresso);
    layout->addWidget(barra);
    resize(LarghezzaFinestraConRibbon(*m_ribbon, 1000), 600);

    connect(m_ribbon, &TRibbon::Comando, this, &TPrnPDFFormQt::Comando);
    connect(m_unico, &QCheckBox::toggled, this, [this](bool v) {
        m_form.CreaPdfUnico = v;
        aggiornaBottoni();
    });
    connect(m_acrobat, &QCheckBox::toggled, this, [this](bool v) { m_form.OpzioniAcrobat = v; });
    connect(m_copie, &QSpinBox::valueChanged, this, [this](int v) { m_form.NumeroCopie = v; });
    connect(m_lista, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int colonna) {
        if (m_inAggiornamento || colonna != 0)
            return;
        m_form.ImpostaSelezione(m_lista->indexOfTopLevelItem(item), item->checkState(0) == Qt::Checked);
        aggiornaBottoni();
    });
    connect(m_lista, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_inAggiornamento)
            return;
        m_form.RigaFocus = m_lista->indexOfTopLevelItem(item);
        aggiornaBottoni();
    });
    connect(m_lista, &QTreeWidget::itemDoubleClicked, this, [this] { Comando(cmVisualizza); });
    m_form.Aggiorna = [this] { aggiorna(); };
    aggiorna();
}

void TPrnPDFFormQt::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_caricata)
        return;
    m_caricata = true;
    resize(LarghezzaFinestraConRibbon(*m_ribbon, width()), height());
    if (!m_form.CaricaLista())
        return;
    aggiorna();
}

void TPrnPDFFormQt::Comando(int id)
{
    switch (id) {
    case cmSelezionaTutti: m_form.SelDeselTutti(true); break;
    case cmDeselezionaTutti: m_form.SelDeselTutti(false); break;
    case cmStampa: m_form.Stampa(); break;
    case cmVisualizza: m_form.VisualizzaPdf(); break;
    case cmVisualizzaUnico: m_form.VisualizzaPdfUnico(); break;
    case cmEMail: m_form.CreaEMail(); break;
    case cmCartella: m_form.ApriCartella(); break;
    default: break;
    }
    aggiorna();
}

void TPrnPDFFormQt::aggiornaBottoni()
{
    const QStringList stato = m_form.TestiStatusBar();
    m_totale->setText(stato.value(0));
    m_selezionati->setText(stato.value(1));
    const bool riga = m_form.AzioniRigaAbilitate();
    AbilitaBarItem(m_ribbon, cmStampa, m_form.StampaAbilitata());
    AbilitaBarItem(m_ribbon, cmVisualizza, riga);
    AbilitaBarItem(m_ribbon, cmEMail, riga);
    AbilitaBarItem(m_ribbon, cmCartella, riga);
    AbilitaBarItem(m_ribbon, cmVisualizzaUnico, m_form.VisualizzaPdfUnicoAbilitato());
    if (TBarItem *stampa = TrovaBarItem(m_ribbon, cmStampa))
        stampa->setToolTip(m_form.HintStampa());
}

void TPrnPDFFormQt::aggiorna()
{
    m_inAggiornamento = true;
    m_intestazione->setText(m_form.Intestazione);
    m_descrizione->setText(m_form.DescrizioneIntestazione);
    m_azione->setText(m_form.TestoAzione);
    m_azione->setVisible(m_form.StatoStampaVisibile);
    m_progresso->setVisible(m_form.StatoStampaVisibile);
    m_progresso->setMaximum(std::max(1, m_form.MassimoProgresso));
    m_progresso->setValue(m_form.Progresso);
    if (m_lista->topLevelItemCount() != m_form.Righe.size()) {
        m_lista->clear();
        for (int i = 0; i < m_form.Righe.size(); ++i)
            m_lista->addTopLevelItem(new QTreeWidgetItem);
    }
    for (int i = 0; i < m_form.Righe.size(); ++i) {
        const TRigaPdf &r = m_form.Righe[i];
        QTreeWidgetItem *item = m_lista->topLevelItem(i);
        item->setCheckState(0, r.Stampa ? Qt::Checked : Qt::Unchecked);
        item->setText(1, r.CodiceFiscale);
        item->setText(2, r.Cognome);
        item->setText(3, r.Nome);
        item->setText(4, r.File);
    }
    if (m_form.RigaFocus >= 0 && m_form.RigaFocus < m_lista->topLevelItemCount())
        m_lista->setCurrentItem(m_lista->topLevelItem(m_form.RigaFocus));
    m_inAggiornamento = false;
    aggiornaBottoni();
    if (isVisible())
        repaint();
}
