// Backups of an archive as the start-up builds it (the edition's tables with their indexes, the
// file store with its binary files): the daily backup and the whole-archive XML backup both bring
// every row back, the files byte for byte.

#include "archiviodichiaranti.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "database/core/backup/backup.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/backup/backupxml.h"
#include "database/core/filestore/filestore.h"
#include "database/core/connessione/unidb.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Every row of every table, sorted, with the tables that have an index.
QStringList fotografia()
{
    QStringList r;
    const auto tabelle = UniDB->GetListaTabelle(QString(), true);
    if (!tabelle)
        return {QStringLiteral("errore")};
    for (const QString &t : *tabelle) {
        if (Locks && (t.compare(Locks->NomeTabellaLocks(), Qt::CaseInsensitive) == 0))
            continue;
        QStringList righe = RigheQuery(QStringLiteral("select * from ") + t);
        std::sort(righe.begin(), righe.end());
        r << t + (EsisteIndice(t) ? QStringLiteral(" (indice)") : QString()) + QStringLiteral(": ") + QString::number(righe.size());
        r << righe;
    }
    return r;
}

class DbBackupArchivio : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara()) << host.Testi().join(u'|').toStdString();
        ASSERT_TRUE(EsisteFileTabella(QStringLiteral("kqw-" EDIZIONE_ANNO ".inf")));
        PrgConf.Impostazioni.SuDisco.EseguiBackup = true;
        PrgConf.Impostazioni.Globale.GiorniBackup = 15;
        PrgConf.Impostazioni.Globale.BackupDiTuttiIDatabase = false;
    }
    // What a careless afternoon does to the archive.
    static void rovina()
    {
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from tbl_file_res")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from ") + GetNomeTabellaRes(0)));
    }

    TMessaggiScriptati host;
    TArchivioDichiaranti archivio;
};

} // namespace

TEST_F(DbBackupArchivio, BackupGiornalieroERestore)
{
    const QStringList prima = fotografia();
    ASSERT_TRUE(EseguiBackupGiornaliero(mbSuRichiesta)) << host.Testi().join(u'|').toStdString();
    const QStringList file = QDir(GetDirectoryBackup()).entryList({QStringLiteral("*.bak")});
    ASSERT_EQ(file.size(), 1);
    rovina();
    ASSERT_TRUE(RestoreDatabase(GetNomeDatabase(), GetDirectoryBackup() + file[0])) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(fotografia(), prima);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

TEST_F(DbBackupArchivio, BackupXMLERestoreDellInteroArchivio)
{
    const QStringList prima = fotografia();
    const QByteArray inf = GetDatiFileTabella(QStringLiteral("kqw-" EDIZIONE_ANNO ".inf"));
    QTemporaryDir cartella;
    ASSERT_TRUE(BackupDatabaseInXMLCartella(cartella.path())) << host.Testi().join(u'|').toStdString();
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.endsWith(QStringLiteral("in formato XML completato")));
    rovina();
    host.Mostrati.clear();
    host.Rispondi(100);  // Si
    ASSERT_TRUE(RestoreDatabaseInXMLCartella(cartella.path())) << host.Testi().join(u'|').toStdString();
    EXPECT_EQ(fotografia(), prima);
    EXPECT_EQ(GetDatiFileTabella(QStringLiteral("kqw-" EDIZIONE_ANNO ".inf")), inf);
    // The file store keeps one row per file.
    EXPECT_FALSE(EseguiSQL(QStringLiteral("insert into tbl_file_inf (key1, ultmod) values (\"kqw-" EDIZIONE_ANNO ".inf\", \"1\")"), {}, {}, false));
}
