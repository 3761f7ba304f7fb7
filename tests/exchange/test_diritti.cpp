// The commands that delete or overwrite data, each driven through its own entry: without program
// accounts they run for anyone; with accounts a standard user or a cancelled login is refused
// before the command's first question, an administrator goes on, and the right ends with the
// command (the next one asks again).
#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/accounts/loginaccount.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/definizioni/nometabellares.h"
#include "database/core/finestre/cambiadatabase.h"
#include "database/core/finestre/configurazione.h"
#include "database/core/finestre/loginsql.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "exchange/core/importadichiaranti.h"
#include "exchange/core/ripresaascii.h"
#include "exchange/ui/manutenzione/cancellazionecodiciform.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/servizi/diritti.h"
#include "foundation/ui/principale/ribbon.h"
#include "support/testsupport.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <sodium.h>

#include <gtest/gtest.h>

namespace {

// Runs six database commands behind their administrator check and looks for a sign that each one
// got past it. The fixture opens a test archive, installs the rights service and replaces the
// login, connection and file windows with scripted ones that count their openings. comandi() pairs
// each command with its sign, and esegui() clears the signs, runs the command and reads its sign
// back. A test picks who logs in through chi and password before calling esegui(). A second test
// moves the clock to let a login expire.
class TFinestreDiritti : public TInterfacciaFinestre {
public:
    TFinestreDiritti() { ImpostaInterfacciaFinestre(this); }
    ~TFinestreDiritti() override { ImpostaInterfacciaFinestre(nullptr); }
    QString ScegliFile(const QString &, const QString &, const QString &) override
    {
        // The count is the sign used by the restore command; the empty path returned gives it no
        // file to work on.
        ++FileChiesti;
        return {};
    }
    int FileChiesti = 0;
};

class DbDiritti : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // The program's connection settings must point at the test archive before the commands
        // run, since the forms are built without being given a database.
        PrgConf.DBParams = archivio.Parametri();
        ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
        // The libsodium minimum limits keep password hashing quick, as the tests save accounts and
        // log in many times. TearDown puts the normal cost back.
        ImpostaCostoHashPassword(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        // Resource ids 0 and 3 resolve to the two tables created below, and another id gives an
        // empty name.
        ImpostaRisolviNomeTabellaRes([](int IdRes, bool) {
            return IdRes == 0 ? QStringLiteral("anagrafica") : IdRes == 3 ? QStringLiteral("frontespizio") : QString();
        });
        // The selection of declarants reads table 3, frontespizio, with denominazi as its name
        // column; this must agree with the columns created in the loop below.
        PrgConf.SelDich.IdRes = 3;
        PrgConf.SelDich.NomeCampoCognome = QStringLiteral("denominazi");
        PrgConf.SelDich.NomeCampoNome.clear();
        for (const QString &t : {QStringLiteral("anagrafica"), QStringLiteral("frontespizio")}) {
            TListaCampiDef campi;
            AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
            AggiungiCampoListaCampi(campi, t == QLatin1String("anagrafica") ? QStringLiteral("cogn_rag_s") : QStringLiteral("denominazi"),
                                    tcText, 60);
            ASSERT_TRUE(CreaTabella(t, campi));
        }
        ImpostaUtenteConnesso(QString());
        InstallaDirittiAmministratore();
        TFinestreAccounts f;
        // Stands in for the login window. An empty chi acts as a cancelled login, while a name
        // goes through the real TLoginAccount, so a wrong password would fail here too.
        f.Login = [this](TLoginAccount &l) {
            ++login;
            if (chi.isEmpty())
                return false;
            l.Carica();
            l.ImpostaNome(chi);
            return l.Conferma(password);
        };
        ImpostaFinestreAccounts(std::move(f));
        // Returning false closes the connection window as cancelled, so the parameters in use stay
        // as they are.
        ImpostaFinestraLoginSQL([this](TLoginSQLForm &) {
            ++finestraConnessione;
            return false;
        });
        secondario = archivio.Parametri().Database + QStringLiteral("_b");
    }
    void TearDown() override
    {
        // The scripted windows capture this fixture, so they are removed before it is destroyed.
        ImpostaFinestraLoginSQL({});
        ImpostaFinestreAccounts({});
        ImpostaServiziDiritti({});
        ImpostaUtenteConnesso(QString());
        RipristinaCostoHashPassword();
        ImpostaRisolviNomeTabellaRes(nullptr);
        PrgConf.SelDich = {};
        // secondario is still empty when SetUp stopped early. Otherwise the database may remain
        // from a refused deletion and has to be dropped here.
        if (!secondario.isEmpty() && EsisteDatabase(secondario))
            EliminaDatabase(secondario);
        FreeLocks();
    }

    // One command and the sign that it went on past the right (it reached its own first step).
    struct TComando {
        // Must match the operation name shown in the refusal, because the test builds the expected
        // message from it.
        QString Nome;
        std::function<void()> Esegui;
        // Reads counters, messages or the database as the command left them, so it has to be
        // called straight after Esegui.
        std::function<bool()> Proseguito;
    };
    // The lambdas capture the fixture and not its values, so chi, password and the counters are
    // read when a command runs, not when the list is built.
    QList<TComando> comandi()
    {
        return {
            {QStringLiteral("Elimina database"),
             [this] {
                 // A refused run leaves the database in place and a successful one drops it, so it
                 // is created again just when it is gone.
                 if (!EsisteDatabase(secondario))
                     ASSERT_TRUE(CreaDatabase(secondario));
                 TCambiaDatabaseForm form;
                 for (int i = 0; i < form.Righe().size(); ++i)
                     if (form.Righe()[i].Nome.compare(secondario, Qt::CaseInsensitive) == 0)
                         form.ImpostaRigaFocus(i);
                 host.Rispondi(100);  // "Si" to the question, when it comes
                 form.Elimina();
             },
             [this] { return !EsisteDatabase(secondario); }},
            {QStringLiteral("Cancellazione dichiaranti"),
             [this] {
                 // The window needs a record to select, otherwise there would be nothing to delete
                 // and no completion message.
                 ASSERT_TRUE(InsertValoreCampo(QStringLiteral("frontespizio"), {QStringLiteral("key1"), QStringLiteral("denominazi")},
                                               {CfPersonaProva, QStringLiteral("ROSSI SNC")}));
                 TDeleteDichForm finestra;
                 finestra.BuildForm();
                 finestra.SelezionaTutti(true);
                 host.Rispondi(100);
                 finestra.Bottone(TDeleteCodiciForm::cmdElimina)->trigger();
                 // A refused run leaves the record behind; emptying the table lets the next run
                 // insert the same key again.
                 EseguiSQL(QStringLiteral("delete from frontespizio"));
             },
             [this] { return host.Testi().contains(QStringLiteral("Operazione completata")); }},
            {QStringLiteral("Restore database"),
             [this] {
                 TConfigForm form(1);
                 form.EseguiRestore();
             },
             [this] { return finestre.FileChiesti > 0; }},
            {QStringLiteral("Modifica parametri di connessione al database"),
             [] {
                 TConfigForm form;
                 form.ModificaParametriConnessione();
             },
             [this] { return finestraConnessione > 0; }},
            {QStringLiteral("Importazione dichiaranti"),
             [this] { ImportaDichiaranti(cartella.filePath(QStringLiteral("manca")), {CfPersonaProva}, {}); },
             [this] { return host.Testi().contains(QStringLiteral("Percorso non trovato")); }},
            {QStringLiteral("Importazione da file esterno"), [] { ImportaFileScambio(QString()); },
             [this] { return host.Testi().contains(QStringLiteral("File non trovato")); }},
        };
    }
    // Runs the command from a clean slate; true when it went on.
    bool esegui(const TComando &c)
    {
        // Old signs would make a refused command look as if it had gone on. The login counter is
        // left alone here, and the tests reset it where they need to.
        host.Mostrati.clear();
        finestre.FileChiesti = 0;
        finestraConnessione = 0;
        c.Esegui();
        return c.Proseguito();
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
    TFinestreDiritti finestre;
    QTemporaryDir cartella;
    // secondario is the database to be deleted; chi and password are what the scripted login
    // types.
    QString secondario, chi, password;
    int login = 0, finestraConnessione = 0;
};

} // namespace

TEST_F(DbDiritti, ComandiDistruttiviSenzaEConAmministratore)
{
    // without program accounts every user runs them, and nobody is asked to log in
    for (const TComando &c : comandi())
        EXPECT_TRUE(esegui(c)) << c.Nome.toStdString() << ": " << host.Testi().join(u'|').toStdString();
    // esegui() does not reset this counter, so zero covers all six commands together.
    EXPECT_EQ(login, 0);

    // Saving accounts is what turns the check on: the same commands that ran freely above now ask
    // for a login.
    ASSERT_TRUE(SalvaAccount({QStringLiteral("ADMIN"), taAmministratore, {}, {}, 1, 1, QStringLiteral("segreta1"), {}, {}, {}}));
    ASSERT_TRUE(SalvaAccount({QStringLiteral("MARIO"), taUtenteStandard, {}, {}, 1, 0, QStringLiteral("mario123"), {}, {}, {}}));
    for (const TComando &c : comandi()) {
        const std::string nome = c.Nome.toStdString();
        // a standard user is refused, the command named; nothing of the command happens
        chi = QStringLiteral("MARIO");
        password = QStringLiteral("mario123");
        login = 0;
        EXPECT_FALSE(esegui(c)) << nome;
        EXPECT_EQ(login, 1) << nome;
        // The whole list is compared, so a question asked by the command before or after the
        // refusal would fail the test too.
        EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Per questa operazione è necessario avere i diritti di amministratore\r\n"
                                                           "Operazione: ") + c.Nome})
            << nome;
        // a cancelled login, silently
        chi.clear();
        EXPECT_FALSE(esegui(c)) << nome;
        EXPECT_TRUE(host.Mostrati.isEmpty()) << nome << ": " << host.Testi().join(u'|').toStdString();
        // an administrator goes on, and the right ends with the command
        chi = QStringLiteral("ADMIN");
        password = QStringLiteral("segreta1");
        login = 0;
        EXPECT_TRUE(esegui(c)) << nome << ": " << host.Testi().join(u'|').toStdString();
        EXPECT_EQ(login, 1) << nome;
        // The user is already cleared when the command returns, so the next command cannot use
        // this login.
        EXPECT_TRUE(UtenteConnesso().isEmpty()) << nome;
    }
}

// The technician tools keep a login for a few minutes of use; unused for longer it is over.
TEST_F(DbDiritti, IlDirittoScadeDopoQualcheMinutoInattivo)
{
    ASSERT_TRUE(SalvaAccount({QStringLiteral("ADMIN"), taAmministratore, {}, {}, 1, 1, QStringLiteral("segreta1"), {}, {}, {}}));
    QDateTime adesso = QDateTime::currentDateTimeUtc();
    // The clock reads the local variable by reference, so moving adesso moves the time seen by the
    // access code.
    ImpostaOrologioAccesso([&adesso] { return adesso; });
    chi = QStringLiteral("ADMIN");
    password = QStringLiteral("segreta1");
    EXPECT_TRUE(RichiediDirittiAmministratore());
    EXPECT_EQ(login, 1);
    // Ten seconds short of the limit the login still holds, and this request counts as a new use.
    adesso = adesso.addSecs(MinutiAccessoInattivo * 60 - 10);
    EXPECT_TRUE(RichiediDirittiAmministratore());
    EXPECT_EQ(login, 1);
    // Idle time is now the limit plus one second, counted from the last request and not from the
    // login.
    adesso = adesso.addSecs(MinutiAccessoInattivo * 60 + 1);
    // This query just reports the state, without opening the login window: the counter reaches 2
    // through the request that follows.
    EXPECT_FALSE(IsUtenteAmministratore());
    EXPECT_TRUE(UtenteConnesso().isEmpty());
    EXPECT_TRUE(RichiediDirittiAmministratore());
    EXPECT_EQ(login, 2);
    // The clock refers to a local variable, so it must be removed before the test returns.
    ImpostaOrologioAccesso({});
}
