/*
 * Exercises temporary tables (names starting with #), row-by-row copies between datasets and
 * tables held in memory. SetUp opens an archive and creates an empty table "origine" from the
 * field list campi; a test calls riempi to give it known rows, copies them elsewhere and then
 * reads the destination back. Refusals and errors are recorded in host, whose texts the tests
 * compare. A dataset or locked table obtained in a test is released there, with ChiudiQuery or
 * UnlockTabella.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/tabellememoria.h"
#include "database/core/sql/tabelletemp.h"
#include "database/core/connessione/unidb.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

class DbTabelleTemp : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // The order of these four fields matters: one test drops importo with removeAt(2) and
        // another reverses the list by index.
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(campi, QStringLiteral("descr"), tcText, 20);
        AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("data"), tcDate, 0);
        ASSERT_TRUE(CreaTabella(QStringLiteral("origine"), campi));
    }
    // Rows are predictable from their number: row 3 has key K3, descr "d" because 3 is odd, and
    // importo "3,25" with a decimal comma. Even rows get a null descr. A failed ASSERT leaves only
    // this helper, so the calling test goes on.
    void riempi(int n)
    {
        for (int i = 1; i <= n; ++i)
            ASSERT_TRUE(InsertValoreCampo(QStringLiteral("origine"),
                                          {QStringLiteral("key1"), QStringLiteral("descr"), QStringLiteral("importo"), QStringLiteral("data")},
                                          {QStringLiteral("K%1").arg(i), i % 2 ? QStringLiteral("d") : QString(), QStringLiteral("%1,25").arg(i),
                                           QStringLiteral("01/02/2025")}));
    }

    // No TearDown looks at host, so a test that expects silence has to check Mostrati itself.
    TMessaggiScriptati host;
    TArchivioTest archivio;
    TListaCampiDef campi;
};

} // namespace

TEST_F(DbTabelleTemp, NomiTemporaneiESostituzione)
{
    EXPECT_FALSE(CreaTabellaTemp(QStringLiteral("lista"), campi));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Nome tabella temporanea non valido\r\nlista")});
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#lista"), campi));
    // The row is there so that the later count of 0 shows the second creation really replaced the
    // table.
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("#lista"), {QStringLiteral("key1")}, {QStringLiteral("A")}));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("#lista")), 1);
    ASSERT_TRUE(CreaTabellaTemp(QStringLiteral("#lista"), campi));  // dropped and created again
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("#lista")), 0);
    EXPECT_FALSE(CreaTabellaTemp(QStringLiteral("origine"), QStringLiteral("copia"), false));
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Nome tabella temporanea non valido (Es.: # + Nome tabella)\r\ncopia"));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("copia"), false));
}

TEST_F(DbTabelleTemp, CopiaDataSetConAvanzamentoOgni50Righe)
{
    riempi(120);
    TListaCampiDef ridotti = campi;
    // The destination is left with key1, descr, data, extra: data moves from index 3 to 2, so a
    // copy by position would put importo in it.
    ridotti.removeAt(2);  // importo is not in the destination
    AggiungiCampoListaCampi(ridotti, QStringLiteral("extra"), tcText, 5);
    ASSERT_TRUE(CreaTabella(QStringLiteral("destinazione"), ridotti));
    QList<int> posizioni;
    QStringList descrizioni;
    TUniQuery *src = EseguiQuery(QStringLiteral("select * from origine order by key1"));
    TUniTable *dst = LockTabella(QStringLiteral("destinazione"), QString());
    EXPECT_TRUE(CopiaDataSet(src, dst, [&](const QString &d, int p, int m) {
        posizioni << p << m;
        descrizioni << d;
    }));
    UnlockTabella(dst);
    ChiudiQuery(src);
    // Pairs of position and total: a call after row 50 and after row 100 of 120, none for the last
    // 20 rows, then 0, 0 to close the progress.
    EXPECT_EQ(posizioni, (QList<int>{50, 120, 100, 120, 0, 0}));
    EXPECT_EQ(descrizioni.value(0), QStringLiteral("Copia dati in corso...: da origine a destinazione"));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("destinazione")), 120);
    // Row 2 is even, so its descr is empty and the caller's default comes back although the row
    // exists.
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("destinazione"), QStringLiteral("key1"), QStringLiteral("K2"), QStringLiteral("descr"), QStringLiteral("vuoto")),
              QVariant(QStringLiteral("vuoto")));
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("destinazione"), QStringLiteral("key1"), QStringLiteral("K2"), QStringLiteral("data")),
              QVariant(QStringLiteral("01/02/2025")));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbTabelleTemp, CopiaDataSetSiFermaAllaRigaCheNonSiScrive)
{
    riempi(3);
    // descr is a date here, while K1 holds "d": the first row already fails, and its key1, which
    // would fit, is not kept either.
    TListaCampiDef stretti = {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("descr"), tcDate, 0}};
    ASSERT_TRUE(CreaTabella(QStringLiteral("stretta"), stretti));
    TUniQuery *src = EseguiQuery(QStringLiteral("select * from origine order by key1"));
    TUniTable *dst = LockTabella(QStringLiteral("stretta"), QString());
    EXPECT_FALSE(CopiaDataSet(src, dst));
    UnlockTabella(dst);
    ChiudiQuery(src);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("stretta")), 0);
    EXPECT_TRUE(host.Dettagli().join(u'|').contains(QStringLiteral("CopiaDataSet")));
}

TEST_F(DbTabelleTemp, CopiaTabellaDaDataSetPerModo)
{
    riempi(3);
    TUniQuery *src = EseguiQuery(QStringLiteral("select * from origine"));
    EXPECT_TRUE(CopiaTabella(src, QStringLiteral("#t"), batCopy));
    // Repeating batCopy replaces the rows, so the count stays 3. The append then gives 3 + 3 = 6,
    // which needs the copy to start again from the first row of the same src.
    EXPECT_TRUE(CopiaTabella(src, QStringLiteral("#t"), batCopy));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("#t")), 3);
    EXPECT_TRUE(CopiaTabella(src, QStringLiteral("#t"), batAppend));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("#t")), 6);
    EXPECT_FALSE(CopiaTabella(src, QStringLiteral("t"), batUpdate));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("CopiaTabella\r\nParametro <> da (batCopy, batAppend)")});
    EXPECT_FALSE(EsisteTabella(QStringLiteral("t"), false));
    ChiudiQuery(src);
    EXPECT_DOUBLE_EQ(SQLGetValoreCampo(QStringLiteral("#t"), QStringLiteral("key1"), QStringLiteral("K3"), QStringLiteral("importo"), 0, true, tdFloat).toDouble(),
                     3.25);
    // Table to table: rows appended, columns matched by name.
    TListaCampiDef inversi = {campi[3], campi[2], campi[1], campi[0]};
    ASSERT_TRUE(CreaTabella(QStringLiteral("inversa"), inversi));
    EXPECT_TRUE(CopiaTabella(QStringLiteral("origine"), QStringLiteral("inversa")));
    // With false as last argument the rows come along with the structure.
    EXPECT_TRUE(CreaTabellaTemp(QStringLiteral("origine"), QStringLiteral("#copia"), false));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("#copia")), 3);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("inversa"), QStringLiteral("key1"), QStringLiteral("K1"), QStringLiteral("descr")), QVariant(QStringLiteral("d")));
}

TEST_F(DbTabelleTemp, TabellaInMemoria)
{
    riempi(2);
    TVirtualTable *v = CreaTabellaVirtuale(TListaCampiDef{{QStringLiteral("codice"), tcText, 5}, {QStringLiteral("perc"), tcPercent, 0},
                                                          {QStringLiteral("note"), tcMemo, 0}});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->NomeClasse(), QStringLiteral("TVirtualTable"));
    EXPECT_EQ(v->Campo(1).Genere, TGenereCampo::gcDecimale);
    EXPECT_EQ(v->Campo(1).Size, 3);
    v->Append();
    // Fills the new row with its starting values; it has to run before SetValore, or it could
    // overwrite what was entered.
    HandleOnNewRecord(v);
    EXPECT_EQ(v->Valore(QStringLiteral("perc")).toDouble(), 0.0);
    EXPECT_EQ(v->Valore(QStringLiteral("codice")).toString(), QString());
    v->SetValore(QStringLiteral("perc"), QStringLiteral("12,3456"));
    v->Post();
    // A percentage keeps three decimals, so 12,3456 is stored as 12.346.
    EXPECT_DOUBLE_EQ(v->Valore(QStringLiteral("perc")).toDouble(), 12.346);
    // Rows of memory are not part of the archive's transactions.
    ASSERT_TRUE(InizioTransazione());
    v->Append();
    v->SetValore(QStringLiteral("codice"), QStringLiteral("B"));
    v->Post();
    FineTransazione();
    EXPECT_EQ(v->RecordCount(), 2);
    EXPECT_TRUE(AggiungiCampoTabellaVirtuale(v, QStringLiteral("altro"), tcInteger, 0));
    EXPECT_EQ(v->RecordCount(), 2);
    EXPECT_GE(v->FindField(QStringLiteral("altro")), 0);
    TDataSet *ds = v;
    // UnlockTabella clears only the pointer it receives, ds; v keeps its old value and must not be
    // used from here on.
    UnlockTabella(ds);
    EXPECT_EQ(ds, nullptr);

    TVirtualTable *vuota = CreaTabellaVirtuale();
    ASSERT_NE(vuota, nullptr);
    // A table created without fields is already open, and columns can be added to it straight
    // away.
    EXPECT_TRUE(vuota->Active());
    EXPECT_TRUE(AggiungiCampoTabellaVirtuale(vuota, QStringLiteral("a"), tcText, 3));
    EXPECT_EQ(vuota->NomiCampi(), QStringList{QStringLiteral("a")});
    ds = vuota;
    UnlockTabella(ds);

    TVirtualTable *righe = CreaTabellaVirtuale(QStringLiteral("origine"), false);
    ASSERT_NE(righe, nullptr);
    EXPECT_EQ(righe->RecordCount(), 2);
    // Here the rows travel from memory back into the archive table they came from: 2 + 2 = 4, with
    // each key now present twice.
    EXPECT_TRUE(LoadFromDataSet(QStringLiteral("origine"), righe));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("origine")), 4);
    EXPECT_EQ(EseguiSQLCount(QStringLiteral("origine"), QStringLiteral("*"), QStringLiteral("data = '01/02/2025'")).toInt(), 4);
    ds = righe;
    UnlockTabella(ds);
    // With true only the structure is taken: four fields and no rows, although origine holds four.
    TVirtualTable *struttura = CreaTabellaVirtuale(QStringLiteral("origine"), true);
    ASSERT_NE(struttura, nullptr);
    EXPECT_EQ(struttura->RecordCount(), 0);
    EXPECT_EQ(struttura->FieldCount(), 4);
    ds = struttura;
    UnlockTabella(ds);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
