#pragma once
// A test archive with the edition's tables, made once per PostgreSQL server and copied for each test.

#include "support/testsupport.h"

#include <QStringList>

#include <functional>
#include <optional>

// The archive of a fixture that is the same in every test and long to make (the edition's tables).
// On PostgreSQL the steps Modello (the first of Passi, those that only make the archive's content)
// run once per server into a template database named by the fixture, by the build of every loaded
// program and library, by the files of Cartelle (under tests/data) and by the server's version, so
// a template of another build or of other data is never used; one process makes it while the others
// wait. Each test gets a file copy of it, a database of its own holding its archive (its other
// workstations reach it through PGDATABASE), and runs Passi there, as the program does on an
// archive that exists: the tables are verified, the definitions and the locks loaded into the
// process. On SQLite, or with REDDITI_TEST_MODELLI=0: TArchivioTest's Apri and Prepara(Passi).
class TArchivioModello {
public:
    TArchivioModello() = default;
    ~TArchivioModello();
    TArchivioModello(const TArchivioModello &) = delete;
    TArchivioModello &operator=(const TArchivioModello &) = delete;
    bool ApriDaModello(const QString &Nome, const QStringList &Cartelle, const std::function<bool()> &Modello,
                       const std::function<bool()> &Passi);
    // The archive's parameters, once ApriDaModello was called.
    const TDBParams &Parametri() const { return m_archivio.value().Parametri(); }
    bool IsPostgres() const { return BackendDiTest() == TBackend::PostgreSQL; }
    bool Prepara(const std::function<bool()> &Passi) { return m_archivio.value().Prepara(Passi); }

private:
    std::optional<TArchivioTest> m_archivio;
    bool m_connesso = false;
    // The test's copy of the template, and the server's database the run was given.
    QString m_copia;
    QString m_databaseServer;
    QByteArray m_pgDatabasePrima;
};
