/*
 * Tells whether a file is locked by another open file, and builds the waiting and deleting
 * routines on that probe. Those routines involve the user only once ApplicazioneAvviata is set;
 * before that they answer at once. The window that waits is a callback set from outside and shared
 * by AttendiFileLibero and CancellaFileConAttesa.
 */
#include "foundation/core/file/fileinuso.h"

#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace {
TFinestraFileInUso finestraFileInUso;

// True means the user gave up, so with no window installed the callers treat the file as still in
// use.
bool attendiNellaFinestra(const QString &nomeFile, const QStringList &righe)
{
    return finestraFileInUso ? finestraFileInUso(nomeFile, 1, righe) : true;
}
} // namespace

void ImpostaFinestraFileInUso(TFinestraFileInUso finestra)
{
    finestraFileInUso = std::move(finestra);
}

bool IsFileInUso(const QString &NomeFile)
{
    // A file that cannot be opened, a missing one included, counts as free.
    const int fd = ::open(QFile::encodeName(NomeFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Open-file-description locks: a lock held through any other open file (this process's
    // included) conflicts, and the query leaves the other process's locks alone.
    struct flock prova = {};
    // A write lock conflicts with both read and write locks, and the zeroed start and length cover
    // the whole file. The kernel sets l_type to F_UNLCK when nothing conflicts.
    prova.l_type = F_WRLCK;
    prova.l_whence = SEEK_SET;
    const bool inUso = ::fcntl(fd, F_OFD_GETLK, &prova) == 0 && prova.l_type != F_UNLCK;
    ::close(fd);
    return inUso;
}

bool ChiediChiusuraFileInUso(const QString &NomeFile, const QStringList &Righe, bool SoloNome)
{
    const QString nome = SoloNome ? QLatin1Char('"') + QFileInfo(NomeFile).fileName() + QLatin1Char('"') : NomeFile;
    for (;;) {
        const bool inUso = IsFileInUso(NomeFile);
        if (!ApplicazioneAvviata || !inUso)
            return inUso;
        const int risposta = ViewQueryMessaggioRighe(
            {QStringLiteral("Il file: ") + nome + QStringLiteral(" è già in uso da un altro utente o programma."), QString(),
             QStringLiteral("Chiudere il programma che sta utilizzando il file, quindi riprovare."), QString(),
             Righe.join(QStringLiteral("\r\n"))},
            QString(), tmAttenzione, {tbSi, tbNo}, tbSi, {QStringLiteral("Riprova"), QStringLiteral("Annulla")});
        // Any other answer probes again, so the loop ends when the file is free or the user
        // cancels.
        if (risposta == mrNo)
            return true;
    }
}

bool AttendiFileLibero(const QString &NomeFile, const QStringList &Righe)
{
    const bool inUso = IsFileInUso(NomeFile);
    if (!inUso)
        return false;
    if (!ApplicazioneAvviata)
        return inUso;
    return attendiNellaFinestra(NomeFile, Righe);
}

bool CancellaFileConAttesa(const QString &NomeFile, int AttesaMs)
{
    if (!QFileInfo::exists(NomeFile))
        return true;
    if (!IsFileInUso(NomeFile) && QFile::remove(NomeFile))
        return true;
    // A file that is not in use but could not be removed skips the window and goes on to the timed
    // attempts.
    if (!ApplicazioneAvviata || (IsFileInUso(NomeFile) && attendiNellaFinestra(NomeFile, {})))
        return false;
    // One attempt every 50 ms and at least one: 200 gives 4 attempts with 3 pauses between them.
    const int tentativi = qMax(AttesaMs, 50) / 50;
    for (int i = 0; i < tentativi; ++i) {
        if (i > 0)
            QThread::msleep(50);
        if (QFile::remove(NomeFile))
            return true;
    }
    return false;
}
