// A dataset writes back to the row it read and to no other: rows are named by a key that is never
// given again, and a row changed or removed by another workstation since it was read is not
// written.

#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/formati/tabellexml.h"
#include "database/core/connessione/unidb.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DbChiaveRiga : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(CreaTabella(QStringLiteral("quadro"), {{QStringLiteral("key1"), tcText, 16}, {QStringLiteral("importo"), tcFloat, 0}}));
        for (const char *k : {"A", "B", "C"})
            ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro"), {QStringLiteral("key1"), QStringLiteral("importo")},
                                          {QString::fromLatin1(k), 1}));
    }
    // "key1=importo" of every row, by key1.
    static QStringList righe() { return RigheQuery(QStringLiteral("select key1, importo from quadro order by key1")); }
    // The row keys, read past the datasets (which hide them).
    static QList<qint64> chiavi()
    {
        QList<qint64> r;
        QSqlQuery q(UniDB->Connessione());
        q.exec(QStringLiteral("select redditi_id from quadro"));
        while (q.next())
            r << q.value(0).toLongLong();
        return r;
    }

    TMessaggiScriptati host;
    TArchivioTest archivio;
};

} // namespace

TEST_F(DbChiaveRiga, RigaTolaDaUnAltraPostazioneNonSiScriveSullaNuova)
{
    TAltraPostazione altra(archivio.Parametri());
    TUniTable *t = LockTabella(QStringLiteral("quadro"), QString(), true, false, false);
    ASSERT_NE(t, nullptr);
    t->Last();  // row C
    // The other workstation removes C and stores a row of another declarant: backends give the
    // freed place (and so their own row locator) to the new row.
    ASSERT_TRUE(altra.Esegui(QStringLiteral("delete from quadro where key1 = 'C'")));
    if (archivio.IsPostgres())
        ASSERT_TRUE(altra.Esegui(QStringLiteral("vacuum quadro")));
    ASSERT_TRUE(altra.Esegui(QStringLiteral("insert into quadro (key1, importo) values ('ALTRO', 7)")));
    t->Edit();
    t->SetValore(QStringLiteral("importo"), 99);
    try {
        t->Post();
        ADD_FAILURE() << "post della riga tolta accettato";
    } catch (const EEccezione &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("Record non più presente nella tabella: quadro"));
    }
    t->Cancel();
    UnlockTabella(t);
    EXPECT_EQ(righe(), (QStringList{"A|1", "ALTRO|7", "B|1"}));
}

TEST_F(DbChiaveRiga, RigaCambiataDaUnAltraPostazioneNonSiSovrascrive)
{
    TAltraPostazione altra(archivio.Parametri());
    TUniTable *t = LockTabella(QStringLiteral("quadro"), QString(), true, false, false);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Locate({QStringLiteral("key1")}, {QStringLiteral("B")}));
    ASSERT_TRUE(altra.Esegui(QStringLiteral("update quadro set importo = 5 where key1 = 'B'")));
    t->Edit();
    t->SetValore(QStringLiteral("importo"), 99);
    EXPECT_THROW(t->Post(), EEccezione);
    t->Cancel();
    EXPECT_THROW(t->Delete(), EEccezione);
    // Read again, the row is written: its own changes follow one another.
    t->Refresh();
    ASSERT_TRUE(t->Locate({QStringLiteral("key1")}, {QStringLiteral("B")}));
    t->Edit();
    t->SetValore(QStringLiteral("importo"), 6);
    t->Post();
    t->Edit();
    t->SetValore(QStringLiteral("importo"), 8);
    t->Post();
    UnlockTabella(t);
    EXPECT_EQ(righe(), (QStringList{"A|1", "B|8", "C|1"}));
}

// The key is hidden everywhere columns are listed, is never given again (not even by a table made
// again under the same name) and old archives get it.
TEST_F(DbChiaveRiga, ChiaveNascostaMaiRiusataEAggiuntaAlleTabelleVecchie)
{
    EXPECT_EQ(GetListaNomeCampi(QStringLiteral("quadro")), (QStringList{QStringLiteral("key1"), QStringLiteral("importo")}));
    EXPECT_EQ(GetListaCampiTabella(QStringLiteral("quadro")).size(), 2);
    TUniQuery *q = EseguiQuery(QStringLiteral("select * from quadro"));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->FieldCount(), 2);
    ChiudiQuery(q);
    QTemporaryDir cartella;
    ASSERT_TRUE(TabellaToXML(QStringLiteral("quadro"), cartella.filePath(QStringLiteral("q.xml")), true));
    QFile xml(cartella.filePath(QStringLiteral("q.xml")));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_FALSE(xml.readAll().contains("redditi"));

    const QList<qint64> chiaviPrima = chiavi();
    ASSERT_EQ(chiaviPrima.size(), 3);
    ASSERT_TRUE(DeleteRecordsCampo(QStringLiteral("quadro"), QStringLiteral("key1"), QStringLiteral("C")));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro"), {QStringLiteral("key1")}, {QStringLiteral("D")}));
    ASSERT_TRUE(EliminaTabella(QStringLiteral("quadro")));
    ASSERT_TRUE(CreaTabella(QStringLiteral("quadro"), {{QStringLiteral("key1"), tcText, 16}}));
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("quadro"), {QStringLiteral("key1")}, {QStringLiteral("E")}));
    ASSERT_EQ(chiavi().size(), 1);
    for (qint64 k : chiaviPrima)
        EXPECT_GT(chiavi()[0], k);

    // A table made by other means, as an older version left it, gets the key with its rows.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table vecchia (key1 varchar(10), importo decimal(15,5))")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into vecchia (key1, importo) values (\"V\", 2.5)")));
    EXPECT_FALSE(UniDB->HaChiaveRiga(QStringLiteral("vecchia")));
    ASSERT_TRUE(VerificaChiaviRiga());
    EXPECT_TRUE(UniDB->HaChiaveRiga(QStringLiteral("vecchia")));
    EXPECT_EQ(RigheQuery(QStringLiteral("select * from vecchia")), QStringList{QStringLiteral("V|2.5")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
