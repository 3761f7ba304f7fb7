#include "foundation/core/valori/credenziali.h"
#include "foundation/core/configurazione/impostazionidisco.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/segreti.h"
#include "support/testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The shared configuration folder and the user's secret store in a temporary folder.
class TConfigurazioneTest {
public:
    TConfigurazioneTest() : m_segreti(m_dir.filePath(QStringLiteral("utente/segreti")))
    {
        PulisciPrgConf();
        PrgConf.Impostazioni.NomeFileSuDisco = m_dir.filePath(QStringLiteral("Impostazioni_2025.txt"));
        PrgConf.Impostazioni.NomeFileSuDiscoAnnoPrecedente = m_dir.filePath(QStringLiteral("Impostazioni_2024.txt"));
        PrgConf.FileSemaforo.NomeFile = m_dir.filePath(QStringLiteral("semaforo.txt"));
        PrgConf.OldDirs.Dati = m_dir.filePath(QStringLiteral("Dati/"));
        ImpostaDepositoSegreti(&m_segreti);
    }
    ~TConfigurazioneTest() { ImpostaDepositoSegreti(nullptr); }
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
    c.Scrivi(c.File(), QStringLiteral("[Globale]\nEseguiBackup=1\n[Database]\nUsername=vecchio\nPassword=AB\n"));
    TDBParams p;
    p.Server = QStringLiteral("ufficio");
    p.LoginModificato = true;
    p.Authentication = QStringLiteral("auWindows");
    p.Username = QStringLiteral("mario");
    ASSERT_TRUE(SalvaParametriDatabase(p));
    TMemIniFile ini(c.File());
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
    EXPECT_FALSE(testo.contains(QStringLiteral("\nPassword=")));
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
    ASSERT_TRUE(SalvaParametriDatabase(p));
    ASSERT_TRUE(CaricaParametriDatabase(letti));
    EXPECT_TRUE(letti.Password.isEmpty());
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(ImpostazioniDisco, PasswordCriptataDiUnFileVecchioPassaAlDeposito)
{
    TMessaggiScriptati host;
    TConfigurazioneTest c;
    const QString criptata = StrToHex(CriptaStringa(QStringLiteral("vecchia").toLatin1(), ChiaveCredenziali()));
    c.Scrivi(c.File(), QStringLiteral("[Database]\nServer=srv\nLoginModificato=1\nAuthentication=auServer\n"
                                      "Username=mario\nSalvaPassword=1\nPassword=") + criptata + QStringLiteral("\n"));
    TDBParams p;
    ASSERT_TRUE(CaricaParametriDatabase(p));
    EXPECT_EQ(p.Password, QStringLiteral("vecchia"));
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
    TConfigurazioneTest c2;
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
