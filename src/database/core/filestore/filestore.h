#pragma once
// The file store: the definition and support files of the program (".inf", ".res", ".msk", PDF
// templates and their maps, spreadsheets, documents) live in four tables of the office database,
// so that every workstation reads the same version. A table per kind of file, chosen by the
// extension; one row per file name (lower case, at most 50 characters) with the file's bytes,
// stored as they are, and its last-write time as 14 digits ("yyyymmddhhmmss", local time).
//
// At start-up the installation's definition set (CartellaDatiInstallazione) and the exchange
// folder of updates (PrgConf.Dirs.ImportaDati) are compared with the store: a file newer than
// its stored copy is stored. Only regular files of a sane size are read, and the files that
// arrive are checked together before anything is stored (verificafilestore.h): a damaged one is
// refused with a message naming it. Files of the exchange folder are deleted once stored or
// found older; a file refused or that fails to store stays there, reported, for the next start.
// The installation folder is never changed.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class TMemIniFile;

inline constexpr int LunghezzaMassimaNomeFileTabella = 50;
// Largest file the store takes (PDF templates, spreadsheets); text files keep the limit of the
// text files the program reads (DimensioneMassimaFileTesto).
inline constexpr qint64 DimensioneMassimaFileStore = 64 * 1024 * 1024;

// "tbl_file_inf", "tbl_file_res", "tbl_file_msk" by extension (any case), "tbl_file_gen" otherwise.
QString GetNomeTabellaFile(const QString &NomeFile);
bool IsTabellaFile(const QString &NomeTabella);
// Creates one of the four tables (key1, testofile, ultmod) with its unique index on key1 when it
// does not exist.
bool CreaFileTabella(const QString &NomeTabella);

// The file name is taken without folder and compared in lower case.
bool EsisteFileTabella(const QString &NomeFile);
// The stored bytes; when the file is not stored, the message "Record non trovato" and nothing.
QByteArray GetDatiFileTabella(const QString &NomeFile);
// The stored text (UTF-8, or Windows-1252 when the bytes are not UTF-8).
QString GetTestoFileTabella(const QString &NomeFile);
// A new INI object holding the stored text, empty when the file is not stored; nullptr only
// after a failure (reported).
std::unique_ptr<TMemIniFile> FileTabellaToMemIni(const QString &NomeFile);
// Writes the stored bytes to disk: PathDest empty gives the temporary folder + name, a folder
// (ending with a separator) gives folder + name, anything else is the file to write.
bool FileTabellaToFile(const QString &NomeFile, const QString &PathDest);

// Stores Dati under NomeFile (lower case) when UltMod is greater than the stored date or no row
// exists. A name longer than 50 characters is refused with a message.
bool AggiornaFileTabella(const QString &NomeTabella, const QString &NomeFile, const QByteArray &Dati,
                         const QString &UltMod);
// Stores every file matching Maschera (folder + wildcard name, matched without regard to case)
// that is newer than its stored copy, under the lock "Lock_Aggiorna_File_Tabella". With
// EliminaFile the files stored or found older are deleted; a file that failed stays.
bool AggiornaFileTabella(const QString &NomeTabella, const QString &Maschera, bool EliminaFile = true);
// Deletes every file matching Maschera; failures are reported.
void EliminoFileNonDiSistema(const QString &Maschera);
// Start-up step: creates the four tables and stores the newer files of the installation's
// definition set, then of the exchange folder (emptied of what it stored and of its ".txt" files).
bool AggiornaFileTabelleDiSistema();
// Full paths of the ordinary files matching Maschera, sorted by name: pipes, devices, sockets
// and links to anything but a regular file are left out.
QStringList GetListaFile(const QString &Maschera);

// While it lives, the readers of the store (EsisteFileTabella, GetDatiFileTabella and those built
// on them) see these files, by lower-case name, in place of the stored ones, so that the files
// arriving are checked as they would be read once stored. Nothing is written.
class TAnteprimaFileStore {
public:
    explicit TAnteprimaFileStore(const QHash<QString, QByteArray> &File);
    ~TAnteprimaFileStore();
    TAnteprimaFileStore(const TAnteprimaFileStore &) = delete;
    TAnteprimaFileStore &operator=(const TAnteprimaFileStore &) = delete;

private:
    const QHash<QString, QByteArray> *m_precedente;
    QHash<QString, QByteArray> m_file;
};

struct TLetture;
// While it lives, the readers of the store (EsisteFileTabella, GetDatiFileTabella and those built
// on them) answer for the files of the tables named from one read of each table, made at the
// first file asked for, so loading a set of definitions costs one query per table instead of
// two per file. A file this program stores meanwhile is read again; files that another
// workstation stores meanwhile are seen by the next reader.
class TLetturaFileStore {
public:
    explicit TLetturaFileStore(const QStringList &Tabelle);
    ~TLetturaFileStore();
    TLetturaFileStore(const TLetturaFileStore &) = delete;
    TLetturaFileStore &operator=(const TLetturaFileStore &) = delete;

private:
    TLetture *m_precedente;
    TLetture *m_letture;
};
