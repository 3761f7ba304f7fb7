// The land mask on its real definitions, without window: defaults and identifier, the calculation
// through the fields with the municipality's rate, the page groups, the continuation field that
// refuses typed identifiers, the days of a group before saving, the dates' limit, the marker after
// saving and the identifier of a duplicate; in the window, a let parcel's income typed as the
// user types it, which RN then takes. Both backends.

#include "provaimmobili.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "support/finestradbgridprova.h"

#include "app/core/edizione/comandiedizione.h"
#include "app/core/servizi/serviziquadri.h"
#include "database/core/sistema/tracelog.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/modalemaskform.h"
#include "masks/ui/vistamaschera.h"
#include "property/core/installaimmobili.h"
#include "property/core/mascheraterreni.h"
#include "sections/core/calcoli/calcoliimmobili.h"
#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/moduli/importidichiarazione.h"

#include <QLineEdit>
#include <QScopeGuard>

namespace {

class DbMascheraTerreni : public TProvaImmobiliQuadriDb {
protected:
    void SetUp() override
    {
        TProvaImmobiliQuadriDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Aliquote = GetNomeTabellaRes(111, 0, QStringLiteral("ICI-" EDIZIONE_ANNO ".INF"));
        Aliquota("H501", 1, "", "1,06");
    }
    void Aliquota(const char *Comune, int Codice, const char *Sottocodice, const char *Valore)
    {
        static int riga = 0;
        ASSERT_TRUE(InsertValoreCampo(Aliquote,
                                      {QStringLiteral("key1"), QStringLiteral("key2"), QStringLiteral("tiporec"), QStringLiteral("a_codaliq"),
                                       QStringLiteral("a_subaliq"), QStringLiteral("a_aliquota"), QStringLiteral("a_descraliq")},
                                      {QString::fromLatin1(Comune), ++riga, QStringLiteral("A"), Codice, QString::fromLatin1(Sottocodice),
                                       Dec(Valore).ToDouble(), QStringLiteral("Aliquota ordinaria")}));
    }
    QString Aliquote;
};

using TTerreni = TModuloSuMaschera<TModuloTerreni>;

void ScriviTerreni(TTerreni &m, const QList<std::pair<int, const char *>> &Valori)
{
    for (const auto &[id, v] : Valori)
        m.Campi.SetMaskObjAsString(id, QString::fromUtf8(v));
}

} // namespace

// A new element: subject to IRPEF and IMU, 100 % for IMU, 6 + 6 months, rate code 1, base rate
// 0.86, and an identifier "TE" with seven digits 0-8 after the take-over.
TEST_F(DbMascheraTerreni, NuovoElemento)
{
    TTerreni m(IdResQuadroTerreni);
    m.Evento(MSG_INIT_MASK_FORM);
    m.Evento(MSG_SETUP_CAMPI);
    m.Evento(MSG_DORIPRESA);
    for (const auto &[id, atteso] : QList<std::pair<int, const char *>>{
             {109, "X"}, {110, "X"}, {139, "100"}, {140, "6"}, {141, "6"}, {146, "1"}, {148, "0,86"}})
        EXPECT_EQ(TDecimale::DaTesto(m.Testo(id)), Dec(atteso)) << id;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TE[0-8]{7}$")).match(m.Testo(103)).hasMatch()) << m.Testo(103).toStdString();
    // the field of earlier editions is not offered; its neighbours are
    EXPECT_FALSE(m.Maschera.GetMaskObj(127)->Visible());
    EXPECT_TRUE(m.Maschera.GetMaskObj(125)->Visible());
    EXPECT_EQ(host.Testi(), QStringList());
}

// The calculation through the fields, with the rate taken from the rates table in a silent run.
TEST_F(DbMascheraTerreni, CalcoloSuiCampi)
{
    const struct {
        const char *Caso;
        QList<std::pair<int, const char *>> Valori, Attesi;
    } casi[] = {
        {"dominicale", {{117, "100"}, {119, "1"}}, {{118, "234"}}},
        {"coltivatore diretto", {{117, "100"}, {119, "1"}, {128, "X"}}, {{118, "180"}}},
        {"caso particolare 4", {{117, "100"}, {119, "1"}, {125, "4"}}, {{118, "100"}}},
        {"titolo 4: niente dominicale, niente canone", {{117, "100"}, {119, "4"}, {124, "500"}}, {{118, "0"}, {124, "0"}}},
        {"terreno agricolo", {{105, "H501"}, {138, "100"}, {139, "100"}, {142, "0"}, {140, "6"}, {141, "6"}},
         {{149, "1,06"}, {147, "16875"}, {150, "0"}, {151, "178,88"}, {152, "0"}, {153, "89,44"}, {154, "0"}, {155, "89,44"}}},
        {"acconto arrotondato: il saldo è l'imposta meno l'acconto",
         {{105, "H501"}, {138, "1000"}, {139, "100"}, {142, "0"}, {140, "6"}, {141, "6"}},
         {{147, "168750"}, {151, "1788,75"}, {153, "894,38"}, {155, "894,37"}}},
        {"nessun mese: l'imposta di un calcolo precedente si azzera",
         {{105, "H501"}, {138, "1000"}, {139, "100"}, {142, "0"}, {150, "5"}, {151, "77"}, {153, "38,5"}, {155, "38,5"}, {140, "0"}, {141, "0"}},
         {{147, "0"}, {150, "0"}, {151, "0"}, {153, "0"}, {155, "0"}}},
        {"comune G925: nessuna IMU", {{105, "G925"}, {138, "100"}, {139, "100"}, {142, "0"}, {140, "6"}, {141, "6"}, {149, "1,06"}},
         {{151, "0"}, {153, "0"}, {155, "0"}, {148, "0"}, {149, "0"}}},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Caso);
        TTerreni m(IdResQuadroTerreni);
        m.Evento(MSG_INIT_MASK_FORM);
        m.Evento(MSG_SETUP_CAMPI);
        ScriviTerreni(m, caso.Valori);
        m.Evento(MSG_CALCOLO);
        for (const auto &[id, atteso] : caso.Attesi)
            EXPECT_EQ(m.Importo(id), Dec(atteso)) << "campo " << id;
    }
    EXPECT_EQ(host.Testi(), QStringList());
}

// The continuation field takes a principal only from its list: a typed identifier is refused and
// the value held before restored, an unknown one is emptied first; emptying it unlinks.
TEST_F(DbMascheraTerreni, IdentificativoDigitatoRifiutato)
{
    Elemento(Terreni, 1, {{"idterreno", "TE0000001"}});
    Elemento(Terreni, 2, {{"idterreno", "TE0000002"}});
    const QString inesistente = QStringLiteral("Identificativo inesistente");
    const QString manuale = QStringLiteral("Non è possibile inserire l'identificativo manualmente, selezionare il terreno dall'elenco");
    const struct {
        const char *Caso, *Prima, *Digitato, *Dopo, *Continuazione;
        QStringList Messaggi;
    } casi[] = {
        {"un altro terreno digitato", "", "TE0000002", "", "", {manuale}},
        {"cambio di principale digitato", "TE0000001", "TE0000002", "TE0000001", "X", {manuale}},
        {"identificativo inesistente senza principale", "", "TE9999999", "", "", {inesistente}},
        {"identificativo inesistente al posto del principale", "TE0000001", "TE9999999", "TE0000001", "X", {inesistente, manuale}},
        {"svuotato: non è più una continuazione", "TE0000001", "", "", "", {}},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Caso);
        host.Mostrati.clear();
        TTerreni m(IdResQuadroTerreni);
        m.Evento(MSG_INIT_MASK_FORM);
        ScriviTerreni(m, {{103, "TE0000003"}, {104, caso.Prima}, {129, *caso.Prima ? "X" : ""}});
        m.Modulo.HandleEventTerreni(MSG_ON_ENTER, 104, 0);
        ScriviTerreni(m, {{104, caso.Digitato}});
        m.Modulo.HandleEventTerreni(MSG_ON_EXIT, 104, 0);
        EXPECT_EQ(m.Testo(104), QString::fromLatin1(caso.Dopo));
        EXPECT_EQ(m.Testo(129), QString::fromLatin1(caso.Continuazione));
        EXPECT_EQ(host.Testi(), caso.Messaggi);
    }
}

// Before saving, the IRPEF days of an element's group (its principal and the principal's
// continuations) may not pass 365; rows of another declaration with the same identifiers and rows
// not subject to IRPEF do not count.
TEST_F(DbMascheraTerreni, GiorniDelGruppoOltre365)
{
    const QString altra = CfSocieta + QStringLiteral("_1");
    Elemento(Terreni, 1, {{"idterreno", "TE0000001"}, {"soggirpef", "X"}, {"ggpossesso", 200}});
    Elemento(Terreni, 2, {{"idterreno", "TE0000002"}, {"idcontinua", "TE0000001"}, {"soggirpef", ""}, {"ggpossesso", 300}});
    Elemento(Terreni, 1, {{"idterreno", "TE0000001"}, {"soggirpef", "X"}, {"ggpossesso", 300}}, altra);
    Elemento(Terreni, 2, {{"idterreno", "TE0000005"}, {"idcontinua", "TE0000001"}, {"soggirpef", "X"}, {"ggpossesso", 300}}, altra);
    const QString oltre = QStringLiteral("Il totale dei giorni di possesso ai fini IRPEF è maggiore di 365.\n\r");
    const struct {
        const char *Caso, *Id, *Principale, *Giorni;
        int Esito;
    } casi[] = {
        {"continuazione: 200 + 200", "TE0000003", "TE0000001", "200", 2},
        {"continuazione: 200 + 165", "TE0000003", "TE0000001", "165", 0},
        {"il principale stesso, che conta una volta sola", "TE0000001", "", "365", 0},
        {"il principale con 366 giorni", "TE0000001", "", "366", 2},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(caso.Caso);
        host.Mostrati.clear();
        TTerreni m(IdResQuadroTerreni);
        m.Evento(MSG_INIT_MASK_FORM);
        ScriviTerreni(m, {{103, caso.Id}, {104, caso.Principale}, {105, "H501"}, {109, "X"}, {117, "100"}, {119, "1"}, {122, caso.Giorni}, {123, "100"}});
        EXPECT_EQ(m.Evento(MSG_ON_SAVE_DB), caso.Esito);
        EXPECT_EQ(host.Testi(), caso.Esito ? QStringList{oltre} : QStringList());
    }
}

// The page groups follow the marks: IRPEF opens group 2, IMU groups 5 to 7 (without it 6 and 7
// close and 5 stays).
TEST_F(DbMascheraTerreni, GruppiDellaPagina)
{
    const struct {
        const char *Irpef, *Imu;
        bool Gruppo2, Gruppo5, Gruppi67;
    } casi[] = {
        {"X", "X", true, true, true},
        {"", "X", false, true, true},
        {"X", "", true, true, false},
        {"", "", false, true, false},
    };
    for (const auto &caso : casi) {
        SCOPED_TRACE(std::string("IRPEF '") + caso.Irpef + "' IMU '" + caso.Imu + "'");
        TTerreni m(IdResQuadroTerreni);
        m.Evento(MSG_INIT_MASK_FORM);
        ScriviTerreni(m, {{109, caso.Irpef}, {110, caso.Imu}});
        m.Evento(MSG_CALCOLO);
        EXPECT_EQ(SezioniVisibili({2}), caso.Gruppo2);
        EXPECT_EQ(SezioniVisibili({5}), caso.Gruppo5);
        EXPECT_EQ(SezioniVisibili({6, 7}), caso.Gruppi67);
    }
}

// Dates: one past 30 April of the year after the edition's is refused with a message and sets
// nothing, that day itself is taken; a purchase date in the tax period gives the marks, the days of
// the tax period and the months of the IMU year (the edition's), and leaving the title takes the
// days from the dates again.
TEST_F(DbMascheraTerreni, DateDiPossesso)
{
    const QString dopo = QString::number(AnnoEdizione + 1);
    const QString messaggio = QStringLiteral("Attenzione : data maggiore dell'anno della dichiarazione");
    for (const auto &[data, rifiutata] :
         {std::pair{QStringLiteral("01/05/") + dopo, true}, std::pair{QStringLiteral("30/04/") + dopo, false}}) {
        SCOPED_TRACE(data.toStdString());
        host.Mostrati.clear();
        TTerreni m(IdResQuadroTerreni);
        m.Evento(MSG_INIT_MASK_FORM);
        ScriviTerreni(m, {{109, ""}, {122, ""}});
        m.Campi.SetMaskObjAsString(107, data);
        m.Modulo.HandleEventTerreni(MSG_ON_EXIT, 107, 0);
        EXPECT_EQ(host.Testi(), rifiutata ? QStringList{messaggio} : QStringList());
        EXPECT_EQ(m.Testo(109), QString());
    }
    host.Mostrati.clear();
    TTerreni m(IdResQuadroTerreni);
    m.Evento(MSG_INIT_MASK_FORM);
    m.Campi.SetMaskObjAsString(107, QStringLiteral("01/07/") + QString::number(AnnoEdizione - 1));
    m.Modulo.HandleEventTerreni(MSG_ON_EXIT, 107, 0);
    EXPECT_EQ(m.Testo(109), QStringLiteral("X"));
    EXPECT_EQ(m.Campi.GetMaskObjAsInteger(122), 184);
    EXPECT_EQ(m.Testo(110), QStringLiteral("X"));
    EXPECT_EQ(m.Testo(140).toInt(), 6);
    EXPECT_EQ(m.Testo(141).toInt(), 6);
    ScriviTerreni(m, {{119, "1"}, {122, "365"}});
    m.Modulo.HandleEventTerreni(MSG_ON_EXIT, 119, 0);
    EXPECT_EQ(m.Campi.GetMaskObjAsInteger(122), 184);
    EXPECT_EQ(host.Testi(), QStringList());
}

// The list button links a continuation: the principal's data come over, the element keeps its
// identifier, the continuation mark is set, and the IMU question answered "No" unticks IMU.
TEST_F(DbMascheraTerreni, CollegamentoAlPrincipale)
{
    Elemento(Terreni, 1, {{"idterreno", "TE0000001"}, {"codicecomu", "H501"}, {"valoredom", 150.5}, {"soggici", "X"},
                          {"dataacq", QDate(2020, 3, 1)}});
    Elemento(Terreni, 2, {{"idterreno", "TE0000002"}, {"idcontinua", "TE0000001"}, {"codicecomu", "F205"}});
    TFinestraDBGridProva griglia;
    host.Rispondi(100);  // Si: take the principal's data
    host.Rispondi(101);  // No: not subject to IMU
    TTerreni m(IdResQuadroTerreni);
    m.Evento(MSG_INIT_MASK_FORM);
    ScriviTerreni(m, {{103, "TE0000003"}, {110, "X"}, {127, "Z"}});
    m.Modulo.HandleEventTerreni(MSG_ON_CLICK_EDIT_BUTTON, 104, 0);
    EXPECT_EQ(griglia.Aperture, 1);
    EXPECT_EQ(griglia.Colonne, (QStringList{QStringLiteral("Elemento"), QStringLiteral("Id univoco"), QStringLiteral("Cod. comune"),
                                            QStringLiteral("Comune"), QStringLiteral("Reddito dominicale"), QStringLiteral("Reddito agrario")}));
    EXPECT_EQ(m.Testo(103), QStringLiteral("TE0000003"));
    EXPECT_EQ(m.Testo(104), QStringLiteral("TE0000001"));
    EXPECT_EQ(m.Testo(105), QStringLiteral("H501"));
    EXPECT_EQ(m.Importo(117), Dec("150,5"));
    EXPECT_EQ(m.Testo(107), QStringLiteral("01/03/2020"));
    EXPECT_EQ(m.Testo(129), QStringLiteral("X"));
    EXPECT_EQ(m.Testo(127), QString());
    EXPECT_EQ(m.Testo(110), QString());
    EXPECT_EQ(host.Testi().size(), 2);
}

// After a save the IRPEF marker is left; after a duplicate the copy with a repeated identifier gets
// its own; after deleting a principal its continuations become principals.
TEST_F(DbMascheraTerreni, DopoSalvataggioDuplicazioneCancellazione)
{
    TTerreni m(IdResQuadroTerreni);
    m.Evento(MSG_INIT_MASK_FORM);
    m.Evento(MSG_ON_AFTER_SAVE_DB);
    EXPECT_TRUE(EsisteTraceLog(CfSocieta + QStringLiteral("-IMMOBILI-" EDIZIONE_ANNO ".RIC")));

    Elemento(Terreni, 1, {{"idterreno", "TE0000001"}});
    Elemento(Terreni, 2, {{"idterreno", "TE0000002"}, {"idcontinua", "TE0000001"}, {"continuaz", "X"}});
    Elemento(Terreni, 3, {{"idterreno", "TE0000001"}});
    PrgConf.Key1Duplica = CfSocieta;
    m.Modulo.HandleEventTerreni(MSG_AFTER_DUPLICA_ELEMENTO, 0, 0);
    const QStringList righe = Colonne(Terreni, {QStringLiteral("idterreno")});
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0], QStringLiteral("TE0000001"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TE[0-8]{7}$")).match(righe[2]).hasMatch());
    EXPECT_NE(righe[2], QStringLiteral("TE0000001"));

    ScriviTerreni(m, {{103, "TE0000001"}});
    host.Rispondi(100);  // Si
    EXPECT_EQ(m.Modulo.HandleEventTerreni(MSG_ON_DELETE_DB, 0, 0), 0);
    m.Modulo.HandleEventTerreni(MSG_ON_AFTER_DELETE_DB, 0, 0);
    EXPECT_EQ(Colonne(Terreni, {QStringLiteral("idcontinua"), QStringLiteral("continuaz")})[1], QStringLiteral("|"));
}

// In the window, as the user types it: a let parcel of dominical value 430,50 shows the income the
// return files, 431 x 1,8 x 1,3 = 1.008,54 in whole euros, 1.009 (the field's cents at zero; not
// 430,50 x 2,34 = 1.007,37), and "Ricalcolo" takes that same 1.009 into RN.
TEST_F(DbMascheraTerreni, RedditoDigitatoNellaFinestraComeInRN)
{
    InstallaQuadri();
    InstallaImmobili();
    const auto disinstalla = qScopeGuard([] {
        ImpostaCalcoliImmobili({});
        ServiziImmobili() = {};
        ServiziQuadri() = {};
    });
    PrgConf.ShowProgressMaskForm = false;
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    Semina(QuadroRN, {{"rn_144", 0}});
    QString mostrato;
    TModale modale(true, [&mostrato](TMaskForm &f) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        TVistaMaschera *vista = finestra->VistaMaschera();
        // each value typed into its field, then on to the next one: leaving a field computes
        const QList<std::pair<int, const char *>> digitati = {
            {105, "H501"}, {123, "100"}, {122, "365"}, {119, "2"}, {117, "430,50"}, {124, "2000"}};
        for (const auto &[campo, testo] : digitati)
            vista->CostruisciPagina(GetMaskObj(campo, true)->LabelLink.Pagina);
        for (const auto &[campo, testo] : digitati) {
            QWidget *w = vista->WidgetCampo(campo);
            ASSERT_TRUE(w) << campo;
            w->setFocus(Qt::TabFocusReason);
            if (auto *riga = qobject_cast<QLineEdit *>(w))
                riga->clear();
            QTest::keyClicks(w, QString::fromLatin1(testo));
            vista->WidgetCampo(campo == 122 ? 119 : 122)->setFocus(Qt::TabFocusReason);
        }
        auto *reddito = qobject_cast<QLineEdit *>(vista->WidgetCampo(118));
        ASSERT_TRUE(reddito);
        mostrato = reddito->text();
        EXPECT_TRUE(f.Salva(false));
    });
    ASSERT_TRUE(ApriQuadroTerreni(PrgConf.CurrDich));
    EXPECT_EQ(mostrato, QStringLiteral("1.009,00"));
    ASSERT_TRUE(EseguiComandoEdizione(CmdRicalcolo));
    ASSERT_FALSE(host.Mostrati.isEmpty());
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Ricalcolo completato."))) << host.Testi().join(u'|').toStdString();
    host.Mostrati.removeLast();
    EXPECT_EQ(PrimaRigaDichiarazione(CfSocieta, QuadroRN, {QStringLiteral("n4_4_13")}).Importo(QStringLiteral("n4_4_13")), 1009);
    EXPECT_EQ(host.Testi(), QStringList());
}
