/*
 * Gathers facts about the computer, the user and the running program into one structure, together
 * with the root folder names from which the folder tree is derived.
 */
#include "foundation/core/configurazione/infosistema.h"

#include "foundation/core/configurazione/cartelle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

// Asks the account database for the effective user; USER serves only when there is no entry.
QString NomeUtenteSistema()
{
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// The opposite order: USER wins, and the account name is used when it is empty or blank.
QString NomeUtenteProgramma()
{
    const QString utente = qEnvironmentVariable("USER").trimmed();
    return utente.isEmpty() ? NomeUtenteSistema() : utente;
}

void LeggiInfoSistema(TPrgConfAppInfo &info)
{
    info.WinWinVer = wvUnknown;
    info.WinWinVerStr = QSysInfo::prettyProductName();
    info.NomeComputer = QSysInfo::machineHostName();
    info.UserName = NomeUtenteProgramma();
    info.Windows64 = QSysInfo::WordSize == 64;
    info.RootDrive = CartellaDatiUtente();
    info.RootInst.clear();
    info.RootBase = QStringLiteral("Marendil/");
    info.RootApp = QStringLiteral("Fiscali");
    info.Titolo.clear();
    // Without an application object the path is empty, and so are ExeName and UltimaModifica.
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    info.ExeName = QFileInfo(exe).fileName();
    info.Build = QStringLiteral(REDDITI_VERSIONE);
    const QStringList parti = info.Build.split(QLatin1Char('.'));
    // Always fills four numbers: "5.2" gives 5, 2, 0, 0. A part that is not a number gives 0, and
    // parts after the fourth are ignored.
    for (int i = 0; i < 4; ++i)
        info.BuildWord[i] = i < parti.size() ? static_cast<quint16>(parti[i].toUInt()) : 0;
    info.UltimaModifica = exe.isEmpty() ? QString()
                                        : QFileInfo(exe).lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}
