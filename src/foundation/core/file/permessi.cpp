/*
 * Keeps files and folders closed to other users, through the process's creation mask for what is
 * made later and through chmod for what already exists. The checks look at the path itself with
 * lstat, so a link is not followed to its target, and permissions change only on what the current
 * user owns.
 */
#include "foundation/core/file/permessi.h"

#include "foundation/core/valori/testi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

void ImpostaPermessiPrivati()
{
    ::umask(077);
}

bool CreaCartellaPrivata(const QString &Cartella, QString &Errore)
{
    Errore.clear();
    // cleanPath also removes a final slash, with which lstat would follow a link instead of
    // showing it.
    const QByteArray percorso = QFile::encodeName(QDir::cleanPath(Cartella));
    // Creation is tried first and EEXIST is no failure: new or old, the folder goes through the
    // same checks below.
    if (::mkdir(percorso.constData(), 0700) != 0 && errno != EEXIST) {
        // a missing parent: made like any folder of the program, the last element private
        if (errno != ENOENT || !QDir().mkpath(QFileInfo(QDir::cleanPath(Cartella)).absolutePath()) ||
            (::mkdir(percorso.constData(), 0700) != 0 && errno != EEXIST)) {
            Errore = QStringLiteral("Impossibile creare la cartella: ") + Cartella + QStringLiteral(" (") + TestoErrno(errno) +
                     QLatin1Char(')');
            return false;
        }
    }
    struct stat st {};
    if (::lstat(percorso.constData(), &st) != 0) {
        Errore = QStringLiteral("Impossibile leggere la cartella: ") + Cartella + QStringLiteral(" (") + TestoErrno(errno) +
                 QLatin1Char(')');
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        Errore = QStringLiteral("Il percorso non è una cartella (o è un collegamento): ") + Cartella;
        return false;
    }
    if (st.st_uid != ::getuid()) {
        Errore = QStringLiteral("La cartella appartiene a un altro utente: ") + Cartella;
        return false;
    }
    // An existing 0750 has 050 in common with 077 and becomes 0700; a 0500 has nothing in common
    // and stays as it is.
    if ((st.st_mode & 077) != 0 && ::chmod(percorso.constData(), 0700) != 0) {
        Errore = QStringLiteral("Impossibile rendere privata la cartella: ") + Cartella + QStringLiteral(" (") +
                 TestoErrno(errno) + QLatin1Char(')');
        return false;
    }
    return true;
}

void RendiPrivato(const QString &Percorso)
{
    const QByteArray percorso = QFile::encodeName(Percorso);
    struct stat st {};
    if (::lstat(percorso.constData(), &st) != 0 || st.st_uid != ::getuid() || (st.st_mode & 077) == 0)
        return;
    // A file keeps only its owner's bits: 0644 becomes 0600 and 0444 becomes 0400. A link matches
    // neither case and is left alone, and a chmod that fails is not reported.
    if (S_ISDIR(st.st_mode))
        ::chmod(percorso.constData(), 0700);
    else if (S_ISREG(st.st_mode))
        ::chmod(percorso.constData(), st.st_mode & 0700);
}
