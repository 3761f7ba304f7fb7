#include "app/core/avvio.h"
#include "app/core/canalefamiglia.h"
#include "app/core/edizione.h"
#include "app/core/serviziavvio.h"
#include "app/ui/shellqt.h"
#include "database/ui/dbgridform.h"
#include "database/ui/lockform.h"
#include "foundation/ui/applicazioneqt.h"
#include "foundation/ui/dialoghiqt.h"
#include "foundation/ui/finestreqt.h"
#include "foundation/ui/seminuseform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    TApplicazioneQt app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Marendil"));
    QApplication::setApplicationName(QStringLiteral("Fiscali"));

    TDialoghiQt dialoghi;
    ImpostaInterfacciaMessaggi(&dialoghi);
    TFinestreQt finestre;
    ImpostaInterfacciaFinestre(&finestre);
    InstallaFinestraSemaforo();
    InstallaFinestreLock();
    InstallaFinestraDBGrid();
    TShellQt shell;
    TServiziAvvioStandard servizi;
    CanaleFamiglia().OnPrimoPiano = [&shell] { shell.PortaInPrimoPiano(); };
    CanaleFamiglia().OnMinimizza = [&shell] { shell.Minimizza(); };
    ImpostaAmbienteAvvio(&servizi, &shell, QApplication::arguments().mid(1));

    StartFramework(EdizioneHandleEvent);
    ImpostaInterfacciaFinestre(nullptr);
    ImpostaInterfacciaMessaggi(nullptr);
    return 0;
}
