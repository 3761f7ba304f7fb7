// Collation and server information of the database object.

#include "database/core/connessione/unidb.h"
#include "foundation/core/messaggi/eccezioni.h"

#include <QSqlDatabase>

namespace {
// The one collation name CheckDatabaseCollate lets through; for another name the archive is not
// even asked.
const QString CollazioneSistema = QStringLiteral("Latin1_General_CI_AS");
}

// The archive is asked: its text columns must compare as the system's collation (case ignored,
// accents kept), the only one this program creates.
bool TUniDB::CheckDatabaseCollate(const QString &NomeDatabase, const QString &Collate)
{
    // The name is compared without regard to case, so "latin1_general_ci_as" goes on to the
    // dialect, while "Latin1_General_CS_AS" is answered false at once.
    if (!m_connesso || Collate.compare(CollazioneSistema, Qt::CaseInsensitive) != 0)
        return false;
    try {
        bool corretta = false;
        // The connection is taken inside the lambda, so each run of it works on the handle
        // Connessione() gives at that moment. The result comes out through the captured variable;
        // the other reads here follow the same pattern.
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            corretta = m_dialetto->CollazioneCorretta(db, m_params, NomeDatabase);
        });
        return corretta;
    } catch (...) {
        ViewEccezione(QStringLiteral("CheckDatabaseCollate"), {QStringLiteral("Nome database: ") + NomeDatabase});
        return false;
    }
}

// Size in megabytes of the data or of the log of an archive. The answer 0 also stands for "not
// connected" and for a failed read, which is shown first.
double TUniDB::GetSizeDatabaseFile(const QString &NomeDatabase, const QString &NomeFile)
{
    if (!m_connesso)
        return 0;
    try {
        // Only the ending of NomeFile counts: "Archivio_LOG" asks for the log, any other name for
        // the data.
        const bool registro = NomeFile.endsWith(QLatin1String("_log"), Qt::CaseInsensitive);
        qint64 byte = 0;
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            byte = m_dialetto->DimensioneArchivio(db, m_params, NomeDatabase, registro);
        });
        // Divides as double to keep the fraction: 1572864 bytes give 1.5.
        return static_cast<double>(byte) / (1024.0 * 1024.0);
    } catch (...) {
        ViewEccezione(QStringLiteral("GetSizeDatabaseFile"),
                      {QStringLiteral("Nome database: ") + NomeDatabase, QStringLiteral("Nome file: ") + NomeFile});
        return 0;
    }
}

// Alters nothing: true means that the archive already has the requested collation.
bool TUniDB::ChangeDatabaseCollate(const QString &NomeDatabase, const QString &Collate)
{
    return CheckDatabaseCollate(NomeDatabase, Collate);
}

QDateTime TUniDB::GetDataOraServer()
{
    // The null QDateTime, returned here and after an error, is the sign of failure; callers can
    // test it with isValid().
    if (!m_connesso)
        return QDateTime();
    try {
        QDateTime adesso;
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            adesso = m_dialetto->DataOraServer(db);
        });
        return adesso;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetDataOraServer"), QString());
        return QDateTime();
    }
}

QString TUniDB::GetNomeIstanza()
{
    return m_connesso ? m_dialetto->NomeIstanza(m_params) : QString();
}

QString TUniDB::GetSQLVersion()
{
    if (!m_connesso)
        return QString();
    try {
        // Read once and without a message on failure: the empty string that results becomes the
        // "non trovata" line of EsitoVersioniServer.
        QSqlDatabase db = Connessione();
        return m_dialetto->VersioneServer(db);
    } catch (...) {
        return QString();
    }
}

// Needs no connection, since the dialect alone answers.
QString TUniDB::GetClientVersion() const
{
    return m_dialetto->VersioneClient();
}

std::optional<QStringList> TUniDB::GetServerProperty()
{
    if (!m_connesso)
        return std::nullopt;
    try {
        QStringList proprieta;
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            proprieta = m_dialetto->ProprietaServer(db);
        });
        // The list comes out twice as long as the properties: "a=b" adds "a" and "a=b". An entry
        // without "=" is added twice unchanged, because section() then returns the whole text.
        QStringList lista;
        // Each property as its name and then as name=value, as the list of the original gave it.
        for (const QString &coppia : std::as_const(proprieta))
            lista << coppia.section(QLatin1Char('='), 0, 0) << coppia;
        return lista;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetServerProperty"), QString());
        return std::nullopt;
    }
}

std::optional<QStringList> TUniDB::GetListaDatabase()
{
    // nullopt means that the list could not be read; an empty list means that it was read and no
    // archive was left after the filter.
    if (!m_connesso)
        return std::nullopt;
    try {
        QStringList archivi;
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            archivi = m_dialetto->ListaArchivi(db, m_params);
        });
        QStringList lista;
        for (const QString &nome : std::as_const(archivi)) {
            // The lower-case copy serves only the comparison with SQL Server's system databases;
            // the name is listed with its own case. Names containing "$" are left out too.
            const QString n = nome.toLower();
            if (n == QLatin1String("master") || n == QLatin1String("tempdb") || n == QLatin1String("model") ||
                n == QLatin1String("msdb") || nome.contains(u'$'))
                continue;
            lista << nome;
        }
        return lista;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetListaDatabase"), QString());
        return std::nullopt;
    }
}

// The free space where the archives are; -1 when the backend cannot tell. The drive letter has
// no meaning here.
bool TUniDB::GetDiskFree(const QString &, int &Valore)
{
    // Set first, so the caller finds 0 and not an old value when the answer is false.
    Valore = 0;
    if (!m_connesso)
        return false;
    try {
        leggiRiprovando([&] {
            QSqlDatabase db = Connessione();
            Valore = m_dialetto->SpazioLibero(db, m_params);
        });
        // True says that the question was answered; Valore can still be -1.
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetDiskFree"), QString());
        return false;
    }
}
