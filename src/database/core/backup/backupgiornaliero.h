#pragma once
// The daily backup of the archives: at the first start of each day (mode 0), on demand (mode 1)
// and when the last user leaves (mode 2), into the backup folder and up to four extra folders,
// with the pruning of old backups after a successful start-up backup.

#include <QString>

inline constexpr quint8 mbGiornaliero = 0, mbSuRichiesta = 1, mbUscita = 2;

// True when every backup into the backup folder succeeded (extra folders never change it).
bool EseguiBackupGiornaliero(quint8 Modo);
// The exit backup: when it is asked for and this is the only connection to the archive.
void EseguiBackupUscita();
// Once per user: advises extra backup folders while none is set.
void ConsiglioPercorsiBackup();

// The file name of a backup: "backup_" + instance + "_" + archive + "_" + date + ".bak", lower case.
QString NomeFileBackupGiornaliero(const QString &Istanza, const QString &Database, const QString &Data);
