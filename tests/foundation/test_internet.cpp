#include "foundation/core/sistema/internet.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/serverhttp.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray corpo(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char('a' + i % 26);
    return b;
}

// Each path gives one kind of answer.
class TServerProva : public TServerHttpProva {
public:
    TServerProva()
    {
        Pubblica("/lunghezza.bin", corpo(3000));
        Rispondi("/senzalunghezza.bin", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + corpo(2500));
        Rispondi("/chunked.txt", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                 "5\r\nriga \r\n7\r\nunica\r\n\r\n0\r\n\r\n");
        Pubblica("/troncato.bin", corpo(1500), 5000);
    }
};

struct TChiamata {
    qint64 letti, totale;
};

// A port on which nobody listens.
QString urlRifiutato()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    const quint16 porta = s.serverPort();
    s.close();
    return QStringLiteral("http://127.0.0.1:%1/x.bin").arg(porta);
}

} // namespace

TEST(Internet, ScaricamentoConESenzaLunghezza)
{
    TMessaggiScriptati host;
    TServerProva server;
    QTemporaryDir cartella;
    struct Caso {
        const char *percorso;
        int dimensione;
        qint64 annunciata;
    } casi[] = {{"/lunghezza.bin", 3000, 3000}, {"/senzalunghezza.bin", 2500, 0}};
    for (const auto &c : casi) {
        const QString nome = cartella.filePath(QStringLiteral("scaricato.bin"));
        QList<TChiamata> chiamate;
        ASSERT_TRUE(GetInetFileURL(server.Url(c.percorso), nome, [&](const QString &n, qint64 letti, qint64 totale) {
            EXPECT_EQ(n, nome);
            chiamate << TChiamata{letti, totale};
            return 0;
        }, {QStringLiteral("Prova")})) << c.percorso;
        EXPECT_EQ(LeggiFileProva(nome), corpo(c.dimensione));
        ASSERT_GE(chiamate.size(), 4) << c.percorso;  // blocks of at most 1024 bytes, then the empty read
        qint64 prima = 0;
        for (const auto &ch : chiamate) {
            EXPECT_EQ(ch.totale, c.annunciata);
            EXPECT_LE(ch.letti - prima, 1024);
            EXPECT_GE(ch.letti, prima);
            prima = ch.letti;
        }
        EXPECT_EQ(chiamate.last().letti, c.dimensione);
        EXPECT_EQ(chiamate[chiamate.size() - 2].letti, c.dimensione);
    }
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_EQ(GetDimensioneFileURL(server.Url("/lunghezza.bin")), 3000);
    EXPECT_EQ(GetDimensioneFileURL(server.Url("/chunked.txt")), 0);
    EXPECT_EQ(GetDimensioneFileURL(server.Url("/404")), 0);

    const QByteArray richiesta = server.Richieste.first();
    EXPECT_TRUE(richiesta.contains("User-Agent: test_foundation\r\n")) << richiesta.constData();
    EXPECT_TRUE(richiesta.contains("Cache-Control: no-cache\r\n")) << richiesta.constData();
}

TEST(Internet, FermataErroriESenzaResidui)
{
    TMessaggiScriptati host;
    TServerProva server;
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("file.bin"));

    // Stopped by the user at the first block: no file, no message.
    int chiamate = 0;
    EXPECT_FALSE(GetInetFileURL(server.Url("/lunghezza.bin"), nome, [&](const QString &, qint64, qint64) {
        ++chiamate;
        return -1;
    }, {}));
    EXPECT_EQ(chiamate, 1);
    EXPECT_FALSE(QFile::exists(nome));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // An earlier file of the same name survives a failed download.
    QFile vecchio(nome);
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("vecchio");
    vecchio.close();
    struct Caso {
        QString url;
        QString messaggio;
        QString errore;
    } casi[] = {
        {server.Url("/404"), "Impossibile raggiungere il sito web", "Errore: HTTP 404 Not Found"},
        {urlRifiutato(), "Impossibile raggiungere il sito web", "Errore: Connection refused"},
        {server.Url("/troncato.bin"), "Impossibile leggere dal sito web", ""},
    };
    for (const auto &c : casi) {
        host.Mostrati.clear();
        EXPECT_FALSE(GetInetFileURL(c.url, nome, {}, {QStringLiteral("Download del modulo di controllo")})) << c.url.toStdString();
        ASSERT_EQ(host.Mostrati.size(), 1) << c.url.toStdString();
        const QStringList righe = host.Mostrati[0].Contenuto.split(QStringLiteral("\r\n"));
        EXPECT_EQ(righe.value(0), c.messaggio);
        if (!c.errore.isEmpty())
            EXPECT_EQ(righe.value(1), c.errore);
        EXPECT_EQ(righe.value(2), QStringLiteral("Download del modulo di controllo"));
        EXPECT_EQ(LeggiFileProva(nome), QByteArray("vecchio")) << c.url.toStdString();
    }
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::Files), QStringList{QStringLiteral("file.bin")});
}

TEST(Internet, TestiEConnessione)
{
    TMessaggiScriptati host;
    TServerProva server;
    QString testo;
    EXPECT_TRUE(DownloadURL(server.Url("/chunked.txt"), testo));
    EXPECT_EQ(testo, QStringLiteral("riga unica\r\n"));
    EXPECT_FALSE(DownloadURL(urlRifiutato(), testo));
    EXPECT_TRUE(testo.isEmpty());

    QTemporaryDir temp;
    PulisciPrgConf();
    PrgConf.Dirs.Temp = temp.path() + QLatin1Char('/');
    HTTPReadString(server.Url("/chunked.txt"), 5000, testo);
    EXPECT_EQ(testo, QStringLiteral("riga unica"));
    HTTPReadString(server.Url("/404"), 0, testo);
    EXPECT_TRUE(testo.isEmpty());
    EXPECT_TRUE(QDir(temp.path()).isEmpty());

    EXPECT_TRUE(VerificaConnessioneInternet(server.Url("/lunghezza.bin")));
    EXPECT_TRUE(server.Richieste.last().contains("User-Agent: InetURL:/1.0\r\n"));
    EXPECT_FALSE(VerificaConnessioneInternet(urlRifiutato()));
    // any answer of the address means the connection works: a missing page, a server error, a
    // redirection to a place that does not answer
    server.Rispondi("/errore", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    server.Rispondi("/altrove", "HTTP/1.1 302 Found\r\nLocation: " + urlRifiutato().toUtf8() +
                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    for (const char *percorso : {"/non-esiste", "/errore", "/altrove"})
        EXPECT_TRUE(VerificaConnessioneInternet(server.Url(percorso))) << percorso;
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_EQ(URLConSchema(QStringLiteral("example.org/a.txt")), QStringLiteral("https://example.org/a.txt"));
    EXPECT_EQ(URLConSchema(QStringLiteral("HTTP://example.org/a.txt")), QStringLiteral("HTTP://example.org/a.txt"));
    EXPECT_EQ(URLConSchema(QStringLiteral("https://example.org")), QStringLiteral("https://example.org"));
    EXPECT_EQ(GetNomeFileDaURL(QStringLiteral("https://example.org/dir/setup.exe")), QStringLiteral("setup.exe"));
    EXPECT_EQ(GetNomeFileDaURL(QStringLiteral("setup.exe")), QStringLiteral("setup.exe"));
}
