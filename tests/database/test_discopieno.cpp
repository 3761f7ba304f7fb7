// A full disk, on a small disk of its own the test mounts: what was done and what was not is said in
// Italian with the folder, the older copies and the archive stay whole, nothing is left behind.
#include "database/core/backup/backup.h"
#include "database/core/backup/backupxml.h"
#include "database/core/connessione/unidb.h"
#include "database/core/lock/locks.h"
#include "database/core/manutenzione/trasferimenti.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/globali.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

#include <gtest/gtest.h>

namespace {

void creaProvaConNote(int righe)
{
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("note"), tcMemo, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("prova"), campi));
    const QString testo(2000, u'x');
    TLivelloTransazione livello;
    for (int i = 0; i < righe; ++i)
        ASSERT_TRUE(EseguiSQLValori(QStringLiteral("insert into prova (key1, note) values (?, ?)"), {QString::number(i), testo}));
    ASSERT_TRUE(livello.Consolida());
}

// The archive the backups and restores work on: the program's settings cleared, its locks and a
// table "prova" of Righe rows; the locks are freed at the end.
struct TArchivioConProva {
    ~TArchivioConProva()
    {
        if (locks)
            FreeLocks();
    }
    void Apri(int Righe)
    {
        PulisciPrgConf();
        PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(locks = InitLocks(archivio.Parametri().Database));
        creaProvaConNote(Righe);
    }
    TMessaggiScriptati host;
    TArchivioTest archivio;
    bool locks = false;
};

} // namespace

// The backup folder is full: the backup says so with the folder, leaves nothing there and the
// earlier copy of the same name is whole.
TEST(DbDiscoPieno, BackupInUnaCartellaPiena)
{
    RICHIEDI_BACKEND();
    TArchivioConProva prova;
    ASSERT_NO_FATAL_FAILURE(prova.Apri(100));
    TMessaggiScriptati &host = prova.host;
    QTemporaryDir cartella;
    TDiscoPiccolo disco;
    QString motivo;
    if (!disco.Monta(cartella.path(), 4 * 1024 * 1024, motivo))
        GTEST_SKIP() << motivo.toStdString();
    const QString file = cartella.filePath(QStringLiteral("backup__prova_20250101.bak"));
    ASSERT_TRUE(BackupDatabase(GetNomeDatabase(), file, QString(), QString(), true)) << host.TestiUniti().toStdString();
    const QByteArray vecchio = LeggiFileProva(file);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"1\"")));
    ASSERT_TRUE(disco.Riempi(vecchio.size() / 4));
    EXPECT_FALSE(BackupDatabase(GetNomeDatabase(), file, QString(), QString(), true));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Spazio su disco esaurito nella cartella ") + cartella.path()))
        << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("non è stato scritto"))) << host.TestiUniti().toStdString();
    EXPECT_EQ(LeggiFileProva(file), vecchio);
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // the copy and the filler
    disco.Svuota();
    host.Mostrati.clear();
    ASSERT_TRUE(RestoreDatabase(GetNomeDatabase(), file)) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 100);
}

// The archive's own disk is full (SQLite): an XML restore says so and leaves the archive as it was;
// the locks that cannot be written are not a lost server and the program goes on.
TEST(DbDiscoPieno, RestoreXMLSuUnArchivioSenzaSpazio)
{
    if (BackendDiTest() == TBackend::PostgreSQL)
        GTEST_SKIP() << "il disco dell'archivio è quello del server";
    TMessaggiScriptati host;
    PulisciPrgConf();
    ApplicazioneAvviata = true;
    QTemporaryDir backup;
    TDiscoPiccolo disco;
    TArchivioTest archivio;
    QString motivo;
    if (!disco.Monta(archivio.Parametri().CartellaSQLite, 6 * 1024 * 1024, motivo)) {
        ApplicazioneAvviata = false;
        GTEST_SKIP() << motivo.toStdString();
    }
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    creaProvaConNote(600);
    ASSERT_TRUE(BackupDatabaseInXMLCartella(backup.path())) << host.TestiUniti().toStdString();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"1\"")));
    const QStringList prima = RigheQuery(QStringLiteral("select key1 from prova order by key1"));
    ASSERT_TRUE(disco.Riempi(200 * 1024));
    host.Mostrati.clear();
    host.Rispondi(100);  // Si
    EXPECT_FALSE(RestoreDatabaseInXMLCartella(backup.path()));
    EXPECT_FALSE(ApplicazioneTerminata);
    EXPECT_FALSE(host.TestiUniti().contains(QStringLiteral("Impossibile connettersi al server"))) << host.Dettagli().join(u'|').toStdString();
    EXPECT_TRUE(host.TestiUniti().contains(QStringLiteral("Spazio su disco esaurito nella cartella ") + archivio.Parametri().CartellaSQLite))
        << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.TestiUniti().contains(QStringLiteral("non è stato eseguito")) || host.TestiUniti().contains(QStringLiteral("non è stata eseguita")))
        << host.TestiUniti().toStdString();
    disco.Svuota();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova order by key1")), prima);

    // The lock store's own writes on the full disk: a full disk, not a lost server; the program goes on.
    const QString chiave = QStringLiteral("RSSMRA80A01H501U");
    ASSERT_TRUE(StartLock(chiave, ltKey, QStringLiteral("Prova"), false));
    ASSERT_TRUE(disco.Riempi(0));
    host.Mostrati.clear();
    EXPECT_FALSE(EndLock(chiave, ltKey));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Spazio su disco esaurito nella cartella ") +
                                                      archivio.Parametri().CartellaSQLite))
        << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Il lavoro eseguito è stato salvato"))) << host.TestiUniti().toStdString();
    EXPECT_FALSE(ApplicazioneTerminata);
    EXPECT_FALSE(host.TestiUniti().contains(QStringLiteral("Impossibile connettersi al server"))) << host.TestiUniti().toStdString();
    disco.Svuota();
    FreeLocks();
    ApplicazioneAvviata = false;
}

// The archive's folder can only be read (a share mounted read-only) or its disk is full at start:
// opening the archive says so in Italian with the folder, nothing is called a lost server, and the
// archive opens again with every row once the folder is sound.
TEST(DbDiscoPieno, ArchivioInUnaCartellaDiSolaLetturaOPiena)
{
    if (BackendDiTest() == TBackend::PostgreSQL)
        GTEST_SKIP() << "la cartella dell'archivio è quella del server";
    struct TCaso {
        const char *nome;
        bool solaLettura;
        const char *atteso;
    };
    const TCaso casi[] = {
        {"sola lettura", true, " è di sola lettura: l'archivio "},
        {"piena", false, "Spazio su disco esaurito nella cartella "},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        TMessaggiScriptati host;
        PulisciPrgConf();
        TDiscoPiccolo disco;
        TArchivioTest archivio;
        QString motivo;
        if (!disco.Monta(archivio.Parametri().CartellaSQLite, 8 * 1024 * 1024, motivo))
            GTEST_SKIP() << motivo.toStdString();
        ASSERT_TRUE(archivio.Apri());
        creaProvaConNote(20);
        ASSERT_TRUE(DisconnettiDatabase());
        // what opening the archive writes beside it is gone, as after a clean exit
        for (const QString &f : QDir(archivio.Parametri().CartellaSQLite).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}))
            QFile::remove(archivio.Parametri().CartellaSQLite + u'/' + f);
        ASSERT_TRUE(caso.solaLettura ? disco.SolaLettura(true) : disco.Riempi(0));
        host.Mostrati.clear();
        EXPECT_FALSE(ConnettiDatabase(archivio.Parametri().Database));
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QString::fromUtf8(caso.atteso))) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(archivio.Parametri().CartellaSQLite)) << host.TestiUniti().toStdString();
        EXPECT_FALSE(host.TestiUniti().contains(QStringLiteral("Impossibile connettersi al server"))) << host.TestiUniti().toStdString();
        ASSERT_TRUE(caso.solaLettura ? disco.SolaLettura(false) : (disco.Svuota(), true));
        host.Mostrati.clear();
        ASSERT_TRUE(ConnettiDatabase(archivio.Parametri().Database)) << host.TestiUniti().toStdString();
        EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 20);
    }
}

// The embedded archive serves one account of the computer: another account that reaches its folder
// is told so, and pointed to the office server, rather than shown a driver's error.
TEST(DiscoPieno, ArchivioDiUnAltroUtente)
{
    if (BackendDiTest() == TBackend::PostgreSQL)
        GTEST_SKIP() << "solo per l'archivio interno";
    if (::geteuid() != 0)
        GTEST_SKIP() << "serve l'utente root per agire come un altro utente";
    const passwd *altro = ::getpwnam("nobody");
    ASSERT_NE(altro, nullptr);
    TMessaggiScriptati host;
    PulisciPrgConf();
    TArchivioTest archivio;
    // the program's files are its user's alone (the program's umask)
    const mode_t maschera = ::umask(077);
    const bool aperto = archivio.Apri();
    ::umask(maschera);
    ASSERT_TRUE(aperto);
    creaProvaConNote(3);
    ASSERT_TRUE(DisconnettiDatabase());
    const QString cartella = archivio.Parametri().CartellaSQLite;
    // a folder the other account may enter and write, as a shared one
    ASSERT_TRUE(QFile::setPermissions(cartella, QFileDevice::Permissions(0x7777)));
    ASSERT_EQ(::setegid(altro->pw_gid), 0);
    ASSERT_EQ(::seteuid(altro->pw_uid), 0);
    const bool connesso = ConnettiDatabase(archivio.Parametri().Database);
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
    EXPECT_FALSE(connesso);
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral(" appartiene a un altro utente del computer (root)"))) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("usare il server dello studio (PostgreSQL)"))) << host.TestiUniti().toStdString();
    host.Mostrati.clear();
    ASSERT_TRUE(ConnettiDatabase(archivio.Parametri().Database)) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 3);
}

// A write-protected archive file is said at opening (the file, the user, its permissions), and
// nothing is made beside it that would keep it read-only: once the permission is given back, the
// archive opens and saves. As root, which writes any file, the archive is another account's.
TEST(DiscoPieno, ArchivioProtettoDallaScrittura)
{
    if (BackendDiTest() == TBackend::PostgreSQL)
        GTEST_SKIP() << "solo per l'archivio interno";
    TMessaggiScriptati host;
    PulisciPrgConf();
    TArchivioTest archivio;
    ASSERT_TRUE(archivio.Apri());
    creaProvaConNote(3);
    ASSERT_TRUE(DisconnettiDatabase());
    const QString cartella = archivio.Parametri().CartellaSQLite;
    const QString file = cartella + u'/' + archivio.Parametri().Database + QStringLiteral(".sqlite");
    ASSERT_TRUE(QDir(cartella).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}).isEmpty());
    const passwd *altro = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (altro) {
        ASSERT_EQ(::chown(QFile::encodeName(cartella).constData(), altro->pw_uid, altro->pw_gid), 0);
        ASSERT_EQ(::chown(QFile::encodeName(file).constData(), altro->pw_uid, altro->pw_gid), 0);
    }
    // as the archive's user (nobody, as root)
    const auto comeUtente = [&](const std::function<bool()> &Fai) {
        if (altro && (::setegid(altro->pw_gid) != 0 || ::seteuid(altro->pw_uid) != 0))
            return false;
        const bool esito = Fai();
        if (altro && (::seteuid(0) != 0 || ::setegid(0) != 0))
            return false;
        return esito;
    };
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    EXPECT_FALSE(comeUtente([&] { return ConnettiDatabase(archivio.Parametri().Database); }));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral(" è di sola lettura: il file ") + file)) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("(permessi r--r--r--"))) << host.TestiUniti().toStdString();
    EXPECT_TRUE(QDir(cartella).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}).isEmpty());

    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    host.Mostrati.clear();
    EXPECT_TRUE(comeUtente([&] {
        return ConnettiDatabase(archivio.Parametri().Database) &&
               EseguiSQL(QStringLiteral("insert into prova (key1, note) values (\"dopo\", \"x\")"));
    })) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 4);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// The log of the archive grew until its disk was full: the save whose log index cannot grow any
// more (SQLite's shared index beside the log) says that the disk is full, as the one whose log
// cannot grow does; once there is room the archive saves again.
TEST(DiscoPieno, IndiceDelRegistroSenzaSpazio)
{
    if (BackendDiTest() == TBackend::PostgreSQL)
        GTEST_SKIP() << "solo per l'archivio interno";
    TMessaggiScriptati host;
    PulisciPrgConf();
    TDiscoPiccolo disco;
    TArchivioTest archivio;
    QString motivo;
    if (!disco.Monta(archivio.Parametri().CartellaSQLite, 24 * 1024 * 1024, motivo))
        GTEST_SKIP() << motivo.toStdString();
    ASSERT_TRUE(archivio.Apri());
    creaProvaConNote(1);
    // Another connection fills the log to the last frame its index's first block holds (4062
    // frames of a page each), never copying it into the archive.
    const QString file = archivio.Parametri().CartellaSQLite + u'/' + archivio.Parametri().Database + QStringLiteral(".sqlite");
    const QString nome = QStringLiteral("riempie-registro");
    {
        QSqlDatabase db = ApriConnessioneGrezza(archivio.Parametri(), nome);
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("pragma wal_autocheckpoint = 0")));
        ASSERT_TRUE(q.exec(QStringLiteral("create table riempitivo (n integer primary key, testo blob)")));
        ASSERT_TRUE(q.exec(QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c where n < 3900) "
                                          "insert into riempitivo select n, zeroblob(3000) from c")));
        const auto frames = [&] { return (QFileInfo(file + QStringLiteral("-wal")).size() - 32) / (4096 + 24); };
        ASSERT_LT(frames(), 4062);
        // one frame each: the same page written again
        while (frames() < 4062)
            ASSERT_TRUE(q.exec(QStringLiteral("update riempitivo set testo = randomblob(3000) where n = 1")));
        ASSERT_EQ(frames(), 4062);
    }
    QSqlDatabase::removeDatabase(nome);
    ASSERT_TRUE(disco.Riempi(16 * 1024));
    EXPECT_FALSE(EseguiSQL(QStringLiteral("update prova set note = \"y\" where key1 = \"0\"")));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Spazio su disco esaurito"))) << host.TestiUniti().toStdString();
    disco.Svuota();
    host.Mostrati.clear();
    EXPECT_TRUE(EseguiSQL(QStringLiteral("update prova set note = \"z\" where key1 = \"0\""))) << host.TestiUniti().toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select note from prova")), QStringList{QStringLiteral("z")});
}

// A disk filled to the last byte under each writer of the archive's files: what fails only at the
// last flush is told all the same. Nothing is called written ("completato") that is not whole on
// the disk; the folder is named; an older file of the same name stays; nothing is left beside it.
TEST(DbDiscoPieno, OgniScritturaSuUnDiscoPienoFinoAllUltimoByte)
{
    RICHIEDI_BACKEND();
    struct TCaso {
        const char *nome;
        const char *file;  // the older file of the same name, "" when the writer names its own files
        std::function<bool(const QString &cartella, const QString &file)> scrivi;
    };
    const TCaso casi[] = {
        {"backup", "backup__prova.bak",
         [](const QString &, const QString &f) { return BackupDatabase(GetNomeDatabase(), f, QString(), QString(), true); }},
        {"backup XML", "", [](const QString &c, const QString &) { return BackupDatabaseInXMLCartella(c); }},
        {"esportazione di una tabella", "prova.xml",
         [](const QString &, const QString &f) { return EsportaStrutturaTabellaXML(QStringLiteral("prova"), f); }},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        TArchivioConProva prova;
        ASSERT_NO_FATAL_FAILURE(prova.Apri(5));
        const TMessaggiScriptati &host = prova.host;
        QTemporaryDir cartella;
        TDiscoPiccolo disco;
        QString motivo;
        if (!disco.Monta(cartella.path(), 4 * 1024 * 1024, motivo))
            GTEST_SKIP() << motivo.toStdString();
        const QString file = QString::fromUtf8(caso.file).isEmpty() ? QString() : cartella.filePath(QString::fromUtf8(caso.file));
        const QByteArray vecchio = "la copia di prima";
        if (!file.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(vecchio) == vecchio.size() && f.flush());
        }
        ASSERT_TRUE(disco.Riempi(0));
        EXPECT_FALSE(caso.scrivi(cartella.path(), file));
        const QString detti = host.TestiUniti();
        EXPECT_TRUE(detti.contains(QStringLiteral("Spazio su disco esaurito nella cartella ") + cartella.path())) << detti.toStdString();
        EXPECT_FALSE(detti.contains(QStringLiteral("completato"))) << detti.toStdString();
        if (!file.isEmpty())
            EXPECT_EQ(LeggiFileProva(file), vecchio);
        QStringList presenti = QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        presenti.removeAll(QStringLiteral("riempitivo"));
        EXPECT_EQ(presenti, file.isEmpty() ? QStringList() : QStringList{QString::fromUtf8(caso.file)});
        disco.Svuota();
    }
}

// The temporary folder is full during a restore: the message names it, not the archive's folder.
// A temporary folder whose name holds an apostrophe restores as any other.
TEST(DbDiscoPieno, RestoreConLaCartellaTemporaneaPienaOConUnApostrofo)
{
    RICHIEDI_BACKEND();
    TArchivioConProva prova;
    ASSERT_NO_FATAL_FAILURE(prova.Apri(30));
    TMessaggiScriptati &host = prova.host;
    QTemporaryDir backup;
    const QString file = backup.filePath(QStringLiteral("backup__prova.bak"));
    ASSERT_TRUE(BackupDatabase(GetNomeDatabase(), file, QString(), QString(), true)) << host.TestiUniti().toStdString();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"1\"")));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    const auto ripristina = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });

    QTemporaryDir base;
    const QString apostrofo = base.filePath(QStringLiteral("l'ufficio"));
    ASSERT_TRUE(QDir().mkpath(apostrofo));
    qputenv("TMPDIR", QFile::encodeName(apostrofo));
    host.Mostrati.clear();
    ASSERT_TRUE(RestoreDatabase(GetNomeDatabase(), file)) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 30);
    qputenv("TMPDIR", tmpdir);

    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"1\"")));
    const QString temporanea = base.filePath(QStringLiteral("temporanea"));
    ASSERT_TRUE(QDir().mkpath(temporanea));
    TDiscoPiccolo disco;
    QString motivo;
    if (!disco.Monta(temporanea, 1024 * 1024, motivo))
        GTEST_SKIP() << motivo.toStdString();
    ASSERT_TRUE(disco.Riempi(0));
    qputenv("TMPDIR", QFile::encodeName(temporanea));
    host.Mostrati.clear();
    EXPECT_FALSE(RestoreDatabase(GetNomeDatabase(), file));
    qputenv("TMPDIR", tmpdir);
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Spazio su disco esaurito nella cartella ") + temporanea))
        << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("non è stato eseguito"))) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 29);
}

// A restore that took the declarants of another workstation stops on the archive's full disk: the
// archive is as it was, so the declarant goes back to that workstation, which saves again once the
// disk has room.
TEST(DbDiscoPieno, RestoreFermatoDalDiscoPienoRestituisceIDichiaranti)
{
    if (BackendDiTest() == TBackend::PostgreSQL)
        GTEST_SKIP() << "il disco dell'archivio è quello del server";
    TMessaggiScriptati host;
    PulisciPrgConf();
    PrgConf.AppInfo.Sigla = QStringLiteral("KQW");
    PrgConf.AppInfo.UserName = QStringLiteral("mario");
    ApplicazioneAvviata = true;
    const auto fine = qScopeGuard([] {
        FreeLocks();
        ApplicazioneAvviata = false;
    });
    QTemporaryDir backup;
    TDiscoPiccolo disco;
    TArchivioTest archivio;
    QString motivo;
    if (!disco.Monta(archivio.Parametri().CartellaSQLite, 8 * 1024 * 1024, motivo))
        GTEST_SKIP() << motivo.toStdString();
    ASSERT_TRUE(archivio.Apri());
    ASSERT_TRUE(InitLocks(archivio.Parametri().Database));
    creaProvaConNote(1000);
    TListaCampiDef campi;
    AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
    AggiungiCampoListaCampi(campi, QStringLiteral("numero"), tcInteger, 0);
    ASSERT_TRUE(CreaTabella(QStringLiteral("salvataggi"), campi));
    const QString file = backup.filePath(QStringLiteral("backup__prova.bak"));
    ASSERT_TRUE(BackupDatabase(GetNomeDatabase(), file, QString(), QString(), true)) << host.TestiUniti().toStdString();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"1\"")));

    // the other workstation holds declarant D1 and saves
    QProcess altra;
    altra.start(ProgrammaAiuto(AIUTO_SALVATAGGI), {QStringLiteral("sqlite"), archivio.Parametri().CartellaSQLite, GetNomeDatabase(),
                                                     QStringLiteral("D1"), QStringLiteral("richiesta")});
    const auto riga = [&altra] {
        while (!altra.canReadLine())
            if (!altra.waitForReadyRead(LimiteAttesaMs))
                return QByteArray();
        return altra.readLine().trimmed();
    };
    const auto salva = [&] {
        altra.write("\n");
        return riga();
    };
    ASSERT_EQ(riga(), QByteArray("preso")) << altra.readAllStandardError().toStdString();
    ASSERT_EQ(salva(), QByteArray("salvato")) << altra.readAllStandardError().toStdString();
    const QStringList prima = RigheQuery(QStringLiteral("select key1 from prova order by key1"));

    // room for the locks, not for the archive the backup holds (its log emptied, as by a program
    // that has run a while)
    ASSERT_FALSE(RigheQuery(QStringLiteral("pragma wal_checkpoint(truncate)")).isEmpty());
    ASSERT_TRUE(disco.Riempi(512 * 1024));
    host.Mostrati.clear();
    EXPECT_FALSE(RestoreDatabase(GetNomeDatabase(), file));
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Spazio su disco esaurito nella cartella ") +
                                                      archivio.Parametri().CartellaSQLite))
        << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("l'archivio non è stato modificato"))) << host.TestiUniti().toStdString();
    // given back by the restore itself, the disk still full: the store is read without writing
    const auto voci = Locks->LeggiLocks(1000);
    ASSERT_TRUE(voci);
    const TVoceLock *d1 = TrovaVoceLock(*voci, QStringLiteral("KEY_D1"));
    ASSERT_TRUE(d1);
    EXPECT_GT(d1->Sessione, 0);
    EXPECT_FALSE(TrovaVoceLock(*voci, QStringLiteral("FULL_LOCK")));
    disco.Svuota();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova order by key1")), prima);

    // the archive is as it was: the workstation saves under the declarant it held
    EXPECT_EQ(salva(), QByteArray("salvato")) << altra.readAllStandardError().toStdString();
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1, numero from salvataggi order by numero")),
              (QStringList{QStringLiteral("D1|1"), QStringLiteral("D1|2")}));
    altra.closeWriteChannel();
    ASSERT_TRUE(altra.waitForFinished(LimiteAttesaMs));
    const QString errori = QString::fromUtf8(altra.readAllStandardError());
    EXPECT_FALSE(errori.contains(QStringLiteral("prima di finire"))) << errori.toStdString();
}
