#pragma once
// The user accounts of the office, kept in the shared table tbl_accounts: name, type
// (administrator or standard user), account and password expiry, print rights and the password.
// Passwords are stored only as salted slow hashes (Argon2id, libsodium), of the upper-cased text:
// the comparison ignores case, and nothing stored can be turned back into the password.
//
// The routines work on the connected archive through the data-access layer; each first makes
// sure the table exists with the current columns (VerificaTabellaAccounts) and answers its
// failure value when it cannot. Saving, renaming and deleting take the table lock of
// tbl_accounts, so two workstations changing accounts wait for each other.

#include "database/core/definizioni/campidef.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

inline const QString NomeTabellaAccounts = QStringLiteral("tbl_accounts");

enum : int { taAmministratore = 0, taUtenteStandard = 1 };

// One account as the program sees it. Dates are "dd/mm/yyyy" texts, empty when none.
struct TAccountData {
    QString NomeAccount;
    int Tipo = taAmministratore;
    QString DataScadenzaAccount;
    QString DataScadenzaPassword;
    int DisabilitaScadenzaPassword = 0;
    int DirittiDiStampa = 0;
    // Only on its way in: SalvaAccount hashes it (an empty text keeps the stored hash). Reading
    // an account never gives it back.
    QString Password;
    QString Descrizione, Info, Reserved;
};

// The columns of tbl_accounts, in order.
TListaCampiDef ListaCampiAccounts();

// Creates the table; a table whose columns differ is migrated in one transaction: the rows are
// copied into the new columns by name and a password still in the older scrambled form is turned
// into its hash. Nothing is dropped with its rows.
bool CreaTabellaAccounts();
// True when the table exists with the current columns, otherwise the answer of CreaTabellaAccounts.
bool VerificaTabellaAccounts();

int GetNumeroAmministratori();
// Name compared without regard to case.
bool EsisteAccount(const QString &Nome);
// Refused (false) when the account is the last administrator.
bool CancellaAccount(const QString &Nome);
// The caller checks beforehand that Nuovo is not in use.
bool RinominaAccount(const QString &Vecchio, const QString &Nuovo);
// Inserts or replaces the account of that name (found without regard to case; the stored name
// takes the new capitals).
bool SalvaAccount(const TAccountData &Data);
bool LeggiAccount(const QString &Nome, TAccountData &Data);
// 0, 1, or -1 (no such account, or any other value).
int GetTipoAccount(const QString &Nome);
// True when the password, without regard to case, is the account's. False for a missing account
// or one without password.
bool VerificaPasswordAccount(const QString &Nome, const QString &Password);
// The names in alphabetical order, trimmed, empty ones left out; nullopt on failure.
std::optional<QStringList> GetListaAccounts();
// True when a standard account has an expiry date that is today or past: it may no longer log
// in. Administrators never expire; a standard account without a date does not expire.
bool IsAccountScaduto(const QString &Nome);
// True when the account's password has an expiry date (not disabled) that is today or past: the
// login asks for a new one before it lets the account in.
bool IsPasswordScaduta(const QString &Nome);
// Stores the new password of the account and, unless its expiry is disabled, Scadenza as the
// password's new expiry date.
bool CambiaPasswordAccount(const QString &Nome, const QString &Nuova, const QDate &Scadenza);

// --- password hashes (also used by the service code)
// The Argon2id text of the upper-cased password ("$argon2id$..."); empty on failure.
QString HashPassword(const QString &Password);
// True when the upper-cased password matches the hash.
bool VerificaHashPassword(const QString &Hash, const QString &Password);
bool IsHashPassword(const QString &Testo);
// The cost of new hashes. Interactive by default; tests lower it to libsodium's minimum.
void ImpostaCostoHashPassword(unsigned long long Operazioni, size_t Memoria);
void RipristinaCostoHashPassword();

// The date of a "dd/mm/yyyy" text, invalid when the text is not one.
QDate DataAccount(const QString &Testo);
