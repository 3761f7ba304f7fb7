#include "foundation/core/file/scritturadisco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int codiceErrore()
{
    return errno != 0 ? errno : EIO;
}

} // namespace

QString FraseErroreScrittura(const QString &NomeFile, int CodiceErrore)
{
    const QString cartella = QDir::toNativeSeparators(QFileInfo(NomeFile).absolutePath());
    const QString nonScritto = QStringLiteral("il file ") + NomeFile + QStringLiteral(" non è stato scritto.");
    switch (CodiceErrore) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Spazio su disco esaurito nella cartella ") + cartella + QStringLiteral(": ") + nonScritto;
    case EACCES:
    case EPERM:
        return QStringLiteral("L'utente non ha il diritto di scrivere nella cartella ") + cartella + QStringLiteral(": ") + nonScritto;
    case EROFS:
        return QStringLiteral("La cartella ") + cartella + QStringLiteral(" è di sola lettura: ") + nonScritto;
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("La cartella ") + cartella + QStringLiteral(" non esiste: ") + nonScritto;
    default:
        return QStringLiteral("Errore del disco nella cartella ") + cartella + QStringLiteral(": ") + nonScritto;
    }
}

QString DettaglioErroreScrittura(const QString &Passo, int CodiceErrore)
{
    return Passo + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(CodiceErrore)) + QStringLiteral(" (errno ") +
           QString::number(CodiceErrore) + u')';
}

QString DestinazioneScrittura(const QString &NomeFile)
{
    const QFileInfo info(NomeFile);
    return info.isSymLink() && !info.symLinkTarget().isEmpty() ? info.symLinkTarget() : info.absoluteFilePath();
}

int CreaFileAccanto(const QString &Finale, QString &Provvisorio, int &Fd, QString &Passo)
{
    const QFileInfo info(Finale);
    struct stat vecchio = {};
    const bool esiste = ::stat(QFile::encodeName(Finale).constData(), &vecchio) == 0;
    if (esiste && !S_ISREG(vecchio.st_mode)) {
        Passo = QStringLiteral("open(") + Finale + u')';
        return EISDIR;
    }
    // a name of its own in the same folder, so that the rename stays on one disk
    Fd = -1;
    for (int prova = 0; prova < 100 && Fd < 0; ++prova) {
        Provvisorio = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' +
                      QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
        Fd = ::open(QFile::encodeName(Provvisorio).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd < 0 && errno != EEXIST)
            break;
    }
    if (Fd < 0) {
        Passo = QStringLiteral("open(") + Provvisorio + u')';
        const int codice = codiceErrore();
        Provvisorio.clear();
        return codice;
    }
    // a file replaced keeps who may read it
    if (esiste && ::fchmod(Fd, vecchio.st_mode & 07777) != 0) {
        const int codice = codiceErrore();
        ::close(Fd);
        Fd = -1;
        ::unlink(QFile::encodeName(Provvisorio).constData());
        Provvisorio.clear();
        Passo = QStringLiteral("fchmod(") + Finale + u')';
        return codice;
    }
    return 0;
}

bool NomeFileAccanto(const QString &Finale, const QString &Nome)
{
    const QString prefisso = u'.' + QFileInfo(Finale).fileName() + u'.';
    return Nome.startsWith(prefisso) && Nome.endsWith(QLatin1String(".tmp")) && Nome.size() > prefisso.size() + 4 &&
           !Nome.mid(prefisso.size(), Nome.size() - prefisso.size() - 4).contains(u'.');
}

int ScriviTuttoSuDisco(int Fd, const char *Dati, qsizetype Lunghezza, const QString &Nome, QString &Passo)
{
    while (Lunghezza > 0) {
        errno = 0;
        const ssize_t scritti = ::write(Fd, Dati, size_t(Lunghezza));
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0) {
            Passo = QStringLiteral("write(") + Nome + u')';
            return codiceErrore();
        }
        Dati += scritti;
        Lunghezza -= scritti;
    }
    return 0;
}

int SostituisciFile(int Fd, const QString &Provvisorio, const QString &Finale, QString &Passo, bool Sincronizza)
{
    const QByteArray provvisorio = QFile::encodeName(Provvisorio);
    int codice = 0;
    if (Sincronizza && ::fsync(Fd) != 0) {
        codice = codiceErrore();
        Passo = QStringLiteral("fsync(") + Provvisorio + u')';
    }
    if (::close(Fd) != 0 && codice == 0) {
        codice = codiceErrore();
        Passo = QStringLiteral("close(") + Provvisorio + u')';
    }
    if (codice == 0 && ::rename(provvisorio.constData(), QFile::encodeName(Finale).constData()) != 0) {
        codice = codiceErrore();
        Passo = QStringLiteral("rename(") + Provvisorio + QStringLiteral(", ") + Finale + u')';
    }
    if (codice != 0) {
        ::unlink(provvisorio.constData());
        return codice;
    }
    return Sincronizza ? SincronizzaCartellaSuDisco(QFileInfo(Finale).absolutePath(), Passo) : 0;
}

int SincronizzaCartellaSuDisco(const QString &Cartella, QString &Passo)
{
    const int fd = ::open(QFile::encodeName(Cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const int esito = ::fsync(fd);
    const int codice = errno;
    ::close(fd);
    // a file system that cannot sync a folder (EINVAL) keeps its entries its own way
    if (esito != 0 && codice != EINVAL && codice != EROFS) {
        Passo = QStringLiteral("fsync(") + Cartella + u')';
        return codice;
    }
    return 0;
}

int ScriviFileSuDisco(const QString &NomeFile, const QByteArray &Dati, QString &Passo, bool Sincronizza)
{
    const QString finale = DestinazioneScrittura(NomeFile);
    QString provvisorio;
    int fd = -1;
    if (const int codice = CreaFileAccanto(finale, provvisorio, fd, Passo))
        return codice;
    if (const int codice = ScriviTuttoSuDisco(fd, Dati.constData(), Dati.size(), provvisorio, Passo)) {
        ::close(fd);
        ::unlink(QFile::encodeName(provvisorio).constData());
        return codice;
    }
    return SostituisciFile(fd, provvisorio, finale, Passo, Sincronizza);
}
