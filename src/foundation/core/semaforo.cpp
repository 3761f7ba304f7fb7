/*
 * Takes and releases an exclusive lock on the file named in PrgConf.FileSemaforo, whose HandleFile
 * is negative while nothing is held. AttendiSemaforo tries once through ApriSemaforo and, on
 * failure, passes to SemInUseWF, which leaves the retries to the installed window callback or to a
 * plain sleeping loop. Either one receives a TAttesaSemaforo, whose Prova counts the attempt and
 * repeats ApriSemaforo.
 */
#include "foundation/core/semaforo.h"

#include "foundation/core/eccezioni.h"
#include "foundation/core/prgconf.h"

#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TFinestraSemaforo finestraSemaforo;

bool attendiSenzaFinestra(TAttesaSemaforo &attesa)
{
    // Sleeps before trying, because AttendiSemaforo has just failed; Prova advances Tentativo,
    // which is what ends the loop.
    while (attesa.Tentativo < TentativiSenzaFinestra) {
        QThread::msleep(attesa.Intervallo);
        if (attesa.Prova())
            return true;
    }
    return false;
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
    const int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    // Zeroed first: start and length 0 cover the whole file, and a lock of this kind needs l_pid
    // at 0.
    struct flock blocco = {};
    blocco.l_type = F_WRLCK;
    blocco.l_whence = SEEK_SET;
    // The file must still be the one under that name: a holder that released in the meantime
    // removed it, and a lock on the removed file would guard nothing.
    struct stat aperto = {}, suDisco = {};
    // F_OFD_SETLK fails at once when another holder has the file. The lock belongs to this open
    // file, so closing the descriptor drops it.
    if (::fcntl(fd, F_OFD_SETLK, &blocco) != 0 || ::fstat(fd, &aperto) != 0 || ::stat(nome.constData(), &suDisco) != 0 ||
        aperto.st_dev != suDisco.st_dev || aperto.st_ino != suDisco.st_ino) {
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
    return ApriSemaforo() || SemInUseWF(Descrizione, 1);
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
