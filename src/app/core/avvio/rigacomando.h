#pragma once
// The command line and the optional configuration file next to the program.

#include <QString>
#include <QStringList>

// Parses the switches into PrgConf (SelDich.EditTextValue, CommandLine); unknown parameters are
// ignored. lunghezzaMassima cuts the declarant code when it is set (> 0).
void LeggiParametriRigaComando(const QStringList &parametri, int lunghezzaMassima = 0);
// True when a parameter, upper-cased, contains "/NOSPLASH".
bool RigaComandoSenzaSplash(const QStringList &parametri);
// True when a parameter is "--help", "-h" or "/?": the program prints TestoAiutoRigaComando and ends.
bool RigaComandoChiedeAiuto(const QStringList &parametri);
// The switches of the command line and the environment variables the program reads.
QStringList TestoAiutoRigaComando(const QString &nomeProgramma);
// Reads "<program>.cfg" next to the program when it exists; raises "[RootBase] non valida: "
// when its BaseDir is not a plain folder name, and an error for a file that cannot be read.
void CaricaConfigurazione(const QString &nomeEseguibile);
