// The instalment calculation of a debt as a pure function on exact decimals, and the choice of the
// per-year tables by origin.

#include "f24/campif24.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "f24/core/rateazione.h"
#include "f24/core/selezionef24.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the calculation table: the debt handed in and the results it must give. Amounts are
// kept as text so that D() turns them into exact decimals, and the length of Importi also fixes
// how many instalments may differ from zero.
struct TCasoRate {
    const char *Nome;
    TRateDebito Debito;
    std::vector<const char *> Importi;   // instalments 1..n expected
    std::vector<const char *> Interessi; // interest of instalments 2..n expected (empty: all 0)
    const char *Totale;
    const char *Maggiorazione;
    const char *Squadratura;
};

// Common starting point of the cases: a debt of the edition's year in section "1", to which each
// case adds just what it is about. PercDovuta stays at the default of TRateDebito, with which the
// first case has its 100 wholly due.
TRateDebito debito(const char *Importo, int Rate, int MaxRate = 10)
{
    TRateDebito d;
    d.Anno = AnnoEdizione;
    d.Importo = D(Importo);
    d.NumeroRate = Rate;
    d.MaxRate = MaxRate;
    d.SezioneF24 = QStringLiteral("1");
    return d;
}

std::vector<TCasoRate> casi()
{
    std::vector<TCasoRate> c;
    // 100 / 3 gives 33.33 for each instalment, and 3 x 33.33 = 99.99, so the missing 0.01 goes on
    // the first: 33.34.
    c.push_back({"tre rate: il resto sulla prima", debito("100", 3), {"33.34", "33.33", "33.33"}, {}, "100", "0", ""});
    {
        TRateDebito d = debito("100", 3);
        // With manual instalments the typed amounts stand and the first is what remains: 100 - 10
        // - 20 = 70.
        d.RateManuali = true;
        d.Rate[1].Importo = D("10");
        d.Rate[2].Importo = D("20");
        c.push_back({"rate a mano: la prima assorbe la differenza", d, {"70", "10", "20"}, {}, "100", "0", ""});
    }
    {
        TRateDebito d = debito("100", 3);
        // The locked 40 can't absorb anything and the others still get a third each, so the sum is
        // 106.66 and the difference 100 - 106.66 = -6.66 is reported as text, with a decimal
        // comma.
        d.Rate[0].Importo = D("40");
        d.Rate[0].Bloccata = true;
        c.push_back({"prima rata pagata: la squadratura resta", d, {"40", "33.33", "33.33"}, {}, "100", "0",
                     "Squadratura tra DEBITO e Totale Versamenti = -6,66"});
    }
    {
        // One instalment is asked with a maximum of one, yet origin 7 in section "2" gives four.
        // 1000.01 / 4 is cut to 250 and the 0.01 left over goes on the fourth, not on the first as
        // in the plain split.
        TRateDebito d = debito("1000.01", 1, 1);
        d.Provenienza = 7;
        d.SezioneF24 = QStringLiteral("2");
        c.push_back({"minimale INPS dell'anno dell'edizione: quattro rate, il resto sulla quarta", d, {"250", "250", "250", "250.01"}, {}, "1000.01", "0", ""});
    }
    {
        // In section "2" the 10% surcharge (100) is reported but stays out of the total, so each
        // instalment is 500. Interest still counts it: 1% of 500 + 50 is 5.5.
        TRateDebito d = debito("1000", 2);
        d.SezioneF24 = QStringLiteral("2");
        d.PercMaggiorazione = D("10");
        d.Rate[1].PercInteressi = D("1");
        c.push_back({"sezione INPS: la maggiorazione fuori dal totale, negli interessi", d, {"500", "500"}, {"5.5"}, "1000", "100", ""});
    }
    {
        // Same figures in section "1": the surcharge joins the total, 1000 + 100 = 1100, so each
        // instalment is 550 and 1% of it is again 5.5.
        TRateDebito d = debito("1000", 2);
        d.PercMaggiorazione = D("10");
        d.Rate[1].PercInteressi = D("1");
        c.push_back({"sezione erario: la maggiorazione nel totale", d, {"550", "550"}, {"5.5"}, "1100", "100", ""});
    }
    {
        // The 0.4% is applied twice: 1000 x 0.4% = 4, then 1004 x 0.4% = 4.016. Together they make
        // 8.016, rounded to 8.02; applied once it would give just 4.
        TRateDebito d = debito("1000", 1);
        d.Provenienza = 5;
        d.CodicePiano = QStringLiteral("6");
        d.PercMaggiorazione = D("0.4");
        c.push_back({"IVA con maggiorazione: lo 0,40% anche sulla maggiorazione", d, {"1008.02"}, {}, "1008.02", "8.02", ""});
    }
    {
        // MaxRate wins over the five instalments asked, and the due share comes before the
        // deduction: 50% of 1000 is 500, less 200 already paid is 300, in three instalments of
        // 100.
        TRateDebito d = debito("1000", 5, 3);
        d.PercDovuta = D("50");
        d.GiaVersato = D("200");
        c.push_back({"rate oltre il massimo del piano, quota dovuta e gia' versato", d, {"100", "100", "100"}, {}, "300", "0", ""});
    }
    {
        // 100 - 150 would be negative; the debt stops at zero instead of turning into a credit
        // spread over the instalments.
        TRateDebito d = debito("100", 2);
        d.GiaVersato = D("150");
        c.push_back({"gia' versato oltre il dovuto: nessun debito", d, {"0", "0"}, {}, "0", "0", ""});
    }
    return c;
}

} // namespace

TEST(Rateazione, CasiDelCalcolo)
{
    // Taken by value because CalcolaRate writes its results into the debt it receives.
    for (TCasoRate caso : casi()) {
        SCOPED_TRACE(caso.Nome);
        ASSERT_TRUE(CalcolaRate(caso.Debito));
        for (size_t k = 0; k < caso.Importi.size(); ++k)
            EXPECT_EQ(caso.Debito.Rate[k].Importo, D(caso.Importi[k])) << "rata " << k + 1;
        // The instalments past the expected ones must be zero up to the end of the array, so an
        // amount left beyond the number of instalments in force is caught.
        for (size_t k = caso.Importi.size(); k < NumeroRateDebito; ++k)
            EXPECT_TRUE(caso.Debito.Rate[k].Importo.IsZero()) << "rata " << k + 1;
        // The list starts from instalment 2, hence the k + 1 in the index and the k + 2 in the
        // message.
        for (size_t k = 0; k < caso.Interessi.size(); ++k)
            EXPECT_EQ(caso.Debito.Rate[k + 1].Interessi, D(caso.Interessi[k])) << "interessi della rata " << k + 2;
        EXPECT_EQ(caso.Debito.Totale, D(caso.Totale));
        EXPECT_EQ(caso.Debito.Maggiorazione, D(caso.Maggiorazione));
        // An empty text means that debt and payments agree; otherwise the whole sentence is
        // compared.
        EXPECT_EQ(caso.Debito.Squadratura.toStdString(), caso.Squadratura);
    }
}

// For 2013 the calculation declines with false and leaves the first instalment at zero. Year 0 is
// not an old year: it is replaced by AnnoEdizione, which is also written back into the debt.
TEST(Rateazione, FinoAl2013NienteCalcoloEAnnoVuotoQuelloDellEdizione)
{
    TRateDebito vecchio = debito("100", 1);
    vecchio.Anno = 2013;
    EXPECT_FALSE(CalcolaRate(vecchio));
    EXPECT_TRUE(vecchio.Rate[0].Importo.IsZero());
    TRateDebito senzaAnno = debito("100", 1);
    senzaAnno.Anno = 0;
    EXPECT_TRUE(CalcolaRate(senzaAnno));
    EXPECT_EQ(senzaAnno.Anno, AnnoEdizione);
}

TEST(Rateazione, PianiDiNoveRateFinoAl2023PoiDieci)
{
    // CampiPianoRate gives pairs of column and field id for a year; the search goes by id and
    // ignores the column.
    const auto haCampo = [](int Anno, int Id) {
        for (const auto &[colonna, id] : CampiPianoRate(Anno))
            if (id == Id)
                return true;
        return false;
    };
    // These two ids are in the plan from 2024 on and must be missing in 2023, when a plan had one
    // instalment less.
    for (int id : {1442, 1446}) {
        EXPECT_FALSE(haCampo(2023, id)) << id;
        EXPECT_TRUE(haCampo(2024, id)) << id;
    }
    // A field present in 2023 as well shows that the refusals above come from the year and not
    // from a search that finds nothing.
    EXPECT_TRUE(haCampo(2023, 146));
    // The size check rules out further differences in number: 2025 has exactly two entries more
    // than 2023.
    EXPECT_EQ(CampiPianoRate(2023).size() + 2, CampiPianoRate(2025).size());
}

TEST(Rateazione, CalcoloSuiCampiLasciaLeRateBloccate)
{
    TCampiF24 c;
    // Three instalments on a debt of 90, with 12 already in field 117, the amount of instalment 2.
    c.Valori = {{IdDebitoAnno, 2025}, {IdDebitoImporto, QStringLiteral("90")}, {IdDebitoNumeroRate, 3}, {IdDebitoMaxRate, 7},
                {IdDebitoSezione, QStringLiteral("1")}, {IdDebitoGiaVersato, QStringLiteral("0")},
                {IdDebitoIdF24GiaVersato, QStringLiteral("F24-OLD")}, {117, QStringLiteral("12")}, {118, QStringLiteral("1")}};
    TSelezioneF24 sel;
    std::array<bool, NumeroRateDebito> bloccate{};
    // The array counts from 0, so index 1 is instalment 2.
    bloccate[1] = true;  // instalment 2 is in a blocked form
    const auto etichetta = CalcolaRateDebito(c, sel, bloccate);
    ASSERT_TRUE(etichetta);
    // 12 + 78 gives back the 90 of the debt, so there is no difference to show in the label.
    EXPECT_EQ(etichetta->toStdString(), "");
    EXPECT_EQ(c.GetMaskObjAsDecimale(117), D("12"));  // untouched
    // A missing field reads as zero, so this line alone would also accept a written zero; the next
    // one tells the two apart.
    EXPECT_EQ(c.GetMaskObjAsDecimale(119), TDecimale());
    EXPECT_FALSE(c.Valori.contains(119));  // interest of a locked instalment never written
    // The free instalments 1 and 3 share what the locked one leaves, 90 - 12 = 78. Just their sum
    // is checked, not the split.
    EXPECT_EQ(c.GetMaskObjAsDecimale(115) + c.GetMaskObjAsDecimale(121), D("78"));
    // The due percentage was not among the values given; the calculation fills it with 100.
    EXPECT_EQ(c.GetMaskObjAsDecimale(IdDebitoPercDovuta), D("100"));
    // With nothing already paid, the reference to the earlier F24 has no meaning and is emptied.
    EXPECT_EQ(c.GetMaskObjAsString(IdDebitoIdF24GiaVersato), QString());
}

TEST(SelezioneF24, TabellePerProvenienza)
{
    // Several origins share a pair of tables, as 3, 6 and 63 do. Origins 30 and 42 have plans but
    // no debt types, hence the empty name, while 90 pairs its own debt types with the plans of
    // origin 1.
    struct {
        int Provenienza;
        const char *TipiDebito;
        const char *Piani;
    } const casi[] = {
        {1, "tbgen_f24_" EDIZIONE_ANNO "_tdkqv", "tbgen_f24_" EDIZIONE_ANNO "_rtkqv"},  {61, "tbgen_f24_" EDIZIONE_ANNO "_tdkqv", "tbgen_f24_" EDIZIONE_ANNO "_rtkqv"},
        {2, "tbgen_f24_" EDIZIONE_ANNO "_tdkqw", "tbgen_f24_" EDIZIONE_ANNO "_rtkqw"},  {62, "tbgen_f24_" EDIZIONE_ANNO "_tdkqw", "tbgen_f24_" EDIZIONE_ANNO "_rtkqw"},
        {3, "tbgen_f24_" EDIZIONE_ANNO "_tdkqy", "tbgen_f24_" EDIZIONE_ANNO "_rtkqy"},  {6, "tbgen_f24_" EDIZIONE_ANNO "_tdkqy", "tbgen_f24_" EDIZIONE_ANNO "_rtkqy"},
        {63, "tbgen_f24_" EDIZIONE_ANNO "_tdkqy", "tbgen_f24_" EDIZIONE_ANNO "_rtkqy"}, {4, "tbgen_f24_" EDIZIONE_ANNO "_tdkqz", "tbgen_f24_" EDIZIONE_ANNO "_rtkqz"},
        {64, "tbgen_f24_" EDIZIONE_ANNO "_tdkqz", "tbgen_f24_" EDIZIONE_ANNO "_rtkqz"}, {5, "tbgen_f24_" EDIZIONE_ANNO "_tdiva", "tbgen_f24_" EDIZIONE_ANNO "_rtiva"},
        {7, "tbgen_f24_" EDIZIONE_ANNO "_tdinps", "tbgen_f24_" EDIZIONE_ANNO "_rtinps"}, {8, "tbgen_f24_" EDIZIONE_ANNO "_tdici", "tbgen_f24_" EDIZIONE_ANNO "_rtici"},
        {9, "tbgen_f24_" EDIZIONE_ANNO "_tdici", "tbgen_f24_" EDIZIONE_ANNO "_rtici"},  {95, "tbgen_f24_" EDIZIONE_ANNO "_tdici", "tbgen_f24_" EDIZIONE_ANNO "_rtici"},
        {58, "tbgen_f24_" EDIZIONE_ANNO "_tdici", "tbgen_f24_" EDIZIONE_ANNO "_rtici"}, {60, "tbgen_f24_" EDIZIONE_ANNO "_tdici", "tbgen_f24_" EDIZIONE_ANNO "_rtici"},
        {10, "tbgen_f24_" EDIZIONE_ANNO "_tdirap", "tbgen_f24_" EDIZIONE_ANNO "_rtirap"}, {11, "tbgen_f24_" EDIZIONE_ANNO "_tdper", "tbgen_f24_" EDIZIONE_ANNO "_rtper"},
        {26, "tbgen_f24_" EDIZIONE_ANNO "_tdper", "tbgen_f24_" EDIZIONE_ANNO "_rtper"}, {30, "", "tbgen_f24_" EDIZIONE_ANNO "_rtsk"},
        {42, "", "tbgen_f24_" EDIZIONE_ANNO "_rtsk"},                      {90, "tbgen_f24_" EDIZIONE_ANNO "_tdced", "tbgen_f24_" EDIZIONE_ANNO "_rtkqv"},
    };
    for (const auto &caso : casi) {
        const auto t = TabelleProvenienzaF24(caso.Provenienza, QStringLiteral(EDIZIONE_ANNO));
        ASSERT_TRUE(t) << caso.Provenienza;
        EXPECT_EQ(t->TipiDebito.toStdString(), caso.TipiDebito) << caso.Provenienza;
        EXPECT_EQ(t->Piani.toStdString(), caso.Piani) << caso.Provenienza;
    }
    // These origins have no tables at all: the result is empty, which differs from a result
    // holding an empty name.
    for (int senza : {27, 43, 57, 96})
        EXPECT_FALSE(TabelleProvenienzaF24(senza, QStringLiteral(EDIZIONE_ANNO))) << senza;
    // The year in the names comes from the argument, not from the edition built in.
    EXPECT_EQ(TabelleProvenienzaF24(2, QStringLiteral(EDIZIONE_ANNO_PRECEDENTE))->Piani, QStringLiteral("tbgen_f24_" EDIZIONE_ANNO_PRECEDENTE "_rtkqw"));
}

TEST(SelezioneF24, AnnoNonValidoRifiutaSenzaChiudereIlProgramma)
{
    TMessaggiScriptati host;
    TCampiF24 c;
    c.Valori = {{IdDebitoProvenienza, 2}, {IdDebitoAnno, QStringLiteral(EDIZIONE_ANNO)}};
    TSelezioneF24 sel;
    ASSERT_TRUE(sel.DeterminaNomiF24(c));
    EXPECT_EQ(sel.TabellaPiani(), QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw"));
    c.Valori[IdDebitoProvenienza] = 50;  // 45..56 keep the previous choice
    // A two-digit year is not valid, but origin 50 doesn't need new names, so the call still
    // succeeds and the tables chosen before remain.
    c.Valori[IdDebitoAnno] = QStringLiteral(EDIZIONE_ANNO).right(2);
    EXPECT_TRUE(sel.DeterminaNomiF24(c));
    EXPECT_EQ(sel.TabellaPiani(), QStringLiteral("tbgen_f24_" EDIZIONE_ANNO "_rtkqw"));
    // The same short year with an origin that must build names is refused.
    c.Valori[IdDebitoProvenienza] = 2;
    EXPECT_FALSE(sel.DeterminaNomiF24(c));
    // Joining all the texts also proves that one message was shown, as a second would add a
    // separator.
    EXPECT_EQ(host.Testi().join(u'|').toStdString(), "Errore interno non recuperabile\r\n\r\nDetermina Nomi F24");
    // After a refusal both names are empty, so a caller can't go on with the tables of the earlier
    // choice.
    EXPECT_TRUE(sel.TabellaPiani().isEmpty());
    EXPECT_TRUE(sel.TabellaTipiDebito().isEmpty());
}
