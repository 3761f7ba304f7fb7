#include "foundation/core/file/semaforo.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFinestraSemaforo finestraSemaforo;

// Only the plain file the semaphore is: a link or a pipe put in its place in the shared folder is
// neither followed nor waited on.
constexpr int aperturaSemaforo = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool attendiSenzaFinestra(TAttesaSemaforo &attesa)
{
    while (attesa.Tentativo < TentativiSenzaFinestra) {
        QThread::msleep(attesa.Intervallo);
        if (attesa.Prova())
            return true;
    }
    return false;
}

// Creates the semaphore file readable and writable by every user of the shared folder, so that
// whoever comes after a holder that died can open it. The file is made under a private name with
// its mode set and then linked under the shared one, so it never appears there with less; an
// existing file is left as it is.
bool creaFileCondiviso(const QByteArray &nome)
{
    QByteArray provvisorio = nome + ".XXXXXX";
    const int fd = ::mkostemp(provvisorio.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool modo = ::fchmod(fd, 0666) == 0;
    ::close(fd);
    bool creato = modo && (::link(provvisorio.constData(), nome.constData()) == 0 || errno == EEXIST);
    const bool senzaLink = modo && !creato && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS);
    ::unlink(provvisorio.constData());
    if (senzaLink) {
        // a file system without hard links: created in place, its mode set at once
        const int nuovo = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (nuovo >= 0) {
            ::fchmod(nuovo, 0666);
            ::close(nuovo);
        }
        creato = nuovo >= 0 || errno == EEXIST;
    }
    return creato;
}

} // namespace

void ImpostaFinestraSemaforo(TFinestraSemaforo finestra)
{
    finestraSemaforo = std::move(finestra);
}

bool ApriSemaforo()
{
    auto &s = PrgConf.FileSemaforo;
    if (s.HandleFile >= 0 || s.NomeFile.isEmpty())
        return false;
    const QByteArray nome = QFile::encodeName(s.NomeFile);
    // Never created by open(): a file left by a holder that died belongs to another user, and
    // opening it with O_CREAT is refused in a sticky shared folder even when its mode allows.
    int fd = ::open(nome.constData(), aperturaSemaforo);
    if (fd < 0 && errno == ENOENT && creaFileCondiviso(nome))
        fd = ::open(nome.constData(), aperturaSemaforo);
    if (fd < 0)
        return false;
    struct flock blocco = {};
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    // The file must still be the one under that name: a holder that released in the meantime
    // removed it, and a lock on the removed file would guard nothing.
    struct stat aperto = {}, suDisco = {};
    if (::fstat(fd, &aperto) != 0 || !S_ISREG(aperto.st_mode) || ::fcntl(fd, F_OFD_SETLK, &blocco) != 0 ||
        ::lstat(nome.constData(), &suDisco) != 0 || aperto.st_dev != suDisco.st_dev || aperto.st_ino != suDisco.st_ino) {
        ::close(fd);
        return false;
    }
    s.HandleFile = fd;
    return true;
}

void ChiudiSemaforo()
{
    auto &s = PrgConf.FileSemaforo;
    if (s.HandleFile < 0)
        return;
    // Removed while still locked, so that nobody takes the file being removed.
    ::unlink(QFile::encodeName(s.NomeFile).constData());
    ::close(s.HandleFile);
    s.HandleFile = -1;
}

void RilasciaSemaforo()
{
    ChiudiSemaforo();
}

bool AttendiSemaforo(const QString &Descrizione)
{
    if (ApriSemaforo())
        return true;
    // Something else than the semaphore file under its name: no wait would ever take it.
    const auto &s = PrgConf.FileSemaforo;
    struct stat st = {};
    if (s.HandleFile < 0 && ::lstat(QFile::encodeName(s.NomeFile).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        ViewMessaggioDettaglioTecnico(
            {QStringLiteral("Il file del semaforo della cartella di configurazione condivisa non è un file ordinario "
                            "(un collegamento simbolico o un file speciale ne ha preso il posto): ") +
                 s.NomeFile,
             QStringLiteral("L'operazione non viene eseguita. Eliminare quel nome: il programma crea di nuovo il semaforo.")},
            {Descrizione, QStringLiteral("lstat(") + s.NomeFile + QStringLiteral("): modo ") + QString::number(st.st_mode, 8)});
        return false;
    }
    return SemInUseWF(Descrizione, 1);
}

bool SemInUseWF(const QString &Descrizione, int IntervalloSecondi)
{
    try {
        TAttesaSemaforo attesa(Descrizione, IntervalloSecondi * 1000);
        return finestraSemaforo ? finestraSemaforo(attesa) : attendiSenzaFinestra(attesa);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SemInUseWF"), QString());
        return false;
    }
}

bool TAttesaSemaforo::Prova()
{
    ++Tentativo;
    return ApriSemaforo();
}
