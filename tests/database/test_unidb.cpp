/*
 * Exercises the global database object and the free functions around it against a real archive:
 * connecting, creating and dropping archives, running statements, editing rows through tables and
 * queries, nested transactions, waiting for locks, reconnecting after a loss, the cached catalogue
 * and the SQL monitor. A typical test opens its own archive, builds a small table, acts and then
 * checks both the data and the messages gathered by a scripted host. Where two workstations
 * matter, a second connection plays the other one. Several tests apply to one kind of server and
 * skip themselves on the other.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/lock/attesalock.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/connessione/unidb.h"
#include "database/core/connessione/ripetizione.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/tabelletemp.h"
#include "database/core/dialetti/dialetto.h"
#include "foundation/aiutitest.h"
#include "foundation/core/file/operazionifile.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// The table most tests below work on; an archive must already be open. key1 holds 16 characters, a
// width some tests cut their values to.
void creaProva()
{
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("data"), tcDate, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova"), campi));
}

} // namespace

// Walks through the connection step by step: first the server alone, then creating the archive,
// then connecting to it.
TEST(DbUniDB, CreaEConnetteUnArchivio)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(CreaConnessioneSQLServer(archivio.Parametri())) << host.TestiUniti().toStdString();
    const QString nome = archivio.Parametri().Database;
    EXPECT_FALSE(EsisteDatabase(nome));
    ASSERT_TRUE(CreaDatabase(nome));
    EXPECT_TRUE(EsisteDatabase(nome));
    ASSERT_TRUE(ConnettiDatabase(nome));
    EXPECT_EQ(GetNomeDatabase(), nome);
    // Compared without regard to case, since the list may spell the name differently from how it
    // was asked for.
    EXPECT_TRUE(UniDB->GetListaDatabase()->contains(nome, Qt::CaseInsensitive));
    // A plain Qt query on the program's connection: the text goes to the driver as written, so it
    // uses standard SQL and an explicit placeholder.
    QSqlQuery q(UniDB->Connessione());
    ASSERT_TRUE(q.exec(QStringLiteral("create table prova (key1 varchar(60))")));
    q.prepare(QStringLiteral("insert into prova (key1) values (?)"));
    // Holds both kinds of quote and a statement. Bound as a value it has to come back character
    // for character.
    q.addBindValue(QStringLiteral("D'ANGELO \"; drop table prova"));
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.exec(QStringLiteral("select key1 from prova")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("D'ANGELO \"; drop table prova"));
    // Releases the result before the connection under the query is freed.
    q.finish();
    FreeConnessioneSQLServer();
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(DbUniDB, NomeDatabaseNonValidoRifiutato)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(CreaConnessioneSQLServer(archivio.Parametri()));
    // The name contains the double quote that would close a quoted identifier, so it must be
    // refused before it becomes part of a statement.
    EXPECT_FALSE(CreaDatabase(QStringLiteral("x\"; drop schema public; --")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Eccezione catturata dalla funzione: CreaDatabase")));
    // A name made of blanks counts as no name at all and gets a message of its own.
    EXPECT_FALSE(CreaDatabase(QStringLiteral("  ")));
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Nome database non assegnato"));
    FreeConnessioneSQLServer();
}

TEST(DbUniDB, ArchiviSiEliminanoMaNonQuelloInUso)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri()) << host.TestiUniti().toStdString();
    const QString altro = archivio.Parametri().Database + QStringLiteral("_b");
    ASSERT_TRUE(CreaDatabase(altro));
    creaProva();
    // The other archive is empty, while an empty name stands for the archive in use, where
    // creaProva has just made its table.
    EXPECT_TRUE(UniDB->GetListaTabelle(altro, true)->isEmpty());
    EXPECT_EQ(*UniDB->GetListaTabelle(QString(), true), QStringList{QStringLiteral("prova")});
    EXPECT_TRUE(EliminaDatabase(altro));
    EXPECT_FALSE(EsisteDatabase(altro));
    // Checked here because the refusal that follows adds a message of its own.
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    EXPECT_FALSE(EliminaDatabase(archivio.Parametri().Database));
    EXPECT_TRUE(host.Dettagli().join(u'|').contains(QStringLiteral("EliminaDatabase")));
    // The archive in use cannot be dropped but can be emptied: afterwards it is still connected
    // and its table is gone.
    EXPECT_TRUE(UniDB->SvuotaDatabase(archivio.Parametri().Database));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("prova"), false));
}

TEST(DbUniDB, ValoriConApiciEVirgolettePassanoComeDati)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    // The convention cannot carry a double quote inside a value: apostrophes and SQL do pass.
    const QString valore = QStringLiteral("D'ANGELO'; drop table x");
    const QString chiave = QStringLiteral("O'NEIL");
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, key2) values (\"%1\", 1)").arg(chiave)));
    // Cut to the 16 characters of key1, the value still holds two apostrophes and a semicolon,
    // which is what the test is about.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update prova set key1 = \"%1\" where key1 = \"%2\"").arg(valore.left(16), chiave)));
    TUniQuery *q = EseguiQuery(QStringLiteral("select key1 from prova where key1 = \"%1\"").arg(valore.left(16)));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->Valore(0).toString(), valore.left(16));
    ChiudiQuery(q);
    // ChiudiQuery takes the pointer by reference and sets it to null, so a closed query cannot be
    // used again by mistake.
    EXPECT_EQ(q, nullptr);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    // A double quote in a value ends the literal: the rest is refused as SQL, never run.
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"a\"; drop table prova; --\")"), {}, {}, false));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("prova"), false));
}

// Follows a locked table through a whole editing session: append, move, edit, locate, delete. The
// rows are then read again with queries to see that the changes reached the database.
TEST(DbUniDB, DataSetModificaAggiungeEliminaRighe)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    TUniTable *t = LockTabella(QStringLiteral("prova"), QString());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->Eof());
    for (int i = 1; i <= 3; ++i) {
        t->Append();
        t->SetValore(QStringLiteral("key1"), QStringLiteral("RSSMRA80A01H501U"));
        t->SetValore(QStringLiteral("key2"), i);
        // Text is accepted for typed columns in Italian form: a decimal comma, and below a date as
        // day/month/year.
        t->SetValore(QStringLiteral("importo"), QStringLiteral("12,5"));
        t->SetValore(QStringLiteral("data"), QStringLiteral("21/12/2024"));
        t->Post();
    }
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_DOUBLE_EQ(t->Valore(QStringLiteral("importo")).toDouble(), 12.5);
    EXPECT_EQ(t->Valore(QStringLiteral("data")).toDate(), QDate(2024, 12, 21));
    t->First();
    t->Next();
    EXPECT_EQ(t->RecNo(), 2);
    t->Edit();
    // Columns of this kind keep five decimals, so 99.123456 is stored as 99.12346. The row in
    // memory must show the rounded value right after Post, as a later query does.
    t->SetValore(QStringLiteral("importo"), 99.123456);
    t->Post();
    EXPECT_DOUBLE_EQ(t->Valore(QStringLiteral("importo")).toDouble(), 99.12346);
    // The key is given in lower case and still matches; key2 = 3 then picks the third of the rows
    // that share this key.
    ASSERT_TRUE(t->Locate({QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("rssmra80a01h501u"), 3}));
    EXPECT_EQ(t->RecNo(), 3);
    t->Delete();
    EXPECT_EQ(t->RecordCount(), 2);
    t->Last();
    // Eof is reached by moving past the last row, not by standing on it; Bof below works the same
    // way at the other end.
    t->Next();
    EXPECT_TRUE(t->Eof());
    t->First();
    t->Prior();
    EXPECT_TRUE(t->Bof());
    UnlockTabella(t);
    EXPECT_EQ(t, nullptr);
    // The pointer is null by now, and unlocking it again must do nothing; the empty message list
    // at the end covers this call too.
    UnlockTabella(t);

    TUniQuery *q = EseguiQuery(QStringLiteral("select key2, importo from prova order by key2"));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->Valore(QStringLiteral("key2")).toInt(), 1);
    q->Next();
    EXPECT_DOUBLE_EQ(q->Valore(QStringLiteral("importo")).toDouble(), 99.12346);
    ChiudiQuery(q);
    // A query of the whole rows of one table is editable too.
    q = EseguiQuery(QStringLiteral("select * from prova where key2 = 1"), true);
    ASSERT_NE(q, nullptr);
    q->Edit();
    q->SetValore(QStringLiteral("importo"), 7);
    q->Post();
    ChiudiQuery(q);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    q = EseguiQuery(QStringLiteral("select importo from prova where key2 = 1"));
    EXPECT_DOUBLE_EQ(q->Valore(0).toDouble(), 7);
    ChiudiQuery(q);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// Runs the same statements twice, once ended without a commit and once with it. In both rounds a
// failing insert sits between two good ones and must not take the first one with it.
TEST(DbUniDB, TransazioniConsolidanoEAnnullano)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    ASSERT_TRUE(InizioTransazione());
    EXPECT_EQ(UniDB->StatoTransazione(), stInizioTransazione);
    // The second start adds a level instead of a new transaction, so two ends are needed before
    // the state returns to none.
    ASSERT_TRUE(InizioTransazione());  // joins
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"A\")")));
    // A failing statement does not end the transaction (it runs under a savepoint on PostgreSQL).
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into manca (key1) values (\"A\")"), {}, {}, false));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"B\")")));
    EXPECT_TRUE(FineTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(UniDB->StatoTransazione(), stNessunaTransazione);
    // A and B were both accepted while the transaction was open, yet neither is left without a
    // commit.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 0);

    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"A\")")));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into manca (key1) values (\"A\")"), {}, {}, false));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"B\")")));
    ASSERT_TRUE(ConsolidaTransazione());
    // Between the commit and the end of the level the state is "completed"; the end is still due.
    EXPECT_EQ(UniDB->StatoTransazione(), stTransazioneCompletata);
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// Creating an archive must outlast a long lock on the server's catalogue. A second thread takes
// the lock, waits until the creation is seen queuing for it, holds on for another two and a half
// seconds and then lets go.
TEST(DbUniDB, UnArchivioNuovoAttendeIlRipristinoDiUnAltro)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    if (!archivio.IsPostgres())
        GTEST_SKIP() << "un archivio SQLite e' un file a se'";
    // Another workstation restores an archive: its transaction holds the server's catalogue of
    // collations for longer than the wait meant for rows.
    std::promise<bool> preso;
    std::atomic<bool> attesaVista = false;
    // The connection is opened, used and closed inside this thread, since Qt allows a database
    // connection to be used just from the thread that made it.
    std::thread altra([&] {
        {
            QSqlDatabase db = ApriConnessioneGrezza(archivio.Parametri(), QStringLiteral("ripristino"));
            QSqlQuery q(db);
            const bool ok = q.exec(QStringLiteral("begin")) &&
                            q.exec(QStringLiteral("lock table pg_catalog.pg_collation in share row exclusive mode"));
            preso.set_value(ok);
            // once the new archive waits for the catalogue, held for many times the wait meant for rows
            const QDeadlineTimer limite(LimiteAttesaMs);
            bool attende = false;
            // Looks at the server's list of locks for a request not yet granted on the catalogue.
            // The deadline ends the loop if the creation does not come to wait, and attesaVista
            // then stays false.
            while (ok && !attende && !limite.hasExpired()) {
                attende = q.exec(QStringLiteral("select count(*) from pg_locks where relation = 'pg_catalog.pg_collation'::regclass "
                                                "and not granted")) &&
                          q.next() && q.value(0).toInt() > 0;
                if (!attende)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (attende)
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            attesaVista = attende;
            q.exec(QStringLiteral("commit"));
        }
        // The inner block has already destroyed the query and the connection object; Qt wants no
        // copy in use when a connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("ripristino"));
    });
    ASSERT_TRUE(preso.get_future().get());
    const QString altro = archivio.Parametri().Database + QStringLiteral("_n");
    EXPECT_TRUE(CreaDatabase(altro));
    // After the join the flag has its final value. It proves that the creation really waited
    // rather than slipping past the lock.
    altra.join();
    EXPECT_TRUE(attesaVista);
    EXPECT_TRUE(EsisteDatabase(altro));
    EXPECT_TRUE(EliminaDatabase(altro));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// A row locked by another connection sends the update into the wait window, which tries again
// until the lock is gone. The window is replaced here by a function that makes the attempts
// without any delay.
TEST(DbUniDB, RigaBloccataDaAltraConnessioneRiprovataFinoAlRilascio)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"A\")")));
    TAltraPostazione altra(archivio.Parametri());
    ASSERT_TRUE(altra.Esegui(QStringLiteral("begin")));
    // The key is written in lower case and still finds the row "A", as the column compares without
    // regard to case. The transaction stays open and so keeps the row locked.
    ASSERT_TRUE(altra.Esegui(QStringLiteral("update prova set key2 = 5 where key1 = 'a'")));
    // The wait window runs one attempt per tick: the holder commits after the third.
    QList<TAttesaLock> attese;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        // Each failed attempt is recorded. After the third the other connection commits, so the
        // fourth succeeds and the loop ends with three entries.
        while (!a.Prova()) {
            attese << a;
            if (attese.size() == 3)
                altra.Esegui(QStringLiteral("commit"));
        }
        return true;
    });
    EXPECT_TRUE(EseguiSQL(QStringLiteral("update prova set key2 = 6 where key1 = \"A\"")));
    // The replacement is shared by the whole program and refers to local variables of this test,
    // so it is taken away before they go out of scope.
    ImpostaFinestraAttesaLock(nullptr);
    ASSERT_EQ(attese.size(), 3);
    EXPECT_EQ(attese[0].Genere, TGenereAttesa::gaBloccoServer);
    EXPECT_EQ(attese[0].LabelInfo, QStringLiteral("  Timeout della richiesta di blocco: Transazione in corso da un'altra applicazione"));
    EXPECT_EQ(attese[0].Dettaglio, QStringLiteral("Numero transazioni in corso: 0"));
    EXPECT_TRUE(attese[0].AbortLockOp);
    EXPECT_EQ(attese[0].LabelCount, QStringLiteral("Tentativo numero: 1"));
    EXPECT_EQ(attese[2].LabelCount, QStringLiteral("Tentativo numero: 3"));
    TUniQuery *q = EseguiQuery(QStringLiteral("select key2 from prova"));
    // The value 5 was committed first and 6 came after it, so the waiting update was really
    // carried out.
    EXPECT_EQ(q->Valore(0).toInt(), 6);
    ChiudiQuery(q);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// Ends the program's session from a second connection, first between statements and then in the
// middle of a transaction, and checks that the work is completed without a question to the user.
TEST(DbUniDB, ConnessionePersaRiapertaSenzaChiedere)
{
    RICHIEDI_BACKEND();
    TArchivioTest archivio;
    if (!archivio.IsPostgres())
        GTEST_SKIP() << "un archivio SQLite non perde la connessione";
    TMessaggiScriptati host;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    TAltraPostazione altra(archivio.Parametri());
    // The server ended the session (as a restart does): a read, and a write it never ran, run on
    // the connection opened again without a question, the write once.
    ASSERT_TRUE(altra.Esegui(QStringLiteral("select pg_terminate_backend(%1)").arg(UniDB->SPID())));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 0);
    // The process number is asked again, because the reconnection above has given the session a
    // new one.
    ASSERT_TRUE(altra.Esegui(QStringLiteral("select pg_terminate_backend(%1)").arg(UniDB->SPID())));
    EXPECT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, key2) values (\"K\", 1)"), {}, {}, false));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 1);
    // A transaction the server dropped is run again whole by its owner, never half, never twice.
    int giri = 0;
    // First round: the first insert works, the session is ended, the second insert fails and the
    // function returns false. Second round: both inserts and the commit succeed. The whole block
    // has to be repeated because the server discarded the first insert with the lost session.
    EXPECT_TRUE(ScriviRipetendo([&] {
        TLivelloTransazione livello;
        if (!livello.Iniziato())
            return false;
        const bool primo = EseguiSQL(QStringLiteral("insert into prova (key1, key2) values (\"T\", 1)"), {}, {}, false);
        if (++giri == 1)
            altra.Esegui(QStringLiteral("select pg_terminate_backend(%1)").arg(UniDB->SPID()));
        return primo && EseguiSQL(QStringLiteral("insert into prova (key1, key2) values (\"T\", 2)"), {}, {}, false) &&
               livello.Consolida();
    }));
    EXPECT_EQ(giri, 2);
    // One row "K" and two rows "T": a first round that had been partly kept would give more.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 3);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// On the server a read by key, prepared once and run for every declaration, keeps one generic
// plan: never planned again for each value, not after the table was filled, vacuumed and analysed
// under it, nor on the connection opened again after a loss.
TEST(DbUniDB, LettureRipetutePerChiaveNonSonoPianificateAOgniEsecuzione)
{
    RICHIEDI_BACKEND();
    TArchivioTest archivio;
    if (!archivio.IsPostgres())
        GTEST_SKIP() << "SQLite non tiene piani delle istruzioni sul server";
    TMessaggiScriptati host;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    TAltraPostazione altra(archivio.Parametri());
    // Reads on the program's own connection, since PostgreSQL lists prepared statements per
    // session and another connection would not see them.
    const auto diretta = [](const QString &sql) {
        QSqlDatabase db = UniDB->Connessione();
        return LeggiRighe(db, sql);
    };
    struct TCaso {
        const char *Nome;
        std::function<void()> Prima;
        int Avvisi;  // questions shown
    };
    // The cases build on each other: the table filled in the second is still full when the third
    // one reconnects.
    const TCaso casi[] = {
        {"tabella vuota", [] {}, 0},
        {"tabella riempita, vacuum e analyze fra le letture",
         [&] {
             QSqlDatabase db = UniDB->Connessione();
             // 20000 rows over 500 different keys, so each key has 40 rows and an index lookup
             // becomes worth planning for.
             EseguiDiretto(db, QStringLiteral("insert into prova (key1, key2) select 'K' || (g % 500), g from "
                                              "generate_series(1, 20000) g"));
             EseguiDiretto(db, QStringLiteral("vacuum prova"));
         },
         0},
        {"dopo una riconnessione",
         [&] {
             ASSERT_TRUE(altra.Esegui(QStringLiteral("select pg_terminate_backend(%1)").arg(UniDB->SPID())));
         },
         0},
    };
    for (const TCaso &c : casi) {
        c.Prima();
        // By default PostgreSQL plans the first five runs of a prepared statement for their actual
        // values before it considers a generic plan. Twelve runs go well past that point, and the
        // count of custom plans must still be 0.
        for (int n = 0; n < 12; ++n) {
            // Fresh statistics halfway through make the server discard the stored plan; the new
            // one has to be generic as well.
            if (n == 6)
                diretta(QStringLiteral("analyze prova"));
            TUniQuery *q = EseguiQueryValori(QStringLiteral("select * from prova where key1 = ? order by key2"),
                                             {QStringLiteral("K%1").arg(n)});
            ASSERT_NE(q, nullptr) << c.Nome;
            ChiudiQuery(q);
        }
        const auto piani = diretta(QStringLiteral("select coalesce(sum(generic_plans), 0), coalesce(sum(custom_plans), 0) "
                                                  "from pg_prepared_statements where statement like '%from prova where%'"));
        ASSERT_EQ(piani.size(), 1) << c.Nome;
        // At least 12 rather than exactly 12, because the count goes on from case to case as long
        // as the session lives. After the reconnection it starts again.
        EXPECT_GE(piani[0][0].toInt(), 12) << c.Nome;
        EXPECT_EQ(piani[0][1].toInt(), 0) << c.Nome;
        EXPECT_EQ(host.Mostrati.size(), c.Avvisi) << c.Nome << ' ' << host.TestiUniti().toStdString();
        host.Mostrati.clear();
    }
    // The other settings of the session travel with it.
    EXPECT_EQ(diretta(QStringLiteral("select current_setting('DateStyle')"))[0][0].toString(), QStringLiteral("ISO, DMY"));
}

// Missing tables and bad names must end in a false, null or zero result, with a message where one
// was asked for, and leave nothing created.
TEST(DbUniDB, TabelleMancantiENomiNonValidi)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    EXPECT_FALSE(EsisteTabella(QStringLiteral("manca"), true));
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Tabella non trovata o non correttamente installata\r\nNome tabella: manca"));
    EXPECT_EQ(LockTabella(QStringLiteral("manca"), QString()), nullptr);
    EXPECT_EQ(LockTabella(QString(), QString()), nullptr);
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Nome tabella non specificata"));
    host.Mostrati.clear();
    // Zero is also the answer for an empty table; here the message is what tells the two apart.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("manca")), 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Eccezione catturata dalla funzione: EseguiQuery")));
    EXPECT_EQ(EseguiQuery(QStringLiteral("select * from manca"), false, QString(), false), nullptr);
    // Still one message: the query just above was run with the last argument false and failed
    // silently.
    EXPECT_EQ(host.Mostrati.size(), 1);
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    EXPECT_FALSE(CreaTabella(QStringLiteral("x; drop table y"), campi));
    EXPECT_TRUE(host.Mostrati.last().Dettagli.contains(QStringLiteral("Eccezione catturata dalla funzione: CreaTabella")));
    // The table name is good but a column name holds a blank, and that alone must stop the whole
    // creation.
    EXPECT_FALSE(CreaTabella(QStringLiteral("buona"), {{QStringLiteral("a b"), tcText, 5}}));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("buona"), false));
    // Emptying a table that does not exist counts as done, while a negative number of rows to keep
    // is refused.
    EXPECT_TRUE(SvuotaTabella(QStringLiteral("manca"), 0));
    EXPECT_FALSE(SvuotaTabella(QStringLiteral("manca"), -1));
}

namespace {

// The catalogue as the walk over the tables reads it: an archive of tables of a key and an amount
// (campi); the tests show no message.
class DbCatalogo : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
    }
    // Runs after each test body while the archive is still open, so the single tests need no check
    // of their own for messages.
    void TearDown() override
    {
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    }
    // A failed ASSERT leaves just this helper, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void CreaTabelle(std::initializer_list<const char *> Nomi)
    {
        for (const char *t : Nomi)
            ASSERT_TRUE(CreaTabella(QString::fromLatin1(t), campi)) << t;
    }
    TMessaggiScriptati host;
    TArchivioTest archivio;
    TListaCampiDef campi;
};

} // namespace

// The walk over the tables reads the catalogue once; a table another workstation makes after the
// read is still found, and one this program makes is seen with its columns at once.
TEST_F(DbCatalogo, LettoUnaVoltaPerLaVisitaDelleTabelle)
{
    ASSERT_NO_FATAL_FAILURE(CreaTabelle({"prima", "seconda"}));
    {
        // The catalogue is kept for as long as this object lives; the block around it sets where
        // the walk ends.
        const TLetturaCatalogo catalogo(UniDB);
        const qint64 inizio = IstruzioniSQLInviate();
        // "SECONDA" is in upper case and "prima" comes twice: both must be answered from what was
        // read, without regard to case.
        for (const QString &t : {QStringLiteral("prima"), QStringLiteral("SECONDA"), QStringLiteral("prima")}) {
            EXPECT_TRUE(EsisteTabella(t, false)) << t.toStdString();
            EXPECT_TRUE(UniDB->HaChiaveRiga(t)) << t.toStdString();
            const QList<TColonnaDb> colonne = UniDB->ColonneTabella(t);
            ASSERT_EQ(colonne.size(), 2) << t.toStdString();
            EXPECT_EQ(colonne[0].Nome, QStringLiteral("key1"));
            EXPECT_TRUE(colonne[0].Genere == TGenereCampo::gcTesto && colonne[0].Size == 16);
            EXPECT_TRUE(colonne[1].Genere == TGenereCampo::gcDecimale && colonne[1].Size == 5);
        }
        // Nine questions in all, three for each of three names, have cost one statement.
        EXPECT_EQ(IstruzioniSQLInviate() - inizio, 1);
        TAltraPostazione altra(archivio.Parametri());
        ASSERT_TRUE(altra.Esegui(QStringLiteral("create table terza (key1 varchar(16))")));
        // The name is absent from what was read, so the database has to be asked before answering
        // no.
        EXPECT_TRUE(EsisteTabella(QStringLiteral("terza"), false));
        AggiungiCampoListaCampi(campi, QStringLiteral("nota"), tcMemo, 0);
        ASSERT_TRUE(CreaTabella(QStringLiteral("quarta"), campi));
        // Key, amount and the note just added: the new table is described with its three columns
        // although it was made after the read.
        EXPECT_EQ(UniDB->ColonneTabella(QStringLiteral("quarta")).size(), 3);
        EXPECT_FALSE(EsisteTabella(QStringLiteral("manca"), false));
    }
    // Past the end of the block: a missing table has an empty list of columns also without the
    // catalogue.
    EXPECT_TRUE(UniDB->ColonneTabella(QStringLiteral("manca")).isEmpty());
}

// Temporary tables made and dropped during the walk (start-up makes several) leave the catalogue
// as read, while their own columns are read again at each making; DDL of a table of the archive
// still has the catalogue read again.
TEST_F(DbCatalogo, TabelleTemporaneeLoLascianoComeLetto)
{
    ASSERT_NO_FATAL_FAILURE(CreaTabelle({"prima"}));
    const TLetturaCatalogo catalogo(UniDB);
    EXPECT_TRUE(EsisteTabella(QStringLiteral("prima"), false));
    TListaCampiDef temporanea;
    AggiungiCampoListaCampi(temporanea, QStringLiteral("key1"), tcText, 16);
    // The same temporary name is made twice with a growing list of columns, two and then three.
    // Columns remembered from the first round would show as a wrong count or a failing insert in
    // the second.
    for (const char *colonna : {"nota", "altra"}) {
        AggiungiCampoListaCampi(temporanea, QString::fromLatin1(colonna), tcText, 10);
        ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#vt"), temporanea));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #vt (key1, %1) values (\"A\", \"x\")").arg(QString::fromLatin1(colonna))));
        EXPECT_EQ(UniDB->ColonneTabella(QStringLiteral("#vt")).size(), temporanea.size());
        EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("#vt"), QStringLiteral("key1"), QStringLiteral("A"), QString::fromLatin1(colonna),
                                    QString(), false)
                      .toString(),
                  QStringLiteral("x"));
        const qint64 inizio = IstruzioniSQLInviate();
        EXPECT_TRUE(EsisteTabella(QStringLiteral("prima"), false));
        EXPECT_EQ(UniDB->ColonneTabella(QStringLiteral("prima")).size(), 2);
        // No statement was sent, so making the temporary table has not caused the archive's own
        // table to be looked up again.
        EXPECT_EQ(IstruzioniSQLInviate() - inizio, 0) << colonna;
        ASSERT_TRUE(EliminaTabella(QStringLiteral("#vt")));
    }
    // The opposite case: a table of the archive goes away, and the answer kept from the read must
    // go with it.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("drop table prima")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("prima"), false));
}

// DDL of one table during the walk forgets that table alone: the others stay as read (no statement
// to find them again), while the table changed, renamed or dropped is seen as it now is.
TEST_F(DbCatalogo, LaDDLDiUnaTabellaLasciaLeAltre)
{
    ASSERT_NO_FATAL_FAILURE(CreaTabelle({"prima", "seconda", "terza", "quarta"}));
    const TLetturaCatalogo catalogo(UniDB);
    // The first question sets off the read of the catalogue, so that the counts of zero statements
    // in the loop can hold.
    EXPECT_TRUE(EsisteTabella(QStringLiteral("seconda"), false));
    const struct {
        const char *Istruzione;
        const char *Tabella;  // as it is after the statement
        int Colonne;          // 0: no longer there
    } casi[] = {
        {"alter table prima add nota varchar(10)", "prima", 3},
        {"create index prima_nota on prima (nota)", "prima", 3},
        {"alter table terza rename to terza_nuova", "terza_nuova", 2},
        {"alter table terza rename to terza_nuova", "terza", 0},
        {"drop table quarta", "quarta", 0},
        {"create table quinta (key1 varchar(16))", "quinta", 1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Istruzione);
        const QString istruzione = QString::fromLatin1(c.Istruzione);
        // The rename appears twice in the list so that both the new and the old name are checked.
        // The second time "terza" is gone and the statement is left out, as it would fail.
        if (!istruzione.contains(QLatin1String("rename")) || EsisteTabella(QStringLiteral("terza"), false))
            ASSERT_TRUE(EseguiSQL(istruzione));
        const QString tabella = QString::fromLatin1(c.Tabella);
        EXPECT_EQ(EsisteTabella(tabella, false), c.Colonne > 0);
        EXPECT_EQ(UniDB->ColonneTabella(tabella).size(), c.Colonne);
        // The count starts after the questions about the changed table, which may cost statements;
        // "seconda" was not touched and must cost none.
        const qint64 inizio = IstruzioniSQLInviate();
        EXPECT_TRUE(EsisteTabella(QStringLiteral("seconda"), false));
        EXPECT_EQ(UniDB->ColonneTabella(QStringLiteral("seconda")).size(), 2);
        EXPECT_EQ(IstruzioniSQLInviate() - inizio, 0);
    }
}

// Without the catalogue read (as at start): tables, views and temporary tables are found in any
// case, one another workstation makes after this connection read its schema too; a table dropped,
// one missing and SQLite's own are not.
TEST_F(DbCatalogo, EsisteTabellaSenzaCatalogoLetto)
{
    ASSERT_NO_FATAL_FAILURE(CreaTabelle({"prima", "da_togliere"}));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create view vista_prima as select key1 from prima")));
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#provvisoria"), campi));
    // Asked before the other workstation makes its table, so that this connection has already read
    // its schema by then.
    EXPECT_TRUE(EsisteTabella(QStringLiteral("prima"), false));
    TAltraPostazione altra(archivio.Parametri());
    ASSERT_TRUE(altra.Esegui(QStringLiteral("create table dall_altra (key1 varchar(16))")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("drop table da_togliere")));
    const struct {
        const char *Nome;
        bool Esiste;
    } casi[] = {
        {"prima", true},          {"PRIMA", true},           {"vista_prima", true}, {"#provvisoria", true},
        {"dall_altra", true},     {"DALL_ALTRA", true},      {"da_togliere", false}, {"assente", false},
        {"sqlite_master", false}, {"sqlite_sequence", false},
    };
    // Two rounds, since the first answer may be remembered and the second must not differ from it.
    for (int giro = 0; giro < 2; ++giro)
        for (const auto &c : casi)
            EXPECT_EQ(EsisteTabella(QString::fromLatin1(c.Nome), false), c.Esiste) << c.Nome << " " << giro;
    // the table the other workstation makes is found the moment it is made
    ASSERT_TRUE(altra.Esegui(QStringLiteral("create table dall_altra_dopo (key1 varchar(16))")));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("dall_altra_dopo"), false));
}

// The number given is how many rows to keep: 10 leaves the 8 that exist, 5 cuts them to 5, and 0
// removes the rest.
TEST(DbUniDB, SvuotaTabellaTieneLePrimeRighe)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, key2) values (\"A\", %1)").arg(i)));
    EXPECT_TRUE(SvuotaTabella(QStringLiteral("prova"), 10));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 8);
    EXPECT_TRUE(SvuotaTabella(QStringLiteral("prova"), 5));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 5);
    EXPECT_EQ(UniDB->NumeroElementi(), 0);
    EXPECT_TRUE(SvuotaTabella(QStringLiteral("prova"), 0));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// Names with a hash work as temporary tables through the same functions as ordinary ones, and a
// filter narrows a query or a table that is already open.
TEST(DbUniDB, TabelleTemporaneeEFiltro)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("#Lavoro"), campi));
    EXPECT_TRUE(EsisteTabella(QStringLiteral("#Lavoro"), false));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into #Lavoro (key1, key2) values (\"K%1\", %1)").arg(i)));
    TUniQuery *q = EseguiQuery(QStringLiteral("select top 2 * from #Lavoro order by key2 desc"), true);
    ASSERT_NE(q, nullptr);
    // "top 2" in descending order gives keys 4 and 3, so the filter key2 = 3 below leaves one row.
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->Valore(QStringLiteral("key2")).toInt(), 4);
    EXPECT_TRUE(UniDB->FilterSQL(q, QStringLiteral("key2 = 3")));
    EXPECT_EQ(q->RecordCount(), 1);
    ChiudiQuery(q);
    TUniTable *t = LockTabella(QStringLiteral("#Lavoro"), QString());
    ASSERT_NE(t, nullptr);
    // The filter follows the portable rules for text: double quotes delimit the value, and "k2"
    // finds the row "K2".
    EXPECT_TRUE(UniDB->FilterSQL(t, QStringLiteral("key1 = \"k2\"")));
    ASSERT_EQ(t->RecordCount(), 1);
    t->Delete();
    UnlockTabella(t);
    // Four rows less the one deleted under the filter: the rows hidden by it were left alone.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("#Lavoro")), 3);
    EXPECT_TRUE(EliminaTabella(QStringLiteral("#Lavoro")));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("#Lavoro"), false));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST(DbUniDB, ChiusuraConDataSetApertiLiSegnalaELiChiude)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    // The result is not kept, so this query stays open until the connection is freed, which is
    // what the last check needs.
    ASSERT_NE(EseguiQuery(QStringLiteral("select * from prova")), nullptr);
    TUniQuery *altra = EseguiQuery(QStringLiteral("select key1 from prova"));
    TDataSet *comeDataSet = altra;
    // A query is not a locked table: the call is refused with the name of the class, and the query
    // stays open for ChiudiQuery to close in the proper way.
    UnlockTabella(comeDataSet);
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Errore UnlockTabella: Oggetto sconosciuto (TUniQuery)"));
    ChiudiQuery(altra);
    FreeConnessioneSQLServer();
    // Just the first query is listed, with its text; the one closed above no longer counts.
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Lista Items non vuota! Num. Items = 1\r\nQuery: select * from prova"));
}

TEST(DbUniDB, InformazioniSulServer)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    // A minute of tolerance, as the server's clock need not agree with the local one.
    EXPECT_LT(qAbs(UniDB->GetDataOraServer().secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_FALSE(UniDB->GetSQLVersion().isEmpty());
    const QStringList proprieta = *UniDB->GetServerProperty();
    ASSERT_GE(proprieta.size(), 2);
    // The list gives a name followed by the same name with its value, so the second entry starts
    // with the first and an equals sign.
    EXPECT_TRUE(proprieta[1].startsWith(proprieta[0] + QLatin1Char('=')));
    creaProva();
    EXPECT_TRUE(UniDB->CheckDatabaseCollate(archivio.Parametri().Database, QStringLiteral("Latin1_General_CI_AS")));
    EXPECT_FALSE(UniDB->CheckDatabaseCollate(archivio.Parametri().Database, QStringLiteral("Latin1_General_BIN")));
    // The size of the archive's data grows with its rows.
    const double vuoto = UniDB->GetSizeDatabaseFile(archivio.Parametri().Database, archivio.Parametri().Database);
    EXPECT_GT(vuoto, 0);
    // A single transaction spares a commit for each of the 2000 inserts.
    ASSERT_TRUE(InizioTransazione());
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, key2) values (\"K%1\", %1)").arg(i)));
    ASSERT_TRUE(ConsolidaTransazione());
    FineTransazione();
    // In write-ahead mode new rows wait in a separate file; the checkpoint moves them into the
    // main file, where the growth can be measured.
    if (!archivio.IsPostgres())
        ASSERT_TRUE(EseguiSQL(QStringLiteral("pragma wal_checkpoint")));
    EXPECT_GT(UniDB->GetSizeDatabaseFile(archivio.Parametri().Database, archivio.Parametri().Database), vuoto);
    // A text column made without the collation is found.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table estranea (nome varchar(10))")));
    EXPECT_FALSE(UniDB->CheckDatabaseCollate(archivio.Parametri().Database, QStringLiteral("Latin1_General_CI_AS")));
    EXPECT_GT(UniDB->SPID(), 0);
    int libero = 0;
    EXPECT_TRUE(UniDB->GetDiskFree(QStringLiteral("C"), libero));
    EXPECT_NE(libero, 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

namespace {
// Kept outside the test because a Qt message handler is a plain function and cannot carry captured
// variables.
QStringList registrati;
void registra(QtMsgType, const QMessageLogContext &contesto, const QString &testo)
{
    // Other messages of the program pass through the same handler, so just the category of the SQL
    // log is collected.
    if (qstrcmp(contesto.category, "redditi.sql") == 0)
        registrati << testo;
}
} // namespace

TEST(DbMonitorSQL, IstruzioniRegistrateSoloQuandoAcceso)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    registrati.clear();
    // The handler is global to the program; the previous one is kept and put back before the
    // checks, so that a failing check cannot leave this one installed.
    const QtMessageHandler precedente = qInstallMessageHandler(registra);
    ASSERT_TRUE(InitDBMonitor());
    EXPECT_FALSE(MonitorDB->Abilita());
    // The same statement runs three times: with the monitor created but off, switched on, and
    // freed. One entry in the log can therefore come from the middle run alone.
    EseguiSQL(QStringLiteral("delete from prova where key1 = \"RSSMRA80A01H501U\""));
    EXPECT_TRUE(registrati.isEmpty());
    AbilitaDBMonitor(true);
    EseguiSQL(QStringLiteral("delete from prova where key1 = \"RSSMRA80A01H501U\""));
    FreeDBMonitor();
    EseguiSQL(QStringLiteral("delete from prova where key1 = \"RSSMRA80A01H501U\""));
    qInstallMessageHandler(precedente);
    // The statement is logged with its placeholder; the personal value stays out at info level.
    ASSERT_EQ(registrati.size(), 1);
    EXPECT_EQ(registrati[0], QStringLiteral("delete from prova where key1 = ?"));
}

// The same faulty statement is run twice, first directly through Qt to learn the driver's own
// words, then through the program, whose dialog must hold those words in its details and not in
// its main text.
TEST(DbUniDB, ErroreDelDatabaseInItalianoConIlTestoInteroNeiDettagli)
{
    RICHIEDI_BACKEND();
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    // what the driver says about the statement, word for word (a statement that runs as it is)
    const QString sql = QStringLiteral("create table tabella_nuova (a integer,)");
    QSqlQuery diretta(UniDB->Connessione());
    ASSERT_FALSE(diretta.exec(sql));
    const QSqlError errore = diretta.lastError();
    diretta.finish();
    // Qt's driver may add the code as a last line "(42601)": the report gives it apart
    QStringList righeDriver = DividiRighe(errore.databaseText().trimmed());
    // Matches a last line made of one word in parentheses and drops it, so that the rest can be
    // compared with the report.
    if (!righeDriver.isEmpty() && QRegularExpression(QStringLiteral("^\\(\\w+\\)$")).match(righeDriver.last()).hasMatch())
        righeDriver.removeLast();
    const QString testoDriver = righeDriver.join(QStringLiteral("\r\n")).trimmed();
    ASSERT_FALSE(testoDriver.isEmpty());

    EXPECT_FALSE(EseguiSQL(sql));
    ASSERT_EQ(host.Mostrati.size(), 1);
    const auto &dialogo = host.Mostrati[0];
    // the dialog speaks Italian; the driver's text, every line of it, waits in the details
    EXPECT_EQ(dialogo.Istruzione, QStringLiteral("Errore"));
    EXPECT_EQ(dialogo.Contenuto, QStringLiteral("Il database non ha eseguito l'istruzione SQL."));
    EXPECT_EQ(dialogo.TestoEspandi, QStringLiteral("Più informazioni"));
    EXPECT_TRUE(dialogo.Dettagli.contains(QStringLiteral("Tipo eccezione: \r\nEUniError\r\n"))) << dialogo.Dettagli.toStdString();
    EXPECT_TRUE(dialogo.Dettagli.contains(QStringLiteral("Dettaglio tecnico: \r\n") + testoDriver))
        << dialogo.Dettagli.toStdString() << "\n---\n" << testoDriver.toStdString();
    EXPECT_TRUE(dialogo.Dettagli.contains(QStringLiteral("SQL: ") + sql));
    // the error code is the driver's native one when it is a number
    const int codice = errore.nativeErrorCode().toInt();
    EXPECT_TRUE(dialogo.Dettagli.contains(QStringLiteral("ErrorCode: \r\n") + QString::number(codice) + QStringLiteral("\r\n")));
    EXPECT_FALSE(dialogo.Contenuto.contains(errore.databaseText().section(u'\n', 0, 0)));
}

namespace {

// Runs pg_ctlcluster on the throwaway cluster of this run (pg_virtualenv sets the variables).
bool cluster(const QString &azione)
{
    // Success is exit code 0; a program that cannot be started gives a negative value and so
    // counts as a failure too. The fast mode makes the server disconnect its clients instead of
    // waiting for them to leave.
    return QProcess::execute(QStringLiteral("pg_ctlcluster"),
                             {qEnvironmentVariable("PGVERSION"), QStringLiteral("regress"), azione, QStringLiteral("-m"),
                              QStringLiteral("fast")}) == 0;
}

// The server of the run is running again at the end, whatever happened.
struct TRiavviaServer {
    // Runs also when an ASSERT leaves the test early. If the server is already up the command
    // fails, and that result is ignored.
    ~TRiavviaServer() { cluster(QStringLiteral("start")); }
};

// Answers "Riprova" to every question; the server comes back at the third.
class TRiprovaFinoAlRitorno : public TMessaggiScriptati {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &richiesta) override
    {
        Mostrati << richiesta;
        // The server is started before the third answer is returned, so the attempt that follows
        // that answer finds it running.
        if (Mostrati.size() == 3)
            cluster(QStringLiteral("start"));
        return {100};
    }
};

} // namespace

// The server goes away inside a transaction and stays away for several "Riprova": when it comes
// back the operation fails, and neither it nor the rest of the transaction runs on its own.
// Runs only as the test "database_server_fermo", alone, since it stops the server of the run.
TEST(DbServerFermo, TransazioneInterrottaNonContinuaFuori)
{
    RICHIEDI_BACKEND();
    if (!qEnvironmentVariableIsSet("REDDITI_TEST_SERVER_FERMABILE") || qEnvironmentVariableIsEmpty("PGVERSION"))
        GTEST_SKIP() << "solo come test database_server_fermo, sul server di pg_virtualenv";
    // Declared first and therefore destroyed last, after the archive and the message host.
    TRiavviaServer riavvio;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.IsPostgres());
    TRiprovaFinoAlRitorno host;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"A\")")));
    ASSERT_TRUE(cluster(QStringLiteral("stop")));
    // Three questions are answered before the server is back, and the insert fails all the same:
    // the transaction it belonged to was lost with the old session.
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"B\")"), {}, {}, false));
    ASSERT_EQ(host.Mostrati.size(), 3);
    EXPECT_TRUE(UniDB->TransazioneFallita());
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"C\")"), {}, {}, false));
    EXPECT_FALSE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 0);
    // The calls made after the failure were refused without asking the user anything further.
    EXPECT_EQ(host.Mostrati.size(), 3);
}

// A transaction that reads and then writes holds the write lock from its start: another
// workstation cannot commit in between and strand it on an old snapshot. A transaction that
// cannot start waits in the lock window, which the user may leave.
TEST(DbUniDB, TransazioneTieneLaScritturaDallInizio)
{
    RICHIEDI_BACKEND();
    TArchivioTest archivio;
    if (archivio.IsPostgres())
        GTEST_SKIP() << "PostgreSQL non lega una transazione a un'istantanea";
    TMessaggiScriptati host;
    ASSERT_TRUE(archivio.Apri());
    creaProva();
    TAltraPostazione altra(archivio.Parametri());
    ASSERT_TRUE(InizioTransazione());
    // A read and nothing else so far; the other workstation's insert must already be refused,
    // which shows that the write lock dates from the start of the transaction.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 0);
    EXPECT_FALSE(altra.Esegui(QStringLiteral("insert into prova (key1) values ('altra')")));
    EXPECT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1) values (\"mia\")")));
    ASSERT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova")), QStringList{QStringLiteral("mia")});

    // In SQLite this takes the write lock at once, so now it is the program that cannot start.
    ASSERT_TRUE(altra.Esegui(QStringLiteral("begin immediate")));
    int tentativi = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        // Two failed attempts and then false, which stands for the user leaving the window; the
        // start has to report failure and leave no level open.
        while (!a.Prova())
            if (++tentativi == 2)
                return false;  // the user gives up
        return true;
    });
    EXPECT_FALSE(InizioTransazione());
    ImpostaFinestraAttesaLock(nullptr);
    EXPECT_EQ(tentativi, 2);
    EXPECT_FALSE(UniDB->InTransazione());
    ASSERT_TRUE(altra.Esegui(QStringLiteral("rollback")));
    // With the lock released a start works again, so the abandoned one has left nothing behind.
    ASSERT_TRUE(InizioTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(host.Mostrati.size(), 1);  // the failed start, reported
}
