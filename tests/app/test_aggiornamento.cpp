#include "app/core/avvio/aggiornamento.h"
#include "app/core/avvio/avvio.h"
#include "app/core/avvio/serviziavvio.h"
#include "app/core/avvio/shellavvio.h"
#include "database/core/filestore/filestore.h"
#include "edizionesenzaarchivio.h"
#include "foundation/core/configurazione/cartelle.h"
#include "foundation/core/sistema/internet.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/attese.h"
#include "support/serverhttp.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <sodium.h>

namespace {

QByteArray installatore()
{
    QByteArray b;
    for (int i = 0; i < 5000; ++i)
        b += char('A' + i % 23);
    return b;
}

QByteArray sha256(const QByteArray &dati)
{
    return QCryptographicHash::hash(dati, QCryptographicHash::Sha256).toHex();
}

// The publisher's key pair: its public half is the installation's setting.
struct TChiaviEditore {
    TChiaviEditore()
    {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(pubblica, privata);
    }
    QString Pubblica() const
    {
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pubblica), sizeof pubblica).toBase64());
    }
    // The publisher's signature: the version and the file name it announces, then the installer.
    QByteArray Firma(const QByteArray &installatore, const QString &versione) const
    {
        return FirmaDi("redditi-sp aggiornamento\nVersione=" + versione.toUtf8() + "\nFileName=setup-kqw.bin\n" + installatore);
    }
    QByteArray FirmaDi(const QByteArray &dati) const
    {
        crypto_sign_state stato;
        crypto_sign_init(&stato);
        crypto_sign_update(&stato, reinterpret_cast<const unsigned char *>(dati.constData()), dati.size());
        QByteArray f(crypto_sign_BYTES, '\0');
        crypto_sign_final_create(&stato, reinterpret_cast<unsigned char *>(f.data()), nullptr, privata);
        return f;
    }
    unsigned char pubblica[crypto_sign_PUBLICKEYBYTES], privata[crypto_sign_SECRETKEYBYTES];
};

class TServerAggiornamenti : public TServerHttpProva {
public:
    // The information file naming /setup.bin with the digest and signature of `firmato` (signed
    // by the publisher unless a signature is given; "-" publishes none); at another path, the
    // reference tables' information, which names their stored file "tabelle-kqw.ini".
    void PubblicaInfo(const QString &versione, const QByteArray &firmato, QByteArray firma = {},
                      const QByteArray &percorso = "/info.ini")
    {
        if (firma.isEmpty())
            firma = Chiavi.Firma(firmato, versione);
        else if (firma == "-")
            firma.clear();
        QByteArray info = "[Globale]\r\nVersione=" + versione.toLatin1() + "\r\nMessaggio=Nuova versione disponibile\r\n"
                          "FileName=setup-kqw.bin\r\nUrl1=" + Url(QStringLiteral("/setup.bin")).toLatin1() +
                          "\r\nSHA256=" + sha256(firmato) + "\r\n";
        if (!firma.isEmpty())
            info += "Firma=" + firma.toBase64() + "\r\n";
        if (percorso != "/info.ini")
            info += "FileNameCheckVersion=tabelle-kqw.ini\r\n";
        Pubblica(percorso, info);
    }
    TChiaviEditore Chiavi;
};

struct TPassoDownload {
    qint64 letti, totale;
    QString armato;  // LastCommandBeforeExit at that moment
};

// The folder of the system-wide settings: the machine's own, or one of the test's.
QString cartellaImpostazioniSistema()
{
    const QString file = QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Marendil"),
                                   QStringLiteral("Fiscali")).fileName();
    return QFileInfo(QFileInfo(file).path()).path();
}

class Aggiornamento : public ::testing::Test {
protected:
    void SetUp() override
    {
        // no setting of the machine reaches these tests
        sistemaMacchina = cartellaImpostazioniSistema();
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, sistema.path());
        PrgConf.Dirs.Temp = temp.path() + QStringLiteral("/tmp/");
        PrgConf.Dirs.Aggiornamenti = temp.path() + QStringLiteral("/Aggiornamenti/");
        QDir().mkpath(PrgConf.Dirs.Temp);
        QDir().mkpath(PrgConf.Dirs.Aggiornamenti);
        PrgConf.UpgradeInfo = {};
        PrgConf.UpgradeInfo.Build = QStringLiteral("1.0.0.0");
        PrgConf.UpgradeInfo.UrlFileIni = server.Url(QStringLiteral("/info.ini"));
        PrgConf.LastCommandBeforeExit.clear();
        ImpostaChiavePubblicaAggiornamenti(server.Chiavi.Pubblica());
        // The download window: records every progress report.
        ImpostaFinestraDownload([this](const TInfoAggiornamento &info, const QString &nomeFile) {
            ScaricaAggiornamento(info, nomeFile, [this](const QString &, qint64 letti, qint64 totale) {
                passi << TPassoDownload{letti, totale, PrgConf.LastCommandBeforeExit};
                return letti > interrompiDopo ? -1 : 0;
            });
            return true;
        });
    }
    void TearDown() override
    {
        ImpostaFinestraDownload({});
        ImpostaChiavePubblicaAggiornamenti(QString());
        ConsentiHttpSuLoopbackPerProve(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, sistemaMacchina);
    }
    QString destinazione() const { return PrgConf.Dirs.Aggiornamenti + QStringLiteral("setup-kqw.bin"); }
    void rispondiSi() { host.Rispondi(100); }  // the first button, "Si"

    QTemporaryDir temp, sistema;
    QString sistemaMacchina;
    TServerAggiornamenti server;
    TMessaggiScriptati host;
    QList<TPassoDownload> passi;
    qint64 interrompiDopo = 1 << 30;
};

} // namespace

TEST(ConfrontoAggiornamento, QuattroNumeriComeNumeri)
{
    EXPECT_EQ(ConfrontaVersioniAggiornamento(QStringLiteral("1.2.3.4"), QStringLiteral("1.2.3.4")), 0);
    EXPECT_EQ(ConfrontaVersioniAggiornamento(QStringLiteral("1.2.3.4"), QStringLiteral("1.2.3.5")), -1);
    EXPECT_EQ(ConfrontaVersioniAggiornamento(QStringLiteral("10"), QStringLiteral("9")), 1);
    EXPECT_EQ(ConfrontaVersioniAggiornamento(QStringLiteral("1.x"), QStringLiteral("1.0.0.0")), 0);
}

TEST(ConfrontoAggiornamento, IndirizzoSenzaSchemaInHttps)
{
    const TInfoAggiornamento info = LeggiInfoAggiornamento(QStringLiteral("[Globale]\nUrl1=www.esempio.it/setup.bin\nSHA256=AB12\n"));
    EXPECT_EQ(info.Url, QStringLiteral("https://www.esempio.it/setup.bin"));
    EXPECT_EQ(info.Sha256, QStringLiteral("ab12"));
}

TEST_F(Aggiornamento, VersioneNuovaScaricataEArmataSoloDopoIlControllo)
{
    server.PubblicaInfo(QStringLiteral("1.0.1.0"), installatore());
    server.Pubblica("/setup.bin", installatore());
    rispondiSi();
    CheckUpgrade(true);
    ASSERT_GE(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Nuova versione disponibile\r\nVersione: 1.0.1.0\r\nProcedere con l'aggiornamento?"));
    EXPECT_EQ(host.Mostrati[0].Titolo, QStringLiteral("Aggiornamento programma"));
    ASSERT_GE(passi.size(), 5);  // blocks of 1024 bytes
    for (const auto &p : passi) {
        EXPECT_EQ(p.totale, 5000);
        EXPECT_TRUE(p.armato.isEmpty());
    }
    EXPECT_EQ(passi.last().letti, 5000);
    EXPECT_EQ(PrgConf.LastCommandBeforeExit, destinazione());
    QFile f(destinazione());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), installatore());
}

TEST_F(Aggiornamento, DownloadAlteratoRifiutatoEEliminato)
{
    server.PubblicaInfo(QStringLiteral("1.0.1.0"), installatore());
    QByteArray alterato = installatore();
    alterato[100] = 'z';
    server.Pubblica("/setup.bin", alterato);
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_FALSE(QFile::exists(destinazione()));
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Mostrati[1].Contenuto.startsWith(
        QStringLiteral("Il file scaricato non corrisponde all'aggiornamento pubblicato ed è stato eliminato.")));
}

TEST_F(Aggiornamento, DownloadInterrottoNonLasciaNulla)
{
    server.PubblicaInfo(QStringLiteral("1.0.1.0"), installatore());
    server.Pubblica("/setup.bin", installatore().left(1500), 5000);  // the connection drops half way
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_FALSE(QFile::exists(destinazione()));
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
    EXPECT_EQ(QDir(PrgConf.Dirs.Aggiornamenti).entryList(QDir::Files), QStringList());

    // Stopped by the user.
    server.Pubblica("/setup.bin", installatore());
    interrompiDopo = 2000;
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_EQ(QDir(PrgConf.Dirs.Aggiornamenti).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
}

TEST_F(Aggiornamento, SenzaReteNessunGruppoENessunMessaggio)
{
    PrgConf.UpgradeInfo.Disabled = true;
    EXPECT_FALSE(AggiornamentiAbilitati());
    CheckUpgrade(true);
    PrgConf.UpgradeInfo.Disabled = false;
    PrgConf.UpgradeInfo.UrlFileIni.clear();
    EXPECT_FALSE(AggiornamentiAbilitati());
    CheckUpgrade(true);
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // Configured but the site does not answer: the user asked, so he is told.
    PrgConf.UpgradeInfo.UrlFileIni = server.Url(QStringLiteral("/manca.ini"));
    CheckUpgrade(true);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Impossibile raggiungere il sito per effettuare l'aggiornamento.")));
}

TEST_F(Aggiornamento, NessunaVersioneNuova)
{
    server.PubblicaInfo(QStringLiteral("1.0.0.0"), installatore());
    CheckUpgrade(true);
    EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Nessun aggiornamento del programma disponibile"),
                                         QStringLiteral("In questo momento non sono disponibili aggiornamenti.")}));
    EXPECT_TRUE(passi.isEmpty());
}

TEST_F(Aggiornamento, InstallatoreGiaScaricatoSoloArmato)
{
    server.PubblicaInfo(QStringLiteral("2.0.0.0"), installatore());
    QFile f(destinazione());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(installatore());
    f.close();
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_TRUE(passi.isEmpty());
    EXPECT_EQ(PrgConf.LastCommandBeforeExit, destinazione());
    EXPECT_EQ(host.Testi().last(), QStringLiteral("Per effettuare l'aggiornamento del programma, è indispensabile chiudere tutti i quadri ed uscire dall'applicazione."));
}

TEST_F(Aggiornamento, NomeFileConPercorsoRifiutato)
{
    server.Pubblica("/info.ini", "[Globale]\r\nVersione=2.0.0.0\r\nFileName=../../fuori.sh\r\nUrl1=" +
                                     server.Url(QStringLiteral("/setup.bin")).toLatin1() + "\r\nSHA256=" + sha256(installatore()) + "\r\n");
    server.Pubblica("/setup.bin", installatore());
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_TRUE(passi.isEmpty());
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Le informazioni dell'aggiornamento sono incomplete")));
}

// The digest comes from the same file as the address: only the publisher's signature vouches for
// the installer, with the version and name announced. A wrong signature, the publisher's signature
// of an older version announced as newer or of the installer alone, an unsigned installer and an
// installation without the key are all refused, and nothing is armed.
TEST_F(Aggiornamento, SoloUnInstallatoreFirmatoDallEditore)
{
    server.Pubblica("/setup.bin", installatore());
    const struct {
        const char *caso;
        QByteArray firma;
        bool chiave;
        const char *messaggio;  // the start of the last message; empty: the file downloaded and refused
    } casi[] = {
        {"firma di altro", TChiaviEditore().Firma(installatore(), QStringLiteral("1.1.0.0")), true, ""},
        // the publisher's own installer of an older version, announced as newer
        {"versione più vecchia", server.Chiavi.Firma(installatore(), QStringLiteral("0.9.0.0")), true, ""},
        // a signature of the installer alone, which any version could claim
        {"solo l'installatore firmato", server.Chiavi.FirmaDi(installatore()), true, ""},
        {"senza firma", "-", true, "L'aggiornamento pubblicato non è firmato dall'editore"},
        {"senza chiave", {}, false, "Manca la chiave pubblica dell'editore"},
    };
    for (const auto &c : casi) {
        host.Mostrati.clear();
        passi.clear();
        ImpostaChiavePubblicaAggiornamenti(c.chiave ? server.Chiavi.Pubblica() : QString());
        server.PubblicaInfo(QStringLiteral("1.1.0.0"), installatore(), c.firma);
        rispondiSi();
        CheckUpgrade(true);
        EXPECT_FALSE(QFile::exists(destinazione())) << c.caso;
        EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty()) << c.caso;
        ASSERT_FALSE(host.Testi().isEmpty()) << c.caso;
        if (*c.messaggio) {
            EXPECT_TRUE(host.Testi().last().startsWith(QString::fromUtf8(c.messaggio))) << c.caso << host.Testi().last().toStdString();
            EXPECT_TRUE(passi.isEmpty()) << c.caso;
        } else {
            EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Il file scaricato non corrisponde"))) << c.caso;
        }
    }
    ImpostaChiavePubblicaAggiornamenti(server.Chiavi.Pubblica());
    server.PubblicaInfo(QStringLiteral("1.1.0.0"), installatore());
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_EQ(PrgConf.LastCommandBeforeExit, destinazione());
}

// An installer older than the program running is neither downloaded nor armed, whichever channel
// announces it, even signed by the publisher and already in the folder: the program's information,
// or the reference tables' information, whose version is newer than their stored file's.
TEST_F(Aggiornamento, InstallatorePiuVecchioRifiutatoSuEntrambiICanali)
{
    PrgConf.UpgradeInfo.Build = QStringLiteral("2.0.0.0");
    PrgConf.UpgradeInfo.UrlFileTab = server.Url(QStringLiteral("/tabelle.ini"));
    const TAnteprimaFileStore archiviate({{QStringLiteral("tabelle-kqw.ini"), "[Globale]\r\nVersione=0.5.0.0\r\n"}});
    server.Pubblica("/setup.bin", installatore());
    const struct {
        const char *caso, *programma, *tabelle;
        bool giaScaricato;
    } casi[] = {
        {"programma", "1.0.0.0", "0.5.0.0", false},
        {"tabelle", "2.0.0.0", "1.0.0.0", false},
        {"tabelle, già scaricato", "2.0.0.0", "1.0.0.0", true},
    };
    for (const auto &c : casi) {
        host.Mostrati.clear();
        server.Richieste.clear();
        QFile::remove(destinazione());
        if (c.giaScaricato) {
            QFile f(destinazione());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(installatore());
        }
        server.PubblicaInfo(QString::fromLatin1(c.programma), installatore());
        server.PubblicaInfo(QString::fromLatin1(c.tabelle), installatore(), {}, "/tabelle.ini");
        rispondiSi();
        CheckUpgrade(true);
        EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty()) << c.caso;
        EXPECT_TRUE(passi.isEmpty()) << c.caso;
        for (const QByteArray &r : server.Richieste)
            EXPECT_FALSE(r.contains("/setup.bin")) << c.caso;
        EXPECT_EQ(host.Testi(), (QStringList{QStringLiteral("Nessun aggiornamento del programma disponibile"),
                                             QStringLiteral("In questo momento non sono disponibili aggiornamenti.")}))
            << c.caso;
        host.Mostrati.clear();  // the question left unasked
    }
}

// The publisher's key is a setting of the installation: the user's own settings file cannot put
// another in its place, and an installer signed with that other key is refused.
TEST_F(Aggiornamento, LaChiaveDellEditoreSoloDalleImpostazioniDiSistema)
{
    {
        QSettings installazione(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Marendil"), QStringLiteral("Fiscali"));
        installazione.setValue(QStringLiteral("Aggiornamenti/ChiavePubblica"), server.Chiavi.Pubblica());
    }
    const TChiaviEditore altre;
    QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).setValue(QStringLiteral("Aggiornamenti/ChiavePubblica"), altre.Pubblica());
    ImpostaChiavePubblicaAggiornamenti(QString());  // the installation's setting
    EXPECT_EQ(ChiavePubblicaAggiornamenti(), server.Chiavi.Pubblica());
    server.PubblicaInfo(QStringLiteral("1.1.0.0"), installatore(), altre.Firma(installatore(), QStringLiteral("1.1.0.0")));
    server.Pubblica("/setup.bin", installatore());
    rispondiSi();
    CheckUpgrade(true);
    QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).remove(QStringLiteral("Aggiornamenti/ChiavePubblica"));
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
    EXPECT_FALSE(QFile::exists(destinazione()));
    ASSERT_FALSE(host.Testi().isEmpty());
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Il file scaricato non corrisponde"))) << host.Testi().last().toStdString();
}

namespace {

struct TServiziConCartelle : TServiziAvvio {
    bool CreaCartelle() override { return CreaCartelleApplicazione(); }
};

// The main loop of a run: what the user does in it.
struct TShellConCiclo : TShellSenzaFinestre {
    std::function<void()> Ciclo;
    void EseguiCicloPrincipale() override { Ciclo(); }
};

int modoFile(const QString &nome)
{
    struct stat st {};
    return ::stat(QFile::encodeName(nome).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

} // namespace

// The installer downloaded in a run starts when the program has ended: checked again as it is then,
// made executable for its user alone and started (it writes a mark). One changed after its download
// does not start, and goes.
TEST_F(Aggiornamento, InstallatoreAvviatoAllaFineDelProgramma)
{
    const QString segno = temp.filePath(QStringLiteral("avviato"));
    const QByteArray script = "#!/bin/sh\nprintf '%s\\n' \"$0\" > '" + QFile::encodeName(segno) + ".tmp' && mv '" +
                              QFile::encodeName(segno) + ".tmp' '" + QFile::encodeName(segno) + "'\n";
    server.PubblicaInfo(QStringLiteral("1.0.1.0"), script);
    server.Pubblica("/setup.bin", script);
    for (const bool alterato : {true, false}) {
        SCOPED_TRACE(alterato ? "alterato" : "intatto");
        host.Mostrati.clear();
        QString armato;
        TServiziConCartelle servizi;
        TShellConCiclo shell;
        shell.Ciclo = [&] {
            PrgConf.UpgradeInfo.UrlFileIni = server.Url(QStringLiteral("/info.ini"));
            PrgConf.UpgradeInfo.Build = QStringLiteral("1.0.0.0");
            rispondiSi();
            CheckUpgrade(true);
            armato = PrgConf.LastCommandBeforeExit;
            QFile f(armato);
            if (alterato && f.open(QIODevice::Append))
                f.write("# cambiato\n");
        };
        ImpostaAmbienteAvvio(&servizi, &shell, {QStringLiteral("/NOSPLASH")});
        StartFramework(EdizioneSenzaArchivio);
        ImpostaAmbienteAvvio(nullptr, nullptr, {});
        ASSERT_EQ(armato, PrgConf.Dirs.Aggiornamenti + QStringLiteral("setup-kqw.bin"));
        ASSERT_GE(host.Testi().size(), 1);
        EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("Nuova versione disponibile")));
        if (alterato) {
            ASSERT_EQ(host.Testi().size(), 2);
            EXPECT_TRUE(host.Testi()[1].startsWith(QStringLiteral("Il programma di installazione scaricato non corrisponde più"))) << host.Testi()[1].toStdString();
            EXPECT_FALSE(QFile::exists(armato));
            continue;
        }
        EXPECT_EQ(host.Testi().size(), 1) << host.Testi().join(u'|').toStdString();
        ASSERT_EQ(modoFile(armato), 0700);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(segno); }, LimiteAttesaMs));
        QFile f(segno);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLocal8Bit(f.readAll()).trimmed(), armato);
        QFile::remove(armato);
    }
}

// Plain http is never asked: neither for the information nor for the installer it names.
TEST_F(Aggiornamento, HttpRifiutato)
{
    ConsentiHttpSuLoopbackPerProve(false);
    server.PubblicaInfo(QStringLiteral("1.1.0.0"), installatore());
    server.Pubblica("/setup.bin", installatore());
    CheckUpgrade(true);
    EXPECT_TRUE(server.Richieste.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("L'indirizzo degli aggiornamenti non è sicuro: è richiesto https.")));
    EXPECT_FALSE(IndirizzoSicuro(QUrl(QStringLiteral("http://www.marendil.it/uptxt/set.txt"))));
    EXPECT_FALSE(IndirizzoSicuro(QUrl(QStringLiteral("https://utente:segreto@www.marendil.it/"))));
    EXPECT_TRUE(IndirizzoSicuro(QUrl(QStringLiteral("https://www.marendil.it/uptxt/set.txt"))));

    // the information over https naming an http installer
    ConsentiHttpSuLoopbackPerProve(true);
    host.Mostrati.clear();
    server.Pubblica("/info.ini", "[Globale]\r\nVersione=2.0.0.0\r\nFileName=setup-kqw.bin\r\nUrl1=http://www.marendil.it/setup.bin\r\n"
                                 "SHA256=" + sha256(installatore()) + "\r\nFirma=" + server.Chiavi.Firma(installatore(), QStringLiteral("2.0.0.0")).toBase64() + "\r\n");
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_TRUE(passi.isEmpty());
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("L'indirizzo dell'aggiornamento non è sicuro"))) << host.Testi().last().toStdString();
}

TEST_F(Aggiornamento, SenzaFinestraPrincipaleNelloSplash)
{
    ImpostaFinestraDownload({});
    CreateSplashForm();
    server.PubblicaInfo(QStringLiteral("1.0.1.0"), installatore());
    server.Pubblica("/setup.bin", installatore());
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_EQ(SplashForm()->LabelFooter, QStringLiteral("Ricevuti: 5000"));
    EXPECT_EQ(SplashForm()->LabelCaption, QStringLiteral("Download completato"));
    FreeSplashForm();
    EXPECT_EQ(PrgConf.LastCommandBeforeExit, destinazione());
    EXPECT_EQ(host.Testi().last().split(QStringLiteral("\r\n")),
              (QStringList{QStringLiteral("Download del file: setup-kqw.bin completato."), QString(),
                           QStringLiteral("Al termine dell'applicazione verrà avviato il programma di installazione:"),
                           destinazione()}));
}

TEST(StatoDownload, TestiDellaFinestra)
{
    const TStatoDownload s = CalcolaStatoDownload(10240, 5120, 2000);
    EXPECT_EQ(s.Dimensione, QStringLiteral("Dimensione file: 10.0 Kb"));
    EXPECT_EQ(s.Ricevuti, QStringLiteral("Ricevuti: 5.0 Kb:"));
    EXPECT_EQ(s.Velocita, QStringLiteral("Velocità di trasferimento: 2.5 Kb/s"));
    EXPECT_EQ(s.TempoStimato, QStringLiteral("Tempo stimato: 00:00:02"));
    EXPECT_EQ(s.TempoTrascorso, QStringLiteral("Tempo trascorso: 00:00:02"));
    EXPECT_EQ(s.Percentuale, 50);
}
