#pragma once
// The folder tree of the installation, derived once at start-up from a few roots.
// On this platform the roots are: RootDrive = the user's data folder (XDG), RootInst empty,
// RootBase and RootApp the publisher's and the family's folder names under it. The shared
// configuration folder of the office is a setting (CartellaConfigurazioniCondivisa).

#include <QString>

// Fills PrgConf.Dirs and PrgConf.OldDirs from the roots; creates nothing.
void ImpostaCartelleApplicazione();
// Creates the folders of the tree (raising the operating-system error of the first that cannot be
// created) and a new private temporary folder for this run (CreaCartellaTempEsecuzione); true.
bool CreaCartelleApplicazione();
// A new private temporary folder for this run (mode 0700), marked in use for as long as the run
// lives: a lock on its file "in-uso", which goes with the process however it ends. First the
// folders of this edition's runs that ended without removing theirs (killed, the computer switched
// off) go, with what they left there (a restore's copy, a password file): only a folder of this
// account whose mark nobody holds. Raises when the folder cannot be created.
void CreaCartellaTempEsecuzione();
// This run's temporary folder with a trailing separator; the system's while there is none.
QString CartellaTempEsecuzione();
// Removes this run's temporary folder; only a folder this run created is ever removed.
void RimuoviCartellaTemp();

void GetPathTelematiciPredefinito(QString &Percorso);
void GetPathDocumentiPredefinito(QString &Percorso);
// Back to the default telematic (documents) folder, created.
void ImpostaPathTelematiciPredefinito();
void ImpostaPathDocumentiPredefinito();
// Makes a chosen folder current; one that cannot be created gives the default back, with a message.
void ImpostaPathTelematici(const QString &Percorso);
void ImpostaPathDocumenti(const QString &Percorso);

// Registry key and value of the shared configuration folder: the user's value, else the
// machine-wide one, else the application folder's "Configs/".
inline constexpr const char *ChiaveRegistroCartelle = "\\Software\\Marendil\\Fiscali";
inline constexpr const char *ValoreCartellaConfigurazioni = "CartellaConfigurazioni";
QString CartellaConfigurazioniCondivisa(const QString &predefinita);

// The user's data folder with a trailing separator (QStandardPaths, honours XDG_DATA_HOME).
QString CartellaDatiUtente();
// Installation data (definitions of the exchange folder): REDDITI_DATA_DIR or the build's data/.
QString CartellaDatiInstallazione();
// Appends a trailing "/" when missing.
QString ConSeparatore(const QString &percorso);
