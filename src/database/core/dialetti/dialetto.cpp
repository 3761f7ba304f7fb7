#include "database/core/dialetti/dialetto.h"

#include "database/core/dialetti/dialettopostgres.h"
#include "database/core/dialetti/dialettosqlite.h"
#include "database/core/connessione/connessioneprivata.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/monitorsql.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>

TDialetto::~TDialetto() = default;

std::optional<qint64> TDialetto::VersioneSchema(QSqlDatabase &) const
{
    return std::nullopt;
}

std::unique_ptr<TDialetto> TDialetto::Crea(TBackend backend)
{
    if (backend == TBackend::PostgreSQL)
        return std::make_unique<TDialettoPostgres>();
    return std::make_unique<TDialettoSQLite>();
}

namespace {

TColonnaDb descriviTipo(const QString &dichiarato)
{
    static const QRegularExpression conArgomenti(QStringLiteral(R"(^\s*([a-z ]+?)\s*\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))"));
    TColonnaDb c;
    c.Dichiarato = dichiarato;
    const QString d = dichiarato.trimmed().toLower();
    QString base = d;
    int a1 = -1, a2 = 0;
    const QRegularExpressionMatch m = conArgomenti.match(d);
    if (m.hasMatch()) {
        base = m.captured(1);
        a1 = m.captured(2).toInt();
        a2 = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    }
    if (base == QLatin1String("varchar") || base == QLatin1String("character varying")) {
        c.Genere = TGenereCampo::gcTesto;
        c.Tipo = tcText;
        c.Size = qMax(a1, 0);
    } else if (base == QLatin1String("text")) {
        c.Genere = TGenereCampo::gcMemo;
        c.Tipo = tcMemo;
    } else if ((base == QLatin1String("decimal") || base == QLatin1String("numeric") || base == QLatin1String("text decimal")) &&
               a1 > 0) {
        c.Genere = TGenereCampo::gcDecimale;
        c.Precisione = a1;
        c.Size = a2;
        c.Tipo = TipoCampoDaScala(a2);
    } else if (base == QLatin1String("blob") || base == QLatin1String("bytea")) {
        c.Tipo = tcBinario;
    } else if (base == QLatin1String("date")) {
        c.Genere = TGenereCampo::gcData;
        c.Tipo = tcDate;
    } else if (base.contains(QLatin1String("int"))) {
        c.Genere = TGenereCampo::gcIntero;
    } else if (base.contains(QLatin1String("real")) || base.contains(QLatin1String("double")) ||
               base.contains(QLatin1String("float"))) {
        c.Genere = TGenereCampo::gcReale;
    }
    return c;
}

} // namespace

TColonnaDb DescriviTipoDichiarato(const QString &nome, const QString &dichiarato)
{
    // Every row read describes its columns, and an archive has few distinct types: each text is
    // read once per thread.
    thread_local QHash<QString, TColonnaDb> letti;
    auto it = letti.constFind(dichiarato);
    if (it == letti.constEnd())
        it = letti.insert(dichiarato, descriviTipo(dichiarato));
    TColonnaDb c = *it;
    c.Nome = nome;
    return c;
}

namespace {
// An error of a statement on an embedded archive: Qt's SQLite driver calls a failed step a
// connection error, but a file has no connection to lose.
EErroreDatabase erroreSQLite(const QSqlError &e)
{
    if (e.type() != QSqlError::ConnectionError)
        return EErroreDatabase(e);
    return EErroreDatabase(QSqlError(e.driverText(), e.databaseText(), QSqlError::StatementError, e.nativeErrorCode()));
}

void prepara(QSqlQuery &q, const QString &sql, const QVariantList &valori)
{
    if (!q.prepare(sql))
        throw erroreSQLite(q.lastError());
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        throw erroreSQLite(q.lastError());
}
} // namespace

QList<QVariantList> LeggiRighe(QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return EseguiPostgresDiretto(db, sql, valori, true, nullptr);
    ContaIstruzioniSQL();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    prepara(q, sql, valori);
    QList<QVariantList> righe;
    const int colonne = q.record().count();
    while (q.next()) {
        QVariantList riga;
        riga.reserve(colonne);
        for (int i = 0; i < colonne; ++i)
            riga << q.value(i);
        righe << riga;
    }
    return righe;
}

int EseguiDiretto(QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    if (db.driverName() == QLatin1String("QPSQL")) {
        int righe = 0;
        EseguiPostgresDiretto(db, sql, valori, false, &righe);
        return righe;
    }
    ContaIstruzioniSQL();
    QSqlQuery q(db);
    if (valori.isEmpty()) {
        if (!q.exec(sql))
            throw erroreSQLite(q.lastError());
        return q.numRowsAffected();
    }
    prepara(q, sql, valori);
    return q.numRowsAffected();
}

QStringList SostituisciRighe(QSqlDatabase &db, const QString &Sorgente, const QStringList &Tabelle, const TColonneCopia &Colonne,
                             const TNomeCopia &Nome)
{
    // the visible columns of a table by name, in any order
    const auto firma = [](const QList<std::pair<QString, QString>> &colonne) {
        QStringList f;
        for (const auto &[nome, tipo] : colonne)
            if (!IsColonnaNascosta(nome))
                f << nome.toLower() + QLatin1Char(' ') + tipo.toLower();
        f.sort();
        return f;
    };
    QStringList diverse;
    QList<std::pair<QString, QString>> copie;
    for (const QString &tabella : Tabelle) {
        const QList<std::pair<QString, QString>> origine = Colonne(true, tabella);
        if (origine.isEmpty())
            throw EErroreDatabase(QStringLiteral("Tabella inesistente: ") + Sorgente + QLatin1Char('.') + tabella);
        if (firma(origine) != firma(Colonne(false, tabella))) {
            diverse << tabella;
            continue;
        }
        QStringList campi;
        for (const auto &colonna : origine)
            if (!IsColonnaNascosta(colonna.first))
                campi << IdentificatoreQuotato(colonna.first);
        copie.append({tabella, campi.join(QStringLiteral(", "))});
    }
    if (!diverse.isEmpty())
        return diverse;
    for (const auto &[tabella, campi] : copie) {
        EseguiDiretto(db, QStringLiteral("delete from ") + Nome(false, tabella));
        EseguiDiretto(db, QStringLiteral("insert into ") + Nome(false, tabella) + QStringLiteral(" (") + campi + QStringLiteral(") select ") +
                              campi + QStringLiteral(" from ") + Nome(true, tabella));
    }
    return {};
}

bool IsDiscoPieno(const QString &Cartella)
{
    // The words of the failure being handled: the system's (ENOSPC) or SQLite's (SQLITE_FULL).
    if (const std::exception_ptr corrente = std::current_exception()) {
        try {
            std::rethrow_exception(corrente);
        } catch (const EErroreDatabase &e) {
            if (e.DiscoPieno() || e.Messaggio().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                return true;
        } catch (const EEccezione &e) {
            if (e.Messaggio().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                return true;
        } catch (...) {
        }
    }
    // Or the disk itself, before the failed writer's files are removed.
    const QStorageInfo disco(Cartella);
    return disco.isValid() && disco.bytesAvailable() >= 0 && disco.bytesAvailable() < 1024 * 1024;
}

