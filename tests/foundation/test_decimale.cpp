// TDecimale: exact amounts where binary floating point drifts, texts both ways, rounding half away
// from zero only when asked, the range guarded.

#include "foundation/core/valori/decimale.h"
#include "foundation/core/valori/numerodigitato.h"

#include "foundation/core/messaggi/eccezioni.h"

#include <QDate>

#include <optional>

#include <gtest/gtest.h>

namespace {

// Turns a literal into a value; a text that cannot be read fails the test and is printed. Comma
// and point both work as decimal separator.
TDecimale d(const char *t)
{
    TDecimale v;
    EXPECT_TRUE(TDecimale::Leggi(QString::fromLatin1(t), v)) << t;
    return v;
}

QString testo(const TDecimale &v)
{
    return v.Testo();
}

TEST(Decimale, LetturaDeiTesti)
{
    // With a comma present the point groups thousands; alone, in 1234.57, it marks the decimals.
    // Ten decimals are kept: 0,00000000005 rounds up to 0,0000000001, while -0,00000000004 becomes
    // 0 without a sign. An empty text reads as 0.
    const std::pair<const char *, const char *> casi[] = {
        {"1.234,57", "1234,57"}, {"1234.57", "1234,57"}, {"-0,5", "-0,5"}, {"+3", "3"}, {"", "0"}, {"  12,50 ", "12,5"},
        {"1e-05", "0,00001"},    {"2,5E3", "2500"},      {"0,00000000005", "0,0000000001"}, {"-0,00000000004", "0"},
        {"123456789012345678", "123456789012345678"},
    };
    for (const auto &[ingresso, atteso] : casi)
        EXPECT_EQ(testo(d(ingresso)), QString::fromLatin1(atteso)) << ingresso;
    // Starting at 7 shows that a refused text leaves the output alone. DaTesto has no such signal
    // and gives 0 instead.
    TDecimale v = 7;
    for (const char *t : {"abc", "12,5%", "1,2,3", "-", "1e", "1e999", "1" "0000000000" "0000000000" "0000000000" "0000000000"})
        EXPECT_FALSE(TDecimale::Leggi(QString::fromLatin1(t), v)) << t;
    EXPECT_EQ(v, 7);
    EXPECT_EQ(TDecimale::DaTesto(QStringLiteral("abc")), 0);
}

// What Italian users type into an amount field, and what the fields show: the comma alone
// separates the decimals, a point only separates thousands in groups of three.
TEST(Decimale, LetturaDelDigitato)
{
    struct Caso {
        const char *Testo;
        std::optional<const char *> Atteso;  // nothing: not a number
    };
    // Stricter than TDecimale::Leggi: an empty field is not a number here, and a point is accepted
    // only before full groups of three, so 1.234 reads as 1234 and 1000.50 is refused.
    const Caso casi[] = {
        {"1.234,56", "1234,56"}, {"-0,5", "-0,5"},   {"1234", "1234"},   {"1.234", "1234"},   {"1.234.567", "1234567"},
        {" +12,50 ", "12,5"},    {",5", "0,5"},       {"5,", "5"},        {"1,2.3", std::nullopt},   {"-1.234,567891", "-1234,567891"},
        {"0,00000000005", "0,0000000001"},            {"2,5E3", "2500"},  {"", std::nullopt},  {"   ", std::nullopt},
        {"abc", std::nullopt},   {"12,5%", std::nullopt}, {"1,2,3", std::nullopt}, {"-", std::nullopt}, {"12a", std::nullopt},
        {"1 234", std::nullopt}, {".", std::nullopt},
        // as a field shows an amount, and as it is typed
        {"1.000,00", "1000"},    {"-1.234,5", "-1234,5"}, {"1000", "1000"}, {"100.000,00", "100000"},
        // a point out of place would change the number read: refused
        {"12.5", std::nullopt},  {"1.23", std::nullopt},   {"1000.50", std::nullopt}, {"1.0000", std::nullopt},
        {"1234.567", std::nullopt}, {"1..000", std::nullopt}, {".500", std::nullopt},
    };
    for (const Caso &c : casi) {
        TDecimale::TLettura esito = TDecimale::TLettura::Esatta;
        const std::optional<TDecimale> v = LeggiNumeroDigitato(QString::fromLatin1(c.Testo), &esito);
        // ASSERT, because the expected text is dereferenced below as soon as a value was read, so
        // both must be present.
        ASSERT_EQ(v.has_value(), c.Atteso.has_value()) << c.Testo;
        if (v)
            EXPECT_EQ(v->Testo(), QString::fromLatin1(*c.Atteso)) << c.Testo;
        else
            EXPECT_EQ(esito, TDecimale::TLettura::NonNumero) << c.Testo;
    }
    // digits beyond the range are refused, not read as something else
    TDecimale::TLettura esito = TDecimale::TLettura::Esatta;
    EXPECT_FALSE(LeggiNumeroDigitato(u"1.000.000.000.000.000.000.000.000.000.000", &esito));
    EXPECT_EQ(esito, TDecimale::TLettura::FuoriScala);
    // the reason says what to change
    EXPECT_TRUE(MotivoNumeroNonLetto(u"12.5").startsWith(QStringLiteral("Il punto separa le migliaia")));
    EXPECT_TRUE(MotivoNumeroNonLetto(u"1,2,3").startsWith(QStringLiteral("Il numero ha più di una virgola")));
    EXPECT_TRUE(MotivoNumeroNonLetto(u"12a").contains(QStringLiteral("\u00ABa\u00BB")));
    EXPECT_TRUE(MotivoNumeroNonLetto(u"1.000,00").isEmpty());
    // An empty field gets no reason, although LeggiNumeroDigitato does not read it as a number.
    EXPECT_TRUE(MotivoNumeroNonLetto(u"").isEmpty());
}

TEST(Decimale, DaDoubleEDaVariant)
{
    EXPECT_EQ(TDecimale::DaDouble(0.1 + 0.2), d("0.3"));
    EXPECT_EQ(TDecimale::DaDouble(100.5), d("100.5"));
    // NaN, an invalid variant and a date become 0 here; LeggiVariante reports the last two as
    // NonNumero instead.
    EXPECT_EQ(TDecimale::DaDouble(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TDecimale::DaVariant(QVariant()), 0);
    EXPECT_EQ(TDecimale::DaVariant(QVariant(qlonglong(-5))), -5);
    EXPECT_EQ(TDecimale::DaVariant(QVariant(QStringLiteral("12,5"))), d("12.5"));
    // The nearest double to 2.675 lies slightly below it, yet the value read is the decimal as
    // written.
    EXPECT_EQ(TDecimale::DaVariant(QVariant(2.675)), d("2.675"));
    EXPECT_EQ(TDecimale::DaVariant(QVariant(QDate(2025, 1, 1))), 0);
}

// The cases binary floating point gets wrong.
TEST(Decimale, AritmeticaEsatta)
{
    EXPECT_EQ(d("33.333") + d("33.333") + d("33.334"), 100);
    EXPECT_EQ(d("100.50") * 40 / 100, d("40.2"));
    EXPECT_EQ(d("0.1") * 3, d("0.3"));
    EXPECT_EQ(d("12345.67") * d("33.333"), d("411518.21811"));
    // A quotient is rounded at the tenth decimal, half away from zero, so 2/3 ends in 7 and -2/3
    // mirrors it.
    EXPECT_EQ(d("1") / 3, d("0.3333333333"));
    EXPECT_EQ(d("2") / 3, d("0.6666666667"));
    EXPECT_EQ(d("-2") / 3, d("-0.6666666667"));
    EXPECT_EQ(TDecimale::MoltiplicaDividi(7000, 50, 50), 7000);
    // The product comes before the division: dividing first would give 0.3333333333 * 2 =
    // 0.6666666666.
    EXPECT_EQ(TDecimale::MoltiplicaDividi(1, 2, 3), d("0.6666666667"));
    EXPECT_EQ(-d("5") - 5, -10);
    EXPECT_TRUE(d("-0.01").IsNegativo());
    EXPECT_EQ(d("-3.5").Abs(), d("3.5"));
    EXPECT_EQ(Massimo(d("1.5"), 2), 2);
    EXPECT_EQ(Minimo(d("1.5"), 2), d("1.5"));
    EXPECT_LT(d("99.999"), 100);
    EXPECT_GT(d("100.001"), 100);
}

TEST(Decimale, ArrotondamentoSoloQuandoRichiesto)
{
    // 1.0049 must give 1 at two decimals: passing through 1.005 would lead to 1.01.
    const std::tuple<const char *, int, const char *> casi[] = {
        {"2.5", 0, "3"},     {"-2.5", 0, "-3"},  {"2.49", 0, "2"},    {"0.5", 0, "1"},        {"2.675", 2, "2.68"},
        {"-2.675", 2, "-2.68"}, {"1.005", 2, "1.01"}, {"1.0049", 2, "1"}, {"123.456", 10, "123.456"},
    };
    for (const auto &[valore, cifre, atteso] : casi)
        EXPECT_EQ(d(valore).Arrotonda(cifre), d(atteso)) << valore << " " << cifre;
    // Cutting goes toward zero; rounding would give -2.68.
    EXPECT_EQ(d("-2.679").Tronca(2), d("-2.67"));
    EXPECT_EQ(testo(d("1234567.1234567891")), QStringLiteral("1234567,1234567891"));
    // The 15 counts significant digits: seven before the comma leave eight after it. Leading zeros
    // do not count, so 0.000000123 stays whole.
    EXPECT_EQ(d("1234567.1234567891").TestoCifre(15), QStringLiteral("1234567,12345679"));
    EXPECT_EQ(d("0.000000123").TestoCifre(15), QStringLiteral("0,000000123"));
    EXPECT_DOUBLE_EQ(d("40.2").ToDouble(), 40.2);
}

// The database's readings: one rounding at the decimals asked for (never first at the tenth), and
// a text that is no number told from a number out of range, which a column refuses with a message.
TEST(Decimale, LetturaPerIlDatabase)
{
    using L = TDecimale::TLettura;
    // Rounding 0,1234564999999 first at the tenth decimal would give 0,1234565000 and then
    // 0,123457 instead of 0,123456. Esatta means that no digit of value was lost, so the long tail
    // of zeros after 1.5 does not count as rounding.
    const std::tuple<const char *, int, const char *, L> testi[] = {
        {"12,34", 2, "12,34", L::Esatta},
        {"12,345", 2, "12,35", L::Arrotondata},
        {"0,1234564999999", 6, "0,123456", L::Arrotondata},
        {"-0,1234565", 6, "-0,123457", L::Arrotondata},
        {"123456789012345678,5", 0, "123456789012345679", L::Arrotondata},
        {"1.50000000000000000000000000000000000000000000", 6, "1,5", L::Esatta},
        {"0,00000000001", 10, "0", L::Arrotondata},
        {"1e-400", 10, "0", L::Arrotondata},
        {"", 10, nullptr, L::NonNumero},
        {"12a", 10, nullptr, L::NonNumero},
        {"1,2.3", 10, nullptr, L::NonNumero},
        {"123456789012345678901234567890", 6, nullptr, L::FuoriScala},
        {"1e30", 0, nullptr, L::FuoriScala},
    };
    for (const auto &[ingresso, cifre, atteso, esito] : testi) {
        L letto = L::Esatta;
        const auto v = TDecimale::LeggiTesto(QString::fromLatin1(ingresso), cifre, &letto);
        // A null expected text becomes a null QString, equal to the one used when no value comes
        // back, so one comparison covers both outcomes.
        EXPECT_EQ(v ? v->Testo() : QString(), QString::fromLatin1(atteso)) << ingresso;
        EXPECT_EQ(letto, esito) << ingresso;
        // The Latin-1 overload has to agree with the QString one on each row.
        const auto latino = TDecimale::LeggiTesto(QLatin1StringView(ingresso), cifre);
        EXPECT_EQ(latino ? latino->Testo() : QString(), QString::fromLatin1(atteso)) << ingresso;
    }
    // Doubles are read through their shortest decimal text: 1e15 + 0.25 reads as
    // 1000000000000000,2 and counts as exact, and 2.675 rounds to 2,68 although the stored double
    // is slightly smaller. A huge finite double is out of range; infinity is not a number.
    const std::tuple<QVariant, int, const char *, L> varianti[] = {
        {QVariant(1e15 + 0.25), 10, "1000000000000000,2", L::Esatta},  // the shortest text, not 15 digits
        {QVariant(2.675), 2, "2,68", L::Arrotondata},
        {QVariant(std::numeric_limits<qulonglong>::max()), 10, "18446744073709551615", L::Esatta},
        {QVariant::fromValue(d("2.5")), 0, "3", L::Arrotondata},
        {QVariant(true), 10, "1", L::Esatta},
        {QVariant(QByteArray("-12,5")), 10, "-12,5", L::Esatta},
        {QVariant(1e300), 10, nullptr, L::FuoriScala},
        {QVariant(std::numeric_limits<double>::infinity()), 10, nullptr, L::NonNumero},
        {QVariant(QDate(2025, 1, 1)), 10, nullptr, L::NonNumero},
        {QVariant(), 10, nullptr, L::NonNumero},
    };
    for (const auto &[ingresso, cifre, atteso, esito] : varianti) {
        L letto = L::Esatta;
        const auto v = TDecimale::LeggiVariante(ingresso, cifre, &letto);
        EXPECT_EQ(v ? v->Testo() : QString(), QString::fromLatin1(atteso)) << ingresso.toString().toStdString();
        EXPECT_EQ(letto, esito) << ingresso.toString().toStdString();
    }
    // The same double through both readings: DaDoubleBreve keeps the seventeenth digit, DaDouble
    // loses it.
    EXPECT_EQ(TDecimale::DaDoubleBreve(1e15 + 0.25), d("1000000000000000.2"));
    EXPECT_EQ(TDecimale::DaDouble(1e15 + 0.25), d("1000000000000000"));
}

// What the database layer asks of a value, and the form it carries it in.
TEST(Decimale, CifreEVarianti)
{
    // The last two columns are the digits before the comma and the significant digits: -0,5 has 0
    // and 1, 99999999999999,999999 has 14 and 14 + 6 = 20. Trailing zeros of an integer count, as
    // in 1200. 9223372036854775808 is whole but one past the qint64 maximum, so Intero gives
    // nothing.
    const std::tuple<const char *, std::optional<qint64>, int, int> casi[] = {
        {"1200", 1200, 4, 4},
        {"-0,5", std::nullopt, 0, 1},
        {"0", 0, 0, 0},
        {"99999999999999,999999", std::nullopt, 14, 20},
        {"-9223372036854775808", std::numeric_limits<qint64>::min(), 19, 19},
        {"9223372036854775808", std::nullopt, 19, 19},
    };
    for (const auto &[valore, intero, intere, significative] : casi) {
        EXPECT_EQ(d(valore).Intero(), intero) << valore;
        // A row counts as whole when its text has no comma, so a value written as 5,0 would not
        // fit this table.
        EXPECT_EQ(d(valore).IsIntero(), !QByteArray(valore).contains(',')) << valore;
        EXPECT_EQ(d(valore).CifreIntere(), intere) << valore;
        EXPECT_EQ(d(valore).CifreSignificative(), significative) << valore;
    }
    // correctly rounded, as the text reads, on both sides of 2^53
    for (const char *valore : {"0,1", "-1234,5678", "123456,7890123456", "12345678901234567,5", "-98765432109876543210,123"})
        EXPECT_EQ(d(valore).ToDouble(), QString::fromLatin1(valore).replace(u',', u'.').toDouble()) << valore;

    EXPECT_EQ(VarianteDaDecimale(d("2.5"), true), QVariant(qlonglong(3)));
    // These fifteen significant digits travel as a double; the sixteen of the next value travel as
    // a TDecimale, which keeps them exact.
    EXPECT_EQ(VarianteDaDecimale(d("123456789012345")).typeId(), QMetaType::Double);
    const QVariant esatto = VarianteDaDecimale(d("-1234567890.123456"));
    ASSERT_EQ(esatto.metaType(), QMetaType::fromType<TDecimale>());
    // The variant's text has a point, where Testo writes a comma.
    EXPECT_EQ(esatto.toString(), QStringLiteral("-1234567890.123456"));
    EXPECT_EQ(esatto.toLongLong(), -1234567890);
    // never a double by itself: ToDouble is asked for by name
    bool convertito = true;
    EXPECT_EQ(esatto.toDouble(&convertito), 0);
    EXPECT_FALSE(convertito);
    EXPECT_EQ(esatto.value<TDecimale>().ToDouble(), -1234567890.123456);
}

TEST(Decimale, FuoriScalaEDivisionePerZero)
{
    // grande itself is within range; both products below leave it and must throw instead of
    // returning a wrong amount.
    const TDecimale grande = d("10000000000000000000000000");
    EXPECT_THROW(grande * grande, EEccezione);
    EXPECT_THROW(grande * 100000, EEccezione);
    EXPECT_THROW(d("1") / 0, EEccezione);
    // The product has 17 digits before the point and still fits, so the guard must not refuse it.
    EXPECT_NO_THROW(d("999999999999999.99999") * 100);
}

} // namespace
