#include "exchange/ui/esportadichiarantiform.h"

#include "app/core/servizi/serviziscambio.h"
#include "exchange/ui/formascii.h"
#include "exchange/ui/splashtrascoqt.h"
#include "exchange/ui/importadichiarantiform.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbon.h"

#include <QGuiApplication>
#include <QTimer>

TEsportaDichForm::TEsportaDichForm(QWidget *parent)
    : TListaDichiarantiFormQt(QStringLiteral("Esportazione dichiaranti"), QStringLiteral("Elenco anagrafiche"),
                              QStringLiteral("Esporta"),
                              {QStringLiteral("Esporta"), QStringLiteral("Codice fiscale"), QStringLiteral("Cognome/Denominazione"),
                               QStringLiteral("Nome")},
                              parent)
{
    setObjectName(QStringLiteral("EsportaDichForm"));
}

void TEsportaDichForm::showEvent(QShowEvent *e)
{
    TListaDichiarantiFormQt::showEvent(e);
    if (!m_caricato) {
        m_caricato = true;
        QTimer::singleShot(0, this, [this] { LoadDichiaranti(); });
    }
}

void TEsportaDichForm::LoadDichiaranti()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TEsportaDichiaranti esporta(PrgConf.Dirs.ImpExpDich);
    const QList<TDichiaranteElenco> elenco = esporta.CaricaDichiaranti();
    QGuiApplication::restoreOverrideCursor();
    Riempi(elenco, false);
}

void TEsportaDichForm::Azione()
{
    const QStringList codici = CodiciSelezionati();
    Esegui([&](const TRichiestaInterruzione &interrompi, const TProgressCallBack &progresso) {
        EsportaDichiaranti(PrgConf.Dirs.ImpExpDich, codici, interrompi, progresso);
    });
}

void InstallaFinestreScambioDichiaranti()
{
    InstallaFormAscii();
    InstallaSplashTrasco();
    ServiziScambio().ViewEsportaDichForm = [] {
        EseguiProtetto(QStringLiteral("Esportazione"), [] {
            TEsportaDichForm finestra(FinestraPrincipaleVisibile());
            finestra.exec();
        });
    };
    ServiziScambio().CreateImportDichForm = [] {
        EseguiProtetto(QStringLiteral("Importazione"), [] {
            TImportDichForm finestra(FinestraPrincipaleVisibile());
            finestra.exec();
        });
    };
}
