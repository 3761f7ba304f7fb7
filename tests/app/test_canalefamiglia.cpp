#include "app/core/avvio/canalefamiglia.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
bool attendi(const std::function<bool()> &condizione)
{
    QElapsedTimer t;
    t.start();
    while (!condizione() && t.elapsed() < LimiteAttesaMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condizione();
}
} // namespace

TEST(CanaleFamiglia, LaSecondaCopiaPortaInPrimoPianoLaPrima)
{
    TCanaleFamiglia prima;
    bool chiamata = false;
    prima.OnPrimoPiano = [&] { chiamata = true; };
    // a name of this process: test runs beside it (the other backend, other checkouts) share the folder
    const QString sigla = QStringLiteral("TST") + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(prima.AcquisisciCopiaUnica(sigla));
    TCanaleFamiglia seconda;
    EXPECT_FALSE(seconda.AcquisisciCopiaUnica(sigla));
    EXPECT_TRUE(attendi([&] { return chiamata; }));
}

TEST(CanaleFamiglia, RunHandleSoloVersoUnPariDellaFamiglia)
{
    TCanaleFamiglia canale;
    bool minimizzato = false;
    canale.OnMinimizza = [&] { minimizzato = true; };
    ASSERT_TRUE(canale.AscoltaProcesso());
    EXPECT_TRUE(TCanaleFamiglia::InviaAProcesso(quint32(QCoreApplication::applicationPid()), QStringLiteral("MINIMIZZA")));
    EXPECT_TRUE(attendi([&] { return minimizzato; }));
    // A handle that names no program of ours reaches nobody.
    EXPECT_FALSE(TCanaleFamiglia::InviaAProcesso(999999, QStringLiteral("MINIMIZZA")));
    EXPECT_FALSE(TCanaleFamiglia::InviaAProcesso(0, QStringLiteral("MINIMIZZA")));
}

// The lock goes with the copy that held it: a lock file left behind (a copy that was killed, an
// older version's file) does not stop the next start, and a copy that ended frees the edition.
TEST(CanaleFamiglia, LaCopiaFinitaLasciaLiberaLEdizione)
{
    QFile rimasto(TCanaleFamiglia::CartellaSocket() + QStringLiteral("/redditi-TSU.lock"));
    ASSERT_TRUE(rimasto.open(QIODevice::WriteOnly | QIODevice::Truncate));
    rimasto.write("4242\nredditi-sp\naltra\n");
    rimasto.close();
    {
        TCanaleFamiglia prima;
        ASSERT_TRUE(prima.AcquisisciCopiaUnica(QStringLiteral("TSU")));
        TCanaleFamiglia seconda;
        EXPECT_FALSE(seconda.AcquisisciCopiaUnica(QStringLiteral("TSU")));
    }
    TCanaleFamiglia dopo;
    EXPECT_TRUE(dopo.AcquisisciCopiaUnica(QStringLiteral("TSU")));
}

// Without a runtime folder the channel lives in "<temp>/marendil-<uid>", which anybody may have
// made first: it is made 0700, and one that is not the user's own folder is refused (the program
// then starts unlinked and says so).
TEST(CanaleFamiglia, LaCartellaDiRipiegoEPrivataERifiutaQuellaDiAltri)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), tmp = qgetenv("TMPDIR");
    QTemporaryDir temp;
    // a runtime folder of another owner, and Qt's own fallback taken by a file: Qt gives none
    qputenv("XDG_RUNTIME_DIR", "/");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const passwd *pw = getpwuid(geteuid());
    ASSERT_TRUE(pw);
    QFile occupato(temp.filePath(QStringLiteral("runtime-") + QString::fromLocal8Bit(pw->pw_name)));
    ASSERT_TRUE(occupato.open(QIODevice::WriteOnly));
    occupato.close();
    const mode_t vecchia = ::umask(022);

    const QString attesa = temp.filePath(QStringLiteral("marendil-") + QString::number(getuid()));
    QString errore;
    EXPECT_EQ(TCanaleFamiglia::CartellaSocket(errore), attesa) << errore.toStdString();
    EXPECT_EQ(QFile::permissions(attesa) & 0x0FFF, QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    {
        TCanaleFamiglia canale;
        EXPECT_TRUE(canale.AscoltaProcesso());
    }

    QDir(attesa).removeRecursively();
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), attesa));
    EXPECT_TRUE(TCanaleFamiglia::CartellaSocket(errore).isEmpty());
    EXPECT_FALSE(errore.isEmpty());
    {
        TMessaggiScriptati host;
        TCanaleFamiglia canale;
        EXPECT_TRUE(canale.AcquisisciCopiaUnica(QStringLiteral("TSX")));
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Il collegamento con gli altri programmi della famiglia non è disponibile")))
            << host.Testi()[0].toStdString();
        EXPECT_FALSE(canale.AscoltaProcesso());
        EXPECT_FALSE(TCanaleFamiglia::InviaAProcesso(quint32(QCoreApplication::applicationPid()), QStringLiteral("MINIMIZZA")));
    }

    ::umask(vecchia);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmp);
}
