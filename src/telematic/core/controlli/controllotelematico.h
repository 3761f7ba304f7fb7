#pragma once
// The control of a supply file with the Agency's control modules: the control class of the
// supply code (table 493) writes its diagnosis, the display class turns it into the outcome text
// (".WRI"), whose phrases give the verdict; the text is shown as a PDF.
//
// Java runs from an argument list (never a shell) in the control-modules folder, with a time
// limit and "Interrompi". Before it runs, the archives must be plain "*.jar" names matching the
// SHA-256 recorded when they were downloaded and the classes Java class names; the outcome files
// of an earlier run are deleted, so a run whose programs failed answers -1, never an old verdict.

#include <QString>
#include <QStringList>

class TUniQuery;

// Verdicts: passed (or control switched off), errors found (or no declaration), not run.
enum : int { EsitoControlloNonEseguito = -1, EsitoControlloErrori = 0, EsitoControlloSuperato = 1 };

int EseguiControlloTelematico(const QString &NomeFile, const QString &CodiceFornitura);

// The rows of table 493 of the code: true when exactly one; the query (or nullptr) is the caller's
// to close.
bool LetturaProgrammaControllo(const QString &CodiceFornitura, TUniQuery *&Query);
// Rewrites Cartella + "ESEGUI.BAT" with the two command lines of the last run (a record only:
// it is never executed). Raises when it cannot be written.
void ScriviEseguiBat(const QString &Cartella, const QString &Riga1, const QString &Riga2);
// The verdict of the outcome file, then the file as Temp + "Controlli.PDF", opened.
int LeggiEsitoControlli(const QString &NomeFile, const QString &CodiceFornitura);
// 1, or 0 when a rule fires on a line (see VerificaEsitoControlloRighe).
int VerificaEsitoControllo(const QString &NomeFile);
// Phrases on the lower-cased line, counts in columns 39-40 ("zero": a blank and "0"): discarded
// for blocking errors with a count not zero, total processed with a zero count, discarded for
// non-conformity not zero, "motivi di scarto", "errori bloccanti.", "messaggio di errore:".
int VerificaEsitoControlloRighe(const QStringList &Righe);

// The Java program: the setting "ControlliTelematici/Java" (the program, or a folder holding it or
// its "bin"), else that of JAVA_HOME or of the search path; plain "java" when none is found.
QString ProgrammaJava();
// The time limit of each Java run in milliseconds: the setting "ControlliTelematici/TempoMassimo"
// in seconds, by default 30 minutes.
int TempoMassimoControlloMs();
