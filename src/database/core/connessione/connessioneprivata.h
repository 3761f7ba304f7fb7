#pragma once
// A connection of its own for one piece of work (a test of parameters, a copy between archives),
// closed and removed when it goes out of scope, so the program's connection is left as it was.

#include "database/core/connessione/erroredb.h"

#include <QSqlDatabase>
#include <QString>
#include <QUuid>

class TConnessionePrivata {
public:
    explicit TConnessionePrivata(const QString &driver, const QString &prefisso = QStringLiteral("privata-"))
        : m_nome(prefisso + QUuid::createUuid().toString(QUuid::Id128))
    {
        m_db = QSqlDatabase::addDatabase(driver, m_nome);
    }
    ~TConnessionePrivata()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
    }
    TConnessionePrivata(const TConnessionePrivata &) = delete;
    TConnessionePrivata &operator=(const TConnessionePrivata &) = delete;
    QSqlDatabase &Db() { return m_db; }

private:
    QString m_nome;
    QSqlDatabase m_db;
};

// A name between double quotes, as the statements of the copies write every identifier.
inline QString IdentificatoreQuotato(const QString &nome)
{
    return QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Runs lavoro inside a transaction of db: committed when it returns, rolled back when it raises.
template <typename F>
void InTransazionePrivata(QSqlDatabase &db, F &&lavoro)
{
    if (!db.transaction())
        throw EErroreDatabase(db.lastError());
    try {
        lavoro();
        if (!db.commit())
            throw EErroreDatabase(db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}
