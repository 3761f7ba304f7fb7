// Conversion of a field's value by input kind: what a write shows, what a read gives back.
#include "masks/core/definizione/conversione.h"
#include "app/core/calcolatrice/calcolatrice.h"
#include "foundation/core/valori/numerodigitato.h"
#include "masks/core/definizione/tipiinput.h"
#include "masks/core/finestra/maskobj.h"
#include "campoprova.h"

#include <gtest/gtest.h>

namespace {

// Lets the case tables below hold plain C literals, read as UTF-8 when a row is run.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

} // namespace

TEST(Conversione, ScritturaDiTestiPerTipo)
{
    // Scritto goes in through SetAsString, mostrato is what Testo gives and letto what AsString
    // gives. They differ where the display groups thousands: kind 2 shows 1234567,5 as
    // 1.234.567,50 but reads back 1234567,50. Kind 4 rounds (234,5 becomes 235) and shortView 1
    // drops its ",00", while kind 24 cuts 234,99 to 234. Text that is no number, or no real date
    // such as 31022024, leaves the field empty.
    struct Caso { int tipo; const char *scritto, *mostrato, *letto; int shortView = 0; } casi[] = {
        {2, "234,567", "234,57", "234,57"},
        {2, "1234567,5", "1.234.567,50", "1234567,50"},
        {2, "1.234,5", "1.234,50", "1234,50"},
        {2, "0", "", ""},
        {2, "abc", "", ""},
        {3, "-12,5", "-12,50", "-12,50"},
        {4, "234,5", "235,00", "235,00"},
        {4, "234,5", "235", "235", 1},
        {4, "1234,4", "1234", "1234", 1},
        {5, "-0,4", "", ""},
        {6, "12,345", "12,345", "12,345"},
        {6, "12", "12,00", "12,00"},
        {9, "1.234", "1234", "1234"},
        {10, "-7", "-7", "-7"},
        {24, "234,99", "234", "234"},
        {24, "12345,6", "12.345", "12345"},
        {25, "12345,6", "12345", "12345", 1},
        {26, "12345,678", "12.345,678", "12345,678"},
        {7, "01052024", "01/05/2024", "01/05/2024"},
        {7, "31022024", "", ""},
        {11, "1/5/2024", "", ""},
        {15, "3", "03", "03"},
        {15, "0", "", ""},
        {15, "x12", "12", "12"},
        {12, "x", "", ""},
        {12, "X", "X", "X"},
        {101, "IT 012-345", "012345", "012345"},
        {16, "1,123456789", "1,123456789", "1,123456789"},
        {1, "  abc  ", "ABC", "ABC"},
    };
    for (const Caso &c : casi) {
        // A new field for each row, so no value is left over from the row before; length 20 is
        // enough for the longest text in the table.
        auto f = CampoSenzaVista(c.tipo, 20, c.shortView);
        f->SetAsString(s(c.scritto));
        EXPECT_EQ(f->Testo(), s(c.mostrato)) << c.tipo << " " << c.scritto;
        EXPECT_EQ(f->AsString(), s(c.letto)) << c.tipo << " " << c.scritto;
    }
}

TEST(Conversione, ScritturaDiNumeriPerTipo)
{
    // Halves round away from zero in kind 4 (234.5 to 235, -0.5 to -1), while 24, 25, 9, 10 and 15
    // drop the fraction, so 7.9 gives 7 and -7.9 gives -7. For kind 12 a nonzero value such as 0.5
    // is a tick. A date is a count of days from 30/12/1899, hence 45000 is 15/03/2023, and 0 is no
    // date.
    struct Caso { int tipo; double valore; const char *mostrato; int shortView = 0; } casi[] = {
        {2, 234.567, "234,57"},   {2, -12.5, "-12,50"},  {2, 0, ""},         {2, 1000, "1.000,00"},
        {4, 234.5, "235,00"},     {4, 234.5, "235", 1},  {4, -0.5, "-1,00"}, {24, 234.99, "234"},
        {25, -1234.99, "-1.234"}, {6, 12.5, "12,50"},    {9, 7.9, "7"},      {10, -7.9, "-7"},
        {26, 0.1 + 0.2, "0,3"},   {15, 3.7, "03"},       {12, 0.5, "X"},     {16, 2.0000004, "2"},
        {1, 1.5, "1,5"},          {7, 45000, "15/03/2023"}, {7, 0, ""},
    };
    for (const Caso &c : casi) {
        auto f = CampoSenzaVista(c.tipo, 20, c.shortView);
        f->SetAsFloat(c.valore);
        EXPECT_EQ(f->Testo(), s(c.mostrato)) << c.tipo << " " << c.valore;
    }
    auto importo = CampoSenzaVista(2);
    importo->SetAsString(QStringLiteral("234,567"));
    // The rounding done on writing is final: the third decimal is gone from the value too.
    // AsInteger then truncates, since rounding 234.57 would give 235.
    EXPECT_DOUBLE_EQ(importo->AsFloat(), 234.57);
    EXPECT_EQ(importo->AsInteger(), 234);
}

TEST(Conversione, InteriEDate)
{
    auto data = CampoSenzaVista(7, 10);
    // A date does not pass through integers in either direction: 45000 is ignored here though
    // SetAsFloat accepts it, and AsInteger gives 0 while AsFloat gives the day number.
    data->SetAsInteger(45000);
    EXPECT_EQ(data->Testo(), QString());
    data->SetAsString(QStringLiteral("15032023"));
    EXPECT_EQ(data->Testo(), QStringLiteral("15/03/2023"));
    EXPECT_EQ(data->AsInteger(), 0);
    EXPECT_DOUBLE_EQ(data->AsFloat(), 45000);

    auto mese = CampoSenzaVista(15);
    mese->SetAsInteger(0);
    EXPECT_EQ(mese->Testo(), QString());
    mese->SetAsInteger(11);
    EXPECT_EQ(mese->AsInteger(), 11);

    auto spunta = CampoSenzaVista(12);
    // The tick keeps no quantity: 3 is stored as X and comes back as 1.
    spunta->SetAsInteger(3);
    EXPECT_EQ(spunta->AsString(), QStringLiteral("X"));
    EXPECT_EQ(spunta->AsInteger(), 1);
    EXPECT_DOUBLE_EQ(spunta->AsFloat(), 1);

    auto percentuale = CampoSenzaVista(6);
    // Text put in this way is not reformatted: the read drops the per cent sign but gives 12,5,
    // where SetAsFloat would have left 12,50.
    percentuale->ScriviTestoControllo(QStringLiteral("12,5%"));
    EXPECT_EQ(percentuale->AsString(), QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(percentuale->AsFloat(), 12.5);
}

TEST(Conversione, ColoreDeiNegativi)
{
    auto f = CampoSenzaVista(2);
    f->SetAsFloat(-12.5);
    EXPECT_EQ(f->FontColor(), ColoriCampo::Negativo);
    // The same field is written again to check that a positive value takes the negative colour
    // away.
    f->SetAsFloat(3);
    EXPECT_EQ(f->FontColor(), ColoreTestoFinestra);
    // A kind without a display form of its own keeps its colour.
    auto n = CampoSenzaVista(16);
    n->SetAsFloat(-3);
    EXPECT_EQ(n->FontColor(), ColoreTestoFinestra);
}

TEST(Conversione, LunghezzaMassimaECampoSenzaControllo)
{
    auto testo = CampoSenzaVista(1, 10);
    testo->SetAsString(QStringLiteral("ABCDEFGHIJKLMNO"));
    EXPECT_EQ(testo->AsString(), QStringLiteral("ABCDEFGHIJ"));
    // Length 0 means no room at all, not an unlimited field.
    auto vuoto = CampoSenzaVista(1, 0);
    vuoto->SetAsString(QStringLiteral("ABC"));
    EXPECT_EQ(vuoto->AsString(), QString());

    TResInfoData d;
    d.TipoInput = 2;
    d.LenCampo = 15;
    // Length 15 would hold "12", so the empty reads below come from the missing control: both
    // writes are dropped and the reads fall back to empty text and zero.
    TMaskObj inerte(d, 0);
    inerte.SetAsFloat(12);
    inerte.SetAsString(QStringLiteral("12"));
    EXPECT_EQ(inerte.AsString(), QString());
    EXPECT_EQ(inerte.AsInteger(), 0);
    EXPECT_DOUBLE_EQ(inerte.AsFloat(), 0);
}

TEST(Conversione, TestiDiAppoggio)
{
    EXPECT_EQ(TestoGenerale(1234.5), QStringLiteral("1234,5"));
    EXPECT_EQ(TestoGenerale(0.1 + 0.2), QStringLiteral("0,3"));
    EXPECT_EQ(AzzeraSeZero(QStringLiteral("-0,00")), QString());
    EXPECT_EQ(AzzeraSeZero(QStringLiteral("abc")), QStringLiteral("abc"));
    // zero only when the text reads as the number 0
    for (const char *zero : {" 0 ", "+0,", ",000", "0e5", "-0,0E-3", "0.0"})
        EXPECT_EQ(AzzeraSeZero(QString::fromLatin1(zero)), QString()) << zero;
    // These come back unchanged: 0,01, -7 and 1e-3 are numbers other than zero, and 0,0,0 or a
    // lone sign or comma is no number even though no other digit than 0 appears.
    for (const char *testo : {"0,01", "-7", "0,0,0", ",", "-", "1e-3", ""})
        EXPECT_EQ(AzzeraSeZero(QString::fromLatin1(testo)), QString::fromLatin1(testo)) << testo;
    EXPECT_EQ(TestoInteroBreve(QStringLiteral("1.234,00")), QStringLiteral("1234"));
    // The fraction is the time of day, 0.75 being 18:00, and does not move the date.
    EXPECT_EQ(NumeroAData(45000.75), QStringLiteral("15/03/2023"));
    // A day number too far back for a date gives empty text.
    EXPECT_EQ(NumeroAData(-1e9), QString());
    int v = 0;
    EXPECT_FALSE(LeggiIntero(QStringLiteral("12,5"), v));
    // Beyond the 2147483647 a 32-bit int can hold, the read fails instead of wrapping round.
    EXPECT_FALSE(LeggiIntero(QStringLiteral("99999999999"), v));
    EXPECT_TRUE(LeggiIntero(QStringLiteral("+42"), v));
    EXPECT_EQ(v, 42);
}

// A number typed or shown reads the same wherever it is read: "." a thousands point between groups
// of three digits (elsewhere no number, unless the text is all zeros), "," the decimals.
TEST(Conversione, UnaSolaLetturaDeiNumeri)
{
    // A Valore of nullopt marks text that must be refused: 12.50 has two digits after the point,
    // so it is neither 12,5 nor 1250.
    const struct {
        const char *Testo;
        std::optional<double> Valore;
    } casi[] = {{"1.234,5", 1234.5}, {"12.50", std::nullopt},       {"1.234", 1234}, {" -0,5 ", -0.5}, {"0.0", 0},
                {"1,5E2", 150},      {"abc", std::nullopt}, {"1,2,3", std::nullopt}, {"", std::nullopt}};
    for (const auto &c : casi) {
        const QString testo = QString::fromLatin1(c.Testo);
        // This reader is given trimmed text; the three calls below get the raw text, so " -0,5 "
        // also checks that they cope with the spaces.
        const std::optional<TDecimale> letto = LeggiNumeroDigitato(QStringView(testo).trimmed());
        // Must stop the test on a mismatch, because letto is dereferenced just below.
        ASSERT_EQ(letto.has_value(), c.Valore.has_value()) << c.Testo;
        if (c.Valore)
            EXPECT_DOUBLE_EQ(letto->ToDouble(), *c.Valore) << c.Testo;
        EXPECT_EQ(LeggiNumeroSistema(testo), c.Valore) << c.Testo;  // the calculator's starting value
        // LetturaFloat has no way to report a refusal, so abc and 0.0 both give 0.
        EXPECT_DOUBLE_EQ(LetturaFloat(TIPO_INPUT_STRINGA, testo), c.Valore.value_or(0)) << c.Testo;
        // An empty optional never equals 0.0, so refused text such as abc is expected back whole,
        // and 0.0 is the row that is blanked.
        EXPECT_EQ(AzzeraSeZero(testo), c.Valore == 0.0 ? QString() : testo) << c.Testo;
    }
}
