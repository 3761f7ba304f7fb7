#include "foundation/core/sistema/processi.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/infosistema.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/valori/testi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Starts a program with its arguments in a folder (empty: the current one); the process id, or
// -1 with the error code in `errore`. With `gruppoProprio` it leads a process group of its own,
// so that whatever it starts can be ended with it; it reads no input (a background group reading
// the terminal would be stopped) and ends at SIGTERM whatever this process blocks or ignores.
pid_t avvia(const QString &programma, const QStringList &argomenti, const QString &cartella, int &errore,
            bool gruppoProprio = false)
{
    QList<QByteArray> parti{QFile::encodeName(programma)};
    for (const QString &a : argomenti)
        parti << a.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &p : parti)
        argv.push_back(p.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    const QByteArray dir = QFile::encodeName(cartella);
    if (!cartella.isEmpty())
        posix_spawn_file_actions_addchdir_np(&azioni, dir.constData());
    posix_spawnattr_t attributi;
    posix_spawnattr_init(&attributi);
    if (gruppoProprio) {
        posix_spawn_file_actions_addopen(&azioni, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        sigset_t nessuno, predefiniti;
        sigemptyset(&nessuno);
        sigemptyset(&predefiniti);
        sigaddset(&predefiniti, SIGTERM);
        posix_spawnattr_setpgroup(&attributi, 0);
        posix_spawnattr_setsigmask(&attributi, &nessuno);
        posix_spawnattr_setsigdefault(&attributi, &predefiniti);
        posix_spawnattr_setflags(&attributi, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    pid_t pid = -1;
    errore = posix_spawnp(&pid, argv[0], &azioni, &attributi, argv.data(), environ);
    posix_spawnattr_destroy(&attributi);
    posix_spawn_file_actions_destroy(&azioni);
    return errore == 0 ? pid : -1;
}

// The process goes on alone; its end is collected in the background so that it leaves nothing.
void lasciaInEsecuzione(pid_t pid)
{
    std::thread([pid] {
        int stato = 0;
        while (::waitpid(pid, &stato, 0) < 0 && errno == EINTR) {}
    }).detach();
}

enum class TFineAttesa { Terminato, TempoScaduto, Fallito };

// Waits for a child up to `ms` (-1: no limit).
TFineAttesa attendiProcesso(pid_t pid, int ms, int &codiceUscita, int &errore)
{
    QElapsedTimer trascorso;
    trascorso.start();
    for (;;) {
        int stato = 0;
        const pid_t r = ::waitpid(pid, &stato, ms < 0 ? 0 : WNOHANG);
        if (r == pid) {
            codiceUscita = WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
            return TFineAttesa::Terminato;
        }
        if (r < 0 && errno != EINTR) {
            errore = errno;
            return TFineAttesa::Fallito;
        }
        if (ms >= 0 && trascorso.elapsed() >= ms)
            return TFineAttesa::TempoScaduto;
        if (r == 0)
            QThread::msleep(10);
    }
}

// Ends the group a child leads (SIGTERM, up to 2 s for the child, then SIGKILL for whatever of the
// group is left) and reaps the child: its exit code. The child is reaped only at the end, so that
// its id cannot name another process's group meanwhile.
int terminaGruppo(pid_t pid)
{
    ::kill(-pid, SIGTERM);
    QElapsedTimer trascorso;
    trascorso.start();
    for (;;) {
        siginfo_t info = {};
        const int r = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if ((r == 0 && info.si_pid == pid) || (r < 0 && errno != EINTR) || trascorso.elapsed() >= 2000)
            break;
        QThread::msleep(10);
    }
    ::kill(-pid, SIGKILL);
    int stato = 0;
    while (::waitpid(pid, &stato, 0) < 0) {
        if (errno != EINTR)
            return 128 + SIGKILL;
    }
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : 128 + WTERMSIG(stato);
}

// A command line as program and arguments.
bool dividiComando(const QString &riga, QString &programma, QStringList &argomenti)
{
    argomenti = QProcess::splitCommand(riga);
    if (argomenti.isEmpty())
        return false;
    programma = argomenti.takeFirst();
    return true;
}

// The shell's code for what the desktop's opener answered: above 32 for success.
int apriConIlDesktop(const QString &programma, const QStringList &argomenti, bool attendiFine)
{
    switch (const int uscita = attendiFine ? EseguiProgrammaDesktop(programma, argomenti, -1)
                                           : EseguiProgrammaDesktop(programma, argomenti)) {
    case -1: return 31;         // no program to open it with
    case 0: return 42;
    case 2: return 2;           // xdg-open: the file does not exist
    case 3: case 4: return 31;  // xdg-open: no tool, or no program for this kind of file
    default: return uscita > 32 ? 1000 + uscita : uscita;
    }
}

struct TProcesso {
    qint64 pid = 0;
    QString percorso;  // executable, or the first word of its command line when that cannot be read
    uint uid = 0;
};

QList<TProcesso> elencoProcessi()
{
    QList<TProcesso> elenco;
    const QStringList voci = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &voce : voci) {
        bool numero = false;
        const qint64 pid = voce.toLongLong(&numero);
        if (!numero)
            continue;
        TProcesso p;
        p.pid = pid;
        struct stat st = {};
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + voce).constData(), &st) != 0)
            continue;
        p.uid = st.st_uid;
        p.percorso = QFile::symLinkTarget(QStringLiteral("/proc/") + voce + QStringLiteral("/exe"));
        if (p.percorso.endsWith(QLatin1String(" (deleted)")))
            p.percorso.chop(10);
        if (p.percorso.isEmpty()) {
            QFile cmd(QStringLiteral("/proc/") + voce + QStringLiteral("/cmdline"));
            if (cmd.open(QIODevice::ReadOnly))
                p.percorso = QString::fromLocal8Bit(cmd.readAll().split('\0').value(0));
        }
        if (!p.percorso.isEmpty())
            elenco << p;
    }
    return elenco;
}

bool stessoEseguibile(const TProcesso &p, const QString &nomeExe)
{
    if (nomeExe.contains(QLatin1Char('/')))
        return p.percorso.compare(nomeExe, Qt::CaseInsensitive) == 0;
    return QFileInfo(p.percorso).fileName().compare(QFileInfo(nomeExe).fileName(), Qt::CaseInsensitive) == 0;
}

bool vivo(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// The Exec line of a desktop entry, cut to its program.
QString programmaDaDesktop(const QString &desktop)
{
    const QString nome = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktop);
    if (nome.isEmpty())
        return {};
    const TMemIniFile voce(nome);
    const QStringList parti =
        QProcess::splitCommand(voce.ReadString(QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
    if (parti.isEmpty())
        return {};
    const QString trovato = QStandardPaths::findExecutable(parti.first());
    return trovato.isEmpty() ? parti.first() : trovato;
}

} // namespace

int EseguiProgrammaDesktop(const QString &Programma, const QStringList &Argomenti, int AttesaMs)
{
    int errore = 0;
    const pid_t pid = avvia(Programma, Argomenti, QString(), errore);
    if (pid < 0)
        return -1;
    int uscita = 0;
    switch (attendiProcesso(pid, AttesaMs, uscita, errore)) {
    case TFineAttesa::TempoScaduto:
        lasciaInEsecuzione(pid);
        return 0;
    case TFineAttesa::Fallito:
        return 0;
    case TFineAttesa::Terminato:
        return uscita;
    }
    return 0;
}

TEsitoProgramma EseguiProgrammaConLimite(const QString &Programma, const QStringList &Argomenti, const QString &Cartella,
                                         int AttesaMs, const std::function<bool()> &Continua)
{
    TEsitoProgramma esito;
    int errore = 0;
    const pid_t pid = avvia(Programma, Argomenti, Cartella, errore, true);
    if (pid < 0) {
        esito.Errore = TestoErrno(errore);
        return esito;
    }
    QElapsedTimer trascorso;
    trascorso.start();
    for (;;) {
        int uscita = 0;
        const TFineAttesa fine = attendiProcesso(pid, 20, uscita, errore);
        if (fine != TFineAttesa::TempoScaduto) {
            // A wait that failed has lost the child: it counts as ended by a signal.
            esito.Fine = TFineProgramma::Terminato;
            esito.CodiceUscita = fine == TFineAttesa::Terminato ? uscita : 128 + SIGKILL;
            return esito;
        }
        if (AttesaMs >= 0 && trascorso.elapsed() >= AttesaMs)
            esito.Fine = TFineProgramma::TempoScaduto;
        else if (Continua && !Continua())
            esito.Fine = TFineProgramma::Interrotto;
        else
            continue;
        // Ended here with all it started, and reaped, so nothing of it is left behind.
        esito.CodiceUscita = terminaGruppo(pid);
        return esito;
    }
}

QString TestoErroreShell(int Codice, const QString &NomeFile)
{
    switch (Codice) {
    case 0: return QStringLiteral("Memoria o risorse del sistema esaurite");
    case 2: return QStringLiteral("File non trovato");
    case 3: return QStringLiteral("Percorso non trovato");
    case 5: return QStringLiteral("Accesso negato al file specificato");
    case 8: return QStringLiteral("Memoria insufficiente per completare l'operazione");
    case 11: return QStringLiteral("Il programma non è valido");
    case 26: return QStringLiteral("Errore di violazione");
    case 27: return QStringLiteral("L'associazione del tipo di file a un programma è incompleta o non valida");
    case 28: return QStringLiteral("Il programma associato non ha risposto in tempo");
    case 29: return QStringLiteral("Il programma associato non ha eseguito la richiesta");
    case 30: return QStringLiteral("Il programma associato è occupato da altre richieste");
    case 31: {
        const QString testo = QStringLiteral("Nessuna applicazione associata a questa estensione di file");
        if (QFileInfo(NomeFile).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("Nessun lettore di PDF installato") + FineRiga + testo;
        return testo;
    }
    case 32: return QStringLiteral("Una libreria del programma associato non è stata trovata");
    default: return QStringLiteral("Errore: ") + QString::number(Codice);
    }
}

QString TestoErroreRunPrg(int Codice)
{
    switch (Codice) {
    case 0: return QStringLiteral("Memoria insufficiente");
    case 2: return QStringLiteral("Programma non trovato");
    case 3: return QStringLiteral("Directory non trovata");
    case 11: return QStringLiteral("Formato file .EXE non valido");
    default: return QStringLiteral("Codice di errore: ") + QString::number(Codice);
    }
}

namespace {

// The shell's code of opening or printing NomeFile; above 32 on success.
int eseguiShell(const QString &nomeFile, const QString &operazione, const QString &directory, bool attendiFine)
{
    const QUrl url(nomeFile);
    const bool indirizzo = url.isValid() && url.scheme().size() > 1 && !QFileInfo::exists(nomeFile);
    if (!directory.isEmpty() && !QFileInfo(directory).isDir())
        return 3;
    if (indirizzo) {
        if (operazione.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
            return 31;
        return apriConIlDesktop(QStringLiteral("xdg-open"), {nomeFile}, attendiFine);
    }
    const QFileInfo file(nomeFile);
    if (!file.exists())
        return file.absoluteDir().exists() ? 2 : 3;
    if (!file.isReadable())
        return 5;
    if (operazione.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0)
        return apriConIlDesktop(QStringLiteral("lp"), {QStringLiteral("--"), file.absoluteFilePath()}, attendiFine);
    // A file is always handed to the desktop's opener, never started: on a shared folder every file
    // carries the executable bit, and a document is no program. Programs start only through the
    // launchers that name them (EseguiProgrammaConLimite, RunPrg).
    return apriConIlDesktop(QStringLiteral("xdg-open"), {file.absoluteFilePath()}, attendiFine);
}

} // namespace

bool RunShellExecute(const QString &NomeFile, bool MostraErrori, const QString &Operazione, const QString &Parametri,
                     const QString &Directory, int ShowCmd)
{
    (void)ShowCmd;
    const int codice = eseguiShell(NomeFile, Operazione, Directory, false);
    if (codice > 32)
        return true;
    if (MostraErrori) {
        const bool stampa = Operazione.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0;
        const bool pdf = QFileInfo(NomeFile).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
        QStringList righe{(stampa ? QStringLiteral("Impossibile stampare il file: ") : QStringLiteral("Impossibile aprire il file: ")) +
                          NomeFile};
        if (codice == 31 && pdf)
            righe << QStringLiteral("Nessun programma per leggere i PDF è installato o associato ai file PDF.")
                  << QStringLiteral("Installare un lettore di PDF (o sceglierlo come predefinito nelle impostazioni del "
                                    "sistema), poi ripetere l'operazione; il file resta dove indicato.");
        else
            righe << TestoErroreShell(codice, NomeFile) + u'.';
        ViewMessaggioDettaglioTecnico(righe,
                                      {QStringLiteral("Funzione: RunShellExecute"), QStringLiteral("Codice: ") + QString::number(codice),
                                       QStringLiteral("Nome file: ") + NomeFile, QStringLiteral("Parametri: ") + Parametri,
                                       QStringLiteral("Directory: ") + Directory, QStringLiteral("Operazione: ") + Operazione},
                                      QString(), tmErrore);
    }
    return false;
}

bool ApriDocumento(const QString &NomeFile, const QString &Parametri, const QString &Directory)
{
    return RunShellExecute(NomeFile, true, QStringLiteral("open"), Parametri, Directory, SW_SHOWNORMAL);
}

bool StampaDocumento(const QString &NomeFile)
{
    return RunShellExecute(NomeFile, true, QStringLiteral("print"), QString(), QString(), SW_SHOWNORMAL);
}

bool ApriDocumentoShow(const QString &NomeFile, int ShowCmd)
{
    return RunShellExecute(NomeFile, true, QStringLiteral("open"), QString(), QString(), ShowCmd);
}

bool ApriCartella(const QString &Cartella, const QString &Nome)
{
    const QString percorso = QDir(Cartella).absolutePath();
    QDir().mkpath(percorso);
    const int codice = eseguiShell(percorso, QStringLiteral("open"), QString(), false);
    if (codice > 32)
        return true;
    QStringList righe{QStringLiteral("La cartella \"%1\" non si può aprire: nessun programma per sfogliare le cartelle è "
                                     "disponibile.").arg(Nome),
                      QStringLiteral("La cartella è: ") + QDir::toNativeSeparators(percorso)};
    const QFileInfoList file = QDir(percorso).entryInfoList(QDir::Files, QDir::Time);
    if (file.isEmpty()) {
        righe << QStringLiteral("La cartella è vuota.");
    } else {
        constexpr int Mostrati = 15;
        righe << QString() << QStringLiteral("File presenti, dal più recente:");
        for (qsizetype i = 0; i < file.size() && i < Mostrati; ++i)
            righe << file[i].fileName() + QStringLiteral(" - ") + file[i].lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        if (file.size() > Mostrati)
            righe << QStringLiteral("... e altri %1 file").arg(file.size() - Mostrati);
    }
    ViewMessaggioDettaglioTecnico(righe,
                                  {QStringLiteral("Funzione: ApriCartella"), QStringLiteral("Codice: ") + QString::number(codice),
                                   TestoErroreShell(codice, Cartella)},
                                  QString(), tmInformazione);
    return false;
}

void GetProgrammaAssociato(const QString &NomeFile, QString &Programma)
{
    Programma.clear();
    try {
        const QString nome = NomeFile.startsWith(QLatin1Char('.')) ? QStringLiteral("x") + NomeFile : NomeFile;
        const QMimeType tipo = QMimeDatabase().mimeTypeForFile(nome, QMimeDatabase::MatchExtension);
        if (!tipo.isValid() || tipo.isDefault())
            return;
        QProcess xdgMime;
        xdgMime.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), tipo.name()});
        if (!xdgMime.waitForFinished(AttesaProgrammaDesktop) || xdgMime.exitCode() != 0)
            return;
        const QString desktop = QString::fromLocal8Bit(xdgMime.readAllStandardOutput()).trimmed();
        if (!desktop.isEmpty())
            Programma = programmaDaDesktop(desktop);
    } catch (...) {
        Programma.clear();
        ViewEccezioneTesto(QStringLiteral("GetProgrammaAssociato"), QStringLiteral("Nome file: ") + NomeFile);
    }
}

bool RunPrg(const QString &RigaComando, const QString &Parametri, int ShowCmd)
{
    (void)ShowCmd;
    int errore = 0;
    const pid_t pid = avvia(RigaComando, QProcess::splitCommand(Parametri), QString(), errore);
    if (pid >= 0) {
        lasciaInEsecuzione(pid);
        return true;
    }
    const int codice = errore == ENOENT ? (QFileInfo(RigaComando).absoluteDir().exists() ? 2 : 3)
                       : errore == ENOEXEC || errore == EACCES ? 11
                       : errore == ENOMEM ? 0
                                          : errore;
    ViewMessaggio({QStringLiteral("RunPrg"), QStringLiteral("File: ") + RigaComando + QLatin1Char(' ') + Parametri,
                   TestoErroreRunPrg(codice)},
                  QString(), tmInformazione);
    return false;
}

int EseguiProgramma(const QString &RigaComando, int ShowWindow, bool Attendi)
{
    (void)ShowWindow;
    QString programma;
    QStringList argomenti;
    int errore = ENOENT;
    const pid_t pid = dividiComando(RigaComando, programma, argomenti) ? avvia(programma, argomenti, QString(), errore) : -1;
    if (pid < 0) {
        ViewMessaggio({QStringLiteral("Impossibile eseguire il programma"), QStringLiteral("Applicazione: ") + RigaComando,
                       QStringLiteral("Errore: ") + TestoErrno(errore)},
                      QString(), tmErrore);
        return 0;
    }
    if (!Attendi) {
        lasciaInEsecuzione(pid);
        return 0;
    }
    int uscita = 0;
    attendiProcesso(pid, -1, uscita, errore);
    return uscita;
}

bool EseguiProgrammaEAttendi(const QString &NomeFile, const QString &Parametri, int AttesaMs, int ShowWindow)
{
    (void)ShowWindow;
    int errore = 0;
    const pid_t pid = avvia(NomeFile, QProcess::splitCommand(Parametri), QFileInfo(NomeFile).absolutePath(), errore);
    if (pid < 0) {
        ViewMessaggio({QStringLiteral("Impossibile eseguire il programma"), QStringLiteral("Applicazione: ") + NomeFile,
                       QStringLiteral("Errore: ") + TestoErrno(errore)},
                      QString(), tmErrore);
        return false;
    }
    int uscita = 0;
    QString testo;
    switch (attendiProcesso(pid, AttesaMs < 0 ? -1 : AttesaMs, uscita, errore)) {
    case TFineAttesa::Terminato:
        return true;
    case TFineAttesa::TempoScaduto:
        lasciaInEsecuzione(pid);  // the program keeps running
        testo = QStringLiteral("Errore: WAIT_TIMEOUT");
        break;
    case TFineAttesa::Fallito:
        testo = QStringLiteral("Errore: WAIT_FAILED (") + TestoErrno(errore) + QLatin1Char(')');
        break;
    }
    ViewMessaggio({QStringLiteral("Impossibile creare il processo"), QStringLiteral("Applicazione: ") + NomeFile, testo},
                  QString(), tmErrore);
    return false;
}

bool EseguiShellEAttendi(const QString &NomeFile, const QString &Parametri, int ShowCmd)
{
    (void)Parametri;
    (void)ShowCmd;
    const int codice = eseguiShell(NomeFile, QStringLiteral("open"), QString(), true);
    if (codice > 32)
        return true;
    ViewMessaggio({QStringLiteral("Impossibile eseguire il programma"), QStringLiteral("Applicazione: ") + NomeFile,
                   QStringLiteral("Errore: ") + TestoErroreShell(codice, NomeFile)},
                  QString(), tmErrore);
    return false;
}

bool ProgrammaInEsecuzione(const QString &NomeExe)
{
    for (const TProcesso &p : elencoProcessi())
        if (stessoEseguibile(p, NomeExe))
            return true;
    return false;
}

bool TerminaProgramma(const QString &NomeExe)
{
    const QString nome = QFileInfo(NomeExe).fileName();
    for (const TProcesso &p : elencoProcessi()) {
        if (!stessoEseguibile(p, nome) || p.pid == QCoreApplication::applicationPid())
            continue;
        if (::kill(pid_t(p.pid), SIGTERM) != 0)
            return false;
        for (int i = 0; i < 20 && vivo(p.pid); ++i)
            QThread::msleep(10);
        if (!vivo(p.pid))
            return true;
        return ::kill(pid_t(p.pid), SIGKILL) == 0;
    }
    return true;
}

int GetNumeroProcessi(const QString &NomeExe)
{
    int numero = 0;
    try {
        const QString nome = QFileInfo(NomeExe).fileName();
        const QString utente = NomeUtenteSistema();
        for (const TProcesso &p : elencoProcessi()) {
            if (!stessoEseguibile(p, nome))
                continue;
            QString proprietario, dominio;
            if (!GetUtenteProcesso(p.pid, proprietario, dominio))
                break;
            if (proprietario.compare(utente, Qt::CaseInsensitive) == 0)
                ++numero;
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetNumeroProcessi"), QString());
    }
    return numero;
}

bool GetUtenteProcesso(qint64 IdProcesso, QString &NomeUtente, QString &Dominio)
{
    NomeUtente.clear();
    Dominio.clear();
    struct stat st = {};
    if (::stat(QFile::encodeName(QStringLiteral("/proc/") + QString::number(IdProcesso)).constData(), &st) != 0)
        return false;
    struct passwd pw = {};
    struct passwd *trovato = nullptr;
    char buffer[4096];
    if (::getpwuid_r(st.st_uid, &pw, buffer, sizeof buffer, &trovato) != 0 || !trovato)
        return false;
    NomeUtente = QString::fromLocal8Bit(trovato->pw_name);
    Dominio = QSysInfo::machineHostName();
    return true;
}
