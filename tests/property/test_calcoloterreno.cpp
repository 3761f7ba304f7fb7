// The calculation of a land element: revalued incomes and the element's IMU.

#include "property/core/calcoloterreno.h"

#include <gtest/gtest.h>

namespace {

TDecimale dec(const char *Testo)
{
    return TDecimale::DaTesto(QString::fromLatin1(Testo));
}

} // namespace

// 100 of dominical value: 100 × 1.8 × 1.3 = 234, a direct farmer 180, special case 4 keeps 100,
// title 4 nothing, title 5 the value in whole euros; the agrarian 100 × 1.7 × 1.3; titles 2 and 3
// lose the agrarian value, the rent stays with title 2 only. The incomes are those the return files:
// a let parcel of 430,50 shows 431 × 1.8 × 1.3 = 1.008,54, filed as 1.009, and 100,40 shows 234.
TEST(CalcoloTerreno, RedditiRivalutati)
{
    const struct {
        const char *Valore;
        int Titolo, Condizione;
        const char *Coltivatore, *Dominicale, *Agrario, *ValoreAgrarioDopo, *CanoneDopo;
    } casi[] = {
        {"100", 1, 0, "", "234", "221", "100", "0"},  {"100", 1, 0, "X", "180", "170", "100", "0"},
        {"100", 1, 4, "", "100", "221", "100", "0"},  {"100", 4, 0, "", "0", "221", "100", "0"},
        {"100,5", 5, 0, "", "101", "221", "100", "0"}, {"100", 2, 0, "", "234", "221", "0", "500"},
        {"100", 3, 0, "", "234", "221", "0", "0"},   {"430,5", 2, 0, "", "1009", "221", "0", "500"},
        {"100,4", 1, 0, "", "234", "221", "100", "0"}, {"100,4", 1, 4, "", "100", "221", "100", "0"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(std::string(k.Valore) + " titolo " + std::to_string(k.Titolo) + " caso " + std::to_string(k.Condizione) + " " +
                     k.Coltivatore);
        TTerreno t;
        t.ValoreDominicale = dec(k.Valore);
        t.ValoreAgrario = dec("100");
        t.Titolo = k.Titolo;
        t.Condizione = k.Condizione;
        t.ColtivatoreDiretto = QString::fromLatin1(k.Coltivatore);
        t.Canone = dec("500");
        CalcolaRedditiTerreno(t);
        EXPECT_EQ(t.RedditoDominicale, dec(k.Dominicale));
        EXPECT_EQ(t.RedditoAgrario, dec(k.Agrario));
        EXPECT_EQ(t.ValoreAgrario, dec(k.ValoreAgrarioDopo));
        EXPECT_EQ(t.Canone, dec(k.CanoneDopo));
    }
}

// Agricultural land, 100 %, rate 1.06, months left empty (6 + 6): value 100 gives base 16875 and
// tax 178.875, kept as 178.88 to the municipality, advance and balance half each in cents; value
// 1000 gives 1788.75, whose advance 894.375 is paid as 894.38 and the balance is the rest, 894.37;
// no IMU in the municipalities whose farmland pays none, for direct farmers' land and for exempt
// land; a single payment puts it all in the balance; fixed advances stay; no months clears the tax
// of an earlier calculation (77).
TEST(CalcoloTerreno, ImuDelTerreno)
{
    const struct {
        const char *Caso, *Comune, *Valore, *Tipo, *Opzione, *Esente, *Mesi, *AccontiFissi;
        const char *Imponibile, *Imu, *Acconto, *Saldo;
    } casi[] = {
        {"agricolo", "H501", "100", "0", "0", "", "", "", "16875", "178,88", "89,44", "89,44"},
        {"acconto arrotondato, saldo per differenza", "H501", "1000", "0", "0", "", "", "", "168750", "1788,75", "894,38", "894,37"},
        {"comune esente", "G925", "100", "0", "0", "", "", "", "16875", "0", "0", "0"},
        {"area fabbricabile in G925", "G925", "100", "2", "0", "", "", "", "100", "1,06", "0,53", "0,53"},
        {"coltivatore diretto", "H501", "100", "1", "0", "", "", "", "9375", "0", "0", "0"},
        {"esente", "H501", "100", "0", "0", "1", "", "", "16875", "0", "0", "0"},
        {"rata unica", "H501", "100", "0", "4", "", "", "", "16875", "178,88", "0", "178,88"},
        {"acconti fissi", "H501", "100", "0", "0", "", "", "X", "16875", "178,88", "10", "168,88"},
        {"nessun mese", "H501", "100", "0", "0", "", "0", "", "0", "0", "0", "0"},
    };
    for (const auto &k : casi) {
        SCOPED_TRACE(k.Caso);
        TTerreno t;
        t.CodiceComune = QString::fromLatin1(k.Comune);
        t.SoggettoImu = QStringLiteral("X");
        t.ValoreImu = dec(k.Valore);
        t.PercPossessoImu = dec("100");
        t.Mesi1 = t.Mesi2 = QString::fromLatin1(k.Mesi);
        t.TipoTerreno = QString::fromLatin1(k.Tipo);
        t.OpzioneVersamento = QString::fromLatin1(k.Opzione);
        t.EsenteImu = QString::fromLatin1(k.Esente);
        t.AccontiFissi = QString::fromLatin1(k.AccontiFissi);
        t.ImuComune = dec("77");
        t.AccontoComune = dec("10");
        t.AliquotaBase = dec("0,86");
        t.Aliquota = dec("1,06");
        CalcolaImuTerreno(t);
        EXPECT_EQ(t.Imponibile, dec(k.Imponibile));
        EXPECT_EQ(t.ImuComune, dec(k.Imu));
        EXPECT_EQ(t.AccontoComune, dec(k.Acconto));
        EXPECT_EQ(t.SaldoComune, dec(k.Saldo));
        EXPECT_EQ(t.AccontoComune + t.SaldoComune, t.ImuComune);
        EXPECT_TRUE(t.ImuStato.IsZero());
        EXPECT_TRUE(t.SaldoStato.IsZero());
    }
    // no municipality: no rate, so no tax
    TTerreno t;
    t.SoggettoImu = QStringLiteral("X");
    t.ValoreImu = dec("100");
    t.PercPossessoImu = dec("100");
    t.TipoTerreno = QStringLiteral("0");
    t.Aliquota = dec("1,06");
    CalcolaImuTerreno(t);
    EXPECT_TRUE(t.Aliquota.IsZero());
    EXPECT_TRUE(t.ImuComune.IsZero());
    EXPECT_EQ(t.Mesi1, QStringLiteral("6"));
}
