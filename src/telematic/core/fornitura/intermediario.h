#pragma once
// The active intermediary of the telematic runs: the row of the intermediaries table (IdRes 201)
// whose data fill record A. Its four texts live in foundation/core/configurazione/anagraficaunica.h.

#include <QString>

#include <functional>

// Clears the active intermediary and takes the first row of the table whose key1 is Codice (the
// first row of all when Codice is empty). No row, or a failed query: the error message "Nessun
// Intermediario trovato!!!" and no intermediary active; false then.
bool ImpostaIntermediarioAttivo(const QString &Codice);

// The main window's caption while an intermediary is active: the program's title, then
// "  - intermediario attivo: " + surname + " " + name + " - Tipo:" + type.
QString TitoloConIntermediarioAttivo();
// How the caption reaches the main window (installed by the window layer).
void ImpostaTitoloFinestraPrincipale(std::function<void(const QString &Titolo)> Imposta);
