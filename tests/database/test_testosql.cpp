/*
 * Checks the text side of SQL handling, with no database open: literals are normalised or taken
 * out of a statement as values to bind, the table name is read from a query, and the program's
 * portable SQL is turned into the SQL of each server. Most checks pass a statement in and compare
 * the whole resulting text, so spacing counts too. The translation test runs one table of
 * statements through both dialect objects.
 */
#include "database/core/dialetti/dialettopostgres.h"
#include "database/core/dialetti/dialettosqlite.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/sql/testosql.h"

#include <gtest/gtest.h>

TEST(TestoSQL, NormalizzaSQL)
{
    EXPECT_EQ(NormalizzaSQL(QStringLiteral("select * from t")), QStringLiteral("select * from t"));
    // In the portable form a double quote delimits a literal, so the apostrophe inside is plain
    // text and has to be doubled once single quotes take over as delimiters.
    EXPECT_EQ(NormalizzaSQL(QStringLiteral("where a = \"D'ANGELO\"")), QStringLiteral("where a = 'D''ANGELO'"));
    EXPECT_EQ(RaddoppiaApici(QStringLiteral("l'a'")), QStringLiteral("l''a''"));
}

// Valori and Colonne run in parallel with the question marks in Testo: the third mark stands for
// "D'A" and belongs to column k.
TEST(TestoSQL, ValoriToltiDalTesto)
{
    // Both quoting styles appear together: 'l''y' must be bound as l'y, with the doubled
    // apostrophe undone, because a bound value needs no escaping.
    const TComandoSQL c = EstraiValori(QStringLiteral("update tab set a=\"x\", b = 'l''y' where ( k = \"D'A\" ) and d LIKE  \"%z\""));
    EXPECT_EQ(c.Testo, QStringLiteral("update tab set a=?, b = ? where ( k = ? ) and d LIKE  ?"));
    EXPECT_EQ(c.Valori, (QVariantList{QStringLiteral("x"), QStringLiteral("l'y"), QStringLiteral("D'A"), QStringLiteral("%z")}));
    EXPECT_EQ(c.Colonne, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("d")}));
    EXPECT_EQ(c.Tabella, QStringLiteral("tab"));
    const TComandoSQL i = EstraiValori(QStringLiteral("insert into t (a, b, c) values (\"1\", 2, \"3\")"));
    EXPECT_EQ(i.Testo, QStringLiteral("insert into t (a, b, c) values (?, ?, ?)"));
    EXPECT_EQ(i.Valori, (QVariantList{QStringLiteral("1"), 2LL, QStringLiteral("3")}));
    EXPECT_EQ(i.Colonne, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // Numbers are bound where they are compared with a column; elsewhere they stay in the text.
    const TComandoSQL n = EstraiValori(QStringLiteral("select top 5 key1 from t1 where ( key2 >= 3 ) and ( i = -12.5 ) and x in (1, 2)"));
    EXPECT_EQ(n.Testo, QStringLiteral("select top 5 key1 from t1 where ( key2 >= ? ) and ( i = ? ) and x in (1, 2)"));
    EXPECT_EQ(n.Valori, (QVariantList{3LL, -12.5}));
    EXPECT_EQ(n.Colonne, (QStringList{QStringLiteral("key2"), QStringLiteral("i")}));
    // A statement that defines a table gets no placeholders: its literal stays in the text,
    // requoted, so x' becomes 'x'''.
    const TComandoSQL ddl = EstraiValori(QStringLiteral("create table t (a varchar(5) default \"x'\")"));
    EXPECT_EQ(ddl.Testo, QStringLiteral("create table t (a varchar(5) default 'x''')"));
    EXPECT_TRUE(ddl.Valori.isEmpty());
    EXPECT_THROW(EstraiValori(QStringLiteral("select * from t where a = \"x")), EErroreDatabase);
    EXPECT_EQ(GetNomeTabellaFromQuery(QStringLiteral("select a, b from  tab1 where x = 1")), QStringLiteral("tab1"));
    EXPECT_EQ(GetNomeTabellaFromQuery(QStringLiteral("delete from #tmp")), QStringLiteral("#tmp"));
    EXPECT_EQ(GetNomeTabellaFromQuery(QStringLiteral("select count(*) cnt")), QString());
}

TEST(TestoSQL, TraduzionePerIlServer)
{
    const TDialettoSQLite sqlite;
    const TDialettoPostgres postgres;
    struct Caso {
        QString portabile, sqlite, postgres;
    };
    // The limit goes to the end of the select that held "top", which for a nested one is before
    // its closing parenthesis. One hash gives a temporary table, two hashes an ordinary table with
    // another prefix.
    const QList<Caso> casi = {
        {QStringLiteral("select top 5 * from t order by a"), QStringLiteral("select * from t order by a limit 5"),
         QStringLiteral("select * from t order by a limit 5")},
        {QStringLiteral("create table #lav (a int)"), QStringLiteral("create temporary table tmp_lav (a int)"),
         QStringLiteral("create temporary table tmp_lav (a int)")},
        {QStringLiteral("create table ##glob (a int)"), QStringLiteral("create table tmpg_glob (a int)"),
         QStringLiteral("create table tmpg_glob (a int)")},
        {QStringLiteral("select * from (select top 2 * from t) x where a = ?"),
         QStringLiteral("select * from (select * from t limit 2) x where a = ?"),
         QStringLiteral("select * from (select * from t limit 2) x where a = ?")},
        {QStringLiteral("select a from t where ( a LIKE  ? ) "), QStringLiteral("select a from t where ( a like  ? ) "),
         QStringLiteral("select a from t where ( a ilike  ? collate \"und-x-icu\" escape '' ) ")},
        {QStringLiteral("drop table [2025]"), QStringLiteral("drop table \"2025\""), QStringLiteral("drop table \"2025\"")},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(TraduciSQL(c.portabile, sqlite), c.sqlite);
        EXPECT_EQ(TraduciSQL(c.portabile, postgres), c.postgres);
    }
    EXPECT_TRUE(IsTabellaTempGlobale(QStringLiteral("##a")));
    EXPECT_FALSE(IsTabellaTempLocale(QStringLiteral("##a")));
    // The hash need not be the first character for a name to count as a local temporary table.
    EXPECT_TRUE(IsTabellaTempLocale(QStringLiteral("x#a")));
}

// Qt binds a null QString as SQL NULL, so an empty literal must give a string that is empty but
// not null.
TEST(TestoSQL, LetteraleVuotoETestoVuotoNonNull)
{
    for (const QString &sql : {QStringLiteral("update t set a = \"\" where b = 1"), QStringLiteral("insert into t (a) values ('')")}) {
        const TComandoSQL c = EstraiValori(sql);
        // The update yields two values, the empty text and the number 1; the insert yields one.
        ASSERT_EQ(c.Valori.size(), sql.startsWith(QLatin1String("update")) ? 2 : 1);
        EXPECT_EQ(c.Valori[0].typeId(), QMetaType::QString);
        EXPECT_FALSE(c.Valori[0].toString().isNull()) << sql.toStdString();
    }
}
