// Section RU on its real mask: the residual of an element, the summary of element 1 with the limits
// of use and what it takes over from the further elements of the same declaration, the warning
// before saving, the description of the credit code read with the code bound; both backends.

#include "quadriprova.h"

#include "sections/core/quadri/quadroru.h"

#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/tabelleriferimento.h"
#include "foundation/core/riferimento/datiriferimento.h"

namespace {

class DbQuadroRU : public TProvaQuadroDb {
protected:
    struct TModulo : TModuloSuMaschera<TQuadroRU> {
        TModulo() : TModuloSuMaschera<TQuadroRU>(QuadroRU) {}
        void Scrivi(int Id, const char *Valore) { Campi.SetMaskObjAsString(Id, QString::fromLatin1(Valore)); }
    };
};

// The summary of element 1 (RU512 to RU522): the totals, the threshold of 250000, the limit of
// 2000000 and the lines set to 0.
TEST_F(DbQuadroRU, RiepilogoDelPrimoElemento)
{
    struct {
        const char *Nome;
        QList<std::pair<int, const char *>> Dati;
        QList<std::pair<int, const char *>> Attesi;
        const char *Azzerati;
    } casi[] = {
        {"248 = 250000: nessuna eccedenza", {{245, "250000"}, {249, "100"}}, {{248, "250000"}, {249, "0"}, {250, "0"}, {252, "0"}, {253, "0"}}, ""},
        {"248 = 250001", {{245, "250001"}}, {{248, "250001"}, {250, "250001"}, {252, "2250000"}, {253, "0"}}, "RU515 - "},
        {"251 = 2000000: limite 0", {{245, "300000"}, {251, "2000000"}}, {{250, "300000"}, {252, "0"}, {253, "300000"}}, ""},
        {"251 oltre 2000000", {{245, "300000"}, {251, "2500000"}}, {{252, "0"}, {253, "300000"}}, ""},
        {"249 sottratto", {{245, "400000"}, {249, "50000"}, {251, "1900000"}}, {{250, "350000"}, {252, "350000"}, {253, "0"}}, ""},
        {"codice di altri crediti", {{103, "02"}, {106, "1000"}, {107, "20"}, {115, "30"}, {245, "5"}},
         {{246, "1005"}, {247, "50"}, {248, "1055"}, {131, "1050"}}, ""},
        {"codice 23 fra i residui", {{264, "23"}, {266, "70"}, {292, "23"}, {294, "30"}, {270, "24"}, {272, "999"}},
         {{246, "100"}, {268, "70"}, {296, "30"}}, ""},
        {"utilizzi di 120 e 121", {{120, "10"}, {121, "15"}}, {{319, "25"}, {260, "0"}}, "RU12 - "},
    };
    for (const auto &caso : casi) {
        TModulo ru;
        ru.Elemento(1);
        for (const auto &[id, v] : caso.Dati)
            ru.Scrivi(id, v);
        ru.Ricalcola();
        for (const auto &[id, v] : caso.Attesi)
            EXPECT_EQ(ru.Importo(id), Dec(v)) << caso.Nome << ", campo " << id;
        EXPECT_EQ(ru.Modulo.RighiAzzerati(), QString::fromLatin1(caso.Azzerati)) << caso.Nome;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// RU12: code "06" has no residual; a negative residual is 0 and named in the warning before saving,
// which lets the save go on.
TEST_F(DbQuadroRU, ResiduoEAvvisoPrimaDelSalvataggio)
{
    {
        TModulo ru;
        ru.Elemento(1);
        ru.Scrivi(103, "06");
        ru.Scrivi(106, "500");
        ru.Ricalcola();
        EXPECT_EQ(ru.Importo(131), 0);
        EXPECT_EQ(ru.Evento(MSG_ON_SAVE_DB), 0);
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    }
    TModulo ru;
    ru.Elemento(1);
    ru.Scrivi(103, "AB");
    ru.Scrivi(106, "90");
    ru.Scrivi(116, "100");
    ru.Ricalcola();
    EXPECT_EQ(ru.Importo(131), 0);
    EXPECT_EQ(ru.Evento(MSG_ON_SAVE_DB), 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringLiteral("I seguenti righi sono stati azzerati\n\rperchè risultano negativi : \n\r\n\rRU12 - "));
    host.Mostrati.clear();
    // the residual when positive
    ru.Scrivi(116, "40");
    ru.Ricalcola();
    EXPECT_EQ(ru.Importo(131), 50);
}

// Element 2 keeps no summary; element 1 takes over the other credits and the code-23 residuals of
// the further elements of its own declaration only.
TEST_F(DbQuadroRU, RipresaDagliAltriElementi)
{
    Semina(QuadroRU, {{"ru001001", "02"}, {"ru002001", 100}, {"ru003001", 10}, {"ru005003", 5}, {"ru523002", "23"}, {"ru523004", 7},
                      {"ru527001", "23"}, {"ru527003", 3}},
           2);
    Semina(QuadroRU, {{"ru001001", "XX"}, {"ru002001", 1000}, {"ru003001", 1000}, {"ru524002", "23"}, {"ru524004", 11}}, 3);
    // the same taxpayer's further declaration: never read here
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(QuadroRU), {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("ru001001"),
                                                                QStringLiteral("ru002001")},
                                  {PrgConf.CurrDich.CodFiscEsteso + QStringLiteral("_1"), 2, QStringLiteral("02"), 5000}));
    {
        TModulo ru;
        ru.Elemento(1);
        ru.Ricalcola();
        EXPECT_EQ(ru.Importo(246), 100 + 7 + 3 + 11);
        EXPECT_EQ(ru.Importo(247), 15);
        EXPECT_EQ(ru.Importo(248), 136);
    }
    TModulo ru;
    ru.Elemento(2);
    for (int id = 246; id <= 262; ++id)
        ru.Scrivi(id, "9");
    ru.Scrivi(245, "9");
    ru.Ricalcola();
    for (int id = 246; id <= 262; ++id)
        EXPECT_EQ(ru.Testo(id), QString()) << id;
    EXPECT_EQ(ru.Importo(245), 9);
}

// Code 17: the uses of 121 and 122 against the usable residual credit, with a message and no stop.
TEST_F(DbQuadroRU, CreditoResiduoUtilizzabile)
{
    TModulo ru;
    ru.Elemento(1);
    ru.Scrivi(103, "17");
    ru.Scrivi(121, "100");
    ru.Scrivi(122, "50");
    ru.Scrivi(106, "1000");
    ru.Scrivi(254, "2249900");
    ru.Ricalcola();
    EXPECT_EQ(ru.Importo(260), 100);
    EXPECT_EQ(ru.Importo(261), 50);
    EXPECT_EQ(ru.Importo(262), 150);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("RU522001 + RU522002 superiore al \"Credito Residuo Utilizzabile\""));
    host.Mostrati.clear();
    ru.Scrivi(254, "2249850");
    ru.Ricalcola();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The description of the code left: from the credits' table, the code bound (a code that looks like
// SQL finds nothing and leaves the description); an empty code empties it; without the table nothing.
TEST_F(DbQuadroRU, DescrizioneDelCodiceDelCredito)
{
    {
        TModulo ru;
        ru.Scrivi(103, "F9");
        ru.Scrivi(104, "prima");
        ru.Evento(MSG_ON_EXIT, 103);
        EXPECT_EQ(ru.Testo(104), QStringLiteral("PRIMA"));
    }
    const TEsitoCaricamentoRiferimento esito = CaricaTabelleRiferimento(CartellaDatiRiferimento(), {TabellaCreditiRU});
    ASSERT_EQ(esito.Caricate, QStringList{TabellaCreditiRU}) << host.Testi().join(u'|').toStdString();
    TModulo ru;
    ru.Evento(MSG_AFTER_INIT_MASK_FORM);
    const struct {
        const char *Codice, *Prima;
        bool Trovato;
    } casi[] = {{"F9", "", true}, {"ZZ", "RESTA", false}, {"' OR '1'='1", "RESTA", false}};
    for (const auto &caso : casi) {
        ru.Scrivi(104, caso.Prima);
        ru.Campi.SetMaskObjAsString(103, QString::fromLatin1(caso.Codice));
        ru.Evento(MSG_ON_EXIT, 103);
        if (caso.Trovato)
            EXPECT_TRUE(ru.Testo(104).startsWith(QStringLiteral("CREDITO D'IMPOSTA PER L'ACQUISTO"))) << ru.Testo(104).toStdString();
        else
            EXPECT_EQ(ru.Testo(104), QStringLiteral("RESTA")) << caso.Codice;
    }
    ru.Scrivi(103, "");
    ru.Evento(MSG_ON_EXIT, 103);
    EXPECT_EQ(ru.Testo(104), QString());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST(QuadroRU, CodiciDegliAltriCrediti)
{
    for (const char *c : {"02", "VS", "A8", "U5", "C2"})
        EXPECT_TRUE(IsCodiceAltriCrediti(QString::fromLatin1(c))) << c;
    for (const char *c : {"2", "06", "vs", "02 ", "", "99"})
        EXPECT_FALSE(IsCodiceAltriCrediti(QString::fromLatin1(c))) << c;
}

} // namespace
