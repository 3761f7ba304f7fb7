#pragma once
// Files and folders. A routine whose name begins with "Safe" raises the operating-system error
// with its own name and the path; the others report their failure through the exception reporter
// and return a neutral result (false, empty text, 0).

#include "foundation/core/file/decompressione.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

void SafeForceDirectories(const QString &Cartella);
void SafeDeleteFile(const QString &NomeFile);
// Attributi are the permission bits of QFileDevice.
void SafeSetFileAttributes(const QString &NomeFile, int Attributi);
// Deletes the files of the folder (waiting for files in use), then the folder; a failure is
// reported, never raised.
void SafeRemoveDir(const QString &Cartella);
// The same without checks; every error is ignored.
void SvuotaCancellaCartella(const QString &Cartella);
void VerificaCreaCartella(const QString &Cartella);

// Called for every entry of a folder; Cartella ends with a separator. The caller's data travel
// in the function object.
using TScandisciCallback = std::function<void(const QString &Cartella, const QFileInfo &Voce)>;
// Lists the folder part of Percorso (the last element is a mask such as "*.*" and is dropped);
// Ricorsivo descends into sub-folders instead of reporting them.
void ScandisciCartella(const QString &Percorso, bool Ricorsivo, const TScandisciCallback &Callback);

// Text of a file's bytes: encoding from the byte-order mark, else UTF-8 when valid, else
// Windows-1252 (the code page of files written by the programs we exchange files with).
// codifica and bom, when given, receive the encoding's name and whether a mark was found.
QString DecodificaTesto(const QByteArray &dati, QByteArray *codifica = nullptr, bool *bom = nullptr);
// The lines of a text ended by CRLF, LF or CR; a final line break adds no empty line.
QStringList DividiRighe(QString testo);
// Limits of the text files the program reads (settings, definitions): their size and the length
// of one line, in characters.
inline constexpr qint64 DimensioneMassimaFileTesto = 16 * 1024 * 1024;
inline constexpr qsizetype LunghezzaMassimaRigaTesto = 1024 * 1024;
// The bytes of a regular file of at most Massimo bytes. A pipe, a device, a socket or a folder
// under that name (a link to them too) is refused without waiting on it, and so is a larger
// file: raises EEccezione with the name.
QByteArray LeggiFileRegolare(const QString &NomeFile, qint64 Massimo);
// The same discipline for a file read in parts: File is opened for reading on a regular file of
// at most Massimo bytes (checked on the file opened, so a name swapped meanwhile changes nothing);
// anything else raises EEccezione with the name. Its size is the one it had when opened.
void ApriFileRegolare(QFile &File, const QString &NomeFile, qint64 Massimo);
// The whole text decoded as above, lines joined by CRLF; empty when the file does not exist.
void ReadTextFile(const QString &NomeFile, QString &Testo);
bool AnsiStringToFile(const QString &NomeFile, const QByteArray &Testo);
void FileToAnsiString(const QString &NomeFile, QByteArray &Testo);
// The bytes of FileSorgente added at the end of FileDestinazione as AccodaAFile adds them (whole or
// not at all, never through another account's link); false after a report.
bool AppendSecondFile(const QString &FileSorgente, const QString &FileDestinazione);

class TFileScritto;

// A text file written in Windows-1252 (the files of the Agency and of exchange partners), whole or
// not at all (scritturafile.h): it takes its name at ChiudiFileTesto; dropped without it.
class TFileTesto {
public:
    TFileTesto();
    ~TFileTesto();
    bool Aperto() const;
    // Raise EErroreScrittura.
    void Scrivi(const QString &testo);
    void ScriviRiga(const QString &riga);

private:
    friend void ApriFileTestoScrittura(TFileTesto &F, const QString &NomeFile);
    friend void ChiudiFileTesto(TFileTesto &F);
    std::unique_ptr<TFileScritto> m_file;
};
// Opens (replacing) a text file for writing; raises when it cannot be created.
void ApriFileTestoScrittura(TFileTesto &F, const QString &NomeFile);
// The file whole on the disk under its name; raises EErroreScrittura, the old file left as it was.
void ChiudiFileTesto(TFileTesto &F);

// Size in bytes, -1 when the file is not found.
qint64 GetDimensioneFile(const QString &NomeFile);
// Last write time in local time; invalid (after a report) on failure.
QDateTime GetDataUltimaModifica(const QString &NomeFile);
// Last write time in local time; invalid when the file is missing.
QDateTime GetDataFile(const QString &NomeFile);
