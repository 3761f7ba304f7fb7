/*
 * Looks for a newer installer, downloads and verifies it, and starts it when the program ends.
 * CheckUpgrade reads the program's information, falls back on that of the reference tables, asks
 * the user, then arms a valid copy already on disk or has one downloaded by the window or the
 * splash. Arming stores the file name in PrgConf.LastCommandBeforeExit and, in a static record,
 * the same name with the information it was checked against. AvviaAggiornamentoArmato needs the
 * two names to agree, clears both and repeats the checks before starting. The same validation
 * serves the copy on disk, the fresh download and the final start.
 */
#include "app/core/avvio/aggiornamento.h"

#include "database/core/filestore/filestore.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/finestre/barrastato.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/configurazione/prgconf.h"

#include "app/core/avvio/avvio.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString titolo = QStringLiteral("Aggiornamento programma");
const QString globale = QStringLiteral("Globale");

// Without a value the system-wide setting decides; a value held here wins over it, even a blank
// one.
std::optional<QString> &chiaveImpostata()
{
    static std::optional<QString> chiave;
    return chiave;
}

// The installation's settings, system-wide only: a user's own settings file, which would otherwise
// take their place, cannot name another publisher.
QSettings impostazioniDiSistema()
{
    return QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Marendil"), QStringLiteral("Fiscali"));
}

// Trimmed, so a setting made only of blanks counts as no key, which makes every installer refused.
QString chiavePubblica()
{
    if (chiaveImpostata())
        return *chiaveImpostata();
    return impostazioniDiSistema().value(QStringLiteral("Aggiornamenti/ChiavePubblica")).toString().trimmed();
}

// The installer this run armed, with the information it was checked against: checked again
// before it starts.
struct TInstallatoreArmato {
    // Must equal LastCommandBeforeExit at the end. A command put there without armaInstallatore
    // has no information to be checked against, and is not started.
    QString NomeFile;
    TInfoAggiornamento Info;
};

TInstallatoreArmato &installatoreArmato()
{
    static TInstallatoreArmato armato;
    return armato;
}

// Sets both places together; writing only one of them would make the names differ and the final
// check fail.
void armaInstallatore(const QString &nomeFile, const TInfoAggiornamento &info)
{
    installatoreArmato() = {nomeFile, info};
    PrgConf.LastCommandBeforeExit = nomeFile;
}

void disarmaInstallatore()
{
    installatoreArmato() = {};
    PrgConf.LastCommandBeforeExit.clear();
}

// The version of the program running, which an installer must pass.
QString versioneInstallata()
{
    // The version built into the program stands in when the configuration gives no Build.
    return PrgConf.UpgradeInfo.Build.isEmpty() ? QStringLiteral(REDDITI_VERSIONE) : PrgConf.UpgradeInfo.Build;
}

// Strictly newer: an installer of the version already running is refused like an older one.
bool piuRecenteDelProgramma(const TInfoAggiornamento &info)
{
    return ConfrontaVersioniAggiornamento(info.Versione, versioneInstallata()) > 0;
}

// Holds an empty function until ImpostaFinestraDownload is called, so it must be tested before it
// is called.
TFinestraDownload &finestraDownload()
{
    static TFinestraDownload finestra;
    return finestra;
}

// Always gives four numbers, which lets the comparison index them without a length check. "1.2"
// becomes 1, 2, 0, 0 and "1.x.3" becomes 1, 0, 3, 0; a fifth part and those after it are ignored.
QList<int> numeri(const QString &versione)
{
    const QStringList parti = versione.split(QLatin1Char('.'));
    QList<int> n;
    for (int i = 0; i < 4; ++i)
        n << (i < parti.size() ? parti[i].trimmed().toInt() : 0);
    return n;
}

// An information file over https (no request to any other address); status-bar panel 2 tells
// the user while it is read.
QString leggiInfo(const QString &url)
{
    // A refused address gives the same empty text as one that yields nothing; both callers take
    // empty as no information.
    if (!IndirizzoSicuro(QUrl(url)))
        return {};
    TTestoStatusBarTemporaneo stato(2, QStringLiteral("Ricerca di aggiornamenti in corso..."));
    QString testo;
    HTTPReadString(url, 0, testo);
    return testo;
}

void informaAggiornamento(const QStringList &righe)
{
    ViewMessaggio(righe, titolo, tmInformazione);
}

// The information of the reference tables when it announces a newer set than the stored one, with
// an installer newer than the program running.
bool infoTabelleNuove(TInfoAggiornamento &info)
{
    if (PrgConf.UpgradeInfo.UrlFileTab.isEmpty())
        return false;
    const QString testo = leggiInfo(PrgConf.UpgradeInfo.UrlFileTab);
    if (testo.isEmpty())
        return false;
    TMemIniFile ini;
    ini.SetStrings(testo.split(QRegularExpression(QStringLiteral("\r?\n"))));
    const QString nomeFile = ini.ReadString(globale, QStringLiteral("FileNameCheckVersion"));
    if (nomeFile.isEmpty())
        return false;
    const QString annunciata = ini.ReadString(globale, QStringLiteral("Versione"));
    // When the table is not stored yet there is nothing to compare, and the announced set counts
    // as new.
    if (EsisteFileTabella(nomeFile)) {
        const auto memorizzato = FileTabellaToMemIni(nomeFile);
        const QString installata = memorizzato ? memorizzato->ReadString(globale, QStringLiteral("Versione")) : QString();
        // As numbers: "10" is newer than "9".
        if (ConfrontaVersioniAggiornamento(installata, annunciata) >= 0)
            return false;
    }
    const TInfoAggiornamento tabelle = LeggiInfoAggiornamento(testo);
    // the installer it names replaces the program: never with an older one
    if (!piuRecenteDelProgramma(tabelle))
        return false;
    // Written only on success: after a false result the caller's information is unchanged.
    info = tabelle;
    return true;
}

// The name is appended to the updates folder, so it must not lead out of it. "../x" is refused for
// its slash and ".." by name, while "a..b" passes. Both kinds of slash are refused.
bool nomeFileSemplice(const QString &nome)
{
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..") &&
           !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\'));
}

// Rewinds first, because the file may have been read already, and leaves it at its end: whoever
// reads it next must seek again.
QByteArray hashFile(QFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    file.seek(0);
    hash.addData(&file);
    return hash.result();
}

// What the publisher signs: a heading with the installer's version and file name, then the
// installer; so a signed installer cannot be offered as another version nor under another name.
QByteArray intestazioneFirmata(const TInfoAggiornamento &info)
{
    // These bytes must equal the signed ones exactly; a change of text, order or encoding makes
    // existing signatures fail. The line ends keep the version and the file name apart.
    return "redditi-sp aggiornamento\nVersione=" + info.Versione.toUtf8() + "\nFileName=" + info.FileName.toUtf8() + "\n";
}

// Feeds the heading and then the file to the multi-part signature functions, so the installer is
// never held in memory whole. This is the prehashed Ed25519 form: a signature made with the
// one-call crypto_sign does not verify here.
bool firmaValida(QFile &file, const TInfoAggiornamento &info)
{
    const QString &firmaBase64 = info.Firma;
    const QByteArray chiave = QByteArray::fromBase64(chiavePubblica().toLatin1());
    const QByteArray firma = QByteArray::fromBase64(firmaBase64.toLatin1());
    // The sizes are checked first because libsodium reads a fixed 32 bytes of key and 64 of
    // signature, with no length passed; bad base64 usually ends here too. sodium_init returns 1
    // when already initialised, so only a negative result is a failure.
    if (sodium_init() < 0 || chiave.size() != crypto_sign_PUBLICKEYBYTES || firma.size() != crypto_sign_BYTES)
        return false;
    crypto_sign_state stato;
    crypto_sign_init(&stato);
    const QByteArray intestazione = intestazioneFirmata(info);
    crypto_sign_update(&stato, reinterpret_cast<const unsigned char *>(intestazione.constData()),
                       static_cast<unsigned long long>(intestazione.size()));
    // hashFile has left the position at the end; without this the signature would cover the
    // heading alone.
    file.seek(0);
    while (!file.atEnd()) {
        // Blocks of 65536 bytes. Their size does not affect the result, since the hash runs on
        // across updates.
        const QByteArray blocco = file.read(1 << 16);
        crypto_sign_update(&stato, reinterpret_cast<const unsigned char *>(blocco.constData()),
                           static_cast<unsigned long long>(blocco.size()));
    }
    return crypto_sign_final_verify(&stato, reinterpret_cast<const unsigned char *>(firma.constData()),
                                    reinterpret_cast<const unsigned char *>(chiave.constData())) == 0;
}

// The open file is the published installer (digest and the publisher's signature) of a version
// newer than the program running.
bool installatoreValido(QFile &file, const TInfoAggiornamento &info)
{
    // The cheap tests come before the one that reads the whole file. toHex() gives lower-case
    // digits, so Info.Sha256 must be lower case, as LeggiInfoAggiornamento makes it.
    if (info.Sha256.isEmpty() || !piuRecenteDelProgramma(info) || hashFile(file).toHex() != info.Sha256.toLatin1())
        return false;
    // the digest comes from the same file as the address: only the publisher's signature vouches
    return !chiavePubblica().isEmpty() && !info.Firma.isEmpty() && firmaValida(file, info);
}

QString testoErroreInstallatore(int codice)
{
    return QString::fromLocal8Bit(std::strerror(codice));
}

// The installer's file opened for its last check, closed however the check ends.
struct TFileInstallatore {
    // O_NOFOLLOW makes the opening fail when the last part of the path is a link, and O_CLOEXEC
    // keeps the descriptor out of a program started later. Reading is enough: fchmod depends on
    // the owner, and Linux will not execute a file that is open for writing.
    explicit TFileInstallatore(const QString &nome)
        : Fd(::open(QFile::encodeName(nome).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {}
    ~TFileInstallatore()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    // A copy would close the same descriptor twice.
    TFileInstallatore(const TFileInstallatore &) = delete;
    TFileInstallatore &operator=(const TFileInstallatore &) = delete;
    int Fd;
};

} // namespace

int ConfrontaVersioniAggiornamento(const QString &VersioneA, const QString &VersioneB)
{
    const QList<int> a = numeri(VersioneA), b = numeri(VersioneB);
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

TInfoAggiornamento LeggiInfoAggiornamento(const QString &Testo)
{
    TMemIniFile ini;
    // Accepts both Windows and Unix line ends.
    ini.SetStrings(Testo.split(QRegularExpression(QStringLiteral("\r?\n"))));
    TInfoAggiornamento info;
    info.Versione = ini.ReadString(globale, QStringLiteral("Versione")).trimmed();
    info.Messaggio = ini.ReadString(globale, QStringLiteral("Messaggio"));
    info.FileName = ini.ReadString(globale, QStringLiteral("FileName")).trimmed();
    info.Url = ini.ReadString(globale, QStringLiteral("Url1")).trimmed();
    // An empty address must stay empty, because CheckUpgrade takes that as incomplete information.
    if (!info.Url.isEmpty())
        info.Url = URLConSchema(info.Url);
    info.Sha256 = ini.ReadString(globale, QStringLiteral("SHA256")).trimmed().toLower();
    info.Firma = ini.ReadString(globale, QStringLiteral("Firma")).trimmed();
    return info;
}

// Only a null string removes the override. An empty but not null one is kept as the key, so no
// installer is accepted until another call.
void ImpostaChiavePubblicaAggiornamenti(const QString &ChiaveBase64)
{
    if (ChiaveBase64.isNull())
        chiaveImpostata().reset();
    else
        chiaveImpostata() = ChiaveBase64.trimmed();
}

QString ChiavePubblicaAggiornamenti()
{
    return chiavePubblica();
}

QString HostAggiornamenti()
{
    // Unlike the key, this is read with the usual Qt order, the user's settings before the
    // system's. The host may therefore differ from user to user, while the key that verifies an
    // installer does not.
    QSettings impostazioni(QStringLiteral("Marendil"), QStringLiteral("Fiscali"));
    QString host = impostazioni.value(QStringLiteral("Aggiornamenti/Host"), QStringLiteral("https://www.marendil.it/")).toString();
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return host;
}

bool AggiornamentiAbilitati()
{
    return !PrgConf.UpgradeInfo.Disabled && !PrgConf.UpgradeInfo.UrlFileIni.isEmpty();
}

// A file that cannot be opened counts as not valid, with no message from here.
bool VerificaFileAggiornamento(const QString &NomeFile, const TInfoAggiornamento &Info)
{
    QFile file(NomeFile);
    return file.open(QIODevice::ReadOnly) && installatoreValido(file, Info);
}

bool ScaricaAggiornamento(const TInfoAggiornamento &Info, const QString &NomeFile, const TDownloadCallBack &Callback)
{
    // Disarmed before anything else, so a refused or failed download cannot leave an earlier
    // installer armed, perhaps under the very name being overwritten.
    disarmaInstallatore();
    if (!IndirizzoSicuro(QUrl(Info.Url)))
        return false;
    if (!GetInetFileURL(Info.Url, NomeFile, Callback, {QStringLiteral("Funzione: ScaricaAggiornamento")}))
        return false;
    if (!VerificaFileAggiornamento(NomeFile, Info)) {
        QFile::remove(NomeFile);
        ViewMessaggio({QStringLiteral("Il file scaricato non corrisponde all'aggiornamento pubblicato ed è stato eliminato."),
                       QStringLiteral("Nome file: ") + NomeFile, QString(),
                       QStringLiteral("Riprovare più tardi o contattare l'assistenza.")},
                      titolo, tmErrore);
        return false;
    }
    armaInstallatore(NomeFile, Info);
    return true;
}

// Replaces any window set before; an empty function sends downloads back to the splash.
void ImpostaFinestraDownload(TFinestraDownload Finestra)
{
    finestraDownload() = std::move(Finestra);
}

// Gives no result to the caller: success shows only in the armed installer. Exceptions stop here
// with a message.
void CheckUpgrade(bool MostraMessaggi)
{
    (void)MostraMessaggi;  // every caller asks for the messages
    if (!AggiornamentiAbilitati())
        return;
    try {
        if (!IndirizzoSicuro(QUrl(PrgConf.UpgradeInfo.UrlFileIni))) {
            ViewMessaggioDettaglioTecnico({QStringLiteral("L'indirizzo degli aggiornamenti non è sicuro: è richiesto https."),
                                           QStringLiteral("Verificare l'impostazione [Aggiornamenti] Host.")},
                                          {QStringLiteral("Indirizzo: ") + PrgConf.UpgradeInfo.UrlFileIni}, titolo);
            return;
        }
        const QString testo = leggiInfo(PrgConf.UpgradeInfo.UrlFileIni);
        if (testo.trimmed().isEmpty()) {
            informaAggiornamento({QStringLiteral("Impossibile raggiungere il sito per effettuare l'aggiornamento."),
                     QStringLiteral("Possibili cause: "), QStringLiteral("- Problemi tecnici legati alla connessione"),
                     QStringLiteral("- L'aggiornamento è stato rimosso dal server")});
            return;
        }
        TInfoAggiornamento info = LeggiInfoAggiornamento(testo);
        if (!piuRecenteDelProgramma(info)) {
            informaAggiornamento({QStringLiteral("Nessun aggiornamento del programma disponibile")});
            // On success info has been replaced by the tables' information, and all the steps
            // below work on that installer. On both paths the version is already known to be newer
            // than the program.
            if (!infoTabelleNuove(info)) {
                informaAggiornamento({QStringLiteral("In questo momento non sono disponibili aggiornamenti.")});
                return;
            }
        }
        // Any answer other than Yes ends the search, with nothing downloaded or armed.
        if (ViewQueryMessaggioRigheStd({info.Messaggio, QStringLiteral("Versione: ") + info.Versione,
                                        QStringLiteral("Procedere con l'aggiornamento?")},
                                       titolo, tmConferma, {tbSi, tbNo}, tbSi) != RisultatoBottone(tbSi))
            return;
        // The file name is checked before it is joined to the folder below. Without a digest the
        // download could only end in deletion, so it is not begun.
        if (!nomeFileSemplice(info.FileName) || info.Url.isEmpty() || info.Sha256.isEmpty()) {
            ViewMessaggio({QStringLiteral("Le informazioni dell'aggiornamento sono incomplete: il download non viene eseguito."),
                           QStringLiteral("Nome file: ") + info.FileName},
                          titolo, tmErrore);
            return;
        }
        if (!IndirizzoSicuro(QUrl(info.Url))) {
            ViewMessaggioDettaglioTecnico({QStringLiteral("L'indirizzo dell'aggiornamento non è sicuro (è richiesto https):"),
                                           QStringLiteral("il download non viene eseguito.")},
                                          {QStringLiteral("Indirizzo: ") + info.Url}, titolo);
            return;
        }
        // The final validation would refuse a missing key or signature anyway; testing both here
        // tells the user the precise reason and spares a useless download.
        if (chiavePubblica().isEmpty()) {
            ViewMessaggio({QStringLiteral("Manca la chiave pubblica dell'editore (impostazione [Aggiornamenti] ChiavePubblica di ") +
                               impostazioniDiSistema().fileName() + QStringLiteral("):"),
                           QStringLiteral("senza di essa l'aggiornamento non può essere verificato e non viene scaricato.")},
                          titolo, tmErrore);
            return;
        }
        if (info.Firma.isEmpty()) {
            ViewMessaggio({QStringLiteral("L'aggiornamento pubblicato non è firmato dall'editore: il download non viene eseguito."),
                           QString(), QStringLiteral("Riprovare più tardi o contattare l'assistenza.")},
                          titolo, tmErrore);
            return;
        }
        // Joined with no separator, so Dirs.Aggiornamenti must end with one.
        const QString nomeFile = PrgConf.Dirs.Aggiornamenti + info.FileName;
        // A copy left by an earlier download is armed directly if it still passes every check
        // against the information just read; otherwise it is downloaded again.
        if (QFileInfo::exists(nomeFile) && VerificaFileAggiornamento(nomeFile, info)) {
            informaAggiornamento({QStringLiteral("Per effettuare l'aggiornamento del programma, è indispensabile chiudere tutti i quadri ed uscire dall'applicazione.")});
            armaInstallatore(nomeFile, info);
            return;
        }
        // False from the window must mean that it did not take the download on; returned after a
        // failed attempt, it would start a second one in the splash.
        if (!finestraDownload() || !finestraDownload()(info, nomeFile))
            ScaricaAggiornamentoSenzaForm(info);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CheckUpgrade"), QString());
    }
}

bool PreparaFileAggiornamento(const QString &NomeFile)
{
    if (ChiediChiusuraFileInUso(NomeFile, {QStringLiteral("Possibile causa: una'altra postazione sta effettuando il download.")},
                                false))
        return false;
    // A missing file is a success and is tested first, because QFile::remove returns false for it.
    return !QFileInfo::exists(NomeFile) || QFile::remove(NomeFile);
}

void ScaricaAggiornamentoSenzaForm(const TInfoAggiornamento &Info)
{
    try {
        const QString nomeFile = PrgConf.Dirs.Aggiornamenti + Info.FileName;
        SetSplashCaption(QStringLiteral("Download aggiornamento ") + PrgConf.AppInfo.Titolo + QStringLiteral(" in corso..."), 80, 100);
        SetSplashDescr(QStringLiteral("Nome file: ") + nomeFile + QStringLiteral(" Versione: ") + Info.Versione);
        if (!PreparaFileAggiornamento(nomeFile))
            return;
        // Answers 0 whatever the progress, so nothing in the splash asks for the transfer to stop.
        // The count shown is in plain bytes.
        const auto avanzamento = [](const QString &, qint64 letti, qint64) {
            SetSplashFooter(QStringLiteral("Ricevuti: ") + QString::number(letti));
            return 0;
        };
        if (!ScaricaAggiornamento(Info, nomeFile, avanzamento))
            return;
        // Reached only with the file verified and armed, which is why the message can announce the
        // installer's start.
        SetSplashCaption(QStringLiteral("Download completato"), 100, 100);
        informaAggiornamento({QStringLiteral("Download del file: ") + Info.FileName + QStringLiteral(" completato."), QString(),
                 QStringLiteral("Al termine dell'applicazione verrà avviato il programma di installazione:"), nomeFile});
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ScaricaAggiornamentoSenzaForm"), QString());
    }
}

// Works once for each arming: the name and the record are taken and cleared before any check, so a
// second call finds no command and returns false, whatever the first one did.
bool AvviaAggiornamentoArmato()
{
    const QString nome = PrgConf.LastCommandBeforeExit;
    if (nome.isEmpty())
        return false;
    // A copy, not a reference: the next line empties the shared record.
    const TInstallatoreArmato armato = installatoreArmato();
    disarmaInstallatore();
    try {
        // Read as it is now: no link, a regular file of this user, the installer that was checked
        // at its download (another run, or anything else, may have changed it since).
        const TFileInstallatore aperto(nome);
        // The tests of type, owner and content and the change of permissions all use the one open
        // descriptor, so they concern the same file even if its name comes to point elsewhere
        // meanwhile.
        struct stat st {};
        QFile file;
        // The order matters: each test runs only if those before it passed, so fstat never gets a
        // failed descriptor and the content is read only for a regular file of this user.
        // DontCloseHandle leaves the descriptor open for fchmod; TFileInstallatore closes it.
        const bool valido = aperto.Fd >= 0 && ::fstat(aperto.Fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                            file.open(aperto.Fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) && armato.NomeFile == nome &&
                            installatoreValido(file, armato.Info);
        file.close();
        if (!valido) {
            // Deletes only the file this run armed; some other command found in
            // LastCommandBeforeExit is not this code's to remove.
            if (armato.NomeFile == nome)
                QFile::remove(nome);
            ViewMessaggio({QStringLiteral("Il programma di installazione scaricato non corrisponde più all'aggiornamento pubblicato: "
                                          "non viene avviato ed è stato eliminato."),
                           QStringLiteral("Nome file: ") + nome, QString(),
                           QStringLiteral("Ripetere la ricerca degli aggiornamenti al prossimo avvio del programma.")},
                          titolo, tmErrore);
            return false;
        }
        // executable for its user alone, on the file just checked
        const int esito = ::fchmod(aperto.Fd, S_IRUSR | S_IWUSR | S_IXUSR);
        // Saved at once, since later calls may overwrite errno before the message is built.
        const int errore = errno;
        // If the permissions cannot be set, the start is not attempted; esito then tells which of
        // the two failures goes into the technical detail.
        if (esito != 0 || !AvviaComandoDopoUscita(nome)) {
            ViewMessaggioDettaglioTecnico({QStringLiteral("Impossibile avviare il programma di installazione:"), nome, QString(),
                                           QStringLiteral("Avviarlo dalla cartella degli aggiornamenti o contattare l'assistenza.")},
                                          {esito != 0 ? QStringLiteral("Permessi del file: ") + testoErroreInstallatore(errore)
                                                      : QStringLiteral("Avvio del processo non riuscito")},
                                          titolo);
            return false;
        }
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AvviaAggiornamentoArmato"), QStringLiteral("Nome file: ") + nome);
        return false;
    }
}

// Speed is the average since the start, not that of the last moment. With 2048000 bytes in all,
// 512000 received and 2000 ms passed, it is 250.0 Kb/s, the estimate is 00:00:06 and the
// percentage 25.
TStatoDownload CalcolaStatoDownload(qint64 Totale, qint64 Ricevuti, qint64 TrascorsoMs)
{
    TStatoDownload s;
    const auto kb = [](qint64 byte) { return QString::number(byte / 1024.0, 'f', 1); };
    const auto tempo = [](qint64 ms) {
        // Drops the fraction of a second: 3725000 ms gives 3725 seconds, shown as 01:02:05. Hours
        // are not wrapped into days, so they may take more than two digits.
        const qint64 sec = ms / 1000;
        return QStringLiteral("%1:%2:%3").arg(sec / 3600, 2, 10, QLatin1Char('0')).arg(sec / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(sec % 60, 2, 10, QLatin1Char('0'));
    };
    // Zero time gives zero speed instead of a division by zero.
    const double velocita = TrascorsoMs > 0 ? Ricevuti * 1000.0 / TrascorsoMs : 0;  // bytes per second
    s.Dimensione = QStringLiteral("Dimensione file: ") + kb(Totale) + QStringLiteral(" Kb");
    s.Ricevuti = QStringLiteral("Ricevuti: ") + kb(Ricevuti) + QStringLiteral(" Kb:");
    s.Velocita = QStringLiteral("Velocità di trasferimento: ") + QString::number(velocita / 1024.0, 'f', 1) +
                 QStringLiteral(" Kb/s");
    // The remaining time is worked out only with a known speed and bytes still to come. An unknown
    // size, given as 0, or a finished transfer shows 00:00:00.
    s.TempoStimato = QStringLiteral("Tempo stimato: ") +
                     (velocita > 0 && Totale > Ricevuti ? tempo(qint64((Totale - Ricevuti) * 1000.0 / velocita)) : tempo(0));
    s.TempoTrascorso = QStringLiteral("Tempo trascorso: ") + tempo(TrascorsoMs);
    // Multiplies before the integer division, which would otherwise give 0 until the end. The
    // result is cut, not rounded: 999 of 1000 bytes is 99, so 100 appears only when the whole size
    // has arrived.
    s.Percentuale = Totale > 0 ? int(Ricevuti * 100 / Totale) : 0;
    return s;
}
