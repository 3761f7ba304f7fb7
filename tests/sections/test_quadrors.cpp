// Section RS on its real mask: the non-operating company test (presumed against actual revenue,
// the minimum income and its limit), the balances, the messages of the link and of negative
// balances, the lists; and the minimum income through "Ricalcolo" to RN's line of the linked
// section and the partners. Both backends.

#include "ricalcoloprova.h"

#include "masks/modalemaskform.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/quadri/quadrors.h"

#include "database/core/sql/accessodati.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/maskobj.h"
#include "masks/ui/maskform.h"
#include "masks/ui/vistamaschera.h"

#include <QApplication>

#include <map>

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

// The sas of a new user: buildings worth 1,500,000 and other fixed assets worth 1,845,000 in each of
// three periods, revenues of 100,000 a period; numbers of periods and averages left empty. Presumed
// revenue 45,000 + 276,750; minimum income 35,700 + 221,400 = 257,100.
const TValoriCampi BeniSenzaPeriodi = {{1908, "1500000"}, {1909, "1500000"}, {1910, "1500000"}, {1920, "1845000"}, {1921, "1845000"},
                                       {1922, "1845000"}, {1953, "100000"},  {1954, "100000"},  {1955, "100000"}};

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
        // the new user's sas: a line with values and neither a number of periods nor an average takes
        // the number of periods typed in the test (of three, those with a value in any line), written
        // in its field; an average typed without values stays as typed, with or without a number
        {"numeri e medie vuoti: i tre periodi digitati", BeniSenzaPeriodi, "NON OPERATIVA",
         {{1929, "0"}, {1933, "3"}, {1945, "3"}, {1956, "3"}, {1934, "1500000"}, {1946, "1845000"}, {1936, "45000"}, {1948, "276750"},
          {1952, "321750"}, {1957, "100000"}, {1960, "1500000"}, {1963, "1845000"}, {1965, "257100"}, {1968, "257100"}}},
        {"numeri digitati", con(BeniSenzaPeriodi, {{1933, "3"}, {1945, "3"}, {1956, "3"}}), "NON OPERATIVA",
         {{1933, "3"}, {1934, "1500000"}, {1952, "321750"}, {1957, "100000"}, {1965, "257100"}}},
        {"due periodi digitati",
         {{1909, "1500000"}, {1910, "1500000"}, {1921, "1845000"}, {1922, "1845000"}, {1954, "100000"}, {1955, "100000"}},
         "NON OPERATIVA", {{1933, "2"}, {1945, "2"}, {1956, "2"}, {1934, "1500000"}, {1957, "100000"}, {1965, "257100"}}},
        // a line with the value of the last period only is averaged over the periods of the test
        {"beni del solo ultimo periodo", {{1910, "300000"}, {1953, "5000"}, {1954, "5000"}, {1955, "5000"}}, "OPERATIVA",
         {{1933, "3"}, {1934, "100000"}, {1936, "3000"}, {1956, "3"}, {1957, "5000"}}},
        {"medie digitate senza valori e senza numero", {{1934, "1000000"}, {1957, "10000"}}, "NON OPERATIVA",
         {{1933, "0"}, {1934, "1000000"}, {1936, "30000"}, {1956, "0"}, {1957, "10000"}}},
        {"medie digitate senza valori, con il numero", {{1934, "1000000"}, {1933, "3"}, {1957, "10000"}, {1956, "3"}}, "NON OPERATIVA",
         {{1933, "3"}, {1934, "1000000"}, {1936, "30000"}, {1957, "10000"}}},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRS> rs(QuadroRS);
        rs.Campi.SetMaskObjAsString(103, QStringLiteral("RF"));
        for (const auto &[id, v] : caso.Campi)
            rs.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rs.Ricalcola();
        EXPECT_EQ(rs.Testo(1958), QString::fromLatin1(caso.Esito)) << caso.Nome;
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(rs.Importo(id), Dec(atteso)) << caso.Nome << ", campo " << id;
        // what the test needs is there: the save says nothing of it
        EXPECT_EQ(rs.Evento(MSG_ON_SAVE_DB), 0);
        EXPECT_EQ(rs.Evento(MSG_ON_AFTER_SAVE_DB), 0);
        EXPECT_TRUE(host.Mostrati.isEmpty()) << caso.Nome << ": " << host.Testi().join(u'|').toStdString();
        host.Mostrati.clear();
    }
}

// Typed one after the other, the number the module gave follows the periods typed; a number the user
// types stays, and a number below the periods typed in its line is said at the save, naming the
// line; values whose number was never computed (the calculation left to the user) too.
TEST_F(DbQuadroRS, IlNumeroDeiPeriodiMentreSiDigita)
{
    {
        TModuloSuMaschera<TQuadroRS> rs(QuadroRS);
        rs.Evento(MSG_SETUP_CAMPI);
        rs.Campi.SetMaskObjAsString(103, QStringLiteral("RF"));
        for (const auto &[campo, periodi] : {std::pair{1908, 1}, {1909, 2}, {1910, 3}}) {
            rs.Campi.SetMaskObjAsString(campo, QStringLiteral("1500000"));
            rs.Ricalcola();
            EXPECT_EQ(rs.Importo(1933), periodi) << campo;
            EXPECT_EQ(rs.Importo(1934), 1500000) << campo;
        }
        // values cleared: the number and the average the module gave go with them
        for (int campo : {1908, 1909, 1910})
            rs.Campi.SetMaskObjAsString(campo, QString());
        rs.Ricalcola();
        EXPECT_EQ(rs.Importo(1933), 0);
        EXPECT_EQ(rs.Importo(1934), 0);
        // a number typed by the user stays, and below the periods of its line it is said at the save
        for (int campo : {1908, 1909, 1910})
            rs.Campi.SetMaskObjAsString(campo, QStringLiteral("1500000"));
        rs.Campi.SetMaskObjAsString(1933, QStringLiteral("2"));
        rs.Ricalcola();
        EXPECT_EQ(rs.Importo(1933), 2);
        EXPECT_EQ(rs.Importo(1934), 2250000);
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        EXPECT_EQ(rs.Evento(MSG_ON_SAVE_DB), 0);
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Attenzione);
        EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Rigo RS13 (Immobili e navi): il numero dei periodi (2) è minore dei periodi con "
                                                            "un valore (3)")))
            << host.Testi()[0].toStdString();
        host.Mostrati.clear();
    }

    // a row whose calculation has not run: the lines without a number of periods are named
    TModuloSuMaschera<TQuadroRS> manuale(QuadroRS);
    manuale.Campi.SetMaskObjAsString(103, QStringLiteral("RF"));
    for (const auto &[id, v] : BeniSenzaPeriodi)
        manuale.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
    EXPECT_EQ(manuale.Evento(MSG_ON_SAVE_DB), 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    const QString testo = host.Testi()[0];
    for (const char *rigo : {"Rigo RS13 (Immobili e navi)", "Rigo RS16 (Altre immobilizzazioni)", "Rigo RS18 (Ricavi effettivi)"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(rigo) + QStringLiteral(": ci sono i valori dei periodi ma mancano il numero dei periodi "
                                                                             "e il valore medio")))
            << rigo << ": " << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("la dichiarazione non può essere segnata come verificata"))) << testo.toStdString();
    host.Mostrati.clear();
}

// The link: its list, the fields hidden for RF, RG and RE, the notice after a save without it; a
// negative balance told but kept; the tax codes checked on leaving them; 5223 within 5022.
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
    EXPECT_EQ(rs.Evento(MSG_ON_AFTER_SAVE_DB), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // without the link the save goes on, and once the element is written the box says so and what
    // the link is needed for: no error before a save that then succeeds
    rs.Campi.SetMaskObjAsString(103, QString());
    EXPECT_EQ(rs.Evento(MSG_ON_SAVE_DB), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(rs.Evento(MSG_ON_AFTER_SAVE_DB), 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il modulo del quadro RS è stato salvato senza il quadro di collegamento.\r\n")))
        << host.Testi()[0].toStdString();
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("il reddito minimo del test delle società non operative non adegua il reddito "
                                                        "del quadro RN")))
        << host.Testi()[0].toStdString();
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Attenzione);
    host.Mostrati.clear();
    // said once: a delete afterwards says nothing
    EXPECT_EQ(rs.Evento(MSG_ON_AFTER_DELETE_DB), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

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

// The new user's sas through "Ricalcolo": RS saved by its module with the numbers of periods empty or
// typed gives the partners the minimum income (257,100), not RF's loss (-26,100). A row stored
// without them and never computed (an earlier release's) raises nothing, and "Ricalcolo" names its
// lines and says the declaration cannot be verified.
TEST_F(DbRicalcoloRS, IlTestSenzaNumeroDeiPeriodi)
{
    const auto semina = [](const TValoriCampi &Altri) {
        Pulisci();
        QList<std::pair<const char *, QVariant>> rs = {{"collegamen", QStringLiteral("RF")}};
        static const std::map<int, const char *> colonne = {{1908, "rs_1908"}, {1909, "rs_1909"}, {1910, "rs_1910"}, {1920, "rs_1920"},
                                                            {1921, "rs_1921"}, {1922, "rs_1922"}, {1953, "rs_1953"}, {1954, "rs_1954"},
                                                            {1955, "rs_1955"}, {1933, "rs_1933"}, {1945, "rs_1945"}, {1956, "rs_1956"}};
        for (const auto &[id, v] : BeniSenzaPeriodi + Altri)
            rs.append({colonne.at(id), QString::fromLatin1(v).toLongLong()});
        Semina(QuadroRS, rs, 1);
        Semina(QuadroRF, {{"f43_2", -26100}}, 1);
        DueSoci();
    };
    for (const auto &[nome, numeri] : {std::pair{"numeri vuoti", TValoriCampi{}},
                                       std::pair{"numeri digitati", TValoriCampi{{1933, "3"}, {1945, "3"}, {1956, "3"}}}}) {
        semina(numeri);
        ASSERT_TRUE(Salva<TQuadroRS>(QuadroRS)) << nome;
        EXPECT_EQ(Importo(QuadroRS, "rs_1933"), 3) << nome;
        EXPECT_EQ(Importo(QuadroRS, "rf85pres"), 321750) << nome;
        EXPECT_EQ(Importo(QuadroRS, "rf87impmin"), 257100) << nome;
        ASSERT_TRUE(Ricalcolo()) << nome << ": " << host.TestiUniti().toStdString();
        EXPECT_EQ(RN("rn_102"), 257100) << nome;
        EXPECT_EQ(Quote(), (QList<TDecimale>{154260, 102840})) << nome;
        EXPECT_TRUE(host.Mostrati.isEmpty()) << nome << ": " << host.TestiUniti().toStdString();
    }

    semina({});
    ASSERT_TRUE(EseguiRicalcolo());
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    const QString testo = host.Testi()[0];
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Attenzione);
    for (const char *rigo : {"rigo RS13 (Immobili e navi)", "rigo RS16 (Altre immobilizzazioni)", "rigo RS18 (Ricavi effettivi)"})
        EXPECT_TRUE(testo.contains(QStringLiteral("Attenzione: Quadro RS, ") + QString::fromUtf8(rigo) +
                                   QStringLiteral(": ci sono i valori dei periodi ma mancano il numero dei periodi e il valore medio")))
            << rigo << ": " << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("La dichiarazione non può essere segnata come verificata."))) << testo.toStdString();
    EXPECT_EQ(RN("rn_102"), -26100);
    host.Mostrati.clear();
}

// The RS window, as the new user typed it: the values of three periods of two categories and of the
// revenues, numbers and averages left empty. The numbers appear as the values are typed, the test
// comes out non-operating with its minimum income, and F10 saves it; saved without the link, the
// box that follows the save says what was saved and what the link is needed for.
TEST_F(DbRicalcoloRS, IlTestDigitatoNellaFinestra)
{
    Pulisci();
    TModale modale(true, [this](TMaskForm &f) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        TVistaMaschera *vista = finestra->VistaMaschera();
        vista->CostruisciPagina(GetMaskObj(1908, true)->LabelLink.Pagina);
        const auto digita = [vista](int Campo, const QString &Testo) {
            QWidget *w = vista->WidgetCampo(Campo);
            ASSERT_TRUE(w) << Campo;
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(w, Testo);
            QTest::keyClick(w, Qt::Key_Tab);
        };
        for (const auto &[campo, valore] : BeniSenzaPeriodi)
            digita(campo, QString::fromLatin1(valore));
        for (const auto &[campo, periodi] : {std::pair{1929, 0}, {1933, 3}, {1945, 3}, {1956, 3}})
            EXPECT_EQ(GetMaskObj(campo, true)->AsDecimale(), TDecimale(periodi)) << campo;
        EXPECT_EQ(GetMaskObj(1958, true)->AsString(), QStringLiteral("NON OPERATIVA"));
        EXPECT_EQ(GetMaskObj(1952, true)->AsDecimale(), TDecimale(321750));
        EXPECT_EQ(GetMaskObj(1965, true)->AsDecimale(), TDecimale(257100));
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_EQ(f.EditMode(), emModifica);
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il modulo del quadro RS è stato salvato senza il quadro di collegamento.")))
            << host.Testi()[0].toStdString();
        host.Mostrati.clear();
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroRS));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
    EXPECT_EQ(Importo(QuadroRS, "rs_1933"), 3);
    EXPECT_EQ(Importo(QuadroRS, "rs_1956"), 3);
    EXPECT_EQ(Importo(QuadroRS, "rf87impmin"), 257100);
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
