/*
 * Checks the two sources that fill PrgConf at start-up: the command-line switches and the .cfg
 * file named after the executable. PrgConf is global, so every test clears it with PulisciPrgConf
 * before loading, or old values would pass for new ones. The file tests then set the default
 * roots, write a file with scriviCfg where one is needed, call CaricaConfigurazione and look at
 * PrgConf or at the exception.
 */
#include "app/core/avvio/rigacomando.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(RigaComando, Interruttori)
{
    // A lunghezza of 0 leaves the code whole, while 16 cuts "01234567890123456789" to
    // "0123456789012345". Order matters for the section: "/QUADRO=12" counts only after "/CF=", so
    // placed before it ApriQuadro stays 0. Numbers that can't be read give 0, and only the word
    // "true", in any case, turns ExpoQX on.
    struct Caso {
        const char *nome;
        QStringList parametri;
        int lunghezza;
        QString dichiarante;
        bool conCF;
        int quadro;
        quint32 runHandle;
        bool expo;
        bool showBox;
    } casi[] = {
        {"cf", {"/cf=rssmra80a01h501u"}, 0, "RSSMRA80A01H501U", true, 0, 0, false, false},
        {"cf tagliato", {"/CF=01234567890123456789"}, 16, "0123456789012345", true, 0, 0, false, false},
        {"pi mostra senza aprire", {"/PI=01234567890"}, 0, "01234567890", false, 0, 0, false, false},
        {"quadro senza cf", {"/QUADRO=12"}, 0, "", false, 0, 0, false, false},
        {"quadro prima del cf", {"/QUADRO=12", "/CF=X"}, 0, "X", true, 0, 0, false, false},
        {"quadro dopo il cf", {"/CF=X", "/QUADRO=12"}, 0, "X", true, 12, 0, false, false},
        {"quadro non numerico", {"/CF=X", "/QUADRO=ab"}, 0, "X", true, 0, 0, false, false},
        {"expo true", {"/EXPOQX=TrUe"}, 0, "", false, 0, 0, true, false},
        {"expo 1", {"/EXPOQX=1"}, 0, "", false, 0, 0, false, false},
        {"interruttore dentro un parametro", {"x/SHOWBOXPDFy"}, 0, "", false, 0, 0, false, true},
        {"runhandle", {"/RUNHANDLE=4242"}, 0, "", false, 0, 4242, false, false},
        {"runhandle non numerico", {"/RUNHANDLE=abc"}, 0, "", false, 0, 0, false, false},
        {"sconosciuto ignorato", {"/PIPPO", "--altro"}, 0, "", false, 0, 0, false, false},
        {"l'ultimo vince", {"/CF=A", "/CF=B"}, 0, "B", true, 0, 0, false, false},
    };
    for (const auto &c : casi) {
        // Without this, a switch set by the previous case would still be on in the next one.
        PulisciPrgConf();
        LeggiParametriRigaComando(c.parametri, c.lunghezza);
        EXPECT_EQ(PrgConf.SelDich.EditTextValue, c.dichiarante) << c.nome;
        EXPECT_EQ(PrgConf.CommandLine.StartConBarraCF, c.conCF) << c.nome;
        EXPECT_EQ(PrgConf.CommandLine.ApriQuadro, c.quadro) << c.nome;
        EXPECT_EQ(PrgConf.CommandLine.RunHandle, c.runHandle) << c.nome;
        EXPECT_EQ(PrgConf.CommandLine.ExpoQX, c.expo) << c.nome;
        EXPECT_EQ(PrgConf.CommandLine.ShowBoxPDF, c.showBox) << c.nome;
    }
    // The switch is found inside a longer parameter and in lower case.
    EXPECT_TRUE(RigaComandoSenzaSplash({QStringLiteral("a/nosplash")}));
    EXPECT_FALSE(RigaComandoSenzaSplash({QStringLiteral("/CF=X")}));
}

namespace {
// Returns the path without ".cfg", the form CaricaConfigurazione takes. Opening for writing
// truncates, so a later call replaces the earlier file. EXPECT is used because ASSERT needs a
// function returning void.
QString scriviCfg(const QTemporaryDir &cartella, const QByteArray &testo)
{
    QFile f(cartella.filePath(QStringLiteral("redditi-sp.cfg")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
    return cartella.filePath(QStringLiteral("redditi-sp"));
}
} // namespace

TEST(RigaComando, FileDiConfigurazione)
{
    QTemporaryDir cartella;
    PulisciPrgConf();
    PrgConf.AppInfo.RootBase = QStringLiteral("Marendil/");
    PrgConf.AppInfo.RootApp = QStringLiteral("Fiscali");
    PrgConf.Web.UrlNews = QStringLiteral("x");
    // Missing file: nothing changes.
    CaricaConfigurazione(cartella.filePath(QStringLiteral("redditi-sp")));
    // The "x" is a marker: it survives a missing file but is emptied below once a file is read.
    EXPECT_EQ(PrgConf.Web.UrlNews, QStringLiteral("x"));
    EXPECT_FALSE(PrgConf.UpgradeInfo.Disabled);

    const QString exe = scriviCfg(cartella, "[App]\nBaseDir=Studio\\\n[Copyright]\nAzienda=Studio Rossi\n[Upgrade]\nUrl=\n");
    CaricaConfigurazione(exe);
    // The file holds "Studio" and one backslash, which comes back as a forward slash.
    EXPECT_EQ(PrgConf.AppInfo.RootBase, QStringLiteral("Studio/"));
    // RootApp is not in the file, yet it gains its closing slash in the same load.
    EXPECT_EQ(PrgConf.AppInfo.RootApp, QStringLiteral("Fiscali/"));
    EXPECT_EQ(PrgConf.Copyright.Azienda, QStringLiteral("Studio Rossi"));
    // An Url key that is present but empty turns upgrades off.
    EXPECT_TRUE(PrgConf.UpgradeInfo.Disabled);
    EXPECT_TRUE(PrgConf.Web.UrlNews.isEmpty());
}

TEST(RigaComando, BaseDirNonValidaFermaLAvvio)
{
    QTemporaryDir cartella;
    PulisciPrgConf();
    PrgConf.AppInfo.RootBase = QStringLiteral("Marendil/");
    PrgConf.AppInfo.RootApp = QStringLiteral("Fiscali");
    // A parent folder, an absolute path and a drive letter: each has to be refused.
    for (const QByteArray &base : {QByteArray("../fuori"), QByteArray("/assoluta"), QByteArray("C:\\\\x")}) {
        const QString exe = scriviCfg(cartella, "[App]\nBaseDir=" + base + "\n");
        try {
            CaricaConfigurazione(exe);
            // Reached only if nothing was thrown; it records the failure and lets the loop try the
            // remaining values.
            ADD_FAILURE() << base.constData();
        } catch (const EEccezione &e) {
            EXPECT_TRUE(e.Messaggio().contains(QStringLiteral("[RootBase] non valida: ") + PrgConf.NomeFileEsterni))
                << e.Messaggio().toStdString();
        }
    }
}

TEST(RigaComando, FileMalformatoNonFaCadere)
{
    QTemporaryDir cartella;
    PulisciPrgConf();
    PrgConf.AppInfo.RootBase = QStringLiteral("Marendil/");
    PrgConf.AppInfo.RootApp = QStringLiteral("Fiscali");
    // The length is explicit because the text starts with a zero byte, where a plain C string
    // would end.
    const QString exe = scriviCfg(cartella, QByteArray("\x00\xff[App\n=\n\n[", 12));
    // Loading may succeed or throw EEccezione with a message; another exception type would fail
    // the test.
    try {
        CaricaConfigurazione(exe);
    } catch (const EEccezione &e) {
        EXPECT_FALSE(e.Messaggio().isEmpty());
    }
    SUCCEED();
}
