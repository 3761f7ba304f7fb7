/*
 * Checks the rule that accepts or rejects a database by its client and server versions. The first
 * test feeds version strings to the pure comparison and needs no database. The other two go
 * through a real archive on the configured backend, once with the current connection and once with
 * parameters passed in, while a scripted message host records any dialog shown.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/connessione/infoserver.h"
#include "database/core/connessione/versioneserver.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

TEST(VersioneServer, VersioniAccettateERifiutate)
{
    // The first two strings are the lowest client and server versions. They count as accepted
    // themselves, so client "10.0" with server "12.0" yields an empty list, while server 11.22
    // falls below 12 and yields three lines.
    const TVersioniMinime pg{QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("libpq"), QStringLiteral("PostgreSQL")};
    const TVersioniMinime lite{QStringLiteral("3.35"), QStringLiteral("3.35"), QStringLiteral("SQLite"), QStringLiteral("SQLite")};
    const struct {
        QString client, server;
        const TVersioniMinime &minime;
        QStringList atteso;
    } casi[] = {
        {"15.4", "PostgreSQL 15.4 (Debian 15.4-1) on x86_64", pg, {}},
        {"10.0", "12.0", pg, {}},
        {"3.35.0", "SQLite 3.35.0", lite, {}},
        {"3.40.1", "SQLite 3.40.1", lite, {}},
        {"", "15", pg, {"Versione SQL Server Native Client non trovata"}},
        {"libpq", "15", pg, {"Versione SQL Server Native Client non corretta: libpq"}},
        {"9.6", "15", pg, {"Versione SQL Server Native Client non valida: 9.6", "", "Installare libpq 10 o superiore"}},
        {"3.34.1", "SQLite 3.34.1", lite,
         {"Versione SQL Server Native Client non valida: 3.34.1", "", "Installare SQLite 3.35 o superiore"}},
        {"15.4", "", pg, {"Versione SQL Server non trovata"}},
        {"15.4", "PostgreSQL", pg, {"Versione SQL Server non corretta: PostgreSQL"}},
        {"15.4", "PostgreSQL 11.22 on x86_64", pg,
         {"Versione/istanza SQL Server non valida: PostgreSQL 11.22 on x86_64", "",
          "Installare/selezionare un'istanza PostgreSQL 12 o superiore"}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(EsitoVersioniServer(c.client, c.server, c.minime), c.atteso) << c.client.toStdString() << " / "
                                                                               << c.server.toStdString();
}

TEST(DbVersioneServer, IlBackendDiProvaEAccettato)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    // No archive is open yet, so the check has no server to ask and must fail. The last
    // expectation of the test also covers this call, which has to fail without a dialog.
    EXPECT_FALSE(VerificaVersioneSQLServer());
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    EXPECT_TRUE(VerificaVersioneSQLServer()) << host.Testi().join(u'|').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(DbVersioneServer, VerificaDiUnaConnessioneSilenziosa)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    EXPECT_TRUE(VerificaConnessioneSQLServer(archivio.Parametri()));
    // A copy is spoiled so that the archive's own parameters stay intact. PostgreSQL gets a wrong
    // user and password, SQLite an empty folder.
    TDBParams errati = archivio.Parametri();
    if (archivio.IsPostgres())
        errati.Password = QStringLiteral("sbagliata-") + errati.Password, errati.Username = QStringLiteral("nessuno_redditi");
    else
        errati.CartellaSQLite.clear();
    EXPECT_FALSE(VerificaConnessioneSQLServer(errati));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}
