#pragma once
// Machine data of the running program.

#include "foundation/core/configurazione/prgconf.h"

// Fills the machine part of AppInfo: system name, computer and user name (NomeUtenteProgramma), 64-bit flag, the roots
// (RootDrive = the user's data folder, RootBase "Marendil/", RootApp "Fiscali"), the program's
// name, version and date; clears RootInst and Titolo.
void LeggiInfoSistema(TPrgConfAppInfo &info);
// Login name of the current user (the owner of the process).
QString NomeUtenteSistema();
// The user's name the program shows and writes in locks, logs and files: the environment's USER
// when set (as the help documents it), otherwise the login name.
QString NomeUtenteProgramma();
