#pragma once
// The entry points of subsystems that install their routines when they exist (structures of
// std::function members named as the routines they stand for). Until then an entry the user asked
// for answers "not available" with a message and its neutral result; one that runs by itself
// (start-up, table events) does nothing, so a start or a table creation is never interrupted by
// messages about parts that are not there yet.
//
// The entries are reached only through their structure: no free routine elsewhere carries the
// name of a routine a subsystem will define, so that two shared libraries never export the same
// symbol.

#include <QString>

#include <utility>

// The message shown for an entry whose subsystem is not installed.
void MostraServizioNonDisponibile(const QString &Funzione);

// Runs the entry with the arguments, or shows the message and answers Predefinito.
template <typename F, typename R, typename... A>
R ChiamaServizio(const F &Voce, const QString &Funzione, R Predefinito, A &&...Argomenti)
{
    if (!Voce) {
        MostraServizioNonDisponibile(Funzione);
        return Predefinito;
    }
    return Voce(std::forward<A>(Argomenti)...);
}

// The same for an entry without a result.
template <typename F, typename... A>
void EseguiServizio(const F &Voce, const QString &Funzione, A &&...Argomenti)
{
    if (!Voce) {
        MostraServizioNonDisponibile(Funzione);
        return;
    }
    Voce(std::forward<A>(Argomenti)...);
}

// Runs the entry when it is installed; otherwise answers Predefinito without a word.
template <typename F, typename R, typename... A>
R ChiamaSeInstallato(const F &Voce, R Predefinito, A &&...Argomenti)
{
    return Voce ? Voce(std::forward<A>(Argomenti)...) : Predefinito;
}

template <typename F, typename... A>
void EseguiSeInstallato(const F &Voce, A &&...Argomenti)
{
    if (Voce)
        Voce(std::forward<A>(Argomenti)...);
}
