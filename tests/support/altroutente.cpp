/*
 * Sets up, for tests, a second account acting on a folder. One helper supplies that account's ids,
 * another makes a link it owns, and the two classes build on these steps: one plants a link to a
 * private file and later checks both, the other forks a child that keeps replanting links. The
 * parent learns over a pipe that the child is ready, and kills it on destruction.
 */
#include "support/altroutente.h"

#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

bool AltroUtenteDiProva(uid_t &Utente, gid_t &Gruppo, QString &Motivo)
{
    if (::geteuid() != 0) {
        Motivo = QStringLiteral("agire come un altro utente del computer richiede l'utente root");
        return false;
    }
    // getpwnam returns storage the library may reuse, so both ids are copied out at once.
    const passwd *altro = ::getpwnam("nobody");
    if (!altro) {
        Motivo = QStringLiteral("l'utente nobody non esiste su questo computer");
        return false;
    }
    Utente = altro->pw_uid;
    Gruppo = altro->pw_gid;
    return true;
}

bool PiantaCollegamento(const QString &Destinazione, const QString &Nome, uid_t Utente, gid_t Gruppo)
{
    const QByteArray nome = QFile::encodeName(Nome);
    // lchown changes the link itself, where chown would follow it and change the target's owner.
    // An existing Nome makes symlink fail, and no owner is changed.
    return ::symlink(QFile::encodeName(Destinazione).constData(), nome.constData()) == 0 &&
           ::lchown(nome.constData(), Utente, Gruppo) == 0;
}

namespace {
const QByteArray contenutoDelloUtente = "la chiave privata dell'utente";
} // namespace

bool TCollegamentoAltrui::Pianta(const QString &Nome, QString &Motivo)
{
    uid_t altro = 0;
    gid_t gruppo = 0;
    if (!AltroUtenteDiProva(altro, gruppo, Motivo))
        return false;
    const QString segreto = m_privata.filePath(QStringLiteral("segreto"));
    QFile f(segreto);
    // The link comes last, once its target is written; flush pushes the content out of QFile's
    // buffer, so Intatto can compare it through another handle.
    if (!m_privata.isValid() || !m_condivisa.isValid() ||
        ::chmod(QFile::encodeName(m_privata.path()).constData(), 0700) != 0 ||
        ::chmod(QFile::encodeName(m_condivisa.path()).constData(), 01777) != 0 || !f.open(QIODevice::WriteOnly) ||
        f.write(contenutoDelloUtente) != contenutoDelloUtente.size() || !f.flush() ||
        !PiantaCollegamento(segreto, Percorso(Nome), altro, gruppo)) {
        Motivo = QStringLiteral("cartelle di prova non preparate");
        return false;
    }
    return true;
}

bool TCollegamentoAltrui::Intatto(const QString &Nome) const
{
    QFile f(m_privata.filePath(QStringLiteral("segreto")));
    return f.open(QIODevice::ReadOnly) && f.readAll() == contenutoDelloUtente && QFileInfo(Percorso(Nome)).isSymLink();
}

TOsservatoreAltrui::TOsservatoreAltrui(uid_t Utente, gid_t Gruppo, const QString &Cartella, const QList<TCollegamento> &Collegamenti)
{
    // All the child needs, made before it exists: after fork it only makes system calls.
    const std::string cartella = QFile::encodeName(Cartella).toStdString();
    std::vector<std::pair<std::string, std::string>> collegamenti;
    for (const TCollegamento &c : Collegamenti)
        collegamenti.emplace_back(QFile::encodeName(c.Nome).toStdString(), QFile::encodeName(c.Destinazione).toStdString());
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(tubo[0]);
        // The user id goes last: once root is given up, the groups could no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Gruppo) != 0 || ::setuid(Utente) != 0)
            ::_exit(3);
        const int avvisi = ::inotify_init1(IN_CLOEXEC);
        const int dir = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The watch starts before the first planting, so a removal right after it is queued, not
        // missed.
        if (avvisi < 0 || dir < 0 || ::inotify_add_watch(avvisi, cartella.c_str(), IN_DELETE | IN_MOVED_FROM) < 0)
            ::_exit(4);
        // symlinkat fails on a name that already exists, so repeating the whole list makes only
        // the missing links.
        const auto pianta = [&] {
            for (const auto &[nome, destinazione] : collegamenti)
                ::symlinkat(destinazione.c_str(), dir, nome.c_str());
        };
        pianta();
        (void)!::write(tubo[1], "1", 1);
        alignas(inotify_event) char eventi[4096];
        for (;;)
            if (::read(avvisi, eventi, sizeof eventi) > 0)
                pianta();
    }
    ::close(tubo[1]);
    char pronto = 0;
    // With the parent's write end closed, a child that exits early gives end of file: read returns
    // 0 and m_pronto stays false.
    m_pronto = m_pid > 0 && ::read(tubo[0], &pronto, 1) == 1 && pronto == '1';
    ::close(tubo[0]);
}

TOsservatoreAltrui::~TOsservatoreAltrui()
{
    // Without a child there is nothing to stop, and kill with -1 would signal every process it may
    // reach.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}
