// Section RH on its real mask: the participations summed by type, the losses offset, the previous
// losses within their ceiling (0.8 for state "3"), withholdings and credits split by type, and the
// way of its figures through "Ricalcolo" to RN and the partners. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/importidichiarazione.h"
#include "sections/core/quadri/quadrorh.h"

#include "campidiprova.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "masks/core/finestra/createmaskform.h"

namespace {

class DbQuadroRH : public TProvaQuadroDb {
protected:
    static void Pulisci()
    {
        for (int idRes : {QuadroRH, QuadroRN, QuadroRO2Soci, QuadroRS3})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(idRes)));
        StatoSocieta("");
    }
    static void StatoSocieta(const char *Stato)
    {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set statosocie = '%2'").arg(GetNomeTabellaRes(QuadroFrontespizio), QString::fromLatin1(Stato))));
    }
};

// The calculation after the take-over. Participation k has its type at 103 + 8(k-1), its share at
// +2, the floor amount at +4, withholdings at +5 and credits at +6.
TEST_F(DbQuadroRH, DallePartecipazioniAlReddito)
{
    struct {
        const char *Nome, *Stato;
        TValoriCampi Campi;
        TValoriCampi Attesi;
    } casi[] = {
        {"tipo 1 in perdita: il reddito minimo si azzera", "", {{103, "1"}, {105, "-1000"}, {107, "300"}},
         {{107, "0"}, {150, "0"}, {151, "0"}, {152, "1000"}, {154, "0"}, {153, "0"}, {158, "0"}}},
        {"tipo 1: la perdita compensa il reddito", "", {{103, "1"}, {105, "5000"}, {107, "1000"}, {111, "1"}, {113, "-2000"}},
         {{150, "1000"}, {151, "5000"}, {152, "2000"}, {154, "3000"}, {153, "0"}, {158, "3000"}}},
        {"reddito minimo oltre la differenza", "", {{103, "1"}, {105, "1000"}, {107, "2500"}, {111, "1"}, {113, "-3000"}},
         {{150, "2500"}, {154, "2500"}, {153, "500"}, {158, "2500"}}},
        {"ritenute non oltre la quota positiva", "", {{103, "1"}, {105, "500"}, {108, "800"}, {111, "1"}, {113, "-100"}, {116, "800"}},
         {{108, "500"}, {116, "800"}, {161, "1300"}, {227, "1300"}}},
        {"perdite pregresse: stato 3 fino all'80 per cento", "3", {{103, "1"}, {105, "10000"}, {3155, "12000"}},
         {{154, "10000"}, {3155, "8000"}, {155, "8000"}, {158, "2000"}}},
        {"perdite pregresse: altri stati fino all'intero reddito", "1", {{103, "1"}, {105, "10000"}, {3155, "12000"}},
         {{3155, "10000"}, {155, "10000"}, {158, "0"}}},
        {"perdite pregresse: seconda e terza parte", "", {{103, "1"}, {105, "10000"}, {107, "1000"}, {3155, "4000"}, {4155, "7000"}, {5155, "500"}},
         {{3155, "4000"}, {4155, "5000"}, {155, "9000"}, {158, "1000"}}},
        {"tipo 3: perdita a parte", "", {{103, "3"}, {105, "4000"}, {111, "3"}, {113, "-1000"}, {115, "50"}},
         {{115, "0"}, {151, "4000"}, {152, "0"}, {156, "1000"}, {158, "3000"}}},
        {"senza tipo: solo ritenute e crediti", "", {{105, "700"}, {107, "40"}, {108, "10"}, {109, "20"}},
         {{150, "0"}, {151, "0"}, {154, "0"}, {158, "0"}, {159, "0"}, {160, "0"}, {161, "10"}, {162, "20"}, {227, "10"}, {228, "20"}}},
        {"associazioni e società semplici", "",
         {{103, "2"}, {105, "300"}, {108, "5"}, {109, "6"}, {111, "4"}, {113, "-200"}, {116, "7"}, {117, "8"},
          {119, "7"}, {121, "50"}, {127, "8"}, {129, "40"}, {143, "5"}, {145, "900"}, {148, "1"}, {149, "2"}},
         {{159, "350"}, {160, "-160"}, {151, "900"}, {158, "900"}, {232, "5"}, {233, "6"}, {237, "7"}, {238, "8"}, {227, "1"}, {228, "2"},
          {161, "13"}, {162, "16"}}},
    };
    for (const auto &caso : casi) {
        Pulisci();
        StatoSocieta(caso.Stato);
        TModuloSuMaschera<TQuadroRH> rh(QuadroRH);
        rh.Evento(MSG_INIT_MASK_FORM);
        for (const auto &[id, v] : caso.Campi)
            rh.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rh.Ricalcola();
        EXPECT_EQ(rh.Modulo.StatoSocieta(), QString::fromLatin1(caso.Stato)) << caso.Nome;
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(rh.Importo(id), Dec(atteso)) << caso.Nome << ", campo " << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// RH over several modules: the first module totals the participations of every module (the stored
// ones kept as the calculation keeps them: no floor amount with a loss, withholdings within a
// positive share), a further module holds no total; after a save or a delete of any module the
// stored first module is rebuilt from all stored rows.
TEST_F(DbQuadroRH, ITotaliDiTuttiIModuliNelPrimo)
{
    Pulisci();
    Semina(QuadroRH, {{"rh_103", QStringLiteral("1")}, {"rh_105", 5000}, {"rh_108", 50}, {"rh_109", 20},
                      {"rh_111", QStringLiteral("1")}, {"rh_113", -800}, {"rh_115", 300}}, 2);
    Semina(QuadroRH, {{"rh_103", QStringLiteral("2")}, {"rh_105", 400}, {"rh_108", 900}, {"rh_109", 7}}, 3);
    {
        TModuloSuMaschera<TQuadroRH> rh(QuadroRH);
        rh.Elemento(1);
        rh.Evento(MSG_INIT_MASK_FORM);
        for (const auto &[id, v] : TValoriCampi{{103, "1"}, {105, "10000"}, {108, "100"}, {109, "30"}, {3155, "1000"}})
            rh.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rh.Ricalcola();
        // 15000 of income, 800 of loss; 400 of the association with its withholdings within it
        for (const auto &[id, atteso] : TValoriCampi{{150, "0"}, {151, "15000"}, {152, "800"}, {154, "14200"}, {3155, "1000"},
                                                      {155, "1000"}, {158, "13200"}, {159, "400"}, {161, "550"}, {162, "57"},
                                                      {227, "150"}, {228, "50"}, {232, "400"}, {233, "7"}})
            EXPECT_EQ(rh.Importo(id), Dec(atteso)) << "campo " << id;
    }
    {
        TModuloSuMaschera<TQuadroRH> rh(QuadroRH);
        rh.Elemento(2);
        rh.Evento(MSG_INIT_MASK_FORM);
        for (const auto &[id, v] : TValoriCampi{{103, "1"}, {105, "5000"}, {108, "50"}, {109, "20"}, {151, "5000"}, {161, "50"}})
            rh.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rh.Ricalcola();
        for (const int id : {150, 151, 152, 154, 155, 158, 159, 160, 161, 162, 227, 228})
            EXPECT_EQ(rh.Importo(id), 0) << "campo " << id;
    }

    // the stored first module, rebuilt after saving the second and after deleting the third
    Semina(QuadroRH, {{"rh_103", QStringLiteral("1")}, {"rh_105", 10000}, {"rh_108", 100}, {"rh_3155", 1000}}, 1);
    const auto colonna = [](int Elemento, const char *Nome) {
        return RigheDichiarazione(CfSocieta, QuadroRH, {QLatin1String(Nome)}, QStringLiteral("key2 = %1").arg(Elemento))
            .value(0)
            .Importo(QLatin1String(Nome));
    };
    {
        TModuloSuMaschera<TQuadroRH> rh(QuadroRH);
        rh.Elemento(2);
        EXPECT_EQ(rh.Evento(MSG_ON_AFTER_SAVE_DB), 0);
    }
    EXPECT_EQ(colonna(1, "rh_151"), 15000);
    EXPECT_EQ(colonna(1, "rh012002"), 13200);
    EXPECT_EQ(colonna(1, "rh_161"), 550);
    EXPECT_EQ(colonna(1, "rh013001"), 400);
    ASSERT_TRUE(
        EseguiSQLValori(QStringLiteral("delete from ") + GetNomeTabellaRes(QuadroRH) + QStringLiteral(" where key1 = ? and key2 = 3"), {CfSocieta}));
    {
        TModuloSuMaschera<TQuadroRH> rh(QuadroRH);
        rh.Elemento(1);
        EXPECT_EQ(rh.Evento(MSG_ON_AFTER_DELETE_DB), 0);
    }
    EXPECT_EQ(colonna(1, "rh_161"), 150);
    EXPECT_EQ(colonna(1, "rh013001"), 0);
    EXPECT_EQ(colonna(1, "rh012002"), 13200);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The previous losses and the floor amount of RH7 col. 1 belong to the return once: typed on a
// further module they are said there, and that module is not saved until they are cleared.
TEST_F(DbQuadroRH, LePerditePregresseSoloNelPrimoModulo)
{
    Pulisci();
    for (const int id : {3155, 4155, 5155, 157}) {
        TModuloSuMaschera<TQuadroRH> rh(QuadroRH);
        rh.Elemento(2);
        rh.Evento(MSG_INIT_MASK_FORM);
        rh.Campi.SetMaskObjAsString(id, QStringLiteral("500"));
        host.Mostrati.clear();
        EXPECT_EQ(rh.Evento(MSG_ON_SAVE_DB), 2) << id;
        ASSERT_EQ(host.Mostrati.size(), 1) << id;
        EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("si indicano nel modulo 1 del quadro RH"))) << host.Testi()[0].toStdString();
        rh.Campi.SetMaskObjAsString(id, QString());
        host.Mostrati.clear();
        EXPECT_EQ(rh.Evento(MSG_ON_SAVE_DB), 0) << id;
        EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        rh.Elemento(1);
        rh.Campi.SetMaskObjAsString(id, QStringLiteral("500"));
        EXPECT_EQ(rh.Evento(MSG_ON_SAVE_DB), 0) << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The list of the type fields offers 1, 2, 4, 5, 7 and 8, on each of the six.
TEST(QuadroRH, ListaDeiTipi)
{
    for (int id : {103, 111, 119, 127, 135, 143}) {
        TCampiDiProva campi;
        TQuadroRH rh;
        rh.ImpostaCampi(&campi);
        rh.GestisciEvento(MSG_ON_ENTER, id, 0);
        QStringList codici;
        for (const auto &[codice, descrizione] : campi.Liste.value(id))
            codici << codice;
        EXPECT_EQ(codici, (QStringList{"1", "2", "4", "5", "7", "8"})) << id;
    }
}

// RH saved by its own module (run hidden on its row, as a save from the mask would), then
// "Ricalcolo": RN takes its figures over and the partners their shares; a second run changes nothing.
class DbRicalcoloRH : public TConRicalcolo<DbQuadroRH> {};

TEST_F(DbRicalcoloRH, LeQuoteRHArrivanoAiSoci)
{
    Pulisci();
    // type 1 with a loss carried over, an association and a simple partnership
    Semina(QuadroRH, {{"rh_103", QStringLiteral("1")}, {"rh_105", 10000}, {"rh_108", 300}, {"rh_3155", 2000},
                      {"rh_111", QStringLiteral("2")}, {"rh_113", 1500}, {"rh_116", 100},
                      {"rh_119", QStringLiteral("4")}, {"rh_121", 800}, {"rh_124", 40}}, 1);
    DueSoci();

    ASSERT_TRUE(Salva<TQuadroRH>(QuadroRH));
    const TRigaDichiarazione rh = RigheDichiarazione(CfSocieta, QuadroRH, {QStringLiteral("rh012002"), QStringLiteral("rh_155")})[0];
    EXPECT_EQ(rh.Importo(QStringLiteral("rh012002")), 8000);
    EXPECT_EQ(rh.Importo(QStringLiteral("rh_155")), 2000);
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_125"), 8000);
    EXPECT_EQ(RN("rn_130"), 1500);
    EXPECT_EQ(RN("rn_135"), 800);
    EXPECT_EQ(RN("rn_126"), 300);
    EXPECT_EQ(RN("rn_131"), 100);
    EXPECT_EQ(RN("rn_136"), 40);
    const QList<TDecimale> prima = Quote();
    ASSERT_EQ(prima.size(), 2);
    EXPECT_EQ(prima[0] * 2, prima[1] * 3) << prima[0].Testo().toStdString();
    EXPECT_GT(prima[0], 0);

    ASSERT_TRUE(Salva<TQuadroRH>(QuadroRH));
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(Quote(), prima);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
