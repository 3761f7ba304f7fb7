#include "app/core/avvio/canalefamiglia.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
