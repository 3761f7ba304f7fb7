// The previous-year table transfer through a ".TRC" map: the map's lines, the copy with its status
// marks, the tables it refuses, and a failure that leaves nothing behind.

#include "exchange/core/trascofiles.h"

#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "foundation/aiutitest.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(MappaTrasferimento, RigheEErrori)
{
    int riga = -1;
    const auto mappa = LeggiMappaTrasferimento(QStringLiteral("1>1\r\n7>\r\n0>3\r\n4>0\r\n\r\n 5 > 9 \r\n"), riga);
    ASSERT_TRUE(mappa.has_value());
    EXPECT_EQ(*mappa, (QList<TRigaTrasferimento>{{1, 1}, {7, 7}, {5, 9}}));
    EXPECT_EQ(riga, 0);
    struct Caso {
        const char *testo;
        int riga;
    } errati[] = {{"1>1\n3\n", 2}, {"a>2", 1}, {"1>1\n\n2>b", 3}, {"-1>2", 1}};
    for (const auto &c : errati) {
        EXPECT_FALSE(LeggiMappaTrasferimento(QString::fromLatin1(c.testo), riga).has_value()) << c.testo;
        EXPECT_EQ(riga, c.riga) << c.testo;
    }
}

class DbTrascoFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Apri());
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        ASSERT_TRUE(CreaFileTabella(QStringLiteral("tbl_file_gen")));
        ASSERT_TRUE(CreaTabella(QStringLiteral("vecchia"), {{"key1", tcText, 20}, {"key2", tcInteger, 0}, {"importo", tcFloat, 0},
                                                            {"data", tcDate, 0}, {"testo", tcText, 20}, {"newstatus", tcText, 5},
                                                            {"ultmoddate", tcText, 12}, {"username", tcText, 50}}));
        ASSERT_TRUE(CreaTabella(QStringLiteral("nuova"), {{"key1", tcText, 20}, {"key2", tcInteger, 0}, {"importo", tcFloat, 0},
                                                          {"data", tcDate, 0}, {"datatesto", tcText, 10}, {"newstatus", tcText, 5},
                                                          {"ultmoddate", tcText, 12}, {"username", tcText, 50}}));
        mappa(QStringLiteral("1>1\r\n2>\r\n3>3\r\n4>4\r\n4>5\r\n"));
    }
    // Each map is stored as newer than the one before.
    void mappa(const QString &testo)
    {
        ASSERT_TRUE(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), QStringLiteral("prova.trc"), testo.toLatin1(),
                                        QStringLiteral("202501010000%1").arg(++versioneMappa, 2, 10, QLatin1Char('0'))));
    }
    int versioneMappa = 0;
    static void riga(const QString &tabella, const QString &valori)
    {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, key2, importo, data, testo, newstatus, ultmoddate, username) "
                                             "values (%2)")
                                  .arg(tabella, valori)));
    }
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
};

TEST_F(DbTrascoFiles, CopiaLeColonneEMarcaDaRivedere)
{
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 1, 12.5, \"01/03/2024\", \"x\", \"M\", \"202403011200\", \"lucia\""));
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 2, 0, \"\", \"\", \"RM\", \"202403011201\", \"\""));
    ASSERT_TRUE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2, importo, data, datatesto, newstatus, ultmoddate, username from nuova "
                                        "order by key2")),
              (QStringList{"01234567897|1|12.5|2024-03-01|01/03/2024|RM|202403011200|lucia TRV-KQW",
                           "01234567897|2|0|NULL||RM|202403011201| TRV-KQW"}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbTrascoFiles, TabelleRifiutate)
{
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 1, 1, \"\", \"\", \"\", \"\", \"\""));
    // a table that already has rows is never overwritten
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into nuova (key1, key2) values (\"09876543217\", 4)")));
    EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, key2 from nuova")), QStringList{"09876543217|4"});
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from nuova")));
    // no old table, an empty old table: nothing and no message
    EXPECT_FALSE(TrascoFiles(QStringLiteral("mancante"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from vecchia")));
    EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    // a map that is not in the file store
    EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("manca.trc"), true, false));
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("File trasferimento non trovato: manca.trc")});
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 0);
}

TEST_F(DbTrascoFiles, UnErroreNonLasciaRighe)
{
    struct Caso {
        const char *nome;
        const char *mappa;
        const char *campo;  // reported with the failure
    } casi[] = {
        // the second row's text is not a date: the first row goes too
        {"valore rifiutato", "1>1\r\n2>2\r\n5>4\r\n", "NewFld: 4"},
        {"riga della mappa illeggibile", "1>1\r\n2>2\r\nx\r\n", "File Transfer: prova.trc"},
        {"colonna inesistente", "1>1\r\n12>2\r\n", "OldFld: 12"},
    };
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 1, 1, \"\", \"02/01/2024\", \"\", \"\", \"\""));
    riga(QStringLiteral("vecchia"), QStringLiteral("\"01234567897\", 2, 1, \"\", \"non una data\", \"\", \"\", \"\""));
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        mappa(QString::fromLatin1(c.mappa));
        EXPECT_FALSE(TrascoFiles(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("prova.trc"), true, false))
            << c.nome;
        EXPECT_EQ(GetNumeroRecord(QStringLiteral("nuova")), 0) << c.nome;
        ASSERT_EQ(host.Mostrati.size(), 1) << c.nome;
        EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("TrascoFiles"))) << c.nome;
        EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QString::fromLatin1(c.campo))) << c.nome << host.Mostrati[0].Dettagli.toStdString();
    }
}

} // namespace
