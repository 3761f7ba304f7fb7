#pragma once
// The one database object of the program. An archive (default "Fiscali") is one SQLite file in the
// data folder or one schema of the office PostgreSQL database.

#include "foundation/core/prgconf.h"

#include <QSqlDatabase>
#include <QString>

class TUniDB {
public:
    explicit TUniDB(const TDBParams &params);
    ~TUniDB();
    TUniDB(const TUniDB &) = delete;
    TUniDB &operator=(const TUniDB &) = delete;

    // Opens the connection to the server (for SQLite: checks the archive folder).
    bool ConnettiServer(QString &errore);
    bool EsisteDatabase(const QString &nome) const;
    bool CreaDatabase(const QString &nome, QString &errore);
    bool ConnettiDatabase(const QString &nome, QString &errore);
    QSqlDatabase Connessione() const;
    const TDBParams &Parametri() const { return m_params; }
    QString NomeConnessione() const { return m_nomeConnessione; }

private:
    QString fileArchivio(const QString &nome) const;
    TDBParams m_params;
    QString m_nomeConnessione;
};

extern TUniDB *UniDB;

// Creates the global database object and connects it to the server; false (after a message) on failure.
bool CreaConnessioneSQLServer(const TDBParams &params);
void FreeConnessioneSQLServer();
bool EsisteDatabase(const QString &nome);
bool CreaDatabase(const QString &nome);
bool ConnettiDatabase(const QString &nome);
