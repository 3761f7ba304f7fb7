#pragma once
// Backups of whole archives, made by this client through the dialect (a consistent copy of a
// SQLite archive while it is open; pg_dump/pg_restore of a PostgreSQL archive's schema) into
// files of the backup folder, and the connections to the current archive. Every routine answers
// false, 0 or empty while the database object is missing or not connected.

#include "database/core/dialetti/dialetto.h"

#include <QString>

// The backup folder: "Backup/" under the archives' folder, with a trailing separator.
QString GetDirectoryBackup();
bool EsisteFileBackup(const QString &NomeFile);
// Removes from PathBackup the backups made by this program (name "backup_..._yyyymmdd[hhmmss].bak")
// dated before DataStart ("yyyy/mm/dd"); no other file is ever removed.
bool DeleteFileBackup(const QString &PathBackup, const QString &DataStart);
// Nome and Descrizione name the backup for the user; the backends keep no label in the file. The
// backend's copy is made in a private temporary folder of this backup, the backup file through the
// checked write path (foundation/core/file/scritturafile.h): a link at its name that another account
// owns or could have put there is refused.
bool BackupDatabase(const QString &NomeDatabase, const QString &BackupFile, const QString &Nome,
                    const QString &Descrizione, bool Verifica);
// Replaces the archive with the backup, all or nothing; the current archive is connected again.
// A table of the archive the backup lacks (a backup of an earlier version) is kept as it is, and
// the user is told. While another workstation is inside its save, the restore waits for it in the
// lock window (the user may give up) at most LimitiRipristino().AttesaMs, then names it.
bool RestoreDatabase(const QString &NomeDatabase, const QString &BackupFile);

// What a restore may take: the longest wait for another workstation's save, and the longest row
// of a backup's table (held in memory while loaded).
struct TLimitiRipristino {
    int AttesaMs = 60000;
    qint64 RigaMassima = TOpzioniRipristino().RigaMassima;
};
TLimitiRipristino &LimitiRipristino();
// Gives the room of deleted rows back.
bool ShrinkDatabase();

// The workstation processes connected to the archive; ExeName is reduced to its file name, empty
// counts every program.
int GetNumeroUtentiConnessi(const QString &ExeName);
TListaUtentiConnessi GetListaUtentiConnessi();

// True when Nome is a backup file name of this program.
bool IsNomeFileBackup(const QString &Nome);
// Removes from Cartella what backups of this program were killed midway left there (their new
// files beside the backups' names), only this account's and only those no backup still running
// holds, whichever archive or program it is; answers how many files went.
int RimuoviResiduiBackup(const QString &Cartella);
