#include "app/core/avvio/avvio.h"

#include "app/core/avvio/aggiornamento.h"

#include "app/core/principale/eventiapp.h"
#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/avvio/rigacomando.h"
#include "app/core/avvio/serviziavvio.h"
#include "app/core/avvio/shellavvio.h"
#include "database/core/connessione/unidb.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "database/core/filestore/filestore.h"
#include "foundation/core/file/permessi.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/infosistema.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>

#include <memory>
#include <optional>
#include <utility>

namespace {

TServiziAvvioStandard serviziStandard;
TShellSenzaFinestre shellVuota;
TServiziAvvio *serviziAvvio = &serviziStandard;
TShellAvvio *shell = &shellVuota;
QStringList parametriRiga;

// The rest of start-up, up to the main loop, asks for many definition files and, when the tables
// are walked, for every table: the file store's text tables and the catalogue are read once each,
// not once per file or table.
class TLetturaAvvio {
public:
    void Inizia()
    {
        Finisci();
        m_file.emplace(QStringList{GetNomeTabellaFile(QStringLiteral("x.inf")), GetNomeTabellaFile(QStringLiteral("x.res")),
                                   GetNomeTabellaFile(QStringLiteral("x.msk"))});
    }
    // Only for a walk over the tables: the few tables asked for otherwise are each looked up alone.
    void LeggiCatalogo()
    {
        if (!m_catalogo)
            m_catalogo.emplace(UniDB);
    }
    void Finisci()
    {
        m_file.reset();
        m_catalogo.reset();
    }

private:
    std::optional<TLetturaCatalogo> m_catalogo;
    std::optional<TLetturaFileStore> m_file;
};
TLetturaAvvio letturaAvvio;

// Ends a step sequence: the splash goes and the phase answers false.
struct TStop {};

void splash(const QString &testo, int percentuale)
{
    shell->ImpostaSplash(testo, percentuale);
}

void richiedi(bool esito)
{
    if (!esito)
        throw TStop{};
}

int eventoDiretto(quint32 msg)
{
    THandleEventParams params;
    return HandleEventApp ? HandleEventApp(msg, 0, 0, params) : 0;
}

void impostaFormati()
{
    // Italian formats everywhere: "," decimals, "." thousands, dd/mm/yyyy dates.
    QLocale italiano(QLocale::Italian, QLocale::Italy);
    italiano.setNumberOptions(QLocale::DefaultNumberOptions);
    QLocale::setDefault(italiano);
}

void checkRootBase()
{
    auto &a = PrgConf.AppInfo;
    const QString app = (a.RootDrive + a.RootInst + a.RootBase + a.RootApp).toUpper();
    const QString atteso = (QLatin1Char('/') + a.RootBase + a.RootApp).toUpper();
    if (a.RootBase.isEmpty() || a.RootApp.isEmpty() || !app.contains(atteso)) {
        ViewMessaggioTesto(QStringLiteral("[RootBase] non valida: ") + QCoreApplication::applicationFilePath(),
                           QStringLiteral("CheckRootBase"), tmErrore);
        throw TStop{};
    }
}

void controllaIdentita()
{
    const auto &a = PrgConf.AppInfo;
    if (a.RootBase.isEmpty()) GeneraEccezione(QStringLiteral("RootBase non assegnato"));
    if (a.RootApp.isEmpty()) GeneraEccezione(QStringLiteral("RootApp non assegnato"));
    if (a.Sigla.isEmpty()) GeneraEccezione(QStringLiteral("Sigla non assegnata"));
    if (a.Titolo.isEmpty()) GeneraEccezione(QStringLiteral("Titolo non assegnato"));
    if (PrgConf.NomeFileRes.isEmpty()) GeneraEccezione(QStringLiteral("Nome file res non assegnato"));
    if (PrgConf.NomeFileSQ.isEmpty()) GeneraEccezione(QStringLiteral("Nome file sq non assegnato"));
    if (a.Sigla.size() != 3) GeneraEccezione(QStringLiteral("Lunghezza sigla <> 3"));
}

void controllaSelezione()
{
    const auto &d = PrgConf.SelDich;
    const auto &g = PrgConf.SelGruppo;
    if (d.LabelCaption.isEmpty()) GeneraEccezione(QStringLiteral("PrgConf.SelDich.LabelCaption: non assegnato"));
    if (d.IdRes == 0) GeneraEccezione(QStringLiteral("PrgConf.SelDich.IdRes: non assegnato"));
    if (g.Visibile) {
        if (g.LabelCaption.isEmpty()) GeneraEccezione(QStringLiteral("PrgConf.SelGruppo.LabelCaption: non assegnato"));
        if (g.NomeCampoLinkFRD.isEmpty()) GeneraEccezione(QStringLiteral("PrgConf.SelGruppo.NomeCampoLinkFRD: non assegnato"));
        if (g.IdRes == 0) GeneraEccezione(QStringLiteral("PrgConf.SelGruppo.IdRes: non assegnato"));
    }
    if (d.View.ListaNomeCampi.isEmpty()) GeneraEccezione(QStringLiteral("PrgConf.SelDich.View.ListaNomeCampi: non assegnato"));
    if (d.View.NomeCampoIndice.isEmpty()) GeneraEccezione(QStringLiteral("PrgConf.SelDich.View.NomeCampoIndice: non assegnato"));
    if (d.FiltroCF == tlNone) GeneraEccezione(QStringLiteral("PrgConf.SelDich.FiltroCF: non assegnato"));
    if (d.View.Filtro == 0) GeneraEccezione(QStringLiteral("PrgConf.SelDich.View.Filtro: non assegnato"));
}

void backupIniziale()
{
    splash(QStringLiteral("Backup database in corso..."), 75);
    serviziAvvio->ConsiglioPercorsiBackup();
    serviziAvvio->EseguiBackupGiornaliero(0);
}

bool initPassi()
{
    ImpostaPermessiPrivati();
    // 1-2
    PulisciPrgConf();
    QRandomGenerator::global()->generate();
    impostaFormati();
    // 6-7
    if (!shell->CreaContenitore()) {
        ViewMessaggioTesto(QStringLiteral("ImageList ReadError"), QString(), tmErrore);
        return false;
    }
    shell->TraduciStringheComponenti();
    ApplicazioneAvviata = true;
    // 8-9
    serviziAvvio->LeggiCopyrightInstallazione();
    LeggiInfoSistema(PrgConf.AppInfo);
    PrgConf.UpgradeInfo.Build = PrgConf.AppInfo.Build;
    serviziAvvio->LeggiIndirizziWeb();
    PrgConf.RintraccioImmobili = {-1, -1};
    PrgConf.ElencoVariazioniImmobili = {-1, -1};
    // 10
    if (eventoDiretto(MSG_INIT_APP) == -1)
        return false;
    // 11-14
    PrgConf.AppInfo.IdApplicazione = serviziAvvio->GetIdApplicazione(PrgConf.AppInfo.Sigla);
    PrgConf.AppInfo.IdApplicazioneCaf = serviziAvvio->GetIdApplicazioneCaf(PrgConf.AppInfo.Sigla);
    CaricaConfigurazione(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                      : QStringLiteral("redditi-sp"));
    checkRootBase();
    // 15: a second copy for this user raises the first one's window and ends without a message.
    if (serviziAvvio->AltraCopiaInEsecuzione())
        return false;
    // 16-17
    controllaIdentita();
    ImpostaCartelleApplicazione();
    richiedi(serviziAvvio->CreaCartelle());
    ImpostaNomiFileConfigurazione();
    // 18
    if (PrgConf.ShowSplashForm && !RigaComandoSenzaSplash(parametriRiga))
        shell->MostraSplash();
    // 21
    const QSize schermo = shell->DimensioniSchermo();
    if (schermo.isValid() && (schermo.width() < 1024 || schermo.height() <= 600))
        ViewMessaggio({QStringLiteral("Questo programma è stato sviluppato per schermi con risoluzione minima di 1024x768."),
                       QString(),
                       QStringLiteral("Con l'attuale risoluzione, il programma potrerebbe non visualizzare completamente tutte le informazioni.")});
    // 22-23
    splash(QStringLiteral("Caricamento opzioni in corso..."), 20);
    richiedi(serviziAvvio->CaricaImpostazioniDaDisco());
    richiedi(serviziAvvio->CaricaParametriDatabase());
    // 24-25
    splash(QStringLiteral("Check connessione al server in corso..."), 30);
    richiedi(serviziAvvio->CheckConnessioneAlServer());
    splash(QStringLiteral("Connessione al server ") + PrgConf.DBParams.Server + QStringLiteral(" in corso..."), 40);
    richiedi(serviziAvvio->CreaConnessioneSQLServer());
    richiedi(serviziAvvio->VerificaVersioneSQLServer());
    // 26
    splash(QStringLiteral("Creazione tabella locks"), 50);
    richiedi(serviziAvvio->InitLocks());
    // 27-28
    splash(QStringLiteral("Verifica database: ") + PrgConf.DBParams.Database, 60);
    const bool nuovoDatabase = !serviziAvvio->EsisteDatabase();
    richiedi(serviziAvvio->CreaDatabase());
    splash(QStringLiteral("Connessione al database: ") + PrgConf.DBParams.Database, 70);
    richiedi(serviziAvvio->ConnettiDatabase());
    letturaAvvio.Inizia();
    richiedi(serviziAvvio->CreaTabellaImpostazioni());
    richiedi(serviziAvvio->CaricaImpostazioni());
    richiedi(serviziAvvio->SalvaImpostazioni());
    richiedi(serviziAvvio->SalvaImpostazioniSuDisco());
    // 29
    if (!nuovoDatabase)
        backupIniziale();
    // 30-31
    splash(QStringLiteral("Creazione tabella versione applicazione in corso..."), 78);
    richiedi(serviziAvvio->CreaTabellaVersioneApplicazione());
    richiedi(serviziAvvio->VerificaVersioneApplicazione());
    splash(QStringLiteral("Creazione tabelle di sistema in corso..."), 80);
    richiedi(serviziAvvio->AggiornaFileTabelleDiSistema());
    // 32
    splash(QStringLiteral("Lettura file inf: ") + PrgConf.NomeFileRes, 85);
    if (eventoDiretto(MSG_PRIMA_DEFINIZIONI) == -1)
        return false;
    richiedi(serviziAvvio->CreaResInfoList(PrgConf.NomeFileRes));
    eventoDiretto(MSG_INIT_VIEW_LISTA_NOME_CAMPI);
    // 33
    splash(QStringLiteral("Creazione tabelle speciali in corso..."), 90);
    if (!TabelleDiPartenzaVerificate())
        letturaAvvio.LeggiCatalogo();
    richiedi(serviziAvvio->CreaTabelleDiServizio());
    serviziAvvio->CreaTabellaInfoPC();
    if (eventoDiretto(MSG_INIT_APP_BEFORE_BDE_START) == -1)
        return false;
    // 34-36
    splash(QStringLiteral("Creazione tabelle di partenza in corso..."), 95);
    richiedi(serviziAvvio->CreaTabelleDiPartenza());
    splash(QStringLiteral("Verifica tabelle da importare in corso....."), 96);
    serviziAvvio->ImportaAnagraficaUnicaDaDBF();
    splash(QStringLiteral("Verifica tabelle da importare in corso....."), 98);
    serviziAvvio->AggiornaTabelleDaImportaDati();
    // the registry's lookup copy serves the masks: made after the first painting (or by the first mask)
    shell->DopoPrimoDisegno([] { serviziAvvio->AggiornaTabellaLookupAnagraficaUnica(); });
    splash(QStringLiteral("Caricamento tabelle di riferimento in corso..."), 99);
    serviziAvvio->CaricaTabelleRiferimento();
    splash(QStringLiteral("Aggiorna tabelle da internet..."), 100);
    serviziAvvio->AggiornaTabelleDaInternet();
    serviziAvvio->AggiornaFileMenuApp();
    // 37-38
    if (nuovoDatabase)
        backupIniziale();
    serviziAvvio->AggiornaInfoPC();
    shell->LiberaSplash();
    QCoreApplication::processEvents();
    return true;
}

} // namespace

TServiziAvvio::~TServiziAvvio() = default;
TShellAvvio::~TShellAvvio() = default;

void ImpostaAmbienteAvvio(TServiziAvvio *s, TShellAvvio *sh, const QStringList &parametri)
{
    serviziAvvio = s ? s : &serviziStandard;
    shell = sh ? sh : &shellVuota;
    parametriRiga = parametri;
}

void ImpostaNomiFileConfigurazione()
{
    const QString c = PrgConf.Dirs.Configs.Configs;
    const QString a = PrgConf.Dirs.Configs.AppConfig;
    const QString u = PrgConf.Dirs.Configs.UserConfig;
    PrgConf.AppInfo.RootRegistry = QStringLiteral("\\Software\\Marendil\\");
    PrgConf.CheckCFInStatoQuadri = true;
    PrgConf.Impostazioni.NomeFileSuDisco = c + QStringLiteral("Impostazioni_" EDIZIONE_ANNO ".txt");
    PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente = c + QStringLiteral("Impostazioni_" EDIZIONE_ANNO_PRECEDENTE ".txt");
    const QString exe = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                                                     : QStringLiteral("redditi-sp");
    PrgConf.AppOptions.FileName = a + exe + QStringLiteral(".txt");
    PrgConf.UserOptions.FileName = u + PrgConf.AppInfo.UserName + QStringLiteral("-" EDIZIONE_ANNO ".txt");
    PrgConf.Suggerimenti.FileName = c + QStringLiteral("Sugg-" EDIZIONE_ANNO ".txt");
    PrgConf.Apps.FileName = c + QStringLiteral("Apps-" EDIZIONE_ANNO ".txt");
    PrgConf.Apps.FileNameMenu = c + QStringLiteral("MenuApps-" EDIZIONE_ANNO ".txt");
    PrgConf.Apps.FileNameVersioni = c + QStringLiteral("Versioni-" EDIZIONE_ANNO ".txt");
    PrgConf.Impostazioni.Utente.CurrentSkin = -1;
    PrgConf.NomeFileLogEccezioni = c + QStringLiteral("ErrorLog_") + PrgConf.AppInfo.Sigla + QStringLiteral("_" EDIZIONE_ANNO ".txt");
    PrgConf.ShowSplashForm = true;
    PrgConf.ShowProgressMaskForm = true;
    // The semaphore guards the shared configuration folder, so it lives there.
    PrgConf.FileSemaforo.NomeFile = c + QStringLiteral("semaforo.txt");
}

bool InitApplication()
{
    try {
        const bool esito = initPassi();
        if (!esito) {
            letturaAvvio.Finisci();
            shell->LiberaSplash();
        }
        return esito;
    } catch (const TStop &) {
        letturaAvvio.Finisci();
        shell->LiberaSplash();
        return false;
    } catch (...) {
        letturaAvvio.Finisci();
        shell->LiberaSplash();
        ViewEccezioneTesto(QStringLiteral("InitApplication"), QString());
        return false;
    }
}

bool RunApplication()
{
    try {
        if (eventoDiretto(MSG_RUN_APP) == -1)
            return false;
        if (!shell->CreaFinestraPrincipale())
            return false;
        shell->ApplicaSkin(PrgConf.Impostazioni.Utente.CurrentSkin);
        if (eventoDiretto(MSG_INIT_PRG) == -1)
            return false;
        if (eventoDiretto(MSG_INIT_PRG_DATABASE) == -1)
            return false;
        controllaSelezione();
        shell->InizializzaFinestraPrincipale();
        serviziAvvio->InizializzaFinestraPrincipale();
        // The applications' record is written to the disk and synced: the window does not wait
        // for it. It is written once, after the first painting, or before the end of a run that
        // painted none (a batch export before its work).
        auto infoScritte = std::make_shared<bool>(false);
        const auto scriviInfo = [infoScritte] {
            if (!std::exchange(*infoScritte, true))
                serviziAvvio->AggiornaInfoApplicazioni();
        };
        shell->DopoPrimoDisegno(scriviInfo);
        shell->CreaRibbonStrumenti();
        shell->AddMenuVideo();
        shell->MostraFinestraPrincipale();
        LeggiParametriRigaComando(parametriRiga, shell->LunghezzaMassimaDichiarante());
        if (!PrgConf.CommandLine.ExpoQX) {
            if (PrgConf.SelDich.EditTextValue.isEmpty())
                PrgConf.SelDich.EditTextValue = PrgConf.Impostazioni.ApplicazioneUtente.UltimoCF;
            shell->MostraDichiarante(PrgConf.SelDich.EditTextValue);
            if (PrgConf.SelGruppo.EditTextValue.isEmpty())
                PrgConf.SelGruppo.EditTextValue = PrgConf.Impostazioni.ApplicazioneUtente.UltimoGruppo;
            shell->MostraGruppo(PrgConf.SelGruppo.EditTextValue);
        }
        if (InviaEventoApp(MSG_BEFORE_RUN_PRG) == -1)
            return false;
        InviaEventoApp(MSG_INIT_SQ_FORM);
        InviaEventoApp(MSG_RUN_PRG);
        if (PrgConf.SelDich.DisabilitaListaCampi)
            shell->NascondiSelezioneDichiarante();
        letturaAvvio.Finisci();
        if (PrgConf.CommandLine.ExpoQX) {
            scriviInfo();
            InviaEventoApp(MSG_BATCH_ESPORTAZIONE);
        } else {
            serviziAvvio->CheckAggiornamentoControlliTelematici();
            if (PrgConf.CommandLine.StartConBarraCF && !PrgConf.SelDich.EditTextValue.isEmpty())
                shell->ApriDichiaranteDaRigaComando();
            // A close the user confirmed while the program started: the main loop would start
            // afresh and forget it.
            if (!ApplicazioneTerminata)
                shell->EseguiCicloPrincipale();
        }
        scriviInfo();
        serviziAvvio->SalvaImpostazioni();
        serviziAvvio->SalvaImpostazioniSuDisco();
        ApplicazioneInChiusura = true;
        InviaEventoApp(MSG_DONE_PRG);
        return true;
    } catch (...) {
        letturaAvvio.Finisci();
        ViewEccezioneTesto(QStringLiteral("RunApplication"), QString());
        return false;
    }
}

bool DoneApplication()
{
    letturaAvvio.Finisci();
    try {
        serviziAvvio->RilasciaSemaforo();
        if (!ApplicazioneTerminata)
            serviziAvvio->EseguiBackupUscita();
        ApplicazioneInChiusura = true;
        InviaEventoApp(MSG_FREE_SQ_FORM);
        InviaEventoApp(MSG_DONE_APP);
        shell->LiberaSplash();
        serviziAvvio->FreeResInfoList();
        if (!ApplicazioneTerminata)
            shell->LiberaFinestraPrincipale();
        serviziAvvio->FreeLocks();
        serviziAvvio->FreeConnessioneSQLServer();
        ApplicazioneAvviata = false;
        if (!ApplicazioneTerminata)
            shell->LiberaContenitore();
        RimuoviCartellaTemp();
        serviziAvvio->FreeLocks();
        return true;
    } catch (...) {
        serviziAvvio->FreeLocks();
        ViewEccezioneTesto(QStringLiteral("DoneApplication"), QString());
        return false;
    }
}

bool AvviaComandoDopoUscita(const QString &comando)
{
    // The command is a program file (the installer AvviaAggiornamentoArmato checked and made
    // executable); it is started as such, never through a shell.
    if (comando.isEmpty() || !QFileInfo(comando).isExecutable())
        return false;
    return QProcess::startDetached(comando, {});
}

void StartFramework(THandleEventCallBack Callback)
{
    if (!Callback)
        return;
    ImpostaCallbackEdizione(std::move(Callback));
    HandleEventApp = CallHandleEvent;
    // the table locks taken while a declaration is open name it to the other workstations
    ImpostaInfoLockPredefinita(InfoLockDichiarazioneCorrente);
    ApplicazioneAvviata = false;
    ApplicazioneInChiusura = false;
    if (InitApplication())
        RunApplication();
    DoneApplication();
    // The edition is done with: nothing reaches its callback any more.
    HandleEventApp = nullptr;
    ImpostaCallbackEdizione(nullptr);
    ImpostaInfoLockPredefinita(nullptr);
    // the installer downloaded in this run, checked again as it is now
    if (!PrgConf.LastCommandBeforeExit.isEmpty())
        AvviaAggiornamentoArmato();
}
