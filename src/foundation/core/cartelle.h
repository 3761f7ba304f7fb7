#pragma once
// The folder tree of the installation, derived once at start-up from a few roots.
// On this platform the roots are: RootDrive = the user's data folder (XDG), RootInst empty,
// RootBase and RootApp the publisher's and the family's folder names under it.

#include <QString>

// Fills PrgConf.Dirs and PrgConf.OldDirs from the roots; creates nothing.
void ImpostaCartelleApplicazione();
// Creates the folders of the tree and a new private temporary folder for this run (mode 0700);
// false (after a message) when a folder cannot be created.
bool CreaCartelleApplicazione();
// Removes this run's temporary folder; only a folder this run created is ever removed.
void RimuoviCartellaTemp();

// The user's data folder with a trailing separator (QStandardPaths, honours XDG_DATA_HOME).
QString CartellaDatiUtente();
// Installation data (definitions of the exchange folder): REDDITI_DATA_DIR or the build's data/.
QString CartellaDatiInstallazione();
// Appends a trailing "/" when missing.
QString ConSeparatore(const QString &percorso);
