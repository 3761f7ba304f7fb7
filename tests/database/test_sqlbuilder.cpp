/*
 * Checks the helpers that build SQL text in two ways: by comparing the returned strings character
 * by character, and by running assembled statements on a database to see which rows come back.
 * Non-empty fragments end in a blank, so a statement is made by plain concatenation in the order
 * select, from, where, order by. The database tests open an archive, create and fill the table
 * righe, query it and close the query objects they receive. A host object gathers the messages
 * shown and has to be empty at the end.
 */
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/sql/sqlbuilder.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

// The number after the column name selects the operator: 0 is =, 1 is <>, 2 is <, 3 is >, 4 is <=
// and 5 is >=. SQLCondizioneLike reads it differently: 0 puts % after the text, 1 on both sides, 2
// nowhere, 3 before it, and 4 gives an empty pattern.
TEST(SQLBuilder, TestiEsatti)
{
    // Each pair holds the text obtained, then the text expected. A double quote inside a value is
    // doubled, so x" stays inside its literal as "x""; a single quote passes unchanged. Floats
    // keep at most 15 significant digits: 1/3 gives 0.333333333333333, 123456789012345 stays plain
    // and 1e15 turns into 1E15.
    const QList<QPair<QString, QString>> casi = {
        {SQLSelect({}), QStringLiteral("select * ")},
        {SQLSelect({QStringLiteral("a")}), QStringLiteral("select a ")},
        {SQLSelect({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("select a,b ")},
        {SQLFrom(QStringLiteral("tab")), QStringLiteral("from tab ")},
        {SQLWhere(QString()), QStringLiteral("where  ")},
        {SQLOrderBy({QStringLiteral("key2")}, false), QStringLiteral("order by key2 desc ")},
        {SQLOrderBy({QStringLiteral("a"), QStringLiteral("b")}, true), QStringLiteral("order by a,b asc ")},
        {SQLOrderBy({}, true), QString()},
        {SQLAnd(QString()), QStringLiteral("and ")},
        {SQLAnd(QStringLiteral("x = 1")), QStringLiteral("and ( x = 1) ")},
        {SQLOr(QString()), QStringLiteral("or ")},
        {SQLOr(QStringLiteral("x = 1")), QStringLiteral("or ( x = 1) ")},
        {SQLCondizioneIntero(QStringLiteral("key2"), 5, 3), QStringLiteral("( key2 >= 3 ) ")},
        {SQLCondizioneIntero(QStringLiteral("key2"), 1, -4), QStringLiteral("( key2 <> -4 ) ")},
        {SQLCondizioneFloat(QStringLiteral("importo"), 0, -12.5), QStringLiteral("( importo = -12.5 ) ")},
        {SQLCondizioneFloat(QStringLiteral("i"), 2, 0.25), QStringLiteral("( i < 0.25 ) ")},
        {SQLCondizioneFloat(QStringLiteral("i"), 3, 3), QStringLiteral("( i > 3 ) ")},
        {SQLCondizioneFloat(QStringLiteral("i"), 4, 0.000001), QStringLiteral("( i <= 1E-6 ) ")},
        {SQLCondizioneFloat(QStringLiteral("i"), 4, 0.00001), QStringLiteral("( i <= 0.00001 ) ")},
        {SQLCondizioneFloat(QStringLiteral("i"), 0, 1e15), QStringLiteral("( i = 1E15 ) ")},
        {SQLCondizioneFloat(QStringLiteral("i"), 0, 123456789012345.0), QStringLiteral("( i = 123456789012345 ) ")},
        {SQLCondizioneFloat(QStringLiteral("i"), 0, 1.0 / 3), QStringLiteral("( i = 0.333333333333333 ) ")},
        {SQLCondizioneStringa(QStringLiteral("key1"), 0, QStringLiteral("D'ANGELO")), QStringLiteral("( key1 = \"D'ANGELO\" ) ")},
        {SQLCondizioneStringa(QStringLiteral("key1"), 0, QStringLiteral("x\" or \"1\"=\"1")),
         QStringLiteral("( key1 = \"x\"\" or \"\"1\"\"=\"\"1\" ) ")},
        {SQLCondizioneData(QStringLiteral("data"), 2, QStringLiteral("21/12/2024")), QStringLiteral("( data < \"2024/12/21\" ) ")},
        {SQLCondizioneLike(QStringLiteral("comune"), 0, QStringLiteral("ROMA")), QStringLiteral("( comune LIKE  \"ROMA%\" ) ")},
        {SQLCondizioneLike(QStringLiteral("comune"), 1, QStringLiteral("ROMA")), QStringLiteral("( comune LIKE  \"%ROMA%\" ) ")},
        {SQLCondizioneLike(QStringLiteral("comune"), 2, QStringLiteral("ROMA")), QStringLiteral("( comune LIKE  \"ROMA\" ) ")},
        {SQLCondizioneLike(QStringLiteral("comune"), 3, QStringLiteral("ROMA")), QStringLiteral("( comune LIKE  \"%ROMA\" ) ")},
        {SQLCondizioneLike(QStringLiteral("comune"), 4, QStringLiteral("ROMA")), QStringLiteral("( comune LIKE  \"\" ) ")},
    };
    for (const auto &[ottenuto, atteso] : casi)
        EXPECT_EQ(ottenuto, atteso);
    // February has no 31st, so the routine throws instead of returning a condition with a date
    // that does not exist.
    EXPECT_THROW(SQLCondizioneData(QStringLiteral("data"), 0, QStringLiteral("31/02/2024")), EConversioneData);
}

TEST(SQLBuilder, EsempioComposto)
{
    // SQLAnd with an empty string yields just the joining word, and the condition that follows is
    // appended by hand. With a text it would wrap that text in parentheses.
    const QString sql = SQLSelect({QStringLiteral("*")}) + SQLFrom(QStringLiteral("righe")) +
                        SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), 0, QStringLiteral("RSSMRA80A01H501U")) +
                                 SQLAnd(QString()) + SQLCondizioneData(QStringLiteral("data"), 2, QStringLiteral("21/12/2024")));
    // The two blanks at the end are both expected: one closes the date condition, the other is
    // added by SQLWhere after its argument.
    EXPECT_EQ(sql, QStringLiteral("select * from righe where ( key1 = \"RSSMRA80A01H501U\" ) and ( data < \"2024/12/21\" )  "));
}

TEST(DbSQLBuilder, EsempioCompostoTrovaLeRigheGiuste)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(CreaTabella(QStringLiteral("righe"), {{QStringLiteral("key1"), tcText, 16},
                                                      {QStringLiteral("key2"), tcInteger, 0},
                                                      {QStringLiteral("data"), tcDate, 0},
                                                      {QStringLiteral("importo"), tcFloat, 0}}));
    // Only rows 1 and 2 satisfy the first query. Row 2 has the key in lower case and must still
    // match; row 3 falls exactly on the limit, which < excludes; row 4 is later; row 5 is early
    // enough but has another key. Dates are written day first here, and 10,5 has a decimal comma.
    const QStringList righe = {
        QStringLiteral("(\"RSSMRA80A01H501U\", 1, \"20/12/2024\", \"10,5\")"),
        QStringLiteral("(\"rssmra80a01h501u\", 2, \"01/01/2024\", \"1\")"),
        QStringLiteral("(\"RSSMRA80A01H501U\", 3, \"21/12/2024\", \"2\")"),
        QStringLiteral("(\"RSSMRA80A01H501U\", 4, \"22/12/2024\", \"3\")"),
        QStringLiteral("(\"VRDLGU70B02F205X\", 5, \"01/01/2020\", \"4\")"),
    };
    for (const QString &r : righe)
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into righe (key1, key2, data, importo) values ") + r));
    const QString sql = SQLSelect({QStringLiteral("*")}) + SQLFrom(QStringLiteral("righe")) +
                        SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), 0, QStringLiteral("RSSMRA80A01H501U")) +
                                 SQLAnd(QString()) + SQLCondizioneData(QStringLiteral("data"), 2, QStringLiteral("21/12/2024"))) +
                        SQLOrderBy({QStringLiteral("key2")}, true);
    // The query object stays open until ChiudiQuery, so the values are copied into a list before
    // it is closed.
    TUniQuery *q = EseguiQuery(sql);
    ASSERT_NE(q, nullptr);
    QList<int> chiavi;
    // The first row is already current when the query opens, so the value is read before Next
    // moves on.
    for (; !q->Eof(); q->Next())
        chiavi << q->Valore(QStringLiteral("key2")).toInt();
    ChiudiQuery(q);
    EXPECT_EQ(chiavi, (QList<int>{1, 2}));
    // Row 1 matches through importo 10.5, stored from the text "10,5", and row 5 through its key2.
    // Descending order puts 5 first, which the check on the first row relies on.
    q = EseguiQuery(QStringLiteral("select key2 from righe where ") + SQLCondizioneFloat(QStringLiteral("importo"), 0, 10.5) +
                    SQLOr(SQLCondizioneIntero(QStringLiteral("key2"), 0, 5)) + SQLOrderBy({QStringLiteral("key2")}, false));
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->Valore(0).toInt(), 5);
    ChiudiQuery(q);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();
}

// A value cannot change the statement it is written into: every hostile value, through every
// routine that writes a value, finds its own row and nothing else.
TEST(DbSQLBuilder, ValoriOstiliNonCambianoLIstruzione)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(CreaTabella(QStringLiteral("righe"), {{QStringLiteral("key1"), tcText, 40}, {QStringLiteral("key2"), tcInteger, 0}}));
    // The values mix double and single quotes, already doubled quotes, a backslash, a statement
    // separator, comment dashes and the ? used as a parameter mark. Each differs from the others,
    // so each identifies a single row.
    const QStringList ostili = {QStringLiteral("x\" or \"1\"=\"1"), QStringLiteral("x' or '1'='1"), QStringLiteral("\""),
                                QStringLiteral("\"\""), QStringLiteral("a\"\"b"), QStringLiteral("\\\" or 1=1 --"),
                                QStringLiteral("'); delete from righe; --"), QStringLiteral("D'ANGELO \"IL\" RE"),
                                QStringLiteral("?"), QStringLiteral("x\" ) or ( \"a\" = \"a")};
    int k = 0;
    // key2 becomes the position of the value counted from 1, and the loop below counts the same
    // way to know which row to expect.
    for (const QString &v : ostili)
        ASSERT_TRUE(InsertValoreCampo(QStringLiteral("righe"), {QStringLiteral("key1"), QStringLiteral("key2")}, {v, ++k}));
    // An extra row that no value in the list equals: it would turn up in the results if a
    // condition became true for every row.
    ASSERT_TRUE(InsertValoreCampo(QStringLiteral("righe"), {QStringLiteral("key1"), QStringLiteral("key2")}, {QStringLiteral("1"), 0}));
    k = 0;
    for (const QString &v : ostili) {
        SCOPED_TRACE(v.toStdString());
        ++k;
        const QStringList attesa = {QString::number(k)};
        EXPECT_EQ(RigheQuery(SQLSelect({QStringLiteral("key2")}) + SQLFrom(QStringLiteral("righe")) +
                             SQLWhere(SQLCondizioneStringa(QStringLiteral("key1"), 0, v))),
                  attesa);
        // Mode 2 adds no %, and none of the values contains % or _, so LIKE has to find the same
        // single row as the equality above.
        EXPECT_EQ(RigheQuery(QStringLiteral("select key2 from righe where ") +
                             SQLCondizioneLike(QStringLiteral("key1"), 2, v)),
                  attesa);
        // key2 >= 0 holds for every row, from 0 to 10, so the result still depends on key1 alone.
        EXPECT_EQ(RigheQuery(QStringLiteral("select key2 from righe where ") + SQLCondizioneStringa(QStringLiteral("key1"), 0, v) +
                             SQLAnd(SQLCondizioneIntero(QStringLiteral("key2"), 5, 0))),
                  attesa);
        EXPECT_THROW(SQLCondizioneData(QStringLiteral("key1"), 0, v), EConversioneData);
    }
    // Ten values plus the extra row make 11: the delete contained in one of the values was stored
    // as text and not executed.
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("righe")), ostili.size() + 1);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();
}
