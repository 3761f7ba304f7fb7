/*
 * Keeps the installation's options and the database connection in one shared ini file. Each public
 * load or save hands a lambda to conFileIni, which opens the file under the semaphore, and turns
 * an exception into a report and false. Options travel through PrgConf.Impostazioni.SuDisco,
 * connection parameters through the caller's TDBParams. Saved passwords go to the secret store,
 * under a key built from those parameters. Loading the options first brings over last year's file
 * when the current one is missing, so it has to come before loading the parameters if last year's
 * connection is to be found.
 */
#include "foundation/core/configurazione/impostazionidisco.h"

#include "foundation/core/valori/credenziali.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/formati/fileini.h"
#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/file/segreti.h"
#include "foundation/core/file/semaforo.h"
#include "foundation/core/valori/testi.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Globale = QStringLiteral("Globale");
const QString Database = QStringLiteral("Database");
const QString AuServer = QStringLiteral("auServer");
const QString AuWindows = QStringLiteral("auWindows");

// Gives for example "database/postgresql/srv1:5433/anna", or "srv1:0" in the middle when no port
// is set. Reading, saving and deleting must build the same key, so a change of format here would
// orphan the passwords already stored.
QString chiavePassword(const TDBParams &p)
{
    const QString backend = p.Backend == TBackend::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
    return QStringLiteral("database/") + backend + QLatin1Char('/') + p.Server + QLatin1Char(':') +
           QString::number(p.Porta) + QLatin1Char('/') + p.Username;
}

bool isWindows(const QString &autenticazione)
{
    return autenticazione.compare(AuWindows, Qt::CaseInsensitive) == 0;
}

const QString Lettura = QStringLiteral("Lettura file: ");
const QString Scrittura = QStringLiteral("Scrittura file: ");

// Runs azione on the file held in memory, under the semaphore of the configuration folder; false
// when the semaphore or the file cannot be had.
bool conFileIni(const QString &descrizione, const QString &nomeFile, const std::function<bool(TMemIniFile &)> &azione)
{
    if (!AttendiSemaforo(descrizione + nomeFile))
        return false;
    // Holds the semaphore until azione has returned or thrown, so a read, change and write inside
    // azione is one step for the other workstations. Callers run one conFileIni after another,
    // never one inside another.
    TRilascioSemaforo rilascio;
    const auto ini = OpenMemIniFile(nomeFile);
    return ini && azione(*ini);
}

// The section is a parameter because last year's file keeps the same two keys under another name.
// A missing EseguiBackup counts as true.
void leggiSuDisco(const TMemIniFile &ini, const QString &sezione)
{
    auto &d = PrgConf.Impostazioni.SuDisco;
    d.EseguiBackup = ini.ReadBool(sezione, QStringLiteral("EseguiBackup"), true);
    d.PathDesktopTelematico = ini.ReadString(sezione, QStringLiteral("PathDesktopTelematico"), QString());
}

// Changes only the copy in memory; the caller must still call UpdateMemIniFile.
void scriviSuDisco(TMemIniFile &ini)
{
    const auto &d = PrgConf.Impostazioni.SuDisco;
    ini.WriteBool(Globale, QStringLiteral("EseguiBackup"), d.EseguiBackup);
    ini.WriteString(Globale, QStringLiteral("PathDesktopTelematico"), d.PathDesktopTelematico);
}

// A value of [Database] the program cannot use: the start stops with the setting named (a value
// guessed in its place could open another archive, or another server, as if it were the office's).
bool valoreRifiutato(const QString &NomeFile, const QString &Chiave, const QString &Valore, const QString &Motivo)
{
    ViewMessaggio({QStringLiteral("Il programma non può avviarsi: l'impostazione \"") + Chiave +
                       QStringLiteral("\" della sezione [Database] non è valida (\u00AB") + TestoEsternoPerMessaggio(Valore) +
                       QStringLiteral("\u00BB)."),
                   Motivo, QString(),
                   QStringLiteral("Correggere il valore, o toglierlo per usare quello predefinito, e avviare di nuovo il programma."),
                   QString(), QStringLiteral("Dettaglio tecnico: file ") + NomeFile},
                  QString(), tmErrore);
    // Always false, so that a check can report and fail in one return statement.
    return false;
}

// The archive's folder as the user wrote it: a whole path to a folder that is there (an office may
// keep the archive in a shared folder outside the data folder); the data folder when none is
// written. The backups of either backend go under it.
bool leggiCartellaSQLite(const QString &NomeFile, const QString &Valore, QString &Cartella)
{
    const QString c = Valore.trimmed();
    // Set before the checks, so after a refusal Cartella still holds the refused path.
    Cartella = c.isEmpty() ? CartellaSQLitePredefinita() : c;
    // The default folder is accepted without looking whether it exists.
    if (c.isEmpty() || c == CartellaSQLitePredefinita())
        return true;
    const QString chiave = QStringLiteral("CartellaSQLite");
    if (QDir::isRelativePath(c))
        return valoreRifiutato(NomeFile, chiave, Valore,
                               QStringLiteral("Il percorso della cartella dell'archivio va indicato per intero, dalla radice (ad esempio "
                                              "/srv/studio/archivio)."));
    // Compared part by part: "/srv/studio/../altro" is refused, while a folder named "a..b"
    // passes.
    if (QDir::fromNativeSeparators(c).split(u'/').contains(QLatin1String("..")))
        return valoreRifiutato(NomeFile, chiave, Valore,
                               QStringLiteral("Il percorso non può contenere \"..\": indicare la cartella dell'archivio direttamente."));
    const QFileInfo info(c);
    if (info.exists() && !info.isDir())
        return valoreRifiutato(NomeFile, chiave, Valore, QStringLiteral("Il percorso indica un file, non una cartella."));
    if (!info.exists())
        return valoreRifiutato(NomeFile, chiave, Valore,
                               QStringLiteral("La cartella non esiste (una cartella condivisa non collegata?): il programma non la crea. "
                                              "Collegarla o crearla, oppure indicare un'altra cartella."));
    return true;
}

// Fills p from [Database]. The backend comes first because it decides whether port and TLS mode
// are read, and the login last because the password key needs backend, server, port and user.
// False means a value was refused and reported; p is then only partly filled.
bool leggiParametri(const QString &NomeFile, TMemIniFile &ini, TDBParams &p)
{
    p.Server = ini.ReadString(Database, QStringLiteral("Server"), QString());
    p.LoginModificato = ini.ReadBool(Database, QStringLiteral("LoginModificato"), false);
    p.Authentication = ini.ReadString(Database, QStringLiteral("Authentication"), QString());
    p.Username = ini.ReadString(Database, QStringLiteral("Username"), QString());
    p.SalvaPassword = ini.ReadBool(Database, QStringLiteral("SalvaPassword"), false);
    // A password left in p by the caller must not outlive the load; only the last step below can
    // set one.
    p.Password.clear();
    const QString backend = ini.ReadString(Database, QStringLiteral("Backend"), QString()).trimmed();
    if (backend.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        p.Backend = TBackend::PostgreSQL;
    else if (backend.isEmpty() || backend.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        p.Backend = TBackend::SQLite;
    else
        return valoreRifiutato(NomeFile, QStringLiteral("Backend"), backend,
                               QStringLiteral("I valori ammessi sono SQLite (archivio su questo computer o in una cartella condivisa) "
                                              "e PostgreSQL (server dello studio)."));
    p.DatabaseServer = ini.ReadString(Database, QStringLiteral("DatabaseServer"), QString());
    p.CertificatoCA = ini.ReadString(Database, QStringLiteral("CertificatoCA"), QString());
    p.Porta = 0;
    p.ModoTLS.clear();
    if (p.Backend == TBackend::PostgreSQL) {
        // empty: the server's own port
        const QString porta = ini.ReadString(Database, QStringLiteral("Porta"), QString()).trimmed();
        bool numero = false;
        // An empty or non-numeric text gives 0. Empty is accepted and 0 then means "not set";
        // "abc", "0" and "70000" are refused.
        p.Porta = porta.toInt(&numero);
        if (!porta.isEmpty() && (!numero || p.Porta < 1 || p.Porta > 65535))
            return valoreRifiutato(NomeFile, QStringLiteral("Porta"), porta,
                                   QStringLiteral("La porta del server è un numero da 1 a 65535; lasciata vuota vale quella "
                                                  "predefinita del server (5432)."));
        const QString modo = ini.ReadString(Database, QStringLiteral("ModoTLS"), QString()).trimmed();
        const QString minuscolo = modo.toLower();
        // Kept in lower case, so "Verify-CA" becomes "verify-ca". Unlike a bad port, an unknown
        // mode only warns: p.ModoTLS stays empty and the load goes on.
        if (minuscolo == QLatin1String("verify-full") || minuscolo == QLatin1String("verify-ca") || minuscolo == QLatin1String("disable"))
            p.ModoTLS = minuscolo;
        else if (!modo.isEmpty())
            ViewMessaggio({QStringLiteral("L'impostazione \"ModoTLS\" della sezione [Database] non è riconosciuta (\u00AB") +
                               TestoEsternoPerMessaggio(modo) + QStringLiteral("\u00BB)."),
                           QStringLiteral("Si usa quella predefinita: connessione cifrata con verifica del server (verify-full). "
                                          "Per cambiarla: finestra \"Selezione del server\"."),
                           QString(), QStringLiteral("Dettaglio tecnico: file ") + NomeFile},
                          QString(), tmAttenzione);
    }
    // Checked for PostgreSQL too, since its backups also go under this folder; a bad path
    // therefore stops either backend.
    if (!leggiCartellaSQLite(NomeFile, ini.ReadString(Database, QStringLiteral("CartellaSQLite"), QString()), p.CartellaSQLite))
        return false;
    // Not read from the file: a name already set by the caller is kept.
    if (p.Istanza.isEmpty())
        p.Istanza = QStringLiteral("TREVANO");
    p.Database = QStringLiteral("Fiscali");
    // Without this flag the authentication, user and save option read above are discarded,
    // whatever the file says.
    if (!p.LoginModificato) {
        // No built-in login: the operating-system user, as the administrator set the server up.
        p.Authentication = AuWindows;
        p.Username.clear();
        p.SalvaPassword = false;
        return true;
    }
    // Anything other than auServer, an empty value included, means the operating-system login.
    if (p.Authentication.compare(AuServer, Qt::CaseInsensitive) != 0)
        p.Authentication = AuWindows;
    if (isWindows(p.Authentication)) {
        p.Username.clear();
        p.SalvaPassword = false;
        return true;
    }
    // With SalvaPassword off, or nothing found in either place, the password stays empty and the
    // load still succeeds.
    if (p.SalvaPassword && !DepositoSegreti().Leggi(chiavePassword(p), p.Password)) {
        // A password that an older file still holds scrambled is moved to the secret store.
        const QString vecchia = ini.ReadString(Database, QStringLiteral("Password"), QString());
        if (!vecchia.isEmpty()) {
            p.Password = DaTestoAnsi(DecriptaStringa(HexToStr(vecchia), ChiaveCredenziali()));
            // The old key is deleted only after the store has taken the password. If the store
            // refuses it, the password is still used for this run and the next load tries again.
            if (DepositoSegreti().Scrivi(chiavePassword(p), p.Password)) {
                ini.DeleteKey(Database, QStringLiteral("Password"));
                UpdateMemIniFile(&ini);
            }
        }
    }
    return true;
}

bool scriviParametri(TMemIniFile &ini, const TDBParams &p)
{
    // The section is rebuilt from p, so keys not written below disappear, among them a Password
    // left by an older file.
    ini.EraseSection(Database);
    ini.WriteString(Database, QStringLiteral("Server"), p.Server);
    ini.WriteBool(Database, QStringLiteral("LoginModificato"), p.LoginModificato);
    // The login keys can be left out otherwise, because leggiParametri then forces the
    // operating-system user.
    if (p.LoginModificato) {
        ini.WriteString(Database, QStringLiteral("Authentication"), p.Authentication);
        if (!isWindows(p.Authentication)) {
            ini.WriteString(Database, QStringLiteral("Username"), p.Username);
            ini.WriteBool(Database, QStringLiteral("SalvaPassword"), p.SalvaPassword);
        }
    }
    // Backend is written for PostgreSQL only; a missing key is read back as SQLite.
    if (p.Backend == TBackend::PostgreSQL) {
        ini.WriteString(Database, QStringLiteral("Backend"), QStringLiteral("PostgreSQL"));
        // Port 0 is left out and reads back as 0, the server's own port.
        if (p.Porta > 0)
            ini.WriteInteger(Database, QStringLiteral("Porta"), p.Porta);
        if (!p.DatabaseServer.isEmpty())
            ini.WriteString(Database, QStringLiteral("DatabaseServer"), p.DatabaseServer);
        if (!p.ModoTLS.isEmpty())
            ini.WriteString(Database, QStringLiteral("ModoTLS"), p.ModoTLS);
        if (!p.CertificatoCA.isEmpty())
            ini.WriteString(Database, QStringLiteral("CertificatoCA"), p.CertificatoCA);
    } else if (!p.CartellaSQLite.isEmpty() && p.CartellaSQLite != CartellaSQLitePredefinita()) {
        // Written only when it differs from the default, which the reader supplies when the key is
        // missing.
        ini.WriteString(Database, QStringLiteral("CartellaSQLite"), p.CartellaSQLite);
    }
    // The file goes before the secret store: if it cannot be written, the stored password is left
    // as it was.
    if (!UpdateMemIniFile(&ini))
        return false;
    const bool conPassword = p.LoginModificato && !isWindows(p.Authentication) && p.SalvaPassword;
    if (conPassword)
        return DepositoSegreti().Scrivi(chiavePassword(p), p.Password);
    // No password is to be kept for these parameters, so an entry under their key is removed; the
    // outcome does not affect the result.
    DepositoSegreti().Elimina(chiavePassword(p));
    return true;
}

} // namespace

QString CartellaSQLitePredefinita()
{
    // Filled by ImpostaCartelleApplicazione, which must have run before parameters are loaded or
    // saved.
    return PrgConf.OldDirs.Dati;
}

bool CaricaImpostazioniDaDisco()
{
    const QString nomeFile = PrgConf.Impostazioni.NomeFileSuDisco;
    try {
        // Must come first: it may create the very file read below. If the takeover fails, nothing
        // is loaded.
        if (!CaricaImpostazioniDaDiscoAnnoPrecedente())
            return false;
        return conFileIni(Lettura, nomeFile, [](TMemIniFile &ini) {
            leggiSuDisco(ini, Globale);
            return true;
        });
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CaricaImpostazioniDaDisco"), QStringLiteral("Nome file: ") + nomeFile);
        return false;
    }
}

bool SalvaImpostazioniSuDisco()
{
    const QString nomeFile = PrgConf.Impostazioni.NomeFileSuDisco;
    try {
        return conFileIni(Scrittura, nomeFile, [](TMemIniFile &ini) {
            // Touches only the two keys of "Globale" in the file just opened, so the [Database]
            // section is written back with it.
            scriviSuDisco(ini);
            return UpdateMemIniFile(&ini);
        });
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SalvaImpostazioniSuDisco"), QStringLiteral("Nome file: ") + nomeFile);
        return false;
    }
}

bool CaricaImpostazioniDaDiscoAnnoPrecedente()
{
    const QString nomeFile = PrgConf.Impostazioni.NomeFileSuDisco;
    const QString nomeFilePrec = PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente;
    try {
        // Nothing to take over when this year's file is already there or last year's is not; both
        // count as success. This also keeps a later start from overwriting this year's settings.
        if (QFileInfo::exists(nomeFile) || !QFileInfo::exists(nomeFilePrec))
            return true;
        // Last year's file kept the two options in "Configurazione".
        QStringList database;
        if (!conFileIni(Lettura, nomeFilePrec, [&](TMemIniFile &prec) {
                leggiSuDisco(prec, QStringLiteral("Configurazione"));
                // Copied out because the old file is closed before the new one is opened; the two
                // options wait in PrgConf meanwhile.
                database = prec.ReadSectionValues(Database);
                return true;
            }))
            return false;
        return conFileIni(Lettura, nomeFile, [&](TMemIniFile &ini) {
            scriviSuDisco(ini);
            for (const QString &riga : std::as_const(database)) {
                // Split at the first "=": "Server=srv1" has it at 6, giving key "Server" and value
                // "srv1", and further "=" signs stay in the value. Lines without a key are
                // skipped. An old Password line is copied as it is and moved to the secret store
                // by leggiParametri.
                const qsizetype uguale = riga.indexOf(u'=');
                if (uguale > 0)
                    ini.WriteString(Database, riga.left(uguale), riga.mid(uguale + 1));
            }
            return UpdateMemIniFile(&ini);
        });
    } catch (...) {
        ViewEccezione(QStringLiteral("CaricaImpostazioniDaDiscoAnnoPrecedente"),
                      {QStringLiteral("Nome file: ") + nomeFile, QStringLiteral("Nome file anno precedente: ") + nomeFilePrec});
        return false;
    }
}

bool CaricaParametriDatabase(TDBParams &Parametri)
{
    const QString nomeFile = PrgConf.Impostazioni.NomeFileSuDisco;
    try {
        // Opened for reading, yet the file may be rewritten here when an old password is moved,
        // which is why the semaphore is needed for the whole load.
        return conFileIni(Lettura, nomeFile, [&](TMemIniFile &ini) { return leggiParametri(nomeFile, ini, Parametri); });
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CaricaParametriDatabase"), QStringLiteral("Nome file: ") + nomeFile);
        return false;
    }
}

bool SalvaParametriDatabase(const TDBParams &Parametri)
{
    const QString nomeFile = PrgConf.Impostazioni.NomeFileSuDisco;
    try {
        return conFileIni(Scrittura, nomeFile, [&](TMemIniFile &ini) { return scriviParametri(ini, Parametri); });
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SalvaParametriDatabase"), QStringLiteral("Nome file: ") + nomeFile);
        return false;
    }
}

