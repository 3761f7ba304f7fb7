// The user's name the program shows and writes: the environment's USER, as the help documents it,
// otherwise the login name.
#include "foundation/core/configurazione/infosistema.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

TEST(InfoSistema, IlNomeUtenteVieneDaUSER)
{
    const QByteArray prima = qgetenv("USER");
    const bool cera = qEnvironmentVariableIsSet("USER");
    const auto ripristina = qScopeGuard([&] { cera ? qputenv("USER", prima) : qunsetenv("USER"); });
    struct Caso {
        const char *User;
        QString Atteso;
    } casi[] = {{"mario.rossi", QStringLiteral("mario.rossi")}, {" lucia ", QStringLiteral("lucia")}, {"", NomeUtenteSistema()}};
    for (const Caso &c : casi) {
        qputenv("USER", c.User);
        EXPECT_EQ(NomeUtenteProgramma(), c.Atteso) << c.User;
        TPrgConfAppInfo info;
        LeggiInfoSistema(info);
        EXPECT_EQ(info.UserName, c.Atteso) << c.User;
    }
    qunsetenv("USER");
    EXPECT_EQ(NomeUtenteProgramma(), NomeUtenteSistema());
    EXPECT_FALSE(NomeUtenteSistema().isEmpty());
}
