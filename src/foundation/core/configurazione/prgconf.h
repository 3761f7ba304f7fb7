#pragma once
// The configuration record of the running edition. It is declared here, in the lowest layer,
// because every subsystem reads it; the start-up sequence, the edition and the settings store fill it.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

using TArrayOfString = QStringList;
using TBuildWord = std::array<quint16, 4>;

enum TFiltroCF : quint8 { tlNone, tlAll, tlPersonaFisica, tlSocieta };

enum TWindowsVersion : quint8 {
    wvUnknown, wvWin95, wvWin95OSR2, wvWin98, wvWin98SE, wvWinME, wvWinNT31, wvWinNT35, wvWinNT351,
    wvWinNT4, wvWin2000, wvWinXP, wvWin2003, wvWinXP64, wvWin2003R2, wvWinVista, wvWinServer2008,
    wvWin7, wvWinServer2008R2, wvWin8, wvWin8RT, wvWinServer2012, wvWin81, wvWin81RT,
    wvWinServer2012R2, wvWin10, wvWinServer2016
};

struct TPrgConfAppInfo {
    QString RootDrive, RootInst, RootBase, RootApp, RootRegistry;
    QString Sigla;
    int IdApplicazione = 0, IdApplicazioneCaf = 0;
    QString Titolo, UserName, SiglaTel;
    int ResRicevute = 0;
    QString Build;
    TBuildWord BuildWord{};
    QString UltimaModifica;
    TWindowsVersion WinWinVer = wvUnknown;
    QString WinWinVerStr, NomeComputer, ExeName;
    bool Windows64 = false;
};

struct TPrgConfigsPaths { QString Configs, AppConfig, UserConfig; };
struct TPrgConfPathsEDoc { QString EDoc, Ricevute, Telematici; };
struct TPrgConfPathsDocumentale { QString Documentale; TPrgConfPathsEDoc EDoc; };

struct TPrgConfDirs {
    QString Base, App, Extra, PdfManuali, Help, MasterXLS, Documenti, DocumentiImmobili, ImpExpDich,
        Telematici, TelematiciTemp, Aggiornamenti, Morlane, Norvalis, Gerico;
    TPrgConfigsPaths Configs;
    TPrgConfPathsDocumentale Documentale;
    QString DatiPredefinita, Zuz2Odod, ImportaDati, Porting, ControlliTelematici, Pratiche, Scambio,
        TelematiciValidi, TelematiciNonValidi, XBRL, ISA, Temp;
};

struct TPrgConfOldDirs { QString Dati, DatiComuni, Info, Msk, ModelliStampe, TelInfo, Trc; };

struct TPrgConfSelGruppoView { QString ListaNomeCampi, NomeCampoIndice; };
struct TPrgConfSelGruppo {
    int IdRes = 0;
    QString LabelCaption, EditTextValue, NomeCampoLinkFRD, HintEditButton, CaptionButton;
    bool Visibile = false;
    TPrgConfSelGruppoView View;
};

// Bits of the six extra columns of the declarant list, in this order.
enum TFiltroSelDich : quint8 {
    fsStatosq = 1 << 0, fsRelazsq = 1 << 1, fsKey20 = 1 << 2, fsKey98 = 1 << 3, fsKey97 = 1 << 4, fsKey99 = 1 << 5,
    fsTutti = 0x3F
};
struct TPrgConfSelDichView {
    QString ListaNomeCampi, NomeCampoIndice;
    quint8 Filtro = 0;  // set of TFiltroSelDich bits
};
struct TPrgConfSelDich {
    int IdRes = 0;
    QString LabelCaption, EditTextValue, HintEditButton, CaptionButton;
    TFiltroCF FiltroCF = tlNone;
    TPrgConfSelDichView View;
    bool DisabilitaListaCampi = false;
    // the columns of the declarant list holding the surname (or company name) and the first name
    QString NomeCampoCognome, NomeCampoNome;
};

struct TPrgConfCurrDich {
    QString CodFiscReale, CodFiscEsteso, Cognome, Nome;
    int Elemento = 0;
    QString CodFiscConiuge;
};
struct TPrgConfCurrGruppo { QString Gruppo, Cognome; };

struct TPrgConfImpostazioniGlobale {
    bool CheckUpgradeOnStart = false, DisabilitaSchedaAC = false, ControlloTelematico = false,
         StampaDataSuPdf = false;
    int GiorniBackup = 0;
    bool BackupUscita = false, BackupDiTuttiIDatabase = false;
    std::array<QString, 4> PathBackupSupp;
    std::array<bool, 4> AbilitaGiorniBackupSupp{};
    std::array<int, 4> GiorniBackupSupp{};
};
struct TPrgConfImpostazioniUtente {
    bool PrintScreen = false, BoldInput = false, VisualizzaNews = false;
    QString TestoEMail;
    int CurrentSkin = 0;
    QString CurrentSkinName;
    bool RicordaPathBackupSupplementare = false;
    // Printer of the forms (empty: the system's default) and PDF viewer program (empty: the desktop's).
    QString Stampante, VisualizzatorePdf;
    // The viewer's arguments that open a PDF at a page ("%p" page, "%f" file); empty: the known ones.
    QString ArgomentiPdfPagina;
};
struct TPrgConfImpostazioniF24 {
    bool DisabilitaINPS = false, AbilitaLog = false, ConsideraGiorni = false;
    int GiorniDaConsiderare = 0;
    QString DataDaConsiderare;
    bool GenerazioneAutomatizzataMassiva = false, GenerazioneAutomatizzataSQ = false,
         DisabilitaAutoCompensazione = false;
};
struct TPrgConfImpostazioniApplicazione { TPrgConfImpostazioniF24 F24; };
struct TPrgConfImpostazioniApplicazioneUtente {
    QString UltimoCF, UltimoGruppo;
    bool ChiediConfermaExitMaskForm = false, RicordaInfoBackup = false;
    TArrayOfString DocumentiRecenti;
    QString NomeAccount;
};
struct TPrgConfImpostazioniSuDisco {
    bool EseguiBackup = false;
    QString PathDesktopTelematico;
};
struct TPrgConfImpostazioni {
    QString NomeFileSuDisco, NomeFileSuDiscoAnnoPrecedente;
    TPrgConfImpostazioniGlobale Globale;
    TPrgConfImpostazioniUtente Utente;
    TPrgConfImpostazioniApplicazione Applicazione;
    TPrgConfImpostazioniApplicazioneUtente ApplicazioneUtente;
    TPrgConfImpostazioniSuDisco SuDisco;
    bool VisualizzaFlagDisabilitaControlli = false, DisabilitaControlloLimiti = false;
};

struct TPrgConfUpgradeInfo {
    bool Disabled = false;
    QString Build, UrlFileIni, UrlFileTab;
};
struct TPrgConfCopyright { QString CompanyName, Azienda, Indirizzo, Citta, Telefono, Email, Sito; };
struct TPrgConfCommandLine {
    bool StartConBarraCF = false, ShowBoxPDF = false;
    int ApriQuadro = 0;
    quint32 RunHandle = 0;  // process id of the calling program of the family (see TCanaleFamiglia)
    bool ExpoQX = false;
};

// Backend of the archive: the embedded SQLite file or a schema of the office PostgreSQL server.
enum class TBackend : quint8 { SQLite, PostgreSQL };

struct TDBParams {
    QString Istanza, Server, Database;
    bool LoginModificato = false;
    QString Authentication, Username, Password;
    bool SalvaPassword = false;
    // What the two backends need beyond the original fields.
    TBackend Backend = TBackend::SQLite;
    QString CartellaSQLite;      // folder of the embedded archives
    int Porta = 0;               // PostgreSQL port (0 = default)
    QString DatabaseServer;      // PostgreSQL database that holds the archives as schemas
    // How the office server is reached over the network: empty (the default) encrypted with the
    // server's certificate and name verified, "verify-ca" the certificate only, "disable" in clear
    // (an explicit choice). A local socket carries no TLS.
    QString ModoTLS;
    QString CertificatoCA;       // the CA file that verifies the server (empty: libpq's root.crt)
};

struct TPrgConfFileName { QString FileName; };
struct TPrgConfTemp { QString CFModificaAU; };
struct TPrgConfSupport { QString URLTicket; };
struct TPrgConfLookupAU { QString NomeTabella; };
struct TPrgConfCustomKey { QString Value; };
struct TPrgConfApps { QString FileName, FileNameMenu, FileNameVersioni; };
struct TPrgConfWeb { QString UrlNews; };
struct TProtocolloEntratel { bool StampaProtocollo = false; };
struct TPrgConfDefinitiva { bool Valore = false; };
struct TPrgConfFileSemaforo {
    QString NomeFile;
    int HandleFile = -1;  // descriptor of the open, locked semaphore file; -1 when not held
};
struct TPrgConfIdResImmobili { int IdResTerreni = 0, IdResFabbricati = 0; };

struct TPrgConf {
    TPrgConfAppInfo AppInfo;
    TPrgConfDirs Dirs;
    TPrgConfOldDirs OldDirs;
    TPrgConfSelGruppo SelGruppo;
    TPrgConfSelDich SelDich;
    TPrgConfCurrDich CurrDich;
    TPrgConfCurrGruppo CurrGruppo;
    TPrgConfImpostazioni Impostazioni;
    TPrgConfFileName AppOptions;
    TPrgConfFileName UserOptions;
    TPrgConfUpgradeInfo UpgradeInfo;
    TPrgConfCopyright Copyright;
    TPrgConfTemp Temp;
    TPrgConfSupport Support;
    TPrgConfLookupAU LookupAU;
    TPrgConfFileName Suggerimenti;
    TPrgConfCustomKey CustomKey;
    TPrgConfApps Apps;
    TPrgConfWeb Web;
    TPrgConfCommandLine CommandLine;
    TPrgConfFileName DesktopControl;
    TProtocolloEntratel ProtocolloEntratel;
    TPrgConfDefinitiva Definitiva;
    TDBParams DBParams;
    TPrgConfFileSemaforo FileSemaforo;
    TPrgConfIdResImmobili ElencoVariazioniImmobili;
    TPrgConfIdResImmobili RintraccioImmobili;
    QString NomeFileRes, NomeFileSQ, LastCommandBeforeExit, NomeFileEsterni, NomeFileLogEccezioni;
    bool GestioneVerificata = false, CheckCFInStatoQuadri = false, ShowSplashForm = false;
    int DPI = 0;
    QString Key1Duplica, NomeTabellaAUPerSidrel, LastCodFiscMaskForm;
    bool ShowProgressMaskForm = false;
};

extern TPrgConf PrgConf;

// Clears the record to empty texts, false and 0.
void PulisciPrgConf();

// Extra columns of the declarant list chosen by SelDich.View.Filtro, in bit order.
QStringList ColonneFiltroSelDich(quint8 filtro);
