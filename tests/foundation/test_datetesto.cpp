/*
 * Checks the functions that handle dates kept as day/month/year text: completing what was typed,
 * validating it, converting to and from yyyymmdd, taking days off, and counting or comparing days.
 * Each table is run by one loop, so a new case is one more row.
 */
#include "foundation/core/valori/datetesto.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

TEST(DateTesto, NormalizzaData)
{
    // Two-digit years up to 25 become 20xx, from 26 on 19xx. Separators are dropped and the digits
    // regrouped without looking at the calendar: 1-2-2024 leaves 122024, hence 12/20/2024. Four or
    // seven digits come back unchanged.
    struct Caso { const char *testo, *atteso; } casi[] = {
        {"010185", "01/01/1985"}, {"010105", "01/01/2005"}, {"01015", "01/01/2005"}, {"01012025", "01/01/2025"},
        {"010126", "01/01/1926"}, {"010125", "01/01/2025"}, {" 01/01/85 ", "01/01/1985"}, {"0101", "0101"},
        {"", ""}, {"1-2-2024", "12/20/2024"}, {"1234567", "1234567"}};
    for (const auto &c : casi)
        EXPECT_EQ(NormalizzaData(QString::fromUtf8(c.testo)), QString::fromUtf8(c.atteso)) << c.testo;
}

TEST(DateTesto, IsDataValida)
{
    struct Caso { const char *testo; bool valida; } casi[] = {
        {"29/02/2024", true}, {"29/02/2025", false}, {"31/04/2025", false}, {"1/2/2025", true}, {"", false},
        {"00/01/2025", false}, {"01/13/2025", false}, {"aa/01/2025", false}, {"01/01/85", true}, {"01-01-2025", false}};
    for (const auto &c : casi)
        EXPECT_EQ(IsDataValida(QString::fromUtf8(c.testo)), c.valida) << c.testo;
}

TEST(DateTesto, Conversioni)
{
    EXPECT_EQ(DataToAAAAMMGG(QStringLiteral("05/03/2024")), QStringLiteral("20240305"));
    EXPECT_EQ(DataToAAAAMMGG(QString()), QString());
    EXPECT_EQ(AAAAMMGGToData(QStringLiteral("20240305")), QStringLiteral("05/03/2024"));
    EXPECT_EQ(AAAAMMGGToData(QStringLiteral("   ")), QString());
    int g, m, a;
    ScomponiData(QStringLiteral("5/3/2024"), g, m, a);
    EXPECT_EQ(g * 10000 + m * 100, 50300);
    EXPECT_EQ(a, 2024);
    // a still holds 2024 here, so the 0 shows that a missing year is written, not skipped.
    ScomponiData(QStringLiteral("05/03"), g, m, a);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(ComponiData(5, 3, 2024), QStringLiteral("05/03/2024"));
    EXPECT_EQ(ComponiData(5, 3, 7), QStringLiteral("05/03/07"));
}

TEST(DateTesto, SottraiGiorniData)
{
    struct Caso { const char *data; int giorni; const char *attesa; } casi[] = {
        {"01/03/2024", 1, "29/02/2024"}, {"01/03/2025", 1, "28/02/2025"}, {"01/01/2025", 1, "31/12/2024"},
        {"15/05/2025", 0, "15/05/2025"}, {"10/01/2025", 40, "01/12/2024"}, {"01/03/2024", 366, "01/03/2023"}};
    for (const auto &c : casi) {
        // SottraiGiorniData changes its argument in place and returns the days taken off, so each
        // case needs its own variable.
        QString data = QString::fromUtf8(c.data);
        EXPECT_EQ(SottraiGiorniData(data, c.giorni), c.giorni);
        EXPECT_EQ(data, QString::fromUtf8(c.attesa)) << c.data;
    }
}

TEST(DateTesto, GiorniDaDataEDataMaggiore)
{
    EXPECT_EQ(GiorniDaData(QString()), 0);
    EXPECT_EQ(GiorniDaData(QStringLiteral("01/01/1901")), 1);
    // Across 29 February and the new year the count moves by the days in between.
    EXPECT_EQ(GiorniDaData(QStringLiteral("01/03/2024")) - GiorniDaData(QStringLiteral("28/02/2024")), 2);
    EXPECT_EQ(GiorniDaData(QStringLiteral("01/03/2025")) - GiorniDaData(QStringLiteral("28/02/2025")), 1);
    EXPECT_EQ(GiorniDaData(QStringLiteral("01/01/2025")) - GiorniDaData(QStringLiteral("31/12/2024")), 1);
    EXPECT_EQ(GiorniDaData(QStringLiteral("01/01/2025")) - GiorniDaData(QStringLiteral("01/01/2024")), 366);

    EXPECT_FALSE(DataMaggiore(QStringLiteral("01/01/2025"), QStringLiteral("01/01/2025")));
    // Compared as plain text, 31/12/2024 would come after 01/01/2025; the order has to follow
    // year, month and day. An empty date on either side gives false.
    EXPECT_TRUE(DataMaggiore(QStringLiteral("01/01/2025"), QStringLiteral("31/12/2024")));
    EXPECT_FALSE(DataMaggiore(QStringLiteral("31/12/2024"), QStringLiteral("01/01/2025")));
    EXPECT_FALSE(DataMaggiore(QString(), QStringLiteral("01/01/2025")));
    EXPECT_FALSE(DataMaggiore(QStringLiteral("01/01/2025"), QString()));
}
