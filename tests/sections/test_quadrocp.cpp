// Section CP: the substitute tax and the income declared with its floors, the farmers' land
// brackets, the lists of the field routine.

#include "campidiprova.h"

#include "sections/core/quadri/quadrocp.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "foundation/core/servizi/eventi.h"

#include <gtest/gtest.h>

namespace {

// One row of the calculation table: the fields written beforehand, then those checked afterwards.
// A field the calculation changes but Attesi leaves out goes unchecked.
struct TCasoCP {
    const char *Nome;
    // QVariant because amounts go in as integers and the rate codes of 106 and 111 as text.
    QList<std::pair<int, QVariant>> Dati;
    QList<std::pair<int, TDecimale>> Attesi;
};

// Adds nothing to its base; it gives the tests below their own suite name.
class ModuloCP : public TProvaModulo {};

// The calculation through the module, so every field it reaches is checked against its declaration.
void calcola(TCampiDiProva &campi)
{
    TQuadroCP cp;
    // The fields must be attached before the event, since the module reads its inputs and leaves
    // its results there.
    cp.ImpostaCampi(&campi);
    cp.GestisciEvento(MSG_CALCOLO, 0, 0);
}

// Field 105 is 103 less 104, never below zero, and 107 is the rate in 106 applied to it: 12345 -
// 10000 = 2345, whose 10 per cent, 234.5, becomes 235. Only 10, 12 and 15 give a tax here; 20 or
// no rate gives 0. Field 127 is the smaller of 103 and 104, but keeps its old value when 103 is
// zero.
TEST_F(ModuloCP, ImpostaSostitutivaEdEccedenze)
{
    // The floor in 131 is the largest of 127 + 128, 129 + 130, and 2000 less the increase in 105;
    // 132 is what it adds to 127 + 128. With 1500 and 1000 the increase is 500, so 131 is 1500 and
    // 132 is 500. With no data the 2000 does not apply and 131 stays 0. The second line works
    // alike: 2000 - 200 = 1800 in 139, less 1000 - 200, leaves 1000 in 140.
    const TCasoCP casi[] = {
        {"aliquota 15 su 10000", {{103, 50000}, {104, 40000}, {106, QStringLiteral("15")}}, {{105, 10000}, {107, 1500}, {127, 40000}}},
        {"aliquota 10 arrotondata all'euro", {{103, 12345}, {104, 10000}, {106, QStringLiteral("10")}}, {{105, 2345}, {107, 235}}},
        {"aliquota 12", {{103, 20000}, {104, 10000}, {106, QStringLiteral("12")}}, {{107, 1200}}},
        {"reddito sotto il precedente", {{103, 30000}, {104, 35000}, {106, QStringLiteral("15")}}, {{105, 0}, {107, 0}, {127, 30000}}},
        {"senza reddito concordato 127 resta", {{103, 0}, {104, 500}, {127, 777}}, {{105, 0}, {107, 0}, {127, 777}}},
        {"aliquota mancante", {{103, 50000}, {104, 40000}}, {{105, 10000}, {107, 0}}},
        {"aliquota diversa", {{103, 50000}, {104, 40000}, {106, QStringLiteral("20")}}, {{107, 0}}},
        {"soglia 2000 meno l'incremento", {{103, 1500}, {104, 1000}}, {{105, 500}, {127, 1000}, {128, 0}, {131, 1500}, {132, 500}}},
        {"soglia negativa non vale", {{103, 5000}, {104, 2000}, {119, 100}}, {{105, 3000}, {127, 2000}, {128, 100}, {131, 2100}, {132, 0}}},
        {"importi minimi sotto il reddito", {{103, 4000}, {104, 3900}, {129, 2500}, {130, 1000}}, {{127, 3900}, {131, 3900}, {132, 0}}},
        {"importi minimi oltre il reddito", {{103, 1000}, {104, 900}, {129, 5000}, {130, 1000}}, {{131, 6000}, {132, 5100}}},
        {"rettifiche", {{119, 10}, {120, 20}, {121, 30}, {122, 40}, {123, 1}, {124, 2}, {125, 3}, {126, 4}}, {{128, 90}}},
        {"tutto a zero", {}, {{131, 0}, {132, 0}, {139, 0}, {140, 0}}},
        {"secondo rigo", {{108, 3000}, {109, 2500}, {111, QStringLiteral("10")}}, {{110, 500}, {112, 50}, {137, 2500}, {139, 2500}, {140, 0}}},
        {"secondo rigo con soglia", {{108, 1200}, {109, 1000}, {134, 100}, {136, 300}},
         {{110, 200}, {137, 1000}, {138, -200}, {139, 1800}, {140, 1000}}},
    };
    for (const TCasoCP &caso : casi) {
        // New fields for each case: 127 can survive a calculation, so a shared set would carry one
        // case's result into the next.
        TCampiDiProva campi;
        for (const auto &[id, v] : caso.Dati)
            campi.Valori[id] = v;
        calcola(campi);
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(campi.GetMaskObjAsDecimale(id), atteso) << caso.Nome << ", campo " << id << ": "
                                                              << campi.GetMaskObjAsString(id).toStdString();
    }
}

// Half of the total between 10000 and 15000 is taxable, and all of it above: 20000 gives 2500 +
// 5000 = 7500. Each part is then split in proportion to the two incomes, so 9000 and 3000 share
// 1000 as 750 and 250.
TEST_F(ModuloCP, TerreniDeiColtivatoriDiretti)
{
    // In the last row rounding straight to the euro would give 485, not 486. The two dominicale
    // parts are rounded separately, so they add up to 2913 against an income of 2912.
    struct {
        int D, A;
        const char *DomImp, *DomNonImp, *AgrImp, *AgrNonImp;
    } casi[] = {
        {9000, 3000, "750", "8250", "250", "2750"},   // 12000: 1000 imponibile, 11000 no
        {20000, 0, "7500", "12500", "0", "0"},        // oltre 15000
        {8000, 0, "0", "8000", "0", "0"},             // sotto 10000
        {10000, 0, "0", "10000", "0", "0"},           // 10000 esatti: nulla di imponibile
        {15000, 0, "2500", "12500", "0", "0"},        // 15000 esatti
        {10001, 0, "1", "10000", "0", "0"},           // 0,5 arrotondato all'euro
        {0, 0, "0", "0", "0", "0"},
        // agrario non arrotondato (il quoziente alla decima cifra)
        {1000, 11000, "83", "917", "916.6666666667", "10083.3333333333"},
        {2912, 12089, "486", "2427", "2015.5048996734", "10073.4951003266"},  // 485,4951: 485,50 e poi 486
    };
    for (const auto &c : casi) {
        const TImponibileTerreniCDIAP r = CalcolaImponibileTerreniCDIAP(c.D, c.A);
        // Built from text so that the ten-decimal quotients are compared exactly, with no binary
        // floating point in between.
        const auto dec = [](const char *t) { return TDecimale::DaTesto(QString::fromLatin1(t)); };
        EXPECT_EQ(r.DominicaleImponibile, dec(c.DomImp)) << c.D << "+" << c.A;
        EXPECT_EQ(r.DominicaleNonImponibile, dec(c.DomNonImp)) << c.D << "+" << c.A;
        EXPECT_EQ(r.AgrarioImponibile, dec(c.AgrImp)) << c.D << "+" << c.A << ": " << r.AgrarioImponibile.Testo().toStdString();
        EXPECT_EQ(r.AgrarioNonImponibile, dec(c.AgrNonImp)) << c.D << "+" << c.A << ": " << r.AgrarioNonImponibile.Testo().toStdString();
    }
}

TEST_F(ModuloCP, ElenchiAdOgniIngressoECalcoloDopoOgniCampo)
{
    TCampiDiProva campi;
    TQuadroCP cp;
    cp.ImpostaCampi(&campi);
    // A stale entry planted on purpose: if entering the field appended to the list instead of
    // replacing it, the size below would be 4.
    campi.Liste[106] = {{QStringLiteral("99"), QStringLiteral("vecchia")}};
    EXPECT_EQ(cp.GestisciEvento(MSG_ON_ENTER, 106, 0), 0);
    ASSERT_EQ(campi.Liste[106].size(), 3);
    EXPECT_EQ(campi.Liste[106][2], std::make_pair(QStringLiteral("15"), QStringLiteral("15% art. 20 bis")));
    cp.GestisciEvento(MSG_ON_ENTER, 149, 0);
    EXPECT_EQ(campi.Liste[149].size(), 5);
    EXPECT_EQ(campi.Liste[149][1].second, QStringLiteral("il contribuente ha cessato l’attività"));
    cp.GestisciEvento(MSG_ON_ENTER, 147, 0);
    EXPECT_EQ(campi.Liste[147].size(), 5);
    EXPECT_TRUE(campi.Liste[147][4].second.startsWith(QStringLiteral("è omesso il versamento")));
    cp.GestisciEvento(MSG_ON_ENTER, 151, 0);
    // The only entry is the year before the edition's, taken from the edition's macro, so the
    // expectation follows a change of edition.
    EXPECT_EQ(campi.Liste[151], (QList<std::pair<QString, QString>>{{QStringLiteral(EDIZIONE_ANNO_PRECEDENTE), QString()}}));
    // leaving, a button or a click fills no list; the click reaches the module
    cp.GestisciEvento(MSG_ON_EXIT, 111, 0);
    cp.GestisciEvento(MSG_ON_CLICK, 111, 0);
    EXPECT_FALSE(campi.Liste.contains(111));

    campi.Valori[103] = 50000;
    campi.Valori[104] = 40000;
    campi.Valori[106] = QStringLiteral("15");
    // Here the event names a field, where calcola passes 0; the whole calculation still runs, and
    // 15 per cent of 10000 reaches 107.
    EXPECT_EQ(cp.GestisciEvento(MSG_CALCOLO, 104, 0), 0);
    EXPECT_EQ(campi.GetMaskObjAsDecimale(107), TDecimale(1500));
}

} // namespace
