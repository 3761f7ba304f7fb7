#pragma once
// The file of an archive's backup: a heading of text lines that says whose copy it is (archive,
// edition of the program, format of the backend), how many bytes the copy has and their digest,
// then the backend's own copy (the SQLite file, or pg_dump's custom archive). A restore reads the
// heading before anything else and takes only a backup of the same archive, edition and format,
// whole: a file cut short, grown or changed is refused.
//
//   RSP-BACKUP 1
//   archivio=Fiscali
//   edizione=KQW 2025
//   formato=sqlite
//   creato=2025-06-30T08:15:00
//   byte=00000000000000123456
//   blake2b=<64 hex digits>
//   <empty line>
//   <the copy>

#include "foundation/core/messaggi/eccezioni.h"

#include <QString>
#include <QStringList>

class TFileScritto;

struct TIdentitaBackup {
    QString Archivio, Edizione, Formato;
};

// A backup refused whole before anything was touched: Righe are the message the user reads.
class EBackupRifiutato : public EEccezione {
public:
    explicit EBackupRifiutato(const QStringList &Righe) : EEccezione(Righe.join(QLatin1Char('\n'))), m_righe(Righe) {}
    QString NomeClasse() const override { return QStringLiteral("EBackupRifiutato"); }
    const QStringList &Righe() const { return m_righe; }

private:
    QStringList m_righe;
};

// The identity this program gives a backup of Archivio made in Formato (the dialect's).
TIdentitaBackup IdentitaBackup(const QString &Archivio, const QString &Formato);

// Writes File, through the checked write path (TFileScritto, opened here when it is not yet), as the
// heading of Identita followed by the bytes of Copia: whole on the disk under its name, or the older
// file of the name as it was. The category "redditi.backup.sostituzione" logs the moment before
// and after it takes the name at info level. Raises EErroreScrittura, or EErroreDatabase when Copia
// cannot be read.
void ScriviFileBackup(TFileScritto &File, const TIdentitaBackup &Identita, const QString &Copia);
void ScriviFileBackup(const QString &File, const TIdentitaBackup &Identita, const QString &Copia);

// The identity in the heading of File; raises EBackupRifiutato when File is not a backup of this
// program.
TIdentitaBackup LeggiIdentitaBackup(const QString &File);

// Refuses (EBackupRifiutato) a backup whose identity is not Attesa's, naming both.
void ControllaIdentitaBackup(const QString &File, const TIdentitaBackup &Letta, const TIdentitaBackup &Attesa);

// Reads the copy in File whole, checking its length and digest, and writes it to Copia (empty: only
// checks). Raises EBackupRifiutato when the copy is short, longer or changed, EErroreDatabase when
// Copia cannot be written.
void EstraiCopiaBackup(const QString &File, const QString &Copia);

