/*
 * Checks how the application's folders are derived from the roots in the global PrgConf, created
 * on disk and replaced when the user picks others, and then the table of applications and the file
 * that records their runs. PrgConf is shared state: a test clears it, sets the roots, and only
 * then calls ImpostaCartelleApplicazione, which fills Dirs and OldDirs. Creating folders and
 * changing paths rely on that calculation having been done. Tests that write to disk work in
 * temporary folders.
 */
#include "foundation/core/configurazione/applicazioni.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/registro.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Clears the whole of PrgConf first, since it is global and would carry over values from an
// earlier test, then sets what the folder tree is built from. The caller passes a root that ends
// with a separator and computes the folders itself.
void impostaRadici(const QString &radice)
{
    PulisciPrgConf();
    auto &a = PrgConf.AppInfo;
    a.RootDrive = radice;
    a.RootBase = QStringLiteral("Marendil/");
    a.RootApp = QStringLiteral("Fiscali");
    a.Sigla = QStringLiteral("KQW");
    a.Titolo = QStringLiteral("Cerva Società di Persone");
    a.UserName = QStringLiteral("mario");
}
} // namespace

TEST(Cartelle, AlberoCalcolato)
{
    impostaRadici(QStringLiteral("/radice/"));
    ImpostaCartelleApplicazione();
    // References, not copies: after the second calculation below, the same names show the new
    // paths.
    const auto &d = PrgConf.Dirs;
    const auto &o = PrgConf.OldDirs;
    const QString app = QStringLiteral("/radice/Marendil/Fiscali/");
    // The title names the folders of documents and filings, while DocumentiImmobili goes by year.
    // UserConfig adds Sigla and then the user name to Configs, and XBRL sits beside the
    // application folder, directly under Base.
    const struct { const QString &campo; QString atteso; } tabella[] = {
        {d.Base, "/radice/Marendil/"},
        {d.App, app},
        {d.PdfManuali, app + "PdfManuali/"},
        {d.Extra, app + "Extra/"},
        {d.Help, app + "Help/"},
        {d.MasterXLS, app + "MasterXLS/"},
        {o.ModelliStampe, app + "Stampe/"},
        {d.Gerico, app + "Extra/Gerico/"},
        {o.Dati, app + "Dati/"},
        {d.DatiPredefinita, app + "Dati/"},
        {d.Documenti, app + "Documenti/Cerva Società di Persone/"},
        {d.DocumentiImmobili, app + "Documenti/Immobili/" EDIZIONE_ANNO "/"},
        {d.Telematici, app + "Telematici/Cerva Società di Persone/"},
        {d.TelematiciTemp, app + "Telematici/Cerva Società di Persone/Telematici Non controllati/"},
        {d.Aggiornamenti, app + "Aggiornamenti/"},
        {d.Morlane, app + "Morlane/" EDIZIONE_ANNO "/"},
        {d.Norvalis, app + "Norvalis/" EDIZIONE_ANNO "/"},
        {d.Configs.Configs, app + "Configs/"},
        {d.Configs.AppConfig, app + "Configs/KQW/"},
        {d.Configs.UserConfig, app + "Configs/KQW/mario/"},
        {d.Documentale.Documentale, app + "Documentale/"},
        {d.Documentale.EDoc.EDoc, app + "Documentale/EDoc/"},
        {d.Documentale.EDoc.Telematici, app + "Documentale/EDoc/Telematici/"},
        {d.Documentale.EDoc.Ricevute, app + "Documentale/EDoc/Telematici/Ricevute/"},
        {d.Zuz2Odod, app + "Zuz2Odod/"},
        {d.ImportaDati, app + "ImportaDati/"},
        {d.Porting, app + "Porting/"},
        {d.ControlliTelematici, app + "ControlliTelematici/"},
        {o.DatiComuni, app + "DatiComuni/"},
        {o.Info, app + "Info/"},
        {o.Msk, app + "Msk/"},
        {o.TelInfo, app + "TelInfo/"},
        {o.Trc, app + "Trc/"},
        {d.XBRL, "/radice/Marendil/XBRL" EDIZIONE_ANNO "/"},
        {d.ISA, app + "ISA/"},
    };
    for (const auto &riga : tabella)
        EXPECT_EQ(riga.campo, riga.atteso);

    // The shared configuration folder of the office is a setting of the user.
    ASSERT_TRUE(WriteRegString(rrUtente, QString::fromLatin1(ChiaveRegistroCartelle),
                               QString::fromLatin1(ValoreCartellaConfigurazioni), QStringLiteral("/studio/condivisa")));
    // The setting is read when the tree is calculated, so the calculation must be repeated. The
    // value has no closing separator and gets one.
    ImpostaCartelleApplicazione();
    EXPECT_EQ(d.Configs.Configs, QStringLiteral("/studio/condivisa/"));
    EXPECT_EQ(d.Configs.UserConfig, QStringLiteral("/studio/condivisa/KQW/mario/"));
    // The setting lives outside PrgConf; it is emptied so that later tests don't get the shared
    // folder.
    ASSERT_TRUE(WriteRegString(rrUtente, QString::fromLatin1(ChiaveRegistroCartelle),
                               QString::fromLatin1(ValoreCartellaConfigurazioni), QString()));
}

TEST(Cartelle, CreazioneECartellaTemporaneaPrivata)
{
    QTemporaryDir radice;
    impostaRadici(ConSeparatore(radice.path()));
    ImpostaCartelleApplicazione();
    // Works on the paths calculated just before; in the opposite order there would be nothing to
    // create.
    ASSERT_TRUE(CreaCartelleApplicazione());
    const auto &d = PrgConf.Dirs;
    for (const QString &c : {d.App, PrgConf.OldDirs.Dati, d.TelematiciTemp, d.DocumentiImmobili, d.Gerico, d.Morlane,
                             d.Norvalis, d.Configs.UserConfig, d.Aggiornamenti, d.Documentale.EDoc.Ricevute, d.Zuz2Odod,
                             d.ImportaDati, d.Porting, d.ControlliTelematici, d.ISA, d.Temp})
        EXPECT_TRUE(QFileInfo(c).isDir()) << c.toStdString();
    // These paths are calculated but not created: a missing folder here is the normal state.
    for (const QString &c : {d.Help, d.PdfManuali, d.XBRL, PrgConf.OldDirs.Msk})
        EXPECT_FALSE(QFileInfo::exists(c)) << c.toStdString();
    // The temporary folder is not part of the application's tree, which other users may share.
    EXPECT_FALSE(d.Temp.startsWith(radice.path()));
    const auto permessi = QFileInfo(d.Temp).permissions();
    EXPECT_TRUE(permessi.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A single right granted to the group or to others makes the expression non-zero and fails the
    // check; just the owner may read, write or enter.
    EXPECT_FALSE(permessi & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                             QFile::WriteOther | QFile::ExeOther));
    // The path is copied because d refers to PrgConf itself, and the check after the removal must
    // not depend on what happens to that field.
    const QString temp = d.Temp;
    RimuoviCartellaTemp();
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST(Cartelle, CartellaNonCreabileSollevaLErroreDiSistema)
{
    QTemporaryDir radice;
    impostaRadici(ConSeparatore(radice.path()));
    ImpostaCartelleApplicazione();
    // The application folder must exist before a file can be put where its subfolder Dati should
    // go.
    QDir().mkpath(PrgConf.Dirs.App);
    QFile ostacolo(PrgConf.Dirs.App + QStringLiteral("Dati"));  // a file where the folder should be
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    // Caught by hand rather than with a macro, because the message matters too: it must name the
    // operation and the very folder that could not be made.
    try {
        CreaCartelleApplicazione();
        ADD_FAILURE();
    } catch (const EOSError &e) {
        EXPECT_TRUE(e.Messaggio().contains(QStringLiteral("SafeForceDirectories\r\nDirectory: ") + PrgConf.OldDirs.Dati))
            << e.Messaggio().toStdString();
    }
}

TEST(Cartelle, PercorsiSceltiEFallBack)
{
    // Collects the messages that the fallback shows, so that they can be counted and compared.
    TMessaggiScriptati host;
    QTemporaryDir radice;
    impostaRadici(ConSeparatore(radice.path()));
    ImpostaCartelleApplicazione();
    auto &d = PrgConf.Dirs;
    // A copy of the default path, taken before the first change overwrites the field.
    const QString telPredefinita = d.Telematici;

    const QString scelta = radice.filePath(QStringLiteral("Scelta"));
    // The chosen path comes without a closing separator and gets one; the subfolder for unchecked
    // filings follows it and is created at once.
    ImpostaPathTelematici(scelta);
    EXPECT_EQ(d.Telematici, scelta + QStringLiteral("/"));
    EXPECT_EQ(d.TelematiciTemp, scelta + QStringLiteral("/Telematici Non controllati/"));
    EXPECT_TRUE(QFileInfo(d.TelematiciTemp).isDir());
    ImpostaPathDocumenti(scelta);
    EXPECT_EQ(d.Documenti, scelta + QStringLiteral("/"));
    // Under a chosen folder the property documents get their own "Documenti/Immobili" branch with
    // the year, not just the year.
    EXPECT_EQ(d.DocumentiImmobili, scelta + QStringLiteral("/Documenti/Immobili/" EDIZIONE_ANNO "/"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // A folder under a file cannot be created: the default comes back, with the message.
    QFile ostacolo(radice.filePath(QStringLiteral("file")));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    const QString impossibile = radice.filePath(QStringLiteral("file/sotto"));
    ImpostaPathTelematici(impossibile);
    EXPECT_EQ(d.Telematici, telPredefinita);
    // The fallback creates the default folder as well, so the path in force after a failure can be
    // used.
    EXPECT_TRUE(QFileInfo(telPredefinita).isDir());
    // Stops the test before the element access if no message arrived.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringList({QStringLiteral("Impossibile creare la directory telematici"),
                           QStringLiteral("Percorso: ") + impossibile + QStringLiteral("/"), QString(),
                           QStringLiteral("Verificare il percorso telematici alla voce di menu"),
                           QStringLiteral("Strumenti-Impostazioni-Modifica-\"Applicazione utente\""), QString(),
                           QStringLiteral("Attenzione il percorso telematici attuale verrà sostituito con quello predefinito"),
                           telPredefinita})
                  .join(QStringLiteral("\r\n")));

    ImpostaPathDocumenti(impossibile);
    // The documents fall back in the same way, to the path that the first calculation gives.
    EXPECT_EQ(d.DocumentiImmobili, d.App + QStringLiteral("Documenti/Immobili/" EDIZIONE_ANNO "/"));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Mostrati[1].Contenuto.startsWith(QStringLiteral("Impossibile creare la directory documenti\r\n")));
}

TEST(Applicazioni, TabellaEIstruzioni)
{
    // Searches by code ignore case, as "kqw", "KQW" and "Kqw" show.
    EXPECT_EQ(GetIdApplicazione(QStringLiteral("kqw")), 7);
    EXPECT_EQ(GetIndiceApplicazione(QStringLiteral("KQW")), 7);
    EXPECT_EQ(GetIndiceApplicazioneDaId(7), 7);
    EXPECT_EQ(GetIdApplicazioneCaf(QStringLiteral("Kqw")), 3306);
    // 0 stands for "not found" in both kinds of search, also for an empty code, so callers can
    // test it before use.
    EXPECT_EQ(GetIndiceApplicazione(QStringLiteral("XYZ")), 0);
    EXPECT_EQ(GetIndiceApplicazione(QString()), 0);
    EXPECT_EQ(GetIdApplicazione(QStringLiteral("XYZ")), 0);
    // The pointer is null for an index without an entry, such as 26 below, so it is checked before
    // being followed.
    ASSERT_NE(GetApplicazione(7), nullptr);
    EXPECT_STREQ(GetApplicazione(7)->Cartella, "KQW_" EDIZIONE_ANNO);
    EXPECT_EQ(GetApplicazione(26), nullptr);

    PulisciPrgConf();
    PrgConf.Dirs.PdfManuali = QStringLiteral("/m/");
    // The path is put together from Dirs.PdfManuali, which is why it is set by hand above; for 0
    // the names are empty, not a bare folder.
    EXPECT_EQ(GetNomeFileIstruzioni(14), QStringLiteral("/m/Kqw-" EDIZIONE_ANNO "-istruzioni.pdf"));
    EXPECT_EQ(GetNomeFileIstruzioni(21), QStringLiteral("/m/Par-" EDIZIONE_ANNO "-professioni-istruzioni.pdf"));
    EXPECT_TRUE(GetNomeFileIstruzioni(0).isEmpty());
    EXPECT_TRUE(GetNomeFileModello(0).isEmpty());

    TMessaggiScriptati host;
    // Starts with a value, so that the empty result shows that GetInfoBuild clears it when the
    // file has no version.
    QString versione = QStringLiteral("x");
    GetInfoBuild(PercorsoDatiTest(QStringLiteral("ini/ansi.ini")), versione);
    EXPECT_TRUE(versione.isEmpty());
    GetInfoBuild(QCoreApplication::applicationFilePath(), versione);
    // Three dots mean a version of four numbers, read from the running test program itself.
    EXPECT_EQ(versione.count(QLatin1Char('.')), 3);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(Applicazioni, FileInformazioniApplicazioni)
{
    QTemporaryDir cartella;
    PulisciPrgConf();
    // The update is guarded by the semaphore, so its file needs a place of its own in the
    // temporary folder.
    PrgConf.FileSemaforo.NomeFile = cartella.filePath(QStringLiteral("semaforo.txt"));
    PrgConf.Apps.FileName = cartella.filePath(QStringLiteral("Apps-2025.txt"));
    PrgConf.AppInfo.Titolo = QStringLiteral("Cerva Società di Persone");
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    PrgConf.AppInfo.UserName = QStringLiteral("mario");
    PrgConf.NomeFileRes = QStringLiteral("/def/KQW.inf");
    PrgConf.SelGruppo.Visibile = true;
    {
        // The inner block closes the file, and so writes it out, before the update reads it. It
        // holds another edition's section and, in ours, an old date and a key no longer in use.
        QFile f(PrgConf.Apps.FileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Altra Edizione]\nSigla=ABC\n\n[Cerva Società di Persone]\nFirstRun=01/01/2025 08:00:00\nVecchia=1\n");
    }
    ASSERT_TRUE(AggiornaInfoApplicazioni(QStringLiteral("tbl_frd")));
    // The semaphore has been released: its file is gone after the update.
    EXPECT_FALSE(QFile::exists(PrgConf.FileSemaforo.NomeFile));
    TMemIniFile ini(PrgConf.Apps.FileName);
    const QString s = PrgConf.AppInfo.Titolo;
    // The exact list shows that the section is written anew in a fixed order: "Vecchia" has
    // disappeared.
    EXPECT_EQ(ini.ReadSection(s),
              (QStringList{"Version", "FirstRun", "LastRun", "Sigla", "FileSQ", "FileRes", "FileFrd", "LastUserName",
                           "LibVer", "ExeBuild", "ExeName", "Chiusura", "Gruppo"}));
    // The date of the first run is the one old value that survives the rewriting.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("FirstRun")), QStringLiteral("01/01/2025 08:00:00"));
    // Just the file name is recorded: "/def/KQW.inf" becomes "KQW.inf".
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("FileRes")), QStringLiteral("KQW.inf"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("FileFrd")), QStringLiteral("tbl_frd"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("LibVer")), QStringLiteral("04.12.2023"));
    // Comes from SelGruppo.Visibile, set to true above.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Gruppo")), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("Chiusura")), QStringLiteral("0"));
    const qint64 trascorsi = QDateTime::fromString(ini.ReadString(s, QStringLiteral("LastRun")),
                                                   QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                 .secsTo(QDateTime::currentDateTime());
    // The time of the run can't be known in advance, so it must lie within the last five seconds
    // and not in the future.
    EXPECT_TRUE(trascorsi >= 0 && trascorsi < 5) << trascorsi;
    // Other editions share this file, and their sections must come through unchanged.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Altra Edizione"), QStringLiteral("Sigla")), QStringLiteral("ABC"));

    // A first run writes FirstRun = LastRun.
    QFile::remove(PrgConf.Apps.FileName);
    ASSERT_TRUE(AggiornaInfoApplicazioni(QString()));
    TMemIniFile nuovo(PrgConf.Apps.FileName);
    // Both dates must come from one reading of the clock; two readings could fall on different
    // seconds.
    EXPECT_EQ(nuovo.ReadString(s, QStringLiteral("FirstRun")), nuovo.ReadString(s, QStringLiteral("LastRun")));
}
