#pragma once
// The accounts manager "Accounts Manager" and the ways to it: the administrator login, the
// account window and the service code. The rules live here; the windows (app/ui: accountsmanagerform,
// accountform, accountloginform, imppasswordform) are installed with ImpostaFinestreAccounts.
// Without them nothing opens: the logins answer "cancelled".

#include <QList>
#include <QString>

#include <functional>

class TLoginAccount;
class TSchedaAccount;
class TElencoAccounts;

// The windows, each modal. Login and Account answer true when closed with their confirmation;
// CodiceServizio answers the text typed in the "Validazione" window (empty when cancelled).
struct TFinestreAccounts {
    std::function<bool(TLoginAccount &)> Login;
    std::function<bool(TSchedaAccount &)> Account;
    std::function<void(TElencoAccounts &)> Manager;
    std::function<QString(const QString &Codice)> CodiceServizio;
};
void ImpostaFinestreAccounts(TFinestreAccounts Finestre);

// The manager, behind the administrator login unless SenzaLogin. While no administrator exists
// it opens without login, so that the first one can be created.
void OpenAccountsManagerForm(bool SenzaLogin);
// The account window for Nome (empty: a new account); true when it closed with OK, NomeSalvato
// then holds the saved name.
bool OpenAccountForm(const QString &Nome, QString &NomeSalvato);
// The login window proposing Nome; NomeScelto is the account that logged in, empty when cancelled.
void ViewAccountLoginForm(const QString &Nome, bool MostraGestione, QString &NomeScelto);
// The service code of the installation, asked in the "Validazione" window: true when right.
// Cancelling gives false without a message. Also asked by the table maintenance tool.
bool CheckServiceCode();
// The "Validazione" window; Codice is what its group box shows after "Codice identificativo".
void ViewImpPasswordForm(const QString &Codice, QString &Risposta);
// True when the logged-in account is an administrator, else after an administrator logs in
// through the login window; false (with the message when someone else logged in) otherwise, and
// false without accounts: the technician tools are off until an administrator exists.
bool RichiediDirittiAmministratore();
// The right for a command that deletes or overwrites data (see foundation/core/servizi/diritti.h):
// true without accounts (no administrator exists); with them, as above, the message naming
// Comando. An accounts table that cannot be read refuses, with a message.
bool RichiediDirittiAmministratore(const QString &Comando);
// The command ended: the logged-in account's rights are dropped.
void RilasciaDirittiAmministratore();
// Installs the two routines above as the program's check of destructive commands.
void InstallaDirittiAmministratore();

// One line of the manager's list.
struct TRigaAccount {
    QString Nome, Tipo, Descrizione, ScadenzaAccount, ScadenzaPassword, DirittiDiStampa;
};

// The manager's list and its commands.
class TElencoAccounts {
public:
    // Reads the accounts by name; Corrente becomes NomeAccount (the first line when empty
    // or missing).
    void AggiornaTreeListAccount(const QString &NomeAccount = {});
    const QList<TRigaAccount> &Righe() const { return m_righe; }
    QString Intestazione() const;
    // What the accounts do not protect, said under the list: the real boundary is elsewhere.
    static QString AvvisoProtezione();
    // What this workstation may do to the archive outside the program, as the server or the file
    // system grant it; empty when it cannot be told.
    static QString DirittiPostazione();
    // The focused line's name, empty when the list is empty.
    const QString &Corrente() const { return m_corrente; }
    void ImpostaCorrente(const QString &Nome) { m_corrente = Nome; }

    void AggiungiAccount();
    void ModificaAccount();
    void EliminaAccount();
    void RinominaAccount();
    // Makes a new service code and shows it once.
    void NuovoCodiceServizio();

private:
    QList<TRigaAccount> m_righe;
    QString m_corrente;
};

