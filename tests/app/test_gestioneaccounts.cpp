// The account window's checks in their order, the login with its slowing down, the manager behind
// the administrator login, its commands and the installation's service code.

#include "archivioaccounts.h"

#include "app/core/accounts/accesso.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/accounts/loginaccount.h"
#include "app/core/accounts/schedaaccount.h"
#include "app/core/principale/strumenti.h"
#include "database/core/sql/accessodati.h"
#include "support/attese.h"

#include <QProcess>

namespace {

// An empty scadenza leaves the account without an expiry date. The ASSERT returns from this helper
// alone: after a failed save the test is marked as failed but goes on.
void salva(const QString &nome, int tipo, const QString &password, const QString &scadenza = {})
{
    ASSERT_TRUE(SalvaAccount(NuovoAccount(nome, tipo, password, scadenza)));
}

// The windows as a user would drive them: each test sets what the login types and what the
// windows do.
struct TFinestreProva {
    // Read when the login window opens, not when it is installed, so a test can change them
    // between two openings.
    QString nome, password;
    // Openings, counted before anything else happens: a login that is refused still adds one.
    int login = 0, manager = 0;
    // What the user does in the open manager; when empty, the manager opens, fills its list and
    // closes.
    std::function<void(TElencoAccounts &)> azioneManager;
    // Plays the account window and returns its outcome; when empty the window reports false, as if
    // nothing had been confirmed.
    std::function<bool(TSchedaAccount &)> azioneScheda;
    // The answer to the request for the service code; an empty one stands for a cancelled request.
    QString codice;

    // The functions capture this object by address, so it must stay where it is and outlive their
    // use. The fixture holds it as a member and takes the functions out again in TearDown.
    void installa()
    {
        TFinestreAccounts f;
        f.Login = [this](TLoginAccount &l) {
            ++login;
            // Follows the order of a real window: the names are loaded, one is chosen, then the
            // password is confirmed. The result of Conferma is the result of the window.
            l.Carica();
            l.ImpostaNome(nome);
            return l.Conferma(password);
        };
        f.Manager = [this](TElencoAccounts &e) {
            ++manager;
            // The list is filled before the action runs, so that the action finds rows and a
            // current account to work on.
            e.AggiornaTreeListAccount();
            if (azioneManager)
                azioneManager(e);
        };
        // The first operand guards the call, since calling an empty std::function throws.
        f.Account = [this](TSchedaAccount &s) { return azioneScheda && azioneScheda(s); };
        f.CodiceServizio = [this](const QString &) { return codice; };
        ImpostaFinestreAccounts(std::move(f));
    }
};

class DbGestioneAccounts : public TProvaAccounts {
protected:
    void SetUp() override
    {
        TProvaAccounts::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it must
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The connected user lives outside the fixture; clearing it keeps a login made by one test
        // from giving rights to the next.
        ImpostaUtenteConnesso(QString());
        finestre.installa();
    }
    void TearDown() override
    {
        TProvaAccounts::TearDown();
        // These resets matter beyond the test: the window functions point into this fixture, and
        // the clocks set by the tests refer to local variables that end with the test body.
        ImpostaFinestreAccounts({});
        ImpostaOrologioAccesso({});
        ImpostaUtenteConnesso(QString());
    }

    TFinestreProva finestre;
};

} // namespace

// Each row passes the checks of the rows before it and fails at the next one. Exactly one message
// is expected, so the first failed check must stop the confirmation.
TEST_F(DbGestioneAccounts, ControlliDiOKNelLoroOrdine)
{
    using C = TSchedaAccount;
    // The rows with "abcdef" and "ABCDEF" get as far as the date checks because the two passwords
    // are compared without regard to capitals.
    const struct {
        const char *nome, *psw, *conferma, *scadenzaPsw;
        const char *messaggio;
        C::TCampo focus;
    } casi[] = {
        {"", "", "", "", "Nome account non inserito", C::csNome},
        {"Mario", "", "", "", "Password non inserita", C::csPassword},
        {"Mario", "abc", "", "", "Conferma password non inserita", C::csConferma},
        {"Mario", "abcde", "abc", "", "Lunghezza password non valida.\r\nMinimo 6 caratteri", C::csPassword},
        {"Mario", "abcdef", "abc", "", "Lunghezza conferma password non valida.\r\nMinimo 6 caratteri", C::csConferma},
        {"Mario", "abcdef", "abcdeg", "", "Password differenti", C::csPassword},
        {"Mario", "abcdef", "ABCDEF", "", "Data scadenza password non assegnata", C::csScadenzaPassword},
        {"Mario", "abcdef", "ABCDEF", "oggi", "Data scadenza password non valida (Scade oggi)", C::csScadenzaPassword},
        {"Mario", "abcdef", "ABCDEF", "ieri", "Data scadenza password non valida (Già scaduta)", C::csScadenzaPassword},
    };
    for (const auto &c : casi) {
        // The braces are needed: with round brackets around QString() the line would declare a
        // function instead of an object.
        TSchedaAccount s{QString()};
        ASSERT_TRUE(s.LoadInfo());
        // The fields are set after LoadInfo, which fills in defaults such as a password expiry 90
        // days ahead. An empty date in the table must replace that default to reach the "non
        // assegnata" check.
        s.Nome = QLatin1String(c.nome);
        s.Password = QLatin1String(c.psw);
        s.ConfermaPassword = QLatin1String(c.conferma);
        const QString scadenza = QLatin1String(c.scadenzaPsw);
        // The words "oggi" and "ieri" become real dates at run time, so the table does not age. An
        // empty text passes through unchanged.
        s.ScadenzaPassword = scadenza == QLatin1String("oggi") ? DataDaOggi(0) : scadenza == QLatin1String("ieri") ? DataDaOggi(-1) : scadenza;
        host.Mostrati.clear();
        EXPECT_FALSE(s.Conferma()) << c.messaggio;
        EXPECT_EQ(host.Testi(), QStringList{QString::fromUtf8(c.messaggio)});
        EXPECT_EQ(s.Focus(), c.focus) << c.messaggio;
    }
    // None of the refused confirmations may have written the account.
    EXPECT_FALSE(EsisteAccount(QStringLiteral("Mario")));
}

TEST_F(DbGestioneAccounts, SchedaNuovaEModificata)
{
    // The name is not in the archive yet, so the window opens as an insertion instead of a change.
    TSchedaAccount s(QStringLiteral("Mario"));
    ASSERT_TRUE(s.LoadInfo());
    EXPECT_EQ(s.Caption, QStringLiteral("Inserimento nuovo utente"));
    EXPECT_EQ(s.Tipo, taAmministratore);
    // For an administrator the account expiry is locked and the print rights are locked on.
    // Changing to a standard user below unlocks both and clears the print rights.
    EXPECT_FALSE(s.ScadeIlAbilitato);
    EXPECT_TRUE(s.DirittiStampa);
    EXPECT_FALSE(s.DirittiStampaAbilitato);
    EXPECT_EQ(s.ScadenzaPassword, DataDaOggi(90));
    s.CambiaTipo(taUtenteStandard);
    EXPECT_TRUE(s.ScadeIlAbilitato);
    EXPECT_TRUE(s.DirittiStampaAbilitato);
    EXPECT_FALSE(s.DirittiStampa);
    s.ScadeIl = DataDaOggi(30);
    s.Password = s.ConfermaPassword = QStringLiteral("segreto1");
    // Turning the password expiry off also empties and locks its date. Conferma then accepts the
    // empty date, which it refuses as "non assegnata" while the expiry is in force.
    s.CambiaDisabilitaScadenza(true);
    EXPECT_TRUE(s.ScadenzaPassword.isEmpty());
    EXPECT_FALSE(s.ScadenzaPasswordAbilitata);
    s.Descrizione = QStringLiteral("Segreteria");
    ASSERT_TRUE(s.Conferma());
    TAccountData d;
    // Read back from the store, to check what was written and not what the window still holds.
    ASSERT_TRUE(LeggiAccount(QStringLiteral("Mario"), d));
    EXPECT_EQ(d.Tipo, taUtenteStandard);
    EXPECT_EQ(d.DataScadenzaAccount, DataDaOggi(30));
    EXPECT_EQ(d.DisabilitaScadenzaPassword, 1);
    EXPECT_TRUE(d.DataScadenzaPassword.isEmpty());
    EXPECT_EQ(d.DirittiDiStampa, 0);
    EXPECT_TRUE(VerificaPasswordAccount(QStringLiteral("mario"), QStringLiteral("SEGRETO1")));

    // Changing it opens with empty passwords, which must be typed again.
    TSchedaAccount m(QStringLiteral("mario"));
    // "mario" finds the stored "Mario", and the caption shows the stored spelling. The name is
    // locked here; renaming is a command of the manager.
    ASSERT_TRUE(m.LoadInfo());
    EXPECT_EQ(m.Caption, QStringLiteral("Modifica account - Mario"));
    EXPECT_FALSE(m.NomeAbilitato);
    EXPECT_TRUE(m.Variazione());
    EXPECT_TRUE(m.Password.isEmpty());
    EXPECT_TRUE(m.DisabilitaScadenzaPassword);
    m.Descrizione = QStringLiteral("Archivio");
    host.Mostrati.clear();
    EXPECT_FALSE(m.Conferma());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Password non inserita")});
    // A text that is no date is refused rather than lost.
    m.Password = m.ConfermaPassword = QStringLiteral("segreto2");
    // February has no 31st. The passwords just typed are valid, so the confirmation gets past
    // their checks and stops at this date.
    m.ScadeIl = QStringLiteral("31/02/2026");
    EXPECT_FALSE(m.Conferma());
    EXPECT_EQ(m.Focus(), TSchedaAccount::csScadeIl);

    // A new account with a name in use is refused.
    TSchedaAccount doppia{QString()};
    ASSERT_TRUE(doppia.LoadInfo());
    // Differs from the stored name in capitals only, which is enough to count as in use. The
    // default password expiry from LoadInfo lets the confirmation reach this check.
    doppia.Nome = QStringLiteral("MARIO");
    doppia.Password = doppia.ConfermaPassword = QStringLiteral("segreto1");
    host.Mostrati.clear();
    EXPECT_FALSE(doppia.Conferma());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Impossibile completare l'operazione.\r\nEsiste già un account con questo nome")});
    // Digits and slashes are kept and the rest is dropped: "a", "-" and "x" disappear, and
    // 12/03/2026 remains.
    EXPECT_EQ(TSchedaAccount::FiltraData(QStringLiteral("1a2/0-3/2026x")), QStringLiteral("12/03/2026"));
}

TEST_F(DbGestioneAccounts, IlManagerSenzaLoginSoloFinoAlPrimoAmministratore)
{
    // An archive without accounts gives nobody administrator rights; it only lets the manager open
    // without a login.
    EXPECT_FALSE(IsUtenteAmministratore());
    EXPECT_FALSE(RichiediDirittiAmministratore());
    EXPECT_TRUE(EseguiComandoStrumenti(IdGestioneAccounts, 0));
    EXPECT_EQ(finestre.manager, 1);
    EXPECT_EQ(finestre.login, 0);

    // The first administrator is created from the manager; the installation gets its service code.
    finestre.azioneScheda = [this](TSchedaAccount &s) {
        s.LoadInfo();
        s.Nome = QStringLiteral("Mario");
        s.Password = s.ConfermaPassword = QStringLiteral("segreto1");
        return s.Conferma();
    };
    // AggiungiAccount opens the account window, which runs azioneScheda above. One opening of the
    // manager thus goes through the whole chain down to the saved account.
    finestre.azioneManager = [](TElencoAccounts &e) { e.AggiungiAccount(); };
    host.Mostrati.clear();
    OpenAccountsManagerForm(false);
    EXPECT_EQ(finestre.manager, 2);
    EXPECT_TRUE(EsisteCodiceServizio());
    // The only message is the one that shows the new service code; the save itself adds none.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().front().startsWith(QStringLiteral("Codice di servizio dell'installazione: ")));
    finestre.azioneManager = nullptr;

    // From now on the manager asks the login: wrong password, then right in other capitals.
    finestre.nome = QStringLiteral("mario");
    finestre.password = QStringLiteral("sbagliata");
    host.Mostrati.clear();
    OpenAccountsManagerForm(false);
    // The login window was opened and refused, so the manager stays at its two earlier openings.
    EXPECT_EQ(finestre.login, 1);
    EXPECT_EQ(finestre.manager, 2);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nome account o password non validi")});
    finestre.password = QStringLiteral("SeGrEtO1");
    OpenAccountsManagerForm(false);
    EXPECT_EQ(finestre.manager, 3);
    // The connected user keeps the spelling typed at the login, not the stored "Mario".
    EXPECT_EQ(UtenteConnesso(), QStringLiteral("mario"));
    EXPECT_TRUE(IsUtenteAmministratore());

    // A standard user logs in but is refused.
    salva(QStringLiteral("Lucia"), taUtenteStandard, QStringLiteral("segreto2"));
    finestre.nome = QStringLiteral("Lucia");
    finestre.password = QStringLiteral("segreto2");
    host.Mostrati.clear();
    OpenAccountsManagerForm(false);
    // Her password is right, so the refusal concerns her rights only. The login has still replaced
    // Mario as the connected user, which is why the rights checked below are gone.
    EXPECT_EQ(finestre.manager, 3);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Per accedere alla gestione account è necessario avere i diritti di amministratore")});
    EXPECT_FALSE(IsUtenteAmministratore());
    EXPECT_FALSE(RichiediDirittiAmministratore());
}

TEST_F(DbGestioneAccounts, LoginMessaggiEScaduti)
{
    salva(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"));
    // Saved straight to the store, past the checks of the account window. An account whose expiry
    // date is today already counts as expired.
    salva(QStringLiteral("Lucia"), taUtenteStandard, QStringLiteral("segreto2"), DataDaOggi(0));
    TLoginAccount l(QStringLiteral("Lucia"), true);
    l.Carica();
    // The names come in alphabetical order, although Mario was saved first.
    EXPECT_EQ(l.Nomi(), (QStringList{QStringLiteral("Lucia"), QStringLiteral("Mario")}));
    // Choosing an expired account locks the password field, and confirming is refused even with
    // the right password.
    EXPECT_FALSE(l.PasswordAbilitata());
    EXPECT_FALSE(l.Conferma(QStringLiteral("segreto2")));
    l.ImpostaNome(QString());
    EXPECT_TRUE(l.PasswordAbilitata());
    EXPECT_FALSE(l.Conferma(QString()));
    // a name that does not exist and a wrong password get the same answer
    l.ImpostaNome(QStringLiteral("Nessuno"));
    EXPECT_FALSE(l.Conferma(QStringLiteral("altro1")));
    // The focus too is the same in both cases, so it does not tell whether the name exists.
    EXPECT_EQ(l.Focus(), TLoginAccount::cmPassword);
    l.ImpostaNome(QStringLiteral("Mario"));
    EXPECT_FALSE(l.Conferma(QStringLiteral("altro1")));
    EXPECT_EQ(l.Focus(), TLoginAccount::cmPassword);
    // The list was not cleared in between: it holds the four refusals in the order they happened.
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Account scaduto"), QStringLiteral("Nome account non assegnato"),
                                         QStringLiteral("Nome account o password non validi"),
                                         QStringLiteral("Nome account o password non validi")}));
    // A single earlier failure for Mario does not delay the right password; the wait begins at the
    // third.
    EXPECT_TRUE(l.Conferma(QStringLiteral("segreto1")));
    EXPECT_EQ(l.NomeScelto(), QStringLiteral("Mario"));
}

// An expired password lets the account in only after a new one, typed twice, different from the old
// and of the account window's length, replaces it with a new expiry date.
TEST_F(DbGestioneAccounts, PasswordScadutaSostituitaAlLogin)
{
    TAccountData d = NuovoAccount(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"));
    // The date of today already counts as expired, as it does for the account itself.
    d.DataScadenzaPassword = DataDaOggi(0);
    ASSERT_TRUE(SalvaAccount(d));
    EXPECT_TRUE(IsPasswordScaduta(QStringLiteral("Mario")));
    TLoginAccount l(QStringLiteral("Mario"), false);
    const struct {
        // A null nuova is the user cancelling the request. The lengths sit just outside the
        // limits: "corta" has 5 characters and "nuova1234567890ab" has 17. "SEGRETO1" equals the
        // old password because capitals do not count.
        const char *nuova, *conferma, *messaggio;
    } casi[] = {
        {nullptr, nullptr, "Password scaduta: accesso non eseguito"},
        {"corta", "corta", "Lunghezza password non valida.\r\nMinimo 6, massimo 16 caratteri"},
        {"nuova1234567890ab", "nuova1234567890ab", "Lunghezza password non valida.\r\nMinimo 6, massimo 16 caratteri"},
        {"nuova123", "nuova124", "Password differenti"},
        {"SEGRETO1", "segreto1", "La nuova password deve essere diversa dalla precedente"},
    };
    for (const auto &c : casi) {
        host.Mostrati.clear();
        if (c.nuova) {
            // The two replies are queued before Conferma and used in order, first for the new
            // password and then for its repetition. 100 confirms and 101 cancels.
            host.Rispondi(100, false, QLatin1String(c.nuova));
            host.Rispondi(100, false, QLatin1String(c.conferma));
        } else {
            host.Rispondi(101);
        }
        EXPECT_FALSE(l.Conferma(QStringLiteral("segreto1"))) << c.messaggio;
        ASSERT_FALSE(host.Testi().isEmpty());
        // Only the last text is compared, because the requests for the new password are recorded
        // among the messages too.
        EXPECT_EQ(host.Testi().last(), QString::fromUtf8(c.messaggio));
        EXPECT_EQ(l.Focus(), TLoginAccount::cmPassword);
        // The old password was right, yet no name is chosen until it has been replaced.
        EXPECT_TRUE(l.NomeScelto().isEmpty());
    }
    host.Rispondi(100, false, QStringLiteral("nuova123"));
    host.Rispondi(100, false, QStringLiteral("NUOVA123"));
    // Five refused changes came before this one and no wait stands in the way: an old password
    // typed correctly does not count as a failed login.
    EXPECT_TRUE(l.Conferma(QStringLiteral("segreto1"))) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(UtenteConnesso(), QStringLiteral("Mario"));
    EXPECT_FALSE(IsPasswordScaduta(QStringLiteral("Mario")));
    TAccountData letto;
    ASSERT_TRUE(LeggiAccount(QStringLiteral("Mario"), letto));
    // The new expiry is 90 days from today, the same span the account window proposes.
    EXPECT_EQ(letto.DataScadenzaPassword, DataDaOggi(90));
    EXPECT_FALSE(VerificaPasswordAccount(QStringLiteral("Mario"), QStringLiteral("segreto1")));
    EXPECT_TRUE(VerificaPasswordAccount(QStringLiteral("Mario"), QStringLiteral("nuova123")));
}

TEST_F(DbGestioneAccounts, ITentativiFallitiRallentano)
{
    salva(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"));
    QDateTime adesso(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC);
    // The function reads adesso by reference, so assigning the variable moves the time and no real
    // waiting is needed.
    ImpostaOrologioAccesso([&adesso] { return adesso; });
    TLoginAccount l(QStringLiteral("Mario"), false);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(l.Conferma(QStringLiteral("sbagliata")));
    host.Mostrati.clear();
    // Now even the right password waits its turn.
    EXPECT_FALSE(l.Conferma(QStringLiteral("segreto1")));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Troppi tentativi non riusciti.\r\nRiprovare tra 5 secondi.")});
    adesso = adesso.addSecs(5);
    // Exactly five seconds later the wait is over, so this attempt is judged on its password. Its
    // failure raises the wait from 5 to 10 seconds.
    EXPECT_FALSE(l.Conferma(QStringLiteral("sbagliata")));
    // The count belongs to the account however its name is written.
    EXPECT_EQ(AttesaTentativoAccesso(QStringLiteral("MARIO")), 10);
    adesso = adesso.addSecs(10);
    EXPECT_TRUE(l.Conferma(QStringLiteral("segreto1")));
    // The successful login has cleared the count, so no wait is left.
    EXPECT_EQ(AttesaTentativoAccesso(QStringLiteral("Mario")), 0);
}

// A failure stamped later than now (a workstation whose clock runs a year ahead, a row written by
// hand) counts as made now: the wait is at most the usual one from now, and it ends.
TEST_F(DbGestioneAccounts, UnFallimentoNelFuturoContaDaAdesso)
{
    salva(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"));
    // The rows below are written directly with SQL, before any login, so the tables must be
    // created first.
    ASSERT_TRUE(CreaTabelleAccesso());
    const QDateTime inizio(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC);
    QDateTime adesso = inizio;
    ImpostaOrologioAccesso([&adesso] { return adesso; });
    const struct {
        const char *caso;
        qint64 scarto;  // of the stored failure from now, in seconds
        int attesa;     // now; a minute later there is none
    } casi[] = {
        {"passato", -20, 40},
        {"adesso", 0, 60},
        {"un'ora avanti", 3600, 60},
        {"un anno avanti", 366 * 86400, 60},
    };
    for (const auto &c : casi) {
        adesso = inizio;
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from tbl_accounts_tentativi")));
        // The key is the name in capitals and the time is written as 14 digits. Seven failures
        // mean a wait of 60 seconds: one made 20 seconds ago leaves 40, one made now leaves 60.
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into tbl_accounts_tentativi (key1, falliti, ultimo) values (?, ?, ?)"),
                                    {QStringLiteral("MARIO"), 7, inizio.addSecs(c.scarto).toString(QStringLiteral("yyyyMMddHHmmss"))}));
        EXPECT_EQ(AttesaTentativoAccesso(QStringLiteral("Mario")), c.attesa) << c.caso;
        // The stamp an hour ahead would still lie 3540 seconds in the future here. A wait of 0
        // shows that the time ran from the moment the row was first looked at, not from its stamp.
        adesso = inizio.addSecs(60);
        EXPECT_EQ(AttesaTentativoAccesso(QStringLiteral("Mario")), 0) << c.caso;
    }
    TLoginAccount l(QStringLiteral("Mario"), false);
    // Seven failures are still stored, but their wait has passed, so the right password enters at
    // the first attempt and without a message.
    EXPECT_TRUE(l.Conferma(QStringLiteral("segreto1")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The failures of another workstation, a program that has ended since, count here too: the wait
// holds, and the login that finally succeeds clears the count for everyone.
TEST_F(DbGestioneAccounts, ITentativiFallitiValgonoPerOgniPostazione)
{
    salva(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"));
    QDateTime adesso(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC);
    ImpostaOrologioAccesso([&adesso] { return adesso; });
    const TDBParams &p = archivio.Parametri();
    // Runs the helper program on the same database and hands it the test's time, so both sides
    // agree on when the failures happened. It prints one line for each attempt, "no" for a refused
    // one.
    const auto altraPostazione = [&](const QString &password, int volte) {
        QProcess altra;
        altra.start(ProgrammaAiuto(AIUTO_ACCESSO),
                    {archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"), p.CartellaSQLite, p.Database,
                     QStringLiteral("mario"), password, QString::number(volte), adesso.toString(QStringLiteral("yyyyMMddHHmmss"))});
        EXPECT_TRUE(altra.waitForFinished(LimiteAttesaMs));
        EXPECT_EQ(altra.exitCode(), 0) << altra.readAllStandardError().toStdString();
        return QString::fromLatin1(altra.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    EXPECT_EQ(altraPostazione(QStringLiteral("sbagliata"), 3), (QStringList{QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("no")}));
    TLoginAccount l(QStringLiteral("Mario"), false);
    // This program has had no failed attempt of its own; it waits because the count is kept in the
    // database.
    EXPECT_FALSE(l.Conferma(QStringLiteral("segreto1")));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Troppi tentativi non riusciti.\r\nRiprovare tra 5 secondi.")});
    adesso = adesso.addSecs(5);
    EXPECT_TRUE(l.Conferma(QStringLiteral("segreto1")));
    // Success removes the row altogether instead of setting it to zero.
    EXPECT_TRUE(RigheQuery(QStringLiteral("select key1 from tbl_accounts_tentativi")).isEmpty());
    // one more failure elsewhere now costs nothing
    EXPECT_EQ(altraPostazione(QStringLiteral("sbagliata"), 1), QStringList{QStringLiteral("no")});
    EXPECT_EQ(AttesaTentativoAccesso(QStringLiteral("Mario")), 0);
}

// Failures that cannot be counted (a workstation that finds no table it may use) let nobody in,
// not even with the right password.
TEST_F(DbGestioneAccounts, SenzaConteggioDeiTentativiNessunAccesso)
{
    salva(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"));
    // A table with the right name but none of the needed columns makes the counting fail, while
    // the account itself can still be read.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table tbl_accounts_tentativi (altro integer)")));
    TLoginAccount l(QStringLiteral("Mario"), false);
    EXPECT_FALSE(l.Conferma(QStringLiteral("segreto1")));
    ASSERT_FALSE(host.Testi().isEmpty());
    // Only the beginning is compared, so that the text may go on with details.
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Impossibile contare i tentativi di accesso: l'accesso non è consentito.")))
        << host.Testi().last().toStdString();
    EXPECT_TRUE(UtenteConnesso().isEmpty());
    host.Mostrati.clear();
    finestre.codice = QStringLiteral("ABCD-EFGH-JKLM");
    // The service code goes through the same counting: the message is the one about the count, not
    // "Codice non valido".
    EXPECT_FALSE(CheckServiceCode());
    ASSERT_FALSE(host.Testi().isEmpty());
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Impossibile contare i tentativi di accesso"))) << host.Testi().last().toStdString();
}

TEST_F(DbGestioneAccounts, CodiceDiServizioDellInstallazione)
{
    // No code yet: nothing opens the manager, whatever is typed.
    finestre.codice = QStringLiteral("ABCD-EFGH-JKLM");
    EXPECT_FALSE(CheckServiceCode());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Codice non valido")});

    const QString codice = CreaCodiceServizio();
    // Three groups of four characters and two hyphens make 14.
    ASSERT_EQ(codice.size(), 14);
    const struct {
        QString risposta;
        bool valida;
        // Whether a message is expected: a cancelled request fails silently, a wrong code does
        // not. Small letters and missing hyphens do not make a code wrong.
        bool messaggio;
    } casi[] = {{QString(), false, false},  // cancelled: no message
                {QStringLiteral("123"), false, true},
                {codice, true, false},
                {codice.toLower().remove(u'-'), true, false},
                {QStringLiteral("ZZZZ-ZZZZ-ZZZZ"), false, true}};
    for (const auto &c : casi) {
        host.Mostrati.clear();
        finestre.codice = c.risposta;
        EXPECT_EQ(CheckServiceCode(), c.valida) << c.risposta.toStdString();
        EXPECT_EQ(host.Mostrati.size(), c.messaggio ? 1 : 0) << c.risposta.toStdString();
    }
    // Only the hash is stored; a new code replaces the old one.
    const QString stored = RigheQuery(QStringLiteral("select psw from tbl_accounts_servizio")).value(0);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    // The code is looked for in its normalized form, since the stored text could hold it without
    // the hyphens.
    EXPECT_FALSE(stored.contains(NormalizzaCodiceServizio(codice)));
    const QString nuovo = CreaCodiceServizio();
    EXPECT_FALSE(VerificaCodiceServizio(codice));
    EXPECT_TRUE(VerificaCodiceServizio(nuovo));

    // The service access from the login window opens the manager without login.
    salva(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"));
    finestre.codice = nuovo;
    TLoginAccount l(QString(), true);
    l.AccessoServizio();
    EXPECT_EQ(finestre.manager, 1);
    EXPECT_EQ(finestre.login, 0);
}

TEST_F(DbGestioneAccounts, ComandiDelManager)
{
    salva(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"));
    salva(QStringLiteral("Lucia"), taUtenteStandard, QStringLiteral("segreto2"));
    TElencoAccounts e;
    // The name passed in becomes the current account; it is matched without regard to capitals and
    // reported as stored.
    e.AggiornaTreeListAccount(QStringLiteral("lucia"));
    EXPECT_EQ(e.Intestazione(), QStringLiteral(" Elenco accounts (2)"));
    EXPECT_EQ(e.Corrente(), QStringLiteral("Lucia"));
    ASSERT_EQ(e.Righe().size(), 2);
    // Used only before the renames, which change the list this row belongs to.
    const TRigaAccount &lucia = e.Righe()[0];
    EXPECT_EQ(lucia.Tipo, QStringLiteral("Utente standard"));
    EXPECT_EQ(lucia.ScadenzaAccount, QStringLiteral("Nessuna scadenza"));
    EXPECT_EQ(lucia.DirittiDiStampa, QStringLiteral("No"));
    EXPECT_EQ(e.Righe()[1].Tipo, QStringLiteral("Amministratore"));

    // Rename: same name in other capitals, a name in use, then a good one.
    const struct {
        QString nuovo;
        // Empty when the rename is expected to succeed.
        QString messaggio;
    } rinomine[] = {{QStringLiteral("LUCIA"), QStringLiteral("Nuovo nome account non valido")},
                    {QString(), QStringLiteral("Nuovo nome account non valido")},
                    {QStringLiteral("mario"), QStringLiteral("Impossibile completare l'operazione.\r\nEsiste già un account con questo nome")},
                    {QStringLiteral("Segreteria"), QString()}};
    for (const auto &r : rinomine) {
        host.Mostrati.clear();
        host.Rispondi(100, false, r.nuovo);
        e.RinominaAccount();
        // The first recorded text is the request for the new name itself, so it is skipped and
        // only what follows is compared.
        EXPECT_EQ(host.Testi().mid(1), r.messaggio.isEmpty() ? QStringList() : QStringList{r.messaggio}) << r.nuovo.toStdString();
    }
    // This is the request of the last round. It still says "Lucia", so the three refused names
    // changed nothing.
    EXPECT_EQ(host.Mostrati.front().Contenuto, QStringLiteral("Rinomina account da \"Lucia\" a"));
    EXPECT_EQ(e.Corrente(), QStringLiteral("Segreteria"));

    // Delete: "Annulla" and a closed dialog keep the account; "Conferma" removes it.
    host.Mostrati.clear();
    host.Rispondi(101);
    e.EliminaAccount();
    // A reply of 0 stands for the dialog being closed without a button; like 101, it must not
    // delete.
    host.Rispondi(0);
    e.EliminaAccount();
    EXPECT_TRUE(EsisteAccount(QStringLiteral("Segreteria")));
    host.Rispondi(100);
    e.EliminaAccount();
    EXPECT_FALSE(EsisteAccount(QStringLiteral("Segreteria")));
    EXPECT_EQ(host.Mostrati.front().Contenuto, QStringLiteral("Procedere con la rimozione dell'account: Segreteria?"));
    EXPECT_EQ(host.Mostrati.front().Bottoni.value(0).caption, QStringLiteral("Conferma"));
    // After the deletion the selection moves to the account that is left.
    EXPECT_EQ(e.Corrente(), QStringLiteral("Mario"));
    // The last administrator is refused by the store.
    host.Mostrati.clear();
    host.Rispondi(100);
    e.EliminaAccount();
    EXPECT_TRUE(EsisteAccount(QStringLiteral("Mario")));
    // The question and the refusal: confirming was accepted, and the store then declined to
    // delete.
    EXPECT_EQ(host.Mostrati.size(), 2);
}
