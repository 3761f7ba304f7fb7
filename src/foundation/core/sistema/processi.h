#pragma once
// Other programs: started with a program and an argument list (never through a shell), waited
// for, found and ended; documents opened and printed through the desktop (xdg-open, lp).
// Command lines given as one text are split into program and arguments by the quoting rules
// of QProcess::splitCommand; no shell ever interprets them.

#include <QString>
#include <QStringList>

#include <functional>

// Window states of the original; the desktop decides how a window is shown here.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_SHOW = 5 };
// The "wait without limit" of EseguiProgrammaEAttendi.
inline constexpr int INFINITE = -1;

// Text of an error code of the shell's document opening; NomeFile picks the ".pdf" variant.
QString TestoErroreShell(int Codice, const QString &NomeFile);
// Text of an error code of the plain program start.
QString TestoErroreRunPrg(int Codice);

// Operazione "open" (or empty) hands the file, folder or address to the desktop's opener (xdg-open),
// which picks the program by the kind of file: a file is never started, whatever its mode, and
// Parametri only names what the caller asked (in the error's detail); "print" prints the file on
// the default printer.
bool RunShellExecute(const QString &NomeFile, bool MostraErrori, const QString &Operazione, const QString &Parametri,
                     const QString &Directory, int ShowCmd);
bool ApriDocumento(const QString &NomeFile, const QString &Parametri = {}, const QString &Directory = {});
bool StampaDocumento(const QString &NomeFile);
bool ApriDocumentoShow(const QString &NomeFile, int ShowCmd);
// Opens the folder (made when missing) with the desktop's file manager. Where none can open it the
// user is told where the folder is and which files it holds (Nome: how the commands call it).
bool ApriCartella(const QString &Cartella, const QString &Nome);
// The program the desktop uses to open files like NomeFile (a name or an extension such as ".pdf");
// empty when none.
void GetProgrammaAssociato(const QString &NomeFile, QString &Programma);

// Starts RigaComando with the arguments of Parametri without waiting.
bool RunPrg(const QString &RigaComando, const QString &Parametri, int ShowCmd);
// Starts the command line; with Attendi waits without limit and answers the exit code (0 when not
// waited or when it could not be started).
int EseguiProgramma(const QString &RigaComando, int ShowWindow, bool Attendi);
// Starts NomeFile with Parametri in its own folder and waits up to AttesaMs (INFINITE: no limit);
// a program still running at the time-out is left running.
bool EseguiProgrammaEAttendi(const QString &NomeFile, const QString &Parametri, int AttesaMs, int ShowWindow);
// Opens NomeFile as RunShellExecute does and waits for the program to end (for a document, for
// the desktop's opener, which may hand it to a program that is already running).
bool EseguiShellEAttendi(const QString &NomeFile, const QString &Parametri, int ShowCmd);

// How a program run by EseguiProgrammaConLimite ended.
enum class TFineProgramma { Terminato, NonAvviato, TempoScaduto, Interrotto };
struct TEsitoProgramma {
    TFineProgramma Fine = TFineProgramma::NonAvviato;
    int CodiceUscita = 0;  // the exit code; 128 + the signal for a program ended by a signal
    QString Errore;        // the system's text when it could not be started
};
// Starts Programma with Argomenti (each one argument, no shell) in Cartella (empty: the current
// folder) and waits for its end, at most AttesaMs (-1: no limit), asking Continua (when given)
// every few milliseconds: false stops it. The program leads a process group of its own and reads
// no input; stopped or out of time, it is ended with whatever of its group is left (SIGTERM, then
// SIGKILL) before the answer. Nothing is shown; Continua may process pending events.
TEsitoProgramma EseguiProgrammaConLimite(const QString &Programma, const QStringList &Argomenti, const QString &Cartella,
                                         int AttesaMs, const std::function<bool()> &Continua = {});

// Runs a program of the desktop (xdg-open, lp, xdg-email): its exit code; 0 when it is still
// running after AttesaMs (it has handed over to the program it started, which keeps running); -1
// when it cannot be started.
inline constexpr int AttesaProgrammaDesktop = 10000;
int EseguiProgrammaDesktop(const QString &Programma, const QStringList &Argomenti, int AttesaMs = AttesaProgrammaDesktop);

// A process whose executable is NomeExe (full path when it holds a folder, else file name; letter
// case ignored) runs on this computer.
bool ProgrammaInEsecuzione(const QString &NomeExe);
// Asks the first such process to end, then ends it; true when none runs or it ended. Only the
// user's own processes can be ended.
bool TerminaProgramma(const QString &NomeExe);
// Processes of NomeExe that belong to the current user.
int GetNumeroProcessi(const QString &NomeExe);
// Owner of a process; the domain is the computer name (accounts are local here).
bool GetUtenteProcesso(qint64 IdProcesso, QString &NomeUtente, QString &Dominio);
