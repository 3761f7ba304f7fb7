// Section RE on its real mask: fees and costs to RE20, the deductions capped by the fees and by the
// number of partners, the Campione d'Italia reduction, the payment-list buttons keyed in field 999,
// and the way of the income through "Ricalcolo" to RN and the partners. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/distintequadri.h"
#include "sections/core/quadri/quadrore.h"

#include "campidiprova.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/sql/accessodati.h"
#include "masks/core/finestra/createmaskform.h"

#include <tuple>

namespace {

class DbQuadroRE : public TProvaQuadroDb {
protected:
    void TearDown() override
    {
        ServiziDistinte() = {};
        TProvaQuadroDb::TearDown();
    }
    static void Pulisci()
    {
        for (int idRes : {QuadroRE, QuadroRN, QuadroRO2Soci, QuadroRS3})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(idRes)));
    }
    static void Soci(int Numero)
    {
        for (int n = 1; n <= Numero; ++n)
            Semina(QuadroRO2Soci, {{"quota", QString::number(100 / Numero)}, {"qualifica", QStringLiteral("A")}}, n);
    }
};

// The calculation after the take-over, as the mask runs them after loading a row.
TEST_F(DbQuadroRE, DaiCompensiAlReddito)
{
    struct {
        const char *Nome;
        std::function<void()> Dati;
        TValoriCampi Campi;
        TValoriCampi Attesi;
    } casi[] = {
        {"solo i compensi di Campione: nessun totale", {}, {{108, "5000"}}, {{112, "0"}, {131, "0"}}},
        {"compensi di Campione con altri compensi", {}, {{106, "1"}, {108, "5000"}}, {{112, "5001"}, {131, "5001"}}},
        {"rigo 5 e totale", {}, {{106, "1000"}, {109, "100"}, {1110, "50"}, {1108, "20"}}, {{111, "150"}, {112, "1170"}}},
        {"spese di rappresentanza negative: 0", {}, {{106, "1000"}, {121, "100"}, {4121, "-500"}}, {{122, "0"}, {131, "1000"}}},
        {"vitto e alloggio entro l'1 per cento", {}, {{106, "100000"}, {123, "800"}, {1123, "700"}}, {{124, "1000"}, {131, "99000"}}},
        {"vitto e alloggio sotto l'1 per cento", {}, {{106, "100000"}, {123, "300"}, {1123, "200"}}, {{124, "500"}}},
        {"l'1 per cento senza le plusvalenze", {}, {{106, "90000"}, {1108, "10000"}, {123, "2000"}}, {{112, "100000"}, {124, "900"}}},
        {"importi per i soci", {}, {{106, "50000"}, {1125, "-300"}, {1136, "100"}}, {{126, "0"}}},
        {"totale delle spese e reddito", {},
         {{106, "50000"}, {113, "1"}, {114, "2"}, {115, "3"}, {116, "4"}, {117, "5"}, {118, "6"}, {119, "7"}, {120, "8"},
          {121, "10"}, {4121, "20"}, {123, "30"}, {1123, "40"}, {1125, "50"}, {1136, "60"}, {1127, "70"}, {128, "80"}},
         {{122, "30"}, {124, "70"}, {126, "110"}, {129, "396"}, {131, "49604"}}},
        {"Campione d'Italia oltre la differenza: reddito negativo",
         [] { Semina(QuadroRS3, {{"rs410_1", QStringLiteral("9")}, {"rs410_2", 10000}}, 1); }, {{106, "10000"}, {113, "2000"}},
         {{129, "2000"}, {131, "-2000"}}},
    };
    for (const auto &caso : casi) {
        Pulisci();
        if (caso.Dati)
            caso.Dati();
        TModuloSuMaschera<TQuadroRE> re(QuadroRE);
        re.Evento(MSG_INIT_MASK_FORM);
        for (const auto &[id, v] : caso.Campi)
            re.Campi.SetMaskObjAsString(id, QString::fromLatin1(v));
        re.Ricalcola();
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(re.Importo(id), Dec(atteso)) << caso.Nome << ", campo " << id;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The limits set on every event of the field: 2 per cent of the fees, the partner ceilings from
// the number of partners, the lower limit of 128. No partner rows: the ceilings are 0.
TEST_F(DbQuadroRE, LimitiDeiCampi)
{
    struct {
        int Soci;
        TValoriCampi Campi;
        QList<std::tuple<int, const char *, const char *>> Limiti;
    } casi[] = {
        {3, {{112, "100000"}, {125, "500"}, {3128, "10"}, {4126, "20"}, {4127, "30"}},
         {{121, "0", "2000"}, {1125, "500", "30000"}, {1136, "0", "15000"}, {128, "60", "99999999"}}},
        {1, {{112, "50000"}, {1108, "10000"}}, {{121, "0", "800"}, {1125, "0", "10000"}, {1136, "0", "5000"}}},
        {0, {}, {{1125, "0", "0"}, {1136, "0", "0"}}},
    };
    for (const auto &caso : casi) {
        Pulisci();
        Soci(caso.Soci);
        for (TModoCampo modo : {TModoCampo::Entrata, TModoCampo::Uscita}) {
            TCampiDiProva campi;
            campi.Chiave = CfSocieta;
            for (const auto &[id, v] : caso.Campi)
                campi.Valori[id] = QString::fromLatin1(v);
            TQuadroRE re;
            re.ImpostaCampi(&campi);
            re.GestisciEvento(MSG_DORIPRESA, 0, 0);
            EXPECT_EQ(re.Soci(), caso.Soci);
            for (const auto &[id, minimo, massimo] : caso.Limiti) {
                re.GestisciEvento(modo == TModoCampo::Entrata ? MSG_ON_ENTER : MSG_ON_EXIT, id, 0);
                EXPECT_EQ(campi.Limiti.value(id), std::make_pair(QString::fromLatin1(minimo), QString::fromLatin1(massimo)))
                    << caso.Soci << " soci, campo " << id;
            }
            EXPECT_EQ(re.GestisciEvento(MSG_ON_ENTER, 122, 0), 1);
        }
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The payment lists: after loading, a button on 4121, 123 and 1123, each list named by the field's
// id and keyed in field 999 under the taxpayer's own code; the button opens the list of its field.
TEST_F(DbQuadroRE, DistinteDegliImporti)
{
    using TChiamata = std::tuple<QString, int, QString, int>;
    QList<TChiamata> bottoni, aperte;
    ServiziDistinte().AggiornaBottone = [&bottoni](TCampiQuadro &, const QString &Cf, int Id, const QString &Rigo, int Key) {
        bottoni.append({Cf, Id, Rigo, Key});
    };
    ServiziDistinte().Apri = [&aperte](TCampiQuadro &, const QString &Cf, int Id, const QString &Rigo, int Key) {
        aperte.append({Cf, Id, Rigo, Key});
    };
    TCampiDiProva campi;
    campi.Chiave = CfSocieta + QStringLiteral("_2");
    TQuadroRE re;
    re.ImpostaCampi(&campi);
    re.GestisciEvento(MSG_DORIPRESA, 0, 0);
    EXPECT_EQ(bottoni, (QList<TChiamata>{{CfSocieta, 4121, "4121", 999}, {CfSocieta, 123, "123", 999}, {CfSocieta, 1123, "1123", 999}}));
    for (int id : {1123, 113, 4121})
        re.GestisciEvento(MSG_ON_CLICK_EDIT_BUTTON, id, 0);
    EXPECT_EQ(aperte, (QList<TChiamata>{{CfSocieta, 1123, "1123", 999}, {CfSocieta, 4121, "4121", 999}}));
    // the save is never refused, also without the activity code
    EXPECT_EQ(re.GestisciEvento(MSG_ON_SAVE_DB, 0, 0), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// RE saved by its own module (run hidden on its row, as a save from the mask would), then
// "Ricalcolo": RN takes RE20 over and the partners their shares; a second run changes nothing.
class DbRicalcoloRE : public TConRicalcolo<DbQuadroRE> {};

TEST_F(DbRicalcoloRE, IlRedditoREArrivaAiSoci)
{
    Pulisci();
    Semina(QuadroRE, {{"re_106", 60000}, {"re_113", 5000}, {"re_123", 900}});
    DueSoci();

    // 900 of board and lodging within 600 (1 per cent): 54400 of income
    ASSERT_TRUE(Salva<TQuadroRE>(QuadroRE));
    EXPECT_EQ(RigheDichiarazione(CfSocieta, QuadroRE, {QStringLiteral("e20")})[0].Importo(QStringLiteral("e20")), 54400);
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_112"), 54400);
    const QList<TDecimale> quote = Quote();
    EXPECT_EQ(quote, (QList<TDecimale>{Dec("32640"), Dec("21760")}));

    ASSERT_TRUE(Salva<TQuadroRE>(QuadroRE));
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(Quote(), quote);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
