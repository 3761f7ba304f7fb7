// A restore takes only a whole backup of the archive it came from, and a backup replaced or
// stopped at any moment leaves the older copy or the new one.
#include "database/core/backup/backup.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/backup/filebackup.h"
#include "database/core/connessione/connessioneprivata.h"
#include "database/core/connessione/unidb.h"
#include "database/core/dialetti/copiapostgres.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/configurazione/globali.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The rows of a copy are read as data: a heading, settings and sequences are recognised, every row
// is whole and of the archive's schema, anything else refuses the copy.
static QStringList righeLette(const QByteArray &testo, qint64 rigaMassima = qint64{64} * 1024 * 1024)
{
    // The callbacks of the reader are flattened into one list of strings, so that a test can
    // compare names, rows and their order at once. When the reader throws, the list is lost with
    // the exception and a refused text yields nothing.
    QBuffer b;
    b.setData(testo);
    b.open(QIODevice::ReadOnly);
    QStringList lette;
    TDestinazioneRighe d;
    d.Tabella = [&](const QString &t, const QStringList &c) { lette << t + u'(' + c.join(u',') + u')'; };
    // Rows arrive in blocks with their line ends, not one for each call: the two rows of the
    // accepted text below come back as a single string.
    d.Righe = [&](const QByteArray &r) { lette << QString::fromUtf8(r); };
    d.FineTabella = [&] { lette << QStringLiteral("fine"); };
    // The final sign carries the third argument of setval: a value of 18 with true is written
    // "=18+", with false it would be "=18-".
    d.Sequenza = [&](const QString &s, qint64 v, bool c) { lette << s + u'=' + QString::number(v) + (c ? u'+' : u'-'); };
    LeggiDatiCopiaPostgres(b, QStringLiteral("fiscali"), d, rigaMassima);
    return lette;
}

// One text with the statements pg_dump writes must pass, then small variations of it must each be
// refused. The accepted text comes first, so a reader that refused everything would fail here too.
TEST(CopiaPostgres, RigheLetteComeDati)
{
    // The second row carries, in the escapes of COPY, a backslash, a dot, a line break and COMMIT
    // as the text of a field. It must stay data: the doubled backslash means it is not the end
    // mark, and the escaped line break does not end the row.
    const QByteArray buono = "\\restrict AbC9\n--\n-- PostgreSQL database dump\n--\n\n"
                             "SET statement_timeout = 0;\nSET client_encoding = 'UTF8';\nSET standard_conforming_strings = on;\n"
                             "SELECT pg_catalog.set_config('search_path', '', false);\nSET default_tablespace = '';\n\n"
                             "COPY fiscali.prova (redditi_id, key1, \"Importo\") FROM stdin;\n17\tA;B\\\\;'x\t1.50000\n"
                             "18\t\\\\.\\r\\nCOMMIT;\t\\N\n\\.\n\n\n"
                             "SELECT pg_catalog.setval('fiscali.prova_redditi_id_seq', 18, true);\n\\unrestrict AbC9\n";
    // Names come out without schema and quotes, "Importo" included, while the rows keep their
    // escapes untouched, since they are passed on in the same COPY format and decoding them here
    // would change their meaning.
    EXPECT_EQ(righeLette(buono),
              (QStringList{QStringLiteral("prova(redditi_id,key1,Importo)"),
                           QStringLiteral("17\tA;B\\\\;'x\t1.50000\n18\t\\\\.\\r\\nCOMMIT;\t\\N\n"), QStringLiteral("fine"),
                           QStringLiteral("prova_redditi_id_seq=18+")}));
    // The heading shared by many cases has two columns, so a whole row has exactly one tab. "1"
    // alone is a field short and "1\tx\ty" has one too many.
    const QByteArray copia = "COPY fiscali.t (a, b) FROM stdin;\n";
    const struct {
        const char *caso;
        QByteArray testo;
    } rifiutati[] = {
        {"fine delle righe con un ritorno a capo", copia + "1\tx\n\\.\r\nCOMMIT;\nINSERT INTO altro.conti VALUES (1);\n\\.\n"},
        {"fine delle righe seguita da testo", copia + "1\tx\n\\.COMMIT;\n\\.\n"},
        {"ritorno a capo in una riga", copia + "1\tx\r\n\\.\n"},
        {"istruzione dopo le righe", copia + "1\tx\n\\.\nCOMMIT;\n"},
        {"funzione", "CREATE FUNCTION fiscali.f() RETURNS integer LANGUAGE sql AS 'select 1';\n"},
        {"comando psql", "\\! rm -rf /\n"},
        {"righe di un altro schema", "COPY altro.utenti (nome, ruolo) FROM stdin;\nmario\tamministratore\n\\.\n"},
        {"righe da un programma", "COPY fiscali.t (a) FROM PROGRAM 'rm -rf /';\n"},
        {"istruzione dopo la tabella", "COPY fiscali.t (a) FROM stdin; DROP SCHEMA altro CASCADE;\n1\n\\.\n"},
        {"campi in meno", copia + "1\n\\.\n"},
        {"campi in più", copia + "1\tx\ty\n\\.\n"},
        {"altra codifica", "SET client_encoding = 'SJIS';\n"},
        {"sequenza di un altro schema", "SELECT pg_catalog.setval('altro.s', 1, true);\n"},
        {"righe non terminate", copia + "1\tx\n"},
        {"fine delle righe alla fine di una riga", copia + "1\tx\\.\n2\ty\n\\.\n"},
        {"fine delle righe in una riga", copia + "1\tx\\.y\n\\.\n"},
        {"riga unita alla seguente", copia + "1\tx\\\n2\ty\n\\.\n"},
        {"riga oltre il limite", copia + "1\t" + QByteArray(100, 'x') + "\n\\.\n"},
    };
    // The limit of 100 bytes is there for the last case, whose row is "1", a tab and 100 letters,
    // 102 bytes in all. The other texts stay below it and must be refused for their own reason;
    // the case name tells which one failed.
    for (const auto &r : rifiutati)
        EXPECT_THROW(righeLette(r.testo, 100), EBackupRifiutato) << r.caso;
    // a row of the limit, its line end beyond it, passes
    EXPECT_EQ(righeLette(copia + "1\t" + QByteArray(98, 'x') + "\n\\.\n", 100).size(), 3);
}

// The text is what pg_restore --list prints: comment lines start with a semicolon, and an entry
// gives its numbers, its kind, its schema and its name. The kinds in this index are those an
// archive is made of; any other kind, or another schema, refuses the copy.
TEST(CopiaPostgres, SoloOggettiDellArchivioNellIndice)
{
    const QByteArray indice = ";\n; Archive created at 2025-01-01\n;\n6; 2615 16384 SCHEMA - fiscali postgres\n"
                              "2851; 3456 16385 COLLATION fiscali ci postgres\n216; 1259 16387 TABLE fiscali prova postgres\n"
                              "215; 1259 16386 SEQUENCE fiscali prova_redditi_id_seq postgres\n"
                              "3351; 0 16387 TABLE DATA fiscali prova postgres\n"
                              "3360; 0 0 SEQUENCE SET fiscali prova_redditi_id_seq postgres\n"
                              "3207; 2606 16395 CONSTRAINT fiscali prova prova_pkey postgres\n"
                              "3205; 1259 16396 INDEX fiscali prova_idx postgres\n";
    EXPECT_NO_THROW(ControllaIndiceCopiaPostgres(indice, QStringLiteral("fiscali")));
    const struct {
        const char *caso;
        QByteArray riga;
    } voci[] = {
        {"funzione", "230; 1255 16400 FUNCTION fiscali f() postgres\n"},
        {"trigger", "3210; 2620 16401 TRIGGER fiscali prova tr postgres\n"},
        {"estensione", "2; 3079 16402 EXTENSION - dblink\n"},
        {"trigger di evento", "3211; 3466 16403 EVENT TRIGGER - et postgres\n"},
        {"righe di un altro schema", "3352; 0 16397 TABLE DATA altro utenti postgres\n"},
        {"un altro schema", "7; 2615 16390 SCHEMA - altro postgres\n"},
        {"vista", "218; 1259 16404 VIEW fiscali v postgres\n"},
        {"riga illeggibile", "qualcosa\n"},
    };
    // Each entry is added to the index just accepted, so the refusal can come only from the added
    // line.
    for (const auto &v : voci)
        EXPECT_THROW(ControllaIndiceCopiaPostgres(indice + v.riga, QStringLiteral("fiscali")), EBackupRifiutato) << v.caso;
    // Cut from the COLLATION entry on, the index loses its SCHEMA entry. Every entry left was
    // accepted above, yet an index that does not hold the schema itself is refused.
    EXPECT_THROW(ControllaIndiceCopiaPostgres(indice.mid(indice.indexOf("2851;")), QStringLiteral("fiscali")), EBackupRifiutato);
}

// A table of a copy that the archive lacks is created by statements this code writes from the
// definition read; a definition in any other shape refuses the copy.
TEST(CopiaPostgres, TabellaNuovaCreataSoloDaUnaDefinizioneSemplice)
{
    // The new table has one column for each thing to carry over: a key that becomes an identity, a
    // text with default and collation, and a quoted name that is a reserved word.
    const QByteArray tabella = "CREATE TABLE fiscali.extra (\n"
                               "    riga bigint NOT NULL,\n"
                               "    nome character varying(20) DEFAULT ''::character varying NOT NULL COLLATE fiscali.ci,\n"
                               "    \"user\" numeric(12,2) DEFAULT 0\n"
                               ");\n";
    // pg_dump writes the identity, the key and the index as statements of their own after the
    // table, so the reader has to gather them by table name before the definition is complete.
    const QByteArray resto = "ALTER TABLE fiscali.extra ALTER COLUMN riga ADD GENERATED ALWAYS AS IDENTITY (\n"
                             "    SEQUENCE NAME fiscali.extra_riga_seq\n    START WITH 1\n    INCREMENT BY 1\n    NO MINVALUE\n    CACHE 1\n);\n"
                             "ALTER TABLE ONLY fiscali.extra\n    ADD CONSTRAINT extra_pkey PRIMARY KEY (riga);\n"
                             "CREATE UNIQUE INDEX extra_nome ON fiscali.extra USING btree (nome);\n";
    // The opening holds a table the archive already has. It is passed over because its name is in
    // the list given as the last argument.
    const QByteArray testa = "\\restrict abc\nSET client_encoding = 'UTF8';\n-- Name: prova\nCREATE TABLE fiscali.prova (\n    key1 text\n);\n\n";
    const auto nuove = LeggiTabelleNuoveCopiaPostgres(testa + tabella + resto, QStringLiteral("fiscali"), {QStringLiteral("prova")});
    ASSERT_EQ(nuove.size(), 1);
    EXPECT_EQ(nuove[0].Nome, QStringLiteral("extra"));
    // The statements are written anew, not copied: names are quoted, the cast after the empty
    // default goes, and so do ONLY and USING btree. The table comes first because the identity,
    // the key and the index all refer to it.
    EXPECT_EQ(nuove[0].Istruzioni,
              (QStringList{QStringLiteral("create table \"fiscali\".\"extra\" (\"riga\" bigint not null, \"nome\" character varying(20) default '' "
                                          "not null collate \"fiscali\".ci, \"user\" numeric(12,2) default 0)"),
                           QStringLiteral("alter table \"fiscali\".\"extra\" alter column \"riga\" add generated always as identity (sequence "
                                          "name \"fiscali\".\"extra_riga_seq\" start with 1 increment by 1 no minvalue cache 1)"),
                           QStringLiteral("alter table \"fiscali\".\"extra\" add constraint \"extra_pkey\" primary key (\"riga\")"),
                           QStringLiteral("create unique index \"extra_nome\" on \"fiscali\".\"extra\" (\"nome\")")}));
    // a table the archive has is neither read nor created
    EXPECT_TRUE(LeggiTabelleNuoveCopiaPostgres(testa, QStringLiteral("fiscali"), {QStringLiteral("prova")}).isEmpty());
    const struct {
        const char *caso;
        QByteArray da, a;  // replaced in the definition
    } casi[] = {
        {"un dominio", "numeric(12,2) DEFAULT 0", "fiscali.importo_d"},
        {"un valore calcolato", "DEFAULT 0\n", "DEFAULT fiscali.f()\n"},
        {"un testo come valore", "''::character varying", "'x'::character varying"},
        {"un nome con le virgolette", "\"user\"", "\"us\"\"er\""},
        {"un nome in maiuscolo", "    riga", "    Riga"},
        {"un'altra collazione", "COLLATE fiscali.ci", "COLLATE pg_catalog.\"C\""},
        {"due volte NOT NULL", "NOT NULL,\n    nome", "NOT NULL NOT NULL,\n    nome"},
        {"una clausola dopo la tabella", "\n);\n", "\n) INHERITS (fiscali.prova);\n"},
        {"una tabella di un altro schema", "CREATE TABLE fiscali.extra", "CREATE TABLE conti.extra"},
        {"un vincolo", "DEFAULT 0\n", "DEFAULT 0,\n    CONSTRAINT c CHECK ((riga > 0))\n"},
        {"una colonna senza virgola", "NOT NULL,\n    nome", "NOT NULL\n    nome"},
        {"un indice su un'espressione", "btree (nome)", "btree (lower(nome))"},
        {"una chiave su una colonna assente", "KEY (riga)", "KEY (altra)"},
        {"un valore della sequenza calcolato", "START WITH 1", "START WITH fiscali.f()"},
        {"un'istruzione estranea sulla tabella", "CREATE UNIQUE INDEX", "CREATE TRIGGER t AFTER INSERT ON fiscali.extra EXECUTE FUNCTION "
                                                                         "fiscali.f();\nCREATE UNIQUE INDEX"},
        {"una sequenza legata alla tabella", "CREATE UNIQUE INDEX", "ALTER SEQUENCE fiscali.s OWNED BY fiscali.extra.riga;\nCREATE UNIQUE INDEX"},
    };
    // Each case changes the accepted definition in one respect and must refuse the whole text by
    // an exception, so no shortened list of statements reaches the caller.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        QByteArray testo = testa + tabella + resto;
        // Without this check a case whose text is no longer found would test the unchanged
        // definition. The replacement touches every occurrence: the case that adds a clause after
        // "\n);\n" also changes the first table and the identity statement.
        ASSERT_TRUE(testo.contains(c.da));
        testo.replace(c.da, c.a);
        EXPECT_THROW(LeggiTabelleNuoveCopiaPostgres(testo, QStringLiteral("fiscali"), {QStringLiteral("prova")}), EBackupRifiutato);
    }
}

// pg_dump's archive of a schema as a tar, extracted in the backup folder's "tar": its members are
// the rows of each table as text, which a test rewrites and packs again.
class TTarDiPgDump {
public:
    // The archive of Schema, of the database Server, made and extracted, and the member of the rows
    // of "prova" found (empty when there is none).
    void Estrai(const QString &Server, const QString &Schema)
    {
        // The folder must exist before any program runs, because esegui makes it the working
        // directory and the relative paths start from it. A failed assertion leaves only this
        // method, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QDir().mkpath(Cartella));
        // The tar is written one level up, so that the folder holds nothing but the extracted
        // members.
        esegui(QStringLiteral("pg_dump"), {QStringLiteral("--format=tar"), QStringLiteral("--no-owner"), QStringLiteral("--no-acl"),
                                           QStringLiteral("--schema=") + Schema, QStringLiteral("--file=../copia.tar"), Server});
        // The names are kept in the order of the archive, and Ricomponi packs them again in that
        // same order.
        Membri = QString::fromUtf8(esegui(QStringLiteral("tar"), {QStringLiteral("-tf"), QStringLiteral("../copia.tar")}))
                     .split(u'\n', Qt::SkipEmptyParts);
        esegui(QStringLiteral("tar"), {QStringLiteral("-xf"), QStringLiteral("../copia.tar")});
        // The number that opens an index entry is also the name of its member: "3351; 0 16387
        // TABLE DATA fiscali prova postgres" gives 3351.dat. The blank after "prova" keeps out
        // tables whose name merely begins that way.
        for (const QString &r : QString::fromUtf8(esegui(QStringLiteral("pg_restore"), {QStringLiteral("--list"), QStringLiteral("../copia.tar")}))
                                    .split(u'\n'))
            if (r.contains(QStringLiteral(" TABLE DATA ") + Schema + QStringLiteral(" prova ")))
                RigheProva = Cartella + u'/' + r.section(u';', 0, 0) + QStringLiteral(".dat");
    }
    // The members as they are now packed again, as contraffatto.tar of the backup folder.
    void Ricomponi() const
    {
        QFile::remove(Cartella + QStringLiteral("/../contraffatto.tar"));
        // The members are passed by name, not as a folder, so the new archive has the same entries
        // in the same order and differs only in what a test rewrote.
        esegui(QStringLiteral("tar"), QStringList{QStringLiteral("--format=ustar"), QStringLiteral("-cf"), QStringLiteral("../contraffatto.tar")} + Membri);
    }

    // Worked out when the object is built, from the backup folder of that moment, and fixed from
    // then on.
    const QString Cartella = QDir(GetDirectoryBackup()).filePath(QStringLiteral("tar"));
    QStringList Membri;
    QString RigheProva;

private:
    // A program run in the folder, a failure reported; what it printed.
    QByteArray esegui(const QString &programma, const QStringList &argomenti) const
    {
        // EXPECT is used because the method returns a value, and ASSERT works only in functions
        // that return nothing. After a failure the caller goes on with whatever was printed.
        QProcess p;
        p.setWorkingDirectory(Cartella);
        p.start(programma, argomenti);
        // The wait comes first, since exit status and exit code mean something only once the
        // program has ended. A program still running at the limit counts as a failure.
        const bool ok = p.waitForFinished(LimiteAttesaMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        EXPECT_TRUE(ok) << programma.toStdString() << ": " << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput();
    }
};

// Every test starts from an archive with the table "prova", rows A 1.5 and B 2.5, and a whole
// backup of it in m_buono. A test then usually adds or removes rows, so that the archive differs
// from the backup and a restore that did or did not happen can be told from the data.
class DbRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        PulisciPrgConf();
        // The Sigla becomes part of what a restore compares: a backup made under another one is
        // refused, as the case of the other edition shows.
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        ApplicazioneAvviata = true;
        // The archive is opened before the locks, which need its database, and the table is
        // created before its index and rows.
        ASSERT_TRUE(m_archivio.Apri());
        ASSERT_TRUE(InitLocks(m_archivio.Parametri().Database));
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
        ASSERT_TRUE(CreaTabella(QStringLiteral("prova"), campi));
        ASSERT_TRUE(CreaIndice(QStringLiteral("prova")));
        // Text stands in double quotes in what goes through EseguiSQL, on both backends.
        // Statements sent through Esegui below use the single quotes of PostgreSQL instead.
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"A\", 1.5)")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"B\", 2.5)")));
        m_nome = GetNomeDatabase();
        m_buono = GetDirectoryBackup() + QStringLiteral("buono.bak");
        // Made last, so that it holds both rows and the index.
        ASSERT_TRUE(BackupDatabase(m_nome, m_buono, QStringLiteral("Backup"), QStringLiteral("Prova"), true));
    }
    void TearDown() override
    {
        // The locks are given up here, while the archive still exists: m_archivio is destroyed
        // only after TearDown.
        FreeLocks();
        ApplicazioneAvviata = false;
    }
    // The archive as the tests compare it: SQLite byte for byte (its file and log), PostgreSQL row
    // for row (every table of the schema).
    QByteArray Impronta() const
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        if (!m_archivio.IsPostgres()) {
            // In write-ahead mode SQLite may keep committed pages in the "-wal" file until a
            // checkpoint, so the main file alone could look unchanged after a write.
            const QString file = m_archivio.Parametri().CartellaSQLite + u'/' + m_nome + QStringLiteral(".sqlite");
            h.addData(LeggiFileProva(file));
            h.addData(LeggiFileProva(file + QStringLiteral("-wal")));
            return h.result().toHex();
        }
        // A select without an order may return its rows in any sequence, so they are sorted before
        // hashing. The table name goes in as well, so that the same rows under another table give
        // another digest.
        for (const QString &t : UniDB->GetListaTabelle(QString(), false).value_or(QStringList())) {
            h.addData(t.toUtf8());
            QStringList righe = RigheQuery(QStringLiteral("select * from ") + t);
            righe.sort();
            h.addData(righe.join(u'\n').toUtf8());
        }
        return h.result().toHex();
    }
    // The backend's copy of the archive without the heading, as pg_dump or SQLite make it.
    QString CopiaGrezza(const QString &nome) const
    {
        // BackupArchivio is called on the dialect directly, which leaves out the heading
        // BackupDatabase puts in front. The result serves as a file to be refused as it is, or as
        // the contents that ConIntestazione wraps.
        const QString copia = GetDirectoryBackup() + nome;
        UniDB->Dialetto().BackupArchivio(UniDB->Parametri(), m_nome, copia);
        return copia;
    }
    // Puts a regular heading, made for this archive, in front of any copy. The file then passes as
    // a whole backup of the right archive, so a refusal in the tests that use it comes from the
    // contents.
    QString ConIntestazione(const QString &copia, const QString &file) const
    {
        ScriviFileBackup(file, IdentitaBackup(m_nome, UniDB->Dialetto().FormatoBackup()), copia);
        return file;
    }
    // Each call builds its own connection to the archive, apart from the one in UniDB. Tests use
    // it for schemas, roles, functions and triggers.
    bool Esegui(const QString &sql) const
    {
        TAltraPostazione altra(m_archivio.Parametri());
        return altra.Esegui(sql);
    }

    TArchivioTest m_archivio;
    QString m_nome, m_buono;
};

} // namespace

// Each case makes one unacceptable file, then tries to restore it. The attempt must return false
// and show a single message with the reason and the statement that nothing changed, while the
// digest of the archive and the connected database stay the same. The accepted backup at the end
// shows that the refusals did not block later restores.
TEST_F(DbRestore, BackupEstraneoIncompletoOAlteratoRifiutatoSenzaToccareLArchivio)
{
    TMessaggiScriptati host;
    const QString cartella = GetDirectoryBackup();
    const QString schema = m_nome.toLower();
    // The bytes of the accepted backup are the raw material of the cut and altered files, so those
    // differ from it in just that one way.
    const QByteArray buono = LeggiFileProva(m_buono);
    // the file of each case, made with the archive as it is; the archive changes after the backup
    const struct {
        const char *caso;
        // The files are made inside the loop, not while the table of cases is built. Each function
        // must therefore put back whatever it changes, or the next case would start from another
        // state.
        std::function<QString()> prepara;
        const char *messaggio;
        bool soloPostgres;
    } casi[] = {
        {"un altro archivio",
         [&] {
             // Creating and filling the other archive moves the program's connection to it. The
             // connection has to return to m_nome, because the digest and the restore that follow
             // work on the connected archive.
             const QString altro = m_nome + QStringLiteral("_altro");
             EXPECT_TRUE(CreaDatabase(altro));
             EXPECT_TRUE(ConnettiDatabase(altro));
             TListaCampiDef campi;
             AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
             EXPECT_TRUE(CreaTabella(QStringLiteral("estranea"), campi));
             EXPECT_TRUE(BackupDatabase(altro, cartella + QStringLiteral("altro.bak"), QString(), QString(), true));
             EXPECT_TRUE(ConnettiDatabase(m_nome));
             return cartella + QStringLiteral("altro.bak");
         },
         "non è un backup dell'archivio", false},
        {"un'altra edizione",
         [&] {
             // The Sigla changes only while the backup is made. Back at KQW, the program meets a
             // file of its own archive, by name, that was written as KQV.
             PrgConf.AppInfo.Sigla = QStringLiteral("KQV");
             EXPECT_TRUE(BackupDatabase(m_nome, cartella + QStringLiteral("kqv.bak"), QString(), QString(), true));
             PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
             return cartella + QStringLiteral("kqv.bak");
         },
         "non è un backup dell'archivio", false},
        {"tagliato",
         [&] {
             // Only the end is cut off, so the heading is still readable and the message speaks of
             // an incomplete backup rather than of a file that is no backup.
             EXPECT_TRUE(ScriviFileProva(cartella + QStringLiteral("tagliato.bak"), buono.left(buono.size() - 700)));
             return cartella + QStringLiteral("tagliato.bak");
         },
         "incompleto o danneggiato", false},
        {"alterato",
         [&] {
             QByteArray b = buono;
             // One bit is flipped past the middle. The size stays the same, so a comparison of
             // lengths alone would not notice.
             b[b.size() / 2 + 100] = static_cast<char>(b[b.size() / 2 + 100] ^ 0x20);
             EXPECT_TRUE(ScriviFileProva(cartella + QStringLiteral("alterato.bak"), b));
             return cartella + QStringLiteral("alterato.bak");
         },
         "incompleto o danneggiato", false},
        {"senza intestazione", [&] { return CopiaGrezza(QStringLiteral("grezzo.bak")); }, "non è un backup di un archivio", false},
        {"un testo", [&] {
             // The text opens like a heading but stops there, and gets the same answer as a raw
             // copy with no heading.
             EXPECT_TRUE(ScriviFileProva(cartella + QStringLiteral("testo.bak"), "RSP-BACKUP 1\narchivio=x\n"));
             return cartella + QStringLiteral("testo.bak");
         },
         "non è un backup di un archivio", false},
        {"una funzione",
         [&] {
             // The function exists only while the copy is made and is dropped right after, so the
             // file has an object the archive no longer holds.
             EXPECT_TRUE(Esegui(QStringLiteral("create function ") + schema + QStringLiteral(".f() returns integer language sql as 'select 1'")));
             const QString file = ConIntestazione(CopiaGrezza(QStringLiteral("f.copia")), cartella + QStringLiteral("funzione.bak"));
             EXPECT_TRUE(Esegui(QStringLiteral("drop function ") + schema + QStringLiteral(".f()")));
             return file;
         },
         "oggetti o istruzioni estranei", true},
        {"un trigger",
         [&] {
             EXPECT_TRUE(Esegui(QStringLiteral("create function ") + schema +
                                QStringLiteral(".t() returns trigger language plpgsql as 'begin return new; end'")));
             EXPECT_TRUE(Esegui(QStringLiteral("create trigger tr before insert on ") + schema +
                                QStringLiteral(".prova for each row execute function ") + schema + QStringLiteral(".t()")));
             const QString file = ConIntestazione(CopiaGrezza(QStringLiteral("t.copia")), cartella + QStringLiteral("trigger.bak"));
             // The cascade takes the trigger away together with its function.
             EXPECT_TRUE(Esegui(QStringLiteral("drop function ") + schema + QStringLiteral(".t() cascade")));
             return file;
         },
         "oggetti o istruzioni estranei", true},
        {"una tabella che l'archivio non ha, in una forma non accettata",
         [&] {
             // The default is computed by a call, one of the forms the reader of new tables does
             // not accept, so the message differs from the one for foreign objects.
             EXPECT_TRUE(Esegui(QStringLiteral("create table ") + schema + QStringLiteral(".nuova (key1 text default cast(now() as text))")));
             const QString file = ConIntestazione(CopiaGrezza(QStringLiteral("n.copia")), cartella + QStringLiteral("nuova.bak"));
             EXPECT_TRUE(Esegui(QStringLiteral("drop table ") + schema + QStringLiteral(".nuova")));
             return file;
         },
         "una tabella che l'archivio non ha, definita in una forma", true},
        {"le righe di un altro schema",
         [&] {
             // the accounts of another archive, in the same file
             const QString altro = schema + QStringLiteral("_conti");
             EXPECT_TRUE(Esegui(QStringLiteral("create schema ") + altro + QStringLiteral("; create table ") + altro +
                                QStringLiteral(".utenti (nome text); insert into ") + altro + QStringLiteral(".utenti values ('mario')")));
             const QString copia = cartella + QStringLiteral("due.copia");
             QProcess dump;
             // pg_dump is started here because CopiaGrezza copies the one archive only, while this
             // file needs two schemas.
             dump.start(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                                                    QStringLiteral("--schema=") + schema, QStringLiteral("--schema=") + altro,
                                                    QStringLiteral("--file=") + copia, m_archivio.Parametri().DatabaseServer});
             EXPECT_TRUE(dump.waitForFinished(LimiteAttesaMs) && dump.exitCode() == 0) << dump.readAllStandardError().toStdString();
             // The row is deleted after it went into the file. A count of 0 at the end therefore
             // proves that no attempt loaded it back.
             EXPECT_TRUE(Esegui(QStringLiteral("delete from ") + altro + QStringLiteral(".utenti")));
             return ConIntestazione(copia, cartella + QStringLiteral("due.bak"));
         },
         "oggetti o istruzioni estranei", true},
    };
    // Row C is not in m_buono, so the archive has three rows and the backup two. A restore that
    // ran by mistake would change the digest.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
    for (const auto &c : casi) {
        if (c.soloPostgres && !m_archivio.IsPostgres())
            continue;
        SCOPED_TRACE(c.caso);
        const QString file = c.prepara();
        ASSERT_FALSE(file.isEmpty());
        // Cleared after the file is made, so that the single message counted below belongs to the
        // restore. The digest is taken at the same point, since the preparation itself may change
        // the archive.
        host.Mostrati.clear();
        const QByteArray prima = Impronta();
        EXPECT_FALSE(RestoreDatabase(m_nome, file));
        // The count is asserted, not just expected, because the lines below read the first
        // message.
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QString::fromUtf8(c.messaggio))) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("L'archivio non è stato modificato"))) << host.TestiUniti().toStdString();
        EXPECT_EQ(Impronta(), prima);
        EXPECT_EQ(GetNomeDatabase(), m_nome);
    }
    // The second schema was created by the last case, which runs only on PostgreSQL, hence the
    // condition on the count and the clean-up.
    if (m_archivio.IsPostgres()) {
        // the other archive's table was never written
        EXPECT_EQ(RigheQuery(QStringLiteral("select count(*) from ") + schema + QStringLiteral("_conti.utenti")), QStringList{QStringLiteral("0")});
        EXPECT_TRUE(Esegui(QStringLiteral("drop schema ") + schema + QStringLiteral("_conti cascade")));
    }
    // and the archive's own whole backup is taken
    host.Mostrati.clear();
    ASSERT_TRUE(RestoreDatabase(m_nome, m_buono)) << host.TestiUniti().toStdString();
    // Two rows mean that C is gone and the contents really came from the backup.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// A backup whose rows were altered to carry SQL (after an end of rows psql would take, or as rows
// of another archive's table) executes none of it: the other archive and the archive itself are
// as they were, and the user reads why.
TEST_F(DbRestore, RigheContraffatteNonEseguiteNeAltroArchivioToccato)
{
    if (!m_archivio.IsPostgres())
        GTEST_SKIP() << "solo l'archivio su server legge un backup di pg_dump";
    TMessaggiScriptati host;
    const QString schema = m_nome.toLower();
    const QString altro = schema + QStringLiteral("_conti");
    // The other archive's table is created empty, so a single row found in it later can only have
    // come from a restore.
    ASSERT_TRUE(Esegui(QStringLiteral("create schema ") + altro + QStringLiteral("; create table ") + altro +
                       QStringLiteral(".tbl_accounts (nome text)")));
    // pg_dump's archive as a tar, whose members are the rows as text: the rows of "prova" rewritten
    TTarDiPgDump tar;
    ASSERT_NO_FATAL_FAILURE(tar.Estrai(m_archivio.Parametri().DatabaseServer, schema));
    ASSERT_TRUE(QFileInfo::exists(tar.RigheProva));
    const QByteArray originali = LeggiFileProva(tar.RigheProva);
    // The rows are cut before their end mark, because each case supplies its own ending after
    // them.
    const QByteArray righe = originali.left(originali.indexOf("\\.\n"));
    ASSERT_FALSE(righe.isEmpty());
    const QByteArray conti = (altro + QStringLiteral(".tbl_accounts")).toUtf8();
    // Most endings put a carriage return after the mark, so that a reader which accepts it as the
    // end would take the following lines as statements. The last one has no early mark and puts
    // the statements among the rows, where they do not have the fields of "prova".
    const struct {
        const char *caso;
        QByteArray coda;  // after the rows of "prova"
    } casi[] = {
        {"fine delle righe con un ritorno a capo", "\\.\r\nINSERT INTO " + conti + " VALUES ('intruso');\n\\.\n\n"},
        {"un COMMIT dopo la fine delle righe", "\\.\r\nCOMMIT;\nINSERT INTO " + conti + " VALUES ('intruso');\nCOMMIT;\n\\.\n\n"},
        {"righe per la tabella di un altro archivio",
         "\\.\r\nCOPY " + conti + " (nome) FROM stdin;\nintruso\n\\.\n\n"},
        {"una funzione", "\\.\r\nCREATE FUNCTION " + (altro + QStringLiteral(".f() RETURNS integer LANGUAGE sql AS 'select 1';\n")).toUtf8() +
                             "\\.\n\n"},
        {"un COMMIT tra le righe", "COMMIT;\nINSERT INTO " + conti + " VALUES ('intruso');\n\\.\n\n"},
    };
    // Added after the tar was made: the archive has three rows, the tar two.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        // rows ended as the end mark is, so that the server takes them as one newline style
        EXPECT_TRUE(ScriviFileProva(tar.RigheProva, (c.coda.startsWith("\\.\r") ? QByteArray(righe).replace("\n", "\r\n") : righe) + c.coda));
        tar.Ricomponi();
        // The heading is written over the changed tar, so it agrees with the contents and the
        // refusal has to come from reading the rows.
        const QString file = ConIntestazione(GetDirectoryBackup() + QStringLiteral("contraffatto.tar"),
                                             GetDirectoryBackup() + QStringLiteral("contraffatto.bak"));
        host.Mostrati.clear();
        const QByteArray prima = Impronta();
        EXPECT_FALSE(RestoreDatabase(m_nome, file));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("il ripristino non è stato eseguito"))) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("L'archivio non è stato modificato"))) << host.TestiUniti().toStdString();
        EXPECT_EQ(Impronta(), prima);
        EXPECT_EQ(GetNomeDatabase(), m_nome);
        // Both the inserted row and the new function would show up here: the first query counts
        // rows in the other table, the second counts functions in its schema.
        EXPECT_EQ(RigheQuery(QStringLiteral("select count(*) from ") + altro + QStringLiteral(".tbl_accounts")), QStringList{QStringLiteral("0")});
        EXPECT_EQ(RigheQuery(QStringLiteral("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                                            "where n.nspname = '") + altro + u'\''),
                  QStringList{QStringLiteral("0")});
    }
    // the tar untouched is the archive's backup all the same
    EXPECT_TRUE(ScriviFileProva(tar.RigheProva, originali));
    // The original rows go through the same packing and heading as the altered ones. Their success
    // shows that the refusals were due to the rows and not to the way the file was rebuilt.
    tar.Ricomponi();
    host.Mostrati.clear();
    ASSERT_TRUE(RestoreDatabase(m_nome, ConIntestazione(GetDirectoryBackup() + QStringLiteral("contraffatto.tar"),
                                                        GetDirectoryBackup() + QStringLiteral("intatto.bak"))))
        << host.TestiUniti().toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, importo from prova order by key1")),
              (QStringList{QStringLiteral("A|1.5"), QStringLiteral("B|2.5")}));
    EXPECT_TRUE(Esegui(QStringLiteral("drop schema ") + altro + QStringLiteral(" cascade")));
}

// On the office server the workstations work under roles of their own: a restore by the owner
// keeps what they were granted on the archive, and their sessions count as connections to it.
TEST_F(DbRestore, PermessiDellePostazioniConservatiEPostazioniContate)
{
    if (!m_archivio.IsPostgres())
        GTEST_SKIP() << "ruoli e permessi solo sull'archivio su server";
    TMessaggiScriptati host;
    const QString schema = m_nome.toLower();
    const QString titolare = schema + QStringLiteral("_titolare"), postazione = schema + QStringLiteral("_postazione");
    const QString db = m_archivio.Parametri().DatabaseServer;
    // A grant on all tables covers the tables that exist at that moment. If a restore dropped and
    // recreated them without giving the rights back, the role would lose its access, and the
    // queries below would count those tables.
    ASSERT_TRUE(Esegui(QStringLiteral("create role ") + titolare + QStringLiteral(" login password 'segreta'; create role ") + postazione +
                       QStringLiteral(" login password 'segreta'; grant usage on schema ") + schema + QStringLiteral(" to ") + postazione +
                       QStringLiteral("; grant select, insert, update, delete on all tables in schema ") + schema + QStringLiteral(" to ") +
                       postazione + QStringLiteral("; grant usage, select on all sequences in schema ") + schema + QStringLiteral(" to ") +
                       postazione));
    // Roles belong to the server, not to the schema, and would outlive the test. The guard also
    // runs when an assertion ends the test early. DROP OWNED comes first because a role that still
    // holds privileges cannot be dropped.
    const auto cleanup = qScopeGuard([&] {
        Esegui(QStringLiteral("drop owned by ") + postazione + QStringLiteral(", ") + titolare + QStringLiteral("; drop role ") + postazione +
               QStringLiteral("; drop role ") + titolare);
    });
    host.Mostrati.clear();
    ASSERT_TRUE(RestoreDatabase(m_nome, m_buono)) << host.TestiUniti().toStdString();
    // Counts the relations for which the privilege check fails. The CASE makes sure that the check
    // runs only on the kind asked for, 'r' for tables and 'S' for sequences. Other kinds count as
    // true and drop out, so 0 is the good result.
    const QString sequenze = QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                            "where n.nspname = '") + schema + QStringLiteral("' and not case when c.relkind = '%1' then %2 else true end");
    EXPECT_EQ(RigheQuery(sequenze.arg(u'r').arg(QStringLiteral("has_table_privilege('") + postazione +
                                                 QStringLiteral("', c.oid, 'SELECT, INSERT, UPDATE, DELETE')"))),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(RigheQuery(sequenze.arg(u'S').arg(QStringLiteral("has_sequence_privilege('") + postazione + QStringLiteral("', c.oid, 'USAGE')"))),
              QStringList{QStringLiteral("0")});
    // Makes sure there are tables or sequences to check, since on an empty schema the two counts
    // above would be 0 without proving anything.
    EXPECT_EQ(RigheQuery(QStringLiteral("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace where n.nspname = '") +
                         schema + QStringLiteral("' and c.relkind in ('r', 'S')")) != QStringList{QStringLiteral("0")},
              true);
    // a workstation's session, seen by the owner who is no superuser
    TDBParams comeTitolare = m_archivio.Parametri(), comePostazione = m_archivio.Parametri();
    comeTitolare.Username = titolare;
    comePostazione.Username = postazione;
    comeTitolare.Password = comePostazione.Password = QStringLiteral("segreta");
    // This connection stays open until the end of the test, because the list of users read below
    // must find its session.
    TAltraPostazione altra(comePostazione);
    ASSERT_TRUE(altra.Esegui(QStringLiteral("select 1 from prova")));
    // The list is asked for over a separate connection logged in as the owner. The program's own
    // connection uses other credentials and would not show what that role can see.
    TConnessionePrivata connessione(UniDB->Dialetto().NomeDriver());
    UniDB->Dialetto().ApriServer(connessione.Db(), comeTitolare);
    QStringList ruoli;
    for (const TUtenteConnesso &u : UniDB->Dialetto().UtentiConnessi(connessione.Db(), comeTitolare))
        ruoli << u.LoginName;
    EXPECT_TRUE(ruoli.contains(postazione)) << ruoli.join(u',').toStdString() << " in " << db.toStdString();
    EXPECT_TRUE(ruoli.contains(titolare)) << ruoli.join(u',').toStdString();
}

// A backup restored into an archive just created, which lacks a table made only on first use, brings
// that table back with its rows, types, key and identity; a table of the backup defined in any other
// shape refuses the backup whole.
TEST_F(DbRestore, TabellaAssenteNellArchivioNuovoCreataDalBackupSoloSeInFormaSemplice)
{
    if (!m_archivio.IsPostgres())
        GTEST_SKIP() << "solo l'archivio su server legge un backup di pg_dump";
    TMessaggiScriptati host;
    const QString schema = m_nome.toLower();
    const QString extra = schema + QStringLiteral(".extra");
    // Describes each column as one line of text, so that two states of the table compare as lists.
    // The key gives "riga bigint nn id": name, type, not null, identity. Collation and default
    // follow in the same way where a column has them.
    const QString tipi = QStringLiteral("select a.attname || ' ' || format_type(a.atttypid, a.atttypmod) || case when a.attnotnull then ' nn' "
                                        "else '' end || coalesce(' ' || co.collname, '') || case when a.attidentity <> '' then ' id' else '' end "
                                        "|| coalesce(' ' || pg_get_expr(d.adbin, d.adrelid), '') from pg_attribute a "
                                        "left join pg_collation co on co.oid = a.attcollation and a.attcollation <> 100 "
                                        "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum "
                                        "where a.attrelid = cast('") + extra + QStringLiteral("' as regclass) and a.attnum > 0 order by a.attnum");
    const QString chiavi = QStringLiteral("select pg_get_indexdef(indexrelid) from pg_index where indrelid = cast('") + extra +
                           QStringLiteral("' as regclass) order by 1");
    // The bytes are read as hexadecimal text, so that a zero byte or an empty value compares
    // reliably.
    const QString righe = QStringLiteral("select riga, nome, importo, giorno, quando, flag, encode(dati, 'hex'), n, codice from ") + extra +
                          QStringLiteral(" order by riga");
    // The values are those a text format can easily spoil: quotes, a backslash, a line break
    // inside a field, nulls beside an empty byte string, a zero byte and the largest 32-bit
    // integer. The null amount must also stay null instead of taking the default 0.
    ASSERT_TRUE(Esegui(QStringLiteral("create table ") + extra + QStringLiteral(" (riga bigint generated always as identity primary key, "
                       "nome varchar(20) collate ") + schema + QStringLiteral(".ci default '' not null, importo numeric(12,2) default 0, "
                       "giorno date, quando timestamp, flag boolean, dati bytea, n integer, codice character(3)); create unique index "
                       "extra_nome on ") + extra + QStringLiteral(" (nome); insert into ") + extra +
                       QStringLiteral(" (nome, importo, giorno, quando, flag, dati, n, codice) values ('Caffè ''d''\\oro', 12.5, '2025-01-31', "
                       "'2025-02-01 10:11:12', true, '\\x00ff', -7, 'A1'), ('riga\ndue', null, null, null, false, null, null, null), "
                       "('terza', 0.01, '1999-12-31', null, null, '', 2147483647, 'ZZZ')")));
    // Read before the table is dropped, as the reference for the restored one. The check on three
    // rows keeps the later comparisons from passing on empty results.
    const QStringList tipiPrima = RigheQuery(tipi), chiaviPrima = RigheQuery(chiavi), righePrima = RigheQuery(righe);
    ASSERT_EQ(righePrima.size(), 3);
    const QString copia = ConIntestazione(CopiaGrezza(QStringLiteral("extra.dump")), GetDirectoryBackup() + QStringLiteral("extra.bak"));
    // the archive as a new server has it: the table not yet made
    ASSERT_TRUE(Esegui(QStringLiteral("drop table ") + extra));
    ASSERT_TRUE(RestoreDatabase(m_nome, copia)) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    EXPECT_EQ(RigheQuery(tipi), tipiPrima);
    EXPECT_EQ(RigheQuery(chiavi), chiaviPrima);
    EXPECT_EQ(RigheQuery(righe), righePrima);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    // the identity goes on after the keys restored
    ASSERT_TRUE(Esegui(QStringLiteral("insert into ") + extra + QStringLiteral(" (nome) values ('quarta')")));
    // The restored keys are 1 to 3, so the identity must give 4 and not start over. The row is
    // stored as 'quarta' and searched as 'QUARTA', which finds it only if the collation came back
    // with the column.
    EXPECT_EQ(RigheQuery(QStringLiteral("select riga from ") + extra + QStringLiteral(" where nome = 'QUARTA'")), QStringList{QStringLiteral("4")});
    // The loop below creates the table again in other shapes, so the name must be free.
    ASSERT_TRUE(Esegui(QStringLiteral("drop table ") + extra));

    // tables of other shapes, as pg_dump writes them: none is created, nothing is loaded
    const struct {
        const char *caso;
        QString definizione;
    } casi[] = {
        {"un valore predefinito calcolato", QStringLiteral(" (nome text default upper('x'))")},
        {"un tipo non ammesso", QStringLiteral(" (nome text[], n integer)")},
        {"un nome con le virgolette", QStringLiteral(" (\"no\"\"me\" text)")},
        {"un nome in maiuscolo", QStringLiteral(" (\"Nome\" text)")},
        {"un vincolo di controllo", QStringLiteral(" (n integer check (n > 0))")},
        {"una colonna seriale", QStringLiteral(" (n serial primary key)")},
        {"un'altra collazione", QStringLiteral(" (nome text collate \"C\")")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        // The table exists just long enough to be copied. It is dropped before the restore, which
        // then finds it in the backup but not in the archive and has to judge its definition.
        ASSERT_TRUE(Esegui(QStringLiteral("create table ") + extra + c.definizione));
        const QString file = ConIntestazione(CopiaGrezza(QStringLiteral("forma.dump")), GetDirectoryBackup() + QStringLiteral("forma.bak"));
        ASSERT_TRUE(Esegui(QStringLiteral("drop table ") + extra));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
        host.Mostrati.clear();
        // The digest follows the insertion of C, so it describes an archive that differs from the
        // backup.
        const QByteArray prima = Impronta();
        EXPECT_FALSE(RestoreDatabase(m_nome, file));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("definita in una forma che il programma non accetta: il ripristino "
                                                                       "non è stato eseguito"))) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("L'archivio non è stato modificato"))) << host.TestiUniti().toStdString();
        EXPECT_EQ(Impronta(), prima);
        // The name patterns cover the table and any sequence made for it, such as the one a serial
        // column brings. Looking in the catalogue shows that nothing was created, not even empty.
        EXPECT_EQ(RigheQuery(QStringLiteral("select count(*) from pg_class where relname = 'extra' or relname like 'extra%seq'")),
                  QStringList{QStringLiteral("0")});
        // Back to two rows, so each case starts from the same archive.
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"C\"")));
    }
}

// A backup killed at the moment it replaces the older copy of the same name leaves the older copy
// or the new one, whole; what it left midway goes at the next backup.
TEST_F(DbRestore, BackupUccisoMentreSostituisceLasciaLaCopiaVecchiaOLaNuova)
{
    TMessaggiScriptati host;
    const TDBParams &p = m_archivio.Parametri();
    // The number of rows tells which copy survived: the older one has 2, the newer 3. Stopped at
    // "sostituzione" the older file is still in place, at "sostituito" the newer one already is.
    const struct {
        const char *momento;
        int righe;
    } casi[] = {{"sostituzione", 2}, {"sostituito", 3}};
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.momento);
        // Runs over whatever the previous case left behind, so a leftover that got in the way of
        // the next backup would show here.
        ASSERT_TRUE(BackupDatabase(m_nome, m_buono, QStringLiteral("Backup"), QStringLiteral("Prova"), true));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"C\"")));
        ASSERT_TRUE(BackupDatabase(m_nome, m_buono, QStringLiteral("Backup"), QStringLiteral("Prova"), true));  // 2 rows
        // With C back the archive has three rows, while the file just written has two. The
        // helper's backup is the one meant to replace it.
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
        QProcess aiuto;
        // The backup runs in a process of its own, because killing it leaves no chance to tidy up.
        // The helper prints "A META" when it reaches the moment asked for, and the kill waits for
        // that line instead of relying on timing.
        aiuto.start(ProgrammaAiuto(AIUTO_BACKUP), {m_archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                   p.CartellaSQLite, m_nome, QString::fromLatin1(c.momento), m_buono});
        ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
        ASSERT_EQ(aiuto.readAllStandardOutput().trimmed(), QByteArray("A META"));
        aiuto.kill();
        ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
        ASSERT_TRUE(QFileInfo::exists(m_buono));
        ASSERT_TRUE(RestoreDatabase(m_nome, m_buono)) << host.TestiUniti().toStdString();
        EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), c.righe);
        // After the older copy C is missing, after the newer one it is there. Deleting and
        // inserting brings both cases to exactly one row C for the next round.
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"C\"")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// The day's backup killed midway; the next start makes it, whole, and clears what was left.
TEST_F(DbRestore, BackupGiornalieroUccisoPoiRiavvio)
{
    TMessaggiScriptati host;
    const TDBParams &p = m_archivio.Parametri();
    const QString cartella = GetDirectoryBackup();
    QProcess aiuto;
    aiuto.start(ProgrammaAiuto(AIUTO_BACKUP), {m_archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                               p.CartellaSQLite, m_nome, QStringLiteral("sostituzione"), QStringLiteral("giornaliero")});
    ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
    ASSERT_EQ(aiuto.readAllStandardOutput().trimmed(), QByteArray("A META"));
    aiuto.kill();
    ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
    const QString giorno = NomeFileBackupGiornaliero(UniDB->GetNomeIstanza(), m_nome, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    // The backup was stopped before its file took the day's name, so the folder must not show a
    // finished copy of the day.
    EXPECT_FALSE(QFileInfo::exists(cartella + giorno));
    // its new file, beside the day's name
    const QStringList lasciati = QDir(cartella).entryList({u'.' + giorno + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(lasciati.size(), 1);

    PrgConf.Impostazioni.SuDisco.EseguiBackup = true;
    PrgConf.Impostazioni.Globale.GiorniBackup = 15;
    ASSERT_TRUE(EseguiBackupGiornaliero(mbGiornaliero)) << host.TestiUniti().toStdString();
    // Only the day's file may remain beside the one from the set-up, which proves that the
    // unfinished file was cleared. Hidden files are listed again for that reason.
    QStringList file = QDir(cartella).entryList(QDir::Files | QDir::Hidden);
    file.removeOne(QStringLiteral("buono.bak"));
    EXPECT_EQ(file, QStringList{giorno});
    // With the table emptied, the two rows counted after the restore can only come from the day's
    // file.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova")));
    ASSERT_TRUE(RestoreDatabase(m_nome, cartella + giorno)) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    // the exit backup keeps the day's copy and writes its own
    PrgConf.Impostazioni.Globale.BackupUscita = true;
    ASSERT_TRUE(EseguiBackupGiornaliero(mbUscita)) << host.TestiUniti().toStdString();
    file = QDir(cartella).entryList(QDir::Files);
    // The three files are the backup from the set-up, the day's copy and the one made on exit.
    EXPECT_EQ(file.size(), 3) << file.join(u' ').toStdString();
    EXPECT_TRUE(file.contains(giorno));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// A backup while another workstation saves every 20 ms ends, with the archive as it was when it
// began: whole, restorable, with the rows of the saves made before it and none of the later ones
// missing a part. The saver runs until the backup has ended: it must still be saving then.
TEST_F(DbRestore, BackupFinisceMentreUnAltraPostazioneSalva)
{
    TMessaggiScriptati host;
    const TDBParams &p = m_archivio.Parametri();
    // An archive larger than what a copy gets through between two saves.
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("numero"), tcInteger, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("salvataggi"), campi));
    TListaCampiDef grandi;
    AggiungiCampoListaCampi(grandi, QStringLiteral("numero"), tcInteger, 0);
    AggiungiCampoListaCampi(grandi, QStringLiteral("testo"), tcMemo, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("grande"), grandi));
    // 48 blocks of 1000 rows with 1000 characters each make about 48 million characters. The
    // letters are random because repeated text would compress to little, and the fixed seed gives
    // the same rows at every run.
    constexpr int Blocchi = 48, PerBlocco = 1000;
    QRandomGenerator caso(98);
    {
        // All blocks go into one transaction, and the scope ends it before the saving process
        // starts. On SQLite that process could not write while this transaction was open.
        TLivelloTransazione livello;
        ASSERT_TRUE(livello.Iniziato());
        for (int b = 0; b < Blocchi; ++b) {
            QVariantList valori;
            for (int i = 0; i < PerBlocco; ++i) {
                QString testo(1000, u' ');
                for (QChar &c : testo)
                    c = QChar(u'a' + caso.bounded(26));
                // Numbers run from 0 to 47999 across the blocks. Each statement takes 2000 values,
                // two for each of its 1000 rows, in the order of the placeholders.
                valori << b * PerBlocco + i << testo;
            }
            ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into grande (numero, testo) values ") +
                                            QStringList(PerBlocco, QStringLiteral("(?, ?)")).join(QStringLiteral(", ")),
                                        valori));
        }
        ASSERT_TRUE(livello.Consolida());
    }
    QProcess salva;
    salva.start(ProgrammaAiuto(AIUTO_SALVATAGGI), {m_archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                                     p.CartellaSQLite, m_nome, QStringLiteral("D1"), QStringLiteral("continui")});
    // The backup starts only after the helper has said that it is saving, otherwise it could be
    // over before the first save.
    ASSERT_TRUE(salva.waitForReadyRead(LimiteAttesaMs)) << salva.readAllStandardError().toStdString();
    ASSERT_EQ(salva.readLine().trimmed(), QByteArray("avviato"));
    const QString file = GetDirectoryBackup() + QStringLiteral("durante.bak");
    const bool fatto = BackupDatabase(m_nome, file, QStringLiteral("Backup"), QStringLiteral("Prova"), true);
    // Noted before the kill, which would change it. The result of the backup is asserted only once
    // the helper has ended, so a failure leaves no process behind.
    const bool ancoraInCorso = salva.state() == QProcess::Running;
    salva.kill();
    ASSERT_TRUE(salva.waitForFinished(LimiteAttesaMs));
    ASSERT_TRUE(fatto) << host.TestiUniti().toStdString();
    EXPECT_TRUE(ancoraInCorso) << salva.readAllStandardOutput().toStdString() << salva.readAllStandardError().toStdString();
    // Counted after the last save and before the restore replaces the rows, as the upper bound for
    // what the backup may hold.
    const int salvati = GetNumeroRecord(QStringLiteral("salvataggi"));
    ASSERT_TRUE(RestoreDatabase(m_nome, file)) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("grande")), Blocchi * PerBlocco);
    // The sum finds a row lost or doubled that a count alone might miss. It is 48000 * 47999 / 2 =
    // 1151976000, and the product before the division exceeds a 32-bit integer, hence qint64.
    EXPECT_EQ(RigheQuery(QStringLiteral("select count(*), sum(numero) from grande")),
              QStringList{QString::number(Blocchi * PerBlocco) + u'|' + QString::number(qint64{Blocchi * PerBlocco} * (Blocchi * PerBlocco - 1) / 2)});
    // the saves up to the moment of the copy, each whole: numbered 1..n without a gap
    const int copiati = GetNumeroRecord(QStringLiteral("salvataggi"));
    EXPECT_GE(copiati, 1);
    EXPECT_LE(copiati, salvati);
    // The saves are numbered from 1, so a highest number equal to the count means that none is
    // missing in between.
    EXPECT_EQ(RigheQuery(QStringLiteral("select max(numero) from salvataggi")), QStringList{QString::number(copiati)});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

namespace {

// The next line a helper prints, without its end; empty when it printed none within the limit.
QByteArray rigaDiAiuto(QProcess &aiuto)
{
    // One wait may deliver only part of a line, so the loop goes on until a line end has arrived.
    // The limit applies to each wait, and a helper that ends without printing gives an empty
    // result too.
    while (!aiuto.canReadLine())
        if (!aiuto.waitForReadyRead(LimiteAttesaMs))
            return {};
    return aiuto.readLine().trimmed();
}

// A line to a helper and its answer.
QByteArray comandaAiuto(QProcess &aiuto, const QByteArray &comando)
{
    // An empty command still sends a line end. The tests use it to ask a helper for its next save.
    aiuto.write(comando + '\n');
    return rigaDiAiuto(aiuto);
}

// The limits of a restore as a test sets them, given back at its end.
class TLimitiRipristinoProva {
public:
    // LimitiRipristino gives access to values shared by the whole program. The copy must be taken
    // before a test changes them, so the object is declared at the start of the test, and its
    // destructor puts them back even when an assertion ends the test early.
    TLimitiRipristinoProva() : m_prima(LimitiRipristino()) {}
    ~TLimitiRipristinoProva() { LimitiRipristino() = m_prima; }

private:
    TLimitiRipristino m_prima;
};

} // namespace

// A restore beside a workstation stopped inside its save waits for it at most its limit, showing
// who holds the archive and letting the user give up, then names it; the archive is as it was and
// the declarant the restore took goes back to that workstation, which saves again. After a restore
// that replaced the archive its save is refused, saying so.
TEST_F(DbRestore, SalvataggioFermoSuUnAltraPostazioneAttesoEntroIlLimiteENominato)
{
    TMessaggiScriptati host;
    const TLimitiRipristinoProva limiti;
    const TDBParams &p = m_archivio.Parametri();
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("numero"), tcInteger, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("salvataggi"), campi));
    // Replaces the backup of the set-up with one that also holds the still empty "salvataggi". The
    // final count of 0 rests on this.
    ASSERT_TRUE(BackupDatabase(m_nome, m_buono, QStringLiteral("Backup"), QStringLiteral("Prova"), true));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
    const QString backend = m_archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    QProcess fermo;
    // In this mode the helper moves one step for each line it receives, which lets the test hold
    // it at a chosen point. It answers "preso" when it is ready and "in transazione" once its save
    // is open.
    fermo.start(ProgrammaAiuto(AIUTO_SALVATAGGI), {backend, p.CartellaSQLite, m_nome, QStringLiteral("D1"), QStringLiteral("richiesta")});
    ASSERT_EQ(rigaDiAiuto(fermo), QByteArray("preso")) << fermo.readAllStandardError().toStdString();
    ASSERT_EQ(comandaAiuto(fermo, "sospendi"), QByteArray("in transazione")) << fermo.readAllStandardError().toStdString();
    // Rows and process number are noted while the save is suspended, to be compared with the
    // archive and the messages after both failed attempts.
    const QStringList righe = RigheQuery(QStringLiteral("select key1, importo from prova order by key1"));
    const QString processo = QStringLiteral("processo ") + QString::number(fermo.processId());

    // the limit passes without a window
    LimitiRipristino().AttesaMs = 1000;
    EXPECT_FALSE(RestoreDatabase(m_nome, m_buono));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    const QString detto = host.Mostrati[0].Contenuto;
    EXPECT_TRUE(detto.contains(QStringLiteral("non è stato eseguito: un'altra postazione ha un salvataggio in corso sull'archivio e non "
                                              "lo ha concluso entro 1 secondo.")))
        << detto.toStdString();
    EXPECT_TRUE(detto.contains(QStringLiteral("L'archivio non è stato modificato."))) << detto.toStdString();
    EXPECT_TRUE(detto.contains(QStringLiteral("Postazione che sta salvando: "))) << detto.toStdString();
    EXPECT_TRUE(detto.contains(processo)) << detto.toStdString();
    // an embedded archive's process named by its workstation
    if (!m_archivio.IsPostgres())
        EXPECT_TRUE(detto.contains(QStringLiteral("utente - PC-DUE"))) << detto.toStdString();

    // the user gives up in the window, which showed who holds the archive
    LimitiRipristino().AttesaMs = 60000;
    host.Mostrati.clear();
    QList<TAttesaLock> viste;
    // The function stands in for the waiting window. It tries the lock again until it is obtained
    // or the user confirms giving up, and keeps a copy of the state at each failed attempt. It
    // refers to local variables of this test, so it is removed right after the restore.
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        while (!a.Prova()) {
            viste << a;
            // The answer is set before the question is asked, because ConfermaChiusura shows the
            // question and needs the reply at once.
            host.Rispondi(100);  // "Interrompere l'operazione?": Sì
            if (a.ConfermaChiusura(true))
                return false;
        }
        return true;
    });
    EXPECT_FALSE(RestoreDatabase(m_nome, m_buono));
    ImpostaFinestraAttesaLock(nullptr);
    // The first failed attempt already led to giving up, so a second entry would mean that the
    // answer was not honoured.
    ASSERT_EQ(viste.size(), 1);
    EXPECT_TRUE(viste[0].AbortLockOp);
    EXPECT_TRUE(viste[0].LabelInfo.contains(QStringLiteral("in attesa: un'altra postazione sta salvando"))) << viste[0].LabelInfo.toStdString();
    ASSERT_EQ(viste[0].LockList.size(), 1);
    EXPECT_TRUE(viste[0].LockList[0].Valore.contains(processo)) << viste[0].LockList[0].Valore.toStdString();
    // The first message is the question put to the user, the second the outcome of the restore.
    ASSERT_EQ(host.Mostrati.size(), 2) << host.TestiUniti().toStdString();
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Interrompere l'operazione?"));
    EXPECT_TRUE(host.Mostrati[1].Contenuto.contains(QStringLiteral("l'attesa del salvataggio in corso su un'altra postazione è stata "
                                                                   "interrotta")))
        << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[1].Contenuto.contains(processo)) << host.TestiUniti().toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, importo from prova order by key1")), righe);

    // the save ends, and the workstation saves again under the declarant it held
    EXPECT_EQ(comandaAiuto(fermo, ""), QByteArray("salvato")) << fermo.readAllStandardError().toStdString();
    EXPECT_EQ(comandaAiuto(fermo, ""), QByteArray("salvato")) << fermo.readAllStandardError().toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, numero from salvataggi order by numero")),
              (QStringList{QStringLiteral("D1|1"), QStringLiteral("D1|2")}));

    // a restore that replaces the archive: their saves are refused, and they are told why
    host.Mostrati.clear();
    // No save is open any more, so the same backup now goes through without waiting.
    ASSERT_TRUE(RestoreDatabase(m_nome, m_buono)) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    EXPECT_EQ(comandaAiuto(fermo, ""), QByteArray("rifiutato"));
    // Closing the channel tells the helper that no more commands will come, and it ends by itself.
    // Its error text is read after that.
    fermo.closeWriteChannel();
    ASSERT_TRUE(fermo.waitForFinished(LimiteAttesaMs));
    const QString errori = QString::fromUtf8(fermo.readAllStandardError());
    EXPECT_TRUE(errori.contains(QStringLiteral("Un ripristino dell'archivio eseguito da un'altra postazione ha sostituito questi dati")))
        << errori.toStdString();
    // The refusal must name the restore as its cause, not a lost connection, which would call for
    // a different reaction from the user.
    EXPECT_FALSE(errori.contains(QStringLiteral("interruzione del collegamento"))) << errori.toStdString();
    // The backup held no saves, and the refused one added none to the restored table.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("salvataggi")), 0);
}

// A backup made before a table existed (a backup of an earlier version) is restored whole, and the
// table it lacks keeps its rows, keys and indexes as they were: never emptied, and the user is told.
TEST_F(DbRestore, TabellaAssenteNelBackupRestaComEraENominata)
{
    TMessaggiScriptati host;
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("nome"), tcText, 40);
    // Created after m_buono was made, so the backup knows nothing of this table.
    ASSERT_TRUE(CreaTabella(QStringLiteral("tbl_accounts"), campi));
    ASSERT_TRUE(CreaIndice(QStringLiteral("tbl_accounts")));
    // The row "ugo" is inserted last and deleted, so the highest key given no longer has a row.
    // Row A of "prova" is removed to make the restore visible.
    for (const char *riga : {"insert into tbl_accounts (key1, nome) values (\"mario\", \"Mario\")",
                             "insert into tbl_accounts (key1, nome) values (\"anna\", \"Anna\")",
                             "insert into tbl_accounts (key1, nome) values (\"ugo\", \"Ugo\")", "delete from tbl_accounts where key1 = \"ugo\"",
                             "delete from prova where key1 = \"A\""})
        ASSERT_TRUE(EseguiSQL(QString::fromLatin1(riga)));
    // The key column is part of the comparison, so rows put back under new keys would not pass.
    const QString conti = QStringLiteral("select redditi_id, key1, nome from tbl_accounts order by redditi_id");
    const QStringList prima = RigheQuery(conti);
    const QStringList indici = RigheQuery(m_archivio.IsPostgres()
                                              ? QStringLiteral("select indexname from pg_indexes where tablename = 'tbl_accounts' order by 1")
                                              : QStringLiteral("select name from sqlite_master where tbl_name = 'tbl_accounts' and type = 'index' "
                                                               "order by 1"));
    // Without this check two empty lists would compare equal later on.
    ASSERT_FALSE(indici.isEmpty());

    ASSERT_TRUE(RestoreDatabase(m_nome, m_buono)) << host.TestiUniti().toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, importo from prova order by key1")),
              (QStringList{QStringLiteral("A|1.5"), QStringLiteral("B|2.5")}));
    EXPECT_EQ(RigheQuery(conti), prima);
    EXPECT_EQ(RigheQuery(m_archivio.IsPostgres()
                             ? QStringLiteral("select indexname from pg_indexes where tablename = 'tbl_accounts' order by 1")
                             : QStringLiteral("select name from sqlite_master where tbl_name = 'tbl_accounts' and type = 'index' order by 1")),
              indici);
    // The restore succeeded, yet one message is due, a warning that names the table left as it
    // was.
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Il backup non contiene la tabella tbl_accounts, che è rimasta "
                                                                   "com'era prima del ripristino")))
        << host.TestiUniti().toStdString();
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Attenzione);
    // a key given before (the row deleted) is never given again
    const qint64 ultima = RigheQuery(QStringLiteral("select max(redditi_id) from tbl_accounts")).value(0).toLongLong();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into tbl_accounts (key1, nome) values (\"ugo\", \"Ugo\")")));
    EXPECT_GT(RigheQuery(QStringLiteral("select max(redditi_id) from tbl_accounts")).value(0).toLongLong(), ultima + 1);
}

// pg_restore stopped by a signal at any moment of a restore (reading the backup's index, before its
// rows, halfway through them) leaves the archive as it was, and the user reads that the program
// stopped: the backup, whole against its digest, is not called damaged.
TEST_F(DbRestore, PgRestoreFermatoNonDichiaraDanneggiatoIlBackup)
{
    if (!m_archivio.IsPostgres())
        GTEST_SKIP() << "solo l'archivio su server si ripristina con pg_restore";
    TMessaggiScriptati host;
    // The real program is located before PATH changes. Looked up later, the name would lead to the
    // script itself.
    const QString vero = QStandardPaths::findExecutable(QStringLiteral("pg_restore"));
    ASSERT_FALSE(vero.isEmpty());
    const QByteArray percorso = qgetenv("PATH");
    // PATH belongs to the whole process, so the guard puts it back even when an assertion ends the
    // test.
    const auto ripristina = qScopeGuard([&] { qputenv("PATH", percorso); });
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    // The folder goes in front, so that its script is found before the real program, which stays
    // reachable behind it.
    qputenv("PATH", QFile::encodeName(cartella.path()) + ':' + percorso);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
    // Each script kills its own shell with signal 9 at one kind of call and hands every other call
    // to the real program. The third first lets the output through up to the COPY heading and adds
    // "1" and a tab, so the reader is left with half a row.
    const struct {
        const char *caso;
        QByteArray azione;  // of the program in place of pg_restore: the real one is "$vero"
    } casi[] = {
        {"leggendo l'indice", "case \"$*\" in *--list*) kill -9 $$;; esac\nexec \"$vero\" \"$@\"\n"},
        {"prima delle righe", "case \"$*\" in *--data-only*) kill -9 $$;; esac\nexec \"$vero\" \"$@\"\n"},
        {"a metà di una riga",
         "case \"$*\" in *--data-only*) \"$vero\" \"$@\" | sed -n '1,/^COPY /p'; printf '1\\t'; kill -9 $$;; esac\nexec \"$vero\" \"$@\"\n"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(ScriviFileProva(cartella.filePath(QStringLiteral("pg_restore")),
                                    "#!/bin/sh\nvero='" + QFile::encodeName(vero) + "'\n" + c.azione, true));
        host.Mostrati.clear();
        const QByteArray prima = Impronta();
        EXPECT_FALSE(RestoreDatabase(m_nome, m_buono));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        const QString detto = host.Mostrati[0].Contenuto;
        // The message must blame the stopped program. The half row of the third case would, taken
        // alone, look like damaged contents.
        EXPECT_TRUE(detto.contains(QStringLiteral("non è stato eseguito: il programma pg_restore di PostgreSQL si è fermato prima di finire")))
            << detto.toStdString();
        EXPECT_TRUE(detto.contains(QStringLiteral("L'archivio non è stato modificato e il file di backup non risulta danneggiato")))
            << detto.toStdString();
        EXPECT_FALSE(detto.contains(QStringLiteral("incompleto o danneggiato"))) << detto.toStdString();
        EXPECT_EQ(Impronta(), prima);
    }
    // the program whole again: the same backup is restored
    QFile::remove(cartella.filePath(QStringLiteral("pg_restore")));
    host.Mostrati.clear();
    ASSERT_TRUE(RestoreDatabase(m_nome, m_buono)) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
}

// A backup whose rows were altered so that the server would end a table's rows early ("\." at a
// row's end: four rows in, two restored) or join two lines, and a backup holding a row longer than
// a restore takes into memory, are refused whole, saying why; the archive is as it was.
TEST_F(DbRestore, RigheChiuseInAnticipoOTroppoLungheRifiutate)
{
    if (!m_archivio.IsPostgres())
        GTEST_SKIP() << "solo l'archivio su server legge un backup di pg_dump";
    TMessaggiScriptati host;
    const TLimitiRipristinoProva limiti;
    const QString schema = m_nome.toLower();
    // With C and D the table has four rows, enough for an early end after the second to lose some.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"C\", 3)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"D\", 4)")));
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("testo"), tcMemo, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("note"), campi));
    // One value of 1536 * 1024 characters makes a row of about 1.5 MB, between the limit of 1 MB
    // that must refuse it and the 2 MB that must accept it.
    ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into note (key1, testo) values (?, ?)"),
                                {QStringLiteral("N"), QString(1536 * 1024, u'x')}));
    // pg_dump's archive as a tar, whose members are the rows as text
    TTarDiPgDump tar;
    ASSERT_NO_FATAL_FAILURE(tar.Estrai(m_archivio.Parametri().DatabaseServer, schema));
    const QByteArray originali = LeggiFileProva(tar.RigheProva);
    // Confirms that each row takes one line, which the position of the second line end below
    // depends on.
    ASSERT_EQ(originali.left(originali.indexOf("\\.\n")).count('\n'), 4) << originali.toStdString();
    // the second row's line ending as given
    const auto secondaRigaFinisceCon = [&](const QByteArray &fine) {
        // Finds the second line end and puts the given text just before it. With "\." the second
        // row seems to close the table, with a single backslash it runs on into the third.
        const qsizetype a = originali.indexOf('\n', originali.indexOf('\n') + 1);
        return originali.left(a) + fine + originali.mid(a);
    };
    const struct {
        const char *caso;
        QByteArray righe;
        qint64 rigaMassima;
        const char *messaggio;
    } casi[] = {
        {"\\. alla fine di una riga", secondaRigaFinisceCon("\\."), LimitiRipristino().RigaMassima, "oggetti o istruzioni estranei"},
        {"\\ prima della fine di una riga", secondaRigaFinisceCon("\\"), LimitiRipristino().RigaMassima, "oggetti o istruzioni estranei"},
        {"una riga oltre il limite", originali, 1024 * 1024, "nella tabella note una riga più lunga di 1 MB"},
    };
    // The archive keeps three rows against the four of the backup, so a restore is visible in the
    // count at the end.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"D\"")));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(ScriviFileProva(tar.RigheProva, c.righe));
        tar.Ricomponi();
        const QString file = ConIntestazione(GetDirectoryBackup() + QStringLiteral("contraffatto.tar"),
                                             GetDirectoryBackup() + QStringLiteral("contraffatto.bak"));
        LimitiRipristino().RigaMassima = c.rigaMassima;
        host.Mostrati.clear();
        const QByteArray prima = Impronta();
        EXPECT_FALSE(RestoreDatabase(m_nome, file));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QString::fromUtf8(c.messaggio))) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("il ripristino non è stato eseguito"))) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("L'archivio non è stato modificato"))) << host.TestiUniti().toStdString();
        EXPECT_EQ(Impronta(), prima);
    }
    // the same backup within the limit is restored whole
    host.Mostrati.clear();
    // The last case packed the original rows, so the tar on disk is whole. At 2 MB the 1.5 MB row
    // passes, and the same contents that were refused are now accepted.
    LimitiRipristino().RigaMassima = 2 * 1024 * 1024;
    ASSERT_TRUE(RestoreDatabase(m_nome, ConIntestazione(GetDirectoryBackup() + QStringLiteral("contraffatto.tar"),
                                                        GetDirectoryBackup() + QStringLiteral("intatto.bak"))))
        << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 4);
    // The length shows that the long value arrived uncut.
    EXPECT_EQ(RigheQuery(QStringLiteral("select length(testo) from note")), QStringList{QString::number(1536 * 1024)});
}

// A program killed inside a restore leaves its temporary folder with the backup's copy; the next
// start removes it, and leaves alone the folder of a program still running.
TEST_F(DbRestore, ResiduiDiUnRipristinoUccisoRimossiAllAvvioSuccessivo)
{
    TMessaggiScriptati host;
    const TDBParams &p = m_archivio.Parametri();
    const QString backend = m_archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite");
    // A private place for temporary folders, so that the listing at the end shows what this test's
    // programs left and nothing else.
    QTemporaryDir temporanea;
    ASSERT_TRUE(temporanea.isValid());
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // The program's own temporary folder is removed while the private place still exists, as the
    // guard is declared after it and runs first. An empty old value is treated as unset, since
    // qgetenv returns the same for both.
    const auto ripristina = qScopeGuard([&] {
        RimuoviCartellaTemp();
        if (tmpdir.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmpdir);
    });
    // Set before the helpers start, because they inherit the environment and must create their
    // folders in here.
    qputenv("TMPDIR", QFile::encodeName(temporanea.path()));
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("numero"), tcInteger, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("salvataggi"), campi));
    // a workstation stopped inside its save holds the restore in its wait
    QProcess fermo;
    fermo.start(ProgrammaAiuto(AIUTO_SALVATAGGI), {backend, p.CartellaSQLite, m_nome, QStringLiteral("D1"), QStringLiteral("richiesta")});
    ASSERT_EQ(rigaDiAiuto(fermo), QByteArray("preso")) << fermo.readAllStandardError().toStdString();
    ASSERT_EQ(comandaAiuto(fermo, "sospendi"), QByteArray("in transazione")) << fermo.readAllStandardError().toStdString();
    QProcess ucciso, vivo;
    QString cartellaUccisa, cartellaViva;
    // Two helpers are started in turn: one just stays alive with its folder, the other begins a
    // restore and is to be killed. Both first print the folder they use.
    for (auto [aiuto, momento, cartella] : {std::tuple{&vivo, "vivo", &cartellaViva}, std::tuple{&ucciso, "ripristino", &cartellaUccisa}}) {
        aiuto->start(ProgrammaAiuto(AIUTO_BACKUP), {backend, p.CartellaSQLite, m_nome, QString::fromLatin1(momento), m_buono});
        const QByteArray riga = rigaDiAiuto(*aiuto);
        // "CARTELLA " has nine characters, and what follows is the path. The path is cleaned of a
        // closing slash, with which the file name taken from it later would be empty.
        ASSERT_TRUE(riga.startsWith("CARTELLA ")) << riga.toStdString() << aiuto->readAllStandardError().toStdString();
        *cartella = QDir::cleanPath(QString::fromLocal8Bit(riga.mid(9)));
    }
    // The restore has reached its wait for the suspended save, so its working folder and the copy
    // of the backup already exist when it is killed.
    ASSERT_EQ(rigaDiAiuto(ucciso), QByteArray("IN ATTESA")) << ucciso.readAllStandardError().toStdString();
    const QStringList lavori = QDir(cartellaUccisa).entryList({QStringLiteral("ripristino-*")}, QDir::Dirs);
    ASSERT_EQ(lavori.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(cartellaUccisa + u'/' + lavori[0] + QStringLiteral("/copia")));
    ucciso.kill();
    ASSERT_TRUE(ucciso.waitForFinished(LimiteAttesaMs));
    // The folder survives the kill, which is the state the next start has to deal with.
    ASSERT_TRUE(QFileInfo::exists(cartellaUccisa));

    // the next start of the program
    PrgConf.AppInfo.RootDrive = CartellaDatiUtente();
    PrgConf.AppInfo.RootBase = QStringLiteral("Marendil/");
    PrgConf.AppInfo.RootApp = QStringLiteral("Fiscali");
    ImpostaCartelleApplicazione();
    ASSERT_TRUE(CreaCartelleApplicazione());
    EXPECT_FALSE(QFileInfo::exists(cartellaUccisa));
    // The other helper is still running at this point, which is why it is killed only after the
    // listing has been compared.
    EXPECT_TRUE(QFileInfo::exists(cartellaViva));
    // What remains is the folder of the running helper and the one this program has just made. The
    // list is sorted because the listing comes ordered by name.
    QStringList attese{QFileInfo(cartellaViva).fileName(), QFileInfo(QDir::cleanPath(PrgConf.Dirs.Temp)).fileName()};
    attese.sort();
    EXPECT_EQ(QDir(temporanea.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), attese);
    vivo.kill();
    ASSERT_TRUE(vivo.waitForFinished(LimiteAttesaMs));
    // The suspended workstation completes its save, so the killed restore left nothing behind that
    // holds it back.
    EXPECT_EQ(comandaAiuto(fermo, ""), QByteArray("salvato")) << fermo.readAllStandardError().toStdString();
    fermo.closeWriteChannel();
    ASSERT_TRUE(fermo.waitForFinished(LimiteAttesaMs));
}
