#include "app/core/avvio/aggiornamento.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/serverhttp.h"
#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

class TServerAggiornamenti : public TServerHttpProva {
public:
    // The information file naming /setup.bin with the digest (and signature) of `firmato`.
    void PubblicaInfo(const QString &versione, const QByteArray &firmato, const QByteArray &firma = {})
    {
        QByteArray info = "[Globale]\r\nVersione=" + versione.toLatin1() + "\r\nMessaggio=Nuova versione disponibile\r\n"
                          "FileName=setup-kqw.bin\r\nUrl1=" + Url(QStringLiteral("/setup.bin")).toLatin1() +
                          "\r\nSHA256=" + sha256(firmato) + "\r\n";
        if (!firma.isEmpty())
            info += "Firma=" + firma.toBase64() + "\r\n";
        Pubblica("/info.ini", info);
    }
};

struct TPassoDownload {
    qint64 letti, totale;
    QString armato;  // LastCommandBeforeExit at that moment
};

class Aggiornamento : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrgConf.Dirs.Temp = temp.path() + QStringLiteral("/tmp/");
        PrgConf.Dirs.Aggiornamenti = temp.path() + QStringLiteral("/Aggiornamenti/");
        QDir().mkpath(PrgConf.Dirs.Temp);
        QDir().mkpath(PrgConf.Dirs.Aggiornamenti);
        PrgConf.UpgradeInfo = {};
        PrgConf.UpgradeInfo.Build = QStringLiteral("1.0.0.0");
        PrgConf.UpgradeInfo.UrlFileIni = server.Url(QStringLiteral("/info.ini"));
        PrgConf.LastCommandBeforeExit.clear();
        ImpostaChiavePubblicaAggiornamenti(QString());
        // The download window: records every progress report.
        ImpostaFinestraDownload([this](const TInfoAggiornamento &info, const QString &nomeFile) {
            ScaricaAggiornamento(info, nomeFile, [this](const QString &, qint64 letti, qint64 totale) {
                passi << TPassoDownload{letti, totale, PrgConf.LastCommandBeforeExit};
                return letti > interrompiDopo ? -1 : 0;
            });
            return true;
        });
    }
    void TearDown() override { ImpostaFinestraDownload({}); }
    QString destinazione() const { return PrgConf.Dirs.Aggiornamenti + QStringLiteral("setup-kqw.bin"); }
    void rispondiSi() { host.Rispondi(100); }  // the first button, "Si"

    QTemporaryDir temp;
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

TEST_F(Aggiornamento, FirmaControllataConLaChiavePubblica)
{
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const auto firma = [&](const QByteArray &dati) {
        crypto_sign_state stato;
        crypto_sign_init(&stato);
        crypto_sign_update(&stato, reinterpret_cast<const unsigned char *>(dati.constData()), dati.size());
        QByteArray f(crypto_sign_BYTES, '\0');
        crypto_sign_final_create(&stato, reinterpret_cast<unsigned char *>(f.data()), nullptr, sk);
        return f;
    };
    ImpostaChiavePubblicaAggiornamenti(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64()));
    server.Pubblica("/setup.bin", installatore());

    server.PubblicaInfo(QStringLiteral("1.1.0.0"), installatore(), firma("altro"));
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_FALSE(QFile::exists(destinazione()));
    EXPECT_TRUE(PrgConf.LastCommandBeforeExit.isEmpty());

    server.PubblicaInfo(QStringLiteral("1.1.0.0"), installatore(), firma(installatore()));
    rispondiSi();
    CheckUpgrade(true);
    EXPECT_EQ(PrgConf.LastCommandBeforeExit, destinazione());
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
