#include "exchange/ui/importadichiarantiform.h"

#include "exchange/core/importadichiaranti.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/ribbon.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QTimer>
#include <QTreeWidget>

TImportDichForm::TImportDichForm(QWidget *parent)
    : TListaDichiarantiFormQt(QStringLiteral("Importazione"), QStringLiteral("Elenco dichiaranti"), QStringLiteral("Importa"),
                              {QStringLiteral("Seleziona"), QStringLiteral("Codice fiscale"), QStringLiteral("Cognome / Denominazione"),
                               QStringLiteral("Nome"), QStringLiteral("Già presente")},
                              parent)
{
    setObjectName(QStringLiteral("ImportDichForm"));
    CheckBoxModCF = new QCheckBox(QStringLiteral("Modifica codice fiscale"));
    CheckBoxModCF->setObjectName(QStringLiteral("CheckBoxModCF"));
    CheckBoxEraseDich = new QCheckBox(QStringLiteral("Elimina quadri prima dell'importazione"));
    CheckBoxEraseDich->setObjectName(QStringLiteral("CheckBoxEraseDich"));
    CheckBoxEraseDich->setChecked(true);
    GruppoImpostazioni->AggiungiControllo(QString(), CheckBoxModCF);
    GruppoImpostazioni->AggiungiControllo(QString(), CheckBoxEraseDich);
    ControlliOpzioni << CheckBoxModCF << CheckBoxEraseDich;
    TRibbonGruppo *elenco = AggiungiGruppoRibbon(TrovaRibbonTab(QStringLiteral("Home"), Ribbon), QStringLiteral("Esporta elenco"), true);
    AggiungiBottoneBar(elenco, QStringLiteral("Excel"), cmdEsportaElenco, -1, true, false, true, Qt::ToolButtonTextUnderIcon,
                       QStringLiteral("Excel"));
}

void TImportDichForm::showEvent(QShowEvent *e)
{
    TListaDichiarantiFormQt::showEvent(e);
    if (!m_caricato) {
        m_caricato = true;
        QTimer::singleShot(0, this, [this] { LoadDichiaranti(); });
    }
}

void TImportDichForm::LoadDichiaranti()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TImportaDichiaranti importa(PrgConf.Dirs.ImpExpDich);
    const QList<TDichiaranteElenco> elenco = importa.CaricaDichiaranti();
    QGuiApplication::restoreOverrideCursor();
    Riempi(elenco, true);
}

void TImportDichForm::Comando(int Id)
{
    if (Id == cmdEsportaElenco && !InCorso()) {
        EsprtaInXLSTreeList(Lista, QStringLiteral("esporta.xls"), true);
        return;
    }
    TListaDichiarantiFormQt::Comando(Id);
}

void TImportDichForm::Azione()
{
    const QStringList codici = CodiciSelezionati();
    TImportaDichiaranti::TOpzioni opzioni;
    opzioni.ModificaCodice = CheckBoxModCF->isChecked();
    opzioni.EliminaQuadri = CheckBoxEraseDich->isChecked();
    Esegui([&](const TRichiestaInterruzione &interrompi, const TProgressCallBack &progresso) {
        ImportaDichiaranti(PrgConf.Dirs.ImpExpDich, codici, opzioni, interrompi, progresso);
    });
    LoadDichiaranti();
}
