#include "foundation/core/file/scritturafile.h"

#include "foundation/core/file/scritturadisco.h"
#include "foundation/core/valori/testi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What is kept before it goes to the disk: few calls, and an error met at once.
constexpr qsizetype Blocco = 64 * 1024;

} // namespace

EErroreScrittura::EErroreScrittura(const QString &NomeFile, int CodiceErrore, const QString &Passo)
    : EEccezione(FraseErroreScrittura(NomeFile, CodiceErrore) + FineRiga +
                     QStringLiteral("Il file precedente con lo stesso nome, se c'era, è rimasto com'era."),
                 CodiceErrore),
      m_file(NomeFile), m_cartella(QDir::toNativeSeparators(QFileInfo(NomeFile).absolutePath())),
      m_dettaglio(DettaglioErroreScrittura(Passo, CodiceErrore))
{
}

bool EErroreScrittura::DiscoPieno() const
{
    return ErrorCode() == ENOSPC || ErrorCode() == EDQUOT || ErrorCode() == EFBIG;
}

TFileScritto::TFileScritto(const QString &NomeFile) : m_nome(NomeFile) {}

TFileScritto::~TFileScritto()
{
    Annulla();
}

bool TFileScritto::open(OpenMode)
{
    if (isOpen())
        return false;
    m_errore = 0;
    m_passo.clear();
    if (m_nome.isEmpty()) {
        fallito(ENOENT, QStringLiteral("open"));
        return false;
    }
    QString passo;
    if (const int codice = CreaFileAccanto(DestinazioneScrittura(m_nome), m_provvisorio, m_fd, passo)) {
        fallito(codice, passo);
        return false;
    }
    m_buffer.clear();
    m_buffer.reserve(Blocco);
    return QIODevice::open(WriteOnly | Unbuffered);
}

void TFileScritto::Apri()
{
    if (!open(WriteOnly))
        rilancia();
}

qint64 TFileScritto::writeData(const char *Dati, qint64 Lunghezza)
{
    if (m_errore != 0 || m_fd < 0)
        return -1;
    m_buffer.append(Dati, Lunghezza);
    if (m_buffer.size() >= Blocco && !svuota())
        return -1;
    return Lunghezza;
}

bool TFileScritto::svuota()
{
    QString passo;
    if (const int codice = ScriviTuttoSuDisco(m_fd, m_buffer.constData(), m_buffer.size(), m_provvisorio, passo)) {
        fallito(codice, passo);
        return false;
    }
    m_buffer.clear();
    return true;
}

void TFileScritto::Scrivi(const QByteArray &Dati)
{
    if (!isOpen() && m_errore == 0)
        fallito(EBADF, QStringLiteral("write"));
    if (write(Dati) != Dati.size())
        rilancia();
}

void TFileScritto::Conferma()
{
    if (!isOpen() && m_errore == 0)
        fallito(EBADF, QStringLiteral("commit"));
    if (m_errore != 0 || !svuota())
        rilancia();
    const int fd = m_fd;
    const QString provvisorio = m_provvisorio;
    m_fd = -1;
    m_provvisorio.clear();
    QString passo;
    const int codice = SostituisciFile(fd, provvisorio, DestinazioneScrittura(m_nome), passo);
    QIODevice::close();
    if (codice != 0) {
        fallito(codice, passo);
        rilancia();
    }
}

void TFileScritto::Annulla()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_provvisorio.isEmpty())
        ::unlink(QFile::encodeName(m_provvisorio).constData());
    m_provvisorio.clear();
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

void TFileScritto::close()
{
    Annulla();
}

void TFileScritto::fallito(int codice, const QString &passo)
{
    if (m_errore == 0) {
        m_errore = codice != 0 ? codice : EIO;
        m_passo = passo;
        setErrorString(DettaglioErroreScrittura(passo, m_errore));
    }
    // nothing half-written stays on the disk
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_provvisorio.isEmpty())
        ::unlink(QFile::encodeName(m_provvisorio).constData());
    m_provvisorio.clear();
    m_buffer.clear();
}

void TFileScritto::rilancia() const
{
    throw EErroreScrittura(m_nome, m_errore != 0 ? m_errore : EIO, m_passo);
}

void RimuoviScrittureInterrotte(const QString &NomeFile)
{
    const QString finale = DestinazioneScrittura(NomeFile);
    for (const QFileInfo &f : QDir(QFileInfo(finale).absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (NomeFileAccanto(finale, f.fileName()))
            QFile::remove(f.absoluteFilePath());
}

void ScriviFileIntero(const QString &NomeFile, const QByteArray &Dati)
{
    QString passo;
    if (const int codice = ScriviFileSuDisco(NomeFile, Dati, passo))
        throw EErroreScrittura(NomeFile, codice, passo);
}

bool ScriviFileIntero(const QString &NomeFile, const QByteArray &Dati, QString &Errore)
{
    QString passo;
    const int codice = ScriviFileSuDisco(NomeFile, Dati, passo);
    if (codice == 0)
        return true;
    const EErroreScrittura e(NomeFile, codice, passo);
    Errore = e.Messaggio() + FineRiga + QStringLiteral("Dettaglio tecnico: ") + e.DettaglioTecnico();
    return false;
}

namespace {
void accoda(const QString &NomeFile, const QByteArray &Dati, bool Sincronizza)
{
    const int fd = ::open(QFile::encodeName(NomeFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw EErroreScrittura(NomeFile, errno, QStringLiteral("open(") + NomeFile + u')');
    struct stat prima = {};
    if (::fstat(fd, &prima) != 0) {
        const int codice = errno;
        ::close(fd);
        throw EErroreScrittura(NomeFile, codice, QStringLiteral("fstat(") + NomeFile + u')');
    }
    QString passo;
    int codice = ScriviTuttoSuDisco(fd, Dati.constData(), Dati.size(), NomeFile, passo);
    if (codice == 0 && Sincronizza && ::fsync(fd) != 0) {
        codice = errno != 0 ? errno : EIO;
        passo = QStringLiteral("fsync(") + NomeFile + u')';
    }
    if (codice != 0) {
        // what this call added goes: the file is as it was
        [[maybe_unused]] const int t = ::ftruncate(fd, prima.st_size);
        ::close(fd);
        throw EErroreScrittura(NomeFile, codice, passo);
    }
    if (::close(fd) != 0)
        throw EErroreScrittura(NomeFile, errno, QStringLiteral("close(") + NomeFile + u')');
    if (Sincronizza && prima.st_size == 0)
        SincronizzaCartella(QFileInfo(NomeFile).absolutePath());
}

} // namespace

void AccodaAFile(const QString &NomeFile, const QByteArray &Dati)
{
    accoda(NomeFile, Dati, true);
}

void AccodaAFileDiLavoro(const QString &NomeFile, const QByteArray &Dati)
{
    accoda(NomeFile, Dati, false);
}

void ScriviFileDiLavoro(const QString &NomeFile, const QByteArray &Dati)
{
    QString passo;
    if (const int codice = ScriviFileSuDisco(NomeFile, Dati, passo, false))
        throw EErroreScrittura(NomeFile, codice, passo);
}

QString NomeProvvisorio(const QString &NomeFile)
{
    const QFileInfo info(DestinazioneScrittura(NomeFile));
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".nuovo.tmp");
}

void ConfermaFileProvvisorio(const QString &Provvisorio, const QString &NomeFile)
{
    const int fd = ::open(QFile::encodeName(Provvisorio).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int codice = errno;
        ::unlink(QFile::encodeName(Provvisorio).constData());
        throw EErroreScrittura(NomeFile, codice, QStringLiteral("open(") + Provvisorio + u')');
    }
    QString passo;
    if (const int codice = SostituisciFile(fd, Provvisorio, DestinazioneScrittura(NomeFile), passo))
        throw EErroreScrittura(NomeFile, codice, passo);
}

void SincronizzaCartella(const QString &Cartella)
{
    QString passo;
    if (const int codice = SincronizzaCartellaSuDisco(Cartella, passo))
        throw EErroreScrittura(Cartella + QStringLiteral("/."), codice, passo);
}
