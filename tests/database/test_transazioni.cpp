// One logical transaction of nested levels: a routine that joins leaves the level it entered, and
// after a level failed nothing more runs until the outermost end.

#include "definizionidiprova.h"

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/sql/tabelletemp.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/connessione/unidb.h"
#include "support/testsupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test starts from a table "quadro" of three rows, so the later counts are read against 3.
// host is declared before archivio and so outlives it, and can still receive messages while the
// archive is being closed.
class DbTransazioniAnnidate : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro"), campi()));
        // The keys leave a gap at 2, which gives the renumbering case below something to do: 1, 3,
        // 4 must become 1, 2, 3.
        for (int k : {1, 3, 4})
            ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro"), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr")},
                                          {CfPersonaProva, k, QStringLiteral("riga %1").arg(k)}));
    }
    // Static, so that the lambdas without captures in the tests can call it; it returns a new list
    // each time, which a test may alter freely.
    static TListaCampiDef campi()
    {
        TListaCampiDef c;
        AggiungiCampoListaCampi(c, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(c, QStringLiteral("key2"), tcInteger, 0);
        AggiungiCampoListaCampi(c, QStringLiteral("descr"), tcText, 10);
        return c;
    }
    // The key is spliced between double quotes, so it must not contain one itself. The other
    // columns stay unset.
    static bool inserisci(const QString &tabella, const QString &k)
    {
        return EseguiSQL(QStringLiteral("insert into ") + tabella + QStringLiteral(" (key1) values (\"") + k + QStringLiteral("\")"));
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
};

} // namespace

// Traces one failure through two levels: the inner level ends without a commit, which marks the
// whole transaction failed, and the outer level can then do nothing but end.
TEST_F(DbTransazioniAnnidate, DopoUnLivelloFallitoNullaGiraFinoAllaFine)
{
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci(QStringLiteral("quadro"), QStringLiteral("A")));
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci(QStringLiteral("quadro"), QStringLiteral("B")));
    EXPECT_TRUE(FineTransazione());  // the inner level gives up
    EXPECT_TRUE(UniDB->TransazioneFallita());
    // The outer caller goes on: its statement fails instead of being committed on its own.
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into quadro (key1) values (\"C\")"), {}, {}, false));
    EXPECT_EQ(EseguiQuery(QStringLiteral("select * from quadro"), false, {}, false), nullptr);
    // A refused start adds no level, so the single FineTransazione below is enough to leave the
    // transaction.
    EXPECT_FALSE(InizioTransazione());
    EXPECT_FALSE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_FALSE(UniDB->InTransazione());
    EXPECT_FALSE(UniDB->TransazioneFallita());
    // Still the three rows of the fixture: A and B went away together, although the outer level
    // had not failed by itself.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("quadro")), 3);
    // The next transaction starts clean.
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci(QStringLiteral("quadro"), QStringLiteral("D")));
    ASSERT_TRUE(ConsolidaTransazione());
    // A commit does not close the level; each start needs its own end, also after success.
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("quadro")), 4);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Every routine that opens a transaction of its own, called inside the caller's: it leaves one
// level open, not failed, and the caller's commit writes its work.
TEST_F(DbTransazioniAnnidate, RoutineCheSiUnisconoLascianoIlLivelloDelChiamante)
{
    QTemporaryDir cartella;
    const QString xml = cartella.filePath(QStringLiteral("quadro.xml"));
    // Exported before the loop, so that the file is ready when the import case runs inside its
    // transaction.
    ASSERT_TRUE(TabellaToXML(QStringLiteral("quadro"), xml, true));
    // Lavoro runs inside the caller's transaction and Verifica after it has ended, so what
    // Verifica sees is what was really committed.
    struct TCaso {
        const char *Nome;
        std::function<bool()> Lavoro;
        std::function<bool()> Verifica;  // after the caller's commit
    };
    const QList<TCaso> casi = {
        {"RicompattaElementi", [] { return RicompattaElementi(QStringLiteral("quadro"), CfPersonaProva); },
         [] { return RigheQuery(QStringLiteral("select key2 from quadro order by key2")) == QStringList({"1", "2", "3"}); }},
        {"LoadFromDataSet",
         [] {
             TUniQuery *q = EseguiQuery(QStringLiteral("select * from quadro"));
             // LoadFromDataSet fills a table that must already exist, so the case creates it
             // first; CopiaTabella in the next case makes its own.
             const bool esito = CreaTabella(QStringLiteral("copia1"), campi()) && LoadFromDataSet(QStringLiteral("copia1"), q);
             ChiudiQuery(q);
             return esito;
         },
         [] { return GetNumeroRecord(QStringLiteral("copia1")) == 3; }},
        {"CopiaTabella",
         [] {
             TUniQuery *q = EseguiQuery(QStringLiteral("select * from quadro"));
             const bool esito = CopiaTabella(q, QStringLiteral("copia2"), batCopy);
             ChiudiQuery(q);
             return esito;
         },
         [] { return GetNumeroRecord(QStringLiteral("copia2")) == 3; }},
        {"XMLToTabella", [&] { return XMLToTabella(xml, QStringLiteral("dalxml")); },
         [] { return GetNumeroRecord(QStringLiteral("dalxml")) == 3; }},
        {"EliminaVincoliTabella", [] { return UniDB->EliminaVincoliTabella(QStringLiteral("quadro")); },
         [] {
             // Starts at -1 so that the 0 compared below has to come from the call.
             int n = -1;
             return GetNumeroVincoliTabella(QStringLiteral("quadro"), n) && n == 0;
         }},
    };
    // The cases share one archive and run in this order. The first changes the keys in quadro but
    // not the number of rows, so the later ones still count 3.
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Nome);
        ASSERT_TRUE(InizioTransazione());
        EXPECT_TRUE(c.Lavoro());
        // Back to the caller's level: a routine that left its own level open would give 2, one
        // that closed too much would give 0.
        EXPECT_EQ(UniDB->LivelliTransazione(), 1);
        EXPECT_FALSE(UniDB->TransazioneFallita());
        EXPECT_TRUE(ConsolidaTransazione());
        EXPECT_TRUE(FineTransazione());
        EXPECT_FALSE(UniDB->InTransazione());
        EXPECT_TRUE(c.Verifica());
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A joined routine that fails halfway fails the caller's transaction: none of its rows and none
// of the caller's stay.
TEST_F(DbTransazioniAnnidate, RoutineCheFallisceFaFallireIlChiamante)
{
    // Same columns as quadro, but descr shrinks from 10 to 5 characters, so copying a description
    // of six characters has to fail.
    TListaCampiDef corta = campi();
    corta[2].Size = 5;
    ASSERT_TRUE(CreaTabella(QStringLiteral("corta"), corta));
    ASSERT_TRUE(InizioTransazione());
    ASSERT_TRUE(inserisci(QStringLiteral("corta"), QStringLiteral("PRIMA")));
    TUniQuery *q = EseguiQuery(QStringLiteral("select * from quadro order by key2"));
    EXPECT_FALSE(LoadFromDataSet(QStringLiteral("corta"), q));  // "riga 1" does not fit in 5
    ChiudiQuery(q);
    EXPECT_EQ(UniDB->LivelliTransazione(), 1);
    EXPECT_TRUE(UniDB->TransazioneFallita());
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into corta (key1) values (\"DOPO\")"), {}, {}, false));
    EXPECT_FALSE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    // Neither "PRIMA", written by the caller before the routine, nor a copied row is left.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("corta")), 0);
}

// Rebuilds a table to match its definition while the caller's transaction is open. The structure
// check gives 1 before and 0 after, and the row inserted beforehand must survive.
TEST(DbTransazioni, RistrutturazioneDentroUnaTransazione)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d;
    ASSERT_TRUE(d.Pronto) << d.host.Testi().join(u'|').toStdString();
    TListaCampiDef vecchia = GetListaCampiTabella(4);
    // A single size is changed from the defined columns, which is enough for the table to count as
    // different.
    vecchia[7].Size = 20;
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova_rf"), vecchia));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova_rf (key1, key2, codice) values (\"A\", 1, \"corto\")")));
    ASSERT_EQ(VerificaStruttura(4), 1);
    ASSERT_TRUE(InizioTransazione());
    EXPECT_TRUE(RistrutturaTabella(4, false, {}));
    EXPECT_EQ(UniDB->LivelliTransazione(), 1);
    EXPECT_FALSE(UniDB->TransazioneFallita());
    ASSERT_TRUE(ConsolidaTransazione());
    EXPECT_TRUE(FineTransazione());
    EXPECT_EQ(VerificaStruttura(4), 0);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova_rf")), 1);
    EXPECT_TRUE(d.host.Mostrati.isEmpty()) << d.host.Testi().join(u'|').toStdString();
}

// The embedded archive's file removed while a workstation works on it (by another program): its
// writes land in no file anybody opens again, so none is told done, neither a save whose
// transaction began before the removal nor a statement on its own. Each failure says why.
TEST(TransazioniSQLite, NessunSalvataggioInUnArchivioRimosso)
{
    // Removing the archive's file has a meaning just where the archive is a file.
    if (BackendDiTest() == TBackend::PostgreSQL)
        GTEST_SKIP() << "un archivio del server non è un file";
    struct TCaso {
        const char *nome;
        bool inTransazione;
    };
    // Each round builds its own host and archive, since the previous round has destroyed its file
    // and left a message behind.
    for (const TCaso caso : {TCaso{"transazione iniziata prima", true}, TCaso{"istruzione da sola", false}}) {
        SCOPED_TRACE(caso.nome);
        TMessaggiScriptati host;
        TArchivioTest archivio;
        ASSERT_TRUE(archivio.Apri());
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        ASSERT_TRUE(CreaTabella(QStringLiteral("salvataggi"), campi));
        if (caso.inTransazione) {
            // The insert succeeds while the file is still there; the loss has to be noticed later,
            // at the commit.
            ASSERT_TRUE(InizioTransazione());
            ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into salvataggi (key1) values (\"A\")")));
        }
        const QString file = archivio.Parametri().CartellaSQLite + u'/' + archivio.Parametri().Database + QStringLiteral(".sqlite");
        // SQLite in write-ahead mode keeps recent changes in the -wal file and its index in -shm.
        // All three are removed while the connection is open, and each removal must succeed for
        // the case to mean anything.
        for (const QString &f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
            ASSERT_TRUE(QFile::remove(f)) << f.toStdString();
        if (caso.inTransazione) {
            EXPECT_FALSE(ConsolidaTransazione());
            // Ends the level whatever the commit gave; its result is not part of the check.
            FineTransazione();
        } else {
            EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into salvataggi (key1) values (\"B\")")));
        }
        // One message in either case: the failure is reported once, not again by the end of the
        // transaction.
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral(" non esiste più: il suo file "))) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("i dati non sono stati salvati"))) << host.TestiUniti().toStdString();
    }
}
