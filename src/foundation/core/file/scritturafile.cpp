/*
 * Offers the ways of writing a file on top of the disk steps, whose codes become an
 * EErroreScrittura or, in one overload, false and a message. Content that comes in pieces goes
 * through TFileScritto, which gathers it in a buffer, sends it to a provisional file and puts that
 * in place at Conferma; without Conferma it is dropped. Appending works on the existing file
 * itself, opened by ApriFileSulPosto and cut back when a write fails. The variants for work files
 * do the same without syncing.
 */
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
    : EEccezione(FraseErroreScrittura(NomeFile, CodiceErrore) +
                     // changed by another account after the rename, the old file is not there
                     (CodiceErrore == ErroreFileSostituito
                          ? QString()
                          : FineRiga + QStringLiteral("Il file precedente con lo stesso nome, se c'era, è rimasto com'era.")),
                 CodiceErrore),
      m_file(NomeFile), m_cartella(QDir::toNativeSeparators(QFileInfo(NomeFile).absolutePath())),
      m_dettaglio(DettaglioErroreScrittura(Passo, CodiceErrore))
{
}

bool EErroreScrittura::DiscoPieno() const
{
    // The same three codes that FraseErroreScrittura words as a full disk: a code added there
    // belongs here too.
    return ErrorCode() == ENOSPC || ErrorCode() == EDQUOT || ErrorCode() == EFBIG;
}

TFileScritto::TFileScritto(const QString &NomeFile) : m_nome(NomeFile) {}

TFileScritto::~TFileScritto()
{
    // An object that dies before Conferma, for instance through an exception, takes its
    // provisional file with it. After a successful Conferma there is nothing left to remove.
    Annulla();
}

// The mode passed in is ignored: the device opens for writing only.
bool TFileScritto::open(OpenMode)
{
    if (isOpen())
        return false;
    // The error of an earlier attempt is forgotten, so that a closed object can be opened again.
    m_errore = 0;
    m_passo.clear();
    if (m_nome.isEmpty()) {
        fallito(ENOENT, QStringLiteral("open"));
        return false;
    }
    QString passo;
    m_destinazione = std::make_unique<TDestinazioneDisco>();
    int codice = m_destinazione->Trova(m_nome, passo);
    if (codice == 0)
        codice = CreaFileAccanto(*m_destinazione, m_provvisorio, m_fd, passo);
    if (codice != 0) {
        fallito(codice, passo);
        return false;
    }
    m_buffer.clear();
    m_buffer.reserve(Blocco);
    // Comes last, so isOpen() turns true only once the provisional file exists. Unbuffered,
    // because m_buffer does the gathering here.
    return QIODevice::open(WriteOnly | Unbuffered);
}

void TFileScritto::Apri()
{
    if (!open(WriteOnly))
        rilancia();
}

// Success means that the bytes are in the buffer, not on the disk: a full disk shows up at the
// write that fills the block, in Riscrivi or at Conferma.
qint64 TFileScritto::writeData(const char *Dati, qint64 Lunghezza)
{
    if (m_errore != 0 || m_fd < 0)
        return -1;
    m_buffer.append(Dati, Lunghezza);
    // With 60 KB waiting, 10 KB more pass the limit of 64 and all 70 go out together.
    if (m_buffer.size() >= Blocco && !svuota())
        return -1;
    return Lunghezza;
}

// Needs an open m_fd. An empty buffer succeeds without a write; after a failure fallito has
// already dropped the buffer and the file.
bool TFileScritto::svuota()
{
    QString passo;
    if (const int codice =
            ScriviTuttoSuDisco(m_fd, m_buffer.constData(), m_buffer.size(), m_destinazione->Percorso(m_provvisorio), passo)) {
        fallito(codice, passo);
        return false;
    }
    m_buffer.clear();
    return true;
}

void TFileScritto::Scrivi(const QByteArray &Dati)
{
    // Without an open file no error is recorded yet, and the exception needs one: EBADF is what
    // the system says of a descriptor that is not open.
    if (!isOpen() && m_errore == 0)
        fallito(EBADF, QStringLiteral("write"));
    if (write(Dati) != Dati.size())
        rilancia();
}

// Replaces bytes already given, such as a length known only later. pwrite leaves the file's
// position alone, so the next Scrivi goes on from the end as before.
void TFileScritto::Riscrivi(qint64 Posizione, const QByteArray &Dati)
{
    if (!isOpen() && m_errore == 0)
        fallito(EBADF, QStringLiteral("pwrite"));
    // The buffer goes out first: with 100 bytes still waiting, a change at position 0 would be
    // overwritten when they were written later.
    if (m_errore != 0 || !svuota())
        rilancia();
    const char *dati = Dati.constData();
    qsizetype resto = Dati.size();
    while (resto > 0) {
        errno = 0;
        const ssize_t scritti = ::pwrite(m_fd, dati, size_t(resto), off_t(Posizione));
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0) {
            fallito(errno != 0 ? errno : EIO, QStringLiteral("pwrite(") + m_destinazione->Percorso(m_provvisorio) + u')');
            rilancia();
        }
        dati += scritti;
        resto -= scritti;
        Posizione += scritti;
    }
}

void TFileScritto::Conferma()
{
    if (!isOpen() && m_errore == 0)
        fallito(EBADF, QStringLiteral("commit"));
    if (m_errore != 0 || !svuota())
        rilancia();
    const int fd = m_fd;
    const QString provvisorio = m_provvisorio;
    // SostituisciFile closes the descriptor and removes the provisional file itself on failure.
    // The members are emptied first so that fallito and the destructor do not do it again, perhaps
    // on a number since given to another file.
    m_fd = -1;
    m_provvisorio.clear();
    QString passo;
    const int codice = SostituisciFile(fd, *m_destinazione, provvisorio, passo);
    // The base class's close, since this class's own means giving up the file.
    QIODevice::close();
    if (codice != 0) {
        fallito(codice, passo);
        rilancia();
    }
}

// May be called more than once, and on an object never opened: each step checks that there is
// something to undo.
void TFileScritto::Annulla()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    // A provisional name exists only after Trova and CreaFileAccanto succeeded, so m_destinazione
    // is not null here.
    if (!m_provvisorio.isEmpty())
        ::unlinkat(m_destinazione->Cartella(), QFile::encodeName(m_provvisorio).constData(), 0);
    m_provvisorio.clear();
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

void TFileScritto::close()
{
    // Unlike QFile, where close keeps what was written, closing without Conferma discards it.
    Annulla();
}

void TFileScritto::fallito(int codice, const QString &passo)
{
    // Only the first error is kept: those after it are often its consequences, and the exception
    // should name the cause.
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
        ::unlinkat(m_destinazione->Cartella(), QFile::encodeName(m_provvisorio).constData(), 0);
    m_provvisorio.clear();
    m_buffer.clear();
}

void TFileScritto::rilancia() const
{
    throw EErroreScrittura(m_nome, m_errore != 0 ? m_errore : EIO, m_passo);
}

void RimuoviScrittureInterrotte(const QString &NomeFile)
{
    TDestinazioneDisco destinazione;
    QString passo;
    // a name refused is not written: nothing of it to clear
    if (destinazione.Trova(NomeFile, passo) != 0)
        return;
    const QString nome = destinazione.Nome();
    // Trova has followed the links, so the search runs where the new files are made. The
    // comparison spares provisional files of other names in that folder.
    RimuoviFileAccantoAbbandonati(destinazione.Percorso(QStringLiteral(".")), [&](const QString &finale) { return finale == nome; });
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
    // Built for its texts and not thrown, so that both overloads describe a failure alike. On
    // success Errore keeps what it held.
    const EErroreScrittura e(NomeFile, codice, passo);
    Errore = e.Messaggio() + FineRiga + QStringLiteral("Dettaglio tecnico: ") + e.DettaglioTecnico();
    return false;
}

// The caller owns the descriptor returned and must close it. Trovato, when given, receives the
// path after the links were followed.
int ApriFileSulPosto(const QString &NomeFile, int Modo, QString *Trovato)
{
    TDestinazioneDisco destinazione;
    QString passo;
    if (const int codice = destinazione.Trova(NomeFile, passo))
        throw EErroreScrittura(NomeFile, codice, passo);
    // The name as found, never a link put there since (a FIFO does not hold the call either).
    const QString percorso = destinazione.Percorso();
    // The mode 0666, narrowed by the umask, counts only when Modo holds O_CREAT.
    const int fd = ::openat(destinazione.Cartella(), QFile::encodeName(destinazione.Nome()).constData(),
                            Modo | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int codice = errno;
        // Trova ended on a plain file or a missing name, so ELOOP, which O_NOFOLLOW gives for a
        // link, means that one appeared since.
        if (codice == ELOOP)
            throw EErroreScrittura(NomeFile, ErroreCollegamentoEsposto,
                                   QStringLiteral("open(") + percorso + QStringLiteral("): collegamento simbolico comparso dopo la verifica"));
        throw EErroreScrittura(NomeFile, codice, QStringLiteral("open(") + percorso + u')');
    }
    struct stat st = {};
    const bool letto = ::fstat(fd, &st) == 0;
    // The type is asked of the open descriptor and not of the name, which may have changed since
    // Trova looked.
    if (!letto || !S_ISREG(st.st_mode)) {
        const int codice = letto ? EISDIR : errno;
        ::close(fd);
        throw EErroreScrittura(NomeFile, codice, QStringLiteral("fstat(") + percorso + u')');
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (Trovato)
        *Trovato = percorso;
    return fd;
}

namespace {
// Adds to the file itself, so a reader may see a part of the new bytes while they are written.
void accoda(const QString &NomeFile, const QByteArray &Dati, bool Sincronizza)
{
    QString percorso, passo;
    const int fd = ApriFileSulPosto(NomeFile, O_WRONLY | O_APPEND | O_CREAT, &percorso);
    struct stat prima = {};
    // The size before the write serves twice: to cut the file back after a failure, and to
    // recognise a file that may be new.
    if (::fstat(fd, &prima) != 0) {
        const int codice = errno;
        ::close(fd);
        throw EErroreScrittura(NomeFile, codice, QStringLiteral("fstat(") + percorso + u')');
    }
    int codice = ScriviTuttoSuDisco(fd, Dati.constData(), Dati.size(), percorso, passo);
    if (codice == 0 && Sincronizza && ::fsync(fd) != 0) {
        codice = errno != 0 ? errno : EIO;
        passo = QStringLiteral("fsync(") + percorso + u')';
    }
    // If 300 bytes went out before the failure and the file had 1000, it is cut from 1300 back to
    // 1000.
    if (codice != 0) {
        // what this call added goes: the file is as it was
        [[maybe_unused]] const int t = ::ftruncate(fd, prima.st_size);
        ::close(fd);
        throw EErroreScrittura(NomeFile, codice, passo);
    }
    if (::close(fd) != 0)
        throw EErroreScrittura(NomeFile, errno, QStringLiteral("close(") + percorso + u')');
    // A file that was empty may have just been created, and then its entry in the folder must
    // reach the disk too.
    if (Sincronizza && prima.st_size == 0)
        SincronizzaCartella(QFileInfo(percorso).path());
}

} // namespace

void AccodaAFile(const QString &NomeFile, const QByteArray &Dati)
{
    accoda(NomeFile, Dati, true);
}

void AccodaAFileDiLavoro(const QString &NomeFile, const QByteArray &Dati)
{
    // Without the sync the bytes may still be only in memory at the return, and a system crash can
    // lose them.
    accoda(NomeFile, Dati, false);
}

void ScriviFileDiLavoro(const QString &NomeFile, const QByteArray &Dati)
{
    QString passo;
    // Still written beside and renamed like any other file; false leaves out only the syncs of
    // file and folder.
    if (const int codice = ScriviFileSuDisco(NomeFile, Dati, passo, false))
        throw EErroreScrittura(NomeFile, codice, passo);
}

void ScriviFileDaCopia(const QString &Copia, const QString &NomeFile)
{
    QFile da(Copia);
    // A failure of the source is reported for NomeFile, the file not written, with the source
    // named in the technical detail.
    if (!da.open(QIODevice::ReadOnly))
        throw EErroreScrittura(NomeFile, EIO, QStringLiteral("open(") + Copia + QStringLiteral("): ") + da.errorString());
    TFileScritto a(NomeFile);
    a.Apri();
    while (!da.atEnd()) {
        const QByteArray blocco = da.read(Blocco);
        // An empty block alone may just be the end of the file. The exception destroys a, which
        // removes the provisional file and leaves NomeFile untouched.
        if (blocco.isEmpty() && da.error() != QFileDevice::NoError)
            throw EErroreScrittura(NomeFile, EIO, QStringLiteral("read(") + Copia + QStringLiteral("): ") + da.errorString());
        a.Scrivi(blocco);
    }
    a.Conferma();
}

void SincronizzaCartella(const QString &Cartella)
{
    QString passo;
    // A folder that cannot be opened raises nothing, since the call answers 0 for it.
    if (const int codice = SincronizzaCartellaSuDisco(Cartella, passo))
        throw EErroreScrittura(Cartella + QStringLiteral("/."), codice, passo);
}
