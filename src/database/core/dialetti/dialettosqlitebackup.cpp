// Backups of the embedded archives: SQLite's online backup copies an archive page by page, all
// inside one read transaction of the archive (write-ahead log: the other workstations go on
// saving meanwhile), so the copy is the archive as it was when the backup began and is never
// started over by their saves; a restore writes the archive inside one write transaction, so a
// failure leaves it as it was. The write lock of a restore is waited for outside the library, one
// attempt at a time, so that the wait can show who holds the archive and end.

#include "database/core/dialetti/dialettosqlite.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/backup/filebackup.h"
#include "foundation/core/sistema/processi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sqlite3.h>

#include <functional>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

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

// An online backup between two connections, finished when it goes out of scope: a backup not
// done gives back the destination's write lock and writes nothing.
class TBackupPagine {
public:
    TBackupPagine(const TConnessioneRaw &da, const TConnessioneRaw &a, const QString &file)
        : m_b(sqlite3_backup_init(a.Db(), "main", da.Db(), "main"))
    {
        if (!m_b)
            throw EErroreDatabase(a.errore(file));
    }
    ~TBackupPagine() { sqlite3_backup_finish(m_b); }
    TBackupPagine(const TBackupPagine &) = delete;
    TBackupPagine &operator=(const TBackupPagine &) = delete;
    // One step of Pagine pages; the library's code.
    int Passo(int Pagine) { return sqlite3_backup_step(m_b, Pagine); }
    // Every page left, giving way to the windows; raises unless the backup is done. PrimaDellUltimo
    // runs once before the last step, which writes what is left and commits.
    void Completa(const QString &file, const std::function<void()> &PrimaDellUltimo = {})
    {
        int rc = SQLITE_OK;
        bool ultimo = !PrimaDellUltimo;
        do {
            if (!ultimo && sqlite3_backup_remaining(m_b) <= 256) {
                ultimo = true;
                PrimaDellUltimo();
            }
            rc = Passo(256);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(50);
            if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        if (rc != SQLITE_DONE)
            throw EErroreDatabase(QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + file, QString::number(rc));
    }

private:
    sqlite3_backup *m_b;
};

void copiaPagine(const TConnessioneRaw &da, const TConnessioneRaw &a, const QString &file)
{
    const TLetturaUnica lettura(da);
    TBackupPagine(da, a, file).Completa(file);
}

// The inode number of a file as the kernel's list of locks names it: that of this process's own
// descriptor on it where it has one (a layered file system may show another number to stat()).
QByteArray inodeDeiBlocchi(const QString &file, ino_t daStat)
{
    const QString vero = QFileInfo(file).canonicalFilePath();
    const QDir descrittori(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descrittori.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (vero.isEmpty() || QFileInfo(descrittori.filePath(fd)).symLinkTarget() != vero)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (info.open(QIODevice::ReadOnly))
            for (const QByteArray &riga : info.readAll().split('\n'))
                if (riga.startsWith("ino:"))
                    return riga.mid(4).trimmed();
    }
    return QByteArray::number(static_cast<qulonglong>(daStat));
}

// The processes of this computer that hold the archive's write lock. In write-ahead-log mode
// SQLite takes it as a lock of its process on byte 120 of the shared-memory file, which the
// kernel lists with its holder; the list is read, because opening that file here and closing it
// would drop this process's own locks on it. The file is told by its device and inode, or by its
// inode alone where the device the list names is not stat()'s. This process is left out.
QList<TTitolareArchivio> titolariScrittura(const QString &archivio)
{
    QList<TTitolareArchivio> titolari;
    const QString memoria = QFileInfo(archivio + QStringLiteral("-shm")).absoluteFilePath();
    struct stat st = {};
    if (::stat(QFile::encodeName(memoria).constData(), &st) != 0)
        return titolari;
    QFile elenco(QStringLiteral("/proc/locks"));
    if (!elenco.open(QIODevice::ReadOnly))
        return titolari;
    // the kernel's encoding of a device number
    const quint64 dev = st.st_dev;
    const quint64 maggiore = ((dev >> 8) & 0xfff) | ((dev >> 32) & ~quint64{0xfff});
    const quint64 minore = (dev & 0xff) | ((dev >> 12) & ~quint64{0xff});
    const QByteArray dispositivo = QByteArray::number(maggiore, 16).rightJustified(2, '0') + ':' +
                                   QByteArray::number(minore, 16).rightJustified(2, '0') + ':';
    const QByteArray inode = inodeDeiBlocchi(memoria, st.st_ino);
    const qint64 proprio = QCoreApplication::applicationPid();
    QList<qint64> esatti, perInode;
    // "1: POSIX  ADVISORY  WRITE 4242 fe:00:1234 120 120"; a waiter's line carries "->"
    for (const QByteArray &riga : elenco.readAll().split('\n')) {
        const QList<QByteArray> c = riga.simplified().split(' ');
        if (c.size() < 8 || c[1] != "POSIX" || c[3] != "WRITE" || !c[5].endsWith(':' + inode))
            continue;
        bool ok = false, okInizio = false;
        const qint64 processo = c[4].toLongLong(&ok);
        const qint64 inizio = c[6].toLongLong(&okInizio);
        const qint64 fine = c[7] == "EOF" ? std::numeric_limits<qint64>::max() : c[7].toLongLong();
        if (!ok || !okInizio || processo <= 0 || processo == proprio || inizio > 120 || fine < 120)
            continue;
        QList<qint64> &lista = c[5] == dispositivo + inode ? esatti : perInode;
        if (!lista.contains(processo))
            lista << processo;
    }
    const QList<qint64> processi = esatti.isEmpty() ? perInode : esatti;
    // the boot's time, for the start of each process
    qint64 avvioSistema = 0;
    QFile stato(QStringLiteral("/proc/stat"));
    if (stato.open(QIODevice::ReadOnly))
        for (const QByteArray &riga : stato.readAll().split('\n'))
            if (riga.startsWith("btime "))
                avvioSistema = riga.mid(6).trimmed().toLongLong();
    for (qint64 processo : std::as_const(processi)) {
        const QString cartella = QStringLiteral("/proc/") + QString::number(processo);
        TTitolareArchivio t;
        t.Processo = processo;
        t.Computer = QSysInfo::machineHostName();
        // the program's name as started (the kernel's own name of it is cut at 15 characters)
        QFile comando(cartella + QStringLiteral("/cmdline"));
        if (comando.open(QIODevice::ReadOnly))
            t.Programma = QFileInfo(QString::fromLocal8Bit(comando.readAll().split('\0').value(0))).fileName();
        QFile nome(cartella + QStringLiteral("/comm"));
        if (t.Programma.isEmpty() && nome.open(QIODevice::ReadOnly))
            t.Programma = QString::fromLocal8Bit(nome.readAll()).trimmed();
        QString dominio;
        GetUtenteProcesso(processo, t.Ruolo, dominio);
        // "pid (comm) state ..." : the start, in clock ticks after the boot, is the 20th field after the name
        QFile statoProcesso(cartella + QStringLiteral("/stat"));
        if (avvioSistema > 0 && statoProcesso.open(QIODevice::ReadOnly)) {
            const QByteArray testo = statoProcesso.readAll();
            const QList<QByteArray> campi = testo.mid(testo.lastIndexOf(')') + 2).split(' ');
            if (campi.size() > 19)
                t.Dal = QDateTime::fromSecsSinceEpoch(avvioSistema + campi[19].toLongLong() / qMax<long>(::sysconf(_SC_CLK_TCK), 1));
        }
        titolari << t;
    }
    return titolari;
}

// The tables of the archive that the copy lacks (a backup of an earlier version), written into the
// copy as the archive has them: definition, indexes, triggers, rows and the last key given. Run
// while the restore holds the archive's write lock: nobody changes them meanwhile.
QStringList aggiungiTabelleMancanti(const QString &copia, const QString &archivio, int attesaMs)
{
    TConnessioneRaw c(copia, SQLITE_OPEN_READWRITE, attesaMs);
    const auto esegui = [&](const char *sql, const QStringList &valori = {}) {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(c.Db(), sql, -1, &s, nullptr) != SQLITE_OK)
            throw EErroreDatabase(c.errore(copia));
        for (int i = 0; i < valori.size(); ++i)
            sqlite3_bind_text(s, i + 1, valori[i].toUtf8().constData(), -1, SQLITE_TRANSIENT);
        QStringList righe;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            righe << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE)
            throw EErroreDatabase(c.errore(copia), QString::number(rc));
        return righe;
    };
    const auto eseguiTesto = [&](const QString &sql) {
        if (sqlite3_exec(c.Db(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw EErroreDatabase(c.errore(copia));
    };
    esegui("attach database ?1 as vecchio", {archivio});
    const QStringList mancanti = esegui("select name from vecchio.sqlite_master where type = 'table' and name not like 'sqlite!_%' escape '!' "
                                        "and lower(name) not in (select lower(name) from main.sqlite_master where type = 'table') "
                                        "order by rowid");
    if (!mancanti.isEmpty()) {
        // the archive attached is only read: its write lock is the restore's
        eseguiTesto(QStringLiteral("begin"));
        try {
            for (const QString &t : mancanti) {
                // the archive's own statements, the table's before its indexes and triggers
                for (const QString &sql : esegui("select sql from vecchio.sqlite_master where tbl_name = ?1 and sql is not null "
                                                 "order by type <> 'table', rowid",
                                                 {t}))
                    eseguiTesto(sql);
                const QString nome = u'"' + QString(t).replace(u'"', QStringLiteral("\"\"")) + u'"';
                eseguiTesto(QStringLiteral("insert into main.") + nome + QStringLiteral(" select * from vecchio.") + nome);
                if (!esegui("select 1 from main.sqlite_master where name = 'sqlite_sequence'").isEmpty() &&
                    !esegui("select 1 from vecchio.sqlite_master where name = 'sqlite_sequence'").isEmpty()) {
                    esegui("delete from main.sqlite_sequence where name = ?1", {t});
                    esegui("insert into main.sqlite_sequence (name, seq) select name, seq from vecchio.sqlite_sequence where name = ?1", {t});
                }
            }
            eseguiTesto(QStringLiteral("commit"));
        } catch (...) {
            sqlite3_exec(c.Db(), "rollback", nullptr, nullptr, nullptr);
            throw;
        }
    }
    esegui("detach database vecchio");
    return mancanti;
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
    TConnessioneRaw da(FileDaAprire(origine, archivio), SQLITE_OPEN_READONLY, m_attesaBlocco);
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

QStringList TDialettoSQLite::RestoreArchivio(QSqlDatabase &, const TDBParams &params, const QString &archivio, const QString &copia,
                                             const TOpzioniRipristino &Opzioni) const
{
    const QString destinazione = FileDaAprire(FileArchivio(params, archivio), archivio, TUsoFile::ArchivioNuovo);
    TConnessioneRaw da(copia, SQLITE_OPEN_READWRITE, m_attesaBlocco);
    // the archive is waited for by the restore's own wait, not inside the library
    TConnessioneRaw a(destinazione, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 0);
    // The archive's log emptied first where nobody is reading (else left as it is): a copy that
    // fails leaves in it only its own pages, which LiberaSpazioRipristino gives back without
    // writing the archive. Few pages held in memory: the copy's pages reach the log as they come,
    // and a full disk stops it before its last step, the one that replaces the archive.
    // (the connection finds the log at its first reading)
    sqlite3_exec(a.Db(), "select count(*) from sqlite_master; pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr);
    sqlite3_exec(a.Db(), "pragma cache_size = 64", nullptr, nullptr, nullptr);
    const auto copiaNellArchivio = [&] {
        // One write transaction of the archive: stopped or failed (a full disk), it is as it was.
        // Its first step copies nothing and takes the write lock, which a workstation inside its
        // save holds.
        TBackupPagine backup(da, a, destinazione);
        const auto prendi = [&]() -> std::optional<QList<TTitolareArchivio>> {
            const int rc = backup.Passo(0);
            if (rc == SQLITE_OK)
                return std::nullopt;
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                throw EErroreDatabase(QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + destinazione, QString::number(rc));
            return titolariScrittura(destinazione);
        };
        if (prendi()) {
            if (!Opzioni.Attesa)
                throw EErroreDatabase(QStringLiteral("Archivio in uso da un'altra postazione: ") + destinazione, QString::number(SQLITE_BUSY));
            Opzioni.Attesa(prendi);
        }
        // The copy changed by another connection: the backup starts over from its first page.
        const QStringList mantenute = aggiungiTabelleMancanti(copia, destinazione, m_attesaBlocco);
        backup.Completa(destinazione, Opzioni.Sostituisce);
        return mantenute;
    };
    const QStringList mantenute = copiaNellArchivio();
    sqlite3_exec(a.Db(), "pragma journal_mode = wal", nullptr, nullptr, nullptr);
    return mantenute;
}

void TDialettoSQLite::LiberaSpazioRipristino(const TDBParams &params, const QString &archivio) const
{
    // The pages of a copy stopped midway stay in the archive's log, which keeps its size: emptied
    // back into the archive, the log is cut to nothing.
    const QString file = FileArchivio(params, archivio);
    if (!QFileInfo::exists(file + QStringLiteral("-wal")))
        return;
    try {
        TConnessioneRaw c(FileDaAprire(file, archivio), SQLITE_OPEN_READWRITE, m_attesaBlocco);
        if (sqlite3_exec(c.Db(), "select count(*) from sqlite_master; pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr) != SQLITE_OK)
            qCWarning(lcSQL).noquote() << "Ripristino: registro dell'archivio non svuotato," << c.errore(file);
    } catch (const EErroreDatabase &e) {
        qCWarning(lcSQL).noquote() << "Ripristino: registro dell'archivio non svuotato," << e.Messaggio();
    }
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
    TConnessioneRaw c(FileDaAprire(file, archivio), SQLITE_OPEN_READONLY, m_attesaBlocco);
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
