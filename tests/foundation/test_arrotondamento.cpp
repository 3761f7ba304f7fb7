/*
 * Pins down rounding, truncation and formatting of amounts through tables of input and expected
 * result. The rounding table runs on a double and on the TDecimale made from it, so the two
 * overloads must agree. Halves go away from zero: -2.345 gives -2.35.
 */
#include "foundation/core/valori/arrotondamento.h"

#include <gtest/gtest.h>

TEST(Arrotondamento, ArrotondaImporto)
{
    // Results are compared exactly: they must be the double nearest to the decimal amount.
    struct Caso { quint8 modo; double valore, atteso; } casi[] = {
        {1, 2.344, 2.34},     {1, 2.345, 2.35},      {1, 2.3449999, 2.34},  {1, -2.345, -2.35},
        {1, 2.335, 2.34},     {1, 1.005, 1.01},      {1, 0.125, 0.13},      {1, 0.995, 1.0},
        {1, 9.995, 10.0},     {1, 99999.995, 100000.0}, {1, -0.004, 0.0},   {1, 12, 12},
        {1, 1e-7, 0.0},       {1, 1.5e-7, 0.0},      {1, 1e20, 1e20},       {1, 1234567890.125, 1234567890.13},
        {0, -2.5, -3},        {0, 2.49, 2},          {0, 2.50, 3},          {0, 2.495, 3},
        {0, 2.4949, 2},       {0, 0.495, 1},         {0, 12, 12},           {0, -12, -12},
        {0, 1e20, 1e20},      {0, 1.5e16, 1.5e16},   {0, 0.0, 0.0},         {0, -0.49, 0.0},
        {0, 999999.5, 1000000}, {7, 2.345, 2.35}};
    for (const auto &c : casi) {
        EXPECT_EQ(ArrotondaImporto(c.modo, c.valore), c.atteso) << int(c.modo) << " " << c.valore;
        // an exact decimal follows the same rule
        EXPECT_EQ(ArrotondaImporto(c.modo, TDecimale::DaDouble(c.valore)), TDecimale::DaDouble(c.atteso)) << int(c.modo) << " " << c.valore;
    }
    // the third decimal decides the cents, the cents the euro: 485.4951 is 485.50 and then 486
    EXPECT_EQ(ArrotondaImporto(0, TDecimale::MoltiplicaDividi(2501, 2912, 15001)), 486);
    EXPECT_EQ(ArrotondaImporto(0, TDecimale::DaTesto(QStringLiteral("485,4949"))), 485);
}

TEST(Arrotondamento, TroncaDecimali)
{
    EXPECT_EQ(TroncaDecimali(3, 2.3449999), 2.344);
    // Digits are cut towards zero, also below it: -1.99 and not -2.
    EXPECT_EQ(TroncaDecimali(2, -1.999), -1.99);
    EXPECT_EQ(TroncaDecimali(0, 7.9), 7.0);
    EXPECT_EQ(TroncaDecimali(3, 12), 12);
    EXPECT_EQ(TroncaDecimali(3, 1.5e-7), 1.5e-7);
}

TEST(Arrotondamento, FormattaDecimali)
{
    // Two decimals are a minimum, not a rounding: "12,5" is padded, "12,567" keeps its third
    // digit.
    struct Caso { const char *importo, *atteso; } casi[] = {
        {"12", "12,00"}, {"12,5", "12,50"}, {"12,50", "12,50"}, {"12,567", "12,567"}, {"-3", "-3,00"}};
    for (const auto &c : casi) {
        QString r;
        FormattaDecimali(QString::fromUtf8(c.importo), r);
        EXPECT_EQ(r, QString::fromUtf8(c.atteso)) << c.importo;
    }
}
