/*
 * Replaces a file whole: the new content is written beside the old one and renamed over it, so a
 * reader finds the old file or the new one. Trova first turns a path into an open folder and a
 * name in it; the new file is then created, filled and renamed relative to that descriptor, and
 * ScriviFileSuDisco runs the steps in this order. Each step answers 0 or a code and names the
 * failed call in Passo, from which the two text functions make their sentences. The shape of the
 * provisional names and the lock on a file being written let the clean-up tell what killed writes
 * left from what is still in use.
 */
#include "foundation/core/file/scritturadisco.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A chain of links longer than the system's own limit is a loop.
constexpr int MassimoCollegamenti = 40;

int codiceErrore()
{
    // A result of 0 would tell the caller that the step went well, so a failure that set no errno,
    // such as a write of 0 bytes, becomes EIO.
    return errno != 0 ? errno : EIO;
}

bool dellUtente(uid_t Utente)
{
    // Root is accepted beside the user, since it can change the files whatever their permissions
    // say.
    return Utente == ::geteuid() || Utente == 0;
}

// The user's own group, with no other member (the group of one that many systems give each user).
bool gruppoDellUtente(gid_t Gruppo)
{
    // The strings of pw and gr lie in these buffers, which must outlive the comparisons below. An
    // entry too long for its buffer makes the call fail, and the group then counts as shared.
    char bu[4096], bg[8192];
    passwd pw = {};
    group gr = {};
    passwd *utente = nullptr;
    group *gruppo = nullptr;
    // getpwuid_r answers 0 with a null result when the account has no entry, so both are tested.
    if (::getpwuid_r(::geteuid(), &pw, bu, sizeof bu, &utente) != 0 || !utente || utente->pw_gid != Gruppo)
        return false;
    if (::getgrgid_r(Gruppo, &gr, bg, sizeof bg, &gruppo) != 0 || !gruppo || std::strcmp(gruppo->gr_name, utente->pw_name) != 0)
        return false;
    // An empty list passes, and so does one that names only the user; the first other name ends
    // the search.
    for (char **m = gruppo->gr_mem; m && *m; ++m)
        if (std::strcmp(*m, utente->pw_name) != 0)
            return false;
    return true;
}

// A folder whose entries no other account may change: the user's or root's, written by no one else
// or sticky (there only an entry's owner renames or removes it).
bool cartellaRiservata(const struct stat &Cartella)
{
    if (!dellUtente(Cartella.st_uid))
        return false;
    // Tested before the write bits: a root folder of mode 1777, like the usual /tmp, passes
    // although everyone may write there.
    if (Cartella.st_mode & S_ISVTX)
        return true;
    if (Cartella.st_mode & S_IWOTH)
        return false;
    // Mode 0755 passes without a look at the group; 0775 passes only when the group is the user's
    // own.
    return !(Cartella.st_mode & S_IWGRP) || gruppoDellUtente(Cartella.st_gid);
}

// Whether Nome in the folder Fd is the file Atteso (not followed when a link).
bool stessoFile(int Cartella, const QByteArray &Nome, const struct stat &Atteso)
{
    struct stat st = {};
    // Device and inode are compared together, because an inode number is unique only within its
    // file system. A name that is gone gives false, like one that holds another file.
    return ::fstatat(Cartella, Nome.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == Atteso.st_dev &&
           st.st_ino == Atteso.st_ino;
}

int sincronizzaCartella(const TDestinazioneDisco &D, QString &Passo)
{
    // A descriptor opened with O_PATH cannot be given to fsync, so such a folder is passed over
    // and counts as done.
    if (!D.Sincronizzabile())
        return 0;
    const int esito = ::fsync(D.Cartella());
    // Copied at once, because building the text of Passo may change errno. It means something only
    // when esito is not 0.
    const int codice = errno;
    // a file system that cannot sync a folder (EINVAL) keeps its entries its own way
    if (esito != 0 && codice != EINVAL && codice != EROFS) {
        Passo = QStringLiteral("fsync(") + D.Percorso(QStringLiteral(".")) + u')';
        return codice;
    }
    return 0;
}

// A file left beside another by a write that was killed: this account's, a plain file, and held by
// no write still running (each holds a lock on its new file while it lives).
bool rimuoviSeAbbandonato(int Cartella, const char *Nome)
{
    // O_NONBLOCK keeps a FIFO of that name from holding the call, and O_NOFOLLOW refuses a link.
    // Writing is asked for first because some file systems, NFS among them, grant an exclusive
    // lock only on a descriptor open for writing.
    int fd = ::openat(Cartella, Nome, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A provisional file takes the mode of the file it was to replace: one of mode 0444 refuses
    // O_RDWR even to its owner, and is tried again for reading only.
    if (fd < 0 && errno == EACCES)
        fd = ::openat(Cartella, Nome, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    // The order counts, since the first test that fails stops the rest. The lock comes before the
    // name is compared and removed, so a file still being written, whose lock is held, is never
    // unlinked. LOCK_NB makes a held lock answer at once instead of waiting.
    const bool rimosso = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stessoFile(Cartella, QByteArray(Nome), st) &&
                         ::unlinkat(Cartella, Nome, 0) == 0;
    ::close(fd);
    return rimosso;
}

} // namespace

QString FraseErroreScrittura(const QString &NomeFile, int CodiceErrore)
{
    const QString cartella = QDir::toNativeSeparators(QFileInfo(NomeFile).absolutePath());
    const QString nonScritto = QStringLiteral("il file ") + NomeFile + QStringLiteral(" non è stato scritto.");
    // Errno values and this program's own refusals share one switch: the refusals start at
    // 0x10001, above the system's codes.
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
    case ErroreCollegamentoAltrui:
        return QStringLiteral("Il nome del file è un collegamento simbolico di un altro utente del computer, che può portare la "
                              "scrittura su un file non suo: ") +
               nonScritto + QStringLiteral(" Eliminare il collegamento o scegliere un altro nome.");
    case ErroreCollegamentoEsposto:
        return QStringLiteral("Il nome del file è un collegamento simbolico in una cartella in cui altri utenti del computer "
                              "possono sostituirlo con uno proprio: ") +
               nonScritto + QStringLiteral(" Mettere al posto del collegamento il file stesso o scegliere un'altra cartella.");
    case ErroreFileSostituito:
        return QStringLiteral("Un altro utente del computer ha cambiato i file della cartella ") + cartella +
               QStringLiteral(" durante la scrittura: ") + nonScritto;
    default:
        return QStringLiteral("Errore del disco nella cartella ") + cartella + QStringLiteral(": ") + nonScritto;
    }
}

QString DettaglioErroreScrittura(const QString &Passo, int CodiceErrore)
{
    // a refusal of this program: the step says what was found
    if (CodiceErrore == ErroreCollegamentoAltrui || CodiceErrore == ErroreCollegamentoEsposto || CodiceErrore == ErroreFileSostituito)
        return Passo;
    // strerror answers in the encoding of the locale, hence the conversion from local 8-bit text.
    return Passo + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(CodiceErrore)) + QStringLiteral(" (errno ") +
           QString::number(CodiceErrore) + u')';
}

TDestinazioneDisco::~TDestinazioneDisco()
{
    // The object owns the descriptor, which is why it cannot be copied: two owners would close the
    // same number twice.
    if (m_fd >= 0)
        ::close(m_fd);
}

QString TDestinazioneDisco::Percorso(const QString &Altro) const
{
    // The root folder already ends with a slash and gets no second one. With folder "/srv" and
    // name "a.txt", an empty Altro gives "/srv/a.txt".
    return (m_cartella.endsWith(u'/') ? m_cartella : m_cartella + u'/') + (Altro.isEmpty() ? m_nome : Altro);
}

// Each turn of the loop opens the folder of the path and looks at the last name without following
// it. A plain file or a missing name ends the search with success, since the file may be yet to be
// made; a link the rules accept starts another turn with its target.
int TDestinazioneDisco::Trova(const QString &NomeFile, QString &Passo)
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Reset before anything can fail: after a refused second call the destructor would otherwise
    // close a number already closed.
    m_fd = -1;
    if (NomeFile.isEmpty()) {
        Passo = QStringLiteral("open()");
        return ENOENT;
    }
    // The path as the system reads it: ".." after a linked folder is the system's to resolve.
    QString percorso = QDir::isAbsolutePath(NomeFile) ? NomeFile : QDir::currentPath() + u'/' + NomeFile;
    for (int salti = 0;; ++salti) {
        const qsizetype barra = percorso.lastIndexOf(u'/');
        // In "/x" the slash is at 0, and left(0) would give an empty folder instead of the root.
        const QString cartella = barra == 0 ? QStringLiteral("/") : percorso.left(barra);
        const QString nome = percorso.mid(barra + 1);
        // A path that ends with a slash, "." or ".." means a folder, which cannot be replaced by a
        // file.
        if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) {
            Passo = QStringLiteral("open(") + percorso + u')';
            return EISDIR;
        }
        const QByteArray c = QFile::encodeName(cartella);
        // Kept for Sincronizzabile: it tells whether this descriptor can be given to fsync later.
        bool leggibile = true;
        int fd = ::open(c.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) {
            // a folder one may write but not list: held without reading it
            leggibile = false;
            fd = ::open(c.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd < 0) {
            Passo = QStringLiteral("open(") + cartella + u')';
            return codiceErrore();
        }
        // Until the success branch gives fd to the object, this turn owns it, and the refusals
        // below leave through here so that it is closed. The code is an argument, so errno is read
        // before close can change it.
        const auto rifiuta = [&](int codice, const QString &passo) {
            ::close(fd);
            Passo = passo;
            return codice;
        };
        const QByteArray n = QFile::encodeName(nome);
        struct stat st = {};
        // A link is reported as a link here, not as the file it leads to; ENOENT is the one
        // failure that is not an error.
        const bool manca = ::fstatat(fd, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0;
        if (manca && errno != ENOENT)
            return rifiuta(codiceErrore(), QStringLiteral("lstat(") + percorso + u')');
        // From here the object owns the descriptor. Later steps use the name relative to it, so
        // they stay in this folder even if its path is renamed or replaced meanwhile.
        if (manca || S_ISREG(st.st_mode)) {
            m_fd = fd;
            m_leggibile = leggibile;
            m_cartella = cartella;
            m_nome = nome;
            return 0;
        }
        // A folder, device, FIFO or socket is refused with EISDIR, for which FraseErroreScrittura
        // gives its general sentence.
        if (!S_ISLNK(st.st_mode))
            return rifiuta(EISDIR, QStringLiteral("open(") + percorso + u')');
        // salti is 0 at the first link, so 40 links are followed and the 41st, met with salti at
        // 40, ends the search.
        if (salti >= MassimoCollegamenti)
            return rifiuta(ELOOP, QStringLiteral("open(") + NomeFile + u')');
        if (!dellUtente(st.st_uid))
            return rifiuta(ErroreCollegamentoAltrui, QStringLiteral("lstat(") + percorso +
                                                         QStringLiteral("): collegamento simbolico dell'utente con uid ") +
                                                         QString::number(st.st_uid));
        struct stat sc = {};
        if (::fstat(fd, &sc) != 0)
            return rifiuta(codiceErrore(), QStringLiteral("fstat(") + cartella + u')');
        // The link's owner is not enough: in a folder others may change, the link just examined
        // could be replaced before readlinkat reads it.
        if (!cartellaRiservata(sc))
            return rifiuta(ErroreCollegamentoEsposto, QStringLiteral("lstat(") + percorso +
                                                          QStringLiteral("): collegamento simbolico in una cartella dell'utente con uid ") +
                                                          QString::number(sc.st_uid) + QStringLiteral(", gruppo con gid ") +
                                                          QString::number(sc.st_gid) + QStringLiteral(", permessi ") +
                                                          QString::number(sc.st_mode & 07777, 8));
        // Only the user can change the link now: what it reads is what the user put there.
        QByteArray destinazione(PATH_MAX, Qt::Uninitialized);
        const ssize_t letti = ::readlinkat(fd, n.constData(), destinazione.data(), size_t(destinazione.size()));
        // readlinkat cuts a longer target without saying so, so a result that fills the whole
        // buffer counts as too long. It adds no final zero either, hence the truncate below.
        if (letti <= 0 || letti >= destinazione.size())
            return rifiuta(letti < 0 ? codiceErrore() : ENAMETOOLONG, QStringLiteral("readlink(") + percorso + u')');
        ::close(fd);
        destinazione.truncate(letti);
        const QString verso = QFile::decodeName(destinazione);
        // A relative target starts from the link's folder, not from the current one: a link in
        // "/srv/dati" to "b/x" goes on as "/srv/dati/b/x".
        percorso = verso.startsWith(u'/') ? verso : (cartella.endsWith(u'/') ? cartella : cartella + u'/') + verso;
    }
}

// On success the caller owns Fd and must see that the provisional file is renamed or removed. On
// failure Fd is -1 and Provvisorio empty, so there is nothing to undo.
int CreaFileAccanto(const TDestinazioneDisco &Destinazione, QString &Provvisorio, int &Fd, QString &Passo)
{
    struct stat vecchio = {};
    const bool esiste = ::fstatat(Destinazione.Cartella(), QFile::encodeName(Destinazione.Nome()).constData(), &vecchio,
                                  AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISREG(vecchio.st_mode);
    // never readable by more than the file it replaces, not even while it is written
    const mode_t modo = esiste ? (vecchio.st_mode & 0777) : 0666;
    // a name of its own in the same folder, so that the rename stays on one disk; made here, never
    // through a link another account put first
    Fd = -1;
    // Only a name already taken is worth another try with a new number; any other error would come
    // back and ends the loop.
    for (int prova = 0; prova < 100 && Fd < 0; ++prova) {
        // For "conti.xml" the name looks like ".conti.xml.1k9q0z.tmp". Base 36 gives digits and
        // lowercase letters, which NomeFinaleAccanto expects: change the shape in both or the
        // clean-up no longer knows these files.
        Provvisorio = u'.' + Destinazione.Nome() + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36) +
                      QStringLiteral(".tmp");
        // The umask may take bits from modo. A wholly new file keeps that result, while one that
        // replaces another gets the exact bits from fchmod below.
        Fd = ::openat(Destinazione.Cartella(), QFile::encodeName(Provvisorio).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
        if (Fd < 0 && errno != EEXIST)
            break;
    }
    if (Fd < 0) {
        Passo = QStringLiteral("open(") + Destinazione.Percorso(Provvisorio) + u')';
        const int codice = codiceErrore();
        Provvisorio.clear();
        return codice;
    }
    // a file replaced keeps who may read it
    if (esiste && ::fchmod(Fd, vecchio.st_mode & 07777) != 0) {
        // Saved before close and unlinkat, which may set errno themselves.
        const int codice = codiceErrore();
        ::close(Fd);
        Fd = -1;
        ::unlinkat(Destinazione.Cartella(), QFile::encodeName(Provvisorio).constData(), 0);
        Provvisorio.clear();
        Passo = QStringLiteral("fchmod(") + Destinazione.Percorso() + u')';
        return codice;
    }
    // held while it is written: a clean-up of what killed writes left passes it by (a file system
    // without locks has it removed by none)
    ::flock(Fd, LOCK_EX | LOCK_NB);
    return 0;
}

// Undoes the naming of CreaFileAccanto: ".a.b.7x.tmp" becomes "a.b.7x" without its ends, and "a.b"
// without the random part.
QString NomeFinaleAccanto(const QString &Nome)
{
    if (!Nome.startsWith(u'.') || !Nome.endsWith(QLatin1String(".tmp")))
        return QString();
    // The 5 characters are the leading dot and ".tmp". The bare name ".tmp" asks for a length of
    // -1, which Qt takes as the rest: "tmp" has no dot and is refused below.
    const QString corpo = Nome.mid(1, Nome.size() - 5);
    const qsizetype punto = corpo.lastIndexOf(u'.');
    // The last dot is the one that counts, since the name may hold dots and the random part has
    // none. Neither part may be empty.
    if (punto <= 0 || punto == corpo.size() - 1)
        return QString();
    for (const QChar c : corpo.mid(punto + 1))
        if (!(c.isDigit() || (c >= u'a' && c <= u'z')))
            return QString();
    return corpo.left(punto);
}

int RimuoviFileAccantoAbbandonati(const QString &Cartella, const std::function<bool(const QString &)> &DiChi)
{
    const int fd = ::open(QFile::encodeName(Cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // An unreadable folder answers 0, like one with nothing to remove: the clean-up reports no
    // errors.
    if (fd < 0)
        return 0;
    // closedir also closes the descriptor its stream was made from, so the stream gets a copy and
    // fd remains for opening and removing the entries.
    const int copia = ::dup(fd);
    DIR *d = copia >= 0 ? ::fdopendir(copia) : nullptr;
    if (!d) {
        // A failed fdopendir does not take the descriptor over, so the copy is still to be closed
        // here.
        if (copia >= 0)
            ::close(copia);
        ::close(fd);
        return 0;
    }
    int rimossi = 0;
    while (const dirent *voce = ::readdir(d)) {
        const QString finale = NomeFinaleAccanto(QFile::decodeName(voce->d_name));
        // The name is judged before the file is opened, so files DiChi does not accept are not
        // touched. The removal gets the raw d_name, which no conversion has altered.
        if (!finale.isEmpty() && DiChi(finale) && rimuoviSeAbbandonato(fd, voce->d_name))
            ++rimossi;
    }
    ::closedir(d);
    ::close(fd);
    return rimossi;
}

int ScriviTuttoSuDisco(int Fd, const char *Dati, qsizetype Lunghezza, const QString &Nome, QString &Passo)
{
    while (Lunghezza > 0) {
        // A write that returns 0 need not set errno; cleared first, it is reported as EIO and not
        // as some older error.
        errno = 0;
        const ssize_t scritti = ::write(Fd, Dati, size_t(Lunghezza));
        if (scritti < 0 && errno == EINTR)
            continue;
        if (scritti <= 0) {
            Passo = QStringLiteral("write(") + Nome + u')';
            return codiceErrore();
        }
        // After 4096 of 10000 bytes, the next turn starts 4096 further on with 5904 to go.
        Dati += scritti;
        Lunghezza -= scritti;
    }
    return 0;
}

// Takes Fd over and closes it whether it succeeds or fails, so the caller must not close it again.
// The steps up to the rename run only while codice is 0, and a later failure never replaces an
// earlier one in Passo.
int SostituisciFile(int Fd, const TDestinazioneDisco &Destinazione, const QString &Provvisorio, QString &Passo, bool Sincronizza)
{
    const QByteArray provvisorio = QFile::encodeName(Provvisorio);
    const QByteArray finale = QFile::encodeName(Destinazione.Nome());
    const int cartella = Destinazione.Cartella();
    int codice = 0;
    // The content reaches the disk before the rename; in the other order a crash could leave the
    // final name on an incomplete file.
    if (Sincronizza && ::fsync(Fd) != 0) {
        codice = codiceErrore();
        Passo = QStringLiteral("fsync(") + Destinazione.Percorso(Provvisorio) + u')';
    }
    struct stat nostro = {};
    if (codice == 0 && ::fstat(Fd, &nostro) != 0) {
        codice = codiceErrore();
        Passo = QStringLiteral("fstat(") + Destinazione.Percorso(Provvisorio) + u')';
    }
    // The descriptor is still held: the name renamed is the file written, and after the rename the
    // final name holds it (in a folder others may write, they could have changed either).
    if (codice == 0 && !stessoFile(cartella, provvisorio, nostro)) {
        codice = ErroreFileSostituito;
        Passo = QStringLiteral("lstat(") + Destinazione.Percorso(Provvisorio) + QStringLiteral("): non è più il file scritto");
    }
    if (codice == 0 && ::renameat(cartella, provvisorio.constData(), cartella, finale.constData()) != 0) {
        codice = codiceErrore();
        Passo = QStringLiteral("rename(") + Destinazione.Percorso(Provvisorio) + QStringLiteral(", ") + Destinazione.Percorso() + u')';
    }
    const bool rinominato = codice == 0;
    if (rinominato && !stessoFile(cartella, finale, nostro)) {
        codice = ErroreFileSostituito;
        Passo = QStringLiteral("lstat(") + Destinazione.Percorso() + QStringLiteral("): non è più il file scritto");
    }
    // Some file systems report a failed write only at close, so its result counts too. The lock
    // ends here, after the rename, when a clean-up no longer finds the provisional name.
    if (::close(Fd) != 0 && codice == 0) {
        codice = codiceErrore();
        Passo = QStringLiteral("close(") + Destinazione.Percorso() + u')';
    }
    if (codice != 0) {
        // After the rename the provisional name is gone, and there is nothing of ours left to
        // remove under it.
        if (!rinominato)
            ::unlinkat(cartella, provvisorio.constData(), 0);
        return codice;
    }
    // The folder comes last because it is the rename itself that this sync puts on the disk.
    return Sincronizza ? sincronizzaCartella(Destinazione, Passo) : 0;
}

int SincronizzaCartellaSuDisco(const QString &Cartella, QString &Passo)
{
    const int fd = ::open(QFile::encodeName(Cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened for reading cannot be synced and counts as done, as in
    // sincronizzaCartella.
    if (fd < 0)
        return 0;
    const int esito = ::fsync(fd);
    // Saved before the close below can change it.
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
    TDestinazioneDisco destinazione;
    // The other steps need the folder this one opens; destinazione holds it until the function
    // returns.
    if (const int codice = destinazione.Trova(NomeFile, Passo))
        return codice;
    QString provvisorio;
    int fd = -1;
    if (const int codice = CreaFileAccanto(destinazione, provvisorio, fd, Passo))
        return codice;
    // Until SostituisciFile takes the descriptor, closing it and removing the provisional file are
    // this function's task. Empty Dati need no write and give an empty file.
    if (const int codice = ScriviTuttoSuDisco(fd, Dati.constData(), Dati.size(), destinazione.Percorso(provvisorio), Passo)) {
        ::close(fd);
        ::unlinkat(destinazione.Cartella(), QFile::encodeName(provvisorio).constData(), 0);
        return codice;
    }
    return SostituisciFile(fd, destinazione, provvisorio, Passo, Sincronizza);
}
