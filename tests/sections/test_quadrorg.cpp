// Section RG on its real mask: revenues and components to RG28 (floor, agreement, Campione
// d'Italia, losses, ACE left by RS and RF, the three exclusive amounts, foreign companies), the
// lists of the coded components, and the way of the income through "Ricalcolo" to RN and the
// partners. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/quadri/quadrorg.h"

#include "campidiprova.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "masks/core/finestra/createmaskform.h"

namespace {

class DbQuadroRG : public TProvaQuadroDb {
protected:
    static void Pulisci()
    {
        for (int idRes : {QuadroRS, QuadroRS3, QuadroCP, QuadroRF, QuadroRG, QuadroRN, QuadroRO2Soci})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(idRes)));
        StatoSocieta("");
    }
    static void StatoSocieta(const char *Stato)
    {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set statosocie = '%2'").arg(GetNomeTabellaRes(QuadroFrontespizio), QString::fromLatin1(Stato))));
    }
};

// The calculation after the take-over, as the mask runs them after loading a row.
TEST_F(DbQuadroRG, DaiRicaviAlReddito)
{
    struct {
        const char *Nome;
        std::function<void()> Dati;
        TValoriCampi Campi;
        TValoriCampi Attesi;
        const char *Casella = nullptr;  // the text of 747 afterwards
        const char *Messaggio = nullptr;  // the changed losses the message names
    } casi[] = {
        {"ricavi: 116 almeno la somma", {}, {{114, "1000"}, {115, "500"}, {116, "1200"}}, {{116, "1500"}, {147, "1500"}}},
        {"ricavi: 116 maggiore resta", {}, {{114, "1000"}, {115, "500"}, {116, "2000"}}, {{116, "2000"}, {1160, "2000"}}},
        {"senza reddito minimo: mai il minimo, meno Campione",
         [] { Semina(QuadroRS3, {{"rs410_1", QStringLiteral("11")}, {"rs410_2", 10000}}, 1); }, {{114, "30000"}, {144, "300"}},
         {{143, "30000"}, {144, "300"}, {146, "19700"}}},
        {"reddito minimo 5000 su 3000", {}, {{114, "3000"}, {1161, "5000"}, {144, "2000"}},
         {{143, "5000"}, {1164, "2000"}, {146, "5000"}, {147, "5000"}}},
        {"perdita: importo non oltre la perdita", {}, {{130, "4000"}, {145, "6000"}, {144, "100"}},
         {{143, "-4000"}, {144, "0"}, {145, "4000"}, {146, "0"}, {147, "0"}}},
        {"concordato", [] { Semina(QuadroCP, {{"cp007001", 1}, {"cp007005", 25000}}); }, {{114, "10000"}}, {{146, "25000"}, {147, "25000"}}},
        {"ACE: l'eccedenza di RS meno quella usata da RF",
         [] {
             Semina(QuadroRS, {{"rs045013", 8000}}, 1);
             Semina(QuadroRF, {{"f56_2006", 5000}}, 1);
         },
         {{114, "10000"}, {1145, "8000"}, {3146, "1000"}}, {{1147, "9000"}, {1148, "1000"}, {147, "0"}}},
        {"perdite pregresse: 80 per cento", {}, {{114, "10000"}, {1145, "12000"}, {1146, "5000"}},
         {{1145, "8000"}, {1146, "2000"}, {1147, "10000"}, {147, "0"}}, nullptr,
         "Rigo RG32, colonna 2 (perdite pregresse in misura limitata): 12.000,00 diventa 8.000,00 (non oltre il reddito che resta da "
         "compensare, 8.000,00)\r\nRigo RG32, colonna 3 (perdite pregresse in misura piena): 5.000,00 diventa 2.000,00"},
        {"perdite pregresse: stato 3 fino al reddito oltre il minimo", [] { StatoSocieta("3"); }, {{114, "10000"}, {1161, "1000"}, {1145, "12000"}},
         {{1145, "9000"}, {147, "1000"}}, nullptr,
         "Rigo RG32, colonna 2 (perdite pregresse in misura limitata): 12.000,00 diventa 9.000,00"},
        {"casella 747: esclude gli importi", {}, {{747, "X"}, {748, "100"}, {750, "7"}}, {{748, "0"}, {749, "0"}, {750, "0"}}, "X"},
        {"casella 747 vuota: l'importo resta", {}, {{749, "50"}}, {{749, "50"}}, ""},
        {"importo con la casella: la casella si svuota", {}, {{747, "Y"}, {749, "50"}}, {{749, "50"}}, ""},
        {"società estere: perdita 500 su reddito 300", {},
         {{114, "300"}, {99207, "-200"}, {99208, "-300"}, {99213, "999"}},
         {{99212, "500"}, {99213, "0"}, {99215, "300"}, {99216, "200"}}},
        {"società estere: ulteriore perdita abilitata", {},
         {{114, "1000"}, {99211, "-100"}, {99217, "X"}, {99213, "200"}}, {{99212, "100"}, {99215, "300"}, {99216, "0"}}},
        {"componenti con codice e totali", {},
         {{9144, "100"}, {8156, "10"}, {8244, "7"}, {9260, "3"}, {118, "5"}, {1120, "6"}, {1121, "50"}, {121, "40"},
          {7128, "1"}, {7129, "2"}, {7130, "3"}, {1141, "1"}, {4142, "2"}},
         {{126, "110"}, {139, "10"}, {120, "11"}, {121, "50"}, {127, "171"}, {128, "6"}, {141, "3"}, {142, "19"}, {1160, "152"}}},
    };
    for (const auto &caso : casi) {
        Pulisci();
        if (caso.Dati)
            caso.Dati();
        TModuloSuMaschera<TQuadroRG> rg(QuadroRG);
        rg.Evento(MSG_INIT_MASK_FORM);
        for (const auto &[id, v] : caso.Campi)
            rg.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        rg.Ricalcola();
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(rg.Importo(id), Dec(atteso)) << caso.Nome << ", campo " << id;
        if (caso.Casella)
            EXPECT_EQ(rg.Testo(747).trimmed(), QString::fromLatin1(caso.Casella)) << caso.Nome;
        // a lowered loss is told once; a second calculation says nothing
        if (caso.Messaggio) {
            ASSERT_EQ(host.Mostrati.size(), 1) << caso.Nome << ": " << host.TestiUniti().toStdString();
            EXPECT_TRUE(host.Testi()[0].contains(QString::fromUtf8(caso.Messaggio))) << caso.Nome << ": " << host.Testi()[0].toStdString();
            host.Mostrati.clear();
            rg.Ricalcola();
            EXPECT_TRUE(host.Mostrati.isEmpty()) << caso.Nome << ": " << host.TestiUniti().toStdString();
        }
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The lists of the coded components and of the foreign-company cases, the read-only totals, the
// limit of 99226 and the fields hidden for a new row.
TEST(QuadroRG, ListeECampi)
{
    const auto codici = [](TCampiDiProva &Campi, int Id) {
        QStringList c;
        for (const auto &[codice, descrizione] : Campi.Liste.value(Id))
            c << codice;
        return c;
    };
    TCampiDiProva campi;
    TQuadroRG rg;
    rg.ImpostaCampi(&campi);
    for (int id : {9143, 9159, 8143, 8155})
        rg.GestisciEvento(MSG_ON_ENTER, id, 0);
    for (int id : {8243, 8259, 9243, 9259, 99202, 99203})
        rg.GestisciEvento(MSG_ON_ENTER, id, 0);
    const QStringList f = {"1", "2", "3", "4", "6", "8", "9", "10", "11", "12", "13", "14", "15", "16", "21", "22", "24", "25", "26", "99"};
    for (int id : {9143, 9159, 8143, 8155})
        EXPECT_EQ(codici(campi, id), f) << id;
    for (int id : {8243, 8259, 9243, 9259}) {
        EXPECT_EQ(codici(campi, id).size(), 42) << id;
        EXPECT_EQ(campi.Liste.value(id).last().second, QStringLiteral("gli altri componenti negativi non espressamente elencati."));
    }
    // the codes whose text the program lacks say once where it is; a list with every text says nothing
    const struct {
        int Id;
        const char *Rigo;
    } liste[] = {{9143, nullptr}, {8243, "RG22"}};
    for (const auto &l : liste) {
        campi.Info.clear();
        rg.GestisciEvento(MSG_ON_ENTER, l.Id, 0);
        if (l.Rigo) {
            ASSERT_EQ(campi.Info.size(), 1) << l.Id;
            EXPECT_TRUE(campi.Info[0].startsWith(QStringLiteral("Rigo ") + QLatin1String(l.Rigo) + u':')) << campi.Info[0].toStdString();
            EXPECT_TRUE(campi.Liste.value(l.Id).first().second.isEmpty()) << l.Id;
        } else {
            EXPECT_TRUE(campi.Info.isEmpty()) << l.Id;
        }
    }
    EXPECT_EQ(codici(campi, 99202), (QStringList{"1", "2"}));
    EXPECT_EQ(codici(campi, 99203), (QStringList{"1", "2", "3"}));
    for (int id : {120, 128, 139, 99212})
        EXPECT_EQ(rg.GestisciEvento(MSG_ON_ENTER, id, 0), 1) << id;
    EXPECT_EQ(rg.GestisciEvento(MSG_ON_ENTER, 116, 0), 0);

    campi.Valori[99216] = QStringLiteral("700");
    rg.GestisciEvento(MSG_ON_EXIT, 99226, 0);
    EXPECT_EQ(campi.Limiti.value(99226), std::make_pair(QStringLiteral("0"), QStringLiteral("700")));

    TCampiDiProva nuova;
    TQuadroRG rg2;
    rg2.ImpostaCampi(&nuova);
    rg2.GestisciEvento(MSG_SETUP_CAMPI, 0, 0);
    EXPECT_TRUE(nuova.Nascosti.contains(123) && nuova.Nascosti.contains(124));
}

// RG saved by its own module (run hidden on its row, as a save from the mask would), then
// "Ricalcolo": RN takes RG28 over and the partners their shares; a second run changes nothing.
class DbRicalcoloRG : public TConRicalcolo<DbQuadroRG> {};

TEST_F(DbRicalcoloRG, IlRedditoRGArrivaAiSoci)
{
    Pulisci();
    Semina(QuadroRG, {{"rg001001", QStringLiteral("461100")}, {"rg_114", 50000}, {"rg_130", 10000}, {"rg_1145", 90000}}, 1);
    DueSoci();

    // the losses capped at 80 per cent of 40000: 8000 of income, and the cap said
    ASSERT_TRUE(Salva<TQuadroRG>(QuadroRG));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Rigo RG32, colonna 2 (perdite pregresse in misura limitata): 90.000,00 diventa "
                                                        "32.000,00")))
        << host.Testi()[0].toStdString();
    host.Mostrati.clear();
    EXPECT_EQ(RigheDichiarazione(CfSocieta, QuadroRG, {QStringLiteral("g28_2")})[0].Importo(QStringLiteral("g28_2")), 8000);
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_107"), 8000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{4800, 3200}));

    ASSERT_TRUE(Salva<TQuadroRG>(QuadroRG));
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(Quote(), (QList<TDecimale>{4800, 3200}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
