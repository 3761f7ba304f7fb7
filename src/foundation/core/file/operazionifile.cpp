/*
 * Creates, deletes, lists, reads and writes files and folders over Qt and POSIX calls, with
 * failures either raised or turned into a report and a neutral result. Reads with a size limit
 * open a descriptor first and check that descriptor, so the checks and the bytes concern the same
 * file. Text read whole goes through DecodificaTesto and then DividiRighe before its lines are
 * joined again with FineRiga. A TFileTesto holds its TFileScritto from ApriFileTestoScrittura to
 * ChiudiFileTesto, and the text counts as written only once the latter has confirmed it.
 */
#include "foundation/core/file/operazionifile.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/file/scritturafile.h"
#include "foundation/core/valori/testi.h"

#include <QDir>
#include <QDirIterator>
#include <QStringDecoder>
#include <QStringEncoder>

#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The operating-system error of the last call, or EIO when the call set none.
int ultimoErrore()
{
    return errno != 0 ? errno : EIO;
}

QString conSeparatore(const QString &cartella)
{
    return cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/');
}

// Plain files of the folder, read-only ones included, hidden ones and sub-folders left out.
QFileInfoList fileDellaCartella(const QString &cartella)
{
    return QDir(cartella).entryInfoList(QDir::Files | QDir::System, QDir::Name);
}

} // namespace

void SafeForceDirectories(const QString &Cartella)
{
    // Cleared first because mkpath reports only true or false: an errno left by an earlier call
    // would otherwise be raised as the cause. If it is still 0 after the failure, ultimoErrore
    // gives EIO.
    errno = 0;
    if (!QDir().mkpath(Cartella))
        SollevaErroreSistemaRighe(ultimoErrore(), {QStringLiteral("SafeForceDirectories"), QStringLiteral("Directory: ") + Cartella},
                                  QString());
}

void SafeDeleteFile(const QString &NomeFile)
{
    QFile file(NomeFile);
    // The cause is deduced from what is left, not from errno: a file still there after the failed
    // removal gives EACCES, one that is not found gives ENOENT.
    if (!file.remove())
        SollevaErroreSistemaRighe(file.exists() ? EACCES : ENOENT,
                                  {QStringLiteral("SafeDeleteFile"), QStringLiteral("File: ") + NomeFile}, QString());
}

void SafeSetFileAttributes(const QString &NomeFile, int Attributi)
{
    errno = 0;
    if (!QFile::setPermissions(NomeFile, QFileDevice::Permissions(Attributi)))
        SollevaErroreSistemaRighe(QFileInfo::exists(NomeFile) ? ultimoErrore() : ENOENT,
                                  {QStringLiteral("Impossibile modificare gli attributi del file: ") + NomeFile,
                                   QStringLiteral("SafeSetFileAttributes")},
                                  QString());
}

// Hidden files and sub-folders are not in the list, so a folder that holds one is not empty at
// rmdir: its plain files are gone by then, the folder stays and the failure is reported. The first
// file that cannot be deleted ends the loop, and the files after it in name order stay too.
void SafeRemoveDir(const QString &Cartella)
{
    try {
        for (const QFileInfo &voce : fileDellaCartella(Cartella)) {
            AttendiFileLibero(voce.absoluteFilePath(), {});
            SafeDeleteFile(voce.absoluteFilePath());
        }
        errno = 0;
        if (!QDir().rmdir(Cartella))
            SollevaErroreSistemaRighe(ultimoErrore(), {QStringLiteral("SafeRemoveDir"), QStringLiteral("Directory: ") + Cartella},
                                      QString());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SafeRemoveDir"), QString());
    }
}

void SvuotaCancellaCartella(const QString &Cartella)
{
    for (const QFileInfo &voce : fileDellaCartella(Cartella))
        QFile::remove(voce.absoluteFilePath());
    QDir().rmdir(Cartella);
}

void VerificaCreaCartella(const QString &Cartella)
{
    // isDir follows links, so a link to a folder is accepted. A plain file under that name goes on
    // to SafeForceDirectories, which raises.
    if (!QFileInfo(Cartella).isDir())
        SafeForceDirectories(Cartella);
}

void ScandisciCartella(const QString &Percorso, bool Ricorsivo, const TScandisciCallback &Callback)
{
    const int ultimo = Percorso.lastIndexOf(QLatin1Char('/'));
    const QString cartella = ultimo < 0 ? QStringLiteral("./") : Percorso.left(ultimo + 1);
    // The entries are collected before the first callback, so a callback may delete or rename the
    // entry it receives without disturbing the loop.
    const QFileInfoList voci = QDir(cartella).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &voce : voci) {
        // A link to a folder is reported like a file and not entered, so a link pointing back to a
        // parent cannot make the recursion endless. The mask added for the sub-folder is there to
        // be dropped again by the call.
        if (voce.isDir() && !voce.isSymLink() && Ricorsivo)
            ScandisciCartella(cartella + voce.fileName() + QStringLiteral("/*.*"), true, Callback);
        else if (Callback)
            Callback(cartella, voce);
    }
}

QString DecodificaTesto(const QByteArray &dati, QByteArray *codifica, bool *bom)
{
    const auto conMarca = QStringConverter::encodingForData(dati);
    if (bom)
        *bom = conMarca.has_value();
    if (conMarca) {
        if (codifica)
            *codifica = QStringConverter::nameForEncoding(*conMarca);
        QStringDecoder decoder(*conMarca);
        return decoder.decode(dati);
    }
    // Stateless makes a sequence cut off at the end of the data an error instead of a remainder
    // kept for a next call. The bytes "citt" followed by 0xE0 are thus refused as UTF-8 and read
    // below as "città" in Windows-1252. Plain ASCII passes here and is named UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString testo = utf8.decode(dati);
    if (!utf8.hasError()) {
        if (codifica)
            *codifica = "UTF-8";
        return testo;
    }
    QStringDecoder ansi("windows-1252");
    // Qt may have no converter for this code page. Latin-1 then stands in, and the name handed
    // back says so; the two differ in the bytes 0x80-0x9F, where Windows-1252 has the euro sign
    // and the curly quotes.
    if (codifica)
        *codifica = ansi.isValid() ? "windows-1252" : "ISO-8859-1";
    return ansi.isValid() ? QString(ansi.decode(dati)) : QString::fromLatin1(dati);
}

// Empty lines in the middle are kept: "a\n\nb\n" gives "a", "" and "b". The last break moves
// inizio to the end of the text, so nothing is added after it.
QStringList DividiRighe(QString testo)
{
    // one pass over the text, each line copied once
    QStringList righe;
    const QStringView t(testo);
    const qsizetype n = t.size();
    qsizetype inizio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        righe << t.mid(inizio, i - inizio).toString();
        // The LF of a CRLF pair is skipped here, otherwise it would end a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && t[i + 1] == QLatin1Char('\n'))
            ++i;
        inizio = i + 1;
    }
    if (inizio < n)
        righe << t.mid(inizio).toString();
    // a text that is one line break alone has no line
    if (righe.size() == 1 && righe.front().isEmpty())
        righe.clear();
    return righe;
}

QByteArray LeggiFileRegolare(const QString &NomeFile, qint64 Massimo)
{
    // Opened without blocking, so that a pipe answers at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(NomeFile).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw EEccezione(QStringLiteral("Impossibile aprire il file: ") + NomeFile + FineRiga +
                         QString::fromLocal8Bit(std::strerror(errno)));
    const auto chiudi = qScopeGuard([fd] { ::close(fd); });
    struct stat info = {};
    // Checked on the open descriptor, not on the name, so what is checked is what gets read. A
    // folder can be opened read-only as well, and is refused here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw EEccezione(QStringLiteral("Non è un file ordinario: ") + NomeFile);
    const QString troppoGrande = QStringLiteral("File troppo grande: ") + NomeFile + QStringLiteral(" (massimo ") +
                                 QString::number(Massimo) + QStringLiteral(" byte)");
    if (info.st_size > Massimo)
        throw EEccezione(troppoGrande);
    // The size from fstat only reserves memory; the loop reads until read returns 0, so the result
    // holds what the file really gave. With Massimo 100000, a first block of 65536 bytes and a
    // second of 34464 pass, while one more byte raises.
    QByteArray dati;
    dati.reserve(qsizetype(info.st_size));
    char blocco[64 * 1024];
    for (;;) {
        const ssize_t letti = ::read(fd, blocco, sizeof blocco);
        // A signal interrupted the read before any byte arrived: nothing is lost and the read is
        // repeated.
        if (letti < 0 && errno == EINTR)
            continue;
        if (letti < 0)
            throw EEccezione(QStringLiteral("Impossibile leggere il file: ") + NomeFile + FineRiga +
                             QString::fromLocal8Bit(std::strerror(errno)));
        if (letti == 0)
            break;
        // a file that grows while it is read stops at the limit all the same
        if (dati.size() + letti > Massimo)
            throw EEccezione(troppoGrande);
        dati.append(blocco, letti);
    }
    return dati;
}

// File must be closed on entry, since QFile refuses to open twice. The size is checked only here:
// a caller that reads on while the file grows has to keep its own limit.
void ApriFileRegolare(QFile &File, const QString &NomeFile, qint64 Massimo)
{
    const int fd = ::open(QFile::encodeName(NomeFile).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw EEccezione(QStringLiteral("Impossibile aprire il file: ") + NomeFile + FineRiga +
                         QString::fromLocal8Bit(std::strerror(errno)));
    auto chiudi = qScopeGuard([fd] { ::close(fd); });
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw EEccezione(QStringLiteral("Non è un file ordinario: ") + NomeFile);
    if (info.st_size > Massimo)
        throw EEccezione(QStringLiteral("File troppo grande: ") + NomeFile + QStringLiteral(" (massimo ") + QString::number(Massimo) +
                         QStringLiteral(" byte)"));
    // a regular file never makes a read wait: back to plain reads
    const int modi = ::fcntl(fd, F_GETFL);
    if (modi < 0 || ::fcntl(fd, F_SETFL, modi & ~O_NONBLOCK) != 0 || !File.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw EEccezione(QStringLiteral("Impossibile aprire il file: ") + NomeFile + FineRiga + File.errorString());
    // From here File owns the descriptor and closes it through AutoCloseHandle. Without the
    // dismissal it would be closed on return, under an open File; on each earlier exit the guard
    // is what closes it.
    chiudi.dismiss();
}

void ReadTextFile(const QString &NomeFile, QString &Testo)
{
    Testo.clear();
    try {
        if (!QFileInfo::exists(NomeFile))
            return;
        QFile file(NomeFile);
        if (!file.open(QIODevice::ReadOnly))
            throw EEccezione(QStringLiteral("Impossibile aprire il file: ") + NomeFile + FineRiga + file.errorString());
        // The final line break is lost and the others become FineRiga, so the text may differ from
        // the bytes of the file even when nothing was edited.
        Testo = DividiRighe(DecodificaTesto(file.readAll())).join(FineRiga);
    } catch (...) {
        Testo.clear();
        ViewEccezioneTesto(QStringLiteral("ReadTextFile"), QStringLiteral("Nome file: ") + NomeFile);
    }
}

bool AnsiStringToFile(const QString &NomeFile, const QByteArray &Testo)
{
    try {
        // True means the file did not become free: the write is given up with false and no
        // exception.
        if (AttendiFileLibero(NomeFile, {}))
            return false;
        ScriviFileIntero(NomeFile, Testo);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("AnsiStringToFile"), {QStringLiteral("NomeFile: ") + NomeFile});
        return false;
    }
}

void FileToAnsiString(const QString &NomeFile, QByteArray &Testo)
{
    Testo.clear();
    try {
        if (AttendiFileLibero(NomeFile, {}))
            return;
        QFile file(NomeFile);
        if (!file.open(QIODevice::ReadOnly))
            throw EEccezione(QStringLiteral("Impossibile aprire il file: ") + NomeFile + FineRiga + file.errorString());
        Testo = file.readAll();
    } catch (...) {
        ViewEccezione(QStringLiteral("FileToAnsiString"), {QStringLiteral("NomeFile: ") + NomeFile});
    }
}

bool AppendSecondFile(const QString &FileSorgente, const QString &FileDestinazione)
{
    try {
        QFile sorgente(FileSorgente);
        if (!sorgente.open(QIODevice::ReadOnly))
            throw EEccezione(QStringLiteral("Impossibile aprire il file: ") + FileSorgente + FineRiga + sorgente.errorString());
        const QByteArray dati = sorgente.readAll();
        // readAll returns the bytes it got even when it fails midway. Without this check a part of
        // the source would be appended as if it were the whole.
        if (sorgente.error() != QFileDevice::NoError)
            throw EEccezione(QStringLiteral("Impossibile leggere il file: ") + FileSorgente + FineRiga + sorgente.errorString());
        // added whole or not at all, and never through another account's link
        AccodaAFile(FileDestinazione, dati);
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("AppendSecondFile"),
                      {QStringLiteral("FileNameSrc: ") + FileSorgente, QStringLiteral("FileNameDest: ") + FileDestinazione});
        return false;
    }
}

// Constructor and destructor are defined here because the header only declares TFileScritto, and
// unique_ptr needs the complete type to delete it.
TFileTesto::TFileTesto() = default;
TFileTesto::~TFileTesto() = default;

bool TFileTesto::Aperto() const
{
    return m_file && m_file->isOpen();
}

void TFileTesto::Scrivi(const QString &testo)
{
    // Text written before opening or after closing is dropped without an error; a caller that must
    // know asks Aperto.
    if (!Aperto())
        return;
    QStringEncoder ansi("windows-1252");
    m_file->Scrivi(ansi.isValid() ? QByteArray(ansi.encode(testo)) : testo.toLatin1());
}

void TFileTesto::ScriviRiga(const QString &riga)
{
    Scrivi(riga + FineRiga);
}

void ApriFileTestoScrittura(TFileTesto &F, const QString &NomeFile)
{
    // A file still open in F is dropped unconfirmed. The new one enters F only after Apri has
    // succeeded, so if Apri raises, F is left closed.
    F.m_file.reset();
    auto file = std::make_unique<TFileScritto>(NomeFile);
    file->Apri();
    F.m_file = std::move(file);
}

void ChiudiFileTesto(TFileTesto &F)
{
    // Taken out of F first, so that F is closed even when Conferma raises, and a second call finds
    // nothing to do.
    auto file = std::move(F.m_file);
    if (file && file->isOpen())
        file->Conferma();
}

qint64 GetDimensioneFile(const QString &NomeFile)
{
    const QFileInfo info(NomeFile);
    // A folder gives -1 too; an empty file gives 0.
    return info.isFile() ? info.size() : -1;
}

QDateTime GetDataUltimaModifica(const QString &NomeFile)
{
    try {
        const QFileInfo info(NomeFile);
        if (!info.exists())
            throw EEccezione(QStringLiteral("File non trovato: ") + NomeFile);
        return info.lastModified();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetDataUltimaModifica"), QStringLiteral("Nome file: ") + NomeFile);
        return {};
    }
}

QDateTime GetDataFile(const QString &NomeFile)
{
    const QFileInfo info(NomeFile);
    return info.exists() ? info.lastModified() : QDateTime();
}
