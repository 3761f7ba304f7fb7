// The office server over the network: encrypted and verified by default, plain text only by the
// explicit choice, and the status bar's text says which. Against the throwaway server, which the
// tests turn to TLS off, then (where the server can load them) on with a certificate of a test CA,
// whatever TLS the run started it with. A workstation's role that the server lets change data but
// not structure works on the archive and is told, in words, when a structure change is asked of it.
#include "database/core/backup/backup.h"
#include "database/core/connessione/connessioneprivata.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/unidb.h"
#include "database/core/dialetti/dialettopostgres.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "support/testsupport.h"
#include "support/attese.h"
#include "support/certificatiprova.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Opens a connection of its own: empty when it opened, else the text the user is shown.
QString apri(const TDBParams &p, QString *stato = nullptr)
{
    TDialettoPostgres dialetto;
    TConnessionePrivata connessione(dialetto.NomeDriver(), QStringLiteral("tls-"));
    try {
        dialetto.ApriServer(connessione.Db(), p);
        if (stato)
            *stato = dialetto.StatoConnessione(connessione.Db(), p);
        return {};
    } catch (const EErroreDatabase &e) {
        return e.MessaggioUtente();
    }
}

// A statement of the server's superuser on a connection of its own: whether it ran, and its first
// value (empty when it has none).
std::pair<bool, QString> eseguiDaAmministratore(const TDBParams &p, const QString &sql)
{
    TDialettoPostgres dialetto;
    TConnessionePrivata connessione(dialetto.NomeDriver(), QStringLiteral("tls-admin-"));
    try {
        dialetto.ApriServer(connessione.Db(), p);
        QSqlQuery q(connessione.Db());
        if (!q.exec(sql))
            return {false, {}};
        return {true, q.next() ? q.value(0).toString() : QString()};
    } catch (...) {
        return {false, {}};
    }
}

bool comando(const TDBParams &p, const QString &sql)
{
    return eseguiDaAmministratore(p, sql).first;
}

// The first value of a query; empty on failure.
QString valore(const TDBParams &p, const QString &sql)
{
    return eseguiDaAmministratore(p, sql).second;
}

// A setting of the server for its next reload. ALTER SYSTEM takes no parameters: the server
// quotes the name and the value, bound, into the statement it then runs.
bool imposta(const TDBParams &p, const QString &Nome, const QString &Valore)
{
    TDialettoPostgres dialetto;
    TConnessionePrivata connessione(dialetto.NomeDriver(), QStringLiteral("tls-imposta-"));
    try {
        dialetto.ApriServer(connessione.Db(), p);
        QSqlQuery q(connessione.Db());
        q.prepare(QStringLiteral("select format('alter system set %I = %L', ?::text, ?::text)"));
        q.addBindValue(Nome);
        q.addBindValue(Valore);
        if (!q.exec() || !q.next())
            return false;
        const QString istruzione = q.value(0).toString();
        q.finish();
        return q.exec(istruzione);
    } catch (const EErroreDatabase &) {
        return false;
    }
}

// The server reads its settings again: true once a new session has them. Its sessions inherit
// the settings, TLS's included, from the server's main process, which answers a new session only
// when its reload is over; the time of that reload tells.
bool ricarica(const TDBParams &p)
{
    const QString orario = QStringLiteral("select pg_conf_load_time()::text");
    const QString prima = valore(p, orario);
    if (prima.isEmpty() || !comando(p, QStringLiteral("select pg_reload_conf()")))
        return false;
    return QTest::qWaitFor(
        [&] {
            const QString ora = valore(p, orario);
            return !ora.isEmpty() && ora != prima;
        },
        LimiteAttesaMs);
}

class DbConnessioneTLS : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        if (BackendDiTest() != TBackend::PostgreSQL)
            GTEST_SKIP() << "solo per il server dell'ufficio";
        chiaro = ParametriPostgresDiTest();
        chiaro.ModoTLS = QStringLiteral("disable");
        predefinita = chiaro;
        predefinita.ModoTLS.clear();
        // One test turns TLS on for the server that every suite shares, another needs it off: the
        // tests of this fixture, in whatever process they run, take turns on the server.
        turno = std::make_unique<QLockFile>(QStringLiteral("/tmp/redditi-tls-%1-%2.lock").arg(QString(chiaro.Server).replace(u'/', u'_'), QString::number(chiaro.Porta)));
        turno->setStaleLockTime(0);
        ASSERT_TRUE(turno->lock()) << turno->error();
    }
    void TearDown() override
    {
        if (!ruolo.isEmpty()) {
            comando(chiaro, QStringLiteral("drop owned by %1").arg(ruolo));
            comando(chiaro, QStringLiteral("drop role %1").arg(ruolo));
        }
        // The server back as the run started it, and taken on, before the turn passes: a test of
        // another process that comes next meets it so.
        if (!impostate.isEmpty()) {
            for (const QString &nome : std::as_const(impostate))
                EXPECT_TRUE(comando(chiaro, QStringLiteral("alter system reset ") + nome)) << nome.toStdString();
            EXPECT_TRUE(ricarica(chiaro)) << "il server non ha ripreso le impostazioni del giro";
        }
    }
    // The server's TLS as the test needs it, whatever the run started it with (Debian's
    // pg_createcluster turns it on where Debian's own certificate exists): on with the certificate
    // that the test CA of "certificati" signed for localhost, or off. Empty once new sessions meet
    // it so, else why not.
    QString ImpostaTLS(bool Acceso)
    {
        const QString c = certificati.path() + u'/';
        QList<std::pair<QString, QString>> valori;
        if (Acceso) {
            if (!CreaCertificatiProva(certificati.path(), QStringLiteral("DNS:localhost")))
                return QStringLiteral("openssl non disponibile");
            // the server may run as another user (a test run by root): the files become its own
            const QString dati = valore(chiaro, QStringLiteral("show data_directory"));
            if (::getuid() == 0 && !dati.isEmpty()) {
                const QFileInfo cartellaServer(dati);
                for (const QString &f : {c, c + QStringLiteral("server.crt"), c + QStringLiteral("server.key")})
                    if (::chown(QFile::encodeName(f).constData(), cartellaServer.ownerId(), cartellaServer.groupId()) != 0)
                        return QStringLiteral("certificato non assegnabile all'utente del server");
            }
            valori = {{QStringLiteral("ssl_cert_file"), c + QStringLiteral("server.crt")},
                      {QStringLiteral("ssl_key_file"), c + QStringLiteral("server.key")}};
        }
        valori.append({QStringLiteral("ssl"), Acceso ? QStringLiteral("on") : QStringLiteral("off")});
        for (const auto &[nome, testo] : std::as_const(valori)) {
            if (!impostate.contains(nome))
                impostate << nome;
            if (!imposta(chiaro, nome, testo))
                return nome + QStringLiteral(" non impostato sul server");
        }
        if (!ricarica(chiaro))
            return QStringLiteral("il server non ha ricaricato le impostazioni");
        if (Acceso) {
            TDBParams prova = chiaro;
            prova.ModoTLS = QStringLiteral("verify-ca");
            prova.CertificatoCA = c + QStringLiteral("ca.crt");
            const QString errore = apri(prova);
            if (!errore.isEmpty())
                return QStringLiteral("il server non carica il certificato di prova: ") + errore;
        }
        return {};
    }
    // A workstation's login role on the open archive's schema, granted what Diritti say ("%1" the
    // role, "%2" the schema); dropped at the end.
    void CreaRuolo(const QStringList &Diritti)
    {
        const QString schema = RigheQuery(QStringLiteral("select current_schema()")).value(0);
        ruolo = QStringLiteral("postazione_") + QString::number(QCoreApplication::applicationPid());
        for (const QString &sql : QStringList{QStringLiteral("create role %1 login password 'p1'")} + Diritti)
            ASSERT_TRUE(comando(chiaro, QString(sql).replace(QStringLiteral("%1"), ruolo).replace(QStringLiteral("%2"), schema)))
                << sql.toStdString();
    }
    // The program connected to the owner's archive as the workstation's role; the owner's
    // parameters stay in proprietario.
    void ConnettiComePostazione()
    {
        proprietario = UniDB->Parametri();
        FreeConnessioneSQLServer();
        TDBParams postazione = proprietario;
        postazione.LoginModificato = true;
        postazione.Authentication = QStringLiteral("auServer");
        postazione.Username = ruolo;
        postazione.Password = QStringLiteral("p1");
        ASSERT_TRUE(CreaConnessioneSQLServer(postazione));
        ASSERT_TRUE(ConnettiDatabase(proprietario.Database)) << host.Testi().join(u'|').toStdString();
    }
    TMessaggiScriptati host;
    TDBParams chiaro, predefinita, proprietario;
    std::unique_ptr<QLockFile> turno;
    QTemporaryDir certificati;
    QStringList impostate;
    QString ruolo;
};

} // namespace

TEST_F(DbConnessioneTLS, SenzaTLSRifiutataSalvoSceltaEsplicita)
{
    // by default the server must prove who it is over TLS
    EXPECT_EQ(TDialettoPostgres::ModoTLSEffettivo(predefinita), QStringLiteral("verify-full"));
    // an older unverified mode counts as the default
    TDBParams vecchia = predefinita;
    vecchia.ModoTLS = QStringLiteral("prefer");
    EXPECT_EQ(TDialettoPostgres::ModoTLSEffettivo(vecchia), QStringLiteral("verify-full"));
    // a local socket carries no TLS
    TDBParams socket = predefinita;
    socket.Server = QStringLiteral("/var/run/postgresql");
    EXPECT_TRUE(TDialettoPostgres::ModoTLSEffettivo(socket).isEmpty());

    // A server without TLS, and one with TLS whose certificate the workstation cannot verify (as a
    // stock Debian server's own): the default is refused, in words that name the cause; only the
    // explicit choice connects, in clear, and the program's status says so.
    const struct {
        const char *Server;
        bool TLS;
        const char *CertificatoCA;  // a file of the test's folder; empty: none given
        const char *Rifiuto;
    } casi[] = {
        {"senza TLS", false, "", "Il server non accetta connessioni cifrate (TLS)"},
        {"con TLS, certificato CA assente", true, "manca.crt", "Manca il certificato CA che verifica il server"},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Server);
        const QString errore = ImpostaTLS(caso.TLS);
        if (!errore.isEmpty())
            GTEST_SKIP() << errore.toStdString();
        TDBParams rifiutata = predefinita, vecchiaRifiutata = vecchia;
        if (*caso.CertificatoCA)
            rifiutata.CertificatoCA = vecchiaRifiutata.CertificatoCA = certificati.filePath(QString::fromUtf8(caso.CertificatoCA));
        for (const TDBParams &p : {rifiutata, vecchiaRifiutata})
            EXPECT_TRUE(apri(p).startsWith(QString::fromUtf8(caso.Rifiuto))) << apri(p).toStdString();

        // the explicit choice connects, and the program's status says the connection is in clear
        QString stato;
        EXPECT_EQ(apri(chiaro, &stato), QString());
        EXPECT_EQ(stato, QStringLiteral("Connessione NON cifrata con ") + chiaro.Server);
        ASSERT_TRUE(CreaConnessioneSQLServer(chiaro));
        EXPECT_EQ(StatoConnessioneDatabase(), QStringLiteral("Connessione NON cifrata con ") + chiaro.Server);
        FreeConnessioneSQLServer();
        EXPECT_TRUE(StatoConnessioneDatabase().isEmpty());

        // the program's own connection with the default: refused, the reason told under the message
        host.Mostrati.clear();
        EXPECT_FALSE(CreaConnessioneSQLServer(rifiutata));
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Testi()[0].contains(QString::fromUtf8(caso.Rifiuto))) << host.Testi()[0].toStdString();
        FreeConnessioneSQLServer();
    }
}

TEST_F(DbConnessioneTLS, ServerVerificatoConIlCertificatoCA)
{
    const QString errore = ImpostaTLS(true);
    if (!errore.isEmpty())
        GTEST_SKIP() << errore.toStdString();
    const QString c = certificati.path() + u'/';
    TDBParams verificata = predefinita;
    verificata.Server = QStringLiteral("localhost");
    verificata.CertificatoCA = c + QStringLiteral("ca.crt");
    QString stato;
    EXPECT_EQ(apri(verificata, &stato), QString());
    EXPECT_EQ(stato, QStringLiteral("Connessione cifrata (TLS) con localhost"));

    // a certificate that the CA of the settings did not sign
    TDBParams altraCA = verificata;
    altraCA.CertificatoCA = c + QStringLiteral("altra.crt");
    EXPECT_TRUE(apri(altraCA).startsWith(QStringLiteral("Il server non è verificabile"))) << apri(altraCA).toStdString();
    // the server named otherwise than its certificate: refused, unless only the certificate is checked
    TDBParams perIndirizzo = verificata;
    perIndirizzo.Server = QStringLiteral("127.0.0.1");
    EXPECT_TRUE(apri(perIndirizzo).startsWith(QStringLiteral("Il server non è verificabile"))) << apri(perIndirizzo).toStdString();
    perIndirizzo.ModoTLS = QStringLiteral("verify-ca");
    EXPECT_EQ(apri(perIndirizzo, &stato), QString());
    EXPECT_EQ(stato, QStringLiteral("Connessione cifrata (TLS) con 127.0.0.1"));
}

// The set-up the README gives an office: the archive made by the owner, a workstation's role with
// the rights on data only. It reads and writes rows; a new table is refused with words that say
// how the structure is changed.
TEST_F(DbConnessioneTLS, RuoloDellaPostazioneSoloSuiDati)
{
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    FreeLocks();
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_prova"), campi));
    const QString schema = RigheQuery(QStringLiteral("select current_schema()")).value(0);
    ASSERT_NO_FATAL_FAILURE(CreaRuolo({QStringLiteral("grant usage on schema %2, redditi_locks to %1"),
                                       QStringLiteral("grant select, insert, update, delete on all tables in schema %2, redditi_locks to %1"),
                                       QStringLiteral("grant usage on all sequences in schema %2, redditi_locks to %1")}));
    ASSERT_NO_FATAL_FAILURE(ConnettiComePostazione());
    ASSERT_TRUE(InitLocks(proprietario.Database)) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(InsertValoreCampo(QStringLiteral("quadro_prova"), {QStringLiteral("key1")}, {QStringLiteral("RSSMRA80A01H501U")}));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from quadro_prova")), QStringList{QStringLiteral("RSSMRA80A01H501U")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // the program tells what the server grants this role
    EXPECT_EQ(DirittiDatabase(), QStringLiteral("Il ruolo \"%1\" di questa postazione modifica i dati (account del programma "
                                                "compresi) ma non la struttura dell'archivio.")
                                     .arg(ruolo));
    EXPECT_FALSE(CreaTabella(QStringLiteral("quadro_nuovo"), campi));
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_TRUE(host.Testi().last().contains(QStringLiteral("Il server non consente l'operazione al ruolo di questa postazione")))
        << host.Testi().last().toStdString();
    // a role granted the structure is told it should not be a workstation's
    ASSERT_TRUE(comando(chiaro, QStringLiteral("grant create on schema %2 to %1").arg(ruolo, schema)));
    EXPECT_TRUE(DirittiDatabase().contains(QStringLiteral("può cambiare la struttura dell'archivio e gli account del programma")))
        << DirittiDatabase().toStdString();
    FreeLocks();
    FreeConnessioneSQLServer();
    // the owner's connection back, for the archive to be removed
    ASSERT_TRUE(CreaConnessioneSQLServer(proprietario));
    ASSERT_TRUE(ConnettiDatabase(proprietario.Database));
}

// A workstation's role that may not read a table of the archive: its backup is refused with what
// was not done and which right is missing, in Italian; pg_dump's own words only in the detail.
TEST_F(DbConnessioneTLS, BackupDellaPostazioneSenzaIlDirittoDiLettura)
{
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_prova"), campi));
    ASSERT_TRUE(CreaTabella(QStringLiteral("quadro_riservato"), campi));
    ASSERT_NO_FATAL_FAILURE(CreaRuolo({QStringLiteral("grant usage on schema %2 to %1"), QStringLiteral("grant select on %2.quadro_prova to %1")}));
    ASSERT_NO_FATAL_FAILURE(ConnettiComePostazione());
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("backup.bak"));
    host.Mostrati.clear();
    EXPECT_FALSE(BackupDatabase(proprietario.Database, file, QString(), QString(), true));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
    const TRichiestaDialogo &d = host.Mostrati[0];
    EXPECT_TRUE(d.Contenuto.startsWith(QStringLiteral("Il backup dell'archivio ") + proprietario.Database +
                                       QStringLiteral(" non è stato scritto: il ruolo \"") + ruolo +
                                       QStringLiteral("\" non ha sul server il diritto di leggere la tabella ")))
        << d.Contenuto.toStdString();
    EXPECT_TRUE(d.Contenuto.contains(QStringLiteral("quadro_riservato"))) << d.Contenuto.toStdString();
    EXPECT_FALSE(d.Contenuto.contains(QStringLiteral("permission denied"))) << d.Contenuto.toStdString();
    EXPECT_TRUE(d.Dettagli.contains(QStringLiteral("permission denied"))) << d.Dettagli.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    FreeConnessioneSQLServer();
    ASSERT_TRUE(CreaConnessioneSQLServer(proprietario));
    ASSERT_TRUE(ConnettiDatabase(proprietario.Database));
}
