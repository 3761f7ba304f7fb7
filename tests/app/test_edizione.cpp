// The edition's answers to the framework's events, its menu ids, commands and recalculation
// chain, against recording fakes of the subsystems it reaches.

#include "archiviodichiaranti.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "serviziregistrati.h"

#include "app/core/edizione/comandiedizione.h"
#include "foundation/core/finestre/barrastato.h"
#include "app/core/edizione/edizione.h"
#include "app/core/edizione/proceduraimmobili.h"
#include "app/core/dichiarante/statoquadri.h"
#include "app/core/avvio/versioneapp.h"
#include "database/core/sql/campi.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/sistema/tracelog.h"
#include "support/finestradbgridprova.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// Sends one event to the edition with a fresh parameter block and returns the handler's outcome, 0
// in the handled cases below and -1 when a start is stopped. The block is local, so whatever a
// handler writes in it is lost to the tests, which look at the recorded calls, the messages and
// the database instead.
int evento(quint32 msg, int w = 0, int l = 0)
{
    THandleEventParams p;
    return EdizioneHandleEvent(msg, w, l, p);
}

TEST(EdizioneMenu, OgniIdDiMenuApreIlSuoQuadro)
{
    // attese is the complete list of calls in order, not a sample. With only flag 5 set, id 900
    // asks for flag 4 and stops there; with flag 4 set, the same question is followed by the
    // opening of section 79.
    struct Caso {
        int id;
        QList<int> flag;  // cover-page flags set
        QStringList attese;
    } casi[] = {
        {101, {}, {"ApriQuadro(3)"}},
        {102, {}, {"ApriQuadro(22)"}},
        {107, {}, {"ApriQuadro(4)"}},
        {132, {}, {"ApriQuadro(16)"}},
        {1106, {}, {"ApriQuadro(38)"}},
        {1122, {}, {"ApriQuadro(21)"}},
        // flag-gated sections: the warning is asked for, and without the flag nothing opens
        {403, {}, {"Flag(2,1)"}},
        {403, {2}, {"Flag(2,1)", "ApriQuadro(92)"}},
        {410, {2, 4}, {"Flag(5,1)"}},
        {410, {5}, {"Flag(5,1)", "ApriQuadro(95)"}},
        {411, {5}, {"Flag(5,1)", "ApriQuadro(96)"}},
        {900, {5}, {"Flag(4,1)"}},
        {900, {4}, {"Flag(4,1)", "ApriQuadro(79)"}},
        {315, {}, {"Terreni"}},
        {316, {}, {"Fabbricati"}},
        {999, {}, {"AnagraficaDichiarante"}},
        // summaries of the work tables: the fake fills the table, the grid shows key2 and the values
        {110, {}, {"Genera(0,#terreniirpef)", "Riepilogo(#terreniirpef,18)"}},
        {112, {}, {"Genera(1,#fabbricatiirpef)", "Riepilogo(#fabbricatiirpef,19)"}},
        {118, {}, {"Genera(2,#fabbricatiirpef)", "Riepilogo(#fabbricatiirpef,13)"}},
        // inert ids
        {103, {}, {}},
        {113, {}, {}},
        {119, {}, {}},
        {4242, {}, {}},
    };
    // The fakes are built again for each row, so flags and recorded calls of one id cannot reach
    // the next. Inert ids must leave both lists empty, calls and messages alike.
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        TServiziRegistrati servizi;
        servizi.FlagImpostati = QSet<int>(c.flag.begin(), c.flag.end());
        ApriQuadroDaMenu(c.id);
        EXPECT_EQ(servizi.Chiamate, c.attese) << c.id;
        EXPECT_TRUE(host.Mostrati.isEmpty()) << c.id;
    }
    // Id 518 stays out of the table because it is expected to speak: it calls no service and shows
    // a message, while the loop demands silence.
    TMessaggiScriptati host;
    TServiziRegistrati servizi;
    ApriQuadroDaMenu(518);
    EXPECT_TRUE(servizi.Chiamate.isEmpty());
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Quadro abilitato con il prossimo aggiornamento")});
}

// Here the setup is what is left out: without a TServiziRegistrati no recording service is
// installed. Each of the two entry points must then give one warning, so the recalculation, which
// has five steps, warns once and not five times.
TEST(EdizioneMenu, SenzaQuadriInstallatiUnSoloAvviso)
{
    TMessaggiScriptati host;
    ApriQuadroDaMenu(102);
    EXPECT_FALSE(EseguiRicalcolo());
    // The count is asserted, not just expected, because Mostrati[0] is indexed further down and an
    // empty list must end the test first.
    ASSERT_EQ(host.Mostrati.size(), 2);
    for (const auto &m : host.Mostrati)
        EXPECT_TRUE(m.Contenuto.startsWith(QStringLiteral("Funzione non ancora disponibile"))) << m.Contenuto.toStdString();
    // The warning carries the section number and not the menu id: 102 was asked for, and 22 is
    // what that id opens.
    EXPECT_TRUE(host.Mostrati[0].Contenuto.endsWith(QStringLiteral("Apertura del quadro n. 22")));
}

TEST(EdizioneMenu, RicalcoloSempreCompletoNellOrdine)
{
    // The order matters and the outcome texts follow it: 22 is reported as RN, 24 as RO parte 2
    // (soci), 25 as RX, 38 as the instalment options, and 3, the cover page, comes last.
    const QStringList catena{"RicalcolaQuadro(22)", "RicalcolaQuadro(24)", "RicalcolaQuadro(25)", "RicalcolaQuadro(38)",
                             "RicalcolaQuadro(3)"};
    TMessaggiScriptati host;
    TServiziRegistrati servizi;
    QStringList stato;
    // Each write is kept as index:text, so the "2:" in the expected strings also checks which
    // panel was written. The function holds a reference to the local stato and has to be removed
    // before the test ends.
    ImpostaScriviStatusBar([&](int indice, const QString &testo) { stato << QStringLiteral("%1:%2").arg(indice).arg(testo); });
    EXPECT_TRUE(EseguiRicalcolo());
    EXPECT_EQ(servizi.Prendi(), catena);
    // the outcome line says what was done, and so does the message
    EXPECT_EQ(stato, QStringList{QStringLiteral("2:Ricalcolo: operazione completata (RN, RO parte 2 (soci), RX, opzioni di "
                                                "rateizzazione, frontespizio)")});
    // The message list is never emptied in this test, so its size grows with every run: 1 here, 2
    // after the failed chain, 3 after the menu command.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Informazione);
    EXPECT_EQ(host.Testi()[0], QStringLiteral("Ricalcolo completato.\r\n\r\nRN: ricalcolato\r\n"
                                              "RO parte 2 (soci): ricalcolate le quote di 1 socio\r\nRX: ricalcolato\r\n"
                                              "opzioni di rateizzazione: ricalcolato\r\nfrontespizio: ricalcolato"));
    // Only the status lines are cleared, so that the next comparison sees the line of the second
    // run alone.
    stato.clear();
    // a failed step does not stop the following ones, but the chain reports it, and so do the line
    // and the message, which the user sees also when not asked for the outcome
    servizi.QuadriFalliti = {24};
    // With false the caller asks not to be told the outcome; that silences a success only. The
    // return value is false because section 24 failed, although the calls recorded are still all
    // five.
    EXPECT_FALSE(EseguiRicalcolo(false));
    EXPECT_EQ(servizi.Prendi(), catena);
    EXPECT_EQ(stato, QStringList{QStringLiteral("2:Ricalcolo: operazione non completata, non ricalcolati: RO parte 2 (soci)")});
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_EQ(host.Mostrati[1].Icona, TIconaDialogo::Attenzione);
    // The failed step must appear twice, in the summary at the top and at its own place in the
    // list. Comparing the start is enough for this, as the remaining lines have the same wording
    // as in the successful run.
    EXPECT_TRUE(host.Testi()[1].startsWith(QStringLiteral("Ricalcolo non completato: non ricalcolati RO parte 2 (soci).\r\n\r\n"
                                                          "RN: ricalcolato\r\nRO parte 2 (soci): non ricalcolato\r\n")))
        << host.Testi()[1].toStdString();
    // Takes the function away while stato still exists; the recalculation that follows writes to
    // the status bar again and must not go through the captured reference.
    ImpostaScriviStatusBar({});
    // through event 80, followed by the common dispatcher which does not know the id
    EXPECT_EQ(evento(MSG_ON_MENU, CmdRicalcolo), 0);
    // QuadriFalliti still holds 24, so this run fails too, yet the event returned 0: the menu
    // command reports a failed chain by its message and not by its return value.
    EXPECT_EQ(servizi.Prendi(), catena);
    EXPECT_EQ(host.Mostrati.size(), 3);
}

TEST(EdizioneMenu, ComandiDellEdizioneEComuni)
{
    // Ids 9101 and 50007 stand for commands that have nothing to do here: no service is called and
    // no message is shown.
    struct Caso {
        int id;
        QStringList attese;
    } casi[] = {
        {CmdModelliFiscali, {"Modelli(1)"}},
        {CmdStampaModelli, {"Modelli(0)"}},
        {CmdProspettoQuote, {"ProspettoQuote"}},
        {CmdTabellaStudi, {"TabellaStudi"}},
        {CmdRicalcoloRO2Soci, {"RicalcolaQuadro(24)"}},
        {CmdQuoteSociRH, {"PassaQuoteSociRH"}},
        {CmdGeneraTelematico, {"TelematicoKQW"}},
        {CmdControlloEntratel, {"ControlloEntratel"}},
        {CmdTabellaIntermediari, {"Intermediari"}},
        {CmdRegistroTelematici, {"RegistroTelematici"}},
        {CmdImportaFileScambio, {"FormAscii"}},
        {CmdControlloElementi, {"ControlloElementi(1)"}},
        {CmdStampePersonalizzate, {"StampePers"}},
        {9101, {}},
        {50007, {}},
    };
    for (const auto &c : casi) {
        TMessaggiScriptati host;
        TServiziRegistrati servizi;
        evento(MSG_ON_MENU, c.id);
        EXPECT_EQ(servizi.Chiamate, c.attese) << c.id;
        // the partners' recalculation alone tells its outcome
        if (c.id == CmdRicalcoloRO2Soci)
            EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Ricalcolo completato.\r\n\r\n"
                                                               "RO parte 2 (soci): ricalcolate le quote di 1 socio")});
        else
            EXPECT_TRUE(host.Mostrati.isEmpty()) << c.id;
    }
    // a window whose subsystem is not installed says so
    TMessaggiScriptati host;
    // A new recorder comes first, because it puts the services in place; the two entry points are
    // set to null only afterwards. Both commands must then name their window in a warning instead
    // of calling a null function.
    TServiziRegistrati servizi;
    ServiziTelematico().OpenFormInvii = nullptr;
    ServiziComandiComuni().CambiaDatabase = nullptr;
    evento(MSG_ON_MENU, CmdStatoInvii);
    evento(MSG_ON_MENU, CmdCambiaDatabase);
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.endsWith(QStringLiteral("Stato invii")));
    EXPECT_TRUE(host.Mostrati[1].Contenuto.endsWith(QStringLiteral("Cambia database")));
}

// The program carries neither the Agency's instructions nor the news: a command that opens one says
// which file is missing and where it looks, instead of a failure of the PDF viewer.
TEST(EdizioneMenu, IstruzioniNonInstallateDiconoFileECartella)
{
    // An empty temporary folder makes the three documents missing on every machine, whatever is
    // installed there.
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString prima = PrgConf.Dirs.PdfManuali;
    // The folder is global configuration shared with other tests. The guard puts it back also when
    // an ASSERT leaves the function early; prima is captured by reference and is declared before
    // the guard, so it outlives it.
    const auto ripristina = qScopeGuard([&prima] { PrgConf.Dirs.PdfManuali = prima; });
    // The final slash is needed because the file name is simply appended to this path, as in the
    // details checked below. The message shows the folder without it, in the platform's own
    // separators.
    PrgConf.Dirs.PdfManuali = cartella.path() + u'/';
    const QString dove = QStringLiteral("Il programma lo cerca nella cartella %1.").arg(QDir::toNativeSeparators(cartella.path()));
    const QString come = QStringLiteral("Il programma non porta con sé questo documento: per aprirlo da qui, salvarlo in "
                                        "quella cartella con questo nome.");
    // The year is joined to the file names at compile time, so the cases follow the edition.
    // documento changes only the wording, as in: Il file delle novità "NRV-KQW-...pdf" non è
    // installato.
    struct Caso {
        int id;
        QString file;
        QString documento;
    } casi[] = {
        {CmdIstruzioniRedditi, QStringLiteral("Kqw-" EDIZIONE_ANNO "-istruzioni.pdf"), QStringLiteral("delle istruzioni")},
        {CmdIstruzioniImpresa, QStringLiteral("Par-" EDIZIONE_ANNO "-impresa-istruzioni.pdf"), QStringLiteral("delle istruzioni")},
        {CmdNovita, QStringLiteral("NRV-KQW-" EDIZIONE_ANNO ".pdf"), QStringLiteral("delle novità")},
    };
    for (const Caso &c : casi) {
        TMessaggiScriptati host;
        EXPECT_EQ(evento(MSG_ON_MENU, c.id), 0);
        ASSERT_EQ(host.Mostrati.size(), 1) << c.id;
        // The two-argument form of arg replaces both places in one pass, so a percent sign inside
        // an inserted text would not be taken for another placeholder.
        EXPECT_EQ(host.Testi()[0], QStringLiteral("Il file %1 \"%2\" non è installato.\r\n").arg(c.documento, c.file) + dove +
                                       QStringLiteral("\r\n") + come);
        EXPECT_EQ(host.Dettagli()[0], QStringLiteral("Nome file: ") + PrgConf.Dirs.PdfManuali + c.file);
    }
}

// These events need no database, so this is a plain test without the session fixture. A new
// declaration opens section 3, the same one that menu id 101 opens.
TEST(EdizioneMenu, EventiSenzaArchivio)
{
    TMessaggiScriptati host;
    TServiziRegistrati servizi;
    evento(MSG_ON_NEW_DICH);
    evento(MSG_MODIFICA_AU);
    evento(MSG_BATCH_ESPORTAZIONE);
    EXPECT_EQ(servizi.Prendi(), (QStringList{"ApriQuadro(3)", "AnagraficaSelezione", "TelematicoQX"}));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

// Keeps the order of the ribbon while selecting one type, so the comparisons below check the
// sequence of tabs, groups and menu entries and not only their presence.
QStringList captions(const TListaRibbon &lista, TVoceRibbon::TTipo tipo)
{
    QStringList c;
    for (const TVoceRibbon &v : lista)
        if (v.Tipo == tipo)
            c << v.Caption;
    return c;
}

TEST(EdizioneRibbon, SchedeGruppiEBarraRapida)
{
    PrgConf.SelDich.LabelCaption = QStringLiteral("Dichiarante");
    PrgConf.Copyright = {};
    PrgConf.AppInfo.ResRicevute = 202;
    const TListaRibbon ribbon = CreaRibbonEdizione();
    EXPECT_EQ(captions(ribbon, TVoceRibbon::vrTab), (QStringList{"Home", "Stampe", "Telematico", "Archivi"}));
    EXPECT_EQ(captions(ribbon, TVoceRibbon::vrGruppo),
              (QStringList{"Documentazione", "Istruzioni Modelli", "Documenti", "Modelli", "Riepiloghi", "File telematici",
                           "Intermediario", "Altre funzionalità", "Velmora Suite", "Telematici", "Telematico", "Anagrafica unica",
                           "Dichiarante", "Operazioni su archivi", "Manutenzione", "Stampe personalizzate", "Tabelle"}));
    // the sending suite's group is there but hidden when the suite is not installed
    const auto suite = std::find_if(ribbon.begin(), ribbon.end(), [](const TVoceRibbon &v) { return v.Caption == "Velmora Suite"; });
    // Has to stop the test when the group is not found, since the next line dereferences the
    // iterator.
    ASSERT_NE(suite, ribbon.end());
    EXPECT_FALSE(suite->Visibile);
    // the publisher's group for its own installations; the import button omitted for "G" companies
    PrgConf.Copyright.CompanyName = QStringLiteral("Marendil S.r.l.");
    // Both settings are changed before one second build, so this ribbon must show the added group
    // and the omitted button together.
    PrgConf.Copyright.Azienda = QStringLiteral("Gamma");
    const TListaRibbon editore = CreaRibbonEdizione();
    EXPECT_TRUE(captions(editore, TVoceRibbon::vrGruppo).contains(QStringLiteral("Telematico Varessa")));
    EXPECT_EQ(captions(editore, TVoceRibbon::vrVoceMenu),
              (QStringList{"Redditi", "Professioni", "Impresa", "Visualizzatore", "Stampa file", "Unione files telematici",
                           "Per denominazione", "Per codice fiscale", "Esportazione dichiaranti", "Importazione dichiaranti",
                           "Controllo elementi", "Ricostruzione stato di compilazione", "Addizionali comunali 2013",
                           "Addizionali comunali 2014", "Studi di settore"}));
    // The list is searched for whole strings, so the blank at the end belongs to the caption. If
    // the caption changes, this text must change with it, or the check passes without proving
    // anything.
    EXPECT_FALSE(captions(editore, TVoceRibbon::vrBottone).contains(QStringLiteral("Importazione da file esterno ")));
    // Leaves the shared configuration empty for the tests that follow.
    PrgConf.Copyright = {};

    QList<int> id;
    QList<bool> abilitati;
    // Ids and enabled states are collected side by side: the second position is id 108, the only
    // one that starts disabled. It is enabled later by the event for a verified declaration,
    // tested further down.
    for (const TVoceRibbon &v : CreaBarraComandiRapidi()) {
        id << v.Id;
        abilitati << v.Abilitato;
    }
    EXPECT_EQ(id, (QList<int>{107, 108, 113, 1104, 1108, 1305, 998}));
    EXPECT_EQ(abilitati, (QList<bool>{true, false, true, true, true, true, true}));
}

// Common ground of the database tests: the session comes from the base class, and each test gets
// its own fixture object, hence its own recorder with no calls and default outcomes.
class DbEdizione : public TProvaConSessione {
protected:
    // The real and the extended code start equal, which means the taxpayer's first declaration. A
    // test on another declaration changes only the extended one, for example by adding _1.
    void SetUp() override
    {
        TProvaConSessione::SetUp();
        PrgConf.CurrDich.CodFiscReale = CfSocieta;
        PrgConf.CurrDich.CodFiscEsteso = CfSocieta;
    }
    // Reads one field of the declaration's row in the table of section 3, found by key1, directly
    // from the database, so that the checks do not depend on the code under test.
    static QString campoFr(const QString &codice, const QString &campo)
    {
        return SQLGetValoreCampo(GetNomeTabellaRes(3), QStringLiteral("key1"), codice, campo, QString(), false).toString();
    }
    TServiziRegistrati servizi;
};

TEST_F(DbEdizione, PassaggioF24RiverificaSoloDopoOgniPasso)
{
    const QString esteso = CfSocieta + QStringLiteral("_1");
    const QStringList catena{"RicalcolaQuadro(22)", "RicalcolaQuadro(24)", "RicalcolaQuadro(25)", "RicalcolaQuadro(38)",
                             "RicalcolaQuadro(3)"};
    // The mark returns only if it was there before and both steps succeeded. In the second row the
    // F24 step fails and a declaration that was verified ends unverified; in the third the chain
    // fails and F24 is not even called; in the fourth success adds no mark.
    struct Caso {
        const char *nome;
        bool verificata, ricalcolo, f24;
        QStringList attese;
        bool verificataDopo;
    } casi[] = {
        {"tutto riuscito", true, true, true, catena + QStringList{"F24"}, true},
        {"passaggio F24 fallito", true, true, false, catena + QStringList{"F24"}, false},
        {"ricalcolo fallito: nessun passaggio", true, false, true, catena, false},
        {"mai verificata", false, true, true, catena + QStringList{"F24"}, false},
    };
    // the second declaration of the taxpayer, keyed by its extended code
    PrgConf.CurrDich.CodFiscEsteso = esteso;
    // The first declaration is marked as a control: the current one is already the second, so a
    // change made by real code instead of extended code would show up here.
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, true, true));
    for (const auto &c : casi) {
        // Every case writes the three fields again, since the previous one may have removed the
        // mark. key20 holds the mark, X or empty, key21 the date and time, key22 the user; date
        // and user are filled even in the unverified case.
        ASSERT_TRUE(UpdateValoreCampo(GetNomeTabellaRes(3), QStringLiteral("key1"), esteso,
                                      {QStringLiteral("key20"), QStringLiteral("key21"), QStringLiteral("key22")},
                                      {c.verificata ? QStringLiteral("X") : QString(), QStringLiteral("03/02/2025 10:15"),
                                       QStringLiteral("lucia")}));
        servizi.EsitoRicalcolo = c.ricalcolo;
        servizi.EsitoF24 = c.f24;
        EXPECT_EQ(evento(MSG_ON_MENU, CmdPassaggioF24), 0);
        EXPECT_EQ(servizi.Prendi(), c.attese) << c.nome;
        EXPECT_EQ(IsDichiarazioneVerificata(esteso), c.verificataDopo) << c.nome;
        // the earlier verification's date and user are kept
        EXPECT_EQ(campoFr(esteso, QStringLiteral("key21")), QStringLiteral("03/02/2025 10:15")) << c.nome;
        EXPECT_EQ(campoFr(esteso, QStringLiteral("key22")), QStringLiteral("lucia")) << c.nome;
        // the declaration of the real code is another one
        EXPECT_TRUE(IsDichiarazioneVerificata(CfSocieta)) << c.nome;
    }
    // only the chain that failed said so: no debts were passed after it
    ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
    // Four runs give one message: a successful chain is silent when the F24 passage starts it,
    // whereas the recalculation command of the menu announces success too.
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Ricalcolo non completato"))) << host.Testi()[0].toStdString();
}

// The marker is a stored request to recompute land and buildings for one declarant. The steps
// follow one another on the same database, so each one starts from the marker the previous one
// left.
TEST_F(DbEdizione, MarcatoreTerreniEFabbricati)
{
    const QString marcatore = ChiaveMarcatoreImmobili(CfSocieta);
    const QStringList immobili{"IrpefTerreni", "IrpefFabbricati", "IrpefFabbricatiImpresa"};
    const QString fileImu = QStringLiteral("FileImu(") + CfSocieta + QLatin1Char(')');
    // no marker: opening a section does not recompute land and buildings
    evento(MSG_OPEN_MASKFORM, 102, 22);
    // The IMU file is handled on every opening, with or without a marker, and before the section
    // opens.
    EXPECT_EQ(servizi.Prendi(), (QStringList{fileImu, "ApriQuadro(22)"}));
    // the marker gives the three recomputations in order, and is consumed
    ASSERT_TRUE(ScriviTraceLog(marcatore, QStringLiteral("01/03/2025")));
    evento(MSG_OPEN_MASKFORM, 102, 22);
    // The order carries the data forward: land and buildings first, then sections 22 and 38, then
    // the opening, so that the user sees section 22 already recalculated.
    EXPECT_EQ(servizi.Prendi(),
              (immobili + QStringList{"RicalcolaQuadro(22)", "RicalcolaQuadro(38)", fileImu, "ApriQuadro(22)"}));
    EXPECT_FALSE(EsisteTraceLog(marcatore));
    // a recomputation that fails leaves the request for the next occasion
    ASSERT_TRUE(ScriviTraceLog(marcatore, QStringLiteral("01/03/2025")));
    // All three calculations are still called when they fail, but sections 22 and 38 are not
    // recalculated from them, and the marker is kept.
    servizi.EsitoCalcoliImmobili = false;
    evento(MSG_AFTER_CONVALIDA_DICHIARANTE);
    EXPECT_EQ(servizi.Prendi(), immobili + QStringList{fileImu});
    EXPECT_TRUE(EsisteTraceLog(marcatore));
    // without the property calculators the marker stays and nothing is said
    servizi.EsitoCalcoliImmobili = true;
    // One missing calculator out of three is enough to skip them all. The marker used here is the
    // one left by the failed run above.
    ServiziImmobili().EseguiCalcoloIrpefFabbricati = nullptr;
    evento(MSG_AFTER_FREE_MASKFORM, IdResQuadroTerreni);
    EXPECT_TRUE(servizi.Prendi().isEmpty());
    EXPECT_TRUE(EsisteTraceLog(marcatore));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbEdizione, ChiusuraDellaMascheraTerreniOFabbricati)
{
    const QString fileImu = QStringLiteral("FileImu(") + CfSocieta + QLatin1Char(')');
    const QStringList consumo{"IrpefTerreni", "IrpefFabbricati", "IrpefFabbricatiImpresa", "RicalcolaQuadro(22)",
                              "RicalcolaQuadro(38)"};
    // Closing either mask consumes the marker, but only the buildings mask goes on to the IMU
    // file. Closing section 22 makes no call even though a marker is waiting.
    struct Caso {
        int idRes;
        QStringList attese;
    } casi[] = {
        {IdResQuadroTerreni, consumo},
        {IdResQuadroFabbricati, consumo + QStringList{fileImu}},
        {22, {}},
    };
    for (const auto &c : casi) {
        // Written before each case because a successful run deletes it, and the next case would
        // otherwise find nothing to do.
        ASSERT_TRUE(ScriviTraceLog(ChiaveMarcatoreImmobili(CfSocieta), QStringLiteral("01/03/2025")));
        evento(MSG_AFTER_FREE_MASKFORM, c.idRes, 0);
        EXPECT_EQ(servizi.Prendi(), c.attese) << c.idRes;
    }
}

// Returns the row numbers of the test company in one section's table, in order, as text; gaps in
// the numbering therefore stay visible.
QStringList elementi(int idRes)
{
    return RigheQuery(QStringLiteral("select key2 from %1 where key1 = \"%2\" order by key2").arg(GetNomeTabellaRes(idRes), CfSocieta));
}

TEST_F(DbEdizione, TabellaCreataCompattaSoloRFRGRX)
{
    // Rows 2 and 5 leave gaps on purpose. In sections 4 and 5 compaction turns them into 1 and 2,
    // while section 12 must keep 2 and 5.
    for (int idRes : {4, 5, 12})
        for (int k : {2, 5})
            ASSERT_TRUE(TArchivioDichiaranti::Sql(
                QStringLiteral("insert into %1 (key1, key2) values (\"%2\", %3)").arg(GetNomeTabellaRes(idRes), CfSocieta).arg(k)));
    // RX has one row per declarant here: nothing to compact, and no failing query
    for (int idRes : {4, 5, 12, 25}) {
        // The three service calls are due for every created table, in this order, whether or not
        // its rows are compacted.
        evento(MSG_AFTER_CREATE_FILE_DBF, idRes);
        EXPECT_EQ(servizi.Prendi(), (QStringList{QStringLiteral("TrascoAnagraficaAltro(%1)").arg(idRes),
                                                 QStringLiteral("StatoQuadro(%1)").arg(idRes),
                                                 QStringLiteral("StatoAnnoPrecedente(%1,0)").arg(idRes)}));
        if (idRes != 25)
            EXPECT_EQ(elementi(idRes), (idRes == 12 ? QStringList{"2", "5"} : QStringList{"1", "2"})) << idRes;
    }
    // a restructured table other than RX is not compacted
    ASSERT_TRUE(TArchivioDichiaranti::Sql(
        QStringLiteral("insert into %1 (key1, key2) values (\"%2\", 7)").arg(GetNomeTabellaRes(4), CfSocieta)));
    // Row 7 was added after 1 and 2; compaction would have made it 3, so finding 7 proves that
    // restructuring section 4 left the numbers alone.
    evento(MSG_AFTER_RESTRUCTURE_FILE_DBF, 4);
    evento(MSG_AFTER_RESTRUCTURE_FILE_DBF, 25);
    EXPECT_EQ(elementi(4), (QStringList{"1", "2", "7"}));
    EXPECT_TRUE(servizi.Chiamate.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbEdizione, DichiarazioneVerificataAbilitaIlPassaggio)
{
    // The first event comes before the declaration is verified and must disable item 108; the
    // second comes after the mark is stored and must enable it.
    evento(MSG_DICHIARAZIONE_VERIFICATA, 0);
    ASSERT_TRUE(SetDichiarazioneVerificata(CfSocieta, true, true));
    evento(MSG_DICHIARAZIONE_VERIFICATA, 1);
    EXPECT_EQ(servizi.Prendi(), (QStringList{"AbilitaItem(108,0)", "AbilitaItem(108,1)"}));
}

TEST_F(DbEdizione, ProceduraImmobiliCreataSuUnArchivioNuovo)
{
    // The version table has to exist before the start event, which registers the sibling's version
    // in it and reads it back to decide whether to go on.
    ASSERT_TRUE(CreaTabellaVersioneApplicazione());
    const QString fabbricati = QStringLiteral("ici_" EDIZIONE_ANNO "_fabbricati");
    // the edition's own definitions also hold the buildings table: take it away as the sibling's
    // first start finds it
    ASSERT_TRUE(TArchivioDichiaranti::Sql(QStringLiteral("drop table ") + fabbricati));
    ASSERT_FALSE(EsisteTabella(fabbricati, false));
    EXPECT_EQ(evento(MSG_INIT_APP_BEFORE_BDE_START), 0);
    // These sections are looked up in the sibling's own definitions, named by the third argument,
    // and not in those of the edition.
    for (int idRes : {6, 50, 51, 111})
        EXPECT_FALSE(GetNomeTabellaRes(idRes, 0, NomeFileInfImmobili).isEmpty()) << idRes;
    EXPECT_EQ(GetNomeTabellaRes(51, 0, NomeFileInfImmobili), fabbricati);
    TBuildWord versione;
    GetVersioneApplicazione(IdApplicazioneImmobili, versione);
    EXPECT_EQ(versione, (TBuildWord{37, 0, 0, 0}));
    // a second start finds everything in place
    EXPECT_EQ(evento(MSG_INIT_APP_BEFORE_BDE_START), 0);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // an archive where the sibling registered an older version stops the start with its message
    ASSERT_TRUE(UpdateValoreCampo(NomeTabellaVersioneApplicazione, QStringLiteral("key1"), QStringLiteral("ICI"),
                                  {QStringLiteral("build")}, {QStringLiteral("36.4.0.0")}));
    // 36.4 is below the required 37.0, so the start is refused with -1.
    EXPECT_EQ(evento(MSG_INIT_APP_BEFORE_BDE_START), -1);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("ATTENZIONE : \r\n\r\nprima di proseguire è necessario\r\naver aggiornato "
                                                       "la procedura\r\n\"Pradello - IMU\"\r\nalla versione 37.0 o superiore")});
    // Read again to show that the refusal leaves the registered version as it was, instead of
    // raising it to 37.0.
    GetVersioneApplicazione(IdApplicazioneImmobili, versione);
    EXPECT_EQ(versione, (TBuildWord{36, 4, 0, 0}));
}

TEST_F(DbEdizione, ProceduraImmobiliSenzaTabellaFabbricati)
{
    // definitions of the sibling that cannot give the buildings table
    ASSERT_TRUE(CreaTabellaVersioneApplicazione());
    // These definitions describe table 50 alone, so the buildings table, number 51, has no entry
    // from which it could be created.
    ASSERT_TRUE(AggiornaFileTabella(GetNomeTabellaFile(NomeFileInfImmobili), NomeFileInfImmobili.toLower(),
                                    QByteArray("[50]\r\nFileRes=ici-" EDIZIONE_ANNO "-terreni.res\r\n"), QStringLiteral("20990101000000")));
    // Same return value as for an old version, but another message: here the user is asked to
    // install and run the sibling, not to update it.
    EXPECT_EQ(evento(MSG_INIT_APP_BEFORE_BDE_START), -1);
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("ATTENZIONE: \r\n\r\nPer eseguire \"Cerva Società di Persone\" è necessario "
                                                       "aver installato ed eseguito \"Pradello - IMU\".")});
}

TEST_F(DbEdizione, GriglieDiRiepilogo)
{
    QList<QStringList> righe;
    // Runs for each grid opened and keeps the first and last column of every visible row, joined
    // by a bar. righe thus has one entry per grid, in order of opening.
    TFinestraDBGridProva griglia([&](TDBGridForm &form) {
        QStringList testi;
        for (int r : form.RigheVisibili())
            testi << form.DataSet.Testo(r, 0) + QLatin1Char('|') + form.DataSet.Testo(r, form.DataSet.Campi.size() - 1);
        righe << testi;
    });
    ASSERT_TRUE(TArchivioDichiaranti::Sql(
        QStringLiteral("insert into %1 (key1, x1_1) values (\"%2\", 1500)").arg(GetNomeTabellaRes(91), CfSocieta)));
    // the flag of RS: no rows, no grid
    evento(MSG_ON_MENU, CmdRiepilogoConservazione);
    // A grid that is not opened adds nothing to righe either, so the next one opened takes index
    // 0.
    EXPECT_EQ(griglia.Aperture, 0);
    ASSERT_TRUE(TArchivioDichiaranti::Sql(
        QStringLiteral("insert into %1 (key1, key2, rs040002) values (\"%2\", 1, \"2\")").arg(GetNomeTabellaRes(20), CfSocieta)));
    evento(MSG_ON_MENU, CmdRiepilogoConservazione);
    ASSERT_EQ(griglia.Aperture, 1);
    // the viewer puts the program's title before the grid's and writes the captions its own way
    const auto colonne = [&] { return griglia.Colonne.join(u'|').toLower(); };
    // The caption is searched for a part, since the program's title before it is not under test.
    // colonne reads the grid when called and so describes the latest one.
    EXPECT_TRUE(griglia.Caption.contains(QStringLiteral(" - Riepilogo Flag - Conservazione dei documenti - ")));
    EXPECT_EQ(colonne(), QStringLiteral("denominazione|flag rs40 - sp/2015 "));
    evento(MSG_ON_MENU, CmdRiepilogoSaldi);
    EXPECT_TRUE(griglia.Caption.contains(QStringLiteral(" - Riepilogo saldi principali - ")));
    EXPECT_EQ(colonne(), QStringLiteral("denominazione|i.v.a."));
    evento(MSG_ON_MENU, CmdElencoAnagraficheCodice);
    EXPECT_TRUE(griglia.Caption.contains(QStringLiteral(" - Anagrafiche inserite - ")));
    EXPECT_EQ(colonne(), QStringLiteral("cod.fiscale|cognome/denominazione"));
    ASSERT_EQ(righe.size(), 3);
    // The stored flag is "2", but the grid shows the full sentence for that choice and not its
    // code.
    EXPECT_EQ(righe[0], QStringList{QStringLiteral("Rossi & Bianchi S.n.c.|il contribuente nel periodo di riferimento, non abbia "
                                                   "conservato in modalità elettronica alcun documento rilevante ai fini "
                                                   "tributari (art 5, comma 1, DM 17 giugno 2014)")});
    EXPECT_EQ(righe[1].size(), 2);  // every declaration, with its VAT balance where there is one
    // Both declarations of the same taxpayer are listed, and only the extended code, with its _1,
    // tells them apart.
    EXPECT_EQ(righe[2], (QStringList{CfSocieta + "|Rossi & Bianchi S.n.c.", CfSocieta + "_1|Rossi & Bianchi S.n.c."}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
