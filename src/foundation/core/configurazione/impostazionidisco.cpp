#include "foundation/core/configurazione/impostazionidisco.h"

#include "foundation/core/valori/credenziali.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/fileini.h"
#include "foundation/core/file/segreti.h"
#include "foundation/core/file/semaforo.h"
#include "foundation/core/valori/testi.h"

#include <QFileInfo>

namespace {

const QString Globale = QStringLiteral("Globale");
const QString Database = QStringLiteral("Database");
const QString AuServer = QStringLiteral("auServer");
const QString AuWindows = QStringLiteral("auWindows");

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
    TRilascioSemaforo rilascio;
    const auto ini = OpenMemIniFile(nomeFile);
    return ini && azione(*ini);
}

void leggiSuDisco(const TMemIniFile &ini, const QString &sezione)
{
    auto &d = PrgConf.Impostazioni.SuDisco;
    d.EseguiBackup = ini.ReadBool(sezione, QStringLiteral("EseguiBackup"), true);
    d.PathDesktopTelematico = ini.ReadString(sezione, QStringLiteral("PathDesktopTelematico"), QString());
}

void scriviSuDisco(TMemIniFile &ini)
{
    const auto &d = PrgConf.Impostazioni.SuDisco;
    ini.WriteBool(Globale, QStringLiteral("EseguiBackup"), d.EseguiBackup);
    ini.WriteString(Globale, QStringLiteral("PathDesktopTelematico"), d.PathDesktopTelematico);
}

bool leggiParametri(TMemIniFile &ini, TDBParams &p)
{
    p.Server = ini.ReadString(Database, QStringLiteral("Server"), QString());
    p.LoginModificato = ini.ReadBool(Database, QStringLiteral("LoginModificato"), false);
    p.Authentication = ini.ReadString(Database, QStringLiteral("Authentication"), QString());
    p.Username = ini.ReadString(Database, QStringLiteral("Username"), QString());
    p.SalvaPassword = ini.ReadBool(Database, QStringLiteral("SalvaPassword"), false);
    p.Password.clear();
    const QString backend = ini.ReadString(Database, QStringLiteral("Backend"), QString());
    p.Backend = backend.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0 ? TBackend::PostgreSQL : TBackend::SQLite;
    p.Porta = ini.ReadInteger(Database, QStringLiteral("Porta"), 0);
    p.DatabaseServer = ini.ReadString(Database, QStringLiteral("DatabaseServer"), QString());
    p.ModoTLS = ini.ReadString(Database, QStringLiteral("ModoTLS"), QString());
    p.CertificatoCA = ini.ReadString(Database, QStringLiteral("CertificatoCA"), QString());
    p.CartellaSQLite = ini.ReadString(Database, QStringLiteral("CartellaSQLite"), CartellaSQLitePredefinita());
    if (p.Istanza.isEmpty())
        p.Istanza = QStringLiteral("TREVANO");
    p.Database = QStringLiteral("Fiscali");
    if (!p.LoginModificato) {
        // No built-in login: the operating-system user, as the administrator set the server up.
        p.Authentication = AuWindows;
        p.Username.clear();
        p.SalvaPassword = false;
        return true;
    }
    if (p.Authentication.compare(AuServer, Qt::CaseInsensitive) != 0)
        p.Authentication = AuWindows;
    if (isWindows(p.Authentication)) {
        p.Username.clear();
        p.SalvaPassword = false;
        return true;
    }
    if (p.SalvaPassword && !DepositoSegreti().Leggi(chiavePassword(p), p.Password)) {
        // A password that an older file still holds scrambled is moved to the secret store.
        const QString vecchia = ini.ReadString(Database, QStringLiteral("Password"), QString());
        if (!vecchia.isEmpty()) {
            p.Password = DaTestoAnsi(DecriptaStringa(HexToStr(vecchia), ChiaveCredenziali()));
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
    ini.EraseSection(Database);
    ini.WriteString(Database, QStringLiteral("Server"), p.Server);
    ini.WriteBool(Database, QStringLiteral("LoginModificato"), p.LoginModificato);
    if (p.LoginModificato) {
        ini.WriteString(Database, QStringLiteral("Authentication"), p.Authentication);
        if (!isWindows(p.Authentication)) {
            ini.WriteString(Database, QStringLiteral("Username"), p.Username);
            ini.WriteBool(Database, QStringLiteral("SalvaPassword"), p.SalvaPassword);
        }
    }
    if (p.Backend == TBackend::PostgreSQL) {
        ini.WriteString(Database, QStringLiteral("Backend"), QStringLiteral("PostgreSQL"));
        if (p.Porta > 0)
            ini.WriteInteger(Database, QStringLiteral("Porta"), p.Porta);
        if (!p.DatabaseServer.isEmpty())
            ini.WriteString(Database, QStringLiteral("DatabaseServer"), p.DatabaseServer);
        if (!p.ModoTLS.isEmpty())
            ini.WriteString(Database, QStringLiteral("ModoTLS"), p.ModoTLS);
        if (!p.CertificatoCA.isEmpty())
            ini.WriteString(Database, QStringLiteral("CertificatoCA"), p.CertificatoCA);
    } else if (!p.CartellaSQLite.isEmpty() && p.CartellaSQLite != CartellaSQLitePredefinita()) {
        ini.WriteString(Database, QStringLiteral("CartellaSQLite"), p.CartellaSQLite);
    }
    if (!UpdateMemIniFile(&ini))
        return false;
    const bool conPassword = p.LoginModificato && !isWindows(p.Authentication) && p.SalvaPassword;
    if (conPassword)
        return DepositoSegreti().Scrivi(chiavePassword(p), p.Password);
    DepositoSegreti().Elimina(chiavePassword(p));
    return true;
}

} // namespace

QString CartellaSQLitePredefinita()
{
    return PrgConf.OldDirs.Dati;
}

bool CaricaImpostazioniDaDisco()
{
    const QString nomeFile = PrgConf.Impostazioni.NomeFileSuDisco;
    try {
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
        if (QFileInfo::exists(nomeFile) || !QFileInfo::exists(nomeFilePrec))
            return true;
        // Last year's file kept the two options in "Configurazione".
        QStringList database;
        if (!conFileIni(Lettura, nomeFilePrec, [&](TMemIniFile &prec) {
                leggiSuDisco(prec, QStringLiteral("Configurazione"));
                database = prec.ReadSectionValues(Database);
                return true;
            }))
            return false;
        return conFileIni(Lettura, nomeFile, [&](TMemIniFile &ini) {
            scriviSuDisco(ini);
            for (const QString &riga : std::as_const(database)) {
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
        return conFileIni(Lettura, nomeFile, [&](TMemIniFile &ini) { return leggiParametri(ini, Parametri); });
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

