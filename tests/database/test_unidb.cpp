#include "database/core/unidb.h"
#include "support/testsupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

TEST(DbUniDB, CreaEConnetteUnArchivio)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(CreaConnessioneSQLServer(archivio.Parametri())) << host.Testi().join(QLatin1Char('|')).toStdString();
    const QString nome = archivio.Parametri().Database;
    EXPECT_FALSE(EsisteDatabase(nome));
    ASSERT_TRUE(CreaDatabase(nome));
    EXPECT_TRUE(EsisteDatabase(nome));
    ASSERT_TRUE(ConnettiDatabase(nome));
    QSqlQuery q(UniDB->Connessione());
    ASSERT_TRUE(q.exec(QStringLiteral("create table prova (key1 varchar(60))")));
    q.prepare(QStringLiteral("insert into prova (key1) values (?)"));
    q.addBindValue(QStringLiteral("D'ANGELO \"; drop table prova"));
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.exec(QStringLiteral("select key1 from prova")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("D'ANGELO \"; drop table prova"));
    q.finish();
    FreeConnessioneSQLServer();
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(DbUniDB, NomeDatabaseNonValidoRifiutato)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioTest archivio;
    ASSERT_TRUE(CreaConnessioneSQLServer(archivio.Parametri()));
    EXPECT_FALSE(CreaDatabase(QStringLiteral("x\"; drop schema public; --")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Creazione database fallita")));
    FreeConnessioneSQLServer();
}
