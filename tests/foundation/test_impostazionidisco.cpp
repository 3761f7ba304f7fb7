/*
 * Checks how database parameters and global options travel between memory, the settings file and
 * the secret store. The tests work on the global PrgConf, so a TConfigurazioneTest first points
 * its paths and the registered store into a temporary folder. A test then writes [Database] lines
 * by hand or saves a filled TDBParams, loads, and compares the fields, the text left on disk and
 * the messages gathered by TMessaggiScriptati. The load and save functions find their files
 * through PrgConf, so the fixture has to exist before they are called.
 */
#include "foundation/core/valori/credenziali.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/impostazionidisco.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/segreti.h"
#include "foundation/core/configurazione/globali.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The shared configuration folder and the user's secret store in a temporary folder.
class TConfigurazioneTest {
public:
    // m_segreti takes its path from m_dir, which works because m_dir is declared first and members
    // are built in declaration order. Swapping the two fields would call filePath on a folder not
    // yet constructed.
    TConfigurazioneTest() : m_segreti(m_dir.filePath(QStringLiteral("utente/segreti")))
    {
        // PrgConf outlives each test, so the reset comes before the paths are set; done afterwards
        // it would act on the values just assigned.
        PulisciPrgConf();
        PrgConf.Impostazioni.NomeFileSuDisco = m_dir.filePath(QStringLiteral("Impostazioni_" EDIZIONE_ANNO ".txt"));
        PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente = m_dir.filePath(QStringLiteral("Impostazioni_" EDIZIONE_ANNO_PRECEDENTE ".txt"));
        PrgConf.FileSemaforo.NomeFile = m_dir.filePath(QStringLiteral("semaforo.txt"));
        PrgConf.OldDirs.Dati = m_dir.filePath(QStringLiteral("Dati/"));
        // The registered pointer refers to a member of this object, so the destructor withdraws it
        // before m_segreti is destroyed.
        ImpostaDepositoSegreti(&m_segreti);
    }
    ~TConfigurazioneTest() { ImpostaDepositoSegreti(nullptr); }
    // Replaces the whole file, as WriteOnly alone truncates. A failed ASSERT_TRUE leaves only this
    // method; the calling test goes on.
    void Scrivi(const QString &file, const QString &testo)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.toUtf8());
    }
    QString Leggi(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Read from PrgConf at each call, so it follows a test that moves the settings file after
    // building the fixture, as the full-disk test does.
    QString File() const { return PrgConf.Impostazioni.NomeFileSuDisco; }
    TDepositoSegretiFile &Segreti() { return m_segreti; }

private:
    QTemporaryDir m_dir;
    TDepositoSegretiFile m_segreti;
};

} // namespace

TEST(ImpostazioniDisco, SenzaFileArchivioIncorporatoESenzaLogin)
{
    TMessaggiScriptati host;
    TConfigurazioneTest c;
    TDBParams p;
    ASSERT_TRUE(CaricaParametriDatabase(p));
    EXPECT_EQ(p.Backend, TBackend::SQLite);
    EXPECT_EQ(p.CartellaSQLite, PrgConf.OldDirs.Dati);
    EXPECT_EQ(p.Database, QStringLiteral("Fiscali"));
    EXPECT_EQ(p.Istanza, QStringLiteral("TREVANO"));
    EXPECT_EQ(p.Authentication, QStringLiteral("auWindows"));
    EXPECT_TRUE(p.Username.isEmpty());
    EXPECT_TRUE(p.Password.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(ImpostazioniDisco, LoginNonModificatoIgnoraIlFile)
{
    TMessaggiScriptati host;
    TConfigurazioneTest c;
    // LoginModificato=0 makes the load drop the four login keys, while Server and Backend of the
    // same section are still taken.
    c.Scrivi(c.File(), QStringLiteral("[Database]\nServer=ufficio\nLoginModificato=0\nAuthentication=auServer\n"
                                      "Username=sa\nPassword=41424344\nSalvaPassword=1\nBackend=PostgreSQL\n"));
    TDBParams p;
    ASSERT_TRUE(CaricaParametriDatabase(p));
    EXPECT_EQ(p.Backend, TBackend::PostgreSQL);
    EXPECT_EQ(p.Server, QStringLiteral("ufficio"));
    EXPECT_EQ(p.Authentication, QStringLiteral("auWindows"));
    EXPECT_TRUE(p.Username.isEmpty());
    EXPECT_TRUE(p.Password.isEmpty());
    EXPECT_FALSE(p.SalvaPassword);

    // A login of one's own with an unknown kind is the operating-system user.
    c.Scrivi(c.File(), QStringLiteral("[Database]\nLoginModificato=1\nAuthentication=sql\nUsername=mario\n"));
    ASSERT_TRUE(CaricaParametriDatabase(p));
    EXPECT_EQ(p.Authentication, QStringLiteral("auWindows"));
    EXPECT_TRUE(p.Username.isEmpty());
}

TEST(ImpostazioniDisco, AutenticazioneDelSistemaScriveSoloTreChiavi)
{
    TMessaggiScriptati host;
    TConfigurazioneTest c;
    // Username and Password are already in the file, so the save has to remove them, not merely
    // leave them unwritten. The [Globale] section is there to show that a save of the database
    // parameters keeps the other settings.
    c.Scrivi(c.File(), QStringLiteral("[Globale]\nEseguiBackup=1\n[Database]\nUsername=vecchio\nPassword=AB\n"));
    TDBParams p;
    p.Server = QStringLiteral("ufficio");
    p.LoginModificato = true;
    p.Authentication = QStringLiteral("auWindows");
    p.Username = QStringLiteral("mario");
    ASSERT_TRUE(SalvaParametriDatabase(p));
    TMemIniFile ini(c.File());
    // ReadSection lists the keys in file order, so this checks the order as well as the absence of
    // the user name set in p.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Database")),
              QStringList({QStringLiteral("Server"), QStringLiteral("LoginModificato"), QStringLiteral("Authentication")}));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Globale"), QStringLiteral("EseguiBackup")));
}

TEST(ImpostazioniDisco, LaPasswordSalvataNonVaNelFileCondiviso)
{
    TMessaggiScriptati host;
    TConfigurazioneTest c;
    TDBParams p;
    p.Backend = TBackend::PostgreSQL;
    p.Server = QStringLiteral("db.studio.lan");
    p.Porta = 5433;
    p.DatabaseServer = QStringLiteral("studio");
    p.ModoTLS = QStringLiteral("verify-full");
    p.LoginModificato = true;
    p.Authentication = QStringLiteral("auServer");
    p.Username = QStringLiteral("mario");
    p.Password = QStringLiteral("S3gr3t0-è");
    p.SalvaPassword = true;
    ASSERT_TRUE(SalvaParametriDatabase(p));
    const QString testo = c.Leggi(c.File());
    // The leading line break ties the match to a key named exactly Password; without it a
    // SalvaPassword= line would match as well.
    EXPECT_FALSE(testo.contains(QStringLiteral("\nPassword=")));
    // Only the ASCII part of the password is searched for, so the result does not depend on how
    // the accented letter is encoded.
    EXPECT_FALSE(testo.contains(QStringLiteral("S3gr3t0")));
    EXPECT_FALSE(c.Leggi(c.Segreti().NomeFile()).contains(QStringLiteral("S3gr3t0")));
    const auto permessi = QFileInfo(c.Segreti().NomeFile()).permissions();
    EXPECT_TRUE(permessi.testFlag(QFileDevice::ReadOwner));
    EXPECT_EQ(permessi & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);

    TDBParams letti;
    ASSERT_TRUE(CaricaParametriDatabase(letti));
    EXPECT_EQ(letti.Backend, TBackend::PostgreSQL);
    EXPECT_EQ(letti.Porta, 5433);
    EXPECT_EQ(letti.DatabaseServer, QStringLiteral("studio"));
    EXPECT_EQ(letti.ModoTLS, QStringLiteral("verify-full"));
    EXPECT_EQ(letti.Username, QStringLiteral("mario"));
    EXPECT_EQ(letti.Password, QStringLiteral("S3gr3t0-è"));

    // Not saving it any more removes it from the store.
    p.SalvaPassword = false;
    // p still carries the password here: the cleared flag alone has to keep it from being stored.
    // letti also holds it from the load above, so the empty field below shows that a load
    // overwrites old values.
    ASSERT_TRUE(SalvaParametriDatabase(p));
    ASSERT_TRUE(CaricaParametriDatabase(letti));
    EXPECT_TRUE(letti.Password.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(ImpostazioniDisco, PasswordCriptataDiUnFileVecchioPassaAlDeposito)
{
    TMessaggiScriptati host;
    TConfigurazioneTest c;
    // Rebuilds the form in which the file could hold a password: Latin-1 bytes, encrypted with the
    // credentials key, then written as hexadecimal digits, which fit on one line of text.
    const QString criptata = StrToHex(CriptaStringa(QStringLiteral("vecchia").toLatin1(), ChiaveCredenziali()));
    c.Scrivi(c.File(), QStringLiteral("[Database]\nServer=srv\nLoginModificato=1\nAuthentication=auServer\n"
                                      "Username=mario\nSalvaPassword=1\nPassword=") + criptata + QStringLiteral("\n"));
    TDBParams p;
    ASSERT_TRUE(CaricaParametriDatabase(p));
    EXPECT_EQ(p.Password, QStringLiteral("vecchia"));
    // The first load has a side effect: it takes the Password line out of the file. The second
    // load can therefore find the password only in the store, which shows that it was moved and
    // not just deleted.
    EXPECT_FALSE(c.Leggi(c.File()).contains(QStringLiteral("\nPassword=")));
    TDBParams ancora;
    ASSERT_TRUE(CaricaParametriDatabase(ancora));
    EXPECT_EQ(ancora.Password, QStringLiteral("vecchia"));
}

TEST(ImpostazioniDisco, OpzioniGlobaliEPassaggioDallAnnoPrecedente)
{
    TMessaggiScriptati host;
    TConfigurazioneTest c;
    // Nothing anywhere: the defaults, and the file written back holds them.
    ASSERT_TRUE(CaricaImpostazioniDaDisco());
    EXPECT_TRUE(PrgConf.Impostazioni.SuDisco.EseguiBackup);
    PrgConf.Impostazioni.SuDisco.EseguiBackup = false;
    PrgConf.Impostazioni.SuDisco.PathDesktopTelematico = QStringLiteral("/opt/desktop");
    ASSERT_TRUE(SalvaImpostazioniSuDisco());
    PulisciPrgConf();
    // The second fixture points PrgConf at another empty folder, where this year's file does not
    // exist yet, and registers its own store. From here c.File() would also name c2's file, since
    // both read PrgConf.
    TConfigurazioneTest c2;
    // Last year's file keeps the options under [Configurazione], this year's under [Globale]; the
    // load has to translate between the two. EseguiBackup=0 differs from the default, so it cannot
    // be mistaken for a value that was not read.
    c2.Scrivi(PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente,
              QStringLiteral("[Configurazione]\nEseguiBackup=0\nPathDesktopTelematico=/opt/tel\n"
                             "[Database]\nServer=vecchio\nLoginModificato=1\nAuthentication=auWindows\n"));
    ASSERT_TRUE(CaricaImpostazioniDaDisco());
    EXPECT_FALSE(PrgConf.Impostazioni.SuDisco.EseguiBackup);
    EXPECT_EQ(PrgConf.Impostazioni.SuDisco.PathDesktopTelematico, QStringLiteral("/opt/tel"));
    TMemIniFile ini(c2.File());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Globale"), QStringLiteral("EseguiBackup")), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Database"), QStringLiteral("Server")), QStringLiteral("vecchio"));
    // Once this year's file exists, last year's is not read again.
    c2.Scrivi(PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente, QStringLiteral("[Configurazione]\nEseguiBackup=1\n"));
    ASSERT_TRUE(CaricaImpostazioniDaDisco());
    EXPECT_FALSE(PrgConf.Impostazioni.SuDisco.EseguiBackup);
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

// Hand-written values of [Database]: what the program can use is taken, a protection it does not
// know gives way to the verified one with a word, anything else stops the start naming the
// setting; a folder the user chose outside the data folder is valid, and none is ever made.
TEST(ImpostazioniDisco, ValoriOstiliDelDatabase)
{
    // Separate from the fixture's folder and alive across the cases, so the paths below lie
    // outside the data folder and can be checked after the loop.
    QTemporaryDir dir;
    const QString condivisa = dir.filePath(QStringLiteral("condivisa")), file = dir.filePath(QStringLiteral("archivio.sqlite")),
                  assente = dir.filePath(QStringLiteral("assente")), lettura = dir.filePath(QStringLiteral("sololettura"));
    ASSERT_TRUE(QDir().mkpath(condivisa) && QDir().mkpath(lettura));
    ASSERT_TRUE(QFile::setPermissions(lettura, QFile::ReadOwner | QFile::ExeOwner));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Preso is a load that succeeds without a message, ConAvviso one that succeeds with a message
    // and a replaced value, Rifiutato one that returns false with a message.
    enum TEsito { Preso, ConAvviso, Rifiutato };
    // Chiave is the setting the message must name, and the fields from Backend on count only when
    // the load succeeds. An empty Porta gives 0, yet a written 0 is refused, as is 65536, one past
    // the highest TCP port. Letter case and outer spaces do not matter: " sqlite " is SQLite, and
    // Verify-CA is kept as verify-ca. A CartellaSQLite that does not exist is refused even when
    // the backend is PostgreSQL.
    const struct {
        QString Righe;
        TEsito Esito;
        const char *Chiave;
        TBackend Backend;
        int Porta;
        const char *ModoTLS;
        QString Cartella;  // empty: the data folder
    } casi[] = {
        {QStringLiteral("Backend=Oracle"), Rifiutato, "Backend", {}, 0, "", {}},
        {QStringLiteral("Backend=Postgres"), Rifiutato, "Backend", {}, 0, "", {}},
        {QStringLiteral("Backend= sqlite "), Preso, "", TBackend::SQLite, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nPorta=-1"), Rifiutato, "Porta", {}, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nPorta=0"), Rifiutato, "Porta", {}, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nPorta=65536"), Rifiutato, "Porta", {}, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nPorta=99999999999"), Rifiutato, "Porta", {}, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nPorta=cinque"), Rifiutato, "Porta", {}, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nPorta=5433"), Preso, "", TBackend::PostgreSQL, 5433, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nPorta="), Preso, "", TBackend::PostgreSQL, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nModoTLS=qualunque"), ConAvviso, "ModoTLS", TBackend::PostgreSQL, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nModoTLS=Verify-CA"), Preso, "", TBackend::PostgreSQL, 0, "verify-ca", {}},
        {QStringLiteral("CartellaSQLite=archivio"), Rifiutato, "CartellaSQLite", {}, 0, "", {}},
        {QStringLiteral("CartellaSQLite=") + condivisa + QStringLiteral("/../fuori"), Rifiutato, "CartellaSQLite", {}, 0, "", {}},
        {QStringLiteral("CartellaSQLite=") + file, Rifiutato, "CartellaSQLite", {}, 0, "", {}},
        {QStringLiteral("CartellaSQLite=") + assente, Rifiutato, "CartellaSQLite", {}, 0, "", {}},
        {QStringLiteral("Backend=PostgreSQL\nCartellaSQLite=") + assente, Rifiutato, "CartellaSQLite", {}, 0, "", {}},
        {QStringLiteral("CartellaSQLite="), Preso, "", TBackend::SQLite, 0, "", {}},
        {QStringLiteral("CartellaSQLite=") + condivisa, Preso, "", TBackend::SQLite, 0, "", condivisa},
        // taken: opening the archive says that the folder cannot be written
        {QStringLiteral("CartellaSQLite=") + lettura, Preso, "", TBackend::SQLite, 0, "", lettura},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Righe.toStdString());
        TMessaggiScriptati host;
        TConfigurazioneTest conf;
        conf.Scrivi(conf.File(), QStringLiteral("[Database]\n") + c.Righe + u'\n');
        TDBParams p;
        EXPECT_EQ(CaricaParametriDatabase(p), c.Esito != Rifiutato);
        if (c.Esito == Preso) {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
        } else {
            ASSERT_EQ(host.Mostrati.size(), 1);
            EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("\"%1\" della sezione [Database]").arg(QLatin1String(c.Chiave))))
                << host.Mostrati[0].Contenuto.toStdString();
            EXPECT_EQ(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Il programma non può avviarsi")), c.Esito == Rifiutato);
        }
        if (c.Esito == Rifiutato)
            continue;
        EXPECT_EQ(p.Backend, c.Backend);
        EXPECT_EQ(p.Porta, c.Porta);
        EXPECT_EQ(p.ModoTLS, QLatin1String(c.ModoTLS));
        EXPECT_EQ(p.CartellaSQLite, c.Cartella.isEmpty() ? PrgConf.OldDirs.Dati : c.Cartella);
    }
    EXPECT_FALSE(QFileInfo::exists(assente));
    // This is where condivisa/../fuori leads once the two dots are resolved.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("fuori"))));
    QFile::setPermissions(lettura, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The settings file on a full disk, the exception log beside it: one message, which says that the
// disk is full in that folder and that the log could not be written either; the file stays as it was.
TEST(ImpostazioniDisco, SuUnDiscoPienoUnSoloMessaggio)
{
    TMessaggiScriptati host;
    TConfigurazioneTest c;
    QTemporaryDir base;
    const QString cartella = base.filePath(QStringLiteral("configurazione"));
    ASSERT_TRUE(QDir().mkpath(cartella));
    // Declared after base, so it is destroyed first, while the folder it was mounted on still
    // exists. The size is 1024 * 1024 = 1048576 bytes; where mounting is not possible the test is
    // skipped with the reason.
    TDiscoPiccolo disco;
    QString motivo;
    if (!disco.Monta(cartella, 1024 * 1024, motivo))
        GTEST_SKIP() << motivo.toStdString();
    // The three paths move onto the small disk, so that once it is full the settings and the
    // exception log fail together.
    PrgConf.Impostazioni.NomeFileSuDisco = cartella + QStringLiteral("/Impostazioni_" EDIZIONE_ANNO ".txt");
    PrgConf.FileSemaforo.NomeFile = cartella + QStringLiteral("/semaforo.txt");
    PrgConf.NomeFileLogEccezioni = cartella + QStringLiteral("/ErrorLog_KQW_" EDIZIONE_ANNO ".txt");
    ApplicazioneAvviata = true;
    // A guard, because an ASSERT that fails returns from the test early and the global flag would
    // stay set for the next tests.
    const auto fine = qScopeGuard([] { ApplicazioneAvviata = false; });
    ASSERT_TRUE(SalvaImpostazioniSuDisco()) << host.TestiUniti().toStdString();
    const QString prima = c.Leggi(c.File());
    ASSERT_TRUE(disco.Riempi(0));
    PrgConf.Impostazioni.SuDisco.PathDesktopTelematico = QStringLiteral("/srv/studio/telematico");
    EXPECT_FALSE(SalvaImpostazioniSuDisco());
    // Two writes fail, the settings and the log, but they must be told in a single message.
    ASSERT_EQ(host.Mostrati.size(), 1) << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Spazio su disco esaurito nella cartella ") + cartella))
        << host.TestiUniti().toStdString();
    EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("Impossibile scrivere il registro delle eccezioni: ") +
                                                    PrgConf.NomeFileLogEccezioni + QStringLiteral(" (spazio su disco esaurito)")))
        << host.TestiUniti().toStdString();
    EXPECT_EQ(c.Leggi(c.File()), prima);
}
