/*
 * Runs the record routines of the SQL layer against a test archive: renumbering one declarant's
 * rows in a table, and copying records between open datasets, in bulk or one at a time. The
 * fixture opens the archive and creates the table quadro; tests fill it through riga and read it
 * back through righe as joined strings, so the expected contents are plain lists. Messages raised
 * along the way collect in host, where a test checks that none appeared or what was said. Datasets
 * opened by a test are released before it ends.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/sql/copiarecord.h"
#include "database/core/connessione/unidb.h"
#include "support/testsupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class DbCopiaRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        // The renumbering cases insert repeated and null key2 values for one key1, so the table
        // has to accept both.
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(campi, QStringLiteral("key2"), tcInteger, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("descr"), tcText, 20);
        AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
        AggiungiCampoListaCampi(campi, QStringLiteral("data"), tcDate, 0);
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro"), campi));
    }
    // The amount goes in with a decimal comma and the date day first; they read back as 10.5 and
    // 31/12/2024. A failed ASSERT leaves only this helper, so the calling test goes on and fails
    // on its own expectations.
    void riga(const QString &cf, const QVariant &key2, const QString &descr)
    {
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro"),
                                      {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("descr"), QStringLiteral("importo"),
                                       QStringLiteral("data")},
                                      {cf, key2, descr, QStringLiteral("10,5"), QStringLiteral("31/12/2024")}));
    }
    // "key2:descr:importo:data" of every row of a declarant, by key2 then descr.
    QStringList righe(const QString &cf)
    {
        QStringList r;
        TUniQuery *q = EseguiQuery(QStringLiteral("select * from quadro where key1 = '") + cf + QStringLiteral("' order by key2, descr"));
        for (q->First(); !q->Eof(); q->Next())
            r << QStringList{GetValoreCampo(q, QStringLiteral("key2"), QStringLiteral("null")).toString(),
                             GetValoreCampo(q, QStringLiteral("descr")).toString(), GetValoreCampo(q, QStringLiteral("importo")).toString(),
                             GetValoreCampo(q, QStringLiteral("data")).toString()}
                     .join(u':');
        ChiudiQuery(q);
        return r;
    }

    // Declared before archivio, so it is built first and destroyed last: it outlives the archive.
    TMessaggiScriptati host;
    TArchivioTest archivio;
};

} // namespace

TEST_F(DbCopiaRecord, RicompattaRinumeraSenzaToccareLeAltreColonne)
{
    struct Caso {
        QVariantList key2;
        QStringList attese;
    };
    // The letters follow insertion order, so {2, 1} writes a with 2 and b with 1, and b must come
    // out first. Equal numbers still become distinct: {1, 1} gives 1:a and 2:b. A row without a
    // number goes ahead of 1; SQLite and PostgreSQL place nulls differently by default, yet the
    // result must be the same. No rows at all counts as success.
    const QList<Caso> casi = {
        {{1, 3, 4}, {QStringLiteral("1:a"), QStringLiteral("2:b"), QStringLiteral("3:c")}},
        {{1, 2, 3}, {QStringLiteral("1:a"), QStringLiteral("2:b"), QStringLiteral("3:c")}},
        {{2, 1}, {QStringLiteral("1:b"), QStringLiteral("2:a")}},
        {{1, 1}, {QStringLiteral("1:a"), QStringLiteral("2:b")}},
        {{QVariant(), 1}, {QStringLiteral("1:a"), QStringLiteral("2:b")}},
        {{}, {}},
    };
    for (const Caso &c : casi) {
        // SetUp runs once per test, not once per case, so the table is emptied here.
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from quadro")));
        for (int i = 0; i < c.key2.size(); ++i)
            riga(CfPersonaProva, c.key2[i], QString(QChar(u'a' + i)));
        // A renumbering not limited to the declarant would turn this 5 into 1.
        riga(CfAltraPersonaProva, 5, QStringLiteral("x"));
        EXPECT_TRUE(RicompattaElementi(QStringLiteral("quadro"), CfPersonaProva, QString(), QString()));
        QStringList attese;
        for (const QString &a : c.attese)
            attese << a + QStringLiteral(":10.5:31/12/2024");
        EXPECT_EQ(righe(CfPersonaProva), attese);
        EXPECT_EQ(righe(CfAltraPersonaProva), QStringList{QStringLiteral("5:x:10.5:31/12/2024")});
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbCopiaRecord, RicompattaCheFallisceAMetaLasciaLeRigheOriginali)
{
    // The gap between 1 and 3 gives the renumbering real work, so the refused update is reached.
    riga(CfPersonaProva, 1, QStringLiteral("a"));
    riga(CfPersonaProva, 3, QStringLiteral("b"));
    riga(CfPersonaProva, 4, QStringLiteral("c"));
    const QStringList prima = righe(CfPersonaProva);
    // The last step (the new rows taking the declarant's code back) is refused by the server.
    QSqlQuery q(UniDB->Connessione());
    // PostgreSQL triggers need a separate function, while SQLite raises the error in the trigger
    // body. Only updates are blocked, so inserts and deletes made earlier in the renumbering still
    // go through and must be undone.
    if (archivio.IsPostgres()) {
        ASSERT_TRUE(q.exec(QStringLiteral("create function rifiuta() returns trigger language plpgsql as "
                                          "$$ begin raise exception 'rifiutato'; end $$")));
        ASSERT_TRUE(q.exec(QStringLiteral("create trigger blocca before update on quadro for each row execute function rifiuta()")));
    } else {
        ASSERT_TRUE(q.exec(QStringLiteral("create trigger blocca before update on quadro begin select raise(abort, 'rifiutato'); end")));
    }
    // Ends the raw statement, so it is no longer active while the renumbering works on the table.
    q.finish();
    EXPECT_FALSE(RicompattaElementi(QStringLiteral("quadro"), CfPersonaProva));
    EXPECT_EQ(righe(CfPersonaProva), prima);
    // Counts the whole table: copies left under another key1 would not show in righe, which
    // filters on the declarant.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("quadro")), 3);
    EXPECT_FALSE(host.Mostrati.isEmpty());
}

TEST_F(DbCopiaRecord, CopiaRecordsSoloDelDichiaranteEPosizioniRipristinate)
{
    // Source and destination are the same table. Ordered by descr the source reads a, b, x; the x
    // row has another code and must be skipped, while a and b are written again under NUOVO.
    riga(CfPersonaProva, 1, QStringLiteral("a"));
    riga(CfAltraPersonaProva, 1, QStringLiteral("x"));
    riga(CfPersonaProva, 2, QStringLiteral("b"));
    TUniQuery *src = EseguiQuery(QStringLiteral("select * from quadro order by descr"));
    TUniTable *dst = LockTabella(QStringLiteral("quadro"), QString());
    ASSERT_NE(src, nullptr);
    ASSERT_NE(dst, nullptr);
    // Both cursors are moved off the first row, the source to 2 and the destination to 3 of 3. The
    // copy has to walk the source and append two rows, then put both back where they were.
    src->MoveBy(1);
    dst->Last();
    EXPECT_TRUE(CopiaRecords(CfPersonaProva, src, QStringLiteral("NUOVO"), dst));
    EXPECT_EQ(src->RecNo(), 2);
    EXPECT_EQ(dst->RecNo(), 3);
    UnlockTabella(dst);
    ChiudiQuery(src);
    EXPECT_EQ(righe(QStringLiteral("NUOVO")), (QStringList{QStringLiteral("1:a:10.5:31/12/2024"), QStringLiteral("2:b:10.5:31/12/2024")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbCopiaRecord, CopiaRecordsConCampoNonScrivibileDiceFalso)
{
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("descr"), tcDate, 0);  // a text cannot go here
    ASSERT_TRUE(CreaTabella(QStringLiteral("destinazione"), campi));
    // The text fits quadro but cannot become a date, so the failure occurs during the copy and not
    // here.
    riga(CfPersonaProva, 1, QStringLiteral("non una data"));
    TUniQuery *src = EseguiQuery(QStringLiteral("select * from quadro"));
    TUniTable *dst = LockTabella(QStringLiteral("destinazione"), QString());
    EXPECT_FALSE(CopiaRecords(CfPersonaProva, src, CfPersonaProva, dst));
    UnlockTabella(dst);
    ChiudiQuery(src);
    // The refused record must not stay behind half filled.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("destinazione")), 0);
}

TEST_F(DbCopiaRecord, CopiaRecordSecondoIlModo)
{
    // The key passed to CopiaRecord finds the destination row "vecchia", while the source row
    // belongs to the other declarant. Adding only leaves the found row alone and still returns
    // true; the other mode overwrites it.
    riga(CfPersonaProva, 1, QStringLiteral("vecchia"));
    riga(CfAltraPersonaProva, 1, QStringLiteral("nuova"));
    TUniQuery *src = EseguiQuery(QStringLiteral("select * from quadro where key1 = '") + CfAltraPersonaProva + QLatin1Char('\''));
    TUniTable *dst = LockTabella(QStringLiteral("quadro"), QString());
    EXPECT_TRUE(CopiaRecord(src, {QStringLiteral("key1")}, {CfPersonaProva}, dst, msSoloAggiunta));
    // Section 1 of "1:vecchia:10.5:31/12/2024" is the descr value.
    EXPECT_EQ(righe(CfPersonaProva).value(0).section(u':', 1, 1), QStringLiteral("vecchia"));
    EXPECT_TRUE(CopiaRecord(src, {QStringLiteral("key1")}, {CfPersonaProva}, dst, msModificaOAggiunta));
    EXPECT_TRUE(righe(CfPersonaProva).isEmpty());  // the keys come from the source row
    // The source's own row plus the one just overwritten, which now carries the same key1.
    EXPECT_EQ(righe(CfAltraPersonaProva).size(), 2);
    // An empty key value is refused with a message, the first one in host because the two calls
    // before it raised none.
    EXPECT_FALSE(CopiaRecord(src, {QStringLiteral("key1")}, {QString()}, dst, msModificaOAggiunta));
    EXPECT_TRUE(host.Testi().value(0).startsWith(QStringLiteral("Funzione: CopiaRecord\r\nValore campo chiave non assegnato\r\n")));
    UnlockTabella(dst);
    ChiudiQuery(src);
}
