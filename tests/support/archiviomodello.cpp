#include "support/archiviomodello.h"

#include "support/ambientepg.h"
#include "support/attese.h"

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <cstring>

#include <link.h>

namespace {

// The archive's name in a template.
const QString SchemaModello = QStringLiteral("archivio_modello");
// Milliseconds a statement waits for the server's catalogue while the template is made, and for a
// row afterwards (as TArchivioTest).
constexpr int AttesaCatalogo = 60000;
constexpr int AttesaRighe = 200;

// The identity of one loaded object: its GNU build id, a digest of its content the linker wrote;
// failing that its path, size and time.
int AggiungiOggettoCaricato(dl_phdr_info *Info, size_t, void *Dati)
{
    auto &impronta = *static_cast<QCryptographicHash *>(Dati);
    for (int i = 0; i < Info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segmento = Info->dlpi_phdr[i];
        if (segmento.p_type != PT_NOTE)
            continue;
        const char *p = reinterpret_cast<const char *>(Info->dlpi_addr + segmento.p_vaddr);
        const char *fine = p + segmento.p_memsz;
        while (p + sizeof(ElfW(Nhdr)) <= fine) {
            const auto *nota = reinterpret_cast<const ElfW(Nhdr) *>(p);
            const char *nome = p + sizeof(ElfW(Nhdr));
            const char *descrizione = nome + ((nota->n_namesz + 3) & ~3u);
            if (descrizione + nota->n_descsz > fine)
                break;
            if (nota->n_type == NT_GNU_BUILD_ID && nota->n_namesz == 4 && std::memcmp(nome, "GNU", 4) == 0) {
                impronta.addData(QByteArrayView(descrizione, nota->n_descsz));
                return 0;
            }
            p = descrizione + ((nota->n_descsz + 3) & ~3u);
        }
    }
    const QString percorso =
        Info->dlpi_name && *Info->dlpi_name ? QFile::decodeName(Info->dlpi_name) : QStringLiteral("/proc/self/exe");
    const QFileInfo file(QFileInfo(percorso).canonicalFilePath());
    impronta.addData(file.filePath().toUtf8() + '\0' + QByteArray::number(file.size()) + '\0' +
                     QByteArray::number(file.lastModified().toMSecsSinceEpoch()));
    return 0;
}

// A statement on a connection of the test support: false, with the server's answer on standard
// error, when it failed. Without values it is sent as it is (a database's DDL cannot be prepared).
bool Esegui(QSqlDatabase &Db, const QString &Sql, const QVariantList &Valori = {}, QVariant *Primo = nullptr)
{
    QSqlQuery q(Db);
    bool ok = false;
    if (Valori.isEmpty()) {
        ok = q.exec(Sql);
    } else {
        ok = q.prepare(Sql);
        for (const QVariant &v : Valori)
            q.addBindValue(v);
        ok = ok && q.exec();
    }
    if (!ok) {
        qWarning().noquote() << "archivio di prova:" << Sql << "->" << q.lastError().text();
        return false;
    }
    if (Primo)
        *Primo = q.next() ? q.value(0) : QVariant();
    return true;
}

// Runs Azione on a connection of its own to the database Database of the server p.
bool SuDatabase(TDBParams p, const QString &Database, const std::function<bool(QSqlDatabase &)> &Azione)
{
    p.DatabaseServer = Database;
    const QString connessione = QStringLiteral("modello-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = ApriConnessioneGrezza(p, connessione);
        // a process waits here while another makes the template: as long as a test waits for an event
        ok = db.isOpen() && Esegui(db, QStringLiteral("set lock_timeout = %1").arg(LimiteAttesaMs)) && Azione(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connessione);
    return ok;
}

// What decides a template's content: the fixture, the server, the programs that make it and the data
// they read.
QString NomeModello(const QString &Nome, const QString &Versione, const QStringList &Cartelle, bool &Ok)
{
    QCryptographicHash impronta(QCryptographicHash::Sha256);
    impronta.addData(Nome.toUtf8() + '\0' + Versione.toUtf8() + '\0');
    dl_iterate_phdr(AggiungiOggettoCaricato, &impronta);
    for (const QString &cartella : Cartelle) {
        const QDir dir(PercorsoDatiTest(cartella));
        impronta.addData(cartella.toUtf8() + '\0');
        for (const QString &file : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(file));
            Ok = Ok && f.open(QIODevice::ReadOnly);
            impronta.addData(file.toUtf8() + '\0' + QByteArray::number(f.size()) + '\0');
            impronta.addData(&f);
        }
    }
    return QStringLiteral("modello_") + QString::fromLatin1(impronta.result().toHex().left(40));
}

// The template's archive made by the fixture's steps in the database Database.
bool CreaArchivioModello(TDBParams p, const QString &Database, const std::function<bool()> &Modello)
{
    const QTemporaryDir cartella;
    p.DatabaseServer = Database;
    p.Database = SchemaModello;
    p.CartellaSQLite = cartella.path();
    const bool ok = CreaConnessioneSQLServer(p) && CreaDatabase(p.Database) && ConnettiDatabase(p.Database) &&
                    (UniDB->ImpostaTempiBlocco(AttesaCatalogo, 50), Modello());
    FreeConnessioneSQLServer();
    return ok;
}

} // namespace

bool TArchivioModello::ApriDaModello(const QString &Nome, const QStringList &Cartelle, const std::function<bool()> &Modello,
                                     const std::function<bool()> &Passi)
{
    // REDDITI_TEST_MODELLI=0: every test makes its archive itself (to compare, or on a server that
    // refuses to create databases)
    if (!IsPostgres() || qEnvironmentVariable("REDDITI_TEST_MODELLI") == QLatin1String("0")) {
        m_archivio.emplace();
        return m_archivio->Apri() && m_archivio->Prepara(Passi);
    }
    const TDBParams server = ParametriPostgresDaAmbiente();
    m_databaseServer = server.DatabaseServer;
    const QString copia = QStringLiteral("c_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    bool copiata = false;
    const bool ok = SuDatabase(server, m_databaseServer, [&](QSqlDatabase &db) {
        // the name once per process: its programs and data stay as they are while it runs
        static QHash<QString, QString> nomi;
        const QString chiave = Nome + QLatin1Char('\n') + Cartelle.join(u'\n');
        bool ok = true;
        if (!nomi.contains(chiave)) {
            QVariant versione;
            ok = Esegui(db, QStringLiteral("select version()"), {}, &versione);
            const QString nome = NomeModello(Nome, versione.toString(), Cartelle, ok);
            if (ok)
                nomi.insert(chiave, nome);
        }
        const QString modello = nomi.value(chiave);
        const QString inCostruzione = modello + QStringLiteral("_c");
        // One process of the server makes the template, the others wait for it (the lock goes with
        // the connection, also when the process dies).
        QVariant esiste;
        ok = ok && Esegui(db, QStringLiteral("select pg_advisory_lock(hashtext(?)::bigint)"), {modello}) &&
             Esegui(db, QStringLiteral("select count(*) from pg_database where datname = ?"), {modello}, &esiste);
        // made under another name and renamed when whole: a maker killed half-way leaves no template
        if (ok && esiste.toInt() == 0)
            ok = Esegui(db, QStringLiteral("drop database if exists \"%1\" with (force)").arg(inCostruzione)) &&
                 Esegui(db, QStringLiteral("create database \"%1\"").arg(inCostruzione)) &&
                 CreaArchivioModello(server, inCostruzione, Modello) &&
                 Esegui(db, QStringLiteral("alter database \"%1\" rename to \"%2\"").arg(inCostruzione, modello));
        // the copy's files are the template's: none of the archive's statements runs again
        copiata = ok && Esegui(db, QStringLiteral("create database \"%1\" template \"%2\" strategy file_copy").arg(copia, modello));
        Esegui(db, QStringLiteral("select pg_advisory_unlock(hashtext(?)::bigint)"), {modello});
        return copiata;
    });
    if (copiata)
        m_copia = copia;
    if (!ok)
        return false;
    // The test's archive and every connection of the test and of its other workstations are in the copy.
    m_pgDatabasePrima = qgetenv("PGDATABASE");
    qputenv("PGDATABASE", m_copia.toUtf8());
    m_archivio.emplace();
    // the archive takes the test's own name, as every archive of the tests has one
    if (!SuDatabase(server, m_copia, [&](QSqlDatabase &db) {
            return Esegui(db, QStringLiteral("alter schema %1 rename to \"%2\"").arg(SchemaModello, Parametri().Database.toLower()));
        }))
        return false;
    m_connesso = true;
    if (!CreaConnessioneSQLServer(Parametri()) || !ConnettiDatabase(Parametri().Database))
        return false;
    UniDB->ImpostaTempiBlocco(AttesaRighe, 50);
    return m_archivio->Prepara(Passi);
}

TArchivioModello::~TArchivioModello()
{
    if (m_connesso)
        FreeConnessioneSQLServer();
    if (m_copia.isEmpty())
        return;
    if (m_pgDatabasePrima.isNull())
        qunsetenv("PGDATABASE");
    else
        qputenv("PGDATABASE", m_pgDatabasePrima);
    SuDatabase(ParametriPostgresDaAmbiente(), m_databaseServer, [&](QSqlDatabase &db) {
        return Esegui(db, QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_copia));
    });
}
