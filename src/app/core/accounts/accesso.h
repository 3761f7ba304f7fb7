#pragma once
// Who is logged in, the slowing down of failed attempts and the service code of the installation.
//
// The program starts without a login: an account logs in through the login window (the accounts
// manager, or a command that needs an administrator) and stays the logged-in account, in memory
// only, until a command that deletes or overwrites data ends (RilasciaDirittiAmministratore) or
// for MinutiAccessoInattivo minutes without a use of its rights.
//
// The service code opens the accounts manager without an account (a forgotten administrator
// password). It is no rule built into the program: each installation makes its own random code
// when the first administrator is created, and an administrator can make a new one from the
// manager; it is shown once and stored only as a hash (table tbl_accounts_servizio).

#include "foundation/core/sistema/attesatentativi.h"

#include <QString>

// --- logged-in account
inline constexpr int MinutiAccessoInattivo = 5;
// The logged-in account, empty when none (or when its minutes passed unused).
QString UtenteConnesso();
void ImpostaUtenteConnesso(const QString &Nome);
// True when the logged-in account exists and is an administrator; false while nobody logged in
// or no account exists. The technician commands ask this; a true answer restarts the minutes.
bool IsUtenteAmministratore();

// --- failed attempts, per account name (or service code), slowed down as every login is
// (attesatentativi.h, whose clock tests move with ImpostaOrologioAccesso). They are kept
// in the archive (tbl_accounts_tentativi), so the wait holds across restarts and workstations; a
// successful login clears them. A failure stamped later than now (a clock ahead) is stored again
// as made now, so no wait outlasts its step.
// An attempt is counted as failed before the password is checked, and the count cleared when it
// was right: an attempt that cannot be counted (the table missing or not writable for this
// workstation) is refused, never let through uncounted.
// Seconds still to wait before the next attempt, 0 when it may run now, -1 when the failures
// cannot be read.
int AttesaTentativoAccesso(const QString &Chiave);
// False when the failure could not be written.
bool RegistraTentativoFallito(const QString &Chiave);
void RegistraTentativoRiuscito(const QString &Chiave);
// Shows "Troppi tentativi non riusciti." with the wait and answers false while one is due; false
// with a message when the failures cannot be read.
bool TentativoAmmesso(const QString &Chiave);
// Counts the attempt about to be checked as failed (RegistraTentativoRiuscito clears it); false
// with a message when it cannot be counted, and the attempt must not be made.
bool ContaTentativo(const QString &Chiave);
// The tables of the accounts, of the failed attempts and of the service code: made by the
// archive owner's start, so that a workstation that may not change the structure finds them.
bool CreaTabelleAccesso();

// --- service code
inline const QString NomeTabellaCodiceServizio = QStringLiteral("tbl_accounts_servizio");
inline const QString ChiaveTentativiServizio = QStringLiteral("#SERVIZIO");
inline constexpr int LunghezzaCodiceServizio = 12;
bool EsisteCodiceServizio();
// Makes and stores a new code; answers it grouped "XXXX-XXXX-XXXX", empty on failure.
QString CreaCodiceServizio();
// The answer typed (blanks and "-" ignored, any case) against the stored hash.
bool VerificaCodiceServizio(const QString &Risposta);
// The answer without blanks and "-", in upper case.
QString NormalizzaCodiceServizio(const QString &Risposta);
