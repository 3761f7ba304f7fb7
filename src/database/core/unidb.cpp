/*
 * Holds the program's single database connection and hides the two backends behind one notion of
 * archive: an SQLite file or a PostgreSQL schema. CreaConnessioneSQLServer must come first, since
 * it builds the global UniDB; ConnettiDatabase then selects the archive. The methods return errors
 * as text, and the free functions at the end turn them into messages. The connection lives in Qt's
 * registry under a generated name, and methods fetch a handle to it when needed.
 */
#include "database/core/unidb.h"

#include "foundation/core/eccezioni.h"
#include "foundation/core/messaggi.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

TUniDB *UniDB = nullptr;

namespace {
// Accepts 1 to 63 ASCII letters, digits or underscores, not starting with a digit: "Fiscali" and
// "_a1" pass, "1a" and "a-b" do not. Names end up in quoted SQL and in file paths, so quotes and
// separators must be kept out; 63 is PostgreSQL's identifier limit.
bool identificatoreValido(const QString &nome)
{
    if (nome.isEmpty() || nome.size() > 63)
        return false;
    // isLetterOrNumber also accepts accented and other Unicode letters; the 128 bound excludes
    // them.
    for (QChar c : nome)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return !nome.front().isDigit();
}
} // namespace

// The random part keeps the name unique, because Qt replaces an existing connection registered
// under the same name.
TUniDB::TUniDB(const TDBParams &params)
    : m_params(params), m_nomeConnessione(QStringLiteral("UniDB-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

// The inner block destroys the local handle before removeDatabase, which requires that no handle
// to the connection is still in use.
TUniDB::~TUniDB()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_nomeConnessione, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nomeConnessione);
}

QString TUniDB::fileArchivio(const QString &nome) const
{
    return QDir(m_params.CartellaSQLite).filePath(nome + QStringLiteral(".sqlite"));
}

bool TUniDB::ConnettiServer(QString &errore)
{
    if (m_params.Backend == TBackend::SQLite) {
        if (m_params.CartellaSQLite.isEmpty() || !QDir().mkpath(m_params.CartellaSQLite)) {
            errore = QStringLiteral("Cartella dell'archivio non disponibile: ") + m_params.CartellaSQLite;
            return false;
        }
        // Only the driver is registered; the file is chosen and opened later by CreaDatabase or
        // ConnettiDatabase.
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nomeConnessione);
        return true;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_nomeConnessione);
    db.setHostName(m_params.Server);
    // Zero or a negative port leaves the driver's default in place.
    if (m_params.Porta > 0)
        db.setPort(m_params.Porta);
    db.setDatabaseName(m_params.DatabaseServer);
    db.setUserName(m_params.Username);
    db.setPassword(m_params.Password);
    if (!m_params.ModoTLS.isEmpty())
        db.setConnectOptions(QStringLiteral("sslmode=") + m_params.ModoTLS);
    if (!db.open()) {
        errore = db.lastError().text();
        return false;
    }
    return true;
}

bool TUniDB::EsisteDatabase(const QString &nome) const
{
    if (m_params.Backend == TBackend::SQLite)
        return QFileInfo::exists(fileArchivio(nome));
    QSqlQuery q(Connessione());
    q.prepare(QStringLiteral("select 1 from information_schema.schemata where schema_name = ?"));
    // Lower case matches the quoted name used on creation, as quoted names are case-sensitive in
    // PostgreSQL: "Fiscali" is stored as fiscali.
    q.addBindValue(nome.toLower());
    return q.exec() && q.next();
}

// An existing archive counts as success but is not selected, so ConnettiDatabase is still needed
// afterwards.
bool TUniDB::CreaDatabase(const QString &nome, QString &errore)
{
    if (!identificatoreValido(nome)) {
        errore = QStringLiteral("Nome database non valido: ") + nome;
        return false;
    }
    if (EsisteDatabase(nome))
        return true;
    if (m_params.Backend == TBackend::SQLite) {
        QSqlDatabase db = Connessione();
        db.setDatabaseName(fileArchivio(nome));
        // SQLite has no create statement: opening a path that does not exist creates the file.
        if (!db.open()) {
            errore = db.lastError().text();
            return false;
        }
        return true;
    }
    QSqlQuery q(Connessione());
    if (!q.exec(QStringLiteral("create schema \"%1\"").arg(nome.toLower()))) {
        errore = q.lastError().text();
        return false;
    }
    return true;
}

bool TUniDB::ConnettiDatabase(const QString &nome, QString &errore)
{
    if (!identificatoreValido(nome)) {
        errore = QStringLiteral("Nome database non valido: ") + nome;
        return false;
    }
    QSqlDatabase db = Connessione();
    if (m_params.Backend == TBackend::SQLite) {
        // A new database name takes effect only at the next open, so the current archive is closed
        // first.
        db.close();
        db.setDatabaseName(fileArchivio(nome));
        if (!db.open()) {
            errore = db.lastError().text();
            return false;
        }
        return true;
    }
    QSqlQuery q(db);
    // From here on, table names without a schema resolve to this one. PostgreSQL accepts a search
    // path naming a missing schema, so existence has to be asked of EsisteDatabase.
    if (!q.exec(QStringLiteral("set search_path to \"%1\"").arg(nome.toLower()))) {
        errore = q.lastError().text();
        return false;
    }
    return true;
}

QSqlDatabase TUniDB::Connessione() const
{
    return QSqlDatabase::database(m_nomeConnessione, false);
}

bool CreaConnessioneSQLServer(const TDBParams &params)
{
    // The old connection goes first, so after a failed attempt UniDB is null rather than pointing
    // to the previous server.
    FreeConnessioneSQLServer();
    auto *db = new TUniDB(params);
    QString errore;
    if (!db->ConnettiServer(errore)) {
        delete db;
        ViewMessaggio({QStringLiteral("Connessione al server fallita"), errore}, QString(), tmErrore);
        return false;
    }
    UniDB = db;
    return true;
}

void FreeConnessioneSQLServer()
{
    delete UniDB;
    // Reset because the functions below test UniDB for null before using it.
    UniDB = nullptr;
}

bool EsisteDatabase(const QString &nome)
{
    return UniDB && UniDB->EsisteDatabase(nome);
}

bool CreaDatabase(const QString &nome)
{
    QString errore;
    if (UniDB && UniDB->CreaDatabase(nome, errore))
        return true;
    ViewMessaggio({QStringLiteral("Creazione database fallita: ") + nome, errore}, QString(), tmErrore);
    return false;
}

bool ConnettiDatabase(const QString &nome)
{
    QString errore;
    if (UniDB && UniDB->ConnettiDatabase(nome, errore))
        return true;
    ViewMessaggio({QStringLiteral("Connessione al database fallita: ") + nome, errore}, QString(), tmErrore);
    return false;
}
