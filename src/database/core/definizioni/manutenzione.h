#pragma once
// Upkeep of the whole archive: column defaults of every table, the missing indexes, the rebuild
// of the indexes.

#include <QString>

// Gives its defaults back to every table that has none and reloads its rows; lists the tables
// treated in the message-list window.
void VerificaVincoliTabelle();
// Reloads one table after its defaults were created, keeping a "_bck_" copy until it succeeded.
bool RistrutturaVincoliTabella(const QString &NomeTabella);
// Creates the missing index of every table: from its stored definition where there is one.
bool VerificaIndici();
bool RebuildIndici();
