// Backups of the embedded archives: SQLite's online backup copies an archive page by page, all
// inside one read transaction of the archive (write-ahead log: the other workstations go on
// saving meanwhile), so the copy is the archive as it was when the backup began and is never
// started over by their saves; a restore writes the archive inside one write transaction, so a
// failure leaves it as it was.

#include "database/core/dialetti/dialettosqlite.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/backup/filebackup.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sqlite3.h>

namespace {

// A raw connection closed when it goes out of scope.
class TConnessioneRaw {
public:
    TConnessioneRaw(const QString &file, int flag, int attesaMs)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, flag, nullptr);
        if (rc != SQLITE_OK)
            throw EErroreDatabase(errore(file), QString::number(rc));
        sqlite3_busy_timeout(m_db, attesaMs);
        RegistraFunzioniSQLite(m_db);
    }
    ~TConnessioneRaw() { sqlite3_close_v2(m_db); }
    TConnessioneRaw(const TConnessioneRaw &) = delete;
    TConnessioneRaw &operator=(const TConnessioneRaw &) = delete;
    sqlite3 *Db() const { return m_db; }
    QString errore(const QString &file) const
    {
        return QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory") + QStringLiteral(": ") + file;
    }

private:
    sqlite3 *m_db = nullptr;
};

// The read transaction of the source for the whole copy: the online backup starts over whenever
// it finds the source changed between two steps, which a workstation saving every few
// milliseconds would do for ever; under one snapshot it sees no change and ends.
class TLetturaUnica {
public:
    explicit TLetturaUnica(const TConnessioneRaw &c) : m_db(c.Db())
    {
        for (int i = 0;; ++i) {
            const int rc = sqlite3_exec(m_db, "begin; select count(*) from sqlite_master", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                break;
            sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
            // a log being recovered by another connection answers busy for a moment
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || i >= 100)
                throw EErroreDatabase(c.errore(QString::fromUtf8(sqlite3_db_filename(m_db, "main"))), QString::number(rc));
            sqlite3_sleep(50);
        }
    }
    ~TLetturaUnica() { sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr); }
    TLetturaUnica(const TLetturaUnica &) = delete;
    TLetturaUnica &operator=(const TLetturaUnica &) = delete;

private:
    sqlite3 *m_db;
};

void copiaPagine(const TConnessioneRaw &da, const TConnessioneRaw &a, const QString &file)
{
    const TLetturaUnica lettura(da);
    sqlite3_backup *b = sqlite3_backup_init(a.Db(), "main", da.Db(), "main");
    if (!b)
        throw EErroreDatabase(a.errore(file));
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(b, 256);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(50);
        if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw EErroreDatabase(QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + file, QString::number(rc));
}

} // namespace

QString TDialettoSQLite::FormatoBackup() const
{
    return QStringLiteral("sqlite");
}

void TDialettoSQLite::BackupArchivio(const TDBParams &params, const QString &archivio, const QString &copia) const
{
    const QString origine = FileArchivio(params, archivio);
    if (!QFileInfo::exists(origine))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
    TConnessioneRaw da(origine, SQLITE_OPEN_READONLY, m_attesaBlocco);
    TConnessioneRaw a(copia, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_attesaBlocco);
    copiaPagine(da, a, copia);
    // The copy is one self-contained file.
    sqlite3_exec(a.Db(), "pragma journal_mode = delete", nullptr, nullptr, nullptr);
}

void TDialettoSQLite::VerificaBackup(const TDBParams &, const QString &, const QString &copia) const
{
    QFile f(copia);
    if (!f.open(QIODevice::ReadOnly))
        throw EErroreDatabase(QStringLiteral("File di backup non trovato: ") + copia);
    if (f.read(16) != QByteArray("SQLite format 3", 16))
        throw EBackupRifiutato({QStringLiteral("Il file di backup è incompleto o danneggiato: il ripristino non è stato eseguito."),
                                QStringLiteral("L'archivio non è stato modificato.")});
    f.close();
    TConnessioneRaw c(copia, SQLITE_OPEN_READONLY, m_attesaBlocco);
    sqlite3_stmt *s = nullptr;
    if (sqlite3_prepare_v2(c.Db(), "pragma quick_check", -1, &s, nullptr) != SQLITE_OK)
        throw EErroreDatabase(c.errore(copia));
    const int rc = sqlite3_step(s);
    const QString esito = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)))
                                           : c.errore(copia);
    sqlite3_finalize(s);
    if (esito != QLatin1String("ok"))
        throw EBackupRifiutato({QStringLiteral("Il file di backup è incompleto o danneggiato: il ripristino non è stato eseguito."),
                                QStringLiteral("L'archivio non è stato modificato."), QString(),
                                QStringLiteral("Dettaglio tecnico: ") + esito});
}

void TDialettoSQLite::RestoreArchivio(QSqlDatabase &, const TDBParams &params, const QString &archivio,
                                      const QString &copia) const
{
    const QString destinazione = FileArchivio(params, archivio);
    TConnessioneRaw da(copia, SQLITE_OPEN_READONLY, m_attesaBlocco);
    TConnessioneRaw a(destinazione, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_attesaBlocco);
    // One write transaction of the archive: stopped or failed (a full disk), it is as it was.
    copiaPagine(da, a, destinazione);
    sqlite3_exec(a.Db(), "pragma journal_mode = wal", nullptr, nullptr, nullptr);
}

void TDialettoSQLite::CompattaArchivio(QSqlDatabase &db, const QStringList &) const
{
    EseguiDiretto(db, QStringLiteral("vacuum"));
}

TListaUtentiConnessi TDialettoSQLite::UtentiConnessi(QSqlDatabase &, const TDBParams &) const
{
    // An embedded archive has no server to ask: this program's own connection.
    return {{QSysInfo::machineHostName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
             QString::number(QCoreApplication::applicationPid()), qEnvironmentVariable("USER")}};
}

bool TDialettoSQLite::CollazioneCorretta(QSqlDatabase &, const TDBParams &params, const QString &archivio) const
{
    const QString file = FileArchivio(params, archivio);
    if (!QFileInfo::exists(file))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
    TConnessioneRaw c(file, SQLITE_OPEN_READONLY, m_attesaBlocco);
    // Every column declared as text (not the decimals kept as text) with the collation CI.
    sqlite3_stmt *tabelle = nullptr;
    if (sqlite3_prepare_v2(c.Db(),
                           "select t.name, p.name, p.type from sqlite_master t, pragma_table_info(t.name) p "
                           "where t.type = 'table' and t.name not like 'sqlite!_%' escape '!'",
                           -1, &tabelle, nullptr) != SQLITE_OK)
        throw EErroreDatabase(c.errore(file));
    bool corretta = true;
    while (corretta && sqlite3_step(tabelle) == SQLITE_ROW) {
        const QString tipo = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tabelle, 2))).toLower();
        if (!(tipo.startsWith(QLatin1String("varchar")) || tipo == QLatin1String("text")))
            continue;
        const char *sequenza = nullptr;
        if (sqlite3_table_column_metadata(c.Db(), "main", reinterpret_cast<const char *>(sqlite3_column_text(tabelle, 0)),
                                          reinterpret_cast<const char *>(sqlite3_column_text(tabelle, 1)), nullptr, &sequenza,
                                          nullptr, nullptr, nullptr) != SQLITE_OK ||
            !sequenza || qstricmp(sequenza, "CI") != 0)
            corretta = false;
    }
    sqlite3_finalize(tabelle);
    return corretta;
}

qint64 TDialettoSQLite::DimensioneArchivio(QSqlDatabase &, const TDBParams &params, const QString &archivio, bool Registro) const
{
    const QString file = FileArchivio(params, archivio);
    if (!QFileInfo::exists(file))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
    return QFileInfo(Registro ? file + QStringLiteral("-wal") : file).size();
}
