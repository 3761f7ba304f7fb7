#pragma once
// The start-up check that the database client library and server are recent enough; the minimum
// versions and product names come from the dialect.

#include <QString>
#include <QStringList>

struct TVersioniMinime {
    QString Client, Server;                // "3.35", "12"
    QString ProdottoClient, ProdottoServer;  // "SQLite", "PostgreSQL"
};

// The lines of the refusal, empty when both versions are accepted. A version is read from its
// first token beginning with a digit ("PostgreSQL 15.4 on ..." -> 15.4).
QStringList EsitoVersioniServer(const QString &Client, const QString &Server, const TVersioniMinime &Minime);
// False (after the message) when a version is missing, unreadable or too old.
bool VerificaVersioneSQLServer();
