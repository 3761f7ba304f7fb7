// The login to an office server set up as the README says (TLS only, one role per workstation in
// the group of the workstations), on a cluster of the suite's own: a refused login says the same
// whether the role or the password was wrong and slows down as a program account's does; a
// connection in clear that the server refuses says why.
#include "database/core/finestre/loginsql.h"
#include "database/ui/loginsqlform.h"
#include "foundation/core/sistema/attesatentativi.h"
#include "support/certificatiprova.h"
#include "support/clusterprova.h"
#include "support/testsupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString PasswordPostazione = QStringLiteral("Postazione1-segreta");

class DbAccessoServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (BackendDiTest() != TBackend::PostgreSQL)
            return;
        cluster = new TClusterProva;
        const QString c = cluster->Cartella();
        if (!CreaCertificatiProva(c, QStringLiteral("DNS:localhost,IP:127.0.0.1"))) {
            preparazione = QStringLiteral("openssl non riuscito");
            return;
        }
        for (const QString &f : {c + QStringLiteral("/server.crt"), c + QStringLiteral("/server.key")})
            if (!TClusterProva::AlServer(f)) {
                preparazione = QStringLiteral("file non assegnabile all'utente postgres: ") + f;
                return;
            }
        // the office's rules: the workstations' group, over TLS only
        pronto = cluster->Crea(QStringLiteral("hostssl redditi +studio 127.0.0.1/32 scram-sha-256"),
                               QStringLiteral("-c ssl=on -c ssl_cert_file=%1/server.crt -c ssl_key_file=%1/server.key").arg(c),
                               preparazione) &&
                 cluster->Sql(QStringLiteral("create role studio nologin; create role postazione1 login password '%1' in role studio; "
                                             "create database redditi;")
                                  .arg(PasswordPostazione),
                              QStringLiteral("postgres"), &preparazione);
    }
    static void TearDownTestSuite()
    {
        delete cluster;
        cluster = nullptr;
    }
    void SetUp() override
    {
        if (BackendDiTest() != TBackend::PostgreSQL)
            GTEST_SKIP() << "solo per il server dell'ufficio";
        if (!pronto) {
            if (qEnvironmentVariableIsSet("CI"))
                FAIL() << "server di prova non preparato: " << preparazione.toStdString();
            GTEST_SKIP() << "server di prova non preparato: " << preparazione.toStdString();
        }
        ImpostaOrologioAccesso([this] { return adesso; });
    }
    void TearDown() override { ImpostaOrologioAccesso({}); }

    // The window as a workstation fills it from the README: the server by its certificate's name,
    // the default verified connection with the office's CA, its role and password.
    static void compila(TLoginSQLForm &Form, const QString &Utente, const QString &Password)
    {
        Form.PostgreSQL = true;
        Form.Server = QStringLiteral("localhost");
        Form.Porta = cluster->Porta();
        Form.DatabaseServer = QStringLiteral("redditi");
        Form.CertificatoCA = cluster->Cartella() + QStringLiteral("/ca.crt");
        Form.ImpostaModificaAccesso(true);
        Form.ImpostaAutenticazione(1);
        Form.Username = Utente;
        Form.Password = Password;
    }

    static inline TClusterProva *cluster = nullptr;
    static inline QString preparazione;
    static inline bool pronto = false;
    QDateTime adesso{QDate(2026, 5, 4), QTime(9, 0), Qt::UTC};
    TMessaggiScriptati host;
};

} // namespace

// An unknown role and a known role's wrong password: the same words, and no word of the server,
// which would tell the two apart. Each further failure of a role waits as an account's does: the
// fifth attempt, right after the fourth failure, is refused before it reaches the server, the
// right password too, until the wait is over.
TEST_F(DbAccessoServer, RuoloIgnotoEPasswordSbagliataStessoMessaggioEAttesaCrescente)
{
    struct Caso {
        QString Utente, Password;
    };
    const QList<Caso> casi = {{QStringLiteral("ignoto"), QStringLiteral("qualsiasi")},
                              {QStringLiteral("postazione1"), QStringLiteral("sbagliata")}};
    QList<TRichiestaDialogo> rifiuti;
    for (const Caso &c : casi) {
        TLoginSQLForm form{TDBParams()};
        compila(form, c.Utente, c.Password);
        host.Mostrati.clear();
        EXPECT_FALSE(form.TestConnessione());
        ASSERT_EQ(host.Mostrati.size(), 1) << c.Utente.toStdString();
        rifiuti << host.Mostrati[0];
        const QString tutto = host.Mostrati[0].Contenuto + host.Mostrati[0].Dettagli;
        for (const char *parola : {"authentication", "entry", "ignoto", "does not exist", "sbagliata"})
            EXPECT_FALSE(tutto.contains(QLatin1String(parola))) << parola << ": " << tutto.toStdString();
    }
    EXPECT_EQ(rifiuti[0].Contenuto, rifiuti[1].Contenuto);
    EXPECT_EQ(rifiuti[0].Dettagli, rifiuti[1].Dettagli);
    EXPECT_EQ(rifiuti[0].Contenuto,
              QStringLiteral("Impossibile connettersi al server: localhost\r\nAccesso negato dal server: nome utente o password non "
                             "validi, oppure utente non ammesso da questa postazione. Controllare nome utente e password; se sono "
                             "giusti, rivolgersi a chi gestisce il server."));

    // postazione1 failed once; three more failures a minute apart, then the fifth attempt at once
    TLoginSQLForm form{TDBParams()};
    compila(form, QStringLiteral("postazione1"), QStringLiteral("sbagliata"));
    for (int i = 0; i < 3; ++i) {
        adesso = adesso.addSecs(60);
        EXPECT_FALSE(form.TestConnessione());
    }
    host.Mostrati.clear();
    form.Password = PasswordPostazione;
    EXPECT_FALSE(form.TestConnessione());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Troppi tentativi non riusciti.\r\nRiprovare tra 10 secondi.")});
    EXPECT_FALSE(form.Connetti());
    adesso = adesso.addSecs(4);
    host.Mostrati.clear();
    EXPECT_FALSE(form.TestConnessione());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Troppi tentativi non riusciti.\r\nRiprovare tra 6 secondi.")});
    // the wait over, the right password connects and the failures are forgotten
    adesso = adesso.addSecs(6);
    host.Mostrati.clear();
    EXPECT_TRUE(form.TestConnessione()) << host.TestiUniti().toStdString();
    form.Password = QStringLiteral("sbagliata");
    host.Mostrati.clear();
    EXPECT_FALSE(form.TestConnessione());
    EXPECT_FALSE(form.TestConnessione());
    EXPECT_EQ(host.Testi().count(rifiuti[0].Contenuto), 2) << host.TestiUniti().toStdString();
}

// "Non cifrata" chosen in the window, after its question, against a server that takes TLS only:
// the reason in Italian, the server's words under the detail.
TEST_F(DbAccessoServer, NonCifrataRifiutataDalServerDiceCheVuoleLaCifratura)
{
    TLoginSQLForm form{TDBParams()};
    compila(form, QStringLiteral("postazione1"), PasswordPostazione);
    TLoginSQLFormQt finestra(form);
    host.Rispondi(100);  // Sì: without encryption
    finestra.EditModoTLS->setFocus();
    QTest::keyClick(finestra.EditModoTLS, Qt::Key_End);
    ASSERT_EQ(form.ModoTLS, QStringLiteral("disable")) << host.TestiUniti().toStdString();
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.endsWith(QStringLiteral("Rinunciare alla cifratura della connessione?")));
    host.Mostrati.clear();
    finestra.ButtonTest->click();
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringLiteral("Impossibile connettersi al server: localhost\r\nIl server accetta solo connessioni cifrate (TLS): scegliere "
                             "una connessione cifrata alla voce \"Connessione\" dei parametri di connessione."));
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("no encryption"))) << host.Mostrati[0].Dettagli.toStdString();
    // back to the encrypted default: it connects
    QTest::keyClick(finestra.EditModoTLS, Qt::Key_Home);
    host.Mostrati.clear();
    finestra.ButtonTest->click();
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Test di connessione al server: localhost avvenuta con successo")});
}
