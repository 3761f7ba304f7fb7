// An office set up as the README says: the set-up script of scripts/ run by the server's superuser
// on a fresh cluster of the suite's own (TLS with a certificate of a test CA, no line of pg_hba.conf
// but the superuser's own), the owner's first start of the program, then two workstations over
// verified TLS: the program started on one, and on the other a backup, the accounts window, an
// administrator login, a structure change refused, five failed logins; the owner restores the
// workstation's backup and both workstations work on. The script also on servers as an office
// finds them, one cluster of its own each: TLS off, on with another certificate, on with the
// office's.
#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/accounts/loginaccount.h"
#include "app/core/accounts/schedaaccount.h"
#include "database/core/backup/backup.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/connessione/infoserver.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/finestre/configurazione.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/finestre/finestre.h"
#include "support/testsupport.h"
#include "support/attese.h"
#include "support/certificatiprova.h"
#include "support/clusterprova.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sodium.h>

#include <gtest/gtest.h>

namespace {

const QString Proprietario = QStringLiteral("proprietario");
const QStringList Postazioni{QStringLiteral("postazione1"), QStringLiteral("postazione2")};
const QString Archivio = QStringLiteral("Fiscali");

QString password(const QString &ruolo)
{
    return ruolo.left(1).toUpper() + ruolo.mid(1) + QStringLiteral("-segreta");
}

bool scrivi(const QString &nome, const QByteArray &testo)
{
    QDir().mkpath(QFileInfo(nome).absolutePath());
    QFile f(nome);
    return f.open(QIODevice::WriteOnly) && f.write(testo) == testo.size();
}

// The accounts windows as a user drives them.
struct TFinestre {
    QString nome, password;
    int manager = 0;
    std::function<void(TElencoAccounts &)> azioneManager;
    std::function<bool(TSchedaAccount &)> azioneScheda;

    void installa()
    {
        TFinestreAccounts f;
        f.Login = [this](TLoginAccount &l) {
            l.Carica();
            l.ImpostaNome(nome);
            return l.Conferma(password);
        };
        f.Manager = [this](TElencoAccounts &e) {
            ++manager;
            e.AggiornaTreeListAccount();
            if (azioneManager)
                azioneManager(e);
        };
        f.Account = [this](TSchedaAccount &s) { return azioneScheda && azioneScheda(s); };
        ImpostaFinestreAccounts(std::move(f));
    }
};

class DbUfficio : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (BackendDiTest() != TBackend::PostgreSQL)
            return;
        server = new TClusterProva;
        const QString c = server->Cartella();
        if (!CreaCertificatiProva(c, QStringLiteral("DNS:localhost,IP:127.0.0.1"))) {
            preparazione = QStringLiteral("openssl non riuscito");
            return;
        }
        // the superuser on the local socket only: every other way in is the script's
        if (!server->Crea(QString(), QStringLiteral("-c max_locks_per_transaction=256"), preparazione))
            return;
        // the README's step: the script copied to the server and run there by its superuser, who
        // types each password twice
        const QString script = c + QStringLiteral("/server-ufficio.sh");
        if (!QFile::copy(PercorsoDatiTest(QStringLiteral("../../scripts/server-ufficio.sh")), script)) {
            preparazione = QStringLiteral("script non trovato");
            return;
        }
        for (const QString &f : {script, c + QStringLiteral("/server.crt"), c + QStringLiteral("/server.key")})
            if (!TClusterProva::AlServer(f)) {
                preparazione = QStringLiteral("file non assegnabile all'utente postgres: ") + f;
                return;
            }
        QByteArray passwords;
        for (const QString &r : QStringList{Proprietario} + Postazioni)
            passwords += (password(r) + u'\n' + password(r) + u'\n').toUtf8();
        QString uscita;
        // in the folder that holds them, as the README's command line
        pronto = server->Esegui(QStringLiteral("bash"),
                                QStringList{QStringLiteral("server-ufficio.sh"), QStringLiteral("127.0.0.1/32"), QStringLiteral("server.crt"),
                                            QStringLiteral("server.key")} +
                                    Postazioni,
                                passwords, uscita);
        if (!pronto)
            preparazione = QStringLiteral("script: ") + uscita;
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        if (BackendDiTest() != TBackend::PostgreSQL)
            GTEST_SKIP() << "solo per il server dell'ufficio";
        programma = qEnvironmentVariable("REDDITI_PROGRAMMA");
        if (programma.isEmpty() || !pronto) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "server dell'ufficio non preparato: " << preparazione.toStdString() << " programma: " << programma.toStdString();
            GTEST_SKIP() << "server dell'ufficio non preparato: " << preparazione.toStdString();
        }
        ImpostaCostoHashPassword(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        finestre.installa();
    }
    void TearDown() override
    {
        FreeLocks();
        FreeConnessioneSQLServer();
        ImpostaFinestreAccounts({});
        ImpostaOrologioAccesso({});
        ImpostaUtenteConnesso(QString());
        RipristinaCostoHashPassword();
    }

    // What "Connessione database" holds on a workstation of the README: the server by the name of
    // its certificate, the default encrypted and verified connection with the office's CA, the role
    // and its password.
    TDBParams parametri(const QString &ruolo) const
    {
        TDBParams p;
        p.Backend = TBackend::PostgreSQL;
        p.Server = QStringLiteral("localhost");
        p.Porta = server->Porta();
        p.DatabaseServer = QStringLiteral("redditi");
        p.CertificatoCA = server->Cartella() + QStringLiteral("/ca.crt");
        p.LoginModificato = true;
        p.Authentication = QStringLiteral("auServer");
        p.Username = ruolo;
        p.Password = password(ruolo);
        p.CartellaSQLite = cartella.path();
        p.Database = Archivio;
        return p;
    }

    // The program started offscreen by the role in a home of its own; the password comes from
    // libpq's password file, as the keyring would give it. Answers what it printed; every start
    // must end normally without an error shown.
    QString avvia(const QString &ruolo, bool backup)
    {
        const QString casa = cartella.path() + u'/' + ruolo;
        const QString config = casa + QStringLiteral("/config/Marendil/Fiscali.conf");
        const QString impostazioni = casa + QStringLiteral("/data/Marendil/Fiscali/Configs/Impostazioni_" EDIZIONE_ANNO ".txt");
        const QString passfile = casa + QStringLiteral("/pgpass");
        EXPECT_TRUE(scrivi(config, "[Aggiornamenti]\nHost=http://127.0.0.1:9/\n"));
        EXPECT_TRUE(scrivi(impostazioni, QStringLiteral("[Globale]\nEseguiBackup=%1\n[Database]\nBackend=PostgreSQL\nServer=localhost\n"
                                                        "Porta=%2\nDatabaseServer=redditi\nCertificatoCA=%3/ca.crt\n"
                                                        "LoginModificato=1\nAuthentication=auServer\nUsername=%4\n")
                                             .arg(backup ? 1 : 0)
                                             .arg(server->Porta())
                                             .arg(server->Cartella(), ruolo)
                                             .toUtf8()));
        EXPECT_TRUE(scrivi(passfile, QStringLiteral("localhost:%1:redditi:%2:%3\n").arg(server->Porta()).arg(ruolo, password(ruolo)).toUtf8()));
        QFile::setPermissions(passfile, QFile::ReadOwner | QFile::WriteOwner);
        QDir().mkpath(casa + QStringLiteral("/runtime"));
        QFile::setPermissions(casa + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        for (const QString &k : ambiente.keys())
            if (k.startsWith(QLatin1String("PG")))
                ambiente.remove(k);
        ambiente.insert(QStringLiteral("PGPASSFILE"), passfile);
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        ambiente.insert(QStringLiteral("REDDITI_SP_CHIUDI_DOPO_MS"), QStringLiteral("300"));
        ambiente.insert(QStringLiteral("XDG_DATA_HOME"), casa + QStringLiteral("/data"));
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), casa + QStringLiteral("/config"));
        ambiente.insert(QStringLiteral("XDG_CACHE_HOME"), casa + QStringLiteral("/cache"));
        ambiente.insert(QStringLiteral("XDG_RUNTIME_DIR"), casa + QStringLiteral("/runtime"));
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programma, {QStringLiteral("/NOSPLASH")});
        EXPECT_TRUE(p.waitForFinished(LimiteAttesaMs));
        const QString uscita = QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitCode(), 0) << uscita.toStdString();
        EXPECT_FALSE(uscita.contains(QStringLiteral("Finestra di dialogo (errore)"))) << uscita.toStdString();
        EXPECT_TRUE(uscita.contains(QStringLiteral("Istruzioni SQL inviate"))) << uscita.toStdString();
        return uscita;
    }

    // This workstation's connection as the program makes it at start.
    bool connetti(const QString &ruolo)
    {
        FreeLocks();
        FreeConnessioneSQLServer();
        return CreaConnessioneSQLServer(parametri(ruolo)) && ConnettiDatabase(Archivio) && InitLocks(Archivio);
    }

    static inline TClusterProva *server = nullptr;
    static inline QString preparazione;
    static inline bool pronto = false;
    QString programma;
    QTemporaryDir cartella;
    TMessaggiScriptati host;
    TFinestre finestre;
};

QStringList fileBackup(const QString &cartella)
{
    QStringList file;
    for (QDirIterator i(cartella, {QStringLiteral("*.bak")}, QDir::Files, QDirIterator::Subdirectories); i.hasNext();)
        file << i.next();
    return file;
}

} // namespace

TEST_F(DbUfficio, DalReadmeAlRestoreDelProprietario)
{
    // the owner's first start makes the archive and all a workstation needs
    avvia(Proprietario, false);
    // another workstation starts, with its daily backup
    avvia(Postazioni[1], true);
    EXPECT_EQ(fileBackup(cartella.path() + u'/' + Postazioni[1]).size(), 1);

    ASSERT_TRUE(connetti(Postazioni[0])) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(StatoConnessioneDatabase(), QStringLiteral("Connessione cifrata (TLS) con localhost"));
    EXPECT_EQ(DirittiDatabase(), QStringLiteral("Il ruolo \"postazione1\" di questa postazione modifica i dati (account del programma "
                                                "compresi) ma non la struttura dell'archivio."));

    // the accounts window: the first administrator, then the window behind its login
    finestre.azioneScheda = [](TSchedaAccount &s) {
        s.LoadInfo();
        s.Nome = QStringLiteral("Mario");
        s.Password = s.ConfermaPassword = QStringLiteral("segreto1");
        return s.Conferma();
    };
    finestre.azioneManager = [](TElencoAccounts &e) { e.AggiungiAccount(); };
    OpenAccountsManagerForm(false);
    ASSERT_EQ(finestre.manager, 1);
    ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Codice di servizio dell'installazione: ")));
    finestre.azioneManager = nullptr;
    host.Mostrati.clear();
    finestre.nome = QStringLiteral("Mario");
    finestre.password = QStringLiteral("segreto1");
    OpenAccountsManagerForm(false);
    EXPECT_EQ(finestre.manager, 2);
    EXPECT_EQ(UtenteConnesso(), QStringLiteral("Mario"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    ImpostaUtenteConnesso(QString());

    // a backup from this workstation
    const QString copia = GetDirectoryBackup() + QStringLiteral("postazione1.bak");
    EXPECT_TRUE(BackupDatabase(Archivio, copia, QStringLiteral("Prova"), QStringLiteral("Backup della postazione"), true))
        << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // a server whose rights leave the sequences out: the copy fails, said in Italian, the copy
    // program's words under the detail
    QString uscita;
    const auto sequenze = [&](const char *comando) {
        return server->Esegui(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("redditi"),
                                                       QStringLiteral("-c"), QString::fromLatin1(comando)},
                              {}, uscita);
    };
    ASSERT_TRUE(sequenze("revoke select on all sequences in schema fiscali, redditi_locks from studio")) << uscita.toStdString();
    EXPECT_FALSE(BackupDatabase(Archivio, GetDirectoryBackup() + QStringLiteral("rifiutato.bak"), QStringLiteral("Prova"), QString(), true));
    ASSERT_TRUE(sequenze("grant select on all sequences in schema fiscali, redditi_locks to studio")) << uscita.toStdString();
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il backup dell'archivio Fiscali non è stato scritto: il ruolo \"postazione1\" non "
                                                          "ha sul server il diritto di leggere")))
        << host.Testi()[0].toStdString();
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("pg_dump"))) << host.Dettagli()[0].toStdString();
    EXPECT_FALSE(QFile::exists(GetDirectoryBackup() + QStringLiteral("rifiutato.bak")));
    host.Mostrati.clear();

    // the structure is the owner's: refused in words
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    EXPECT_FALSE(CreaTabella(QStringLiteral("quadro_nuovo"), campi));
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_TRUE(host.Testi().last().contains(QStringLiteral("Il server non consente l'operazione al ruolo di questa postazione")))
        << host.Testi().last().toStdString();
    host.Mostrati.clear();

    // five failed logins, each after the wait of the one before: the next one waits 20 seconds,
    // the right password too, on every workstation
    QDateTime adesso(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    ImpostaOrologioAccesso([&adesso] { return adesso; });
    TLoginAccount login(QStringLiteral("Mario"), false);
    for (int i = 0; i < 5; ++i) {
        adesso = adesso.addSecs(60);
        EXPECT_FALSE(login.Conferma(QStringLiteral("sbagliata")));
    }
    EXPECT_EQ(host.Testi(), QStringList(5, QStringLiteral("Nome account o password non validi")));
    EXPECT_EQ(RigheQuery(QStringLiteral("select falliti from tbl_accounts_tentativi")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(AttesaTentativoAccesso(QStringLiteral("Mario")), 20);
    host.Mostrati.clear();
    EXPECT_FALSE(login.Conferma(QStringLiteral("segreto1")));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Troppi tentativi non riusciti.\r\nRiprovare tra 20 secondi.")});
    host.Mostrati.clear();

    // the owner restores the workstation's backup
    ASSERT_TRUE(connetti(Proprietario)) << host.Testi().join(u'|').toStdString();
    ASSERT_TRUE(RestoreDatabase(Archivio, copia)) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // both workstations work on the restored archive: the account is there, the failures are not
    ASSERT_TRUE(connetti(Postazioni[0])) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(AttesaTentativoAccesso(QStringLiteral("Mario")), 0);
    EXPECT_TRUE(login.Conferma(QStringLiteral("segreto1"))) << host.Testi().join(u'|').toStdString();
    TAccountData lucia;
    lucia.NomeAccount = QStringLiteral("Lucia");
    lucia.Tipo = taUtenteStandard;
    lucia.Password = QStringLiteral("segreto2");
    EXPECT_TRUE(SalvaAccount(lucia)) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from tbl_accounts order by key1")),
              (QStringList{QStringLiteral("Lucia"), QStringLiteral("Mario")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    FreeLocks();
    FreeConnessioneSQLServer();
    avvia(Postazioni[1], true);
}

// The set-up script run again by the server's superuser: with the server out of reach it says so
// before it asks a password; a role of the server that is not a workstation of this office (the
// superuser, any other role) is refused before anything changes; a rerun only adds, a new
// workstation, and leaves revoked what the owner revoked.
TEST_F(DbUfficio, LoScriptRifiutaUnRuoloEstraneoEDiNuovoSoloAggiunge)
{
    QString uscita;
    const auto sql = [&](const QString &istruzione) {
        const bool esito = server->Esegui(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-At"),
                                                                  QStringLiteral("-d"), QStringLiteral("redditi"), QStringLiteral("-c"),
                                                                  istruzione},
                                          {}, uscita);
        EXPECT_TRUE(esito) << istruzione.toStdString() << ": " << uscita.toStdString();
        return uscita.trimmed();
    };
    const auto script = [&](const QStringList &postazioni, const QByteArray &passwords, const QStringList &ambiente = {}) {
        return server->Esegui(QStringLiteral("bash"),
                              QStringList{QStringLiteral("server-ufficio.sh"), QStringLiteral("127.0.0.1/32"), QStringLiteral("server.crt"),
                                          QStringLiteral("server.key")} +
                                  postazioni,
                              passwords, uscita, ambiente);
    };
    EXPECT_FALSE(script({QStringLiteral("postazione3")}, {}, {QStringLiteral("PGPORT=1")}));
    EXPECT_TRUE(uscita.startsWith(QStringLiteral("Server PostgreSQL non raggiungibile"))) << uscita.toStdString();

    sql(QStringLiteral("create role estraneo login"));
    for (const QString &ruolo : {QStringLiteral("postgres"), QStringLiteral("estraneo")}) {
        EXPECT_FALSE(script(Postazioni + QStringList{ruolo}, {})) << ruolo.toStdString() << ": " << uscita.toStdString();
        EXPECT_TRUE(uscita.contains(QStringLiteral("Il ruolo ") + ruolo + QStringLiteral(" esiste già e non è una postazione di questo ufficio")))
            << uscita.toStdString();
        EXPECT_EQ(sql(QStringLiteral("select string_agg(r.rolname, ',' order by r.rolname) from pg_auth_members m join pg_roles r on "
                                     "r.oid = m.member where m.roleid = 'studio'::regrole")),
                  Postazioni.join(u','));
    }

    sql(QStringLiteral("revoke temporary on database redditi from studio"));
    const QByteArray nuova = (password(QStringLiteral("postazione3")) + u'\n' + password(QStringLiteral("postazione3")) + u'\n').toUtf8();
    EXPECT_TRUE(script(Postazioni + QStringList{QStringLiteral("postazione3")}, nuova)) << uscita.toStdString();
    EXPECT_EQ(sql(QStringLiteral("select has_database_privilege('studio', 'redditi', 'TEMPORARY')")), QStringLiteral("f"));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from pg_auth_members where member = 'postazione3'::regrole and roleid = 'studio'::regrole")),
              QStringLiteral("1"));
    sql(QStringLiteral("grant temporary on database redditi to studio"));
}

namespace {

// A server as the office finds it, before the set-up script: one case of the table below.
struct TServerTrovato {
    const char *nome;
    // lines of its postgresql.conf, its command line, its lines of pg_hba.conf after the
    // superuser's ("%1" the folder of the certificates)
    const char *configurazione = "", *rigaDiComando = "", *regole = "";
    // another certificate installed beside the data as the office's, by an earlier run
    bool installatoPrima = false;
    // the key given to the script beside the office's certificate
    const char *chiave = "server.key";
    enum { Pronto, Rifiutato, NonVerificato } esito = Pronto;
    // what the script says ("%1" the certificates' folder, "%2" the server's data folder), the
    // certificate the server uses at the end, what the script says further, what it notes of the
    // settings it replaced
    const char *detto, *certificatoInUso, *ancheDetto = "", *annotato = "";
};

// TLS on with a certificate of the server's own, as Debian's postgresql.conf has it.
constexpr const char *Debian = "ssl = on\nssl_cert_file = '%1/altra.crt'\nssl_key_file = '%1/altra.key'\n";

class DbUfficioTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (BackendDiTest() != TBackend::PostgreSQL)
            GTEST_SKIP() << "solo per il server dell'ufficio";
    }
    void TearDown() override { FreeConnessioneSQLServer(); }

    // The superuser's answer, one line.
    static QString valore(const TClusterProva &server, const QString &istruzione)
    {
        QString uscita;
        EXPECT_TRUE(server.Esegui(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-At"), QStringLiteral("-d"),
                                                           QStringLiteral("postgres"), QStringLiteral("-c"), istruzione},
                                  {}, uscita))
            << istruzione.toStdString() << ": " << uscita.toStdString();
        return uscita.trimmed();
    }
    static QString leggi(const QString &nome)
    {
        QFile f(nome);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(assente)");
    }
    // All the script may change: roles, databases, TLS and listening settings, the rules, the
    // files it writes beside the data.
    static QString stato(const TClusterProva &server)
    {
        const QString dati = server.Cartella() + QStringLiteral("/dati");
        QStringList stato{valore(server, QStringLiteral("select string_agg(rolname, ',' order by rolname) from pg_roles where rolname !~ '^pg_'")),
                          valore(server, QStringLiteral("select string_agg(datname, ',' order by datname) from pg_database")),
                          valore(server, QStringLiteral("select string_agg(name || '=' || setting, ',' order by name) from pg_settings "
                                                        "where name ~ '^ssl' or name = 'listen_addresses'")),
                          leggi(dati + QStringLiteral("/pg_hba.conf")), leggi(dati + QStringLiteral("/postgresql.auto.conf"))};
        stato += QDir(dati).entryList({QStringLiteral("redditi*")}, QDir::Files);
        for (const QString &f : QDir(dati).entryList({QStringLiteral("redditi*")}, QDir::Files))
            stato += leggi(dati + u'/' + f);
        return stato.join(u'\n');
    }
    static bool script(const TClusterProva &server, const QString &chiave, const QByteArray &passwords, QString &uscita)
    {
        return server.Esegui(QStringLiteral("bash"),
                             {QStringLiteral("server-ufficio.sh"), QStringLiteral("127.0.0.1/32"), QStringLiteral("server.crt"), chiave,
                              Postazioni[0]},
                             passwords, uscita);
    }

    TMessaggiScriptati host;
};

} // namespace

// The set-up script on a server as the office finds it: TLS off; TLS on with another certificate
// (what Debian sets up with its own, beside its line for the loopback in pg_hba.conf); TLS on with
// the office's certificate already. Each ends in a connection that verifies the office's CA and
// the server's name, and a rerun changes nothing; or it never says the server is ready: refused
// before anything changes (a key that is not the certificate's, TLS set on the server's command
// line), or, when the server does not take the certificate, saying what it presents.
TEST_F(DbUfficioTls, LoScriptLasciaIlServerColCertificatoDellUfficio)
{
    const TServerTrovato casi[] = {
        {.nome = "TLS spento",
         .detto = "TLS attivato con il certificato dato, copiato in %2/redditi-server.crt.",
         .certificatoInUso = "%2/redditi-server.crt"},
        {.nome = "TLS con il certificato di Debian",
         .configurazione = Debian,
         .regole = "host all all 127.0.0.1/32 scram-sha-256",
         .detto = "TLS era attivo con un altro certificato, %1/altra.crt (chiave %1/altra.key, impostato in %2/postgresql.conf:",
         .certificatoInUso = "%2/redditi-server.crt",
         .ancheDetto = "Attenzione: la riga 4 di %2/pg_hba.conf ammette dalla rete 127.0.0.1/32, senza TLS, i ruoli dell'ufficio al "
                       "database redditi:\n    host all all 127.0.0.1/32 scram-sha-256\n",
         .annotato = "ssl = 'on'\nssl_cert_file = '%1/altra.crt'\nssl_key_file = '%1/altra.key'\n"},
        {.nome = "TLS con il certificato dell'ufficio",
         .configurazione = "ssl = on\nssl_cert_file = '%1/server.crt'\nssl_key_file = '%1/server.key'\n",
         .detto = "TLS già attivo con il certificato dato (%1/server.crt): invariato.",
         .certificatoInUso = "%1/server.crt"},
        {.nome = "TLS con il certificato dell'ufficio di prima",
         .configurazione = "ssl = on\nssl_cert_file = 'redditi-server.crt'\nssl_key_file = 'redditi-server.key'\n",
         .installatoPrima = true,
         .detto = "Il certificato installato prima in %2 è conservato come redditi-server.crt.1 (chiave redditi-server.key.1).\n"
                  "Certificato del server sostituito con quello dato in %2/redditi-server.crt.",
         .certificatoInUso = "redditi-server.crt"},
        {.nome = "una chiave di un altro certificato",
         .configurazione = Debian,
         .chiave = "altra.key",
         .esito = TServerTrovato::Rifiutato,
         .detto = "La chiave altra.key non è quella del certificato server.crt: nessuna modifica eseguita.",
         .certificatoInUso = "%1/altra.crt"},
        {.nome = "TLS sulla riga di comando del server",
         .rigaDiComando = "-c ssl=on -c ssl_cert_file=%1/altra.crt -c ssl_key_file=%1/altra.key",
         .esito = TServerTrovato::Rifiutato,
         .detto = "Il server ha ssl = on sulla sua riga di comando, che lo script non può cambiare: nessuna modifica eseguita.",
         .certificatoInUso = "%1/altra.crt"},
        {.nome = "cifrari che il server non carica",
         .configurazione = "ssl_ciphers = 'NESSUNO'\n",
         .esito = TServerTrovato::NonVerificato,
         .detto = "Il server non presenta alcun certificato su 127.0.0.1:",
         .certificatoInUso = "%2/redditi-server.crt"},
    };

    // a failed assertion ends its case only
    const auto prova = [this](const TServerTrovato &caso) {
        host.Mostrati.clear();
        TClusterProva server;
        const QString c = server.Cartella();
        const QString dati = c + QStringLiteral("/dati");
        const auto testo = [&](const char *t) {
            return QString::fromUtf8(t).replace(QStringLiteral("%1"), c).replace(QStringLiteral("%2"), dati);
        };
        ASSERT_TRUE(CreaCertificatiProva(c, QStringLiteral("DNS:localhost,IP:127.0.0.1")));
        ASSERT_TRUE(QFile::copy(PercorsoDatiTest(QStringLiteral("../../scripts/server-ufficio.sh")), c + QStringLiteral("/server-ufficio.sh")));
        for (const QString &f : {QStringLiteral("server-ufficio.sh"), QStringLiteral("server.crt"), QStringLiteral("server.key"),
                                 QStringLiteral("altra.crt"), QStringLiteral("altra.key")}) {
            ASSERT_TRUE(QFile::setPermissions(c + u'/' + f, QFile::ReadOwner | QFile::WriteOwner));
            ASSERT_TRUE(TClusterProva::AlServer(c + u'/' + f)) << f.toStdString();
        }
        QString uscita;
        ASSERT_TRUE(server.Crea(testo(caso.regole), QStringLiteral("-c max_locks_per_transaction=256 ") + testo(caso.rigaDiComando), uscita))
            << uscita.toStdString();
        for (const QString &f : {QStringLiteral("crt"), QStringLiteral("key")}) {
            const QString installato = dati + QStringLiteral("/redditi-server.") + f;
            if (caso.installatoPrima) {
                ASSERT_TRUE(QFile::copy(c + QStringLiteral("/altra.") + f, installato));
                ASSERT_TRUE(TClusterProva::AlServer(installato));
            }
        }
        const QString configurazione = testo(caso.configurazione);
        if (!configurazione.isEmpty()) {
            QFile conf(dati + QStringLiteral("/postgresql.conf"));
            ASSERT_TRUE(conf.open(QIODevice::Append) && conf.write(configurazione.toUtf8()) > 0);
            conf.close();
            ASSERT_TRUE(server.Riavvia(uscita)) << uscita.toStdString();
        }

        const QString prima = stato(server);
        QByteArray passwords;
        for (const QString &r : {Proprietario, Postazioni[0]})
            passwords += (password(r) + u'\n' + password(r) + u'\n').toUtf8();
        const bool riuscito = script(server, QString::fromUtf8(caso.chiave), passwords, uscita);
        EXPECT_EQ(riuscito, caso.esito == TServerTrovato::Pronto) << uscita.toStdString();
        EXPECT_TRUE(uscita.contains(testo(caso.detto))) << uscita.toStdString();
        EXPECT_EQ(uscita.contains(QStringLiteral("Server pronto")), caso.esito == TServerTrovato::Pronto) << uscita.toStdString();
        EXPECT_TRUE(uscita.contains(testo(caso.ancheDetto))) << uscita.toStdString();
        EXPECT_EQ(valore(server, QStringLiteral("show ssl_cert_file")).toStdString(), testo(caso.certificatoInUso).toStdString());
        const QString note = leggi(dati + QStringLiteral("/redditi-server-precedente.conf"));
        if (*caso.annotato)
            EXPECT_TRUE(note.contains(testo(caso.annotato))) << note.toStdString();
        else
            EXPECT_EQ(note.toStdString(), "(assente)");
        if (caso.esito == TServerTrovato::Rifiutato) {
            EXPECT_EQ(stato(server).toStdString(), prima.toStdString());
            return;
        }

        // a workstation of the README: the office's CA, the certificate's name, its role
        TDBParams p;
        p.Backend = TBackend::PostgreSQL;
        p.Server = QStringLiteral("localhost");
        p.Porta = server.Porta();
        p.DatabaseServer = QStringLiteral("redditi");
        p.CertificatoCA = c + QStringLiteral("/ca.crt");
        p.LoginModificato = true;
        p.Authentication = QStringLiteral("auServer");
        p.Username = Postazioni[0];
        p.Password = password(Postazioni[0]);
        if (caso.esito == TServerTrovato::NonVerificato) {
            EXPECT_FALSE(CreaConnessioneSQLServer(p));
            EXPECT_TRUE(host.TestiUniti().contains(QStringLiteral("Il server non accetta connessioni cifrate (TLS)"))) << host.TestiUniti().toStdString();
            host.Mostrati.clear();
            return;
        }
        ASSERT_TRUE(CreaConnessioneSQLServer(p)) << host.TestiUniti().toStdString();
        EXPECT_EQ(StatoConnessioneDatabase().toStdString(), "Connessione cifrata (TLS) con localhost");
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
        FreeConnessioneSQLServer();
        if (caso.installatoPrima)
            EXPECT_EQ(leggi(dati + QStringLiteral("/redditi-server.crt.1")).toStdString(),
                      leggi(c + QStringLiteral("/altra.crt")).toStdString());
        // the office's lines come before the server's own network lines
        EXPECT_EQ(leggi(dati + QStringLiteral("/pg_hba.conf")).toStdString(),
                  (QStringLiteral("local all postgres trust\nhostssl redditi +studio 127.0.0.1/32 scram-sha-256\n"
                                  "hostssl redditi proprietario 127.0.0.1/32 scram-sha-256\n") +
                   (*caso.regole ? testo(caso.regole) + u'\n' : QString()))
                      .toStdString());

        // run again it changes nothing and finds the server ready
        const QString dopo = stato(server);
        EXPECT_TRUE(script(server, QString::fromUtf8(caso.chiave), {}, uscita)) << uscita.toStdString();
        EXPECT_TRUE(uscita.contains(QStringLiteral("Server pronto"))) << uscita.toStdString();
        EXPECT_EQ(stato(server).toStdString(), dopo.toStdString());
    };
    for (const TServerTrovato &caso : casi) {
        SCOPED_TRACE(caso.nome);
        prova(caso);
    }
}

namespace {

// The file chooser answers the file the test put there.
class TSceltaFile : public TInterfacciaFinestre {
public:
    explicit TSceltaFile(QString File) : m_file(std::move(File)) { ImpostaInterfacciaFinestre(this); }
    ~TSceltaFile() override { ImpostaInterfacciaFinestre(nullptr); }
    QString ScegliFile(const QString &, const QString &, const QString &) override { return m_file; }

private:
    QString m_file;
};

} // namespace

// The owner's restore while a workstation works on the archive: the question names that
// workstation's computer and since when it is connected (the server shows them only to the
// workstation's own role), with its program and role; "No" leaves the archive as it is.
TEST_F(DbUfficio, DomandaDelRipristinoNominaComputerEOraDellaPostazione)
{
    avvia(Proprietario, false);
    // a workstation holds a declarant, connected over verified TLS with its own role
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const QString &k : ambiente.keys())
        if (k.startsWith(QLatin1String("PG")))
            ambiente.remove(k);
    ambiente.insert(QStringLiteral("PGHOST"), QStringLiteral("localhost"));
    ambiente.insert(QStringLiteral("PGPORT"), QString::number(server->Porta()));
    ambiente.insert(QStringLiteral("PGUSER"), Postazioni[0]);
    ambiente.insert(QStringLiteral("PGPASSWORD"), password(Postazioni[0]));
    ambiente.insert(QStringLiteral("PGDATABASE"), QStringLiteral("redditi"));
    ambiente.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("verify-full"));
    ambiente.insert(QStringLiteral("PGSSLROOTCERT"), server->Cartella() + QStringLiteral("/ca.crt"));
    const QDateTime inizio = QDateTime::currentDateTime();
    QProcess altra;
    altra.setProcessEnvironment(ambiente);
    altra.start(ProgrammaAiuto(AIUTO_SALVATAGGI),
                {QStringLiteral("postgres"), cartella.path(), Archivio, QStringLiteral("D1"), QStringLiteral("richiesta")});
    while (!altra.canReadLine() && altra.waitForReadyRead(LimiteAttesaMs)) {
    }
    ASSERT_EQ(altra.readLine().trimmed(), QByteArray("preso")) << altra.readAllStandardError().toStdString();
    const QDateTime collegata = QDateTime::currentDateTime();

    ASSERT_TRUE(connetti(Proprietario)) << host.Testi().join(u'|').toStdString();
    const QString file = GetDirectoryBackup() + NomeFileBackupGiornaliero(GetNomeIstanza(), GetNomeDatabase(), QStringLiteral("20250101"));
    ASSERT_TRUE(BackupDatabase(Archivio, file, QStringLiteral("Prova"), QString(), true)) << host.Testi().join(u'|').toStdString();
    const TSceltaFile scelta(file);
    finestre.nome = QStringLiteral("Mario");
    finestre.password = QStringLiteral("segreto1");
    host.Mostrati.clear();
    host.Rispondi(100);  // "Procedere con il ripristino del database?": Sì
    host.Rispondi(101);  // "Effettuare un backup del database ... prima di procedere?": No
    host.Rispondi(101);  // "Procedere comunque con il ripristino del database?": No
    TConfigForm form;
    EXPECT_FALSE(form.EseguiRestore());
    QString domanda;
    for (const QString &t : host.Testi())
        if (t.startsWith(QStringLiteral("Attenzione: sono presenti altre connessioni attive al database")))
            domanda = t;
    ASSERT_FALSE(domanda.isEmpty()) << host.Testi().join(u'|').toStdString();
    // connected between the two readings of the clock
    QStringList attese;
    const auto minuto = [](const QDateTime &d) { return QDateTime(d.date(), QTime(d.time().hour(), d.time().minute())); };
    for (QDateTime m = minuto(inizio); m <= minuto(collegata); m = m.addSecs(60))
        attese << QStringLiteral("PC-DUE * ") + AIUTO_SALVATAGGI + QStringLiteral(" (utente ") + Postazioni[0] +
                      QStringLiteral(", collegato dal ") + m.toString(QStringLiteral("dd/MM/yyyy hh:mm")) + u')';
    EXPECT_TRUE(std::any_of(attese.cbegin(), attese.cend(), [&](const QString &a) { return domanda.contains(a); }))
        << domanda.toStdString() << "\natteso: " << attese.join(QStringLiteral(" oppure ")).toStdString();
    EXPECT_FALSE(domanda.contains(QStringLiteral("non indicato"))) << domanda.toStdString();
    EXPECT_EQ(host.Mostrati.size(), 3) << host.Testi().join(u'|').toStdString();

    // the workstation saves on, the archive as it was
    altra.closeWriteChannel();
    ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(altra.exitCode(), 0) << altra.readAllStandardError().toStdString();
    FreeLocks();
    FreeConnessioneSQLServer();
}
