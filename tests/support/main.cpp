#include "foundation/core/sistema/internet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test process gets its own data, configuration, cache and runtime folders (the runtime
    // one holds the single-copy locks and sockets, which tests running side by side must not share).
    QTemporaryDir casa;
    qputenv("XDG_DATA_HOME", (casa.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (casa.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (casa.path() + QStringLiteral("/cache")).toLocal8Bit());
    const QString runtime = casa.path() + QStringLiteral("/runtime");
    if (QDir().mkpath(runtime) && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    // the test servers speak plain http on loopback; the tests of the https rule turn this off
    ConsentiHttpSuLoopbackPerProve(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
