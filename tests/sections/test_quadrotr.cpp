// Section TR on its real mask: the exit amount taken over from the RF and RG increases by code, the
// totals of TR5 with the further elements on the first element, never above the income of RF, RG
// and RH nor below 0, and RN reading them. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/quadri/quadrotr.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"

namespace {

using TColonneValori = QList<std::pair<const char *, QVariant>>;

class DbQuadroTR : public TProvaQuadroDb {
protected:
    static void Pulisci()
    {
        for (int idRes : {QuadroRF, QuadroRG, QuadroRH, QuadroTR})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(idRes)));
    }
};

const QString S(const char *Testo)
{
    return QString::fromLatin1(Testo);
}

TEST_F(DbQuadroTR, UscitaELimiteDelReddito)
{
    struct {
        const char *Nome;
        TColonneValori RF, RG, RH;
        QList<std::pair<int, TColonneValori>> AltriTR;
        TValoriCampi Campi;
        const char *Uscita, *Totale1, *Totale2;
    } casi[] = {
        {"codici 39 in RF e 11 in RG; il 38 e la coppia oltre la diciottesima no",
         {{"f25_1c_08", S("39")}, {"f25_1i_08", 1000}, {"f25_2c_08", S("38")}, {"f25_2i_08", 700}, {"rf_8161", S("39")}, {"rf_8162", 900},
          {"f43_2", 10000}},
         {{"f25_7c_11", S("11")}, {"f25_7i_11", 500}, {"f25_1c_08", S("39")}, {"f25_1i_08", 300}},
         {}, {}, {{104, "200"}}, "1500", "1500", "200"},
        {"l'ultima coppia di RF conta", {{"f25_9c_11", S("039")}, {"f25_9i_11", 250}, {"f43_2", 300}}, {}, {}, {}, {}, "250", "250", "0"},
        {"senza RF, RG e RH il limite è 0", {}, {}, {}, {}, {{105, "300"}, {104, "200"}}, "0", "0", "0"},
        {"limite negativo: 0", {{"f25_1c_08", S("39")}, {"f25_1i_08", 1000}, {"f43_2", -5000}}, {{"g28_2", 1000}}, {{"rh012002", 500}}, {},
         {{104, "100"}}, "1000", "0", "0"},
        {"il totale non supera il reddito di RF, RG e RH", {{"f25_1c_08", S("39")}, {"f25_1i_08", 1500}, {"f43_2", 700}}, {{"g28_2", 300}},
         {{"rh012002", 200}}, {}, {{108, "10"}}, "1500", "1200", "0"},
        {"gli altri elementi si sommano", {{"f43_2", 100000}}, {}, {},
         {{2, {{"tr002001", 100}, {"tr004001", 5}, {"tr002002", 50}, {"tr_107", 9000}}}, {3, {{"tr003002", 7}}}},
         {{111, "1"}, {112, "2"}}, "0", "106", "59"},
        {"un totale negativo diventa 0", {{"f43_2", 1000}}, {}, {}, {}, {{105, "-300"}, {106, "-1"}}, "0", "0", "0"},
    };
    for (const auto &caso : casi) {
        Pulisci();
        if (!caso.RF.isEmpty())
            Semina(QuadroRF, caso.RF, 1);
        if (!caso.RG.isEmpty())
            Semina(QuadroRG, caso.RG, 1);
        if (!caso.RH.isEmpty())
            Semina(QuadroRH, caso.RH, 1);
        for (const auto &[elemento, valori] : caso.AltriTR)
            Semina(QuadroTR, valori, elemento);
        TModuloSuMaschera<TQuadroTR> tr(QuadroTR);
        tr.Elemento(1);
        for (const auto &[id, v] : caso.Campi)
            tr.Campi.SetMaskObjAsString(id, S(v));
        tr.Ricalcola();
        EXPECT_EQ(tr.Importo(103), Dec(caso.Uscita)) << caso.Nome;
        EXPECT_EQ(tr.Importo(114), Dec(caso.Totale1)) << caso.Nome;
        EXPECT_EQ(tr.Importo(115), Dec(caso.Totale2)) << caso.Nome;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Two elements, the exit amount 10 from RF: the first element carries it and the totals of both;
// the second totals its own lines only (25 and 1, not 60 and 2 with its stored row counted again);
// an exit amount an earlier calculation left on the second element is not counted twice.
TEST_F(DbQuadroTR, ElementiSuccessivi)
{
    const TColonneValori rf = {{"f25_1c_08", S("39")}, {"f25_1i_08", 10}, {"f43_2", 100000}};
    const TColonneValori secondo = {{"tr002001", 10}, {"tr003001", 10}, {"tr004001", 5}, {"tr002002", 1}};
    TColonneValori secondoConUscita = secondo;
    secondoConUscita << std::pair<const char *, QVariant>{"tr001001", 10};
    const struct {
        const char *Nome;
        int Elemento;
        TColonneValori Secondo;
        TValoriCampi Campi;
        const char *Uscita, *Totale1, *Totale2;
    } casi[] = {
        {"il secondo elemento: le sue righe soltanto", 2, secondo, {{103, "10"}, {105, "10"}, {108, "10"}, {111, "5"}, {106, "1"}}, "0", "25", "1"},
        {"il primo elemento: l'uscita e le righe di entrambi", 1, secondo, {{105, "20"}}, "10", "55", "1"},
        {"l'uscita rimasta sul secondo elemento non si conta", 1, secondoConUscita, {{105, "20"}}, "10", "55", "1"},
    };
    for (const auto &caso : casi) {
        Pulisci();
        Semina(QuadroRF, rf, 1);
        Semina(QuadroTR, {{"tr002001", 20}}, 1);
        Semina(QuadroTR, caso.Secondo, 2);
        TModuloSuMaschera<TQuadroTR> tr(QuadroTR);
        tr.Elemento(caso.Elemento);
        for (const auto &[id, v] : caso.Campi)
            tr.Campi.SetMaskObjAsString(id, S(v));
        tr.Ricalcola();
        EXPECT_EQ(tr.Importo(103), Dec(caso.Uscita)) << caso.Nome;
        EXPECT_EQ(tr.Importo(114), Dec(caso.Totale1)) << caso.Nome;
        EXPECT_EQ(tr.Importo(115), Dec(caso.Totale2)) << caso.Nome;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Both elements saved by their module (run hidden on every row, as a save from the mask would),
// then "Ricalcolo": RN takes TR5 of the first element, which already holds the second's lines.
class DbRicalcoloTR : public TConRicalcolo<DbQuadroTR> {};

TEST_F(DbRicalcoloTR, RNLeggeIlTotaleDelPrimoElemento)
{
    Pulisci();
    Semina(QuadroRF, {{"f25_1c_08", S("39")}, {"f25_1i_08", 10}, {"f43_2", 100000}}, 1);
    Semina(QuadroTR, {{"tr002001", 20}}, 1);
    Semina(QuadroTR, {{"tr002001", 10}, {"tr003001", 10}, {"tr004001", 5}, {"tr002002", 1}}, 2);
    Semina(QuadroRN, {{"rn_144", 0}});
    for (int volta = 1; volta <= 2; ++volta) {
        ASSERT_TRUE(Salva<TQuadroTR>(QuadroTR));
        ASSERT_TRUE(Ricalcolo());
        EXPECT_EQ(RN("rn_1200"), 55) << volta;
        EXPECT_EQ(RN("rn_1201"), 1) << volta;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// No field rule: every field answers 0 when entered.
TEST_F(DbQuadroTR, NessunaRegolaSuiCampi)
{
    TModuloSuMaschera<TQuadroTR> tr(QuadroTR);
    for (int id : {103, 104, 114, 115})
        EXPECT_EQ(tr.Evento(MSG_ON_ENTER, id), 0) << id;
}

} // namespace
