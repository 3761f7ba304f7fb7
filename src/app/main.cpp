/*
 * Starts the program: it creates the Qt application, installs the Qt windows behind the interfaces
 * used by the core code, connects the family channel to the main shell and hands control to
 * StartFramework with the edition's event handler. The installations come first so that the
 * start-up can already show messages and windows.
 */
#include "app/core/aggiornamento.h"
#include "app/core/avvio.h"
#include "app/core/canalefamiglia.h"
#include "app/core/edizione.h"
#include "app/core/serviziavvio.h"
#include "app/ui/accounts/accountsmanagerform.h"
#include "app/ui/aggiornform.h"
#include "app/ui/calcform.h"
#include "app/ui/forminfosocieta.h"
#include "app/ui/ribbonstrumenti.h"
#include "app/ui/shellqt.h"
#include "database/ui/cambiadatabaseform.h"
#include "database/ui/configform.h"
#include "database/ui/dbgridform.h"
#include "database/ui/lockform.h"
#include "foundation/core/barrastato.h"
#include "foundation/ui/aiutifinestre.h"
#include "foundation/ui/applicazioneqt.h"
#include "foundation/ui/dialoghiqt.h"
#include "foundation/ui/finestreqt.h"
#include "foundation/ui/seminuseform.h"
#include "masks/ui/maskform.h"
#include "print/ui/finestrestampa.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    TApplicazioneQt app(argc, argv);
    // Default QSettings objects and the application folders of QStandardPaths derive from these
    // two names, so they are set before other code runs.
    QApplication::setOrganizationName(QStringLiteral("Marendil"));
    QApplication::setApplicationName(QStringLiteral("Fiscali"));

    // Unattended runs (the offscreen smoke test) close the dialogs of the start-up as they appear.
    if (qEnvironmentVariableIsSet("REDDITI_SP_CHIUDI_DOPO_MS")) {
        auto *chiusura = new QTimer(&app);
        // The timer also fires inside the nested event loop of a modal dialog, which is how it can
        // close a window the start-up is waiting on. At most one window is closed per 100 ms tick.
        QObject::connect(chiusura, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        chiusura->start(100);
    }
    TDialoghiQt dialoghi;
    ImpostaInterfacciaMessaggi(&dialoghi);
    TFinestreQt finestre;
    ImpostaInterfacciaFinestre(&finestre);
    InstallaFinestraSemaforo();
    InstallaFinestreLock();
    ImpostaFinestraDownload(ViewAggiornForm);
    InstallaFinestraDBGrid();
    InstallaFinestraConfig();
    InstallaFinestraCambiaDatabase();
    InstallaComandiStrumenti();
    InstallaFinestreStampa();
    InstallaFinestreAccounts();
    InstallaFinestreCalcolatrice();
    InstallaFinestraInfoSocieta();
    InstallaFinestraMaskForm();
    ImpostaScriviStatusBar([](int indice, const QString &testo) { SetTextStatusBar(indice, testo, 0, -1); });
    TShellQt shell;
    TServiziAvvioStandard servizi;
    CanaleFamiglia().OnPrimoPiano = [&shell] { shell.PortaInPrimoPiano(); };
    CanaleFamiglia().OnMinimizza = [&shell] { shell.Minimizza(); };
    // mid(1) drops the program's own path and leaves the arguments proper.
    ImpostaAmbienteAvvio(&servizi, &shell, QApplication::arguments().mid(1));

    StartFramework(EdizioneHandleEvent);
    // The interfaces were given as pointers to locals of main, so they are withdrawn before those
    // objects are destroyed on return.
    ImpostaInterfacciaFinestre(nullptr);
    ImpostaInterfacciaMessaggi(nullptr);
    return 0;
}
