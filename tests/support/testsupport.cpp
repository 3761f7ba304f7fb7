/*
 * Builds the surroundings a test runs in and takes them down again. TArchivioTest chooses a unique
 * archive name, Apri creates and connects it, Prepara runs slow set-up steps under a longer lock
 * wait, and the destructor disconnects before it cleans up. Other connections to the same server
 * go through ApriConnessioneGrezza under their own Qt connection names, apart from the program's
 * UniDB. The rest stands alone: scripted dialog answers, a mountable small disk, and helpers for
 * processes, files and query results.
 */
#include "support/testsupport.h"

#include "support/ambientepg.h"

#include "database/core/sql/accessodati.h"
#include "database/core/dialetti/dialetto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "support/attese.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QDeadlineTimer>
#include <QThread>
#include <QStorageInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

TMessaggiScriptati::TMessaggiScriptati() : m_precedente(&InterfacciaMessaggi())
{
    ImpostaInterfacciaMessaggi(this);
}

TMessaggiScriptati::~TMessaggiScriptati()
{
    ImpostaInterfacciaMessaggi(nullptr);
}

TRispostaDialogo TMessaggiScriptati::MostraDialogo(const TRichiestaDialogo &richiesta)
{
    // Every request is recorded, answered or not. Once the script is empty the dialog gets a
    // default-constructed reply, so a test can check Mostrati for dialogs it did not expect.
    Mostrati << richiesta;
    if (Script.isEmpty())
        return {};
    return Script.takeFirst();
}

void TMessaggiScriptati::MostraMemo(const QStringList &righe, const QString &, bool)
{
    Memo << righe;
}

// Replies are used in the order queued, one per dialog, so they must be queued before the code
// that opens the dialogs runs.
void TMessaggiScriptati::Rispondi(int idBottone, bool verificato, const QString &valore)
{
    Script << TRispostaDialogo{idBottone, verificato, valore};
}

QStringList TMessaggiScriptati::Testi() const
{
    QStringList testi;
    for (const auto &r : Mostrati)
        testi << r.Contenuto;
    return testi;
}

QString TMessaggiScriptati::TestiUniti() const
{
    return Testi().join(u'|');
}

QStringList TMessaggiScriptati::Dettagli() const
{
    QStringList dettagli;
    for (const auto &r : Mostrati)
        dettagli << r.Dettagli;
    return dettagli;
}

TBackend BackendDiTest()
{
    return qEnvironmentVariable("REDDITI_TEST_BACKEND").compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0
               ? TBackend::PostgreSQL
               : TBackend::SQLite;
}

TDBParams ParametriPostgresDiTest()
{
    return ParametriPostgresDaAmbiente();
}

// Opening errors are swallowed, so the connection returned may be closed: check isOpen or expect
// its queries to fail. It stays registered under nome until the caller removes it, after every
// copy and query on it is gone.
QSqlDatabase ApriConnessioneGrezza(const TDBParams &p, const QString &nome)
{
    const auto dialetto = TDialetto::Crea(p.Backend);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialetto->NomeDriver(), nome);
    try {
        dialetto->ApriServer(db, p);
        if (p.Backend == TBackend::SQLite)
            dialetto->SelezionaArchivio(db, p, p.Database);
    } catch (const EEccezione &) {
    }
    return db;
}

int TerminaConnessioniSessione(const TDBParams &p, qint64 Sessione, bool AncheArchivio)
{
    const QString nome = QUuid::createUuid().toString();
    int terminate = 0;
    {
        QSqlDatabase db = ApriConnessioneGrezza(p, nome);
        const auto processi = [&] {
            QList<int> pid;
            QSqlQuery q(db);
            // advisory locks belong to a database: the same number in another test's database is not this session
            q.prepare(QStringLiteral("select pid from pg_locks where locktype = 'advisory' and objid = ? and "
                                     "database = (select oid from pg_database where datname = current_database())"));
            q.addBindValue(static_cast<int>(Sessione));
            q.exec();
            while (q.next())
                if (AncheArchivio || !UniDB || q.value(0).toInt() != UniDB->SPID())
                    pid << q.value(0).toInt();
            return pid;
        };
        const QList<int> pid = processi();
        for (int i : pid) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select pg_terminate_backend(?)"));
            q.addBindValue(i);
            if (q.exec())
                ++terminate;
        }
        const QDeadlineTimer limite(LimiteAttesaMs);
        // pg_terminate_backend only signals the process, so this polls every 20 ms until its
        // advisory locks have gone. On reaching the limit it stops waiting and still returns the
        // count.
        while (!processi().isEmpty() && !limite.hasExpired())
            QThread::msleep(20);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return terminate;
}

TAltraPostazione::TAltraPostazione(const TDBParams &p) : m_nome(QUuid::createUuid().toString())
{
    ApriConnessioneGrezza(p, m_nome);
    // The archive is a schema on PostgreSQL, so unqualified table names in Esegui need the search
    // path set on this connection too.
    if (p.Backend == TBackend::PostgreSQL)
        Esegui(QStringLiteral("set search_path to ") + p.Database.toLower());
}

TAltraPostazione::~TAltraPostazione()
{
    // The temporary handle dies with this statement, so no copy is left when the name is removed.
    QSqlDatabase::database(m_nome).close();
    QSqlDatabase::removeDatabase(m_nome);
}

bool TAltraPostazione::Esegui(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(m_nome));
    return q.exec(sql);
}

namespace {

// Milliseconds a test's statement waits for a row another connection holds, and for the server's
// catalogue during a fixture's set-up.
constexpr int AttesaRigheProva = 200;
constexpr int AttesaCatalogoProva = 60000;

} // namespace

TArchivioTest::TArchivioTest()
{
    // Two characters plus 16 hexadecimal digits: unique per test, starting with a letter and
    // already in lower case, so quoted and unquoted SQL name the same schema.
    const QString nome = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    m_cartella = std::make_unique<QTemporaryDir>();
    if (BackendDiTest() == TBackend::PostgreSQL) {
        m_params = ParametriPostgresDiTest();
    } else {
        m_params.Backend = TBackend::SQLite;
    }
    // The archives' folder (SQLite) and, on both backends, the parent of the backup folder.
    m_params.CartellaSQLite = m_cartella->path();
    m_params.Database = nome;
}

bool TArchivioTest::Apri()
{
    // Set before the steps, so the destructor also releases a connection left by an Apri that
    // failed half way.
    m_aperto = true;
    if (!CreaConnessioneSQLServer(m_params) || !CreaDatabase(m_params.Database) || !ConnettiDatabase(m_params.Database))
        return false;
    UniDB->ImpostaTempiBlocco(AttesaRigheProva, 50);
    return true;
}

bool TArchivioTest::Prepara(const std::function<bool()> &Passi)
{
    // Needs an open connection, so Apri must have succeeded first.
    UniDB->ImpostaTempiBlocco(AttesaCatalogoProva, 50);
    const bool pronto = Passi();
    // Passi may have closed or replaced the connection, so the pointer is tested again and the
    // short wait is set on whichever is current.
    if (UniDB)
        UniDB->ImpostaTempiBlocco(AttesaRigheProva, 50);
    return pronto;
}

TArchivioTest::~TArchivioTest()
{
    // The archive connection goes first: locks it still held would block the drop below. SQLite
    // needs nothing more, as its files go with the temporary folder.
    if (m_aperto)
        FreeConnessioneSQLServer();
    if (!IsPostgres())
        return;
    const QString connessione = QStringLiteral("pulizia-") + m_params.Database;
    {
        QSqlDatabase db = ApriConnessioneGrezza(m_params, connessione);
        if (db.isOpen())
            QSqlQuery(db).exec(QStringLiteral("drop schema if exists \"%1\" cascade").arg(m_params.Database.toLower()));
    }
    QSqlDatabase::removeDatabase(connessione);
}

QString PercorsoDatiTest(const QString &relativo)
{
    return qEnvironmentVariable("REDDITI_TEST_DATA") + QLatin1Char('/') + relativo;
}

QString ProgrammaAiuto(const char *nome)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromUtf8(nome);
}

bool AttendiFineProcesso(qint64 Pid)
{
    // A process descriptor becomes readable when the process ends, whoever its parent is.
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(Pid), 0));
    // No such process means it has already ended, which counts as success; any other error does
    // not.
    if (fd < 0)
        return errno == ESRCH;
    pollfd attesa{fd, POLLIN, 0};
    int r = 0;
    // A signal restarts the wait with the full limit. A result of 0 is a timeout and gives false.
    while ((r = ::poll(&attesa, 1, LimiteAttesaMs)) < 0 && errno == EINTR) {}
    ::close(fd);
    return r == 1;
}

// Gives one string per row, with fields joined by a bar. NULL is spelled out to tell it from an
// empty text: 1, NULL and "" give "1|NULL|". A failed query returns an empty list, just like one
// without rows.
QStringList RigheQuery(const QString &SQL)
{
    QStringList r;
    TUniQuery *q = EseguiQuery(SQL);
    if (!q)
        return r;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList campi;
        for (int i = 0; i < q->FieldCount(); ++i)
            campi << (q->Valore(i).isNull() ? QStringLiteral("NULL") : q->Valore(i).toString());
        r << campi.join(u'|');
    }
    ChiudiQuery(q);
    return r;
}

QStringList RigheTabella(const QString &Tabella)
{
    // Only key1 orders the rows; those sharing it may come in any order.
    return RigheQuery(QStringLiteral("select * from ") + Tabella + QStringLiteral(" order by key1"));
}

QString RigheCrLf(const QStringList &Righe)
{
    return Righe.join(QStringLiteral("\r\n"));
}

QByteArray LeggiFileProva(const QString &Percorso)
{
    QFile f(Percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ScriviFileProva(const QString &Percorso, const QByteArray &Dati, bool Eseguibile)
{
    if (!QDir().mkpath(QFileInfo(Percorso).absolutePath()))
        return false;
    QFile f(Percorso);
    // The flush is part of the test because writes are buffered: a full disk may show up only
    // here.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Dati) != Dati.size() || !f.flush())
        return false;
    f.close();
    return !Eseguibile || f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TDiscoPiccolo::~TDiscoPiccolo()
{
    if (!m_montato)
        return;
    // The lazy unmount that follows works even while a file on the disk is still open.
    Svuota();
    ::umount2(QFile::encodeName(m_cartella).constData(), MNT_DETACH);
    // the folder's owner may have tried to remove it while the disk was on it
    QDir().rmdir(m_cartella);
}

bool TDiscoPiccolo::Monta(const QString &Cartella, qint64 Byte, QString &Motivo)
{
    m_cartella = Cartella;
    // once per process: mounts of this process stay its own and go with it
    static const int separato = [] {
        // The result is kept in the static, so after a failure later calls report the same reason
        // without trying again.
        if (::unshare(CLONE_NEWNS) != 0)
            return errno;
        // The new namespace starts as a copy whose mounts may still be shared; making them private
        // keeps the small disk from appearing outside the test.
        return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? 0 : errno;
    }();
    if (separato != 0) {
        Motivo = QStringLiteral("impossibile separare i punti di montaggio del test: ") + QString::fromLocal8Bit(std::strerror(separato)) +
                 QStringLiteral(" (serve il diritto di montare, come root)");
        return false;
    }
    const QByteArray opzioni = "size=" + QByteArray::number(Byte) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(Cartella).constData(), "tmpfs", MS_NOSUID | MS_NODEV, opzioni.constData()) != 0) {
        Motivo = QStringLiteral("impossibile montare un disco piccolo su ") + Cartella + QStringLiteral(": ") +
                 QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral(" (serve il diritto di montare, come root)");
        return false;
    }
    // Set only after a successful mount, so the destructor and SolaLettura never touch a folder
    // that is not a disk.
    m_montato = true;
    return true;
}

qint64 TDiscoPiccolo::Liberi() const
{
    QStorageInfo disco(m_cartella);
    disco.refresh();
    return disco.bytesAvailable();
}

bool TDiscoPiccolo::Riempi(qint64 Liberi)
{
    QFile f(m_cartella + QStringLiteral("/riempitivo"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray blocco(4096, '\0');
    // Stops within one block above the target. For a target of 10000 with 16384 free, one block is
    // written (16384 > 14096), and 12288 free ends the loop. Each block is flushed so that the
    // free space read next is current.
    while (this->Liberi() > Liberi + blocco.size()) {
        if (f.write(blocco) != blocco.size() || !f.flush())
            break;
    }
    // a disk filled to the last byte: down to single bytes until the disk refuses
    if (Liberi == 0)
        for (const qint64 passo : {qint64(4096), qint64(1)})
            while (f.write(blocco.constData(), passo) == passo && f.flush()) {
            }
    return true;
}

void TDiscoPiccolo::Svuota()
{
    QFile::remove(m_cartella + QStringLiteral("/riempitivo"));
}

bool TDiscoPiccolo::SolaLettura(bool Si)
{
    // A remount sets the flags anew, so the two from Monta are repeated or they would be lost.
    // Going read-only fails while a file on the disk is open for writing.
    return m_montato && ::mount(nullptr, QFile::encodeName(m_cartella).constData(), nullptr,
                                MS_REMOUNT | MS_NOSUID | MS_NODEV | (Si ? MS_RDONLY : 0), nullptr) == 0;
}

QString TestoAnnoEdizione()
{
    return QStringLiteral(EDIZIONE_ANNO);
}

QString TestoAnnoEdizionePrecedente()
{
    return QStringLiteral(EDIZIONE_ANNO_PRECEDENTE);
}
