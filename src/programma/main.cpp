/*
 * Starts the desktop program and wires its layers together before handing over control. The help
 * request is answered first, then the Qt application is built, the message, window and password
 * interfaces are set, and the Installa calls fill the service structures. ServiziVuoti gathers the
 * entries left empty, and the run stops with exit code 1 if the completeness check fails. After
 * that the shell and the start-up services are passed to the start environment and StartFramework
 * runs the session. The interfaces point to objects local to main, so they are withdrawn before
 * main returns. An environment variable switches on unattended mode, where modal windows are
 * closed automatically.
 */
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/avvio/aggiornamento.h"
#include "app/core/avvio/avvio.h"
#include "app/core/avvio/canalefamiglia.h"
#include "app/core/avvio/dialoghinonpresidiati.h"
#include "app/core/edizione/edizione.h"
#include "app/core/avvio/rigacomando.h"
#include "app/core/avvio/serviziavvio.h"
#include "app/core/edizione/comandicomuni.h"
#include "app/core/servizi/servizif24.h"
#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/servizi/serviziscambio.h"
#include "app/core/servizi/servizistampe.h"
#include "app/core/servizi/servizitelematico.h"
#include "app/core/servizi/servizivicini.h"
#include "app/ui/accounts/accountsmanagerform.h"
#include "app/ui/aggiornform.h"
#include "app/ui/calcform.h"
#include "app/ui/forminfosocieta.h"
#include "app/ui/ribbonedizioneqt.h"
#include "app/ui/ribbonstrumenti.h"
#include "app/ui/shellqt.h"
#include "database/core/connessione/monitorsql.h"
#include "database/ui/cambiadatabaseform.h"
#include "database/ui/configform.h"
#include "database/ui/dbgridform.h"
#include "database/ui/lockform.h"
#include "exchange/core/trascofiles.h"
#include "exchange/ui/esportadichiarantiform.h"
#include "exchange/ui/manutenzione/consoletabelleform.h"
#include "exchange/ui/manutenzione/editortabellaform.h"
#include "exchange/ui/trascoform.h"
#include "f24/core/preparazionef24.h"
#include "f24/ui/distinteform.h"
#include "foundation/core/file/permessi.h"
#include "foundation/core/servizi/diritti.h"
#include "foundation/core/file/portachiavi.h"
#include "foundation/core/finestre/barrastato.h"
#include "foundation/core/servizi/servizimaschere.h"
#include "foundation/core/servizi/serviziinstallati.h"
#include "foundation/core/sistema/memoriaavvio.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/host/applicazioneqt.h"
#include "foundation/ui/host/dialoghiqt.h"
#include "foundation/ui/host/finestreqt.h"
#include "foundation/ui/dialoghi/seminuseform.h"
#include "masks/core/anagrafica/mascheraanagrafica.h"
#include "masks/ui/finestreanagraficaqt.h"
#include "masks/core/finestra/vistamaskform.h"
#include "masks/ui/maskform.h"
#include "print/ui/finestrestampa.h"
#include "property/core/installaimmobili.h"
#include "property/core/rintraccio/installarintraccio.h"
#include "property/ui/calcologiorniform.h"
#include "property/ui/elencovariazioniform.h"
#include "property/ui/impostazioniserviziform.h"
#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/distintequadri.h"
#include "sections/ui/aliquotamediaform.h"
#include "telematic/core/controlli/aggiornamentocontrolli.h"
#include "telematic/ui/finestretelematico.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace {

// Unattended runs close a modal window as soon as it is shown (the timer of main() is only the
// backstop for windows that show no modality).
class TChiusuraNonPresidiata : public QObject {
public:
    using QObject::QObject;

protected:
    // Sees the events of the application's objects because main() installs it on the application
    // itself. It acts only on the Show event of a modal top-level window.
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        // The isWidgetType() test comes first because it is what makes the static_cast below
        // valid: events also reach objects that are not widgets. The close is queued, so it runs
        // from the event loop after the Show event has been handled, not in the middle of it.
        if (evento->type() == QEvent::Show && oggetto->isWidgetType()) {
            auto *w = static_cast<QWidget *>(oggetto);
            if (w->isWindow() && w->isModal())
                QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
        }
        // False lets the event go on to its target, so the window is still shown normally before
        // the queued close reaches it.
        return false;
    }
};

// The start-up steps of the subsystems built above the shell.
class TServiziAvvioProgramma : public TServiziAvvioStandard {
public:
    // The leading :: is needed: without it the method would call itself without end instead of the
    // free function of the same name.
    void CheckAggiornamentoControlliTelematici() override { ::CheckAggiornamentoControlliTelematici(); }
};

// Every entry of the service structures still empty after the installations.
QStringList ServiziVuoti()
{
    // The lists are joined into one, so that a single check in main() covers every structure named
    // here. A new service structure has to be added here too, or its empty entries go unnoticed.
    return VociVuote(ServiziMaschere()) + VociVuote(ServiziComandiComuni()) + VociVuote(ServiziF24()) +
           VociVuote(ServiziImmobili()) + VociVuote(ServiziQuadri()) + VociVuote(ServiziScambio()) +
           VociVuote(ServiziStampe()) + VociVuote(ServiziTelematico()) + VociVuote(ServiziVicini()) +
           VociVuote(ServiziFinestraMaskForm()) + VociVuote(ServiziMascheraQuadri()) + VociVuote(ServiziDistinte()) +
           VociVuote(ServiziDiritti());
}

} // namespace

int main(int argc, char *argv[])
{
    // Collected by hand from argv because QApplication::arguments() needs an application object,
    // which does not exist yet. The loop starts at 1 to skip the program name.
    QStringList parametri;
    for (int i = 1; i < argc; ++i)
        parametri << QString::fromLocal8Bit(argv[i]);
    // The help needs no screen: it is printed before anything starts.
    if (RigaComandoChiedeAiuto(parametri)) {
        QTextStream uscita(stdout);
        for (const QString &riga : TestoAiutoRigaComando(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName()))
            uscita << riga << '\n';
        return 0;
    }
    // every file and folder the program makes is the user's alone
    ImpostaPermessiPrivati();
    // before Qt starts its threads and the start allocates its definitions and windows
    RiservaMemoriaAvvio();
    // Has to exist before any widget is created. As the first of the long-lived locals it is also
    // destroyed last, after the shell and the interface objects.
    TApplicazioneQt app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Marendil"));
    QApplication::setApplicationName(QStringLiteral("Fiscali"));

    // Unattended runs (the offscreen start test) report the dialogs and close them as they appear.
    const bool nonPresidiata = qEnvironmentVariableIsSet("REDDITI_SP_CHIUDI_DOPO_MS");
    // Only the presence of the variable counts here; its value is not read in this function.
    if (nonPresidiata) {
        // The timer is not single-shot, so it looks for an active modal window every 100 ms and
        // can close several dialogs one after another. Timer and event filter are children of app,
        // which frees them.
        auto *chiusura = new QTimer(&app);
        QObject::connect(chiusura, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        chiusura->start(100);
        app.installEventFilter(new TChiusuraNonPresidiata(&app));
    }
    TDialoghiQt dialoghi;
    // Wraps the Qt dialogs, so dialoghi must be built first and outlive it. The cast on the next
    // line gives both branches of the conditional a common pointer type.
    TDialoghiNonPresidiati riportati(dialoghi);
    ImpostaInterfacciaMessaggi(nonPresidiata ? static_cast<TInterfacciaMessaggi *>(&riportati) : &dialoghi);
    TFinestreQt finestre;
    ImpostaInterfacciaFinestre(&finestre);
    // Saved passwords go to the system keyring; the private file only where no keyring runs.
    TDepositoSegretiSistema segreti(PortachiaviDiSistema(QStringLiteral("Redditi SP - Password")),
                                    std::make_unique<TDepositoSegretiFile>());
    ImpostaDepositoSegreti(&segreti);
    // The installations from here on fill the structures that ServiziVuoti reads, so a new one
    // belongs above the completeness check.
    InstallaFinestraSemaforo();
    InstallaFinestreLock();
    ImpostaFinestraDownload(ViewAggiornForm);
    InstallaFinestraDBGrid();
    InstallaFinestraConfig();
    InstallaFinestraCambiaDatabase();
    InstallaComandiStrumenti();
    InstallaFinestreStampa();
    InstallaFinestreAccounts();
    InstallaDirittiAmministratore();
    InstallaFinestreCalcolatrice();
    InstallaFinestraInfoSocieta();
    InstallaRibbonEdizione();
    InstallaServiziScambio();
    InstallaFinestreScambioDichiaranti();
    InstallaConsoleManutenzione();
    InstallaEditorTabella();
    InstallaFinestraTrasco();
    InstallaFinestreTelematico();
    InstallaFinestraMaskForm();
    InstallaFinestreAnagrafica();
    InstallaMaschereAnagrafica();
    InstallaQuadri();
    InstallaFinestraAliquotaMedia();
    InstallaImmobili();
    InstallaFinestreImmobili();
    InstallaFinestraImpostazioniServizi();
    InstallaElencoVariazioniImmobili();
    InstallaRintraccioImmobili();
    InstallaServiziF24();
    InstallaFinestreF24();
    // Stops before the shell is created. The message interface is still set during the check and
    // is withdrawn only afterwards.
    if (!ServiziCompleti(ServiziVuoti())) {
        ImpostaInterfacciaFinestre(nullptr);
        ImpostaInterfacciaMessaggi(nullptr);
        return 1;
    }
    // Adapts the two-argument callback to SetTextStatusBar, fixing its last two arguments at 0 and
    // -1.
    ImpostaScriviStatusBar([](int indice, const QString &testo) { SetTextStatusBar(indice, testo, 0, -1); });
    TShellQt shell;
    TServiziAvvioProgramma servizi;
    // Both callbacks hold the shell by reference, so they may be called only while it exists.
    CanaleFamiglia().OnPrimoPiano = [&shell] { shell.PortaInPrimoPiano(); };
    CanaleFamiglia().OnMinimizza = [&shell] { shell.Minimizza(); };
    // Set before StartFramework, which takes only the event handler as an argument. mid(1) drops
    // the program name.
    ImpostaAmbienteAvvio(&servizi, &shell, QApplication::arguments().mid(1));

    StartFramework(EdizioneHandleEvent);
    // The start test on the office server bounds the statements of one start and close.
    if (nonPresidiata)
        QTextStream(stderr) << "Istruzioni SQL inviate: " << IstruzioniSQLInviate() << Qt::endl;
    // Withdrawn while the objects are still alive: the locals are destroyed only after the return
    // below.
    ImpostaDepositoSegreti(nullptr);
    ImpostaInterfacciaFinestre(nullptr);
    ImpostaInterfacciaMessaggi(nullptr);
    return 0;
}
