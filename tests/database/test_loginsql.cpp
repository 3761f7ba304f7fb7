/*
 * These tests drive the login form without a window: they fill its fields, call TestConnessione
 * and Connetti, then read back the messages, the focus and the record returned by Parametri. A
 * TMessaggiScriptati object collects the messages shown and supplies scripted answers. The
 * LoginSQL tests cover the input checks and the access fields, while the DbLoginSQL tests work
 * against the backend chosen for the test run. The order of the setters matters throughout,
 * because ImpostaAutenticazione empties the user and password.
 */
#include "database/core/finestre/loginsql.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A PostgreSQL choice with its own access, as the user fills the window.
TLoginSQLForm formPostgres(const QString &server, const QString &utente, const QString &password)
{
    TDBParams p;
    p.Database = QStringLiteral("Fiscali");
    TLoginSQLForm form(p);
    form.PostgreSQL = true;
    form.Server = server;
    form.ImpostaModificaAccesso(true);
    // Username and Password must be assigned after this call, which would otherwise clear them and
    // make every case stop at the missing user.
    form.ImpostaAutenticazione(1);
    form.Username = utente;
    form.Password = password;
    return form;
}

} // namespace

// The input checks stop at the first field that is missing, with its message and its focus.
TEST(LoginSQL, ControlliInOrdine)
{
    // Prepara spoils a form that is otherwise complete; Messaggio and Focus are what the first
    // failing check must give.
    struct TCaso {
        const char *Nome;
        std::function<void(TLoginSQLForm &)> Prepara;
        const char *Messaggio;
        TCampoLogin Focus;
    };
    // Cases that clear two fields prove the order of the checks: with both Server and Username
    // empty, only "Server non selezionato" may appear. The folder made of two spaces shows that
    // blanks count as missing.
    const QList<TCaso> casi = {
        {"cartella", [](TLoginSQLForm &f) { f.PostgreSQL = false; f.CartellaSQLite = QStringLiteral("  "); },
         "Cartella dati non selezionata", clCartella},
        {"server prima dell'utente", [](TLoginSQLForm &f) { f.Server.clear(); f.Username.clear(); }, "Server non selezionato",
         clServer},
        {"autenticazione", [](TLoginSQLForm &f) { f.Autenticazione = -1; }, "Autenticazione non selezionata", clAutenticazione},
        {"utente prima della password", [](TLoginSQLForm &f) { f.Username.clear(); f.Password.clear(); },
         "Nome utente non inserito", clUtente},
        {"password", [](TLoginSQLForm &f) { f.Password.clear(); }, "Password non inserita", clPassword},
    };
    for (const TCaso &c : casi) {
        // A new host for each case keeps the messages of earlier cases out of the exact comparison
        // below.
        TMessaggiScriptati host;
        TLoginSQLForm form = formPostgres(QStringLiteral("db.studio"), QStringLiteral("mario"), QStringLiteral("x"));
        c.Prepara(form);
        EXPECT_FALSE(form.TestConnessione()) << c.Nome;
        EXPECT_FALSE(form.Connetti()) << c.Nome;
        // One message comes from TestConnessione and one from Connetti, so the same text twice
        // shows that both run the same checks and that neither goes on to a second field.
        EXPECT_EQ(host.Testi(), QStringList({QString::fromUtf8(c.Messaggio), QString::fromUtf8(c.Messaggio)})) << c.Nome;
        EXPECT_EQ(form.CampoFocus(), c.Focus) << c.Nome;
    }
}

// The access fields follow "Modifica parametri di accesso al database" and the authentication.
TEST(LoginSQL, CampiDiAccesso)
{
    TDBParams p;
    p.Backend = TBackend::PostgreSQL;
    p.LoginModificato = true;
    // The stored text "auServer" must come out as index 1 in the form, the choice that has a typed
    // user and password.
    p.Authentication = QStringLiteral("auServer");
    p.Username = QStringLiteral("mario");
    p.Password = QStringLiteral("segreta");
    p.SalvaPassword = true;
    TLoginSQLForm form(p);
    EXPECT_TRUE(form.CredenzialiModificabili());
    EXPECT_EQ(form.Autenticazione, 1);
    EXPECT_EQ(form.Username, QStringLiteral("mario"));
    EXPECT_TRUE(form.SalvaPassword);
    // Unticked: the operating-system user, nothing to type.
    form.ImpostaModificaAccesso(false);
    EXPECT_FALSE(form.AccessoModificabile());
    EXPECT_EQ(form.Autenticazione, 0);
    EXPECT_TRUE(form.Username.isEmpty() && form.Password.isEmpty());
    // Ticked again: the record's own access comes back; a change to user and password empties them.
    form.ImpostaModificaAccesso(true);
    EXPECT_EQ(form.Password, QStringLiteral("segreta"));
    // The password was present just before, so the empty fields are the effect of this call alone.
    form.ImpostaAutenticazione(1);
    EXPECT_TRUE(form.Username.isEmpty() && form.Password.isEmpty());
    // Access is still ticked here, yet choice 0 takes no typed credentials, so both conditions are
    // needed to edit them.
    form.ImpostaAutenticazione(0);
    EXPECT_FALSE(form.CredenzialiModificabili());
}

// The test and a refused connection leave the record as it was, and say why it failed in Italian.
TEST(DbLoginSQL, ErroreDelDriverERecordInvariato)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    TDBParams originali;
    // The record starts as SQLite with a known folder, so the checks at the end can tell if a
    // failed attempt wrote any form field into it.
    originali.Backend = TBackend::SQLite;
    originali.CartellaSQLite = cartella.path();
    originali.Database = QStringLiteral("Fiscali");
    TLoginSQLForm form(originali);
    QString atteso;
    if (BackendDiTest() == TBackend::PostgreSQL) {
        const TDBParams pg = ParametriPostgresDiTest();
        form.PostgreSQL = true;
        form.Server = pg.Server;
        form.Porta = pg.Porta;
        form.DatabaseServer = pg.DatabaseServer;
        form.ModoTLS = pg.ModoTLS;
        form.ImpostaModificaAccesso(true);
        form.ImpostaAutenticazione(1);
        form.Username = pg.Username;
        form.Password = QStringLiteral("sbagliata");
        atteso = QStringLiteral("Accesso negato dal server: nome utente o password non validi");
    } else {
        // A folder that cannot be made: its parent is a file.
        QFile file(cartella.filePath(QStringLiteral("file")));
        // Opening for writing creates the file, which must exist for the folder below it to be
        // impossible.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        form.CartellaSQLite = file.fileName() + QStringLiteral("/dati");
        atteso = QStringLiteral("Cartella dell'archivio non disponibile");
    }
    EXPECT_FALSE(form.TestConnessione());
    EXPECT_FALSE(form.Connetti());
    // One message for each failed call; the assertion also stops the test before Mostrati[0] is
    // read from an empty list.
    ASSERT_EQ(host.Mostrati.size(), 2);
    const QString errore = host.Mostrati[0].Contenuto;
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile connettersi al server: "))) << errore.toStdString();
    EXPECT_TRUE(errore.contains(atteso)) << errore.toStdString();
    // The typed password must not leak into the message or its details. This has force only on
    // PostgreSQL, as the SQLite branch never sets it.
    EXPECT_FALSE(errore.contains(QStringLiteral("sbagliata")));
    EXPECT_FALSE(host.Mostrati[0].Dettagli.contains(QStringLiteral("sbagliata")));
    EXPECT_EQ(form.Parametri().Backend, TBackend::SQLite);
    EXPECT_EQ(form.Parametri().CartellaSQLite, cartella.path());
    if (form.PostgreSQL) {
        // the right password clears the failures counted, as for every login
        form.Password = ParametriPostgresDiTest().Password;
        EXPECT_TRUE(form.TestConnessione()) << host.TestiUniti().toStdString();
    }
}

// A server or folder that already holds the main archive asks first; "No" keeps the record.
TEST(DbLoginSQL, ArchivioEsistenteChiedePrima)
{
    RICHIEDI_BACKEND();
    TArchivioTest archivio;
    // The archive is opened first so that it already exists where the form will point, which is
    // what triggers the question.
    ASSERT_TRUE(archivio.Apri());
    TDBParams p = archivio.Parametri();
    TDBParams iniziali;
    iniziali.Database = p.Database;  // the main archive's name
    // Answer 101 refuses and 100 accepts. Each round builds its form from the same iniziali, so
    // neither depends on the other.
    for (const int risposta : {101, 100}) {
        TMessaggiScriptati host;
        TLoginSQLForm form(iniziali);
        form.PostgreSQL = p.Backend == TBackend::PostgreSQL;
        form.CartellaSQLite = p.CartellaSQLite;
        form.Server = p.Server;
        form.Porta = p.Porta;
        form.DatabaseServer = p.DatabaseServer;
        form.ModoTLS = p.ModoTLS;
        form.ImpostaModificaAccesso(!p.Username.isEmpty());
        if (!p.Username.isEmpty()) {
            form.ImpostaAutenticazione(1);
            form.Username = p.Username;
            form.Password = p.Password;
            form.SalvaPassword = true;
        }
        EXPECT_TRUE(form.TestConnessione()) << host.TestiUniti().toStdString();
        EXPECT_EQ(form.Parametri().Server, QString());  // the test changes nothing
        host.Rispondi(risposta);
        EXPECT_EQ(form.Connetti(), risposta == 100) << host.TestiUniti().toStdString();
        // The first message is the outcome of the test, the second is the question asked by
        // Connetti.
        ASSERT_EQ(host.Mostrati.size(), 2);
        EXPECT_TRUE(host.Mostrati[1].Contenuto.startsWith(QStringLiteral("Attenzione: Si sta impostando una nuova \"Istanza/Server\"")));
        if (risposta == 100) {
            EXPECT_EQ(form.Parametri().Backend, p.Backend);
            // The form is given p.Server on either backend, but the record takes it only for
            // PostgreSQL.
            EXPECT_EQ(form.Parametri().Server, form.PostgreSQL ? p.Server : QString());
            EXPECT_EQ(form.Parametri().CartellaSQLite, p.CartellaSQLite);
            EXPECT_EQ(form.Parametri().Username, p.Username);
            EXPECT_EQ(form.Parametri().LoginModificato, !p.Username.isEmpty());
        } else {
            // The starting record had no folder, so an empty one means that the refused choice was
            // not copied.
            EXPECT_TRUE(form.Parametri().CartellaSQLite.isEmpty());
        }
    }
}
