/*
 * Tests the controller of the main window without a real window. A recording view notes each
 * request as text, a bus carries window messages, and a replaceable handler stands for the
 * edition, so a test can tell what the window was asked from what was passed on. Commands enter
 * through DoHandleEvent, the Click methods or the bus, and posted messages need the Qt event queue
 * to run before their effect shows. The later tests build a temporary installation folder to check
 * the program gallery and which programs may be started. PrgConf is global and is read by the
 * controller, so its values are set before each call that depends on them.
 */
#include "app/core/principale/comandimain.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/core/principale/galleriaprocedure.h"
#include "app/core/principale/menuapp.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records what the controller asks of the window.
class TVistaRegistrata : public TVistaMain {
public:
    // Calls are kept in order as text, so one list comparison checks which calls were made, their
    // arguments and their sequence.
    QStringList Chiamate;
    // These are the answers the view gives back. Tests set them to steer the controller, and some
    // calls below change them as a real window would.
    bool Convalida = true, Pannello = false, TabCompilazione = false, Gruppi = true;
    QString Dichiarante, Gruppo;

    void reg(const QString &s) { Chiamate << s; }
    bool ConvalidaDichiarante(bool s, bool c) override
    {
        // A bool passed to arg is written as a number, so the expected texts contain 1 and 0, as
        // in "ConvalidaDichiarante(1,1)".
        reg(QStringLiteral("ConvalidaDichiarante(%1,%2)").arg(s).arg(c));
        return Convalida;
    }
    bool ConvalidaGruppo(bool s) override
    {
        reg(QStringLiteral("ConvalidaGruppo(%1)").arg(s));
        return Convalida;
    }
    void ChiudiDichiarante() override { reg(QStringLiteral("ChiudiDichiarante")); }
    void ApriMaskForm(int m, int r, bool n, bool c, const QString &cf) override
    {
        reg(QStringLiteral("ApriMaskForm(%1,%2,%3,%4,%5)").arg(m).arg(r).arg(n).arg(c).arg(cf));
    }
    void AfterFreeMaskForm(int r, bool c) override { reg(QStringLiteral("AfterFreeMaskForm(%1,%2)").arg(r).arg(c)); }
    void MostraPannelloQuadri() override
    {
        reg(QStringLiteral("MostraPannelloQuadri"));
        // Keeps the answer of PannelloQuadriVisibile in step, so a controller that asks after
        // opening the panel finds it visible.
        Pannello = true;
    }
    bool PannelloQuadriVisibile() const override { return Pannello; }
    void PortaPannelloInPrimoPiano() override { reg(QStringLiteral("PortaPannelloInPrimoPiano")); }
    void ApriQuadroDaRigaComando() override { reg(QStringLiteral("ApriQuadroDaRigaComando")); }
    void AggiornaInfoSQ() override { reg(QStringLiteral("AggiornaInfoSQ")); }
    void ApriDichiarante() override { reg(QStringLiteral("ApriDichiarante")); }
    void ApriAnagraficaCentrale() override { reg(QStringLiteral("ApriAnagraficaCentrale")); }
    void NuovaAnagrafica() override { reg(QStringLiteral("NuovaAnagrafica")); }
    QString TestoDichiarante() const override { return Dichiarante; }
    QString TestoGruppo() const override { return Gruppo; }
    QString ConvDenomToCodFisc(const QString &d) const override
    {
        // One name is known to this view and becomes a code with a suffix; other text comes back
        // unchanged, as a code typed directly should.
        return d == QLatin1String("ROSSI & BIANCHI") ? QStringLiteral("01234567897_1") : d;
    }
    void ImpostaDichiarante(const QString &c) override { reg(QStringLiteral("ImpostaDichiarante(%1)").arg(c)); }
    void FocusDichiarante() override { reg(QStringLiteral("FocusDichiarante")); }
    void FocusGruppo() override { reg(QStringLiteral("FocusGruppo")); }
    void ComandoAggiornaStati() override { reg(QStringLiteral("ComandoAggiornaStati")); }
    void ComandoRimuoviFlagDaRivedere() override { reg(QStringLiteral("ComandoRimuoviFlagDaRivedere")); }
    void ComandoEspandiLista() override { reg(QStringLiteral("ComandoEspandiLista")); }
    void PreparaAlbero() override { reg(QStringLiteral("PreparaAlbero")); }
    void AbilitaComando(int id, bool a) override { reg(QStringLiteral("AbilitaComando(%1,%2)").arg(id).arg(a)); }
    bool TabCompilazioneAttiva() const override { return TabCompilazione; }
    void MostraTabCompilazione(bool v) override { reg(QStringLiteral("MostraTabCompilazione(%1)").arg(v)); }
    void AttivaTabCompilazione() override
    {
        reg(QStringLiteral("AttivaTabCompilazione"));
        TabCompilazione = true;
    }
    void AttivaPrimaTab() override { reg(QStringLiteral("AttivaPrimaTab")); }
    void MostraBottoneApplicazione(bool v) override { reg(QStringLiteral("MostraBottoneApplicazione(%1)").arg(v)); }
    bool GruppiTabVisibili() const override { return Gruppi; }
    void MostraGruppiTab(bool v) override
    {
        reg(QStringLiteral("MostraGruppiTab(%1)").arg(v));
        Gruppi = v;
    }
    void AggiornaBarraAvanzate() override { reg(QStringLiteral("AggiornaBarraAvanzate")); }
    // Not recorded, like ProcessaEventi below, so the expected lists do not depend on how often
    // the controller repaints.
    void Ridisegna() override {}
    void ProcessaEventi() override {}
    void Chiudi() override { reg(QStringLiteral("Chiudi")); }
    void Minimizza() override { reg(QStringLiteral("Minimizza")); }
    void SetSkinForm(QObject *f) override { reg(QStringLiteral("SetSkinForm(%1)").arg(f->objectName())); }
    QImage CatturaFinestra() override { return {}; }
};

struct TEvento {
    quint32 msg;
    int w, l;
    // Lets whole lists of events be compared with EXPECT_EQ.
    bool operator==(const TEvento &) const = default;
};

// A controller on its own bus whose edition records the events it receives.
struct TBanco {
    // The view and the bus are declared before the controller because it is built with references
    // to them. Members are destroyed in reverse order, so both are still alive when the controller
    // goes.
    TVistaRegistrata vista;
    TBusFinestra bus;
    TComandiMain comandi{vista, &bus};
    QList<TEvento> edizione;
    TBanco()
    {
        // Records the event and answers 0; a test that needs another reply or an exception assigns
        // its own handler, after which `edizione` stays empty.
        comandi.HandleEvent = [this](quint32 m, int w, int l, THandleEventParams &) {
            edizione << TEvento{m, w, l};
            return 0;
        };
        // The current declarant is global and would leak from one test into the next. A test that
        // needs one must set it after building the bench, since this line clears it.
        PrgConf.CurrDich = {};
        PrgConf.SelGruppo.Visibile = false;
    }
};

void attendiCoda()
{
    // Two passes, so that work queued while the first one runs gets its turn as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(ComandiMain, ComandiDellaFinestraPoiAllEdizione)
{
    struct Caso {
        int id;
        // Texts of the declarant box and the group box, followed by the code of the declarant
        // already open. Blanks around the group are dropped, so " G01 " opens G01, and a declarant
        // box holding blanks opens nothing.
        QString dichiarante, gruppo, corrente;
        QStringList chiamate;
        // False in one case: 50055 with no declarant open. The validation succeeds there, but the
        // current code is still empty afterwards, so neither the status update nor the edition is
        // reached. A blank box at 50061, by contrast, does not stop the event.
        bool passaAdEdizione;
    } casi[] = {
        {50053, {}, {}, {}, {"ApriDichiarante"}, true},
        {50054, {}, {}, {}, {"ApriAnagraficaCentrale"}, true},
        {50057, {}, {}, {}, {"ComandoEspandiLista"}, true},
        {50061, "01234567897_1", {}, {}, {"ApriMaskForm(-1,99,0,1,01234567897)"}, true},
        // A name typed in the box becomes its code, cut to the real code.
        {50062, "ROSSI & BIANCHI", {}, {}, {"ApriMaskForm(-1,98,0,1,01234567897)"}, true},
        {50061, "  ", {}, {}, {}, true},
        {50063, {}, " G01 ", {}, {"ApriMaskForm(-1,99,0,1,G01)"}, true},
        {50064, {}, "G01", {}, {"ApriMaskForm(-1,98,0,1,G01)"}, true},
        {50055, {}, {}, {}, {"ConvalidaDichiarante(1,1)"}, false},
        {50055, {}, {}, "01234567897", {"ConvalidaDichiarante(1,1)", "ComandoAggiornaStati"}, true},
        {50056, {}, {}, "01234567897", {"ConvalidaDichiarante(1,1)", "ComandoRimuoviFlagDaRivedere"}, true},
        {50104, {}, {}, {}, {}, true},
        {1305, {}, {}, {}, {}, true},  // the edition's own command
    };
    for (const Caso &c : casi) {
        TBanco b;
        b.vista.Dichiarante = c.dichiarante;
        b.vista.Gruppo = c.gruppo;
        // Has to follow the construction of the bench, which resets CurrDich.
        PrgConf.CurrDich.CodFiscEsteso = c.corrente;
        EXPECT_EQ(b.comandi.DoHandleEvent(MSG_ON_MENU, c.id, 7), 0) << c.id;
        EXPECT_EQ(b.vista.Chiamate, c.chiamate) << c.id;
        // The edition must receive the same id and the same 7 in the last parameter, unchanged by
        // the controller's own handling.
        const QList<TEvento> attesi = c.passaAdEdizione ? QList<TEvento>{{MSG_ON_MENU, c.id, 7}} : QList<TEvento>{};
        EXPECT_EQ(b.edizione, attesi) << c.id;
    }
    PrgConf.CurrDich = {};
}

TEST(ComandiMain, EccezioneDelGestoreRiportataERisposta)
{
    TMessaggiScriptati host;
    TBanco b;
    // Replaces the recording handler; the exception must be caught inside DoHandleEvent and turned
    // into the answer -1.
    b.comandi.HandleEvent = [](quint32, int, int, THandleEventParams &) -> int { throw std::runtime_error("guasto nel comando"); };
    EXPECT_EQ(b.comandi.DoHandleEvent(MSG_ON_MENU, 1305, 3), -1);
    ASSERT_EQ(host.Mostrati.size(), 1);
    // Before start-up the report is a plain message box holding the whole text.
    const QString rapporto = host.Mostrati[0].Contenuto + host.Mostrati[0].Dettagli;
    // The report carries the message number and both parameters, so the failing command can be
    // identified from the text alone.
    for (const char *riga : {"guasto nel comando", "DoHandleEvent (TMainForm)", "Msg: 80", "WParam: 1305", "LParam: 3"})
        EXPECT_TRUE(rapporto.contains(QLatin1String(riga))) << riga;
    // The window keeps working: the next command goes through.
    b.comandi.HandleEvent = [](quint32, int, int, THandleEventParams &) { return 5; };
    EXPECT_EQ(b.comandi.DoHandleEvent(MSG_ON_MENU, 1305, 0), 5);
}

TEST(ComandiMain, DichiarazioneVerificataEStatiQuadri)
{
    {
        TBanco b;
        // Parameter 1 disables the four commands that open a mask, and 0 enables them again. Both
        // events still go on to the edition.
        b.comandi.DoHandleEvent(MSG_DICHIARAZIONE_VERIFICATA, 1, 0);
        b.comandi.DoHandleEvent(MSG_DICHIARAZIONE_VERIFICATA, 0, 0);
        EXPECT_EQ(b.vista.Chiamate, (QStringList{"AbilitaComando(50061,0)", "AbilitaComando(50062,0)", "AbilitaComando(50063,0)",
                                                 "AbilitaComando(50064,0)", "AbilitaComando(50061,1)", "AbilitaComando(50062,1)",
                                                 "AbilitaComando(50063,1)", "AbilitaComando(50064,1)"}));
        EXPECT_EQ(b.edizione.size(), 2);
    }
    struct {
        bool pannello;
        QString corrente;
        int param;
        // Whether the section information is refreshed, and whether the event reaches the edition.
        // With 50058 both need a visible panel and an open declarant; parameter 1 is passed on
        // without either.
        bool aggiorna, passa;
    } casi[] = {
        {false, "01234567897", 50058, false, false},  // another tab: the panel is hidden
        {true, {}, 50058, false, false},
        {true, "01234567897", 50058, true, true},
        {false, {}, 1, false, true},
    };
    for (const auto &c : casi) {
        TBanco b;
        b.vista.Pannello = c.pannello;
        PrgConf.CurrDich.CodFiscEsteso = PrgConf.CurrDich.CodFiscReale = c.corrente;
        EXPECT_EQ(b.comandi.DoHandleEvent(MSG_STATO_QUADRI, c.param, 0), 0);
        EXPECT_EQ(b.vista.Chiamate.contains(QStringLiteral("AggiornaInfoSQ")), c.aggiorna);
        EXPECT_EQ(b.edizione.size(), c.passa ? 1 : 0);
    }
    PrgConf.CurrDich = {};
}

TEST(ComandiMain, ClickDaAltraTabSenzaConvalidaDaCompilazioneConvalidaPrima)
{
    {
        TBanco b;
        // Starts at true, so the later check fails if the handler is not called or the groups are
        // still visible during the command.
        bool gruppiDuranteComando = true;
        b.comandi.HandleEvent = [&](quint32, int, int, THandleEventParams &) {
            gruppiDuranteComando = b.vista.Gruppi;
            return 0;
        };
        b.comandi.ClickItem(1305, 0);
        EXPECT_FALSE(gruppiDuranteComando);
        // The groups are hidden just for the length of the command and come back when it ends.
        EXPECT_TRUE(b.vista.Gruppi);
        EXPECT_FALSE(b.vista.Chiamate.join(',').contains(QLatin1String("Convalida")));
    }
    {
        // A command that moves to "Compilazione" gets the groups back too.
        TBanco b;
        b.comandi.HandleEvent = [&](quint32, int, int, THandleEventParams &) {
            // Plays a command that changes the active tab while it runs, so the controller has to
            // restore the groups although the tab is no longer the one it started from.
            b.vista.TabCompilazione = b.vista.Pannello = true;
            return 0;
        };
        b.comandi.ClickItem(1305, 0);
        EXPECT_TRUE(b.vista.Gruppi);
    }
    {
        TBanco b;
        b.vista.TabCompilazione = true;
        b.vista.Convalida = false;
        b.comandi.ClickItem(1305, 0);
        // A refused validation puts the focus back on the declarant box and ends there; the
        // command does not reach the edition.
        EXPECT_EQ(b.vista.Chiamate, (QStringList{"ConvalidaDichiarante(0,1)", "FocusDichiarante"}));
        EXPECT_TRUE(b.edizione.isEmpty());
        b.vista.Convalida = true;
        b.comandi.ClickItem(1305, 4);
        EXPECT_EQ(b.edizione, (QList<TEvento>{{MSG_ON_MENU, 1305, 4}}));
        // An item with id 0 carries no command, so the count stays at 1.
        b.comandi.ClickItem(0, 0);
        EXPECT_EQ(b.edizione.size(), 1);
    }
}

TEST(ComandiMain, BusPostatoDopoInviatoSubito)
{
    TBanco b;
    // Posta queues the message for the event loop, so nothing is visible yet; Invia, a few lines
    // below, runs the handler before it returns. That is why the message sent last is handled
    // first.
    b.bus.Posta(WM_CHIUDI_MAINFORM);
    b.bus.Posta(WM_STATO_QUADRI, 7, 8);
    EXPECT_TRUE(b.vista.Chiamate.isEmpty());
    EXPECT_TRUE(b.edizione.isEmpty());
    EXPECT_TRUE(b.bus.Invia(WM_APRI_QUADRO_RIGA_COMANDO));
    EXPECT_EQ(b.vista.Chiamate, QStringList{"ApriQuadroDaRigaComando"});
    attendiCoda();
    EXPECT_EQ(b.vista.Chiamate, (QStringList{"ApriQuadroDaRigaComando", "Chiudi"}));
    // The bus message reaches the edition as the matching event with 7 and 8 intact. The view
    // records no refresh, since its panel is hidden.
    EXPECT_EQ(b.edizione, (QList<TEvento>{{MSG_STATO_QUADRI, 7, 8}}));

    b.vista.Chiamate.clear();
    // Sent messages split two ways: this one ends in a call on the view, the next one goes to the
    // edition as an event.
    b.bus.Invia(WM_AFTER_FREE_MASKFORM, 22, 1);
    b.bus.Invia(WM_MODIFICA_AU, 1, 2);
    EXPECT_EQ(b.vista.Chiamate, QStringList{"AfterFreeMaskForm(22,1)"});
    EXPECT_EQ(b.edizione.last(), (TEvento{MSG_MODIFICA_AU, 1, 2}));

    // A window freed before its skin message is never touched.
    auto *finestra = new QObject;
    finestra->setObjectName(QStringLiteral("maschera"));
    b.bus.Posta(WM_SET_SKIN_FORM, 0, 0, finestra);
    // Left without a name on purpose: if it were handled, the view would record an extra
    // "SetSkinForm()", which the count of 1 over the filtered list would catch.
    auto *liberata = new QObject;
    b.bus.Posta(WM_SET_SKIN_FORM, 0, 0, liberata);
    delete liberata;
    attendiCoda();
    EXPECT_EQ(b.vista.Chiamate.last(), QStringLiteral("SetSkinForm(maschera)"));
    EXPECT_EQ(b.vista.Chiamate.count(QStringLiteral("SetSkinForm(maschera)")), 1);
    EXPECT_EQ(b.vista.Chiamate.filter(QStringLiteral("SetSkinForm")).size(), 1);
    delete finestra;
    // A number without a handler is reported with false rather than silently accepted.
    EXPECT_FALSE(b.bus.Invia(WM_USER + 999));
}

TEST(ComandiMain, TabCompilazioneEAperturaDelPannello)
{
    TBanco b;
    b.comandi.CambioTab(true);
    // The tab and the application button change at once. The panel follows through the queue, so
    // it is not in this list.
    EXPECT_EQ(b.vista.Chiamate, (QStringList{"MostraTabCompilazione(1)", "MostraBottoneApplicazione(0)"}));
    attendiCoda();  // the posted WM_USER+115
    EXPECT_TRUE(b.vista.Pannello);
    EXPECT_TRUE(b.vista.Chiamate.contains(QStringLiteral("MostraPannelloQuadri")));
    // The box is empty here, so there is no code to validate and the focus goes to it.
    EXPECT_EQ(b.vista.Chiamate.last(), QStringLiteral("FocusDichiarante"));

    // the code the box kept from the last session is opened with the panel, not shown over a tree
    // of empty sections
    b.vista.Chiamate.clear();
    b.comandi.CambioTab(false);
    b.vista.Chiamate.clear();
    // The recording view does not hide its panel when the declarant is closed, so the test resets
    // the flag by hand to make the next change of tab open it again.
    b.vista.Pannello = false;
    b.vista.Dichiarante = QStringLiteral("01234567897");
    b.comandi.CambioTab(true);
    attendiCoda();
    EXPECT_TRUE(b.vista.Chiamate.contains(QStringLiteral("ConvalidaDichiarante(0,0)"))) << b.vista.Chiamate.join(u' ').toStdString();
    b.vista.Dichiarante.clear();

    // with a declarant open, another tab leaves it and its tab of commands where they are
    b.vista.Chiamate.clear();
    // The open declarant makes the difference: with this code set, leaving the tab makes no call
    // at all, while the same call after the reset closes and hides.
    PrgConf.CurrDich.CodFiscEsteso = QStringLiteral("01234567897");
    b.comandi.CambioTab(false);
    EXPECT_TRUE(b.vista.Chiamate.isEmpty()) << b.vista.Chiamate.join(u' ').toStdString();
    PrgConf.CurrDich = {};

    b.vista.Chiamate.clear();
    b.comandi.CambioTab(false);
    EXPECT_EQ(b.vista.Chiamate, (QStringList{"ChiudiDichiarante", "MostraTabCompilazione(0)", "MostraBottoneApplicazione(1)"}));

    // WM_USER+112: the code cut at its first blank, the panel opened at once, then the list.
    b.vista.Chiamate.clear();
    b.vista.Pannello = false;
    // Called directly and checked without running the queue, so the panel has to be opened within
    // the call and not by a posted message.
    b.comandi.AutoApriDichiarante(QStringLiteral("01234567897 ROSSI"), true);
    EXPECT_EQ(b.vista.Chiamate.mid(0, 2), (QStringList{"ChiudiDichiarante", "ImpostaDichiarante(01234567897)"}));
    EXPECT_TRUE(b.vista.Chiamate.contains(QStringLiteral("MostraPannelloQuadri")));
    EXPECT_EQ(b.vista.Chiamate.last(), QStringLiteral("ApriDichiarante"));
}

TEST(ComandiMain, ComandoNascosto)
{
    struct {
        int bottone;
        QString testo;
        // The number the edition should receive. A text that is not a number, an empty one and "0"
        // all raise nothing, while a negative one such as -3 is passed on.
        int atteso;  // 0: nothing raised
    } casi[] = {{100, "42", 42}, {100, " 7 ", 7}, {100, "-3", -3}, {100, "abc", 0}, {100, "0", 0}, {100, "", 0}, {101, "42", 0}};
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        // Button 100 confirms the prompt. With 101 the text 42 is still returned by the host, and
        // the controller must ignore it.
        host.Rispondi(c.bottone, false, c.testo);
        TBanco b;
        b.comandi.ComandoNascosto();
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Inserire codice comando"));
        // The code is typed in a masked field, so it does not show on the screen.
        EXPECT_EQ(host.Mostrati[0].TipoInput, TInputType::itPassword);
        const QList<TEvento> attesi = c.atteso ? QList<TEvento>{{MSG_COMANDO_NASCOSTO, c.atteso, 0}} : QList<TEvento>{};
        EXPECT_EQ(b.edizione, attesi) << c.testo.toStdString();
    }
}

TEST(ComandiMain, TestoHelpEElencoImmobiliVuoto)
{
    // The programme's version and date come from PrgConf, while the library line is the same
    // whatever is set here.
    PrgConf.AppInfo.Build = QStringLiteral("1.2.3.4");
    PrgConf.AppInfo.UltimaModifica = QStringLiteral("02/05/2025");
    EXPECT_EQ(TComandiMain::TestoHelp(),
              (QStringList{"Versione programma: 1.2.3.4 del 02/05/2025", "Versione libreria: 04.12.2023"}));
    TMessaggiScriptati host;
    TBanco b;
    b.comandi.ClickElencoImmobili(true);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringLiteral("Elenco immobili da visura non presente in tabella\r\nPer popolare la tabella elenco "
                             "terreni/fabbricati,\r\nè necessario effettuare l'operazione di acquisto elenco immobili,\r\n"
                             "attraverso il menù \"Nuova richiesta\""));
    // With the validation refused the list is not looked up, so the number of messages stays at 1
    // and the focus returns to the box.
    b.vista.Convalida = false;
    b.comandi.ClickElencoImmobili(false);
    EXPECT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(b.vista.Chiamate.last(), QStringLiteral("FocusDichiarante"));
}

TEST(ComandiMain, SitoInternetSoloIndirizziWeb)
{
    struct {
        const char *sito, *aperto;
    } casi[] = {{"https://www.marendil.it", "https://www.marendil.it"},
                {"www.marendil.it", "https://www.marendil.it"},
                {"file:///etc/passwd", ""},
                {"javascript:alert(1)", ""},
                {"", ""}};
    for (const auto &c : casi) {
        TBanco b;
        QString aperto;
        // Takes the place of the system call, so no browser starts and the exact address can be
        // compared.
        b.comandi.ApriDocumento = [&](const QString &f) {
            aperto = f;
            return true;
        };
        PrgConf.Copyright.Sito = QString::fromUtf8(c.sito);
        b.comandi.ClickSitoInternet();
        EXPECT_EQ(aperto, QString::fromUtf8(c.aperto)) << c.sito;
    }
    PrgConf.Copyright.Sito.clear();
}

namespace {
// An installation folder with one program, and a menu file.
struct TInstallazione {
    // Removed with its contents when the object goes, so a test must keep the installation alive
    // while it uses the paths below.
    QTemporaryDir radice;
    QString app, menu;
    TInstallazione()
    {
        app = radice.path() + QStringLiteral("/App/");
        QDir().mkpath(app);
        scriviProgramma(app + QStringLiteral("prog1"));
        // Executable like prog1 but one level above the programs' folder, so its location is what
        // sets it apart.
        scriviProgramma(radice.path() + QStringLiteral("/fuori"));
        menu = radice.path() + QStringLiteral("/MenuApps-" EDIZIONE_ANNO ".txt");
        QFile f(menu);
        f.open(QIODevice::WriteOnly);
        // A section with "*" in its name is a group: the part after it becomes the caption, and
        // the numbered keys give the order of the codes. Each code then has a section with its
        // description and the file to run. The data includes a gap in the numbering, a program
        // that does not exist and a path leading out of the folder.
        f.write("[Dichiarazioni*Redditi]\r\n1=KQW\r\n2=ABC\r\n3=AGG\r\n4=XYZ\r\n5=ESC\r\n\r\n"
                "[Altri prodotti]\r\n1=ABC\r\n\r\n"
                "[Servizi * Contabilità]\r\n1=ABC\r\n3=XYZ\r\n\r\n"
                "[ABC]\r\nDescr=Prodotto ABC\r\nExeName=prog1\r\n[XYZ]\r\nDescr=Manca\r\nExeName=mancante\r\n"
                "[ESC]\r\nExeName=../fuori\r\n[KQW]\r\nExeName=redditi-sp\r\n");
        f.close();
        // The gallery reads these global settings, so they must be in place before
        // AggiornaProceduteInstallate is called.
        PrgConf.Dirs.App = app;
        PrgConf.Apps.FileNameMenu = menu;
        PrgConf.FileSemaforo.NomeFile = radice.path() + QStringLiteral("/semaforo.txt");
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    }
    static void scriviProgramma(const QString &nome)
    {
        QFile p(nome);
        p.open(QIODevice::WriteOnly);
        p.write("#!/bin/sh\n");
        p.close();
        // A newly written file has no execute permission, so it is added to make the file look
        // like a program.
        p.setPermissions(p.permissions() | QFile::ExeOwner);
    }
};
} // namespace

TEST(ComandiMain, GalleriaDalFileMenu)
{
    TInstallazione inst;
    const QList<TGruppoProcedure> gruppi = AggiornaProceduteInstallate();
    // Two groups come from three listing sections.
    ASSERT_EQ(gruppi.size(), 2);  // the section without "*" gives no group
    EXPECT_EQ(gruppi[0].Caption, QStringLiteral("Redditi"));
    EXPECT_EQ(gruppi[1].Caption, QStringLiteral("Contabilità"));
    // The service code is never shown; a missing position is skipped.
    QStringList codici;
    for (const TVoceProcedura &v : gruppi[0].Voci)
        codici << v.Codice;
    // AGG, at position 3, is the code left out, so XYZ and ESC move up and the indexes used below
    // are 0 to 3.
    EXPECT_EQ(codici, (QStringList{"KQW", "ABC", "XYZ", "ESC"}));
    // The numbering is 1 and 3 here; the gap at 2 does not end the reading, or XYZ would be lost.
    EXPECT_EQ(gruppi[1].Voci.size(), 2);
    const TVoceProcedura &kqw = gruppi[0].Voci[0], &abc = gruppi[0].Voci[1], &xyz = gruppi[0].Voci[2], &esc = gruppi[0].Voci[3];
    // this edition is the program running
    EXPECT_TRUE(kqw.Selezionata);
    EXPECT_TRUE(kqw.Abilitata);
    EXPECT_TRUE(kqw.InEsecuzione);
    // The entry of the running edition shows the path of the current process, not the "redditi-sp"
    // written in the menu file.
    EXPECT_EQ(kqw.Hint, QCoreApplication::applicationFilePath());
    EXPECT_TRUE(abc.Abilitata);
    EXPECT_EQ(abc.Descrizione, QStringLiteral("Prodotto ABC"));
    EXPECT_EQ(abc.Hint, inst.app + QStringLiteral("prog1"));
    // Its file does not exist, so the entry stays in the list but is disabled and gets the default
    // image.
    EXPECT_FALSE(xyz.Abilitata);
    EXPECT_EQ(xyz.ImageIndex, ImmagineProceduraPredefinita);
    // A program outside the installation's folder counts as missing.
    EXPECT_FALSE(esc.Abilitata);

    PrgConf.Apps.FileNameMenu = inst.radice.path() + QStringLiteral("/nessuno.txt");
    // A menu file that cannot be found gives an empty gallery, not an error.
    EXPECT_TRUE(AggiornaProceduteInstallate().isEmpty());
}

TEST(ComandiMain, GalleriaDalFileMenuScrittoAllAvvio)
{
    TInstallazione inst;
    // Removes the prepared menu so that AggiornaFileMenuApp has to create the file from the
    // identity in PrgConf. The gallery read back then holds a single group with this edition
    // alone.
    QFile::remove(inst.menu);
    PrgConf.AppInfo.ExeName = QStringLiteral("redditi-sp");
    PrgConf.AppInfo.UltimaModifica = QStringLiteral("02/05/2025");
    AggiornaFileMenuApp();
    const QList<TGruppoProcedure> gruppi = AggiornaProceduteInstallate();
    ASSERT_EQ(gruppi.size(), 1);
    EXPECT_EQ(gruppi[0].Caption, QStringLiteral("Dichiarazioni Fiscali"));
    ASSERT_EQ(gruppi[0].Voci.size(), 1);
    EXPECT_EQ(gruppi[0].Voci[0].Codice, QStringLiteral("KQW"));
    EXPECT_TRUE(gruppi[0].Voci[0].Selezionata);
    EXPECT_FALSE(gruppi[0].Voci[0].Descrizione.isEmpty());
}

TEST(ComandiMain, AvvioDiUnaProceduraInstallata)
{
    TInstallazione inst;
    const QList<TGruppoProcedure> gruppi = AggiornaProceduteInstallate();
    ASSERT_FALSE(gruppi.isEmpty());
    QList<QStringList> avvii;
    // AmbienteProcedure returns a shared object by reference, so its functions are copied here and
    // put back at the end of the test.
    TAmbienteProcedure precedente = AmbienteProcedure();
    AmbienteProcedure().InEsecuzione = [](const QString &) { return false; };
    AmbienteProcedure().Avvia = [&](const QString &p, const QStringList &a) {
        // Stores the program path followed by its arguments as one list, so a whole launch is
        // compared at once. Nothing is really started.
        avvii << (QStringList{p} + a);
        return true;
    };
    const QString pid = QString::number(QCoreApplication::applicationPid());
    TMessaggiScriptati host;
    TBanco b;
    const TVoceProcedura &abc = gruppi[0].Voci[1];
    b.vista.Pannello = true;
    // A name rather than a code: with the panel visible it must reach the other program as
    // /CF=01234567897_1. The suffix is kept here, while the mask commands cut it off.
    b.vista.Dichiarante = QStringLiteral("ROSSI & BIANCHI");
    b.comandi.ClickProcedura(abc);
    // With the panel hidden the box still holds the name, but no /CF argument is passed.
    b.vista.Pannello = false;
    b.comandi.ClickProcedura(abc);
    // This edition itself and a missing program start nothing.
    b.comandi.ClickProcedura(gruppi[0].Voci[0]);
    b.comandi.ClickProcedura(gruppi[0].Voci[2]);
    EXPECT_EQ(avvii, (QList<QStringList>{{inst.app + "prog1", "/CF=01234567897_1", "/RUNHANDLE=" + pid},
                                         {inst.app + "prog1", "/RUNHANDLE=" + pid}}));
    // One message for two refused clicks: the missing program is reported, while a click on the
    // running edition passes in silence.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Applicazione non trovata\r\n") + inst.app + QStringLiteral("mancante"));
    AmbienteProcedure() = precedente;
}

TEST(ComandiMain, DesktopControlSoloDallaCartellaDeiProgrammi)
{
    TInstallazione inst;
    struct {
        QString nome;
        // True for a plain name inside the programs' folder. An absolute path and one with ".."
        // both point to an existing executable outside it and are refused like a missing file.
        bool avviato;
    } casi[] = {{QStringLiteral("prog1"), true},
                {inst.radice.path() + QStringLiteral("/fuori"), false},
                {QStringLiteral("../fuori"), false},
                {QStringLiteral("mancante"), false}};
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        TBanco b;
        QList<QStringList> avvii;
        // Says that the program is not running yet, so the controller goes on to the launch.
        b.comandi.ProgrammaAttivo = [](const QString &) { return false; };
        b.comandi.AvviaProgramma = [&](const QString &p, const QStringList &a) {
            avvii << (QStringList{p} + a);
            return true;
        };
        PrgConf.DesktopControl.FileName = c.nome;
        b.comandi.DoHandleEvent(MSG_ON_MENU, CMD_DESKTOP_CONTROL, 0);
        if (c.avviato) {
            EXPECT_EQ(avvii, QList<QStringList>{{inst.app + QStringLiteral("prog1")}});
            // The main window is minimised after a successful launch.
            EXPECT_EQ(b.vista.Chiamate, QStringList{"Minimizza"});
            EXPECT_TRUE(host.Mostrati.isEmpty());
        } else {
            EXPECT_TRUE(avvii.isEmpty()) << c.nome.toStdString();
            ASSERT_EQ(host.Mostrati.size(), 1);
            EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Applicazione non trovata")));
        }
        // The edition receives the command whether or not the program was started.
        EXPECT_EQ(b.edizione.size(), 1);
    }
    PrgConf.DesktopControl.FileName.clear();
}

TEST(ComandiMain, UnaSecondaFinestraTieneIlBus)
{
    TBusFinestra bus;
    TVistaRegistrata prima, seconda;
    // Held by a pointer so that it can be destroyed before the second controller, against the
    // order in which they were built.
    auto vecchio = std::make_unique<TComandiMain>(prima, &bus);
    TComandiMain nuovo(seconda, &bus);
    // The second controller has taken over the bus by now, so the destructor of the first must not
    // remove handlers that are no longer its own. If it did, the message below would find nobody
    // and Invia would return false.
    vecchio.reset();  // the first window freed after the second was built
    EXPECT_TRUE(bus.Invia(WM_CHIUDI_MAINFORM));
    EXPECT_EQ(seconda.Chiamate, QStringList{"Chiudi"});
    // The first view must receive nothing: its controller is gone, and a call through an old
    // handler would use a destroyed object.
    EXPECT_TRUE(prima.Chiamate.isEmpty());
}
