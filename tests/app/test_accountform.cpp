// The account windows show their core state: the account window's enabled boxes and focus after
// a refused "OK", the login window's password box of an expired account, the manager's list.

#include "archivioaccounts.h"

#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/accounts/loginaccount.h"
#include "app/core/accounts/schedaaccount.h"
#include "app/ui/accounts/accountform.h"
#include "app/ui/accounts/accountloginform.h"
#include "app/ui/accounts/accountsmanagerform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>


namespace {

// Adds only a suite name of its own to the shared fixture, so these tests can be filtered
// together.
class DbAccountForm : public TProvaAccounts {};

} // namespace

// Presses OK twice on the same window: first with nothing filled in, which must be refused, then
// with valid data, which must save the account and close.
TEST_F(DbAccountForm, OKRifiutatoTieneLaFinestraEIlFuoco)
{
    // The braces matter: with round brackets this line would declare a function.
    TSchedaAccount scheda{QString()};
    TAccountForm form(scheda);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Inserimento nuovo utente"));
    EXPECT_FALSE(form.EditAccountScadeIl->isEnabled());
    EXPECT_TRUE(form.EditDirittiStampa->isChecked());
    EXPECT_FALSE(form.EditDirittiStampa->isEnabled());
    EXPECT_EQ(form.EditPsw->echoMode(), QLineEdit::Password);
    // Changing the type must by itself free the two boxes that were locked above; the account is
    // later found saved as taUtenteStandard.
    form.EditTipoAccount->setCurrentIndex(1);
    EXPECT_TRUE(form.EditAccountScadeIl->isEnabled());
    EXPECT_TRUE(form.EditDirittiStampa->isEnabled());
    form.EditShowPassword->setChecked(true);
    // Checked on the confirmation box, so the option must govern both password fields.
    EXPECT_EQ(form.EditPswConferma->echoMode(), QLineEdit::Normal);

    form.findChild<QPushButton *>(QStringLiteral("ButtonOk"))->click();
    // The passwords are empty too, but a single message is expected: the missing name stops the
    // check.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nome account non inserito")});
    // focusWidget() is asked of the form, so the answer does not need the window to be the active
    // one.
    EXPECT_EQ(form.focusWidget(), form.EditNomeAccount);
    EXPECT_TRUE(form.isVisible());

    form.EditNomeAccount->setText(QStringLiteral("Lucia"));
    form.EditPsw->setText(QStringLiteral("segreto1"));
    // Differs from the password only in case and must still be accepted as its confirmation.
    form.EditPswConferma->setText(QStringLiteral("SEGRETO1"));
    form.EditAccountScadeIl->setText(DataDaOggi(30));
    form.findChild<QPushButton *>(QStringLiteral("ButtonOk"))->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(GetTipoAccount(QStringLiteral("lucia")), taUtenteStandard);
    // Still the one message of the first click: the accepted OK added none.
    EXPECT_EQ(host.Mostrati.size(), 1);
}

TEST_F(DbAccountForm, LoginDisabilitaLaPasswordDiUnAccountScaduto)
{
    // Zero days from today: an account whose expiry date is today must already count as expired.
    TAccountData d = NuovoAccount(QStringLiteral("Lucia"), taUtenteStandard, QStringLiteral("segreto2"), DataDaOggi(0));
    ASSERT_TRUE(SalvaAccount(d));
    d.NomeAccount = QStringLiteral("Mario");
    d.Tipo = taAmministratore;
    // The same record is saved again under another name and type, with today's expiry date
    // unchanged. Mario must nevertheless get in below, so the date does not stop an administrator.
    ASSERT_TRUE(SalvaAccount(d));

    TLoginAccount login(QStringLiteral("Mario"), false);
    TAccountLoginForm form(login);
    form.show();
    QApplication::processEvents();
    EXPECT_FALSE(form.ButtonGestioneAccounts->isVisible());
    // Both accounts are offered, the expired one included.
    EXPECT_EQ(form.EditNomeAccount->count(), 2);
    EXPECT_TRUE(form.EditPassword->isEnabled());
    // Put in so that the switch to Lucia has something to clear: the box must be emptied as well
    // as disabled.
    form.EditPassword->setText(QStringLiteral("x"));
    form.EditNomeAccount->setEditText(QStringLiteral("Lucia"));
    EXPECT_FALSE(form.EditPassword->isEnabled());
    EXPECT_TRUE(form.EditPassword->text().isEmpty());
    form.ButtonOk->click();
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Account scaduto")});
    // Neither name nor password is in the case it was saved with. The login must succeed, and
    // NomeScelto() must return "mario" as typed, not the stored "Mario".
    form.EditNomeAccount->setEditText(QStringLiteral("mario"));
    form.EditPassword->setText(QStringLiteral("SEGRETO2"));
    form.ButtonOk->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(login.NomeScelto(), QStringLiteral("mario"));
}

TEST_F(DbAccountForm, IlManagerMostraLElenco)
{
    // Saved before the list is built, and without an expiry date: NuovoAccount() leaves it empty,
    // which the row must show as "Nessuna scadenza".
    ASSERT_TRUE(SalvaAccount(NuovoAccount(QStringLiteral("Mario"), taAmministratore, QStringLiteral("segreto1"))));
    TElencoAccounts elenco;
    TAccountsManagerForm form(elenco);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.LabelHeaderUtenti->text(), QStringLiteral(" Elenco accounts (1)"));
    ASSERT_EQ(form.TreeListAccount->topLevelItemCount(), 1);
    const QTreeWidgetItem *riga = form.TreeListAccount->topLevelItem(0);
    EXPECT_EQ(riga->text(1), QStringLiteral("Amministratore"));
    EXPECT_EQ(riga->text(3), QStringLiteral("Nessuna scadenza"));
    EXPECT_EQ(riga->text(5), QStringLiteral("Si"));
    // The test selects nothing, so the window itself must make the first row current.
    EXPECT_EQ(form.TreeListAccount->currentItem(), riga);
    // under the list: what the accounts do not protect, and what this workstation may do outside
    // the program (the test server's user is its superuser; the file is the test user's)
    const auto *avviso = form.findChild<QLabel *>(QStringLiteral("LabelAvvisoProtezione"));
    // ASSERT stops the test here, since the next lines use the pointer.
    ASSERT_NE(avviso, nullptr);
    EXPECT_TRUE(avviso->text().startsWith(TElencoAccounts::AvvisoProtezione())) << avviso->text().toStdString();
    EXPECT_TRUE(avviso->text().contains(archivio.IsPostgres() ? QStringLiteral("è superutente del server")
                                                              : QStringLiteral("Possono scriverci: l'utente")))
        << avviso->text().toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty());
}
