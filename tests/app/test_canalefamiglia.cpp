#include "app/core/avvio/canalefamiglia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {
bool attendi(const std::function<bool()> &condizione)
{
    QElapsedTimer t;
    t.start();
    while (!condizione() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return condizione();
}
} // namespace

TEST(CanaleFamiglia, LaSecondaCopiaPortaInPrimoPianoLaPrima)
{
    TCanaleFamiglia prima;
    bool chiamata = false;
    prima.OnPrimoPiano = [&] { chiamata = true; };
    // a code of this process only: the suites of both backends (and other checkouts) run side by side
    const QString sigla = QStringLiteral("TST") + QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(prima.AcquisisciCopiaUnica(sigla));
    TCanaleFamiglia seconda;
    EXPECT_FALSE(seconda.AcquisisciCopiaUnica(sigla));
    EXPECT_TRUE(attendi([&] { return chiamata; }));
}

// A lock left by a copy that was killed (empty, or naming a process that no longer runs) does not
// keep the program from starting; a lock whose copy answers does.
TEST(CanaleFamiglia, UnLockAbbandonatoNonImpedisceLAvvio)
{
    const QString sigla = QStringLiteral("TSA") + QString::number(QCoreApplication::applicationPid());
    const QString file = TCanaleFamiglia::CartellaSocket() + QStringLiteral("/redditi-") + sigla + QStringLiteral(".lock");
    for (const QByteArray &contenuto : {QByteArray(), QByteArray("999999\nredditi\n") + QSysInfo::machineHostName().toUtf8() + "\n"}) {
        SCOPED_TRACE(contenuto.toStdString());
        QFile lock(file);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(contenuto);
        lock.close();
        TCanaleFamiglia copia;
        EXPECT_TRUE(copia.AcquisisciCopiaUnica(sigla));
    }
    QFile::remove(file);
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
