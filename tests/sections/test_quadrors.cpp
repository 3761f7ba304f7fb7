// Section RS on its real mask: the non-operating company test (presumed against actual revenue,
// the minimum income and its limit), the balances, the messages of the link and of negative
// balances, the lists; and the minimum income through "Ricalcolo" to RN's line of the linked
// section and the partners. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/quadri/quadrors.h"

namespace {

class DbQuadroRS : public TProvaQuadroDb {
protected:
    static void Pulisci()
    {
        for (int idRes : {QuadroRS, QuadroRF, QuadroRG, QuadroRN, QuadroRO2Soci})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(idRes)));
    }
};

// Titles, shares and credits worth 100000 in each of three periods, revenue of 500 in each.
const TValoriCampi TitoliERicavi = {{1904, "100000"}, {1905, "100000"}, {1906, "100000"}, {1929, "3"},
                               {1953, "500"},    {1954, "500"},    {1955, "500"},    {1956, "3"}};

TValoriCampi con(TValoriCampi Base, const TValoriCampi &Altri)
{
    return Base << Altri;
}

TEST_F(DbQuadroRS, SocietaNonOperativa)
{
    struct {
        const char *Nome;
        TValoriCampi Campi;
        const char *Esito;
        TValoriCampi Attesi;
    } casi[] = {
        {"ricavi presunti sopra gli effettivi", TitoliERicavi, "NON OPERATIVA",
         {{1907, "300000"}, {1930, "100000"}, {1932, "1000"}, {1952, "1000"}, {1957, "500"}, {1959, "100000"}, {1965, "750"}}},
        // the result of an earlier test is cleared
        {"ricavi effettivi sopra i presunti", con(TitoliERicavi, {{1955, "3500"}, {1959, "1"}, {1965, "2"}, {1968, "3"}, {1966, "4"}, {1967, "5"}}),
         "OPERATIVA",
         {{1957, "1500"}, {1959, "0"}, {1965, "0"}, {1968, "0"}, {1966, "0"}, {1967, "0"}}},
        // non-operating only when the effective revenues are lower than the presumed ones
        {"tutto a zero: operativa", {}, "OPERATIVA", {{1952, "0"}, {1957, "0"}, {1965, "0"}, {1968, "0"}}},
        {"ricavi effettivi pari ai presunti: operativa", con(TitoliERicavi, {{1953, "1000"}, {1954, "1000"}, {1955, "1000"}}),
         "OPERATIVA", {{1952, "1000"}, {1957, "1000"}, {1959, "0"}, {1965, "0"}}},
        {"ricavi effettivi di un euro sotto i presunti", con(TitoliERicavi, {{1953, "999"}, {1954, "999"}, {1955, "999"}}),
         "NON OPERATIVA", {{1957, "999"}, {1965, "750"}}},
        {"limite 300 sopra il rettificato negativo", con(TitoliERicavi, {{1969, "1000"}, {5022, "300"}}), "NON OPERATIVA",
         {{1965, "750"}, {1968, "-250"}, {1966, "750"}, {1967, "0"}}},
        // an empty limit is no limit: the adjusted minimum as computed, not 0
        {"limite vuoto: il reddito minimo intero", TitoliERicavi, "NON OPERATIVA", {{1965, "750"}, {1968, "750"}, {1966, "750"}, {1967, "0"}}},
        {"limite vuoto, rettificato negativo", con(TitoliERicavi, {{1969, "1000"}}), "NON OPERATIVA",
         {{1968, "-250"}, {1966, "750"}, {1967, "0"}}},
        // the ACE (1970) lowers the minimum income as the reliefs (1969) do
        {"limite sotto il reddito minimo", con(TitoliERicavi, {{1970, "100"}, {5022, "500"}}), "NON OPERATIVA",
         {{1968, "500"}, {1966, "600"}, {1967, "150"}}},
        {"ACE e agevolazioni", con(TitoliERicavi, {{1969, "200"}, {1970, "100"}, {5022, "1000000"}}), "NON OPERATIVA",
         {{1965, "750"}, {1968, "450"}, {1966, "750"}, {1967, "0"}}},
        {"limite sopra il reddito minimo", con(TitoliERicavi, {{5022, "1000000"}}), "NON OPERATIVA", {{1968, "750"}, {1967, "0"}}},
        {"numero di periodi 0: la media resta", {{1904, "300000"}, {1930, "40000"}}, "NON OPERATIVA",
         {{1907, "300000"}, {1930, "40000"}, {1932, "400"}}},
        {"numero dei ricavi 0: la media resta", {{1953, "900"}, {1957, "2000"}, {1926, "100000"}, {1949, "1"}}, "OPERATIVA",
         {{1957, "2000"}, {1950, "100000"}, {1951, "500"}}},
        // coefficients of the other categories: 3, 2.5, 2, 15 per cent of revenue; 2.38, 2, 1.5, 12 of income
        {"immobili, A/10, abitativi e altre immobilizzazioni",
         {{1910, "100000"}, {1933, "1"}, {1914, "100000"}, {1937, "1"}, {1918, "100000"}, {1941, "1"}, {1922, "10000"}, {1945, "1"}},
         "NON OPERATIVA",
         {{1936, "3000"}, {1940, "2500"}, {1944, "2000"}, {1948, "1500"}, {1952, "9000"}, {1960, "100000"}, {1963, "10000"}, {1965, "7080"}}},
        // a final balance is the difference when positive, otherwise zero: 100 - 300 gives 0
        {"saldi", {{180, "100"}, {181, "30"}, {182, "80"}, {184, "50"}, {188, "7"}, {190, "2"}}, "OPERATIVA",
         {{183, "0"}, {187, "50"}, {191, "5"}}},
        {"saldo negativo: zero", {{180, "100"}, {181, "300"}, {184, "300"}, {185, "100"}}, "OPERATIVA", {{183, "0"}, {187, "200"}}},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRS> rs(QuadroRS);
        for (const auto &[id, v] : caso.Campi)
            rs.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rs.Ricalcola();
        EXPECT_EQ(rs.Testo(1958), QString::fromLatin1(caso.Esito)) << caso.Nome;
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(rs.Importo(id), Dec(atteso)) << caso.Nome << ", campo " << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The link: its list, the fields hidden for RF, RG and RE, the error of a save without it (which
// goes on); a negative balance told but kept; the tax codes checked on leaving them; 5223 within 5022.
TEST_F(DbQuadroRS, CampiEMessaggi)
{
    TModuloSuMaschera<TQuadroRS> rs(QuadroRS);
    rs.Evento(MSG_ON_ENTER, 103);
    EXPECT_EQ(rs.Codici(103), (QStringList{"RF", "RG", "RE", "RH", "RD", "RJ"}));
    for (const auto &[quadro, visibili] : {std::pair{"RG", false}, std::pair{"RH", true}, std::pair{"RE", false}}) {
        rs.Campi.SetMaskObjAsString(103, QString::fromLatin1(quadro));
        rs.Evento(MSG_ON_EXIT, 103);
        EXPECT_EQ(rs.Maschera.GetMaskObj(6041)->Visible(), visibili) << quadro;
        EXPECT_EQ(rs.Maschera.GetMaskObj(6042)->Visible(), visibili) << quadro;
    }
    EXPECT_EQ(rs.Evento(MSG_ON_SAVE_DB), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    rs.Campi.SetMaskObjAsString(103, QString());
    EXPECT_EQ(rs.Evento(MSG_ON_SAVE_DB), 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Il campo quadro di collegamento non è stato compilato")});
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Errore);
    host.Mostrati.clear();

    struct {
        int Campo;
        const char *Valore;
        int Messaggi;
    } uscite[] = {{183, "-10", 1}, {187, "0", 0}, {191, "-1", 1}, {1929, "-1", 1}, {1930, "-1", 0},
                  {1001, "RSSMRA80A01H501X", 1}, {1001, "RSSMRA80A01H501U", 0}, {2001, "", 0}};
    for (const auto &u : uscite) {
        rs.Campi.SetMaskObjAsString(u.Campo, QString::fromLatin1(u.Valore));
        rs.Evento(MSG_ON_EXIT, u.Campo);
        EXPECT_EQ(host.Mostrati.size(), u.Messaggi) << u.Campo << " " << u.Valore;
        if (u.Campo != 1001 && u.Campo != 2001)
            EXPECT_EQ(rs.Importo(u.Campo), Dec(u.Valore)) << u.Campo;  // the value is kept
        else
            EXPECT_EQ(rs.Testo(u.Campo), QString::fromLatin1(u.Valore)) << u.Campo;
        if (u.Campo < 1000 && u.Messaggi)
            EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Saldo negativo")});
        host.Mostrati.clear();
    }

    rs.Campi.SetMaskObjAsString(5022, QStringLiteral("300"));
    rs.Evento(MSG_ON_ENTER, 5223);
    QString minimo, massimo;
    rs.Maschera.GetMaskObj(5223)->GetStringRange(minimo, massimo);
    EXPECT_EQ(std::pair(minimo, massimo), std::pair(QStringLiteral("0"), QStringLiteral("300")));
}

TEST_F(DbQuadroRS, Liste)
{
    TModuloSuMaschera<TQuadroRS> rs(QuadroRS);
    const std::pair<int, QStringList> liste[] = {
        {1901, {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {1902, {"1", "2", "3"}},
        {2902, {"1", "2", "3"}},
        {1903, {"1", "2"}},
        {21954, {"1", "2", "3"}},
        {21955, {"1", "2"}},
        {6030, {"1", "2"}},
        {2905, {"2", "3", "4", "5", "6", "7", "8", "9", "99"}},
        {2906, {"1", "2", "3"}},
        {5004, {"1", "2"}},
        {5007, {"A", "B", "C"}},
        {5030, {"A", "B", "C", "D", "E"}},
        {5039, {"A", "B", "C", "D", "E"}},
    };
    for (const auto &[id, codici] : liste) {
        rs.Evento(MSG_ON_ENTER, id);
        rs.Evento(MSG_ON_ENTER, id);  // filled again, not twice
        EXPECT_EQ(rs.Codici(id), codici) << id;
    }
    rs.Evento(MSG_ON_ENTER, 5014);
    const auto rapporti = rs.Voci(5014);
    ASSERT_EQ(rapporti.size(), 24);
    EXPECT_EQ(rapporti.front(), std::pair(QStringLiteral("01"), QStringLiteral("Conto corrente")));
    EXPECT_EQ(rapporti.back(), std::pair(QStringLiteral("99"), QStringLiteral("Altro rapporto")));
    EXPECT_EQ(rs.Voci(1901)[0].second, QStringLiteral("per i soggetti che si trovano nel primo periodo d’imposta;"));
}

// The minimum income of a non-operating company: RS saved by its module, then "Ricalcolo": RN
// raises the income of the linked section (RF 200 and RG 100 declared, minimum 750) and the
// partners share it; an operating company raises nothing.
class DbRicalcoloRS : public TConRicalcolo<DbQuadroRS> {};

TEST_F(DbRicalcoloRS, IlRedditoMinimoArrivaAlQuadroCollegato)
{
    struct {
        const char *Collegamento;
        const char *RicaviUltimoPeriodo;
        const char *RF, *RG;
        QList<TDecimale> Quote;
    } casi[] = {
        {"RF", "500", "650", "100", {450, 300}},
        {"RG", "500", "200", "550", {450, 300}},
        {"RF", "3500", "200", "100", {180, 120}},
    };
    for (const auto &caso : casi) {
        Pulisci();
        QList<std::pair<const char *, QVariant>> rs = {{"collegamen", QString::fromLatin1(caso.Collegamento)},
                                                       {"rs_5022", 1000000},
                                                       {"rs_1953", 500},
                                                       {"rs_1954", 500},
                                                       {"rs_1955", QString::fromLatin1(caso.RicaviUltimoPeriodo).toInt()},
                                                       {"rs_1956", 3},
                                                       {"rs_1929", 3}};
        for (const char *c : {"rs_1904", "rs_1905", "rs_1906"})
            rs.append({c, 100000});
        Semina(QuadroRS, rs, 1);
        Semina(QuadroRF, {{"f43_2", 200}}, 1);
        Semina(QuadroRG, {{"g28_2", 100}}, 1);
        DueSoci();

        ASSERT_TRUE(Salva<TQuadroRS>(QuadroRS));
        ASSERT_TRUE(Ricalcolo());
        EXPECT_EQ(RN("rn_102"), Dec(caso.RF)) << caso.Collegamento << " " << caso.RicaviUltimoPeriodo;
        EXPECT_EQ(RN("rn_107"), Dec(caso.RG)) << caso.Collegamento << " " << caso.RicaviUltimoPeriodo;
        EXPECT_EQ(Quote(), caso.Quote) << caso.Collegamento << " " << caso.RicaviUltimoPeriodo;
    }
    EXPECT_EQ(Importo(QuadroRS, "rf87impmin"), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// RS has one element per linked section: a test kept in the element linked to RF, after one linked
// to RH without it, still raises RF's line.
TEST_F(DbRicalcoloRS, IlTestInUnElementoSuccessivo)
{
    Pulisci();
    Semina(QuadroRS, {{"collegamen", QStringLiteral("RH")}, {"rs045013", 0}}, 1);
    Semina(QuadroRS, {{"collegamen", QStringLiteral("RF")}, {"rf85eff", 500}, {"rf85pres", 1000}, {"rf87impmin", 750}, {"rf85", 750}}, 2);
    Semina(QuadroRF, {{"f43_2", 200}}, 1);
    Semina(QuadroRG, {{"g28_2", 100}}, 1);
    DueSoci();
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_102"), 650);
    EXPECT_EQ(RN("rn_107"), 100);
    EXPECT_EQ(RN("redditomin"), 750);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
