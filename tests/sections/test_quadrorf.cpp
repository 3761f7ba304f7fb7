// Section RF on its real mask and the rules it shares with RG and RE: the income from the accounts
// to RF66 (floor, agreement, Campione d'Italia, losses, ACE, foreign companies), the cover-page
// flags, the check of the activity code, the Campione d'Italia reductions and the way of the income
// through "Ricalcolo" to RN and the partners. Both backends.

#include "ricalcoloprova.h"

#include "sections/core/calcoli/campione.h"
#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/quadri/quadrorf.h"
#include "sections/core/calcoli/redditoimpresa.h"

#include "campidiprova.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/campidef.h"
#include "app/core/servizi/serviziquadri.h"
#include "masks/core/finestra/createmaskform.h"

namespace {

using TValoriVarianti = QList<std::pair<int, QVariant>>;

class DbQuadroRF : public TProvaQuadroDb {
protected:
    // The rows the take-over reads, emptied between the cases.
    static void Pulisci()
    {
        for (int idRes : {QuadroRS, QuadroRS3, QuadroCP, QuadroRF})
            ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(idRes)));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set statosocie = '', key14 = '', key15 = ''").arg(GetNomeTabellaRes(QuadroFrontespizio))));
    }
    static void Frontespizio(const char *Colonna, const char *Valore)
    {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set %2 = '%3' where key1 = '%4'")
                                  .arg(GetNomeTabellaRes(QuadroFrontespizio), QString::fromLatin1(Colonna), QString::fromLatin1(Valore),
                                       CfSocieta)));
    }
};

struct TCasoRF {
    const char *Nome;
    std::function<void()> Dati;  // rows of other sections
    TValoriVarianti Campi;
    TValoriCampi Attesi;
    const char *Messaggio = nullptr;  // the changed losses the message names
};

// The calculation after the take-over, as the mask runs them after loading a row.
TEST_F(DbQuadroRF, DalRisultatoAlReddito)
{
    const TCasoRF casi[] = {
        {"utile e perdita insieme: la perdita si azzera", {}, {{118, 100}, {119, 30}}, {{119, "0"}, {1160, "100"}, {166, "100"}}},
        {"reddito minimo sopra la perdita", {}, {{119, 2000}, {1161, 5000}},
         {{1160, "-2000"}, {1162, "5000"}, {162, "5000"}, {1164, "2000"}, {1170, "5000"}}},
        {"reddito minimo 0 non sostituisce la perdita", {}, {{119, 2000}}, {{162, "-2000"}, {1170, "-2000"}, {166, "-2000"}}},
        {"concordato: il reddito dichiarato sostituisce il calcolato senza Campione",
         [] {
             Semina(QuadroCP, {{"cp001001", 1}, {"cp007005", 40000}});
             Semina(QuadroRS3, {{"rs410_1", QStringLiteral("10")}, {"rs410_2", 10000}}, 1);
         },
         {{118, 25000}}, {{162, "25000"}, {1170, "40000"}, {166, "40000"}}},
        {"Campione d'Italia: 10000 agevolabili riducono di 10000",
         [] { Semina(QuadroRS3, {{"rs410_1", QStringLiteral("10")}, {"rs410_2", 10000}}, 1); }, {{118, 30000}},
         {{1170, "20000"}, {166, "20000"}}},
        // the total of the losses is taken after the ceiling: 8000 used, 2000 of income left
        {"perdite pregresse: 80 per cento", {}, {{118, 10000}, {1167, 10000}}, {{1167, "8000"}, {1169, "8000"}, {166, "2000"}},
         "Rigo RF64, colonna 2 (perdite pregresse in misura limitata): 10.000,00 diventa 8.000,00 (non oltre il reddito che resta da "
         "compensare, 8.000,00)"},
        {"perdite pregresse: stato 3 fino all'intero reddito", [] { Frontespizio("statosocie", "3"); }, {{118, 10000}, {1167, 10000}},
         {{1167, "10000"}, {1169, "10000"}, {166, "0"}}},
        {"perdite pregresse oltre il reddito minimo", {}, {{118, 10000}, {1161, 4000}, {1167, 12000}, {1168, 9000}},
         {{162, "14000"}, {1167, "10000"}, {1168, "0"}, {1169, "10000"}, {166, "4000"}},
         "Rigo RF64, colonna 2 (perdite pregresse in misura limitata): 12.000,00 diventa 10.000,00 (non oltre il reddito che resta da "
         "compensare, 10.000,00)\r\nRigo RF64, colonna 3 (perdite pregresse in misura piena): 9.000,00 diventa 0,00 (il reddito è "
         "già compensato dalle colonne precedenti)"},
        // the losses of the period within the income, also when the income fell after they were typed:
        // 1000 of income against 5000 gives 1000 and an income of 0, never a loss of -4000
        {"perdite di periodo oltre il reddito", {}, {{118, 1000}, {2170, 5000}}, {{2170, "1000"}, {1169, "1000"}, {166, "0"}},
         "Rigo RF64, colonna 1 (perdite di periodo): 5.000,00 diventa 1.000,00"},
        // then the previous ones within 80 per cent of the income and within what is left: 10000 - 6000
        {"perdite di periodo e pregresse", {}, {{118, 10000}, {2170, 6000}, {1167, 6000}, {1168, 5000}},
         {{2170, "6000"}, {1167, "4000"}, {1168, "0"}, {1169, "10000"}, {166, "0"}},
         "Rigo RF64, colonna 2 (perdite pregresse in misura limitata): 6.000,00 diventa 4.000,00"},
        // the year closes at a loss: no previous loss can be used, and the message says so
        {"esercizio in perdita: le perdite pregresse si azzerano", {}, {{119, 26100}, {2170, 1000}, {1167, 5000}, {1168, 3000}},
         {{1170, "-26100"}, {2170, "0"}, {1167, "0"}, {1168, "0"}, {1169, "0"}, {166, "-26100"}},
         "Il calcolo del quadro RF ha cambiato queste perdite digitate:\r\nRigo RF64, colonna 1 (perdite di periodo): 1.000,00 diventa 0,00 "
         "(il periodo chiude in perdita: non c'è reddito da compensare)\r\nRigo RF64, colonna 2 (perdite pregresse in misura limitata): "
         "5.000,00 diventa 0,00 (il periodo chiude in perdita: non c'è reddito da compensare)\r\nRigo RF64, colonna 3 (perdite pregresse "
         "in misura piena): 3.000,00 diventa 0,00 (il periodo chiude in perdita: non c'è reddito da compensare)"},
        {"ACE entro il reddito", [] { Semina(QuadroRS, {{"rs045013", 10000}}, 1); }, {{118, 6000}}, {{1166, "6000"}, {166, "0"}}},
        {"ACE oltre le perdite", [] { Semina(QuadroRS, {{"rs045013", 3000}}, 1); }, {{118, 10000}, {2170, 1000}},
         {{1169, "1000"}, {1166, "1000"}, {166, "8000"}}},
        {"reddito negativo: nessuna perdita né ACE", [] { Semina(QuadroRS, {{"rs045013", 3000}}, 1); },
         {{119, 5000}, {2170, 1000}}, {{1170, "-5000"}, {166, "-5000"}},
         "Rigo RF64, colonna 1 (perdite di periodo): 1.000,00 diventa 0,00 (il periodo chiude in perdita: non c'è reddito da compensare)"},
        {"società estere: perdita 500 su reddito 300", {},
         {{118, 300}, {99206, -200}, {99207, -300}, {99212, 999}}, {{99211, "500"}, {99212, "0"}, {99213, "300"}, {99215, "200"}}},
        {"società estere: somma positiva, 99211 resta", {}, {{118, 300}, {99206, 200}, {99211, 50}}, {{99211, "50"}, {99213, "50"}}},
        {"variazioni con codice e totali", {},
         {{118, 1000}, {9144, 100}, {8178, 10}, {8244, 7}, {9280, 3}, {61119, 1}, {62119, 2}, {63119, 3}},
         {{143, "110"}, {144, "110"}, {156, "10"}, {160, "10"}, {64119, "6"}, {1160, "1106"}}},
        {"limiti tra colonne", {}, {{131, 50}, {1132, 40}, {2136, 100}, {3149, 90}, {1148, 30}, {2151, 20}, {2142, 5}, {3142, 6}},
         {{1131, "50"}, {132, "40"}, {136, "100"}, {3149, "75"}, {1149, "30"}, {2152, "20"}, {1142, "11"}}},
    };
    for (const TCasoRF &caso : casi) {
        Pulisci();
        if (caso.Dati)
            caso.Dati();
        TModuloSuMaschera<TQuadroRF> rf(QuadroRF);
        rf.Evento(MSG_INIT_MASK_FORM);
        for (const auto &[id, v] : caso.Campi)
            rf.Campi.SetMaskObjAsString(id, v.toString());
        rf.Ricalcola();
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(rf.Importo(id), Dec(atteso)) << caso.Nome << ", campo " << id;
        // a lowered loss is told once, as an attention, naming line, column and why; a second
        // calculation changes nothing and says nothing
        if (caso.Messaggio) {
            ASSERT_EQ(host.Mostrati.size(), 1) << caso.Nome << ": " << host.TestiUniti().toStdString();
            EXPECT_TRUE(host.Testi()[0].contains(QString::fromUtf8(caso.Messaggio))) << caso.Nome << ": " << host.Testi()[0].toStdString();
            EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Attenzione) << caso.Nome;
            host.Mostrati.clear();
            rf.Ricalcola();
        }
        EXPECT_TRUE(host.Mostrati.isEmpty()) << caso.Nome << ": " << host.TestiUniti().toStdString();
        host.Mostrati.clear();
    }
}

// The amounts RS keeps for RF: taken over while the tick is empty; a tick keeps the typed amount,
// but the part from RS never exceeds it.
TEST_F(DbQuadroRF, ImportiRipresiDalQuadroRS)
{
    Semina(QuadroRS, {{"collegamen", QStringLiteral("RF")}, {"p13", 700}, {"p13_09", 300}, {"p12", 50}, {"p12_09", 20}}, 1);
    TModuloSuMaschera<TQuadroRF> rf(QuadroRF);
    rf.Ricalcola();
    EXPECT_EQ(rf.Importo(120), 1000);
    EXPECT_EQ(rf.Importo(2220), 300);
    EXPECT_EQ(rf.Importo(145), 70);
    EXPECT_EQ(rf.Importo(2145), 20);
    // the field is read-only while the tick is empty
    EXPECT_EQ(rf.Evento(MSG_ON_ENTER, 120), 1);
    rf.Campi.SetMaskObjAsString(1120, QStringLiteral("X"));
    EXPECT_EQ(rf.Evento(MSG_ON_ENTER, 120), 0);
    rf.Campi.SetMaskObjAsString(120, QStringLiteral("120"));
    rf.Ricalcola();
    EXPECT_EQ(rf.Importo(120), 120);
    EXPECT_EQ(rf.Importo(2220), 120);
    EXPECT_EQ(rf.Importo(145), 70);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The cover-page boxes: the notice, 1113 read-only without a box, the messages on leaving the
// causes of exclusion.
TEST_F(DbQuadroRF, CaselleDelFrontespizio)
{
    struct {
        const char *Nome, *ISA, *Parametri;
        const char *Avviso;
        bool Adeguamento;  // 1113 can be typed into
        int MessaggiParametri, MessaggiISA;
    } casi[] = {
        {"nessuna", "", "", " ", false, 0, 0},
        {"ISA", "X", "", "Il dichiarante ha barrato il flag \"studi di settore\" nel frontespizio", true, 0, 1},
        {"parametri", "", "X", "Il dichiarante ha barrato il flag \"parametri\" nel frontespizio", true, 1, 0},
        {"entrambe: vale ISA", "X", "X", "Il dichiarante ha barrato il flag \"studi di settore\" nel frontespizio", true, 0, 1},
    };
    for (const auto &caso : casi) {
        Pulisci();
        Frontespizio("key14", caso.ISA);
        Frontespizio("key15", caso.Parametri);
        TModuloSuMaschera<TQuadroRF> rf(QuadroRF);
        rf.Evento(MSG_INIT_MASK_FORM);
        rf.Campi.SetMaskObjAsString(1113, QStringLiteral("500"));
        rf.Ricalcola();
        EXPECT_EQ(rf.Etichette(), QStringList{QString::fromUtf8(caso.Avviso)}) << caso.Nome;
        EXPECT_EQ(rf.Evento(MSG_ON_ENTER, 1113), caso.Adeguamento ? 0 : 1) << caso.Nome;
        EXPECT_EQ(rf.Importo(1113), caso.Adeguamento ? 500 : 0) << caso.Nome;

        host.Mostrati.clear();
        rf.Campi.SetMaskObjAsString(104, QStringLiteral("1"));
        rf.Evento(MSG_ON_EXIT, 104);
        EXPECT_EQ(host.Mostrati.size(), caso.MessaggiParametri) << caso.Nome;
        host.Mostrati.clear();
        rf.Campi.SetMaskObjAsString(1104, QStringLiteral("2"));
        rf.Evento(MSG_ON_EXIT, 1104);
        EXPECT_EQ(host.Mostrati.size(), caso.MessaggiISA) << caso.Nome;
        if (caso.MessaggiISA)
            EXPECT_TRUE(host.Testi().join(u'|').contains(QStringLiteral("casella \"ISA\" barrata"))) << caso.Nome;
        host.Mostrati.clear();
    }
}

// The button of RF11: the IRPEF of the declarant's business buildings from the property work
// table, which is dropped after; 0 when the table cannot be built.
TEST_F(DbQuadroRF, RipresaDaiFabbricati)
{
    const auto prima = ServiziImmobili().GeneraTabellaImmobiliIrpef;
    bool riuscita = true;
    ServiziImmobili().GeneraTabellaImmobiliIrpef = [&riuscita](int Tipo, const QString &Tabella, const QString &) {
        EXPECT_EQ(Tipo, ImmobiliFabbricatiImpresa);
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 20);
        AggiungiCampoListaCampi(campi, QStringLiteral("impirpef"), tcFloat, 0);
        const auto riga = [&Tabella](const QString &Chiave, int Importo) {
            return EseguiSQL(QStringLiteral("insert into %1 (key1, impirpef) values ('%2', %3)").arg(Tabella, Chiave).arg(Importo));
        };
        return riuscita && CreaTabella(Tabella, campi) && riga(CfSocieta, 1200) && riga(CfSocieta, 300) &&
               riga(QStringLiteral("ALTRO"), 999);
    };
    TModuloSuMaschera<TQuadroRF> rf(QuadroRF);
    rf.Evento(MSG_ON_CLICK_EDIT_BUTTON, 123);
    EXPECT_EQ(rf.Importo(123), 1500);
    EXPECT_FALSE(EsisteTabella(QStringLiteral("#fabbricatiirpef"), false));
    riuscita = false;
    rf.Evento(MSG_ON_CLICK_EDIT_BUTTON, 123);
    EXPECT_EQ(rf.Importo(123), 0);
    ServiziImmobili().GeneraTabellaImmobiliIrpef = prima;
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// A new row takes the activity code of the declarant's registry card; a declaration whose code has
// no registry row keeps what the field holds (after the registry's warning).
TEST_F(DbQuadroRF, CodiceAttivitaDallAnagrafica)
{
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(500), {QStringLiteral("key1"), QStringLiteral("cod_att_"), QStringLiteral("cod_quadro")},
                                  {CfSocieta, QStringLiteral("461100"), QStringLiteral("RF")}));
    TModuloSuMaschera<TQuadroRF> rf(QuadroRF);
    rf.Evento(MSG_SETUP_CAMPI);
    EXPECT_EQ(rf.Testo(102), QStringLiteral("461100"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    rf.Form.SetCurrKey1(QStringLiteral("RSSMRA80A01H501U"));
    rf.Campi.SetMaskObjAsString(102, QStringLiteral("012345"));
    rf.Evento(MSG_SETUP_CAMPI);
    EXPECT_EQ(rf.Testo(102), QStringLiteral("012345"));
    host.Mostrati.clear();
}

// RF and RG refuse a save without the activity code; RE never does.
TEST_F(DbQuadroRF, CodiceAttivitaObbligatorio)
{
    TModuloSuMaschera<TQuadroRF> rf(QuadroRF);
    EXPECT_EQ(rf.Evento(MSG_ON_SAVE_DB), 2);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Codice attività obbligatorio!!")});
    host.Mostrati.clear();
    rf.Campi.SetMaskObjAsString(102, QStringLiteral("461100"));
    EXPECT_EQ(rf.Evento(MSG_ON_SAVE_DB), 0);

    for (const auto &[numero, atteso] : {std::pair{5, 2}, std::pair{6, 0}}) {
        TCampiDiProva campi;
        TRedditoImpresa regole(numero);
        EXPECT_EQ(regole.Controllo(campi), atteso) << numero;
    }
    host.Mostrati.clear();
}

// Set-up: the hidden fields and page group of each section, from the one table.
TEST(RegoleRedditoImpresa, CampiEPagineNascosti)
{
    struct {
        int Numero;
        QList<int> Nascosti;
        int Pagina;
    } casi[] = {{4, {104, 105, 2126}, 3}, {5, {104, 105, 1118}, 2}, {6, {104, 1109}, 2}};
    for (const auto &caso : casi) {
        TCampiDiProva campi;
        TRedditoImpresa(caso.Numero).Imposta(campi);
        EXPECT_EQ(QList<int>(campi.Nascosti.begin(), campi.Nascosti.end()).size(), caso.Nascosti.size()) << caso.Numero;
        for (int id : caso.Nascosti)
            EXPECT_TRUE(campi.Nascosti.contains(id)) << caso.Numero << " " << id;
        ASSERT_EQ(campi.StatiSezioni.size(), 1);
        EXPECT_EQ(campi.StatiSezioni[0], std::make_tuple(QList<int>{caso.Pagina}, true, false, true)) << caso.Numero;
        EXPECT_EQ(campi.Bottoni.value(1113), QStringList{QStringLiteral("Ripresa")});
    }
    EXPECT_EQ(RegoleRedditoImpresa(22), nullptr);
}

// The notice of the cover-page boxes in each section: RG never names the "parametri" box.
TEST(RegoleRedditoImpresa, AvvisoPerQuadro)
{
    const QString isa = QStringLiteral("Il dichiarante ha barrato il flag \"studi di settore\" nel frontespizio");
    const QString parametri = QStringLiteral("Il dichiarante ha barrato il flag \"parametri\" nel frontespizio");
    struct {
        int Numero;
        TFlagImpresa Flag;
        QString Atteso;
    } casi[] = {{4, {true, false}, isa},  {4, {false, true}, parametri}, {4, {}, QStringLiteral(" ")},
                {5, {true, false}, isa},  {5, {false, true}, QStringLiteral(" ")},
                {6, {true, false}, isa},  {6, {false, true}, parametri}};
    for (const auto &caso : casi)
        EXPECT_EQ(TestoAvvisoImpresa(*RegoleRedditoImpresa(caso.Numero), caso.Flag), caso.Atteso) << caso.Numero;
}

// Campione d'Italia: 30 per cent, the 26000 minimum shared by the eligible incomes.
TEST(Campione, AbbattimentiPerQuadro)
{
    struct {
        const char *Nome;
        QList<TRigaCampione> Righe;
        const char *RE, *RF, *RG, *Tot;
    } casi[] = {
        {"RF 10000: la quota supera il reddito", {{"10", 10000}}, "0", "10000", "0", "3000"},
        {"RF 100000: nessuna ripartizione", {{"10", 100000}}, "0", "30000", "0", "30000"},
        {"RE 30000 e RF 50000", {{"9", 30000}, {"10", 50000}}, "9750", "16250", "0", "24000"},
        {"RE 40000 e RF 60000", {{"9", 40000}, {"10", 60000}}, "12000", "18000", "0", "30000"},
        {"RG 1,5: arrotondato a 0", {{"11", Dec("1.5")}}, "0", "0", "0", "0"},
        {"due righe dello stesso quadro: vale l'ultima", {{"10", 1000}, {"10", 2000}}, "0", "2000", "0", "600"},
        {"codice sconosciuto", {{"13", 5000}}, "0", "0", "0", "0"},
        {"nessuna riga", {}, "0", "0", "0", "0"},
    };
    for (const auto &caso : casi) {
        const TAbbattimentiCampione a = CalcolaAbbattimentiCampione(caso.Righe);
        EXPECT_EQ(a.AbbattimentoRE, Dec(caso.RE)) << caso.Nome;
        EXPECT_EQ(a.AbbattimentoRF, Dec(caso.RF)) << caso.Nome;
        EXPECT_EQ(a.AbbattimentoRG, Dec(caso.RG)) << caso.Nome;
        EXPECT_EQ(a.AbbattimentoTot, Dec(caso.Tot)) << caso.Nome;
        EXPECT_EQ(AbbattimentoDelQuadro(a, QStringLiteral("13")), 0) << caso.Nome;
    }
}

// The income of RF reaches RN and every partner through "Ricalcolo": RF saved by its module (run
// hidden on its rows, as a save from the mask would), then the chain; a second run changes nothing.
class DbRicalcoloRF : public TConRicalcolo<DbQuadroRF> {};

TEST_F(DbRicalcoloRF, IlRedditoRFArrivaAiSoci)
{
    Semina(QuadroRF, {{"rf001001", QStringLiteral("461100")}, {"rf_118", 50000}, {"rf_1167", 90000}}, 1);
    DueSoci();

    // the losses capped at 80 per cent: 10000 of income, and the cap said
    ASSERT_TRUE(Salva<TQuadroRF>(QuadroRF));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Rigo RF64, colonna 2 (perdite pregresse in misura limitata): 90.000,00 diventa")))
        << host.Testi()[0].toStdString();
    host.Mostrati.clear();
    EXPECT_EQ(RigheDichiarazione(CfSocieta, QuadroRF, {QStringLiteral("f43_2")})[0].Importo(QStringLiteral("f43_2")), 10000);
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_102"), 10000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{6000, 4000}));

    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set rf_118 = 80000, rf_1167 = 0").arg(GetNomeTabellaRes(QuadroRF))));
    ASSERT_TRUE(Salva<TQuadroRF>(QuadroRF));
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(RN("rn_102"), 80000);
    EXPECT_EQ(Quote(), (QList<TDecimale>{48000, 32000}));

    const QStringList rf = Righe(QuadroRF), rn = Righe(QuadroRN), soci = Righe(QuadroRO2Soci);
    ASSERT_TRUE(Salva<TQuadroRF>(QuadroRF));
    ASSERT_TRUE(Ricalcolo());
    EXPECT_EQ(Righe(QuadroRF), rf);
    EXPECT_EQ(Righe(QuadroRN), rn);
    EXPECT_EQ(Righe(QuadroRO2Soci), soci);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
