#include "database/core/sql/accessodati.h"
#include "database/core/backup/backup.h"
#include "database/core/backup/backupgiornaliero.h"
#include "database/core/backup/filebackup.h"
#include "database/core/filestore/filestore.h"
#include "database/core/sistema/tabellesistema.h"
#include "database/core/lock/locks.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/altroutente.h"
#include "support/attese.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDate>
#include <QSet>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

QStringList fileIn(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files, QDir::Name);
}

void tocca(const QString &file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

class DbBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulisciPrgConf();
        auto &i = PrgConf.Impostazioni;
        i.SuDisco.EseguiBackup = true;
        i.Globale.GiorniBackup = 15;
        // The office server of the tests holds the archives of every test: only ours is backed up.
        i.Globale.BackupDiTuttiIDatabase = false;
        PrgConf.AppInfo.UserName = QStringLiteral("mario");
        ASSERT_TRUE(m_archivio.Apri());
        ASSERT_TRUE(InitLocks(m_archivio.Parametri().Database));
        TListaCampiDef campi;
        AggiungiCampoListaCampi(campi, QStringLiteral("key1"), tcText, 16);
        AggiungiCampoListaCampi(campi, QStringLiteral("importo"), tcFloat, 0);
        ASSERT_TRUE(CreaTabella(QStringLiteral("prova"), campi));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"A\", 1.5)")));
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into prova (key1, importo) values (\"B\", 2.5)")));
    }
    void TearDown() override { FreeLocks(); }
    QString NomeOggi(const QString &data) const
    {
        return NomeFileBackupGiornaliero(UniDB->GetNomeIstanza(), m_archivio.Parametri().Database, data);
    }

    TArchivioTest m_archivio;
};

} // namespace

TEST_F(DbBackup, UnFileAlGiornoAllAvvioUnoPerOgniRichiesta)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    const QString cartella = GetDirectoryBackup();
    ASSERT_FALSE(cartella.isEmpty());
    ASSERT_TRUE(EseguiBackupGiornaliero(mbGiornaliero)) << host.TestiUniti().toStdString();
    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(fileIn(cartella), QStringList({NomeOggi(oggi)}));
    ASSERT_TRUE(EseguiBackupGiornaliero(mbGiornaliero));
    EXPECT_EQ(fileIn(cartella).size(), 1);

    ASSERT_TRUE(EseguiBackupGiornaliero(mbSuRichiesta));
    const QDateTime primo = QDateTime::currentDateTime();
    while (QDateTime::currentDateTime().toSecsSinceEpoch() == primo.toSecsSinceEpoch())
        QThread::msleep(20);
    ASSERT_TRUE(EseguiBackupGiornaliero(mbSuRichiesta));
    EXPECT_EQ(fileIn(cartella).size(), 3);
    for (const QString &f : fileIn(cartella))
        EXPECT_TRUE(IsNomeFileBackup(f)) << f.toStdString();

    // The start-up backup and the exit backup need the daily backup switched on.
    PrgConf.Impostazioni.SuDisco.EseguiBackup = false;
    EXPECT_FALSE(EseguiBackupGiornaliero(mbGiornaliero));
    PrgConf.Impostazioni.SuDisco.EseguiBackup = true;
    EXPECT_FALSE(EseguiBackupGiornaliero(mbUscita));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST_F(DbBackup, BackupCancellazioneERestoreRiportaLaRiga)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    const QString file = GetDirectoryBackup() + QStringLiteral("prova.bak");
    ASSERT_TRUE(BackupDatabase(GetNomeDatabase(), file, QStringLiteral("Backup"), QStringLiteral("Prova"), true))
        << host.TestiUniti().toStdString();
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"B\"")));
    ASSERT_EQ(GetNumeroRecord(QStringLiteral("prova")), 1);
    ASSERT_TRUE(RestoreDatabase(GetNomeDatabase(), file)) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetNomeDatabase(), m_archivio.Parametri().Database);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    // A file that is not a backup is refused and the archive stays as it was.
    const QString guasto = GetDirectoryBackup() + QStringLiteral("guasto.bak");
    tocca(guasto);
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"A\"")));
    EXPECT_FALSE(RestoreDatabase(GetNomeDatabase(), guasto));
    EXPECT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(GetNomeDatabase(), m_archivio.Parametri().Database);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 1);
}

// An archive as start-up leaves it: text columns and unique indexes with the case-insensitive
// collation, files of the store as bytes. Its backup passes its own check and comes back whole.
TEST_F(DbBackup, ArchivioConIndiciEFileStoreSiSalvaESiRipristina)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    ASSERT_TRUE(CreaTabellaImpostazioni());
    ASSERT_TRUE(CreaIndice(QStringLiteral("prova")));
    ASSERT_TRUE(CreaFileTabella(QStringLiteral("tbl_file_gen")));
    const QByteArray dati("%PDF-1.4\r\n\x00\xff\xfe binari", 24);
    ASSERT_TRUE(AggiornaFileTabella(QStringLiteral("tbl_file_gen"), QStringLiteral("Modello.pdf"), dati,
                                    QStringLiteral("20250101120000")));
    PrgConf.Impostazioni.SuDisco.EseguiBackup = true;
    ASSERT_TRUE(EseguiBackupGiornaliero(mbGiornaliero)) << host.TestiUniti().toStdString();
    const QString file = GetDirectoryBackup() + NomeOggi(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from tbl_file_gen")));
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"a\"")));
    ASSERT_TRUE(RestoreDatabase(GetNomeDatabase(), file)) << host.TestiUniti().toStdString();
    EXPECT_EQ(GetDatiFileTabella(QStringLiteral("modello.pdf")), dati);
    EXPECT_EQ(RigheQuery(QStringLiteral("select key1 from prova where key1 = \"a\"")), QStringList({QStringLiteral("A")}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST_F(DbBackup, PotaturaSoloDeiPropriFileEDopoUnBackupRiuscito)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    const QString cartella = GetDirectoryBackup();
    QTemporaryDir extra1, extra2;
    auto &g = PrgConf.Impostazioni.Globale;
    g.PathBackupSupp = {extra1.path(), extra2.path(), QString(), QStringLiteral("  ")};
    g.AbilitaGiorniBackupSupp = {true, false, false, false};
    g.GiorniBackupSupp = {30, 1, 15, 15};
    ASSERT_TRUE(QDir().mkpath(cartella));
    const QDate oggi = QDate::currentDate();
    const QString vecchio = NomeOggi(oggi.addDays(-20).toString(QStringLiteral("yyyyMMdd")));
    const QString recente = NomeOggi(oggi.addDays(-10).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("101010"));
    const QString moltoVecchio = NomeOggi(oggi.addDays(-40).toString(QStringLiteral("yyyyMMdd")));
    for (const QString &c : {cartella, extra1.path() + QStringLiteral("/"), extra2.path() + QStringLiteral("/")})
        for (const QString &f : {vecchio, recente, moltoVecchio, QStringLiteral("contabilita_20000101.bak"),
                                 QStringLiteral("backup_note.bak")})
            tocca(c + f);
    // A backup that cannot be written (a file stands where the backup folder goes): nothing is pruned.
    const QString oggiNome = NomeOggi(oggi.toString(QStringLiteral("yyyyMMdd")));
    const QString spostata = cartella.chopped(1) + QStringLiteral("-vera");
    ASSERT_TRUE(QDir().rename(cartella, spostata));
    tocca(cartella.chopped(1));
    EXPECT_FALSE(EseguiBackupGiornaliero(mbGiornaliero));
    EXPECT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(fileIn(extra1.path()).contains(moltoVecchio));
    ASSERT_TRUE(QFile::remove(cartella.chopped(1)));
    ASSERT_TRUE(QDir().rename(spostata, cartella));

    host.Mostrati.clear();
    ASSERT_TRUE(EseguiBackupGiornaliero(mbGiornaliero)) << host.TestiUniti().toStdString();
    const QStringList rimasti = fileIn(cartella);
    EXPECT_FALSE(rimasti.contains(moltoVecchio));
    EXPECT_FALSE(rimasti.contains(vecchio));
    for (const QString &f : {recente, oggiNome, QStringLiteral("backup_note.bak"), QStringLiteral("contabilita_20000101.bak")})
        EXPECT_TRUE(rimasti.contains(f)) << f.toStdString();
    // The first extra folder keeps its own 30 days; the second is never pruned.
    EXPECT_FALSE(fileIn(extra1.path()).contains(moltoVecchio));
    EXPECT_TRUE(fileIn(extra1.path()).contains(vecchio));
    EXPECT_TRUE(fileIn(extra1.path()).contains(oggiNome));
    EXPECT_TRUE(fileIn(extra2.path()).contains(moltoVecchio));
    EXPECT_TRUE(fileIn(extra2.path()).contains(oggiNome));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST_F(DbBackup, ConsiglioDeiPercorsiSupplementari)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    ApplicazioneAvviata = true;
    auto &ricorda = PrgConf.Impostazioni.ApplicazioneUtente.RicordaInfoBackup;
    ricorda = true;
    ConsiglioPercorsiBackup();
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Per una migliore pianificazione dei backup")));
    EXPECT_EQ(host.Mostrati[0].TestoVerifica, QStringLiteral("Non ricordarmelo più"));
    // the menu item that exists, and the backup folder as it is written (names keep their case)
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("\"Strumenti-Impostazioni-Modifica -> Backup/Restore\"")));
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(GetDirectoryBackup())) << host.Mostrati[0].Contenuto.toStdString();
    EXPECT_TRUE(ricorda);
    host.Rispondi(mrOk, true);
    ConsiglioPercorsiBackup();
    EXPECT_FALSE(ricorda);
    ricorda = true;
    PrgConf.Impostazioni.Globale.PathBackupSupp[2] = QStringLiteral("/mnt/backup");
    ConsiglioPercorsiBackup();
    EXPECT_FALSE(ricorda);
    EXPECT_EQ(host.Mostrati.size(), 2);
    ApplicazioneAvviata = false;
}

TEST_F(DbBackup, UtentiConnessiContatiPerProcesso)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QSet<QString> nostri;
    for (const TUtenteConnesso &u : GetListaUtentiConnessi())
        if (u.HostProcess == pid)
            nostri.insert(u.ProgramName);
    // The archive's connection and the locks' one are one process of one program.
    EXPECT_EQ(nostri.size(), 1);
    EXPECT_EQ(GetNumeroUtentiConnessi(QStringLiteral("/percorso/qualsiasi/") + *nostri.cbegin()) >= 1, true);
    EXPECT_EQ(GetNumeroUtentiConnessi(QStringLiteral("altro-programma")), 0);
    if (!m_archivio.IsPostgres())
        EXPECT_EQ(GetNumeroUtentiConnessi(QString()), 1);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

// A restore of an older version stopped midway left the archive under another name: it is found
// again under its own, never dropped by the next restore.
TEST_F(DbBackup, ArchivioAccantonatoDaUnRestoreInterrottoRitrovato)
{
    RICHIEDI_BACKEND();
    if (!m_archivio.IsPostgres())
        GTEST_SKIP() << "un archivio SQLite si ripristina nella sua stessa transazione";
    TMessaggiScriptati host;
    const QString nome = GetNomeDatabase();
    const QString file = GetDirectoryBackup() + QStringLiteral("prova.bak");
    ASSERT_TRUE(BackupDatabase(nome, file, QStringLiteral("Backup"), QStringLiteral("Prova"), true));
    ASSERT_TRUE(DisconnettiDatabase());
    ASSERT_TRUE(EseguiSQL(QStringLiteral("alter schema ") + nome.toLower() + QStringLiteral(" rename to ") + nome.toLower() +
                          QStringLiteral("_redditi_restore")));
    EXPECT_TRUE(EsisteDatabase(nome));
    ASSERT_TRUE(ConnettiDatabase(nome));
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 2);
    // And a restore that fails midway (a backup of another archive that exists) leaves it whole.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from prova where key1 = \"A\"")));
    TArchivioTest altro;
    {
        const TDBParams p = altro.Parametri();
        ASSERT_TRUE(CreaDatabase(p.Database));
    }
    ASSERT_TRUE(ConnettiDatabase(altro.Parametri().Database));
    const QString fileAltro = GetDirectoryBackup() + QStringLiteral("altro.bak");
    ASSERT_TRUE(BackupDatabase(altro.Parametri().Database, fileAltro, QStringLiteral("Backup"), QStringLiteral("Altro"), true));
    ASSERT_TRUE(ConnettiDatabase(nome));
    EXPECT_FALSE(RestoreDatabase(nome, fileAltro));
    EXPECT_EQ(GetNomeDatabase(), nome);
    EXPECT_EQ(GetNumeroRecord(QStringLiteral("prova")), 1);
}

// Two programs, each on its own archive of one folder (each with its own lock store), make their
// day's backups at once: what one clears before it begins is only what killed backups left, never
// the other's backup midway, and both backups are whole.
TEST_F(DbBackup, DueArchiviDellaStessaCartellaFannoIlBackupDelGiornoInsieme)
{
    RICHIEDI_BACKEND();
    TMessaggiScriptati host;
    const QString nostro = GetNomeDatabase();
    TArchivioTest secondo;
    const QString altro = secondo.Parametri().Database;
    ASSERT_TRUE(CreaDatabase(altro));
    QProcess aiuto;
    aiuto.start(ProgrammaAiuto(AIUTO_BACKUP),
                {m_archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"), m_archivio.Parametri().CartellaSQLite,
                 altro, QStringLiteral("sostituzione"), QStringLiteral("giornaliero"), QStringLiteral("riprende")});
    ASSERT_TRUE(aiuto.waitForReadyRead(LimiteAttesaMs)) << aiuto.readAllStandardError().toStdString();
    ASSERT_EQ(aiuto.readAllStandardOutput().trimmed(), QByteArray("A META"));
    // the other program's backup is written, not yet under its name: this one makes its own
    ASSERT_TRUE(EseguiBackupGiornaliero(mbGiornaliero)) << host.TestiUniti().toStdString();
    aiuto.write("avanti\n");
    aiuto.closeWriteChannel();
    ASSERT_TRUE(aiuto.waitForFinished(LimiteAttesaMs));
    EXPECT_EQ(aiuto.exitCode(), 0) << aiuto.readAllStandardError().toStdString();
    const QString cartella = GetDirectoryBackup();
    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    for (const QString &d : {nostro, altro}) {
        SCOPED_TRACE(d.toStdString());
        const QString file = cartella + NomeFileBackupGiornaliero(UniDB->GetNomeIstanza(), d, oggi);
        EXPECT_NO_THROW(EstraiCopiaBackup(file, QString()));
        EXPECT_EQ(LeggiIdentitaBackup(file).Archivio.toLower(), d.toLower());
    }
    EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden).size(), 2) << QDir(cartella).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

// Another account's links in the office's extra backup folder (a folder every workstation may
// write): at the names a backup once wrote beside its file, made again as soon as they are removed,
// and at the backup's own name. The backup goes only into a new file of its own, never into the
// user's file or the other account's; a link at its name is written through only when it is the
// user's own in a folder no one else may change, and refused with its reason otherwise.
TEST_F(DbBackup, CollegamentiDiUnAltroAccountNellaCartellaDeiBackup)
{
    RICHIEDI_BACKEND();
    RICHIEDI_ALTRO_UTENTE(utente, gruppo);
    const QString nome = QStringLiteral("backup__prova_20250101.bak");
    struct TCaso {
        const char *caso;
        bool privata;  // the name in the user's own folder, not the shared one
        // plants at the name (and beside it); answers the file the backup must be, empty when refused
        std::function<QString(const QString &file, const QString &segreto, const QString &bottino)> prepara;
        QString rifiuto;
    };
    std::unique_ptr<TOsservatoreAltrui> osservatore;
    const TCaso casi[] = {
        {"nomi provvisori di un tempo, ripiantati appena rimossi", false,
         [&](const QString &file, const QString &segreto, const QString &bottino) {
             osservatore = std::make_unique<TOsservatoreAltrui>(
                 utente, gruppo, QFileInfo(file).absolutePath(),
                 QList<TOsservatoreAltrui::TCollegamento>{{nome + QStringLiteral(".tmp"), segreto},
                                                          {nome + QStringLiteral(".copia.tmp"), bottino}});
             EXPECT_TRUE(osservatore->Pronto());
             return file;
         },
         QString()},
        {"il nome del backup è un collegamento dell'altro account", false,
         [&](const QString &file, const QString &segreto, const QString &) {
             EXPECT_TRUE(PiantaCollegamento(segreto, file, utente, gruppo));
             return QString();
         },
         QStringLiteral("è un collegamento simbolico di un altro utente del computer")},
        {"collegamento proprio in una cartella che altri possono scrivere", false,
         [&](const QString &file, const QString &segreto, const QString &) {
             EXPECT_TRUE(QFile::link(QFileInfo(segreto).absolutePath() + QStringLiteral("/vero.bak"), file));
             return QString();
         },
         QStringLiteral("è un collegamento simbolico in una cartella in cui altri utenti")},
        {"collegamento proprio nella cartella dell'utente", true,
         [&](const QString &file, const QString &, const QString &) {
             const QString vero = QFileInfo(file).absolutePath() + QStringLiteral("/vero.bak");
             EXPECT_TRUE(QFile::link(QStringLiteral("vero.bak"), file));
             return vero;
         },
         QString()},
    };
    for (const TCaso &caso : casi) {
        SCOPED_TRACE(caso.caso);
        TMessaggiScriptati host;
        QTemporaryDir privata, condivisa, casaAltrui;
        ASSERT_EQ(::chmod(QFile::encodeName(privata.path()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(condivisa.path()).constData(), 0777), 0);
        const QString segreto = privata.filePath(QStringLiteral("segreto"));
        ASSERT_TRUE(ScriviFileProva(segreto, "la chiave privata dell'utente"));
        ASSERT_EQ(::chmod(QFile::encodeName(segreto).constData(), 0600), 0);
        // the other account's own file, where it would have the archive land
        const QString bottino = casaAltrui.filePath(QStringLiteral("bottino"));
        ASSERT_TRUE(ScriviFileProva(bottino, QByteArray()));
        ASSERT_EQ(::chmod(QFile::encodeName(casaAltrui.path()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(bottino).constData(), 0666), 0);
        ASSERT_EQ(::chown(QFile::encodeName(bottino).constData(), utente, gruppo), 0);
        const QString file = (caso.privata ? privata.path() : condivisa.path()) + u'/' + nome;
        const QString scritto = caso.prepara(file, segreto, bottino);
        const bool fatto = BackupDatabase(GetNomeDatabase(), file, QStringLiteral("Backup"), QStringLiteral("Prova"), true);
        osservatore.reset();
        EXPECT_EQ(LeggiFileProva(segreto), QByteArray("la chiave privata dell'utente"));
        EXPECT_EQ(QFileInfo(bottino).size(), 0);
        if (caso.rifiuto.isEmpty()) {
            EXPECT_TRUE(fatto) << host.TestiUniti().toStdString();
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
            EXPECT_FALSE(QFileInfo(scritto).isSymLink());
            EXPECT_NO_THROW(EstraiCopiaBackup(scritto, QString()));
            EXPECT_EQ(LeggiIdentitaBackup(scritto).Archivio, GetNomeDatabase());
            if (scritto != file)
                EXPECT_TRUE(QFileInfo(file).isSymLink());
            continue;
        }
        EXPECT_FALSE(fatto);
        ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(caso.rifiuto)) << host.TestiUniti().toStdString();
        EXPECT_TRUE(QFileInfo(file).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(privata.filePath(QStringLiteral("vero.bak"))));
    }
}
