// The cover page: the ticks of the compiled sections from the compilation state and the property
// tables, the rules of 144 and 1116, the field routine, the check before saving in the real mask
// (without window and in the offscreen window), the progressive number given inside the save's
// transaction under the table's lock, and a new partnership from the registry that opens its cover
// page, saves it and shows it compiled in the tree. Both backends.

#include "campidiprova.h"
#include "quadriprova.h"

#include "masks/modalemaskform.h"

#include "sections/core/moduli/cornicequadri.h"
#include "sections/core/quadri/frontespizio.h"

#include "app/core/dichiarante/alberoquadri.h"
#include "app/core/principale/eventiapp.h"
#include "app/core/servizi/serviziimmobili.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/dichiarante/statoquadri.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/sql/accessodati.h"
#include "database/core/lock/attesalock.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/lock/locks.h"
#include "masks/core/dichiarazione/apimaschera.h"
#include "masks/core/finestra/maskformcorrente.h"
#include "masks/ui/vistamaschera.h"
#include "foundation/ui/principale/barrastato.h"
#include "masks/core/finestra/maskobj.h"
#include "masks/ui/fontmaschera.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QList<int> Spunte = [] {
    QList<int> ids;
    for (int id = 5108; id <= 5130; ++id)
        if (id != 5117)
            ids << id;
    return ids << 7131 << 7133 << 7134;
}();

// A state string of 100 "V" with the given characters at their sections' positions.
QString stato(std::initializer_list<std::pair<int, char>> Posizioni)
{
    QString s = StatoSQVuoto();
    for (const auto &[n, c] : Posizioni)
        s[n - 1] = QLatin1Char(c);
    return s;
}

class DbFrontespizio : public TProvaQuadroDb {
protected:
    void SetUp() override
    {
        TProvaQuadroDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InstallaQuadri();
        PrgConf.ShowProgressMaskForm = false;
        PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
        tabella = GetNomeTabellaRes(QuadroFrontespizio);
    }
    void TearDown() override
    {
        ImpostaServiziMascheraQuadri({});
        ServiziQuadri() = {};
        ServiziImmobili() = {};
        ImpostaFinestraDBGrid({});
        ImpostaFinestraAttesaLock(nullptr);
        TProvaQuadroDb::TearDown();
    }
    // The ticks set on the mask.
    static QStringList spuntate(TModuloSuMaschera<TFrontespizio> &fr)
    {
        QStringList ids;
        for (int id : Spunte)
            if (fr.Testo(id) == QLatin1String("X"))
                ids << QString::number(id);
        return ids;
    }
    QVariant colonna(const QString &Chiave, const char *Nome) const
    {
        return SQLGetValoreCampo(tabella, QStringLiteral("key1"), Chiave, QString::fromLatin1(Nome), QVariant(), false);
    }
    bool contiene(const QString &Testo) const
    {
        for (const TRichiestaDialogo &r : host.Mostrati)
            if (r.Contenuto.contains(Testo))
                return true;
        return false;
    }
    QString tabella;
};

TEST_F(DbFrontespizio, LeSpunteSeguonoLoStatoDiCompilazione)
{
    struct {
        const char *Caso;
        QString Stato;
        QStringList Spuntate;
    } casi[] = {
        {"RO parte 2 da sola", stato({{24, 'C'}}), {QStringLiteral("5122")}},
        {"RO da rivedere", stato({{19, 'R'}}), {QStringLiteral("5122")}},
        {"RX senza la sezione 83", stato({{25, 'C'}}), {QStringLiteral("5130")}},
        {"RX e la sezione 83", stato({{25, 'C'}, {83, 'C'}}), {QStringLiteral("5130"), QStringLiteral("7131")}},
        {"RE dell'anno precedente, RF vuoto", stato({{6, 'O'}, {4, 'V'}}), {}},
        {"RE da rivedere, RD, DI e CP", stato({{6, 'R'}, {15, 'C'}, {84, 'C'}, {21, 'C'}}),
         {QStringLiteral("5111"), QStringLiteral("5112"), QStringLiteral("7133"), QStringLiteral("7134")}},
        {"uno stato corto", QString(98, QLatin1Char('C')), {}},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TFrontespizio> fr(QuadroFrontespizio);
        // what the previous load showed goes (the CP tick excepted)
        for (int id : Spunte)
            fr.Campi.SetMaskObjAsString(id, id == 7134 ? QString() : QStringLiteral("X"));
        fr.Campi.SetMaskObjAsString(500, caso.Stato);
        fr.Ricalcola();
        EXPECT_EQ(spuntate(fr), caso.Spuntate) << caso.Caso;
    }
    // the CP tick is never emptied by the take-over
    TModuloSuMaschera<TFrontespizio> fr(QuadroFrontespizio);
    fr.Campi.SetMaskObjAsString(7134, QStringLiteral("X"));
    fr.Campi.SetMaskObjAsString(500, StatoSQVuoto());
    fr.Ricalcola();
    EXPECT_EQ(spuntate(fr), QStringList{QStringLiteral("7134")});
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The land and buildings ticks come from the work tables the property subsystem builds; a table it
// cannot build leaves its tick empty, the others are still set.
TEST_F(DbFrontespizio, TerreniEFabbricatiDalleTabelleDegliImmobili)
{
    QStringList costruite;
    ServiziImmobili().GeneraTabellaImmobiliIrpef = [&](int Tipo, const QString &Nome, const QString &) {
        if (Tipo == ImmobiliFabbricati && costruite.contains(QStringLiteral("nessuna")))
            return false;
        costruite << Nome;
        const QString chi = Tipo == ImmobiliTerreni ? CfSocieta : CfSocieta2;
        return EseguiSQL(QStringLiteral("create table %1 (key1 varchar(16))").arg(Nome)) &&
               EseguiSQL(QStringLiteral("insert into %1 (key1) values (\"%2\")").arg(Nome, chi));
    };
    TModuloSuMaschera<TFrontespizio> fr(QuadroFrontespizio);
    fr.Campi.SetMaskObjAsString(500, stato({{4, 'C'}}));
    fr.Ricalcola();
    EXPECT_EQ(spuntate(fr), (QStringList{QStringLiteral("5108"), QStringLiteral("5113")}));
    EXPECT_EQ(costruite, (QStringList{QStringLiteral("#TerreniIrpef"), QStringLiteral("#FabbricatiIrpef")}));
    // the work tables are dropped
    EXPECT_FALSE(EsisteTabella(QStringLiteral("#TerreniIrpef"), false));
    EXPECT_FALSE(EsisteTabella(QStringLiteral("#FabbricatiIrpef"), false));

    costruite = {QStringLiteral("nessuna")};
    fr.Campi.SetMaskObjAsString(5109, QStringLiteral("X"));
    fr.Ricalcola();
    EXPECT_EQ(spuntate(fr), (QStringList{QStringLiteral("5108"), QStringLiteral("5113")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbFrontespizio, CodiceCaricaEDataDiRiferimento)
{
    struct {
        const char *Carica, *CaricaDopo;
        const char *Fine, *Riferimento, *Periodo, *RiferimentoDopo;
    } casi[] = {
        {"5", "05", "", "", "", ""},
        {"", "", "31/12/2025", "30/06/2025", "4", "31/12/2025"},  // earlier than the end: the end
        {"12", "12", "30/06/2025", "31/10/2025", "7", "31/10/2025"},
        {"1", "01", "31/12/2025", "30/06/2025", "1", ""},         // another special period: emptied
        {"", "", "31/12/2025", "", "4", ""},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TFrontespizio> fr(QuadroFrontespizio);
        fr.Campi.SetMaskObjAsString(144, QString::fromLatin1(caso.Carica));
        fr.Campi.SetMaskObjAsString(116, QString::fromLatin1(caso.Fine));
        fr.Campi.SetMaskObjAsString(1116, QString::fromLatin1(caso.Riferimento));
        fr.Campi.SetMaskObjAsString(132, QString::fromLatin1(caso.Periodo));
        fr.Evento(MSG_CALCOLO, 144);
        EXPECT_EQ(fr.Testo(144), QString::fromLatin1(caso.CaricaDopo)) << caso.Carica;
        EXPECT_EQ(fr.Testo(1116).trimmed(), QString::fromLatin1(caso.RiferimentoDopo)) << caso.Riferimento << " " << caso.Periodo;
    }
}

TEST_F(DbFrontespizio, CampiDiSolaLetturaListeEControlli)
{
    TModuloSuMaschera<TFrontespizio> fr(QuadroFrontespizio);
    fr.Evento(MSG_INIT_MASK_FORM);
    for (int id : {1137, 5110, 5125, 112, 500})
        EXPECT_FALSE(fr.Maschera.GetMaskObj(id)->Visible()) << id;
    for (int id : {103, 701, 702, 5156, 1101})
        EXPECT_EQ(fr.Evento(MSG_ON_ENTER, id), 1) << id;
    // the ticks of the compiled sections change only with 1114
    EXPECT_EQ(fr.Evento(MSG_ON_ENTER, 5113), 1);
    EXPECT_EQ(fr.Evento(MSG_ON_ENTER, 7133), 0);
    fr.Campi.SetMaskObjAsString(1114, QStringLiteral("1"));
    EXPECT_EQ(fr.Evento(MSG_ON_ENTER, 5113), 0);
    EXPECT_EQ(fr.Codici(5113), QStringList{QStringLiteral("X")});
    EXPECT_EQ(fr.Evento(MSG_ON_ENTER, 155), 0);
    const TMaskObj *chi = fr.Maschera.GetMaskObj(155);
    ASSERT_EQ(chi->GetCountComboBox(), 2);
    EXPECT_EQ(chi->GetDescrizioneComboBox(1, {}), QStringLiteral(" se la dichiarazione è stata predisposta dal contribuente"));
    fr.Evento(MSG_ON_ENTER, 130);
    EXPECT_EQ(fr.Maschera.GetMaskObj(130)->GetCountComboBox(), 4);
    fr.Evento(MSG_ON_ENTER, 132);
    EXPECT_EQ(fr.Maschera.GetMaskObj(132)->GetCountComboBox(), 8);
    {
        // the limits of the start of the period (the field keeps them as dates)
        TFrontespizio modulo;
        TCampiDiProva campi;
        modulo.ImpostaCampi(&campi);
        modulo.GestisciEvento(MSG_ON_ENTER, 117, 0);
        EXPECT_EQ(campi.Limiti.value(117), std::make_pair(QStringLiteral("31/12/2021"), QStringLiteral("30/12/" EDIZIONE_ANNO)));
    }
    // the declarant's code checked against the denomination: a partnership's code passes
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // a wrong VAT number is told on leaving the field
    fr.Campi.SetMaskObjAsString(135, QStringLiteral("12345678901"));
    fr.Evento(MSG_ON_EXIT, 135);
    EXPECT_EQ(host.Mostrati.size(), 1);

    // the list of the intermediaries puts the chosen one's code into 152
    ASSERT_TRUE(InsertValoreCampo(GetNomeTabellaRes(201), {QStringLiteral("key1"), QStringLiteral("cognome")},
                                  {CfPersona, QStringLiteral("ROSSI")}));
    ImpostaFinestraDBGrid([](TDBGridForm &g) {
        EXPECT_TRUE(g.Caption().contains(QStringLiteral(" - Elenco"))) << g.Caption().toStdString();
        return true;
    });
    ASSERT_EQ(fr.Maschera.GetMaskObj(152)->EditButtons().size(), 1);
    EXPECT_EQ(fr.Maschera.GetMaskObj(152)->EditButtons()[0].Hint, QStringLiteral("Elenco"));
    fr.Evento(MSG_ON_CLICK_EDIT_BUTTON, 152);
    EXPECT_EQ(fr.Testo(152), CfPersona);
}

// The tax period against the edition's (the year before it): the first line of the warning, none
// when the period fits or a date is missing.
TEST(Frontespizio, IlPeriodoDImpostaDiUnAltroAnnoSiSegnala)
{
    // {p} the edition's period, {e} the edition's year, {a} the year before the period
    const auto anni = [](const char *testo) {
        return QString::fromUtf8(testo)
            .replace(QStringLiteral("{p}"), QString::number(AnnoEdizione - 1))
            .replace(QStringLiteral("{e}"), QString::number(AnnoEdizione))
            .replace(QStringLiteral("{a}"), QString::number(AnnoEdizione - 2));
    };
    struct Caso {
        const char *Inizio, *Fine, *Avviso;
    } casi[] = {
        {"01/01/{p}", "31/12/{p}", ""},
        {"01/07/{a}", "30/06/{p}", ""},
        {"", "", ""},
        {"01/01/{e}", "31/12/{e}", "Il periodo d'imposta indicato termina il 31/12/{e}."},
        {"01/01/{e}", "", "Il periodo d'imposta indicato inizia il 01/01/{e}."},
        {"", "31/12/{a}", "Il periodo d'imposta indicato termina il 31/12/{a}."},
        {"01/07/{p}", "30/06/{p}", "La data di inizio del periodo d'imposta (01/07/{p}) è successiva a quella di fine (30/06/{p})."},
    };
    for (const Caso &c : casi) {
        const QStringList avviso = AvvisoPeriodoImposta(anni(c.Inizio), anni(c.Fine));
        EXPECT_EQ(avviso.value(0), anni(c.Avviso)) << c.Inizio << ' ' << c.Fine;
    }
    EXPECT_EQ(AvvisoPeriodoImposta(anni("01/01/{e}"), anni("31/12/{e}")).value(1),
              anni("Questa dichiarazione è per il periodo d'imposta {p}: il frontespizio riporta \"Periodo d'imposta {p}\" "
                   "e le rate hanno le scadenze del {e}."));
}

// Leaving the end of the period with a date of the wrong year warns beside the field, once for that
// period, without a dialog; the value stays.
TEST_F(DbFrontespizio, IlPeriodoDiUnAltroAnnoSiSegnalaAllUscita)
{
    TModuloSuMaschera<TFrontespizio> fr(QuadroFrontespizio);
    fr.Evento(MSG_INIT_MASK_FORM);
    // the edition's period and the year after it
    const QString periodo = QString::number(AnnoEdizione - 1), dopo = QString::number(AnnoEdizione);
    fr.Campi.SetMaskObjAsString(117, QStringLiteral("01/01/") + periodo);
    fr.Campi.SetMaskObjAsString(116, QStringLiteral("31/12/") + periodo);
    fr.Evento(MSG_ON_EXIT, 116);
    EXPECT_TRUE(fr.Maschera.GetMaskObj(116)->UltimoAvviso().isEmpty());
    fr.Campi.SetMaskObjAsString(116, QStringLiteral("31/12/") + dopo);
    fr.Evento(MSG_ON_EXIT, 116);
    EXPECT_TRUE(fr.Maschera.GetMaskObj(116)->UltimoAvviso().startsWith(QStringLiteral("Il periodo d'imposta indicato termina il 31/12/") + dopo + u'.'))
        << fr.Maschera.GetMaskObj(116)->UltimoAvviso().toStdString();
    EXPECT_EQ(fr.Testo(116), QStringLiteral("31/12/") + dopo);
    // the same period again: no second notice; another wrong one: its own
    fr.Evento(MSG_ON_EXIT, 117);
    EXPECT_TRUE(fr.Maschera.GetMaskObj(117)->UltimoAvviso().isEmpty());
    fr.Campi.SetMaskObjAsString(117, QStringLiteral("01/01/") + dopo);
    fr.Evento(MSG_ON_EXIT, 117);
    EXPECT_FALSE(fr.Maschera.GetMaskObj(117)->UltimoAvviso().isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The check before saving, in the real mask without window and in the offscreen window.
class DbFrontespizioMaschera : public DbFrontespizio, public ::testing::WithParamInterface<bool> {
protected:
    bool apri(const TCopione &Copione)
    {
        TModale modale(GetParam(), Copione);
        return ApriQuadroDescritto(PrgConf.CurrDich, QuadroFrontespizio);
    }
};

TEST_P(DbFrontespizioMaschera, LaDomandaDelleFirmeNonRifiutaMai)
{
    host.Rispondi(BottoneDomanda(1));  // No
    ASSERT_TRUE(apri([](TMaskForm &f) {
        EXPECT_EQ(f.EditMode(), emModifica);
        SetMaskObjAsString(5156, QString(), true);
        EXPECT_TRUE(f.Salva(false));
    }));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Non sono state indicate le firme\r\nVuoi la compilazione automatica delle firme"));
    EXPECT_EQ(colonna(CfSocieta, "key16").toString(), QString());
    // Si fills the declarant's signature
    host.Mostrati.clear();
    host.Rispondi(BottoneDomanda(0));
    ASSERT_TRUE(apri([](TMaskForm &f) { EXPECT_TRUE(f.Salva(false)); }));
    EXPECT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(colonna(CfSocieta, "key16").toString(), QStringLiteral("X"));
}

TEST_P(DbFrontespizioMaschera, LaFirmaDellIntermediarioVuoleCodiceEData)
{
    host.Rispondi(BottoneDomanda(0));  // Si
    ASSERT_TRUE(apri([](TMaskForm &f) {
        SetMaskObjAsString(5156, QString(), true);
        SetMaskObjAsString(5163, QStringLiteral("X"), true);
        // the signatures are filled, yet without the intermediary's code nothing is saved
        EXPECT_FALSE(f.Salva(false));
        EXPECT_EQ(GetMaskObj(5156, true)->AsString(), QStringLiteral("X"));
        ASSERT_TRUE(f.CurrMaskObj());
        EXPECT_EQ(f.CurrMaskObj()->IdMask(), 152);
        SetMaskObjAsString(152, CfPersona, true);
        EXPECT_FALSE(f.Salva(false));
        ASSERT_TRUE(f.CurrMaskObj());
        EXPECT_EQ(f.CurrMaskObj()->IdMask(), 154);
        SetMaskObjAsString(154, QStringLiteral("10/04/2026"), true);
        EXPECT_TRUE(f.Salva(false));
    }));
    EXPECT_EQ(host.Testi().mid(1, 2), (QStringList{QStringLiteral("Non è stato indicato il CODICE FISCALE DELL'INTERMEDIARIO "),
                                                   QStringLiteral("Non è stata indicata la DATA DELL'IMPEGNO")}));
    EXPECT_EQ(host.Mostrati.size(), 3);
    EXPECT_EQ(colonna(CfSocieta, "key4").toString(), CfPersona);
    EXPECT_EQ(colonna(CfSocieta, "key17").toString(), QStringLiteral("X"));
}

// In the window, as typed: a period of another year, then on to the partita IVA. The warning stands
// beside the date and takes no key: every digit typed next reaches the partita IVA.
TEST_F(DbFrontespizio, LAvvisoDelPeriodoNonPrendeITasti)
{
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    TModale modale(true, [](TMaskForm &) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        TVistaMaschera *vista = finestra->VistaMaschera();
        for (const int campo : {117, 116, 135})
            vista->CostruisciPagina(GetMaskObj(campo, true)->LabelLink.Pagina);
        // the year after the edition's tax period
        for (const auto &[campo, testo] : {std::pair{117, "0101" EDIZIONE_ANNO}, {116, "3112" EDIZIONE_ANNO}, {117, "0101" EDIZIONE_ANNO}}) {
            QWidget *w = vista->WidgetCampo(campo);
            w->setFocus(Qt::TabFocusReason);
            qobject_cast<QLineEdit *>(w) ? qobject_cast<QLineEdit *>(w)->clear() : void();
            QTest::keyClicks(w, QString::fromLatin1(testo));
        }
        QWidget *iva = vista->WidgetCampo(135);
        iva->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(iva, QStringLiteral("01234567897"));
        EXPECT_EQ(GetMaskObj(135, true)->AsString(), QStringLiteral("01234567897"));
        EXPECT_EQ(GetMaskObj(116, true)->AsString(), QStringLiteral("31/12/" EDIZIONE_ANNO));
        EXPECT_TRUE(GetMaskObj(116, true)->UltimoAvviso().startsWith(QStringLiteral("Il periodo d'imposta indicato termina")));
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroFrontespizio));
    // no dialog at all, the closing question included (the setting is off in the tests)
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// In the window, as typed: a period of another year stays marked on both dates (red text, the
// border of a field to fill in, the reason in their tooltip) and in the status bar while the user
// types on in other fields; typing this edition's period takes the marks away.
TEST_F(DbFrontespizio, IlPeriodoDiUnAltroAnnoRestaSegnatoSuiCampiENellaBarra)
{
    PrgConf.Impostazioni.ApplicazioneUtente.ChiediConfermaExitMaskForm = false;
    TModale modale(true, [](TMaskForm &) {
        auto *finestra = qobject_cast<TMaskFormQt *>(QApplication::activeWindow());
        ASSERT_TRUE(finestra);
        TVistaMaschera *vista = finestra->VistaMaschera();
        auto *barra = finestra->findChild<TBarraStato *>(QStringLiteral("StatusBar"));
        ASSERT_TRUE(barra);
        for (const int campo : {117, 116, 135})
            vista->CostruisciPagina(GetMaskObj(campo, true)->LabelLink.Pagina);
        const auto digita = [vista](int Campo, const QString &Testo) {
            QWidget *w = vista->WidgetCampo(Campo);
            w->setFocus(Qt::TabFocusReason);
            if (auto *riga = qobject_cast<QLineEdit *>(w))
                riga->clear();
            QTest::keyClicks(w, Testo);
        };
        const auto rosso = [vista](int Campo) {
            return vista->WidgetCampo(Campo)->palette().color(QPalette::Text) == ColoreQt(ColoriCampo::Negativo);
        };
        // the year after the edition's tax period, the period, the year before it
        struct Passo {
            int Anno;
            bool Segnato;
        } passi[] = {{AnnoEdizione, true}, {AnnoEdizionePrecedente, false}, {AnnoEdizionePrecedente - 1, true}};
        for (const Passo &p : passi) {
            SCOPED_TRACE(p.Anno);
            digita(117, QStringLiteral("0101%1").arg(p.Anno));
            digita(116, QStringLiteral("3112%1").arg(p.Anno));
            digita(135, QStringLiteral("01234567897"));
            QTest::keyClick(vista->WidgetCampo(135), Qt::Key_End);
            for (const int data : {117, 116}) {
                EXPECT_EQ(!GetMaskObj(data, true)->Segnalazione().isEmpty(), p.Segnato) << data;
                EXPECT_EQ(rosso(data), p.Segnato) << data;
            }
            const QString stato = barra->Pannello(2)->text();
            EXPECT_EQ(stato.contains(QStringLiteral("Il periodo d'imposta indicato termina il")), p.Segnato) << stato.toStdString();
            if (p.Segnato)
                EXPECT_TRUE(GetMaskObj(116, true)->Segnalazione().contains(QStringLiteral("Questa edizione non la trasmette")));
        }
        EXPECT_EQ(GetMaskObj(135, true)->AsString(), QStringLiteral("01234567897"));
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroFrontespizio));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Db, DbFrontespizioMaschera, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Finestra" : "SenzaFinestra"; });

// A new declaration gets the next number when it is first saved, read by the statement that writes
// it; saving it again keeps it.
TEST_F(DbFrontespizio, IlNumeroProgressivoArrivaAlPrimoSalvataggio)
{
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set key3 = 4 where key1 = \"%2\"").arg(tabella, CfSocieta)));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set key3 = 7 where key1 = \"%2_1\"").arg(tabella, CfSocieta)));
    PrgConf.CurrDich.CodFiscReale = CfSocieta2;
    PrgConf.CurrDich.CodFiscEsteso = CfSocieta2;
    TModale modale(false, [](TMaskForm &f) {
        EXPECT_EQ(f.EditMode(), emInserimento);
        // the denomination comes from the registry; the number is not given on entering
        EXPECT_EQ(GetMaskObj(103, true)->AsString(), QStringLiteral("STUDIO VERDI S.A.S."));
        SetFocusMaskObj(1101, true);
        EXPECT_TRUE(GetMaskObj(1101, true)->ReadOnly());
        EXPECT_EQ(GetMaskObj(1101, true)->AsString(), QString());
        EXPECT_TRUE(f.Salva(false));
        EXPECT_EQ(f.EditMode(), emModifica);
        EXPECT_EQ(GetMaskObj(1101, true)->AsString(), QStringLiteral("8"));
        EXPECT_TRUE(f.Salva(false));
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroFrontespizio));
    EXPECT_EQ(colonna(CfSocieta2, "key3").toInt(), 8);
    EXPECT_EQ(colonna(CfSocieta2, "denominazi").toString(), QStringLiteral("STUDIO VERDI S.A.S."));
    EXPECT_EQ(colonna(CfSocieta, "key3").toInt(), 4);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The key box's registry columns reach their fields when the row is loaded, by the mask itself: the
// denomination always, the signatory's code only into an empty field; the row as loaded is not
// modified, and the save writes the same values back to the registry.
TEST_F(DbFrontespizio, LAnagraficaDelDichiaranteArrivaAlCaricamento)
{
    const QString registro = GetNomeTabellaRes(0);
    ASSERT_TRUE(UpdateValoreCampo(registro, QStringLiteral("key1"), CfSocieta, {QStringLiteral("cfrapprleg")}, {CfPersona}));
    ASSERT_TRUE(UpdateValoreCampo(tabella, QStringLiteral("key1"), CfSocieta, {QStringLiteral("denominazi")},
                                  {QStringLiteral("VECCHIA")}));
    int aperture = 0;
    TModale modale(false, [&](TMaskForm &f) {
        ++aperture;
        EXPECT_EQ(GetMaskObj(103, true)->AsString(), QStringLiteral("ROSSI & BIANCHI S.N.C."));
        EXPECT_EQ(GetMaskObj(137, true)->AsString(), aperture == 1 ? CfPersona : QStringLiteral("VRDLGU70A01F205X"));
        EXPECT_FALSE(f.QuadroModificato());
        if (aperture == 1) {
            SetMaskObjAsString(5156, QStringLiteral("X"), true);
            EXPECT_TRUE(f.Salva(false));
        }
    });
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroFrontespizio));
    EXPECT_EQ(colonna(CfSocieta, "codicefis2").toString(), CfPersona);
    const QString scritto =
        SQLGetValoreCampo(registro, QStringLiteral("key1"), CfSocieta, QStringLiteral("cfrapprleg"), {}, false).toString();
    EXPECT_EQ(scritto, CfPersona);
    // a signatory's code already in the row is kept
    ASSERT_TRUE(UpdateValoreCampo(tabella, QStringLiteral("key1"), CfSocieta, {QStringLiteral("codicefis2")},
                                  {QStringLiteral("VRDLGU70A01F205X")}));
    ASSERT_TRUE(ApriQuadroDescritto(PrgConf.CurrDich, QuadroFrontespizio));
    EXPECT_EQ(aperture, 2);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The number is written under the cover-page table's lock, held until the save's transaction has
// ended: a second workstation numbering a declaration meanwhile makes this save wait; given up, the
// save writes nothing and the mask keeps what was typed; once the other declaration is committed,
// this one gets the number after it.
TEST_F(DbFrontespizio, UnaSecondaPostazioneNonPrendeLoStessoNumero)
{
    PrgConf.CurrDich.CodFiscReale = CfSocieta2;
    PrgConf.CurrDich.CodFiscEsteso = CfSocieta2;
    const TDBParams &p = archivio.archivio.Parametri();
    TLocks altraPostazione(p, p.Database, {QStringLiteral("luigi"), QStringLiteral("PC2"), QStringLiteral("KQW"), QStringLiteral("Redditi KQW")});
    ASSERT_TRUE(altraPostazione.ApriTabellaLocks());
    int attese = 0;
    ImpostaFinestraAttesaLock([&](TAttesaLock &a) {
        a.Prova();
        ++attese;
        return false;  // the user gives up waiting
    });
    // the other workstation takes the table between this save's row and its number
    bool altraNumera = true;
    int bloccataDopo = -1;
    TArgomentiMaschera a;
    ASSERT_TRUE(ArgomentiAperturaQuadro(PrgConf.CurrDich, QuadroFrontespizio, false, a));
    const THandleEventCallBack modulo = a.HandleEvent;
    a.HandleEvent = [&](quint32 Msg, int w, int l, THandleEventParams &pr) {
        if (Msg == MSG_ON_AFTER_SAVE_DB && altraNumera)
            EXPECT_EQ(altraPostazione.StartLockTabella(tabella, QStringLiteral("Numero progressivo della dichiarazione"), 1000), 0);
        const int r = modulo(Msg, w, l, pr);
        if (Msg == MSG_ON_AFTER_SAVE_DB && !altraNumera)
            bloccataDopo = altraPostazione.StartLockTabella(tabella, QStringLiteral("Prova"), 1000);
        return r;
    };
    TModale modale(false, [&](TMaskForm &f) {
        SetMaskObjAsString(144, QStringLiteral("01"), true);
        EXPECT_FALSE(f.Salva(false));
        EXPECT_TRUE(f.QuadroModificato());
        EXPECT_EQ(f.EditMode(), emInserimento);
        EXPECT_EQ(GetMaskObj(144, true)->AsString(), QStringLiteral("01"));
        EXPECT_FALSE(colonna(CfSocieta2, "key1").isValid());
        // the other declaration is saved with its number and the table is free again
        ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set key3 = 9 where key1 = \"%2\"").arg(tabella, CfSocieta)));
        ASSERT_TRUE(altraPostazione.EndLockTabella(tabella, 1000));
        altraNumera = false;
        EXPECT_TRUE(f.Salva(false));
        EXPECT_EQ(GetMaskObj(1101, true)->AsString(), QStringLiteral("10"));
    });
    ASSERT_TRUE(ServiziMascheraQuadri().CreateMaskForm(a));
    EXPECT_EQ(attese, 1);
    // while the number was being written the table was this workstation's; after the save it is free
    EXPECT_EQ(bloccataDopo, 1);
    EXPECT_EQ(altraPostazione.StartLockTabella(tabella, QStringLiteral("Prova"), 1000), 0);
    ASSERT_TRUE(altraPostazione.EndLockTabella(tabella, 1000));
    EXPECT_EQ(colonna(CfSocieta2, "key3").toInt(), 10);
    EXPECT_EQ(colonna(CfSocieta2, "fr_144").toString(), QStringLiteral("01"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// The last step of the recalculation chain: the hidden run brings the stored ticks in line with the
// compilation state and numbers nothing; a declaration without cover page is left alone.
TEST_F(DbFrontespizio, IlRicalcoloAllineaLeSpunteSenzaFinestra)
{
    ASSERT_TRUE(ScriviStatusSQ(CfSocieta, stato({{QuadroRF, 'C'}, {QuadroRO2Soci, 'R'}})));
    ASSERT_TRUE(UpdateValoreCampo(tabella, QStringLiteral("key1"), CfSocieta, {QStringLiteral("fr_5112")}, {QStringLiteral("X")}));
    EXPECT_TRUE(RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroFrontespizio).Eseguito);
    EXPECT_EQ(colonna(CfSocieta, "fr_5113").toString(), QStringLiteral("X"));
    EXPECT_EQ(colonna(CfSocieta, "fr_5122").toString(), QStringLiteral("X"));
    EXPECT_EQ(colonna(CfSocieta, "fr_5112").toString(), QString());
    EXPECT_EQ(colonna(CfSocieta, "key3").toInt(), 0);
    PrgConf.CurrDich.CodFiscReale = CfSocieta2;
    PrgConf.CurrDich.CodFiscEsteso = CfSocieta2;
    EXPECT_TRUE(RicalcolaQuadroDescritto(PrgConf.CurrDich, QuadroFrontespizio).Eseguito);
    EXPECT_FALSE(colonna(CfSocieta2, "key1").isValid());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// From the registry to the tree: a partnership without declaration is validated, the edition opens
// its new cover page, the user saves and leaves, and the tree shows the cover page compiled.
TEST_F(DbFrontespizio, UnaNuovaSocietaDallAnagraficaSiCompilaIlFrontespizio)
{
    PrgConf.CurrDich = {};
    const THandleEventCallBack prima = HandleEventApp;
    HandleEventApp = EdizioneHandleEvent;
    int aperture = 0;
    TModale modale(false, [&](TMaskForm &f) {
        ++aperture;
        EXPECT_EQ(f.CurrIdRes(), QuadroFrontespizio);
        EXPECT_EQ(GetMaskObj(103, true)->AsString(), QStringLiteral("STUDIO VERDI S.A.S."));
        EXPECT_EQ(GetMaskObj(5156, true)->AsString(), QStringLiteral("X"));
        SetMaskObjAsString(130, QStringLiteral("1"), true);
        EXPECT_TRUE(f.Salva(true));
    });
    host.Rispondi(BottoneDomanda(0));  // "Dichiarante non trovato, lo vuoi creare?": Si
    sessione.TestoDichiarante = CfSocieta2;
    EXPECT_TRUE(sessione.ConvalidaDichiarante(false, true));
    HandleEventApp = prima;
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(PrgConf.CurrDich.CodFiscEsteso, CfSocieta2);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Dichiarante non trovato, lo vuoi creare?")});
    EXPECT_EQ(colonna(CfSocieta2, "statosocie").toString(), QStringLiteral("1"));
    EXPECT_GT(colonna(CfSocieta2, "key3").toInt(), 0);
    TAlberoQuadri albero;
    ASSERT_TRUE(albero.CaricaAlberoQuadri(PrgConf.NomeFileSQ));
    albero.AggiornaInfoSQ(CfSocieta2);
    const TNodoQuadro *frontespizio = albero.TrovaQuadro(QuadroFrontespizio);
    ASSERT_TRUE(frontespizio);
    EXPECT_EQ(frontespizio->Icona, iqCompilato);
}

} // namespace
