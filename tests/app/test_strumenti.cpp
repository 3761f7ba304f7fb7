/*
 * Drives the tools commands from the menu event to their visible effect: a window callback, a link
 * or folder handed to the desktop, a message, a status panel text or a file on disk. The fixture
 * replaces the windows, the status bar and the edition's handler with callbacks that write into
 * string lists, and puts a recording xdg-open first on PATH, so a test sends an event and then
 * compares the lists. Other tests build real ribbons, serve the video list from a local HTTP
 * server, or run the startup sequence with recording shells. PrgConf and the installed callbacks
 * are process-wide, so the fixture sets them before a test and takes the callbacks away after it.
 */
#include "app/core/avvio/aggiornamento.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "app/core/avvio/avvio.h"
#include "app/core/edizione/edizione.h"
#include "edizionesenzaarchivio.h"
#include "app/core/principale/eventiapp.h"
#include "app/core/principale/menuapp.h"
#include "app/core/avvio/serviziavvio.h"
#include "app/core/avvio/shellavvio.h"
#include "app/core/principale/skin.h"
#include "app/core/principale/strumenti.h"
#include "app/ui/ribbonstrumenti.h"
#include "app/ui/shellqt.h"
#include "foundation/core/finestre/barrastato.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/finestre/configform.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/semaforo.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "support/serverhttp.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// A recording xdg-open first on PATH: every call appends its arguments as one line.
class TXdgOpenFinto {
public:
    // The old PATH is saved in the initializer, before the body changes it, so the destructor can
    // put it back.
    TXdgOpenFinto() : m_path(qgetenv("PATH"))
    {
        QFile f(cartella.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Inside the script $0 is its own path, so the log lands beside it as xdg-open.log, the
        // name that Aperti reads. $* joins the arguments with spaces into one line.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$0.log\"\n");
        // Without the execute permission the search along PATH would pass over this script and
        // could reach the real xdg-open.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(cartella.path()) + ':' + m_path);
    }
    // This runs before the members are destroyed, so PATH stops naming the temporary folder before
    // that folder is deleted.
    ~TXdgOpenFinto() { qputenv("PATH", m_path); }
    QStringList Aperti() const
    {
        QFile f(cartella.filePath(QStringLiteral("xdg-open.log")));
        // The log is created by the first call to the script, so a log that cannot be opened is
        // read as nothing opened.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QTemporaryDir cartella;

private:
    QByteArray m_path;
};

// The host of the publisher's files, as the installation setting names it.
void impostaHost(const QString &host)
{
    // The value goes to the user's persistent settings and outlives the process, which is why
    // TearDown removes this key.
    QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).setValue(QStringLiteral("Aggiornamenti/Host"), host);
}

// Builds an ini text with CRLF line ends and sections numbered from 1: listaVideo(2) holds
// [Video1] and [Video2], with links ending in v1 and v2. Zero sections give an empty text.
QByteArray listaVideo(int sezioni)
{
    QByteArray testo;
    for (int i = 1; i <= sezioni; ++i)
        testo += "[Video" + QByteArray::number(i) + "]\r\ncaption=Lezione " + QByteArray::number(i) +
                 "\r\ndescrizione=Come si compila la parte " + QByteArray::number(i) + "\r\nlink=https://video.example/v" +
                 QByteArray::number(i) + "\r\n";
    return testo;
}

// Every command id that reaches the edition (event 80) and what the framework did before it.
class Strumenti : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folders and the semaphore file live under the temporary folder, so a run does not
        // touch the user's own. The folder names keep their final slash, and the check on the
        // opened folder compares it too.
        PrgConf.Dirs.Temp = temp.path() + QStringLiteral("/tmp/");
        QDir().mkpath(PrgConf.Dirs.Temp);
        PrgConf.Dirs.Aggiornamenti = temp.path() + QStringLiteral("/Aggiornamenti/");
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        PrgConf.FileSemaforo.NomeFile = temp.path() + QStringLiteral("/semaforo.txt");
        PrgConf.UpgradeInfo = {};
        TFinestreStrumenti f;
        f.CreaResponsabilitaForm = [this](bool scelte) {
            azioni << QStringLiteral("responsabilita %1").arg(scelte);
            return true;
        };
        f.ApriSuggerimenti = [this] { azioni << QStringLiteral("suggerimenti"); };
        f.SetSkinGlb = [this](int skin) { azioni << QStringLiteral("skin %1").arg(skin); };
        f.LinkVoce = [this](int id) {
            azioni << QStringLiteral("link %1").arg(id);
            return id == IdMenuVideo ? QString() : QStringLiteral("https://video.example/%1").arg(id);
        };
        ImpostaFinestreStrumenti(std::move(f));
        ImpostaOpenConfigForm([this](int pagina) {
            azioni << QStringLiteral("impostazioni %1").arg(pagina);
            return true;
        });
        // Panel writes are kept as "index:text", so clearing panel 2 is recorded as "2:".
        ImpostaScriviStatusBar([this](int indice, const QString &testo) { stato << QStringLiteral("%1:%2").arg(indice).arg(testo); });
        // Records what reaches the edition as "message/id", for example "80/50004".
        HandleEventApp = [this](quint32 msg, int w, int, THandleEventParams &) {
            edizione << QStringLiteral("%1/%2").arg(msg).arg(w);
            return 0;
        };
    }
    void TearDown() override
    {
        // The callbacks installed by SetUp capture this fixture, so they must be gone before it is
        // destroyed, or a later event would call into a dead object.
        ImpostaFinestreStrumenti({});
        ImpostaOpenConfigForm({});
        ImpostaScriviStatusBar({});
        HandleEventApp = nullptr;
        // Some tests register a ribbon that lives on their own stack; dropping the registration
        // keeps the next test from reaching it.
        ImpostaFinestraPrincipale({});
        QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).remove(QStringLiteral("Aggiornamenti/Host"));
    }

    QTemporaryDir temp;
    TMessaggiScriptati host;
    TXdgOpenFinto desktop;
    // azioni holds what the framework asked of the windows, stato the writes to the status panels,
    // edizione the events that reached the edition's handler.
    QStringList azioni, stato, edizione;
};

} // namespace

TEST_F(Strumenti, ComandiDelFrameworkPrimaDellEdizione)
{
    PrgConf.UpgradeInfo.UrlFileIni = QStringLiteral("http://127.0.0.1:1/info.ini");  // nobody answers
    // The rows with no action probe the edges: 50319 and 50325 fall on the skin numbers 18 and 24
    // that do not exist, 50300 and 50451 lie just outside the skin and video ranges. These ids
    // must still reach the edition.
    struct {
        int id;
        QStringList azioni;
    } casi[] = {
        {50004, {QStringLiteral("impostazioni 3")}},
        {50012, {QStringLiteral("responsabilita 0")}},
        {50015, {QStringLiteral("suggerimenti")}},
        {50301, {QStringLiteral("skin 0")}},
        {50318, {QStringLiteral("skin 17")}},
        {50319, {}},
        {50325, {}},
        {50326, {QStringLiteral("skin 25")}},
        {50333, {QStringLiteral("skin 32")}},
        {50300, {}},
        {50400, {QStringLiteral("link 50400")}},
        {50401, {QStringLiteral("link 50401")}},
        {50450, {QStringLiteral("link 50450")}},
        {50451, {}},
        {50003, {}},
        {12345, {}},
    };
    for (const auto &c : casi) {
        azioni.clear();
        edizione.clear();
        // Only 50004 is sent with a third argument other than zero; that 3 must come out as the
        // page in "impostazioni 3".
        EXPECT_EQ(InviaEventoApp(MSG_ON_MENU, c.id, c.id == 50004 ? 3 : 0), 0);
        EXPECT_EQ(azioni, c.azioni) << c.id;
        // Comparing the whole list also proves that the edition gets the event exactly once.
        EXPECT_EQ(edizione, QStringList{QStringLiteral("80/%1").arg(c.id)}) << c.id;
    }
    // Only the two links given open, and only the web addresses.
    EXPECT_EQ(desktop.Aperti(), (QStringList{QStringLiteral("https://video.example/50401"), QStringLiteral("https://video.example/50450")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();

    // The update check reads with the status panel, then clears it.
    EXPECT_EQ(InviaEventoApp(MSG_ON_MENU, IdRicercaAggiornamenti, 0), 0);
    EXPECT_EQ(stato, (QStringList{QStringLiteral("2:Ricerca di aggiornamenti in corso..."), QStringLiteral("2:")}));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Impossibile raggiungere il sito")));

    // The updates folder opens with the desktop.
    QDir().mkpath(PrgConf.Dirs.Aggiornamenti);
    InviaEventoApp(MSG_ON_MENU, IdApriCartellaAggiornamenti, 0);
    EXPECT_EQ(desktop.Aperti().last(), PrgConf.Dirs.Aggiornamenti);
    // The edition receives this command as well, after the framework has opened the folder.
    EXPECT_EQ(edizione.last(), QStringLiteral("80/50009"));
}

// With the callbacks taken away, the commands must skip the missing windows quietly: each event
// still returns 0 and goes on to the edition, and neither a link nor a message appears.
TEST_F(Strumenti, SenzaFinestreInstallateNienteSiApre)
{
    ImpostaFinestreStrumenti({});
    ImpostaOpenConfigForm({});
    EXPECT_FALSE(OpenConfigForm(0));
    for (int id : {50004, 50012, 50015, 50333, 50401})
        EXPECT_EQ(InviaEventoApp(MSG_ON_MENU, id, 0), 0);
    EXPECT_EQ(edizione.size(), 5);
    EXPECT_TRUE(desktop.Aperti().isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

// An exception thrown by a window must stop inside InviaEventoApp, which still returns 0 and shows
// one report. That report has to carry the exception's text and the event's three values, so the
// failing command can be traced.
TEST_F(Strumenti, ComandoCheSollevaNonFermaIlProgramma)
{
    ImpostaOpenConfigForm([](int) -> bool { throw std::runtime_error("finestra guasta"); });
    EXPECT_EQ(InviaEventoApp(MSG_ON_MENU, IdModificaImpostazioni, 7), 0);
    ASSERT_EQ(host.Mostrati.size(), 1);
    // The two parts are joined because the test does not fix which of them holds a given line.
    const QString rapporto = host.Mostrati[0].Contenuto + host.Mostrati[0].Dettagli;
    for (const char *riga : {"finestra guasta", "AppHandleEvent", "Msg: 80", "WParam: 50004", "LParam: 7"})
        EXPECT_TRUE(rapporto.contains(QLatin1String(riga))) << riga;
    // The next command works as before.
    EXPECT_EQ(InviaEventoApp(MSG_ON_MENU, IdSuggerimenti, 0), 0);
    EXPECT_EQ(azioni.last(), QStringLiteral("suggerimenti"));
}

TEST_F(Strumenti, SoloCollegamentiWebSiAprono)
{
    struct {
        const char *link;
        bool aperto;
    } casi[] = {
        {"https://video.example/corso", true},
        {"HTTP://video.example/Corso?parte=2", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"http://", false},
        {"smb://server/video.mp4", false},
    };
    for (const auto &c : casi) {
        TFinestreStrumenti f;
        // The row is captured by reference, so this callback may be called only within the current
        // iteration.
        f.LinkVoce = [&](int) { return QString::fromLatin1(c.link); };
        ImpostaFinestreStrumenti(std::move(f));
        // Both lists grow across the rows, so the sizes taken here let each row be judged by its
        // own increase.
        const int mostrati = int(host.Mostrati.size());
        const int aperti = int(desktop.Aperti().size());
        EXPECT_EQ(ApriLinkVideo(IdPrimoVideo), c.aperto) << c.link;
        EXPECT_EQ(desktop.Aperti().size(), aperti + (c.aperto ? 1 : 0)) << c.link;
        if (c.aperto) {
            // The link must arrive as written, with its capitals and its query kept.
            EXPECT_EQ(desktop.Aperti().last(), QLatin1String(c.link));
            EXPECT_EQ(host.Mostrati.size(), mostrati);
        } else {
            ASSERT_EQ(host.Mostrati.size(), mostrati + 1) << c.link;
            EXPECT_EQ(host.Mostrati.last().Contenuto,
                      QStringLiteral("Il collegamento del video non è un indirizzo web e non viene aperto.\r\nCollegamento: ") +
                          QLatin1String(c.link));
        }
    }
}

TEST_F(Strumenti, RibbonStrumenti)
{
    // The table has 26 entries but skin numbers reach 32, so a position is not a skin number:
    // position 23 holds skin 32.
    EXPECT_EQ(VociMenuSkin.size(), 26u);
    EXPECT_EQ(VociMenuSkin[23].IdMenu, 50333);
    EXPECT_STREQ(VociMenuSkin[23].Caption, "Office 2013 Bianco");
    EXPECT_EQ(GetSkinDaIdMenu(50333), 32);

    // The updates group needs both conditions: updates not disabled and an address to read from.
    // Failing either one removes the group and leaves the other two in place.
    struct {
        bool disabilitati;
        const char *url;
        QStringList gruppi;
    } casi[] = {
        {false, "https://host/uptxt/set-KQW.txt", {"Impostazioni", "Aggiornamenti", "Aspetto"}},
        {true, "https://host/uptxt/set-KQW.txt", {"Impostazioni", "Aspetto"}},
        {false, "", {"Impostazioni", "Aspetto"}},
    };
    // Set before the ribbons are built, because the check mark in the new menu is expected to
    // follow this number.
    PrgConf.Impostazioni.Utente.CurrentSkin = 32;
    for (const auto &c : casi) {
        PrgConf.UpgradeInfo.Disabled = c.disabilitati;
        PrgConf.UpgradeInfo.UrlFileIni = QString::fromLatin1(c.url);
        TRibbon ribbon;
        AggiungiRibbonTab(QStringLiteral("Home"), true, &ribbon);
        CreaRibbonStrumenti(&ribbon);
        TRibbonTab *tab = TrovaRibbonTab(QStringLiteral("Strumenti"), &ribbon);
        ASSERT_NE(tab, nullptr);
        QStringList gruppi;
        for (TRibbonGruppo *g : tab->Gruppi())
            gruppi << g->Caption();
        EXPECT_EQ(gruppi, c.gruppi);
        QStringList impostazioni;
        for (TBarItem *i : tab->Gruppi()[0]->Items())
            impostazioni << QStringLiteral("%1 %2").arg(i->text()).arg(i->Data());
        EXPECT_EQ(impostazioni, (QStringList{QStringLiteral("Modifica 50004"), QStringLiteral("Suggerimenti 50015"),
                                             QStringLiteral("Accounts 50020"), QStringLiteral("Dati società 9302"),
                                             QStringLiteral("Servizi 50021"), QStringLiteral("Responsabilità 50012")}));
        // Position 1 is the updates group only when there are three groups; with two it is
        // "Aspetto".
        if (c.gruppi.size() == 3) {
            QStringList aggiornamenti;
            for (TBarItem *i : tab->Gruppi()[1]->Items())
                aggiornamenti << QStringLiteral("%1 %2").arg(i->text()).arg(i->Data());
            EXPECT_EQ(aggiornamenti, (QStringList{QStringLiteral("Ricerca 50007"), QStringLiteral("Apri cartella 50009")}));
        }
        auto *tema = qobject_cast<TBarSubItem *>(TrovaBarItem(&ribbon, IdMenuSkin));
        ASSERT_NE(tema, nullptr);
        EXPECT_EQ(tema->text(), QStringLiteral("Tema"));
        const QList<QAction *> voci = tema->Menu()->actions();
        // This must stop the test on a mismatch, since the loop below uses the same index for the
        // menu and for the table.
        ASSERT_EQ(voci.size(), 26);
        QStringList segnate;
        for (int i = 0; i < voci.size(); ++i) {
            EXPECT_EQ(voci[i]->text(), QString::fromUtf8(VociMenuSkin[size_t(i)].Caption));
            EXPECT_EQ(static_cast<TBarItem *>(voci[i])->Data(), VociMenuSkin[size_t(i)].IdMenu);
            if (voci[i]->isChecked())
                segnate << voci[i]->text();
        }
        // Exactly one entry may be marked, the one for skin 32.
        EXPECT_EQ(segnate, QStringList{QStringLiteral("Office 2013 Bianco")});
    }
}

TEST_F(Strumenti, MenuVideoDallaListaDelSito)
{
    TServerHttpProva server;
    impostaHost(server.Url(QStringLiteral("/")));
    // KQW is the code that SetUp stores in Sigla. Sixty sections are published so that the list
    // runs past the fifty entries whose links can be opened.
    server.Pubblica("/dwl/video/KQW_video_" EDIZIONE_ANNO ".txt", listaVideo(60));
    TRibbon ribbon;
    TRibbonTab *home = AggiungiRibbonTab(QStringLiteral("Home"), true, &ribbon);
    AddMenuVideo(&ribbon);
    ASSERT_EQ(home->Gruppi().size(), 1);
    EXPECT_EQ(home->Gruppi()[0]->Caption(), QStringLiteral("Formazione"));
    auto *video = qobject_cast<TBarSubItem *>(TrovaBarItem(&ribbon, IdMenuVideo));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->text(), QStringLiteral("Video"));
    const QList<QAction *> voci = video->Menu()->actions();
    ASSERT_EQ(voci.size(), 60);
    // These are the first entry, the last one that opens its link (50401 + 49 = 50450) and the
    // last of the list (50460), which is shown but opens nothing.
    for (int i : {0, 49, 59}) {
        auto *item = static_cast<TBarItem *>(voci[i]);
        EXPECT_EQ(item->Data(), 50401 + i);
        EXPECT_EQ(item->text(), QStringLiteral("Lezione %1").arg(i + 1));
        EXPECT_EQ(item->toolTip(), QStringLiteral("Come si compila la parte %1").arg(i + 1));
        // The link travels with the menu item as its description, and the commands sent below are
        // expected to open these same addresses.
        EXPECT_EQ(DescrizioneItem(item), QStringLiteral("https://video.example/v%1").arg(i + 1));
    }

    // On the main window's ribbon, the first 50 open their link and the others do not.
    TFinestraPrincipale parti;
    parti.RibbonMainForm = &ribbon;
    ImpostaFinestraPrincipale(parti);
    // This replaces the recording callbacks of SetUp with the real ones, so links now come from
    // the registered ribbon. It must therefore follow the registration of the window parts and the
    // filling of the menu.
    InstallaComandiStrumenti();
    for (int i = 0; i < 60; ++i)
        InviaEventoApp(MSG_ON_MENU, 50401 + i, 0);
    const QStringList aperti = desktop.Aperti();
    ASSERT_EQ(aperti.size(), 50);
    EXPECT_EQ(aperti.first(), QStringLiteral("https://video.example/v1"));
    EXPECT_EQ(aperti.last(), QStringLiteral("https://video.example/v50"));
    // The ten entries past the limit open nothing, yet their events still reach the edition.
    EXPECT_EQ(edizione.size(), 60);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

// A missing video list is not an error for the user: in each of these cases the ribbon gets
// neither the group nor the menu, and no message is shown.
TEST_F(Strumenti, MenuVideoAssenteSenzaMessaggi)
{
    struct {
        const char *caso;
        bool raggiungibile, home;
        QByteArray testo;
    } casi[] = {
        {"server irraggiungibile", false, true, {}},
        {"testo vuoto", true, true, {}},
        {"nessuna sezione", true, true, "caption=Lezione\r\nlink=https://video.example/1\r\n"},
        {"nessuna scheda Home", true, false, listaVideo(3)},
    };
    for (const auto &c : casi) {
        // A new server for each case keeps Richieste limited to the requests of that case.
        TServerHttpProva server;
        server.Pubblica("/dwl/video/KQW_video_" EDIZIONE_ANNO ".txt", c.testo);
        impostaHost(c.raggiungibile ? server.Url(QStringLiteral("/")) : QStringLiteral("http://127.0.0.1:1/"));
        TRibbon ribbon;
        TRibbonTab *tab = AggiungiRibbonTab(c.home ? QStringLiteral("Home") : QStringLiteral("Dichiarazione"), true, &ribbon);
        AddMenuVideo(&ribbon);
        EXPECT_TRUE(tab->Gruppi().isEmpty()) << c.caso;
        EXPECT_EQ(TrovaBarItem(&ribbon, IdMenuVideo), nullptr) << c.caso;
        // Without a Home tab there is nowhere to put the menu, so the list must not even be
        // requested.
        if (!c.home)
            EXPECT_TRUE(server.Richieste.isEmpty()) << c.caso;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();
}

// The menu file is shared between programs, and the newest one owns it. It is rewritten when it is
// missing, when its date is older than this program's or when that date is invalid; a file of the
// same day or newer must stay byte for byte as it was.
TEST_F(Strumenti, FileMenuApplicazioni)
{
    PrgConf.Apps.FileNameMenu = temp.path() + QStringLiteral("/MenuApps-" EDIZIONE_ANNO ".txt");
    PrgConf.AppInfo.ExeName = QStringLiteral("redditi-sp");
    // The time of day does not count: the file stores only 10/03/2025, and an equal date there
    // means no rewrite.
    PrgConf.AppInfo.UltimaModifica = QStringLiteral("10/03/2025 08:30:00");
    const QByteArray scrittoDaAltri = "[$Globale]\r\nDataUltModExe=%1\r\nExeName=altro\r\n[*Altri]\r\n1=ABC\r\n";
    struct {
        const char *caso;
        const char *dataFile;  // nullptr: no file
        bool riscritto;
    } casi[] = {
        {"nessun file", nullptr, true},
        {"programma più vecchio", "09/03/2025", true},
        {"data non valida", "31/02/2025", true},
        {"stessa data", "10/03/2025", false},
        {"programma più nuovo", "11/03/2025", false},
    };
    for (const auto &c : casi) {
        QFile::remove(PrgConf.Apps.FileNameMenu);
        QByteArray prima;
        if (c.dataFile) {
            // replace changes the array it is called on, so it works on a copy and the template
            // keeps its %1 for the next row.
            prima = QByteArray(scrittoDaAltri).replace("%1", c.dataFile);
            // This file object ends with the block, which flushes and closes the file before
            // AggiornaFileMenuApp reads it.
            QFile f(PrgConf.Apps.FileNameMenu);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(prima);
        }
        AggiornaFileMenuApp();
        QFile f(PrgConf.Apps.FileNameMenu);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.caso;
        const QByteArray dopo = f.readAll();
        if (!c.riscritto) {
            EXPECT_EQ(dopo, prima) << c.caso;
        } else {
            // A rewrite starts from nothing: the "*Altri" section of the earlier content must not
            // survive.
            const TMemIniFile ini(PrgConf.Apps.FileNameMenu);
            // the property-tax edition is in the list of products, without a program of its own here
            EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("$Globale"), QStringLiteral("*Dichiarazioni Fiscali"),
                                                       QStringLiteral("KQW"), QStringLiteral("ICI")}))
                << c.caso;
            EXPECT_EQ(ini.ReadSection(QStringLiteral("ICI")), QStringList{QStringLiteral("Descr")});
            EXPECT_EQ(ini.ReadString(QStringLiteral("$Globale"), QStringLiteral("DataUltModExe")), QStringLiteral("10/03/2025"));
            EXPECT_EQ(ini.ReadString(QStringLiteral("$Globale"), QStringLiteral("ExeName")), QStringLiteral("redditi-sp"));
            EXPECT_EQ(ini.ReadSection(QStringLiteral("*Dichiarazioni Fiscali")), QStringList{QStringLiteral("3")});
            EXPECT_EQ(ini.ReadString(QStringLiteral("*Dichiarazioni Fiscali"), QStringLiteral("3")), QStringLiteral("KQW"));
            EXPECT_EQ(ini.ReadString(QStringLiteral("KQW"), QStringLiteral("Descr")), QStringLiteral("Cerva Società di Persone"));
            EXPECT_EQ(ini.ReadString(QStringLiteral("KQW"), QStringLiteral("ExeName")), QStringLiteral("redditi-sp"));
        }
        // The semaphore is free again.
        EXPECT_TRUE(ApriSemaforo()) << c.caso;
        // The check above has just taken the semaphore, so it must be given back before the next
        // case needs it.
        RilasciaSemaforo();
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(QLatin1Char('|')).toStdString();
}

// The failure path must release the semaphore too; otherwise one unreadable file would leave it
// taken for whoever asks next. The user gets a single message naming the operation that failed.
TEST_F(Strumenti, FileMenuIlleggibileRilasciaIlSemaforo)
{
    // A folder where the file should be: it cannot be read.
    PrgConf.Apps.FileNameMenu = temp.path() + QStringLiteral("/MenuApps-" EDIZIONE_ANNO ".txt");
    QDir().mkpath(PrgConf.Apps.FileNameMenu);
    AggiornaFileMenuApp();
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE((host.Mostrati[0].Contenuto + host.Mostrati[0].Dettagli).contains(QStringLiteral("OpenMemIniFile")));
    EXPECT_TRUE(ApriSemaforo());
    RilasciaSemaforo();
}

// Startup records the first date, the build and the name of the news file in the edition's
// options. The news name is the last part of the update address, here SET-KQW-25-nrv.txt, and
// "set" is matched whatever its case.
TEST_F(Strumenti, InizializzaFinestraPrincipaleFileDellEdizione)
{
    PrgConf.AppOptions.FileName = temp.path() + QStringLiteral("/redditi-sp.txt");
    PrgConf.AppInfo.Build = QStringLiteral("25.1.0.7");
    PrgConf.UpgradeInfo.UrlFileIni = QStringLiteral("https://www.marendil.it/uptxt/SET-KQW-25-nrv.txt");
    InizializzaFinestraPrincipale();
    {
        const TMemIniFile ini(PrgConf.AppOptions.FileName);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Globale"), QStringLiteral("FirstTime")),
                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Globale"), QStringLiteral("Versione")), QStringLiteral("25.1.0.7"));
        EXPECT_EQ(ini.ReadString(QStringLiteral("Globale"), QStringLiteral("News")), QStringLiteral("SET-KQW-25-nrv.txt"));
    }
    // A later start keeps the first date; an address without "set" leaves the news as they were.
    TMemIniFile ini(PrgConf.AppOptions.FileName);
    // A date that cannot be today's is written by hand; otherwise a first date wrongly renewed by
    // the second start would look the same as one kept.
    ini.WriteString(QStringLiteral("Globale"), QStringLiteral("FirstTime"), QStringLiteral("02/01/2024"));
    // WriteString changes only the copy in memory; without this call the second start would still
    // read the old date from disk.
    ini.UpdateFile();
    PrgConf.AppInfo.Build = QStringLiteral("25.1.0.8");
    PrgConf.UpgradeInfo.UrlFileIni = QStringLiteral("https://www.marendil.it/uptxt/kqw.txt");
    InizializzaFinestraPrincipale();
    // The file is read again into a new object because ini still holds the content from before the
    // second start.
    const TMemIniFile dopo(PrgConf.AppOptions.FileName);
    EXPECT_EQ(dopo.ReadString(QStringLiteral("Globale"), QStringLiteral("FirstTime")), QStringLiteral("02/01/2024"));
    EXPECT_EQ(dopo.ReadString(QStringLiteral("Globale"), QStringLiteral("Versione")), QStringLiteral("25.1.0.8"));
    EXPECT_EQ(dopo.ReadString(QStringLiteral("Globale"), QStringLiteral("News")), QStringLiteral("SET-KQW-25-nrv.txt"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_TRUE(ApriSemaforo());
    RilasciaSemaforo();
}

TEST_F(Strumenti, AvvioVesteLaFinestraPrincipalePrimaDiMostrarla)
{
    // The shell and the services write into one list, so the order between their steps can be
    // checked. The services keep a reference to the shell's list, so the shell must be declared
    // first and outlive them.
    struct TShellRegistrata : TShellSenzaFinestre {
        QStringList passi;
        void InizializzaFinestraPrincipale() override { passi << QStringLiteral("veste"); }
        void CreaRibbonStrumenti() override { passi << QStringLiteral("strumenti"); }
        void AddMenuVideo() override { passi << QStringLiteral("video"); }
        void MostraFinestraPrincipale() override { passi << QStringLiteral("mostra"); }
    } shell;
    struct TServiziRegistrati : TServiziAvvio {
        QStringList &passi;
        explicit TServiziRegistrati(QStringList &p) : passi(p) {}
        bool CreaCartelle() override { return CreaCartelleApplicazione(); }
        void InizializzaFinestraPrincipale() override { passi << QStringLiteral("file configurazione"); }
        void AggiornaInfoApplicazioni() override { passi << QStringLiteral("info applicazioni"); }
    } servizi(shell.passi);
    ImpostaAmbienteAvvio(&servizi, &shell, {QStringLiteral("/NOSPLASH")});
    StartFramework(EdizioneSenzaArchivio);
    // The environment holds pointers to the two local objects, so it is cleared before they go out
    // of scope.
    ImpostaAmbienteAvvio(nullptr, nullptr, {});
    // The window is shown last, once both ribbon steps are done. The application record comes
    // before them here, whereas the next test, whose shell holds deferred work back, finds it
    // after "mostra".
    EXPECT_EQ(shell.passi, (QStringList{QStringLiteral("veste"), QStringLiteral("file configurazione"),
                                        QStringLiteral("info applicazioni"), QStringLiteral("strumenti"),
                                        QStringLiteral("video"), QStringLiteral("mostra")}));
}

TEST_F(Strumenti, InfoApplicazioniScritteUnaVoltaDopoIlPrimoDisegno)
{
    // the window painted in the loop, or never painted: the record is written once either way,
    // after the painting when there is one
    for (const bool dipinge : {true, false}) {
        struct TShellRegistrata : TShellSenzaFinestre {
            QStringList passi;
            // Work deferred until the first painting waits here until the loop below pretends to
            // paint.
            QList<std::function<void()>> dopo;
            bool dipinge = false;
            void MostraFinestraPrincipale() override { passi << QStringLiteral("mostra"); }
            void DopoPrimoDisegno(const std::function<void()> &Lavoro) override { dopo << Lavoro; }
            void EseguiCicloPrincipale() override
            {
                // With no painting the deferred work is never run by this shell, so the record
                // must be written by StartFramework itself.
                if (!dipinge)
                    return;
                passi << QStringLiteral("dipinta");
                // The list is emptied before its work runs, so each job runs once and a job that
                // defers another does not alter the list being walked.
                for (const auto &f : std::exchange(dopo, {}))
                    f();
            }
        } shell;
        // A local struct cannot use the loop's variable, so its value is copied into the member of
        // the same name.
        shell.dipinge = dipinge;
        struct TServiziRegistrati : TServiziAvvio {
            QStringList &passi;
            explicit TServiziRegistrati(QStringList &p) : passi(p) {}
            bool CreaCartelle() override { return CreaCartelleApplicazione(); }
            void AggiornaInfoApplicazioni() override { passi << QStringLiteral("info applicazioni"); }
        } servizi(shell.passi);
        ImpostaAmbienteAvvio(&servizi, &shell, {QStringLiteral("/NOSPLASH")});
        StartFramework(EdizioneSenzaArchivio);
        ImpostaAmbienteAvvio(nullptr, nullptr, {});
        EXPECT_EQ(shell.passi.join(u','), dipinge ? QStringLiteral("mostra,dipinta,info applicazioni") : QStringLiteral("mostra,info applicazioni"));
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Runs the real shell against a registered ribbon, from building the tools tab to choosing a skin
// in its menu and setting the application's title.
TEST_F(Strumenti, ShellQtSuRibbonRegistrata)
{
    TShellQt shell;
    shell.CreaRibbonStrumenti();  // no ribbon registered: nothing, no failure
    shell.AddMenuVideo();
    TRibbon ribbon;
    TFinestraPrincipale parti;
    parti.RibbonMainForm = &ribbon;
    ImpostaFinestraPrincipale(parti);
    shell.CreaRibbonStrumenti();
    EXPECT_NE(TrovaRibbonTab(QStringLiteral("Strumenti"), &ribbon), nullptr);
    // "Office 2013 Bianco" chosen from the menu: skin 32, and the check mark moves to it.
    InstallaComandiStrumenti();
    // Skin 1 is chosen first so that a mark exists to be moved: after 50333 the entry 50302 must
    // have lost it.
    InviaEventoApp(MSG_ON_MENU, 50302, 0);
    InviaEventoApp(MSG_ON_MENU, 50333, 0);
    EXPECT_EQ(PrgConf.Impostazioni.Utente.CurrentSkin, 32);
    EXPECT_EQ(PrgConf.Impostazioni.Utente.CurrentSkinName, QStringLiteral("Office2013White"));
    EXPECT_TRUE(TrovaBarItem(&ribbon, 50333)->isChecked());
    EXPECT_FALSE(TrovaBarItem(&ribbon, 50302)->isChecked());
    PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone - " EDIZIONE_ANNO);
    shell.InizializzaFinestraPrincipale();
    // The title set in PrgConf must become the application's display name, which Qt keeps for the
    // whole process.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Società di Persone - " EDIZIONE_ANNO));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}
