// Section RX on its real mask: each used part capped at what its line makes available, refunds of
// 12 euros or less (in the whole euros of the form) and other used parts of 10 (10.33) or less cleared before the remainders (so a
// second calculation changes nothing), and the debts taken over from RM, RQ and CP. Both backends.

#include "quadriprova.h"

#include "sections/core/quadri/quadrorx.h"

#include "app/core/servizi/serviziquadri.h"

namespace {

class DbQuadroRX : public TProvaQuadroDb {};

TEST_F(DbQuadroRX, TettiResiduiESoglie)
{
    const struct {
        const char *Nome;
        TValoriCampi Dati, Attesi;
    } casi[] = {
        {"RX1: credito piu' eccedenza limitano il rimborso", {{104, "300"}, {105, "200"}, {106, "800"}},
         {{106, "500"}, {107, "0"}}},
        {"RX1: sotto il disponibile il resto va a compensare", {{104, "300"}, {105, "200"}, {106, "120.50"}},
         {{106, "120.50"}, {107, "379.50"}}},
        {"RX2: 8 euro non si rimborsano e restano da compensare", {{110, "1000"}, {111, "8"}}, {{111, "0"}, {112, "1000"}}},
        {"rimborso di 10 esatti azzerato", {{128, "500"}, {129, "10"}}, {{129, "0"}, {130, "500"}}},
        {"rimborso di 12 esatti azzerato: resta credito da compensare", {{128, "500"}, {129, "12"}}, {{129, "0"}, {130, "500"}}},
        // the refund as the form carries it, in whole euros: 12,49 is 12 and is not paid, 12,50 is 13
        {"rimborso di 12,01 azzerato: sul modello è 12", {{128, "500"}, {129, "12.01"}}, {{129, "0"}, {130, "500"}}},
        {"rimborso di 12,49 azzerato", {{153, "100"}, {237, "12.49"}}, {{237, "0"}, {154, "100"}}},
        {"rimborso di 12,50 resta", {{128, "500"}, {129, "12.50"}}, {{129, "12.50"}, {130, "487.50"}}},
        {"RX1: rimborso di 11 non pagato, tutto da compensare", {{104, "300"}, {105, "0"}, {106, "11"}}, {{106, "0"}, {107, "300"}}},
        {"RX12: rimborso oltre il credito limitato al credito", {{153, "100"}, {237, "150"}, {154, "40"}}, {{237, "100"}, {154, "0"}}},
        {"RX12: rimborso di 5 non pagato, resta credito", {{153, "100"}, {237, "5"}}, {{237, "0"}, {154, "100"}}},
        {"RX12: rimborso di 60, il resto da compensare", {{153, "100"}, {237, "60"}}, {{237, "60"}, {154, "40"}}},
        {"RX4: rimborso di 12 non pagato", {{122, "80"}, {231, "12"}}, {{231, "0"}, {123, "80"}}},
        {"RX5: rimborso oltre il credito", {{125, "30"}, {233, "45"}}, {{233, "30"}, {126, "0"}}},
        {"RX16: rimborso di 9 non pagato", {{176, "50"}, {242, "9"}}, {{242, "0"}, {177, "50"}}},
        {"RX21: rimborso non oltre l'eccedenza", {{227, "20"}, {228, "35"}}, {{228, "20"}}},
        {"RX21: rimborso di 12 non pagato", {{227, "20"}, {228, "12"}}, {{228, "0"}}},
        {"rigo senza residuo: la parte utilizzata non oltre il credito", {{114, "50"}, {115, "80"}}, {{115, "50"}}},
        {"seconda specie: prima parte al credito, seconda a 0", {{189, "100"}, {190, "150"}, {191, "20"}},
         {{190, "100"}, {191, "0"}, {192, "0"}}},
        {"seconda specie: 10,33 azzerato", {{194, "200"}, {195, "0"}, {196, "10.33"}}, {{196, "0"}, {197, "200"}}},
        {"seconda specie: 10,34 resta", {{199, "200"}, {200, "0"}, {201, "10.34"}}, {{201, "10.34"}, {202, "189.66"}}},
        {"seconda specie: residuo di 10,33 azzerato", {{204, "30.33"}, {205, "20"}, {206, "0"}}, {{205, "20"}, {207, "0"}}},
        {"224 limita 225", {{224, "40"}, {225, "70"}}, {{225, "40"}}},
        {"225 sotto 224 resta", {{224, "40"}, {225, "30"}}, {{225, "30"}}},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRX> rx(QuadroRX);
        for (const auto &[id, valore] : caso.Dati)
            rx.Campi.SetMaskObjAsDecimale(id, Dec(valore));
        // a second calculation finds what the first left and changes nothing
        for (int volta = 1; volta <= 2; ++volta) {
            rx.Evento(MSG_CALCOLO);
            for (const auto &[id, atteso] : caso.Attesi)
                EXPECT_EQ(rx.Importo(id), Dec(atteso)) << caso.Nome << " campo " << id << " calcolo " << volta;
        }
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The take-over: without RT, RX1, RX2 and RX16 debts and the RX1 credit at 0; RX5 the tax on capital
// income of RM (every element), not the revaluation taxes of RM lines 20 and 21;
// RX12 from RQ (every element), RX21 from CP; a RQ total not above 0 clears RX9's debt; the debts
// an earlier version took over into RX3 and RX6 cleared.
TEST_F(DbQuadroRX, RipresaDaRMRQeCP)
{
    const struct {
        const char *Nome;
        const char *RQ1, *RQ2;
        const char *Debito12, *Debito9;
    } casi[] = {
        {"RQ negativo: 139 azzerato", "-10", "5", "-5", "0"},
        {"RQ a zero: 139 azzerato", "0", "0", "0", "0"},
        {"RQ positivo: 139 resta", "100.25", "0", "100.25", "77"},
    };
    for (const auto &caso : casi) {
        for (int q : {QuadroRM, QuadroRQ, QuadroCP})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(q)));
        Semina(QuadroRM, {{"rm_3026", 300}, {"rm020_4_12", 1000}, {"rm021_4_12", 45}}, 1);
        Semina(QuadroRM, {{"rm_3026", 50}, {"rm020_4_12", 5}}, 2);
        Semina(QuadroRQ, {{"rq024004", QVariant::fromValue(Dec(caso.RQ1))}}, 1);
        Semina(QuadroRQ, {{"rq024004", QVariant::fromValue(Dec(caso.RQ2))}}, 2);
        Semina(QuadroCP, {{"cp003002", 10}, {"cp004002", 20}, {"cp005002", 30}});
        TModuloSuMaschera<TQuadroRX> rx(QuadroRX);
        for (int id : {103, 104, 108, 113, 127, 175})
            rx.Campi.SetMaskObjAsDecimale(id, 123);
        rx.Campi.SetMaskObjAsDecimale(139, 77);
        rx.Evento(MSG_DORIPRESA);
        EXPECT_EQ(rx.Importo(103), 0) << caso.Nome;
        EXPECT_EQ(rx.Importo(104), 0) << caso.Nome;
        EXPECT_EQ(rx.Importo(108), 0) << caso.Nome;
        EXPECT_EQ(rx.Importo(124), 350) << caso.Nome;
        EXPECT_EQ(rx.Importo(152), Dec(caso.Debito12)) << caso.Nome;
        EXPECT_EQ(rx.Importo(139), Dec(caso.Debito9)) << caso.Nome;
        EXPECT_EQ(rx.Importo(226), 60) << caso.Nome;
        for (int id : {113, 127, 175})
            EXPECT_EQ(rx.Importo(id), 0) << caso.Nome << " campo " << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The substitute taxes of RT reach the form's lines: RX1 the tax due of sections I and II (RT64 and
// RT74, over RT's elements), less the greater credits section DI states for tax code 1130, as a debt or
// a credit; RX2 the tax due of section V (RT90). An sas with a capital gain taxed 2600 pays it.
TEST_F(DbQuadroRX, RipresaDaRT)
{
    const struct {
        const char *Nome;
        int CreditoDI;
        int Debito1, Credito1;
    } casi[] = {
        {"senza DI", 0, 2700, 0},
        {"DI 1130 sotto l'imposta", 700, 2000, 0},
        {"DI 1130 oltre l'imposta: credito", 3000, 0, 300},
    };
    for (const auto &caso : casi) {
        for (int q : {QuadroRT, QuadroDI})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(q)));
        Semina(QuadroRT, {{"rt_182", 2000}, {"rt_188", 600}, {"rt_198", 300}}, 1);
        Semina(QuadroRT, {{"rt_182", 100}}, 2);
        Semina(QuadroDI, {{"di001001", QStringLiteral("1130")}, {"di001004", caso.CreditoDI}}, 1);
        Semina(QuadroDI, {{"di001001", QStringLiteral("1100")}, {"di001004", 5000}}, 2);  // another tax code: not this line
        TModuloSuMaschera<TQuadroRX> rx(QuadroRX);
        rx.Ricalcola();
        EXPECT_EQ(rx.Importo(103), caso.Debito1) << caso.Nome;
        EXPECT_EQ(rx.Importo(104), caso.Credito1) << caso.Nome;
        EXPECT_EQ(rx.Importo(108), 300) << caso.Nome;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
