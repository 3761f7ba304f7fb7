#pragma once
/// @file
/// The public reference data sets (municipalities, foreign states, activity codes, F24 codes):
/// where they are read (the folder of REDDITI_REFERENCE_DIR, kept beside the installation and never
/// copied into it), which files make each set, and what the program cannot check without one.
/// Facts the sets lack are small data files of the project's own, in "riferimento/" of the
/// installation's data.

#include <QList>
#include <QString>
#include <QStringList>

/// Folder of the public data sets: the setting when given, else the environment variable
/// REDDITI_REFERENCE_DIR, else the folder chosen at build time.
QString CartellaDatiRiferimento();
void ImpostaCartellaDatiRiferimento(const QString &Cartella);
/// The project's own data files about the reference data: "riferimento/" of the installation's data.
QString CartellaDatiRiferimentoProgetto();

struct TDatoRiferimento {
    QString Nome;           ///< "Comuni italiani (ANPR)"
    QStringList Modelli;    ///< its files, relative to the folder; a "*" stands for a date in the name
    QString SenzaDati;      ///< what goes unchecked or unavailable without it
};

/// Every data set the program reads.
const QList<TDatoRiferimento> &DatiRiferimento();
/// The file of a set's pattern in the folder: the pattern itself, or, with a "*", the matching file
/// whose name carries the latest date (dd_mm_yyyy), else the newest; empty when none exists.
QString FileDatoRiferimento(const QString &Cartella, const QString &Modello);
/// The sets of which a file is missing in the folder.
QList<TDatoRiferimento> DatiRiferimentoMancanti(const QString &Cartella);
/// The notice of the missing sets (empty when none is missing): which set, what is not checked
/// without it, the folder and the variable that names it.
QStringList AvvisoDatiRiferimentoMancanti(const QString &Cartella);
/// Says once which sets are missing (the notice above): in the log (category
/// "redditi.riferimento") and through the message interface, which an unattended run writes to
/// standard error. Nothing when every set is there.
void AvvisaDatiRiferimentoMancanti(const QString &Cartella);
