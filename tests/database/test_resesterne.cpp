// Definitions of another program: from the file store or from its folder on disk.

#include "definizionidiprova.h"

#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/resesterne.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The same resource is asked for before and after its table exists, so one definition shows both
// the failure and the result. The messages gathered in host are cleared in between, and the later
// counts cover only the later calls.
TEST(DbResEsterne, TabelleDiUnaltroProgrammaDalFileStore)
{
    RICHIEDI_BACKEND();
    TArchivioConDefinizioni d(QStringLiteral("definizioni/sorella"), {}, {});
    ASSERT_TRUE(d.Pronto);
    TMessaggiScriptati &host = d.host;
    const QString inf = QStringLiteral("sorella.inf");

    // Without the table the name comes back empty and one message is shown. Its text names
    // GetNomeTabellaResEsterna although the call here is GetNomeTabellaRes.
    EXPECT_TRUE(GetNomeTabellaRes(50, 1, inf).isEmpty());
    EXPECT_EQ(host.Testi(), QStringList{RigheCrLf({QStringLiteral("Nome funzione : GetNomeTabellaResEsterna"),
                                                    QStringLiteral("Tabella non trovata: sorella_terreni"),
                                                    QStringLiteral("Nome file inf: sorella.inf"), QStringLiteral("IdRes : 50")})});
    host.Mostrati.clear();
    ASSERT_TRUE(CreaTabella(QStringLiteral("sorella_terreni"), {{QStringLiteral("key1"), tcText, 16}}));
    EXPECT_EQ(GetNomeTabellaRes(50, 1, inf), QStringLiteral("sorella_terreni"));
    EXPECT_EQ(ReadStringResEsterna(inf, 1, 50, QStringLiteral("key1"), QStringLiteral("LenCampo")), QStringLiteral("16"));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_EQ(ReadStringResEsterna(inf, 1, 60, QStringLiteral("key1"), QStringLiteral("LenCampo"), QStringLiteral("0")),
              QStringLiteral("0"));
    // The default "0" is not used here: the section exists but leads to an identifier that cannot
    // be resolved, and the result is empty. Section 60 above does fall back to its default.
    EXPECT_EQ(ReadStringResEsterna(inf, 1, 52, QStringLiteral("key1"), QStringLiteral("LenCampo"), QStringLiteral("0")), QString());
    // The second argument decides how a failure is told: 0, as here, returns the default silently,
    // 1 shows a message, and 2, used in the next test, throws. Hence three failing calls and two
    // messages below.
    EXPECT_EQ(ReadStringResEsterna(QStringLiteral("manca.inf"), 0, 50, QStringLiteral("key1"), QStringLiteral("LenCampo"),
                                   QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(host.Testi(),
              (QStringList{RigheCrLf({QStringLiteral("Nome funzione : ReadStringResEsterna"),
                                       QStringLiteral("Identificativo non assegnato: FileRes"), QStringLiteral("Sezione: 60"),
                                       QStringLiteral("Nome file inf: sorella.inf")}),
                           RigheCrLf({QStringLiteral("Nome funzione : ReadStringResEsterna"),
                                       QStringLiteral("Trovato identificativo $(DatiComuni"), QStringLiteral("Sezione: globale"),
                                       QStringLiteral("Nome file inf: sorella.inf")})}));
}

// PrgConf is global, so it is emptied before its folders are set and again at the end. Info points
// at the test data, Dati at a temporary folder where the dbf is missing at first.
TEST(DbResEsterne, FileDBaseDallaCartellaDelProgramma)
{
    RICHIEDI_BACKEND();
    TAvviata avviata;
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    QTemporaryDir dati;
    PulisciPrgConf();
    PrgConf.OldDirs.Info = PercorsoDatiTest(QStringLiteral("definizioni/sorella/"));
    PrgConf.OldDirs.Dati = dati.path() + QLatin1Char('/');
    const QString inf = PercorsoDatiTest(QStringLiteral("definizioni/sorella/SORELLA.INF"));
    const QString dbf = PrgConf.OldDirs.Dati + QStringLiteral("terreni.dbf");

    EXPECT_TRUE(GetNomeTabellaResEsterna(51, 1, inf).isEmpty());
    EXPECT_EQ(host.Testi(), QStringList{RigheCrLf({QStringLiteral("Nome funzione : GetNomeTabellaResEsterna"),
                                                    QStringLiteral("File non trovato: ") + dbf, QStringLiteral("Nome file inf: ") + inf,
                                                    QStringLiteral("IdRes : 51")})});
    host.Mostrati.clear();
    // An empty file is enough, since the lookup returns the path of the dbf and does not need its
    // contents.
    QFile file(dbf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(GetNomeTabellaResEsterna(51, 1, inf), dbf);
    // a missing ".inf" on disk is reported, raised when asked
    EXPECT_THROW(ReadStringResEsterna(inf + QStringLiteral(".manca"), 2, 51, QStringLiteral("globale"), QStringLiteral("FileDBF")),
                 EEccezione);
    // The failure travelled as an exception, so no message was shown besides it.
    EXPECT_TRUE(host.Mostrati.isEmpty());
    PulisciPrgConf();
}

} // namespace
