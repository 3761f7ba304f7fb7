// Two copies of the program on one archive, as two users of the office work on it (for SQLite,
// two processes on the same file): a declarant one copy holds is refused to the other, both write
// at once with every transaction waited out and none lost, each sees the other's rows, and no
// message reaches either user; a write given up while the other copy keeps its transaction open
// says so in Italian (the database's own English about a busy archive only in the details).
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/attesalock.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/unidb.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

TEST(DbDueCopie, ScrivonoInsiemeSenzaPerdereNulla)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    const TDBParams &p = archivio.Parametri();
    const TPrgConfAppInfo prima = PrgConf.AppInfo;
    PrgConf.AppInfo.UserName = QStringLiteral("mario");
    PrgConf.AppInfo.NomeComputer = QStringLiteral("PC-UNO");
    const auto fine = qScopeGuard([&prima] {
        ImpostaFinestraAttesaLock(nullptr);
        FreeLocks();
        PrgConf.AppInfo = prima;
    });
    ASSERT_TRUE(InitLocks(p.Database));
    // the program's own waits, not the tests' short ones
    UniDB->ImpostaTempiBlocco(1000, 1000);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table copie (key1 varchar(16), numero integer)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table copie_totale (key1 varchar(16), totale integer)")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into copie_totale (key1, totale) values (\"T\", 0)")));
    const QString dichiarante = QStringLiteral("01234567897");
    constexpr int Righe = 150;

    QProcess altra;
    altra.start(ProgrammaAiuto(AIUTO_COPIA), {archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                                              p.CartellaSQLite, p.Database, dichiarante, QString::number(Righe)});
    ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
    ASSERT_EQ(altra.readLine().trimmed(), QByteArray("preso"));
    // the declarant the other copy holds is refused here
    EXPECT_EQ(Locks->StartLockKey(dichiarante, QStringLiteral("Prima copia"), 1000), 1);

    altra.write("\n");
    bool scritto = true;
    for (int i = 0; scritto && i < Righe; ++i) {
        TLivelloTransazione livello;
        scritto = livello.Iniziato() &&
                  EseguiSQLValori(QStringLiteral("insert into copie (key1, numero) values (?, ?)"), {QStringLiteral("PC-UNO"), i}) &&
                  EseguiSQLValori(QStringLiteral("update copie_totale set totale = totale + 1 where key1 = ?"), {QStringLiteral("T")}) &&
                  livello.Consolida();
    }
    EXPECT_TRUE(scritto);
    ASSERT_TRUE(altra.canReadLine() || altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
    EXPECT_EQ(altra.readLine().trimmed(), QByteArray("scritto"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    // A write that waits for the other copy's open transaction, given up by the user, says so in
    // Italian and writes nothing.
    altra.write("\n");
    ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs)) << altra.readAllStandardError().toStdString();
    ASSERT_EQ(altra.readLine().trimmed(), QByteArray("aperta"));
    int attese = 0;
    ImpostaFinestraAttesaLock([&attese](TAttesaLock &a) {
        ++attese;
        return a.Prova();
    });
    {
        TLivelloTransazione livello;
        EXPECT_FALSE(livello.Iniziato() &&
                     EseguiSQLValori(QStringLiteral("insert into copie (key1, numero) values (?, ?)"), {QStringLiteral("PC-UNO"), -1}) &&
                     EseguiSQLValori(QStringLiteral("update copie_totale set totale = totale + 1 where key1 = ?"), {QStringLiteral("T")}) &&
                     livello.Consolida());
    }
    EXPECT_EQ(attese, 1);
    ASSERT_EQ(host.Mostrati.size(), 1) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              QStringLiteral("Un'altra postazione (o un'altra copia del programma) sta scrivendo gli stessi dati e l'attesa è stata "
                             "interrotta o è scaduta: l'operazione non è stata eseguita. Riprovare tra qualche istante."));
    host.Mostrati.clear();
    altra.write("\n");
    ASSERT_TRUE(altra.waitForReadyRead(LimiteAttesaMs));
    altra.write("\n");
    ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(altra.exitCode(), 0);
    const QByteArray uscita = altra.readAllStandardOutput();
    EXPECT_EQ(uscita, QByteArray("altre ") + QByteArray::number(Righe) + QByteArray("\nmessaggi 0\n"))
        << altra.readAllStandardError().toStdString();

    // the other copy's rows are seen here, and not one update of the shared row is lost
    EXPECT_EQ(EseguiSQLCount(QStringLiteral("copie"), QStringLiteral("*"), QStringLiteral("key1 = \"PC-DUE\"")).toInt(), Righe);
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("copie_totale"), QStringLiteral("key1"), QStringLiteral("T"), QStringLiteral("totale")).toInt(),
              2 * Righe + 1);
    // its key went with it
    EXPECT_EQ(Locks->StartLockKey(dichiarante, QStringLiteral("Prima copia"), 1000), 0);
    EXPECT_TRUE(Locks->EndLockKey(dichiarante, 1000));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}
