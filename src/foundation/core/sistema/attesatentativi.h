#pragma once
// The slowing down of failed logins, the same for the program's accounts and for the database's
// login: the first three failures cost nothing, then each further attempt waits 5, 10, 20, 40,
// then 60 seconds after the last failure. One clock for both, which tests move.

#include <QDateTime>

#include <functional>

// The wait, in seconds, that Falliti failures impose after the last of them.
int AttesaDopoTentativiFalliti(int Falliti);
// Seconds still to wait at this moment after Falliti failures, the last at Ultimo; 0 when an
// attempt may run now. A clock that went back never makes the wait longer than its step.
int AttesaTentativoRestante(int Falliti, const QDateTime &Ultimo);
// Now, by the clock of the waits (UTC).
QDateTime OraTentativiAccesso();
// The clock of the waits (tests move it); empty restores the system clock.
void ImpostaOrologioAccesso(std::function<QDateTime()> Orologio);
// "Troppi tentativi non riusciti." and the seconds still to wait.
void ViewAttesaTentativi(int Secondi);
