#pragma once
// Tax data are private to the user who runs the program. After ImpostaPermessiPrivati every file
// the process creates, by the program or by the libraries it runs (SQLite, Qt), is 0600 and every
// folder 0700, whatever the umask the program was started with (the programs it starts inherit it).
// A folder shared by several workstations keeps the sharing its owner gave it: a default ACL of the
// folder, or the share's mount options, decide there instead of the umask.

#include <QString>

// Sets the process's file-creation mask to 077.
void ImpostaPermessiPrivati();

// A folder of the user alone: created 0700 when missing; an existing one must be a folder (not a
// link) owned by the user, and loses any access of group and others. False, with an Italian
// Errore, for a folder of another owner or one that cannot be made private.
bool CreaCartellaPrivata(const QString &Cartella, QString &Errore);
// Takes away the group's and others' access from an existing file or folder of the user (a file
// keeps its owner's bits, a folder becomes 0700); nothing for a missing one or one of another owner.
void RendiPrivato(const QString &Percorso);
