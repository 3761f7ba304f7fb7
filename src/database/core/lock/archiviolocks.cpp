/*
 * Keeps the locks on an archive's sections in database tables that every program working on the
 * archive shares, and ties each lock to a session whose death can be detected. Apri opens a
 * connection of its own, prepares the tables, draws a random session number and holds a mark on it
 * that disappears with the connection or the file descriptor. Changes are meant to run between
 * Acquisisci, which opens a transaction and takes the archive's mutex, and Rilascia, which ends
 * both. The base class holds the SQL common to the two backends, while the PostgreSQL and SQLite
 * classes supply the session mark, the liveness test and the mutex. A lock row carries its
 * holder's session number, and the same number negated while a restore has taken the lock away.
 */
#include "database/core/lock/archiviolocks.h"

#include "database/core/dialetti/dialetto.h"
#include "database/core/dialetti/dialettosqlite.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/monitorsql.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ClasseSessioni = 0x52534C4B;  // first key of the session advisory locks
constexpr int ClasseArchivi = 0x52534C41;   // first key of the marks of the archive a session works on
// Bounds the search for a free session number: a clash with a number in use costs one attempt, and
// Apri throws once the attempts run out.
constexpr int MassimoTentativiToken = 20;

// Each backend puts its own id column in front of this text. The unique pair allows one row per
// section of an archive, so a second insert for a section already locked fails, and the update in
// Scrivi touches one row at most.
const QString Colonne = QStringLiteral(
    "sezione varchar(400) not null, nomeutente varchar(256), computer varchar(256), sigla varchar(16), "
    "applicazione varchar(256), anno varchar(8), info text, shared integer not null default 0, sessione bigint not null, "
    "archivio varchar(128) not null, unique (archivio, sezione)");
// The last grant of each section is kept apart from the lock rows, so it can still be read after
// the lock is deleted. The primary key is also the conflict target that the upserts name.
const QString ColonneConcessioni =
    QStringLiteral("archivio varchar(128) not null, sezione varchar(400) not null, ultima bigint not null, primary key (archivio, sezione)");
// The key includes the archive because one table serves the whole server. The SQLite table needs
// no such column, since its file belongs to a single archive.
const QString ColonneSessioniPostgres = QStringLiteral(
    "create table if not exists redditi_locks.sessioni (archivio varchar(128) not null, sessione bigint not null, "
    "nomeutente varchar(256), computer varchar(256), applicazione varchar(256), processo bigint, inizio varchar(32), "
    "primary key (archivio, sessione))");

// The upper bound is excluded, so tokens run from 1 to 0x7FFFFFFE. Three rules depend on that
// range: 0 means no session, the sign is free to mark a lock taken by a restore, and the number
// fits the 32-bit key of an advisory lock.
qint64 nuovoToken()
{
    return static_cast<qint64>(QRandomGenerator::global()->bounded(1, 0x7FFFFFFF));
}

// A session is a shared advisory lock on the pair ClasseSessioni and token, held by the locks
// connection and possibly by the archive's connection too. The server drops it when the last
// connection holding it ends, so a crashed program leaves no live mark behind.
class TArchivioLocksPostgres : public TArchivioLocks {
public:
    TArchivioLocksPostgres(const TDBParams &params, const QString &archivio, const TVoceLock &chi)
        : TArchivioLocks(archivio, QStringLiteral("redditi_locks.locks"), QStringLiteral("redditi_locks.concessioni"),
                         QStringLiteral("redditi_locks.sessioni"), true, chi),
          m_params(params)
    {
    }
    // The order matters: Chiudi resets m_sessione to 0, which the token loop tests, the tables
    // must exist before the session is recorded, and the number must be held before
    // registraSessione writes it.
    void Apri() override
    {
        Chiudi();
        creaConnessione(QStringLiteral("QPSQL"));
        QSqlDatabase db = connessione();
        TDialetto::Crea(TBackend::PostgreSQL)->ApriServer(db, m_params);
        senzaAttesaDelDisco(db);
        creaTabelle(db);
        for (int i = 0; i < MassimoTentativiToken && m_sessione == 0; ++i) {
            const qint64 token = nuovoToken();
            if (prendiSessione(db, token))
                m_sessione = token;
        }
        if (m_sessione == 0)
            throw EErroreDatabase(QStringLiteral("Sessione dei lock non disponibile"));
        marcaArchivio(db);
        registraSessione();
    }
    bool Vivo() override
    {
        try {
            QSqlDatabase db = connessione();
            LeggiRighe(db, QStringLiteral("select 1"));
            return true;
        } catch (const EErroreDatabase &) {
            return false;
        }
    }
    // Reconnects while trying to keep the old session number, so that lock rows already written
    // with it still belong to this program.
    void Riapri(qint64 sessione) override
    {
        Chiudi();
        creaConnessione(QStringLiteral("QPSQL"));
        QSqlDatabase db = connessione();
        TDialetto::Crea(TBackend::PostgreSQL)->ApriServer(db, m_params);
        senzaAttesaDelDisco(db);
        // The session is still marked by the archive's connection (which kept it alive), or by
        // nobody: either way it is ours again. Taken by someone else meanwhile, a new one.
        const QVariantList chiave = {ClasseSessioni, static_cast<int>(sessione)};
        // The exclusive attempt succeeds only when no other connection holds the number. The
        // shared one is requested before the exclusive one is given back, so the number is never
        // free in between. When the archive's connection holds it shared, the first attempt fails
        // and the second still succeeds.
        const auto libera = LeggiRighe(db, QStringLiteral("select pg_try_advisory_lock(?, ?)"), chiave);
        const bool nessuno = !libera.isEmpty() && libera[0][0].toBool();
        const auto condivisa = LeggiRighe(db, QStringLiteral("select pg_try_advisory_lock_shared(?, ?)"), chiave);
        if (nessuno)
            LeggiRighe(db, QStringLiteral("select pg_advisory_unlock(?, ?)"), chiave);
        if (!condivisa.isEmpty() && condivisa[0][0].toBool()) {
            m_sessione = sessione;
            marcaArchivio(db);
            // its row may have gone while it was cut off
            registraSessione();
            return;
        }
        // The shared mark was refused because another connection holds the number exclusively, so
        // the session starts again with a new number.
        Apri();
    }
    std::optional<QList<qint64>> AltreSessioniVive() override
    {
        // The sessions whose locks connection bears the mark of this archive, but this one's
        // (advisory locks belong to a database: the same numbers in another are not ours).
        QSqlDatabase db = connessione();
        QList<qint64> vive;
        // The row a finds the connections marked with this archive, and s finds the session mark
        // held by the same server process. An objsubid of 2 identifies advisory locks made with
        // two integer keys, whose first key appears in classid and second in objid. The hash is
        // masked exactly as in marcaArchivio, or the two would not match.
        for (const QVariantList &r :
             LeggiRighe(db,
                        QStringLiteral("select distinct s.objid::bigint from pg_locks a join pg_locks s on s.pid = a.pid "
                                       "and s.database = a.database where a.locktype = 'advisory' and a.objsubid = 2 and a.granted "
                                       "and a.database = (select oid from pg_database where datname = current_database()) "
                                       "and a.classid = ? and a.objid = (hashtext(?) & 2147483647)::oid and a.pid <> pg_backend_pid() "
                                       "and s.locktype = 'advisory' and s.objsubid = 2 and s.granted and s.classid = ? "
                                       "order by 1"),
                        {ClasseArchivi, m_archivio, ClasseSessioni}))
            vive << r[0].toLongLong();
        return vive;
    }
    // Puts the session's mark on a second connection as well. If the locks connection drops, the
    // session still counts as alive through this one, its rows are not purged, and Riapri can take
    // the number back. The try form returns at once instead of waiting.
    void MarcaConnessione(QSqlDatabase &db) override
    {
        if (m_sessione != 0 && db.isOpen())
            LeggiRighe(db, QStringLiteral("select pg_try_advisory_lock_shared(?, ?)"), {ClasseSessioni, static_cast<int>(m_sessione)});
    }
    // Releases the mark under the current number, so it has to run before Chiudi, which sets
    // m_sessione to 0 and turns this call into a no-op.
    void SmarcaConnessione(QSqlDatabase &db) override
    {
        if (m_sessione != 0 && db.isOpen())
            LeggiRighe(db, QStringLiteral("select pg_advisory_unlock_shared(?, ?)"), {ClasseSessioni, static_cast<int>(m_sessione)});
    }
    QString NomeSemaforo() const override { return QStringLiteral("sem_") + m_archivio; }
    QString NomeTabella() const override { return QStringLiteral("locks_") + m_archivio; }

protected:
    // The advisory lock belongs to the transaction, so Acquisisci must have sent its begin first,
    // and the commit or rollback in Rilascia frees it without an explicit unlock. An empty answer
    // counts as not taken.
    bool provaMutex() override
    {
        QSqlDatabase db = connessione();
        const auto r = LeggiRighe(db, QStringLiteral("select pg_try_advisory_xact_lock(hashtext(?)::bigint)"),
                                  {QStringLiteral("redditi_locks:") + m_archivio});
        return !r.isEmpty() && r[0][0].toBool();
    }
    // A lock change is seen by the other sessions at its commit, flushed to disk or not; what a
    // crash of the server may lose is only the last changes, and no grant under which anything
    // was saved: the archive's commits are flushed, and each flush takes every earlier commit of
    // the server with it. The sessions die with the server, so the rows of their locks are purged.
    static void senzaAttesaDelDisco(QSqlDatabase &db) { EseguiDiretto(db, QStringLiteral("set synchronous_commit = off")); }
    // The mark of the archive this session works on, kept shared for as long as the session: the
    // other sessions of the office server are another archive's.
    void marcaArchivio(QSqlDatabase &db)
    {
        // The mask clears the sign bit, because hashtext may return a negative number while
        // pg_locks shows the key as an unsigned oid: a hash of -1 becomes 2147483647 in both
        // places.
        LeggiRighe(db, QStringLiteral("select pg_advisory_lock_shared(?, hashtext(?) & 2147483647)"), {ClasseArchivi, m_archivio});
    }
    // The lock tables, made once for the office server (one query when they are there).
    void creaTabelle(QSqlDatabase &db)
    {
        // to_regclass gives null for a missing table instead of an error, so the query also works
        // on a new server. The first column is true when both locks and concessioni exist, the
        // second when sessioni does.
        const auto presenti = LeggiRighe(db, QStringLiteral("select to_regclass('redditi_locks.locks') is not null and "
                                                            "to_regclass('redditi_locks.concessioni') is not null, "
                                                            "to_regclass('redditi_locks.sessioni') is not null"));
        // Set again at each opening, because an earlier one may have cleared it after failing to
        // create the table.
        m_sessioni = QStringLiteral("redditi_locks.sessioni");
        if (!presenti.isEmpty() && presenti[0][0].toBool() && presenti[0][1].toBool())
            return;
        if (!presenti.isEmpty() && presenti[0][0].toBool()) {
            // Locks made by an earlier version: the sessions' table is the owner's to add (a
            // workstation's role may not); until then the sessions go unrecorded.
            try {
                EseguiDiretto(db, ColonneSessioniPostgres);
            } catch (const EErroreDatabase &e) {
                qCWarning(lcSQL).noquote() << "Locks: sessioni non registrate:" << e.Messaggio();
                // An empty name switches the recording off: registraSessione and
                // SessioniRegistrate return at once, while the locks themselves go on working.
                m_sessioni.clear();
            }
            return;
        }
        // Several programs may create the table at once: the creation is serialised.
        EseguiDiretto(db, QStringLiteral("select pg_advisory_lock(hashtext('redditi_locks')::bigint)"));
        // The advisory lock taken above belongs to the connection, not to a transaction, so an
        // error does not release it. It is given back on both paths, or other programs would wait
        // at their own creation until this connection closed. A program that waited its turn finds
        // everything made, and the "if not exists" clauses do nothing.
        try {
            EseguiDiretto(db, QStringLiteral("create schema if not exists redditi_locks"));
            EseguiDiretto(db, QStringLiteral("create table if not exists redditi_locks.locks (id bigserial primary key, ") +
                                  Colonne + QLatin1Char(')'));
            EseguiDiretto(db, QStringLiteral("create table if not exists redditi_locks.concessioni (") + ColonneConcessioni +
                                  QLatin1Char(')'));
            EseguiDiretto(db, ColonneSessioniPostgres);
        } catch (...) {
            LeggiRighe(db, QStringLiteral("select pg_advisory_unlock(hashtext('redditi_locks')::bigint)"));
            throw;
        }
        LeggiRighe(db, QStringLiteral("select pg_advisory_unlock(hashtext('redditi_locks')::bigint)"));
    }
    // A new session: the exclusive mark proves nobody else has the number; the session then keeps
    // it shared, so that the archive's connection can share it too.
    static bool prendiSessione(QSqlDatabase &db, qint64 token)
    {
        const QVariantList chiave = {ClasseSessioni, static_cast<int>(token)};
        const auto r = LeggiRighe(db, QStringLiteral("select pg_try_advisory_lock(?, ?)"), chiave);
        if (r.isEmpty() || !r[0][0].toBool())
            return false;
        // A connection does not conflict with its own locks, so the shared mark can be added while
        // the exclusive one is held. Releasing first would leave a moment in which another program
        // could claim the same number.
        LeggiRighe(db, QStringLiteral("select pg_advisory_lock_shared(?, ?)"), chiave);
        LeggiRighe(db, QStringLiteral("select pg_advisory_unlock(?, ?)"), chiave);
        return true;
    }
    // Not to be asked about this program's own session: its own shared mark does not hinder the
    // exclusive attempt on the same connection, so the session could appear dead. Leggi and
    // registraSessione both deal with m_sessione before calling it.
    bool sessioneViva(qint64 sessione) override
    {
        // A session mark that can be taken has no holder any more (neither the locks connection
        // nor the archive's); it is given back at once.
        QSqlDatabase db = connessione();
        const QVariantList chiave = {ClasseSessioni, static_cast<int>(sessione)};
        const auto r = LeggiRighe(db, QStringLiteral("select pg_try_advisory_lock(?, ?)"), chiave);
        if (r.isEmpty() || !r[0][0].toBool())
            return true;
        LeggiRighe(db, QStringLiteral("select pg_advisory_unlock(?, ?)"), chiave);
        return false;
    }

private:
    TDBParams m_params;
};

// The lock tables live in a database file of their own, named after the archive's file with
// ".locks" added. The sessions are one-byte locks on a second file, which the kernel releases when
// the descriptor closes, even after a crash.
class TArchivioLocksSQLite : public TArchivioLocks {
public:
    TArchivioLocksSQLite(const TDBParams &params, const QString &archivio, const TVoceLock &chi)
        : TArchivioLocks(archivio, QStringLiteral("locks"), QStringLiteral("concessioni"), QStringLiteral("sessioni"), false, chi),
          m_file(TDialettoSQLite::FileArchivio(params, archivio) + QStringLiteral(".locks")), m_nomeArchivio(archivio)
    {
    }
    // The base destructor closes only the database connection, and by then the derived Chiudi can
    // no longer be reached through a virtual call, so the descriptor is closed here.
    ~TArchivioLocksSQLite() override { chiudiSessioni(); }
    QString Cartella() const override { return QFileInfo(m_file).absolutePath(); }
    void Apri() override
    {
        Chiudi();
        creaConnessione(QStringLiteral("QSQLITE"));
        QSqlDatabase db = connessione();
        db.setDatabaseName(TDialettoSQLite::FileDaAprire(m_file, m_nomeArchivio, TDialettoSQLite::TUsoFile::Blocchi));
        // With no busy timeout a contended statement fails at once. The waiting is done by the
        // retry loops here and in Acquisisci, which decide how long to insist.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open())
            throw EErroreDatabase(db.lastError());
        // Another program may be preparing the same file, so the whole group is retried: every
        // statement can be repeated without harm. The error of the 101st attempt is passed on,
        // after 100 pauses of 50 ms, about five seconds.
        for (int i = 0;; ++i) {
            try {
                // Locks need no durability: after a crash their holders are gone and their rows are
                // purged by the next operation. A write-ahead log not flushed at each commit keeps
                // the file whole and lets every lock change be seen at once by the other
                // connections, without a disk flush per change.
                EseguiDiretto(db, QStringLiteral("pragma journal_mode = wal"));
                EseguiDiretto(db, QStringLiteral("pragma synchronous = normal"));
                // The autoincrement keeps SQLite from reusing the id of a deleted row, so a grant
                // number recorded in concessioni is not handed out again to a later lock.
                EseguiDiretto(db, QStringLiteral("create table if not exists locks (id integer primary key autoincrement, ") +
                                      Colonne + QLatin1Char(')'));
                EseguiDiretto(db, QStringLiteral("create table if not exists concessioni (") + ColonneConcessioni + QLatin1Char(')'));
                EseguiDiretto(db, QStringLiteral("create table if not exists sessioni (sessione integer primary key, nomeutente text, "
                                                 "computer text, applicazione text, processo integer, inizio text)"));
                break;
            } catch (const EErroreDatabase &) {
                if (i >= 100)
                    throw;
                QThread::msleep(50);
            }
        }
        // Shared by every workstation of the archive's folder, so never through a link or a pipe
        // another account could put in its place.
        const QString sessioni = m_file + QStringLiteral("-sessioni");
        // Writing access is required by the exclusive byte locks. O_NONBLOCK keeps the opening
        // from hanging on a pipe, and O_CLOEXEC keeps child programs from inheriting the
        // descriptor, which would hold the session's lock after this program had ended.
        m_fd = ::open(QFile::encodeName(sessioni).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                      0666);
        // Saved at once, because the calls that follow may overwrite errno before the message is
        // built.
        const int codice = errno;
        struct stat st = {};
        if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
            chiudiSessioni();
            throw EErroreDatabase(QStringLiteral("File delle sessioni non disponibile: ") + sessioni +
                                  QStringLiteral(" non è un file ordinario."));
        }
        if (m_fd < 0)
            throw EErroreDatabase(QStringLiteral("File delle sessioni non disponibile: ") + sessioni +
                                  (codice == ELOOP ? QStringLiteral(" è un collegamento simbolico, che non viene seguito.")
                                                   : QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(codice)) + u')'));
        // The session with token 5 locks byte 5, and the file may stay empty since locks are
        // allowed past its end. F_OFD_SETLK does not wait, so a token in use fails and another is
        // drawn. The lock belongs to this opening of the file, so closing another descriptor on
        // the same file in this process does not drop it, as it would with classic record locks.
        for (int i = 0; i < MassimoTentativiToken && m_sessione == 0; ++i) {
            const qint64 token = nuovoToken();
            struct flock blocco = byte(token, F_WRLCK);
            if (::fcntl(m_fd, F_OFD_SETLK, &blocco) == 0)
                m_sessione = token;
        }
        if (m_sessione == 0)
            throw EErroreDatabase(QStringLiteral("Sessione dei lock non disponibile"));
        registraSessione();
    }
    void Chiudi() override
    {
        TArchivioLocks::Chiudi();
        chiudiSessioni();
    }
    QString NomeSemaforo() const override { return m_file; }
    QString NomeTabella() const override { return m_file; }
    // An empty optional means that the sessions could not be determined, which a caller must keep
    // distinct from an empty list, meaning that there are no others.
    std::optional<QList<qint64>> AltreSessioniVive() override
    {
        if (m_fd < 0)
            return std::nullopt;
        // Each session is a one-byte lock at its token. The kernel answers one lock of a range at
        // a time, not the first: the range is split around each one found. One's own is not seen.
        QList<qint64> vive;
        // With sessions at 10 and 40, the kernel may report 40 first: the range splits into 0 to
        // 40 and 41 to the end, upper bounds excluded. The second part proves free, the first
        // yields 10 and splits again into two free parts. The list is sorted at the end because
        // the order of discovery is arbitrary.
        QList<QPair<off_t, off_t>> intervalli{{0, off_t{0x80000000}}};
        while (!intervalli.isEmpty()) {
            const auto [da, a] = intervalli.takeLast();
            if (da >= a)
                continue;
            struct flock prova = byte(da, F_WRLCK);
            prova.l_len = a - da;
            if (::fcntl(m_fd, F_OFD_GETLK, &prova) != 0)
                return std::nullopt;
            if (prova.l_type == F_UNLCK)
                continue;
            vive << static_cast<qint64>(prova.l_start);
            intervalli << qMakePair(da, qMax(da, prova.l_start));
            // A length of zero means that the lock reaches the end of the file, so nothing is left
            // to search on its right.
            if (prova.l_len > 0)
                intervalli << qMakePair(qMin(a, prova.l_start + prova.l_len), a);
        }
        std::sort(vive.begin(), vive.end());
        return vive;
    }
protected:
    bool provaMutex() override { return true; }  // the immediate transaction is the mutex
    // A query that fails counts as a live session, so that rows are not purged on a doubt. As with
    // PostgreSQL, the lock of one's own descriptor is not reported, so callers have to exclude
    // m_sessione first.
    bool sessioneViva(qint64 sessione) override
    {
        struct flock prova = byte(sessione, F_WRLCK);
        return ::fcntl(m_fd, F_OFD_GETLK, &prova) != 0 || prova.l_type != F_UNLCK;
    }

private:
    static struct flock byte(qint64 posizione, short tipo)
    {
        // The zero initialisation matters: the OFD commands require l_pid to be 0.
        struct flock b = {};
        b.l_type = tipo;
        b.l_whence = SEEK_SET;
        b.l_start = static_cast<off_t>(posizione);
        b.l_len = 1;
        return b;
    }
    void chiudiSessioni()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QString m_file, m_nomeArchivio;
    // Owned by this object, and -1 when closed. While it is open it holds the session's byte lock.
    int m_fd = -1;
};

} // namespace

std::unique_ptr<TArchivioLocks> TArchivioLocks::Crea(const TDBParams &params, const QString &NomeDatabase, const TVoceLock &Chi)
{
    // On PostgreSQL the lower-case name makes programs that spell the archive differently share
    // the same locks. SQLite receives the name as given, since the path of the file is derived
    // from it.
    const QString archivio = NomeDatabase.toLower();
    if (params.Backend == TBackend::PostgreSQL)
        return std::make_unique<TArchivioLocksPostgres>(params, archivio, Chi);
    return std::make_unique<TArchivioLocksSQLite>(params, NomeDatabase, Chi);
}

// Opens nothing. The connection name carries a UUID because Qt registers connections by name for
// the whole process, and two objects must not replace each other's.
TArchivioLocks::TArchivioLocks(QString archivio, QString tabella, QString concessioni, QString sessioni, bool PerArchivio, TVoceLock Chi)
    : m_archivio(std::move(archivio)), m_tabella(std::move(tabella)),
      m_concessioni(std::move(concessioni)), m_sessioni(std::move(sessioni)), m_sessioniPerArchivio(PerArchivio), m_chi(std::move(Chi)),
      m_nomeConnessione(QStringLiteral("Locks-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

// The record only tells who is connected, so its failure is logged and does not stop the opening.
// Liveness rests on the session mark, not on this row.
void TArchivioLocks::registraSessione()
{
    if (m_sessioni.isEmpty())
        return;
    // Twenty attempts with 50 ms between them wait a little under a second when the failures are
    // immediate.
    if (!Acquisisci(20)) {
        qCWarning(lcSQL).noquote() << "Locks: sessione non registrata, archivio dei blocchi occupato:" << NomeTabella();
        return;
    }
    try {
        QSqlDatabase db = connessione();
        const QString archivio = m_sessioniPerArchivio ? QStringLiteral("archivio = ? and ") : QString();
        const QVariantList valoreArchivio = m_sessioniPerArchivio ? QVariantList{m_archivio} : QVariantList();
        // Removes the rows of dead sessions, and this session's own row left from before a Riapri,
        // which would break the primary key at the insert below. The comparison with m_sessione
        // comes first because sessioneViva is not reliable for one's own number.
        for (const QVariantList &r : LeggiRighe(db, QStringLiteral("select sessione from ") + m_sessioni +
                                                        (m_sessioniPerArchivio ? QStringLiteral(" where archivio = ?") : QString()),
                                                valoreArchivio))
            if (r[0].toLongLong() == m_sessione || !sessioneViva(r[0].toLongLong()))
                EseguiDiretto(db, QStringLiteral("delete from ") + m_sessioni + QStringLiteral(" where ") + archivio +
                                      QStringLiteral("sessione = ?"),
                              valoreArchivio + QVariantList{r[0]});
        EseguiDiretto(db, QStringLiteral("insert into ") + m_sessioni +
                              (m_sessioniPerArchivio ? QStringLiteral(" (archivio, ") : QStringLiteral(" (")) +
                              QStringLiteral("sessione, nomeutente, computer, applicazione, processo, inizio) values (") +
                              (m_sessioniPerArchivio ? QStringLiteral("?, ") : QString()) + QStringLiteral("?, ?, ?, ?, ?, ?)"),
                      valoreArchivio + QVariantList{m_sessione, m_chi.NomeUtente, m_chi.Computer, m_chi.Applicazione,
                                                    QCoreApplication::applicationPid(),
                                                    QDateTime::currentDateTime().toString(Qt::ISODate)});
        Rilascia(true);
    } catch (const EErroreDatabase &e) {
        Rilascia(false);
        qCWarning(lcSQL).noquote() << "Locks: sessione non registrata:" << e.Messaggio();
    }
}

// Maps each recorded session number to the person and program behind it. Rows are purged only when
// some session registers, so an entry does not prove that the session is alive, and a live session
// whose recording failed is absent.
QHash<qint64, TVoceLock> TArchivioLocks::SessioniRegistrate()
{
    QHash<qint64, TVoceLock> sessioni;
    if (m_sessioni.isEmpty())
        return sessioni;
    QSqlDatabase db = connessione();
    for (const QVariantList &r :
         LeggiRighe(db, QStringLiteral("select sessione, nomeutente, computer, applicazione, processo, inizio from ") + m_sessioni +
                            (m_sessioniPerArchivio ? QStringLiteral(" where archivio = ?") : QString()),
                    m_sessioniPerArchivio ? QVariantList{m_archivio} : QVariantList()))
        sessioni.insert(r[0].toLongLong(), TVoceLock{{}, r[1].toString(), r[2].toString(), {}, r[3].toString(), {}, {}, false,
                                                    r[0].toLongLong(), 0, r[4].toLongLong(),
                                                    QDateTime::fromString(r[5].toString(), Qt::ISODate)});
    return sessioni;
}

TArchivioLocks::~TArchivioLocks()
{
    if (QSqlDatabase::contains(m_nomeConnessione)) {
        // The connection is closed through a temporary that is gone by the next statement, because
        // Qt expects no QSqlDatabase copy to be in use when a connection is removed.
        QSqlDatabase::database(m_nomeConnessione, false).close();
        QSqlDatabase::removeDatabase(m_nomeConnessione);
    }
}

void TArchivioLocks::creaConnessione(const QString &driver)
{
    QSqlDatabase::addDatabase(driver, m_nomeConnessione);
}

QSqlDatabase TArchivioLocks::connessione() const
{
    // The false argument stops Qt from reopening a closed connection by itself. A connection
    // reopened that way would have lost the session's marks without anyone noticing.
    return QSqlDatabase::database(m_nomeConnessione, false);
}

void TArchivioLocks::Chiudi()
{
    // Closing the connection ends the session, and with it the mark of a live holder.
    if (QSqlDatabase::contains(m_nomeConnessione)) {
        QSqlDatabase::database(m_nomeConnessione, false).close();
        QSqlDatabase::removeDatabase(m_nomeConnessione);
    }
    m_sessione = 0;
}

// On true a transaction is open and the mutex is held, so the caller must end with Rilascia. On
// SQLite "begin immediate" itself fails while another writer is active; on PostgreSQL the begin
// succeeds and provaMutex decides.
bool TArchivioLocks::Acquisisci(int Tentativi)
{
    if (!Aperto())
        return false;
    QSqlDatabase db = connessione();
    for (int i = 0; i < Tentativi; ++i) {
        if (i > 0)
            QThread::msleep(50);
        try {
            if (db.driverName() == QLatin1String("QSQLITE"))
                EseguiDiretto(db, QStringLiteral("begin immediate"));
            else
                EseguiDiretto(db, QStringLiteral("begin"));
        } catch (const EErroreDatabase &) {
            continue;
        }
        bool preso = false;
        try {
            preso = provaMutex();
        } catch (const EErroreDatabase &) {
            preso = false;
        }
        if (preso)
            return true;
        // The transaction opened for this attempt is ended before the next one, which would
        // otherwise issue a begin inside it.
        Rilascia(false);
    }
    return false;
}

// Ends the transaction and with it the mutex. A commit that fails falls through to the rollback,
// so the connection is not left inside a transaction, and database errors are not passed on to the
// caller.
void TArchivioLocks::Rilascia(bool Conferma)
{
    QSqlDatabase db = connessione();
    try {
        if (Conferma) {
            EseguiDiretto(db, QStringLiteral("commit"));
            return;
        }
    } catch (const EErroreDatabase &) {
        // not committed: rolled back below
    }
    try {
        EseguiDiretto(db, QStringLiteral("rollback"));
    } catch (const EErroreDatabase &) {
        // no transaction left to end
    }
}

// More than a read: it also deletes the locks of dead sessions and gives back those taken by a
// restore that vanished. The entries returned already reflect both changes, in order of id.
QList<TVoceLock> TArchivioLocks::Leggi(const QStringList &Sezioni)
{
    QSqlDatabase db = connessione();
    QString sql = QStringLiteral("select sezione, nomeutente, computer, sigla, applicazione, anno, info, shared, sessione, id "
                                 "from ") +
                  m_tabella + QStringLiteral(" where archivio = ?");
    QVariantList valori{m_archivio};
    // a long list is read whole: one statement carries a bounded number of values
    if (!Sezioni.isEmpty() && Sezioni.size() < 200) {
        sql += QStringLiteral(" and sezione in (?");
        valori << QStringLiteral("FULL_LOCK");
        for (const QString &s : Sezioni) {
            sql += QStringLiteral(", ?");
            valori << s;
        }
        sql += QLatin1Char(')');
    }
    sql += QStringLiteral(" order by id");
    QList<TVoceLock> voci;
    for (const QVariantList &r : LeggiRighe(db, sql, valori))
        voci << TVoceLock{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                          r[5].toString(), r[6].toString(), r[7].toInt() != 0, r[8].toLongLong(), r[9].toLongLong()};
    // a row a restore has taken lives with its holder's session
    QList<qint64> morte;
    // One's own session is taken as live from the start, since sessioneViva cannot judge it. The
    // two lists also limit the test to one per session, however many rows it has.
    QList<qint64> vive = {m_sessione};
    for (const TVoceLock &v : std::as_const(voci)) {
        const qint64 sessione = qAbs(v.Sessione);
        if (vive.contains(sessione) || morte.contains(sessione))
            continue;
        (sessioneViva(sessione) ? vive : morte) << sessione;
    }
    if (!morte.isEmpty()) {
        // Both signs are deleted: a dead session 70 may have left ordinary rows under 70 and rows
        // taken by a restore under -70.
        for (qint64 s : std::as_const(morte))
            EseguiDiretto(db, QStringLiteral("delete from ") + m_tabella + QStringLiteral(" where archivio = ? and sessione in (?, ?)"),
                          {m_archivio, s, -s});
        voci.removeIf([&](const TVoceLock &v) { return morte.contains(qAbs(v.Sessione)); });
    }
    // Rows a restore took, and no restore holds the archive: it is gone without ending. Unless it
    // had begun to replace the archive, the archive is as it was and they go back to their holders.
    const QString tutto = QStringLiteral("FULL_LOCK");
    const bool prese = std::any_of(voci.cbegin(), voci.cend(), [](const TVoceLock &v) { return v.Sessione < 0; });
    // A negative last grant on FULL_LOCK, the form FineRevoca writes, prevents the return, while a
    // missing one reads as 0 and allows it. The update covers every taken row of the archive,
    // including those outside the requested sections.
    if (prese && !TrovaVoceLock(voci, tutto) && UltimaConcessione(tutto) >= 0) {
        EseguiDiretto(db, QStringLiteral("update ") + m_tabella + QStringLiteral(" set sessione = -sessione where archivio = ? and sessione < 0"),
                      {m_archivio});
        for (TVoceLock &v : voci)
            v.Sessione = qAbs(v.Sessione);
    }
    return voci;
}

// Rewriting an existing row keeps its id, so the grant stays the same and concessioni is left
// alone. When Nuova is false but the row is gone, a new one is inserted with a new id, recorded as
// the section's last grant.
qint64 TArchivioLocks::Scrivi(const TVoceLock &v, bool Nuova)
{
    QSqlDatabase db = connessione();
    // The archive and the section come last so that one list fits both statements: they close the
    // where clause of the update and the column list of the insert.
    const QVariantList valori = {v.NomeUtente, v.Computer, v.Sigla, v.Applicazione, v.Anno, v.Info, v.Shared ? 1 : 0,
                                 m_sessione, m_archivio, v.Sezione};
    if (!Nuova) {
        const auto riscritta =
            LeggiRighe(db, QStringLiteral("update ") + m_tabella +
                               QStringLiteral(" set nomeutente = ?, computer = ?, sigla = ?, applicazione = ?, anno = ?, info = ?, "
                                              "shared = ?, sessione = ? where archivio = ? and sezione = ? returning id"),
                       valori);
        if (!riscritta.isEmpty())
            return riscritta[0].value(0).toLongLong();
    }
    const qint64 id = LeggiRighe(db, QStringLiteral("insert into ") + m_tabella +
                                         QStringLiteral(" (nomeutente, computer, sigla, applicazione, anno, info, shared, sessione, "
                                                        "archivio, sezione) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) returning id"),
                                 valori)
                          .value(0)
                          .value(0)
                          .toLongLong();
    ImpostaConcessione(v.Sezione, id);
    return id;
}

void TArchivioLocks::ImpostaConcessione(const QString &Sezione, qint64 Concessione)
{
    QSqlDatabase db = connessione();
    EseguiDiretto(db, QStringLiteral("insert into ") + m_concessioni +
                          QStringLiteral(" (archivio, sezione, ultima) values (?, ?, ?) "
                                         "on conflict (archivio, sezione) do update set ultima = excluded.ultima"),
                  {m_archivio, Sezione, Concessione});
}

// Inserts many locks with few statements and fills in the Id of each entry. The sections must be
// distinct and not yet locked, or the unique constraint rejects the statement. An error may come
// after earlier groups were written, so the caller's transaction has to be rolled back.
void TArchivioLocks::ScriviNuove(QList<TVoceLock> &Voci)
{
    QSqlDatabase db = connessione();
    // ten values a row: a statement stays well inside the number of values every backend binds
    constexpr qsizetype PerIstruzione = 50;
    // With 120 entries the groups are 50, 50 and 20, and a full group binds 500 values.
    for (qsizetype da = 0; da < Voci.size(); da += PerIstruzione) {
        const qsizetype n = qMin(PerIstruzione, Voci.size() - da);
        QVariantList valori;
        for (qsizetype i = da; i < da + n; ++i) {
            const TVoceLock &v = Voci[i];
            valori << v.NomeUtente << v.Computer << v.Sigla << v.Applicazione << v.Anno << v.Info << (v.Shared ? 1 : 0) << m_sessione
                   << m_archivio << v.Sezione;
        }
        // The ids are matched by section name, because the order of the rows given by "returning"
        // is not guaranteed to follow that of the values.
        QHash<QString, qint64> ids;
        for (const QVariantList &r :
             LeggiRighe(db,
                        QStringLiteral("insert into ") + m_tabella +
                            QStringLiteral(" (nomeutente, computer, sigla, applicazione, anno, info, shared, sessione, archivio, sezione) "
                                           "values ") +
                            QStringList(n, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")).join(QStringLiteral(", ")) +
                            QStringLiteral(" returning sezione, id"),
                        valori))
            ids.insert(r.value(0).toString(), r.value(1).toLongLong());
        QVariantList concessioni;
        for (qsizetype i = da; i < da + n; ++i) {
            TVoceLock &v = Voci[i];
            v.Id = ids.value(v.Sezione);
            if (v.Id == 0)
                throw EErroreDatabase(QStringLiteral("Blocco non registrato: ") + v.Sezione);
            concessioni << m_archivio << v.Sezione << v.Id;
        }
        EseguiDiretto(db, QStringLiteral("insert into ") + m_concessioni + QStringLiteral(" (archivio, sezione, ultima) values ") +
                              QStringList(n, QStringLiteral("(?, ?, ?)")).join(QStringLiteral(", ")) +
                              QStringLiteral(" on conflict (archivio, sezione) do update set ultima = excluded.ultima"),
                      concessioni);
    }
}

// Returns 0 when the section was never granted, as the value calls fall back to defaults on an
// empty result. A negative number is what FineRevoca leaves behind.
qint64 TArchivioLocks::UltimaConcessione(const QString &Sezione)
{
    QSqlDatabase db = connessione();
    return LeggiRighe(db, QStringLiteral("select ultima from ") + m_concessioni + QStringLiteral(" where archivio = ? and sezione = ?"),
                      {m_archivio, Sezione})
        .value(0)
        .value(0)
        .toLongLong();
}

// Negating the number takes the lock from its holder yet remembers whose it was: 70 becomes -70.
// The condition on positive numbers keeps a repeated call from turning it back.
void TArchivioLocks::Revoca(const QStringList &Sezioni)
{
    QSqlDatabase db = connessione();
    for (const QString &s : Sezioni)
        EseguiDiretto(db, QStringLiteral("update ") + m_tabella +
                              QStringLiteral(" set sessione = -sessione where archivio = ? and sezione = ? and sessione > 0"),
                      {m_archivio, s});
}

// Closes what Revoca began, in one of two ways. Giving back restores the sign, so -70 is 70 again
// with the same id. Otherwise the taken rows are deleted and the grant is stored negated: a
// Concessione of 57 leaves -57, which no longer equals the positive id a former holder received.
void TArchivioLocks::FineRevoca(const QStringList &Sezioni, qint64 Concessione, bool Restituisci)
{
    QSqlDatabase db = connessione();
    for (const QString &s : Sezioni) {
        if (Restituisci) {
            EseguiDiretto(db, QStringLiteral("update ") + m_tabella +
                                  QStringLiteral(" set sessione = -sessione where archivio = ? and sezione = ? and sessione < 0"),
                          {m_archivio, s});
            continue;
        }
        EseguiDiretto(db, QStringLiteral("delete from ") + m_tabella + QStringLiteral(" where archivio = ? and sezione = ? and sessione < 0"),
                      {m_archivio, s});
        ImpostaConcessione(s, -Concessione);
    }
}

// Deletes the lock whoever holds it, while the last grant in concessioni stays readable.
void TArchivioLocks::Elimina(const QString &Sezione)
{
    QSqlDatabase db = connessione();
    EseguiDiretto(db, QStringLiteral("delete from ") + m_tabella + QStringLiteral(" where archivio = ? and sezione = ?"),
                  {m_archivio, Sezione});
}

// Deletes locks by the names written in them, not by session, so rows left by another session of
// the same user and computer match too. Without a Sigla that column is not compared, while an
// empty one matches only rows that have none.
void TArchivioLocks::EliminaSeDi(const QStringList &Sezioni, const QString &Utente, const QString &Computer,
                                 const std::optional<QString> &Sigla, bool SoloCondivisa)
{
    QSqlDatabase db = connessione();
    // a name never given is stored as null: it is compared as empty, as the rows read are
    const auto testo = [](const QString &s) { return s.isEmpty() ? QStringLiteral("") : s; };
    // The coalesce is needed because in SQL a comparison with null is not true, so rows with a
    // missing name would never match.
    QString condizione = QStringLiteral(" and coalesce(nomeutente, '') = ? and coalesce(computer, '') = ?");
    QVariantList chi{testo(Utente), testo(Computer)};
    if (Sigla) {
        condizione += QStringLiteral(" and coalesce(sigla, '') = ?");
        chi << testo(*Sigla);
    }
    if (SoloCondivisa)
        condizione += QStringLiteral(" and shared <> 0");
    constexpr qsizetype PerIstruzione = 200;
    // Long lists are split to bound the values in one statement: 450 sections make groups of 200,
    // 200 and 50.
    for (qsizetype da = 0; da < Sezioni.size(); da += PerIstruzione) {
        const QStringList parte = Sezioni.mid(da, PerIstruzione);
        QVariantList valori{m_archivio};
        for (const QString &s : parte)
            valori << s;
        // The values follow the order of the placeholders: the archive, the sections of this
        // group, then the names, which are the same for each group.
        EseguiDiretto(db,
                      QStringLiteral("delete from ") + m_tabella + QStringLiteral(" where archivio = ? and sezione in (") +
                          QStringList(parte.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')') + condizione,
                      valori + chi);
    }
}
