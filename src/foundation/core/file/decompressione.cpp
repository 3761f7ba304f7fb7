/*
 * Extracts a ZIP archive in two passes. DecomprimiFile first turns every entry name into path
 * parts and adds up the declared sizes, touching no folder until all of them pass. TEstrazione
 * then walks folders from one open root descriptor, writes each entry under a provisional name and
 * counts the real bytes. Conferma renames the files once the last entry is written; Annulla works
 * from the same two lists of files and folders to undo a failed run. Errors travel as exceptions
 * to DecomprimiFile, which reports them and returns false.
 */
#include "foundation/core/file/decompressione.h"

#include "foundation/core/messaggi/eccezioni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include "foundation/core/sistema/funzionizip.h"
#include "foundation/core/valori/testi.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets a unique_ptr close the open entry on every way out of ScriviVoce, exceptions included, and
// so before the archive, which DecomprimiFile still holds.
struct TChiudiVoceZip {
    void operator()(zip_file_t *f) const { Zip().zip_fclose(f); }
};

// A file descriptor closed when it goes.
class TDescrittore {
public:
    explicit TDescrittore(int fd = -1) : m_fd(fd) {}
    ~TDescrittore()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    TDescrittore(const TDescrittore &) = delete;
    TDescrittore &operator=(const TDescrittore &) = delete;
    int fd() const { return m_fd; }
    // Closes now, reporting the outcome (a write may fail only at close).
    bool Chiudi()
    {
        const int fd = m_fd;
        // Cleared before the close, so the destructor does not close the number again; with
        // nothing open the answer is true.
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Reads errno as it stands at the call, so it must come before any other system call that could
// change it.
QString erroreSistema()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The folders and file name of an entry; none when the name is absolute, climbs out with ".."
// or carries a drive letter.
std::optional<QStringList> partiVoce(const QString &nome)
{
    QString n = nome;
    // Backslashes count as separators, so "..\x" is refused just as "../x" is.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An entry whose name libzip cannot give arrives here empty and is refused too. The colon test
    // looks only at the second character: "C:x" and "a:b" are both refused.
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')) || (n.size() > 1 && n.at(1) == QLatin1Char(':')) ||
        n.contains(QChar(0)))
        return std::nullopt;
    QStringList parti;
    for (const QString &parte : n.split(QLatin1Char('/'))) {
        if (parte == QLatin1String(".."))
            return std::nullopt;
        // Empty and "." parts are dropped: "a\b/./c.txt" gives a, b, c.txt. A name such as "./"
        // gives an empty list, which is valid and which DecomprimiFile skips.
        if (!parte.isEmpty() && parte != QLatin1String("."))
            parti << parte;
    }
    return parti;
}

// One extraction: the folders it created and the files it wrote beside their final names, so
// that a failure can take everything back.
class TEstrazione {
public:
    TEstrazione(int radice, const TLimitiDecompressione &limiti) : m_radice(radice), m_limiti(limiti) {}

    // The folder of the parts under the destination, opened without following any link;
    // with crea the missing folders are made.
    int ApriCartella(const QStringList &parti, bool crea)
    {
        // The walk closes each descriptor as it moves down, so it starts from a duplicate and
        // leaves m_radice open for the next entry. The caller owns the descriptor returned.
        int fd = ::dup(m_radice);
        if (fd < 0)
            throw EEccezione(QStringLiteral("Impossibile aprire la cartella di destinazione: ") + erroreSistema());
        for (qsizetype i = 0; i < parti.size(); ++i) {
            const QByteArray nome = QFile::encodeName(parti[i]);
            // O_NOFOLLOW covers only the last component of a path, which is why the folders are
            // opened one part at a time, each relative to the one before.
            const int flag = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
            int sotto = ::openat(fd, nome.constData(), flag);
            if (sotto < 0 && errno == ENOENT && crea) {
                // Only folders made here are recorded, so Annulla leaves alone those that already
                // existed. If another process made the folder in the meantime, mkdirat fails and
                // the second openat simply uses it.
                if (::mkdirat(fd, nome.constData(), 0777) == 0)
                    m_cartelleCreate << parti.mid(0, i + 1);
                sotto = ::openat(fd, nome.constData(), flag);
            }
            // Saved because the close below may change errno, and the message depends on it.
            const int errore = errno;
            ::close(fd);
            if (sotto < 0) {
                const QString percorso = parti.mid(0, i + 1).join(QLatin1Char('/'));
                if (errore == ELOOP || errore == ENOTDIR)
                    throw EEccezione(QStringLiteral("La voce dell'archivio passerebbe per un collegamento o un file: ") + percorso);
                throw EEccezione(QStringLiteral("Impossibile creare la cartella: ") + percorso + FineRiga +
                                 QString::fromLocal8Bit(std::strerror(errore)));
            }
            fd = sotto;
        }
        return fd;
    }

    // Writes an entry beside its final name, counting what it writes against the limits.
    void ScriviVoce(zip_t *archivio, zip_uint64_t indice, const QStringList &parti, const QString &nome)
    {
        // Needs at least one part; the caller skips entries whose list is empty.
        const QStringList cartella = parti.mid(0, parti.size() - 1);
        TDescrittore dir(ApriCartella(cartella, true));
        const QByteArray finale = QFile::encodeName(parti.last());
        struct stat info = {};
        // A file cannot be renamed over a folder, so the clash is refused here instead of in
        // Conferma. A link to a folder does not count as one, because the link itself is examined;
        // the rename will replace it.
        if (::fstatat(dir.fd(), finale.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
            throw EEccezione(QStringLiteral("Una cartella ha già il nome della voce: ") + nome);
        std::unique_ptr<zip_file_t, TChiudiVoceZip> voce(Zip().zip_fopen_index(archivio, indice, 0));
        if (!voce)
            throw EEccezione(QStringLiteral("Impossibile leggere la voce: ") + nome + FineRiga +
                             QString::fromLocal8Bit(Zip().zip_strerror(archivio)));
        QByteArray provvisorio;
        int fd = -1;
        // O_EXCL makes the open fail if the name exists, so no existing file is ever overwritten.
        // Only that failure draws another random name, up to 20 times; any other error ends the
        // loop at once.
        for (int tentativo = 0; fd < 0 && tentativo < 20; ++tentativo) {
            provvisorio = ".redditi-zip-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
            fd = ::openat(dir.fd(), provvisorio.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0)
            throw EFCreateError(QStringLiteral("Impossibile creare il file: ") + nome + FineRiga + erroreSistema());
        TDescrittore file(fd);
        // Recorded before the first byte is written, so Annulla also removes a file left half
        // written.
        m_provvisori.append({cartella, provvisorio, finale});
        qint64 scritti = 0;
        char blocco[64 * 1024];
        zip_int64_t letti = 0;
        while ((letti = Zip().zip_fread(voce.get(), blocco, sizeof blocco)) > 0) {
            scritti += letti;
            m_totale += letti;
            // Both limits are checked before the block is written, so the block that crosses one
            // never reaches the disk. scritti restarts for each entry, while m_totale runs through
            // the whole extraction.
            if (scritti > m_limiti.PerVoce)
                throw EEccezione(QStringLiteral("La voce supera il limite di ") + QString::number(m_limiti.PerVoce) +
                                 QStringLiteral(" byte: ") + nome);
            if (m_totale > m_limiti.Totale)
                throw EEccezione(QStringLiteral("L'archivio supera il limite di ") + QString::number(m_limiti.Totale) +
                                 QStringLiteral(" byte estratti"));
            // write may accept only part of a block: if it takes 40000 of 65536 bytes, the next
            // turn writes the remaining 25536 from offset 40000. An interrupted call is repeated.
            for (zip_int64_t fatto = 0; fatto < letti;) {
                const ssize_t n = ::write(file.fd(), blocco + fatto, size_t(letti - fatto));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    throw EEccezione(QStringLiteral("Impossibile scrivere il file: ") + nome + FineRiga + erroreSistema());
                fatto += n;
            }
        }
        // The loop ends both at the end of the entry (0) and on a read error (negative); only the
        // second is a failure.
        if (letti < 0)
            throw EEccezione(QStringLiteral("Voce dell'archivio danneggiata: ") + nome + FineRiga +
                             QString::fromLocal8Bit(Zip().zip_file_strerror(voce.get())));
        // Closed explicitly because the destructor would discard an error that shows up only at
        // close.
        if (!file.Chiudi())
            throw EEccezione(QStringLiteral("Impossibile scrivere il file: ") + nome + FineRiga + erroreSistema());
    }

    // Puts every written entry under its final name (a link there is replaced, not followed).
    void Conferma()
    {
        while (!m_provvisori.isEmpty()) {
            const TProvvisorio &p = m_provvisori.first();
            TDescrittore dir(ApriCartella(p.Cartella, false));
            // Both names are in the same folder, so the rename stays within one file system and
            // replaces an existing file in a single step.
            if (::renameat(dir.fd(), p.Nome.constData(), dir.fd(), p.Finale.constData()) != 0)
                throw EEccezione(QStringLiteral("Impossibile completare il file: ") + QFile::decodeName(p.Finale) + FineRiga +
                                 erroreSistema());
            // Dropped only after its rename, so the list holds exactly the files still under a
            // provisional name. p refers into the list and must not be used past this point.
            m_provvisori.removeFirst();
        }
        m_cartelleCreate.clear();
    }

    // Removes what the extraction wrote and the folders it created.
    void Annulla() noexcept
    {
        // Files go before folders, since a folder can be removed only when empty. Each removal has
        // its own try: one failure does not stop the others, and nothing may leave a noexcept
        // function.
        for (const TProvvisorio &p : m_provvisori) {
            try {
                TDescrittore dir(ApriCartella(p.Cartella, false));
                ::unlinkat(dir.fd(), p.Nome.constData(), 0);
            } catch (...) {
            }
        }
        m_provvisori.clear();
        // Parents were recorded before their children, so the list is walked backwards: with "a"
        // and "a/b", "a/b" goes first.
        for (qsizetype i = m_cartelleCreate.size() - 1; i >= 0; --i) {
            const QStringList &c = m_cartelleCreate[i];
            try {
                TDescrittore padre(ApriCartella(c.mid(0, c.size() - 1), false));
                ::unlinkat(padre.fd(), QFile::encodeName(c.last()).constData(), AT_REMOVEDIR);
            } catch (...) {
            }
        }
        m_cartelleCreate.clear();
    }

private:
    // Keeps the folder as parts below the root, not as an open descriptor, so the number of open
    // files does not grow with the archive.
    struct TProvvisorio {
        QStringList Cartella;
        QByteArray Nome, Finale;
    };
    // Borrowed from DecomprimiFile, which must keep it open until Conferma or Annulla has
    // finished.
    int m_radice;
    TLimitiDecompressione m_limiti;
    qint64 m_totale = 0;
    QList<QStringList> m_cartelleCreate;
    QList<TProvvisorio> m_provvisori;
};

QString nomeVoce(zip_t *archivio, zip_uint64_t i)
{
    const char *nome = Zip().zip_get_name(archivio, i, ZIP_FL_ENC_GUESS);
    return nome ? QString::fromUtf8(nome) : QString();
}

} // namespace

bool DecomprimiFile(const QString &NomeFileZip, const QString &Cartella, const TLimitiDecompressione &Limiti)
{
    // Lives outside the try so that the handler can tell whether the destination folder was made
    // by this call.
    bool radiceCreata = false;
    try {
        int errore = 0;
        std::unique_ptr<zip_t, TChiudiZip> archivio(Zip().zip_open(QFile::encodeName(NomeFileZip).constData(), ZIP_RDONLY, &errore));
        if (!archivio) {
            zip_error_t ze;
            // With no archive open there is no handle to ask for the error text, so it is built
            // from the code zip_open left in errore.
            Zip().zip_error_init_with_code(&ze, errore);
            const QString testo = QString::fromLocal8Bit(Zip().zip_error_strerror(&ze));
            Zip().zip_error_fini(&ze);
            throw EEccezione(QStringLiteral("Archivio ZIP non valido: ") + testo);
        }
        const zip_int64_t voci = Zip().zip_get_num_entries(archivio.get(), 0);
        // Every name, and every size the archive declares, is checked before anything is written.
        QList<QStringList> parti;
        QSet<QString> file;  // the files' paths, as they would be written
        qint64 dichiarato = 0;
        for (zip_int64_t i = 0; i < voci; ++i) {
            const QString nome = nomeVoce(archivio.get(), zip_uint64_t(i));
            const auto p = partiVoce(nome);
            if (!p)
                throw EEccezione(QStringLiteral("Voce dell'archivio fuori dalla cartella di destinazione: ") + nome);
            // Two entries of one file: one of them would silently replace the other.
            if (!p->isEmpty() && !nome.endsWith(QLatin1Char('/')) && !nome.endsWith(QLatin1Char('\\'))) {
                const QString percorso = p->join(QLatin1Char('/'));
                if (file.contains(percorso))
                    throw EEccezione(QStringLiteral("Voce dell'archivio ripetuta: ") + percorso);
                file.insert(percorso);
            }
            // One element per entry, empty ones included, so that parti[i] in the second pass
            // still belongs to entry i.
            parti << *p;
            zip_stat_t info;
            if (Zip().zip_stat_index(archivio.get(), zip_uint64_t(i), 0, &info) == 0 && (info.valid & ZIP_STAT_SIZE)) {
                // Compared as unsigned before the conversion, so a huge declared size cannot turn
                // negative and slip under the limit.
                if (info.size > zip_uint64_t(Limiti.PerVoce))
                    throw EEccezione(QStringLiteral("La voce supera il limite di ") + QString::number(Limiti.PerVoce) +
                                     QStringLiteral(" byte: ") + nome);
                dichiarato += qint64(info.size);
                // Checked after every addition, which also keeps the sum from overflowing. With
                // the default limits, three entries of 200 MiB each pass the 256 MiB test, but the
                // third brings the sum to 600 and exceeds 512.
                if (dichiarato > Limiti.Totale)
                    throw EEccezione(QStringLiteral("L'archivio supera il limite di ") + QString::number(Limiti.Totale) +
                                     QStringLiteral(" byte estratti"));
            }
        }
        // Must be read before mkpath, after which the folder would exist in either case.
        radiceCreata = !QFileInfo(Cartella).isDir();
        if (radiceCreata && !QDir().mkpath(Cartella))
            throw EFCreateError(QStringLiteral("Impossibile creare la cartella: ") + Cartella);
        TDescrittore radice(::open(QFile::encodeName(Cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (radice.fd() < 0)
            throw EEccezione(QStringLiteral("Impossibile aprire la cartella: ") + Cartella + FineRiga + erroreSistema());
        TEstrazione estrazione(radice.fd(), Limiti);
        try {
            for (zip_int64_t i = 0; i < voci; ++i) {
                const QString nome = nomeVoce(archivio.get(), zip_uint64_t(i));
                const QStringList &p = parti[i];
                if (p.isEmpty())
                    continue;
                // A trailing separator marks a folder entry: it is created if missing, and the
                // descriptor returned is closed at once.
                if (nome.endsWith(QLatin1Char('/')) || nome.endsWith(QLatin1Char('\\')))
                    ::close(estrazione.ApriCartella(p, true));
                else
                    estrazione.ScriviVoce(archivio.get(), zip_uint64_t(i), p, nome);
            }
            estrazione.Conferma();
        } catch (...) {
            // Runs while radice is still open, since Annulla reaches everything through it; the
            // rethrow then leads to the report below.
            estrazione.Annulla();
            throw;
        }
        return true;
    } catch (...) {
        // rmdir removes only an empty folder, so this has an effect only once Annulla has cleared
        // the contents.
        if (radiceCreata)
            QDir().rmdir(Cartella);
        ViewEccezione(QStringLiteral("DecomprimiFile"),
                      {QStringLiteral("Nome file: ") + NomeFileZip, QStringLiteral("Nome cartella: ") + Cartella});
        return false;
    }
}
