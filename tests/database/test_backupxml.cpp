/*
 * Exercises the XML backup, restore and import of a whole archive, on SQLite or PostgreSQL. The
 * tests fill a small archive, write or forge a backup in a temporary folder, change the folder or
 * the archive, then run a restore or an import and compare rows, messages and, for some refusals,
 * a hash of the whole archive. Questions put to the user are answered from a queue in the message
 * host, so an answer has to be queued before the call that asks. The fixture supplies the folder
 * and turns on a global flag for the length of each test.
 */
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "database/core/backup/backupxml.h"
#include "database/core/sql/campi.h"
#include "database/core/lock/locks.h"
#include "database/core/formati/recordsetxml.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/globali.h"
#include "support/testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// An archive with its locks, as at start-up.
struct TArchivioConLocks {
    TArchivioTest Archivio;
    // InitLocks runs only if the archive opened, because && stops at the first false. Tests assert
    // this result before they touch any table.
    bool Apri() { return Archivio.Apri() && InitLocks(Archivio.Parametri().Database); }
    // A destructor's body runs before the members are destroyed, so the locks are released while
    // Archivio still exists.
    ~TArchivioConLocks() { FreeLocks(); }
};

// Returns void because ASSERT_TRUE can only be used in a void function. Later counts rest on what
// is built here: two rows in anagrafe (AAA and BBB), one in appunti.
void creaTabelle()
{
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("cognome"), tcText, 40);
    AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("datanas"), tcDate, 0);
    AggiungiCampoListaCampi(campi, QStringLiteral("note"), tcMemo, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("anagrafe"), campi));
    // Only anagrafe gets an index; appunti has none. The round-trip test checks that this index
    // exists again after a restore.
    ASSERT_TRUE(CreaIndice(QStringLiteral("anagrafe")));
    // The row mixes an apostrophe, accented letters, a fraction, a date and a memo, so a fault in
    // quoting, encoding or conversion shows up when rows are compared.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into anagrafe (key1, cognome, importo, datanas, note) values "
                                         "(\"AAA\", \"D'ANGELO\", 10.5, \"1970/02/02\", \"Società già pagata\")")));
    // BBB leaves importo, datanas and note unset, so the backup also has to carry columns without
    // a value.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into anagrafe (key1, cognome) values (\"BBB\", \"ROSSI\")")));
    TListaCampiDef note;
    AggiungiCampoListaCampi(note, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(note, QStringLiteral("testo"), tcMemo, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("appunti"), note));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into appunti (key1, testo) values (\"AAA\", \"riga\")")));
}

// The archive as the tests compare it: SQLite byte for byte (its file and log), PostgreSQL row for
// row (every table).
QByteArray impronta(const TArchivioTest &archivio)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!archivio.IsPostgres()) {
        const QString file = archivio.Parametri().CartellaSQLite + u'/' + archivio.Parametri().Database + QStringLiteral(".sqlite");
        h.addData(LeggiFileProva(file));
        // In WAL mode recent writes can stay in the -wal file until a checkpoint, so hashing the
        // main file alone could miss a change.
        h.addData(LeggiFileProva(file + QStringLiteral("-wal")));
        return h.result().toHex();
    }
    for (const QString &t : UniDB->GetListaTabelle(QString(), false).value_or(QStringList())) {
        // The table name enters the hash before its rows, so an empty table that is added, dropped
        // or renamed changes the result too.
        h.addData(t.toUtf8());
        QStringList r = RigheQuery(QStringLiteral("select * from ") + t);
        // A select without an order by promises no row order. Sorting makes two reads of the same
        // rows give the same hash.
        r.sort();
        h.addData(r.join(u'\n').toUtf8());
    }
    return h.result().toHex();
}

// Finds a table's file by the last part of its name, whatever archive name and stamp come before
// it. Gives an empty string unless exactly one file matches, so two backups in the folder count as
// not found.
QString fileTabella(const QTemporaryDir &cartella, const QString &tabella)
{
    const QStringList f = QDir(cartella.path()).entryList({QStringLiteral("*@") + tabella + QStringLiteral(".xml")});
    return f.size() == 1 ? cartella.filePath(f[0]) : QString();
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// folder, which QTemporaryDir removes at the end.
class DbBackupXML : public ::testing::Test {
protected:
    void SetUp() override { ApplicazioneAvviata = true; }
    // The flag is global and outlives the fixture, so it is put back here. TearDown also runs when
    // an assertion has ended the test early.
    void TearDown() override { ApplicazioneAvviata = false; }
    QTemporaryDir m_cartella;
};

} // namespace

// Round trip between two archives: back up one, close it, restore into another that never had
// these tables, and compare the rows read before and after.
TEST_F(DbBackupXML, BackupRipristinatoInUnArchivioVuotoLoRiproduce)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    QStringList anagrafe, appunti;
    QString nomeOrigine;
    {
        // The inner block closes the source archive and frees its locks before the destination
        // opens. What is needed later (rows and name) is kept in variables outside it.
        TArchivioConLocks origine;
        ASSERT_TRUE(origine.Apri());
        creaTabelle();
        anagrafe = RigheTabella(QStringLiteral("anagrafe"));
        appunti = RigheTabella(QStringLiteral("appunti"));
        nomeOrigine = GetNomeDatabase();
        ASSERT_TRUE(BackupDatabaseInXMLCartella(m_cartella.path())) << host.TestiUniti().toStdString();
        EXPECT_EQ(host.Testi().last(), QStringLiteral("Backup del database ") + nomeOrigine + QStringLiteral(" in formato XML completato"));
    }
    const QStringList file = QDir(m_cartella.path()).entryList({QStringLiteral("*.xml")});
    // One .xml file for each table. The summary is a .txt file and is not counted here.
    ASSERT_EQ(file.size(), 2);
    const QString prefisso = nomeOrigine + QLatin1Char('@');
    for (const QString &f : file) {
        EXPECT_TRUE(f.startsWith(prefisso)) << f.toStdString();
        EXPECT_EQ(f.indexOf(u'@', prefisso.size()), prefisso.size() + 14) << f.toStdString();
    }

    // Drops the messages of the backup, so that Mostrati[0] below is the first one shown by the
    // restore.
    host.Mostrati.clear();
    TArchivioConLocks destinazione;
    ASSERT_TRUE(destinazione.Apri());
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    ASSERT_TRUE(CreaTabella(QStringLiteral("da_sostituire"), campi));
    host.Rispondi(100);  // Si
    ASSERT_TRUE(RestoreDatabaseInXMLCartella(m_cartella.path())) << host.TestiUniti().toStdString();
    // The question names the archive the backup came from, while the closing message names the
    // archive that received it.
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Continuare con il restore del database ") + nomeOrigine +
                                                      QStringLiteral(" del ")));
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Restore del database ") + GetNomeDatabase() +
                                               QStringLiteral(" in formato XML completato")));
    // a table the backup does not hold stays
    EXPECT_TRUE(EsisteTabella(QStringLiteral("da_sostituire"), false));
    EXPECT_EQ(RigheTabella(QStringLiteral("anagrafe")), anagrafe);
    EXPECT_EQ(RigheTabella(QStringLiteral("appunti")), appunti);
    // creaTabelle never ran on this archive, so the index can only have been made by the restore.
    EXPECT_TRUE(EsisteIndice(QStringLiteral("anagrafe")));
}

// Three bad folders in turn, each made by changing the one before, so the order of the steps
// matters. After each refusal the rows of anagrafe must equal the copy taken at the start.
TEST_F(DbBackupXML, RestoreFallitoOCartellaMistaLascianoLArchivioComEra)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioConLocks archivio;
    ASSERT_TRUE(archivio.Apri());
    creaTabelle();
    ASSERT_TRUE(BackupDatabaseInXMLCartella(m_cartella.path()));
    const QStringList prima = RigheTabella(QStringLiteral("anagrafe"));
    // The second file of the backup is spoiled: the first one was already loaded when it fails.
    QStringList file = QDir(m_cartella.path()).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_EQ(file.size(), 2);
    // With the same archive name and stamp, the table part decides the sort: anagrafe comes before
    // appunti, so file[1] is the file of appunti.
    const QString guasto = m_cartella.filePath(file[1]);
    QFile f(guasto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray testo = f.readAll();
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The added row uses a column that appunti does not have, and it also makes the file differ
    // from what the backup wrote. The checks below ask for a false result and unchanged rows, not
    // for a given message.
    f.write(testo.replace("<rs:data>", "<rs:data><z:row key1='X' colonna_ignota='1'/>"));
    f.close();
    host.Mostrati.clear();
    host.Rispondi(100);  // Si
    EXPECT_FALSE(RestoreDatabaseInXMLCartella(m_cartella.path()));
    EXPECT_EQ(RigheTabella(QStringLiteral("anagrafe")), prima);
    EXPECT_EQ(RigheTabella(QStringLiteral("appunti")).size(), 1);

    // A folder holding the files of two archives is refused before anything is dropped.
    ASSERT_TRUE(QFile::remove(guasto));
    // The name has the right shape but another archive name, next to the anagrafe file left from
    // the real backup. An empty file is enough, since the refusal comes from the names.
    QFile altro(m_cartella.filePath(QStringLiteral("altro@20250101101010@anagrafe.xml")));
    ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
    altro.close();
    host.Mostrati.clear();
    EXPECT_FALSE(RestoreDatabaseInXMLCartella(m_cartella.path()));
    // A single message means the folder was refused before the user was asked to confirm.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Il formato dei file xml non è valido")));
    EXPECT_EQ(RigheTabella(QStringLiteral("anagrafe")), prima);

    // A table name that is not an identifier never reaches the database.
    ASSERT_TRUE(QFile::remove(altro.fileName()));
    const QString nomeValido = file[0];
    // Keeps the archive name and stamp of a real file, up to and including the last @, and changes
    // only the table part. The table name is then the sole thing wrong with it.
    QFile strano(m_cartella.filePath(nomeValido.left(nomeValido.lastIndexOf(u'@') + 1) + QStringLiteral("x;drop table anagrafe.xml")));
    ASSERT_TRUE(strano.open(QIODevice::WriteOnly));
    strano.close();
    host.Mostrati.clear();
    EXPECT_FALSE(RestoreDatabaseInXMLCartella(m_cartella.path()));
    EXPECT_TRUE(host.TestiUniti().contains(QStringLiteral("Il formato dei file xml non è valido")));
    EXPECT_EQ(RigheTabella(QStringLiteral("anagrafe")), prima);
}

// An import merges where a restore replaces: rows whose key is already there keep their present
// values, missing rows are added and missing tables are created.
TEST_F(DbBackupXML, ImportazioneAggiungeSoloLeRigheNuove)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioConLocks archivio;
    ASSERT_TRUE(archivio.Apri());
    creaTabelle();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into anagrafe (key1, cognome) values (\"CCC\", \"VERDI\")")));
    ASSERT_TRUE(BackupDatabaseInXMLCartella(m_cartella.path()));
    // The archive has changed since: one row is gone, one changed, one table dropped.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from anagrafe where key1 = \"CCC\"")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update anagrafe set cognome = \"BIANCHI\" where key1 = \"BBB\"")));
    ASSERT_TRUE(EliminaTabella(QStringLiteral("appunti")));
    host.Mostrati.clear();
    host.Rispondi(100);  // Si
    ASSERT_TRUE(ImportaDatabaseInXMLCartella(m_cartella.path())) << host.TestiUniti().toStdString();
    const QStringList r = RigheTabella(QStringLiteral("anagrafe"));
    // AAA and BBB were there and CCC comes back from the backup, which makes 3. BBB keeps BIANCHI
    // although the backup says ROSSI. The indexes below rely on RigheTabella listing the rows by
    // key.
    ASSERT_EQ(r.size(), 3);
    EXPECT_TRUE(r[1].startsWith(QStringLiteral("BBB|BIANCHI|")));
    EXPECT_TRUE(r[2].startsWith(QStringLiteral("CCC|VERDI|")));
    // The table was dropped before the import, so both the table and its one row come from the
    // backup.
    EXPECT_EQ(RigheTabella(QStringLiteral("appunti")).size(), 1);
    // No table with this prefixed name may be left in the archive once the import is over.
    EXPECT_FALSE(EsisteTabella(QStringLiteral("#_anagrafe"), false));
    EXPECT_TRUE(host.Memo.isEmpty());
}

// A table that cannot be written stops the backup from being called complete: the message names it.
// Texts holding control characters come back as they were.
TEST_F(DbBackupXML, TabellaNonSalvataNominataECaratteriDiControlloConservati)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioConLocks archivio;
    ASSERT_TRUE(archivio.Apri());
    creaTabelle();
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be one character, not \x01 and b. XML 1.0 does not allow \x01 and \x1b even as character
    // references, and parsers turn a bare CR LF into LF. The last two characters lie in Unicode's
    // private use area.
    const QString controlli = QStringLiteral("a\x01" "b\x1b" "c\ttab\r\nfine ") + QChar(0xF7FF) + QChar(0xF701);
    ASSERT_TRUE(UpdateValoreCampo(QStringLiteral("appunti"), QStringLiteral("key1"), QStringLiteral("AAA"), {QStringLiteral("testo")},
                                  {controlli}));
    const QStringList appunti = RigheTabella(QStringLiteral("appunti"));
    // Made with plain SQL instead of CreaTabella, and with an integer column. The backup is
    // expected to fail on this table and to name it at the end of its message.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table strana (key1 varchar(5), n integer)")));
    host.Mostrati.clear();
    EXPECT_FALSE(BackupDatabaseInXMLCartella(m_cartella.path()));
    ASSERT_EQ(host.Mostrati.size(), 2) << host.TestiUniti().toStdString();  // the dump's report and the verdict
    EXPECT_TRUE(host.Mostrati.last().Contenuto.contains(QStringLiteral("in formato XML non riuscito")));
    EXPECT_TRUE(host.Mostrati.last().Contenuto.endsWith(QStringLiteral("strana")));
    ASSERT_TRUE(EliminaTabella(QStringLiteral("strana")));
    // Clears any .xml file still in the folder, so the restore further down finds only the files
    // of the second backup.
    for (const QString &f : QDir(m_cartella.path()).entryList({QStringLiteral("*.xml")}))
        ASSERT_TRUE(QFile::remove(m_cartella.filePath(f)));
    ASSERT_TRUE(BackupDatabaseInXMLCartella(m_cartella.path()));
    // With the table emptied, the text compared below can only come from the restore.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from appunti")));
    host.Rispondi(100);  // Si
    ASSERT_TRUE(RestoreDatabaseInXMLCartella(m_cartella.path())) << host.TestiUniti().toStdString();
    EXPECT_EQ(RigheTabella(QStringLiteral("appunti")), appunti);
    // Reads the field itself as well as comparing the listed rows, so the text is checked
    // character by character.
    EXPECT_EQ(SQLGetValoreCampo(QStringLiteral("appunti"), QStringLiteral("key1"), QStringLiteral("AAA"), QStringLiteral("testo")).toString(),
              controlli);
}

// A backup that failed leaves none of its files. A folder that is not a whole backup is refused
// before anything is dropped: a backup killed before its summary, a table file deleted, added or
// changed. The archive stays byte for
// byte (SQLite) or row for row (PostgreSQL) as it was.
TEST_F(DbBackupXML, CartellaIncompletaOAlterataRifiutataSenzaToccareLArchivio)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioConLocks archivio;
    ASSERT_TRUE(archivio.Apri());
    creaTabelle();
    const auto riepilogo = [&] {
        const QStringList f = QDir(m_cartella.path()).entryList({QStringLiteral("*@riepilogo.txt")});
        return f.size() == 1 ? m_cartella.filePath(f[0]) : QString();
    };
    // Every case damages the folder, so each starts from an emptied folder and a fresh backup. The
    // check on the summary makes sure there is a file for the first case to delete; otherwise that
    // case would prove nothing.
    const auto nuovoBackup = [&] {
        for (const QString &f : QDir(m_cartella.path()).entryList(QDir::Files))
            QFile::remove(m_cartella.filePath(f));
        EXPECT_TRUE(BackupDatabaseInXMLCartella(m_cartella.path()));
        EXPECT_FALSE(riepilogo().isEmpty());
    };
    const struct {
        const char *caso;
        std::function<void()> prepara;
    } casi[] = {
        {"backup interrotto prima del riepilogo", [&] { nuovoBackup(); QFile::remove(riepilogo()); }},
        {"file di una tabella eliminato", [&] { nuovoBackup(); QFile::remove(fileTabella(m_cartella, QStringLiteral("appunti"))); }},
        {"file di una tabella in più",
         [&] {
             nuovoBackup();
             const QString a = fileTabella(m_cartella, QStringLiteral("appunti"));
             // The copy is a well-formed table file with the right archive name and stamp, so only
             // a comparison with the summary can tell that it does not belong.
             QFile::copy(a, QString(a).replace(QStringLiteral("@appunti.xml"), QStringLiteral("@altra.xml")));
         }},
        {"file di una tabella cambiato",
         [&] {
             nuovoBackup();
             const QString a = fileTabella(m_cartella, QStringLiteral("anagrafe"));
             QByteArray b = LeggiFileProva(a);
             // ROSSI and ROSSO have the same length, so the file keeps its size and only a check
             // of its content can notice the change.
             b.replace("ROSSI", "ROSSO");
             // The file is closed and flushed when f goes out of scope at the end of the lambda,
             // before the restore reads it.
             QFile f(a);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(b);
         }},
    };
    // a backup that did not succeed leaves none of its files behind
    ASSERT_TRUE(EseguiSQL(QStringLiteral("create table strana (key1 varchar(5), n integer)")));
    EXPECT_FALSE(BackupDatabaseInXMLCartella(m_cartella.path()));
    ASSERT_TRUE(EliminaTabella(QStringLiteral("strana")));
    // Lists files of every kind, so a summary left behind by the failed backup would be caught as
    // well as a table file.
    EXPECT_EQ(QDir(m_cartella.path()).entryList(QDir::Files), QStringList());
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        c.prepara();
        host.Mostrati.clear();
        // Taken after prepara, so that only the restore can account for a difference in the second
        // hash.
        const QByteArray prima = impronta(archivio.Archivio);
        EXPECT_FALSE(RestoreDatabaseInXMLCartella(m_cartella.path()));
        // One message, the refusal itself: no confirmation is asked, which is why no answer is
        // queued in this loop.
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("non è completo o non corrisponde al suo riepilogo")))
            << host.TestiUniti().toStdString();
        EXPECT_EQ(impronta(archivio.Archivio), prima);
    }
}

// An import is all or nothing: a table whose rows do not fit leaves every table as it was.
TEST_F(DbBackupXML, ImportazioneConUnaTabellaCheNonEntraNonLasciaNulla)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioConLocks archivio;
    ASSERT_TRUE(archivio.Apri());
    creaTabelle();
    // This row would fit in appunti without trouble. It is removed again after the backup and must
    // still be absent after the failed import, which shows that the other table's failure undoes
    // it too.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into appunti (key1, testo) values (\"CCC\", \"nuovo\")")));
    // The surname is 33 characters long: it fits the 40 of the first anagrafe but not the 10 of
    // the one created below.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into anagrafe (key1, cognome) values (\"DDD\", \"UN COGNOME BEN PIU LUNGO DI DIECI\")")));
    ASSERT_TRUE(BackupDatabaseInXMLCartella(m_cartella.path()));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from appunti where key1 = \"CCC\"")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from anagrafe where key1 = \"DDD\"")));
    // the archive's anagrafe now takes only short surnames: the backup's row does not fit
    ASSERT_TRUE(EliminaTabella(QStringLiteral("anagrafe")));
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("cognome"), tcText, 10);
    ASSERT_TRUE(CreaTabella(QStringLiteral("anagrafe"), campi));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into anagrafe (key1, cognome) values (\"AAA\", \"BIANCHI\")")));
    // Both lists are read after the archive was changed, so they describe the state the failed
    // import has to leave.
    const QStringList anagrafe = RigheTabella(QStringLiteral("anagrafe")), appunti = RigheTabella(QStringLiteral("appunti"));
    host.Mostrati.clear();
    host.Rispondi(100);  // Si
    EXPECT_FALSE(ImportaDatabaseInXMLCartella(m_cartella.path()));
    EXPECT_TRUE(host.TestiUniti().contains(QStringLiteral("L'importazione del database non è stata eseguita"))) << host.TestiUniti().toStdString();
    // The closing message of a successful run contains this word, so it must not appear next to
    // the failure.
    EXPECT_FALSE(host.TestiUniti().contains(QStringLiteral("completato")));
    EXPECT_EQ(RigheTabella(QStringLiteral("anagrafe")), anagrafe);
    EXPECT_EQ(RigheTabella(QStringLiteral("appunti")), appunti);
}

// The import matches a row by the table's key, whatever the order of the file's columns; a
// folder without summary (another version's backup) is imported only when the user says so.
TEST_F(DbBackupXML, ImportazioneRiconosceLeRighePerChiaveDellaTabella)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioConLocks archivio;
    ASSERT_TRUE(archivio.Apri());
    creaTabelle();
    const QString nome = GetNomeDatabase();
    {
        // The opposite order to creaTabelle, with cognome first and key1 second, and without the
        // other three columns. Taking the file's first column as the key would compare surnames
        // with keys.
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("cognome"), tcText, 40);
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        // The file is written by hand under the name a backup would give it, and no summary goes
        // with it.
        TScrittoreRecordsetXML file(m_cartella.filePath(nome + QStringLiteral("@20250101101010@anagrafe.xml")), campi);
        file.Apri();
        // Values follow the order of campi. Key aaa matches the stored AAA whatever the case, so
        // that row is skipped and D'ANGELO stays. EEE is new and goes in with VERDI; eee then
        // repeats it, so NERI is dropped. The total is 2 + 1 = 3 rows.
        file.ScriviRiga({QStringLiteral("ROSSI"), QStringLiteral("aaa")});
        file.ScriviRiga({QStringLiteral("VERDI"), QStringLiteral("EEE")});
        file.ScriviRiga({QStringLiteral("NERI"), QStringLiteral("eee")});
        file.Chiudi();
    }
    host.Rispondi(101);  // No: not without a summary
    EXPECT_FALSE(ImportaDatabaseInXMLCartella(m_cartella.path()));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("non ha il riepilogo"))) << host.TestiUniti().toStdString();
    // After the No, anagrafe still has just the two rows of creaTabelle.
    EXPECT_EQ(RigheTabella(QStringLiteral("anagrafe")).size(), 2);
    host.Mostrati.clear();
    // Answers are used in the order they are queued: the first accepts a folder without summary,
    // the second confirms the import.
    host.Rispondi(100);  // Si: the tables there
    host.Rispondi(100);  // Si: import
    ASSERT_TRUE(ImportaDatabaseInXMLCartella(m_cartella.path())) << host.TestiUniti().toStdString();
    const QStringList r = RigheTabella(QStringLiteral("anagrafe"));
    ASSERT_EQ(r.size(), 3) << r.join(u' ').toStdString();
    EXPECT_TRUE(r[0].startsWith(QStringLiteral("AAA|D'ANGELO|")));
    EXPECT_TRUE(r[2].startsWith(QStringLiteral("EEE|VERDI|")));
}

// A restore takes only a backup of this edition whose tables have the archive's columns: another
// edition, a column more or a column less is refused whole, the archive untouched.
TEST_F(DbBackupXML, AltraEdizioneOColonneDiverseRifiutateSenzaToccareLArchivio)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    TArchivioConLocks archivio;
    ASSERT_TRUE(archivio.Apri());
    // Sets the running program's code to one that the backup must not pick up: the summary is
    // checked below against EDIZIONE_SIGLA.
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    creaTabelle();
    const auto nuovoBackup = [&] {
        for (const QString &f : QDir(m_cartella.path()).entryList(QDir::Files))
            QFile::remove(m_cartella.filePath(f));
        EXPECT_TRUE(BackupDatabaseInXMLCartella(m_cartella.path()));
    };
    const auto riepilogo = [&] {
        const QStringList f = QDir(m_cartella.path()).entryList({QStringLiteral("*@riepilogo.txt")});
        return f.size() == 1 ? m_cartella.filePath(f[0]) : QString();
    };
    const QString aggiungi = QStringLiteral("alter table appunti add column extra varchar(10)");
    const QString togli = QStringLiteral("alter table appunti drop column extra");
    const struct {
        const char *caso;
        std::function<void()> prepara;
        // The expected end of the message. It is matched with endsWith, so the wording in front of
        // it is left out of the comparison.
        QString atteso;
    } casi[] = {
        {"altra edizione",
         [&] {
             nuovoBackup();
             QByteArray r = LeggiFileProva(riepilogo());
             ASSERT_TRUE(r.contains("\nedizione=" EDIZIONE_SIGLA " " EDIZIONE_ANNO "\n"));
             // The newlines on both sides make the match cover one whole line. KQW equals the code
             // set in PrgConf above and the backup is still refused, so the edition is compared
             // with the constants built into the program. The table files are left as they were.
             r.replace("\nedizione=" EDIZIONE_SIGLA " " EDIZIONE_ANNO "\n", "\nedizione=KQW 2031\n");
             QFile f(riepilogo());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(r);
         },
         QStringLiteral("non è di questa edizione del programma: il ripristino non è stato eseguito.\r\nL'archivio non è stato "
                        "modificato.\r\n\r\nEdizione del backup: KQW 2031 (attesa " EDIZIONE_SIGLA " " EDIZIONE_ANNO ")")},
        {"una colonna in più nel backup",
         [&] {
             // The column exists only while the backup is written, so the file has extra and the
             // archive no longer does. This case puts the table back as it found it.
             ASSERT_TRUE(EseguiSQL(aggiungi));
             nuovoBackup();
             ASSERT_TRUE(EseguiSQL(togli));
         },
         QStringLiteral("ha la tabella appunti con colonne diverse da quelle dell'archivio: il ripristino non è stato eseguito."
                        "\r\nL'archivio non è stato modificato.\r\n\r\nColonne del backup che l'archivio non ha: extra")},
        {"una colonna in meno nel backup",
         [&] {
             nuovoBackup();
             // The column is added after the backup and stays in the archive when the case ends.
             // This case therefore has to remain last, and the loop is followed by a statement
             // that drops the column.
             ASSERT_TRUE(EseguiSQL(aggiungi));
         },
         QStringLiteral("ha la tabella appunti con colonne diverse da quelle dell'archivio: il ripristino non è stato eseguito."
                        "\r\nL'archivio non è stato modificato.\r\n\r\nColonne dell'archivio che il backup non ha: extra")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        c.prepara();
        host.Mostrati.clear();
        // Hashed after prepara, because the cases themselves alter the archive's columns.
        const QByteArray prima = impronta(archivio.Archivio);
        EXPECT_FALSE(RestoreDatabaseInXMLCartella(m_cartella.path()));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.endsWith(c.atteso)) << host.TestiUniti().toStdString();
        EXPECT_EQ(impronta(archivio.Archivio), prima);
    }
    // the same backup, the archive's columns again: restored
    ASSERT_TRUE(EseguiSQL(togli));
    // Empties the table so that the row found at the end must come from the restore. The folder
    // still holds the backup made by the last case, before extra was added.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from appunti")));
    host.Mostrati.clear();
    // The only answer queued in this test: the three refusals above come before any question is
    // asked.
    host.Rispondi(100);  // Si
    EXPECT_TRUE(RestoreDatabaseInXMLCartella(m_cartella.path())) << host.TestiUniti().toStdString();
    // Compares the whole list, so it also proves that there is a single row with two columns and
    // no trace of extra.
    EXPECT_EQ(RigheTabella(QStringLiteral("appunti")), QStringList{QStringLiteral("AAA|riga")});
}
