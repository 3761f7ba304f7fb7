#include "foundation/core/eccezioni.h"
#include "foundation/core/fileinuso.h"
#include "foundation/core/globali.h"
#include "foundation/core/operazionifile.h"
#include "foundation/core/registro.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
QString scrivi(const QTemporaryDir &cartella, const QString &nome, const QByteArray &dati)
{
    QFile f(cartella.filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
    return f.fileName();
}

// Another program holding the file: a lock through its own open file.
struct TFileTenuto {
    explicit TFileTenuto(const QString &nome) : fd(::open(QFile::encodeName(nome).constData(), O_RDWR | O_CLOEXEC))
    {
        struct flock b = {};
        b.l_type = F_WRLCK;
        b.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &b), 0);
    }
    ~TFileTenuto() { ::close(fd); }
    int fd;
};

struct TAvviata {
    TAvviata() { ApplicazioneAvviata = true; }
    ~TAvviata()
    {
        ApplicazioneAvviata = false;
        ImpostaFinestraFileInUso({});
    }
};
} // namespace

TEST(OperazioniFile, SafeSollevanoGliAltriSegnalano)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString file = scrivi(cartella, QStringLiteral("f.txt"), "x");
    try {
        SafeForceDirectories(file + QStringLiteral("/sotto"));
        ADD_FAILURE();
    } catch (const EOSError &e) {
        EXPECT_TRUE(e.Messaggio().contains(QStringLiteral("SafeForceDirectories\r\nDirectory: ") + file)) << e.Messaggio().toStdString();
        EXPECT_NE(e.ErrorCode(), 0);
    }
    try {
        SafeDeleteFile(cartella.filePath(QStringLiteral("manca")));
        ADD_FAILURE();
    } catch (const EOSError &e) {
        EXPECT_TRUE(e.Messaggio().contains(QStringLiteral("SafeDeleteFile\r\nFile: "))) << e.Messaggio().toStdString();
    }
    // A folder that holds a sub-folder: its files go, the folder stays, the failure is reported.
    QDir().mkpath(cartella.filePath(QStringLiteral("d/sub")));
    scrivi(cartella, QStringLiteral("d/a.txt"), "a");
    SafeRemoveDir(cartella.filePath(QStringLiteral("d")));
    EXPECT_FALSE(QFile::exists(cartella.filePath(QStringLiteral("d/a.txt"))));
    EXPECT_TRUE(QFileInfo(cartella.filePath(QStringLiteral("d/sub"))).isDir());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("SafeRemoveDir"))) << host.Testi()[0].toStdString();
    SvuotaCancellaCartella(cartella.filePath(QStringLiteral("d/sub")));
    SafeRemoveDir(cartella.filePath(QStringLiteral("d")));
    EXPECT_FALSE(QFileInfo::exists(cartella.filePath(QStringLiteral("d"))));
    EXPECT_EQ(host.Mostrati.size(), 1);
}

TEST(OperazioniFile, LetturaScritturaEDimensioni)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString ansi = scrivi(cartella, QStringLiteral("ansi.txt"), "Forl\xec\nriga 2\r\n");
    QString testo;
    ReadTextFile(ansi, testo);
    EXPECT_EQ(testo, QStringLiteral("Forlì\r\nriga 2"));
    ReadTextFile(cartella.filePath(QStringLiteral("manca")), testo);
    EXPECT_TRUE(testo.isEmpty());

    const QString bytes = cartella.filePath(QStringLiteral("b.bin"));
    EXPECT_TRUE(AnsiStringToFile(bytes, QByteArray("\x00\xff\r\n", 4)));
    QByteArray letti;
    FileToAnsiString(bytes, letti);
    EXPECT_EQ(letti, QByteArray("\x00\xff\r\n", 4));
    EXPECT_TRUE(AppendSecondFile(ansi, bytes));
    EXPECT_EQ(GetDimensioneFile(bytes), 4 + 14);
    EXPECT_TRUE(AppendSecondFile(ansi, cartella.filePath(QStringLiteral("nuovo.bin"))));
    EXPECT_EQ(GetDimensioneFile(cartella.filePath(QStringLiteral("nuovo.bin"))), 14);
    EXPECT_EQ(GetDimensioneFile(cartella.filePath(QStringLiteral("manca"))), -1);
    EXPECT_EQ(GetDimensioneFile(scrivi(cartella, QStringLiteral("vuoto"), {})), 0);
    EXPECT_FALSE(GetDataFile(cartella.filePath(QStringLiteral("manca"))).isValid());
    EXPECT_TRUE(GetDataFile(ansi).isValid());
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_FALSE(AppendSecondFile(cartella.filePath(QStringLiteral("manca")), bytes));
    EXPECT_FALSE(GetDataUltimaModifica(cartella.filePath(QStringLiteral("manca"))).isValid());
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("FileNameSrc: ")));
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("GetDataUltimaModifica")));

    TFileTesto f;
    ApriFileTestoScrittura(f, cartella.filePath(QStringLiteral("t.txt")));
    f.ScriviRiga(QStringLiteral("però"));
    ChiudiFileTesto(f);
    FileToAnsiString(cartella.filePath(QStringLiteral("t.txt")), letti);
    EXPECT_EQ(letti, QByteArray("per\xf2\r\n"));
}

TEST(OperazioniFile, ScandisciCartella)
{
    QTemporaryDir cartella;
    QDir().mkpath(cartella.filePath(QStringLiteral("sub")));
    scrivi(cartella, QStringLiteral("a.txt"), "a");
    scrivi(cartella, QStringLiteral("sub/b.txt"), "b");
    QStringList visti;
    const auto raccogli = [&](const QString &c, const QFileInfo &v) { visti << c.mid(cartella.path().size()) + v.fileName(); };
    ScandisciCartella(cartella.filePath(QStringLiteral("*.*")), false, raccogli);
    EXPECT_EQ(visti, (QStringList{"/a.txt", "/sub"}));
    visti.clear();
    ScandisciCartella(cartella.filePath(QStringLiteral("*.*")), true, raccogli);
    EXPECT_EQ(visti, (QStringList{"/a.txt", "/sub/b.txt"}));
    // Without a trailing separator the last element is the mask: the parent folder is listed.
    visti.clear();
    ScandisciCartella(cartella.filePath(QStringLiteral("sub")), false, raccogli);
    EXPECT_EQ(visti, (QStringList{"/a.txt", "/sub"}));
}

TEST(OperazioniFile, DecomprimiERifiutaVociFuoriCartella)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString dest = cartella.filePath(QStringLiteral("dest"));
    ASSERT_TRUE(DecomprimiFile(PercorsoDatiTest(QStringLiteral("zip/buono.zip")), dest));
    QByteArray dati;
    FileToAnsiString(dest + QStringLiteral("/cartella/dentro.txt"), dati);
    EXPECT_EQ(dati, QByteArray("contenuto interno\n").repeated(20));
    EXPECT_EQ(GetDimensioneFile(dest + QStringLiteral("/primo.txt")), 5);
    EXPECT_TRUE(host.Mostrati.isEmpty());

    for (const char *nome : {"zip/risale.zip", "zip/assoluto.zip"}) {
        const QString altra = cartella.filePath(QStringLiteral("altra"));
        EXPECT_FALSE(DecomprimiFile(PercorsoDatiTest(QString::fromLatin1(nome)), altra)) << nome;
        EXPECT_FALSE(QFileInfo::exists(altra)) << nome;  // nothing written at all
        EXPECT_FALSE(QFileInfo::exists(cartella.filePath(QStringLiteral("x"))));
        EXPECT_TRUE(host.Testi().constLast().contains(QStringLiteral("Nome cartella: ") + altra)) << nome;
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/assoluto-x")));
    EXPECT_FALSE(DecomprimiFile(cartella.filePath(QStringLiteral("manca.zip")), dest));
    EXPECT_EQ(host.Mostrati.size(), 3);
}

TEST(OperazioniFile, FileInUso)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString file = scrivi(cartella, QStringLiteral("f.txt"), "x");
    EXPECT_FALSE(IsFileInUso(file));
    EXPECT_FALSE(IsFileInUso(cartella.filePath(QStringLiteral("manca"))));
    EXPECT_FALSE(ChiediChiusuraFileInUso(cartella.filePath(QStringLiteral("manca")), {}, true));
    EXPECT_TRUE(CancellaFileConAttesa(cartella.filePath(QStringLiteral("manca")), 100));
    {
        TFileTenuto tenuto(file);
        EXPECT_TRUE(IsFileInUso(file));
        // Before start-up nothing waits and nothing is asked.
        EXPECT_TRUE(AttendiFileLibero(file, {}));
        EXPECT_TRUE(host.Mostrati.isEmpty());

        TAvviata avviata;
        host.Rispondi(100);  // "Riprova"
        host.Rispondi(101);  // "Annulla"
        EXPECT_TRUE(ChiediChiusuraFileInUso(file, {QStringLiteral("Salvataggio")}, true));
        ASSERT_EQ(host.Mostrati.size(), 2);
        EXPECT_EQ(host.Mostrati[0].Contenuto,
                  QStringLiteral("Il file: \"f.txt\" è già in uso da un altro utente o programma.\r\n\r\n"
                                 "Chiudere il programma che sta utilizzando il file, quindi riprovare.\r\n\r\nSalvataggio"));
        EXPECT_EQ(host.Mostrati[0].Bottoni[0].caption, QStringLiteral("Riprova"));
        EXPECT_EQ(host.Mostrati[0].Bottoni[1].caption, QStringLiteral("Annulla"));
        EXPECT_EQ(host.Mostrati[0].IdPredefinito, 100);

        // The window reports the file freed: the deletion goes ahead.
        int finestre = 0;
        ImpostaFinestraFileInUso([&](const QString &, int intervallo, const QStringList &) {
            ++finestre;
            EXPECT_EQ(intervallo, 1);
            ::close(tenuto.fd);
            tenuto.fd = -1;
            return false;
        });
        EXPECT_TRUE(CancellaFileConAttesa(file, 120));
        EXPECT_EQ(finestre, 1);
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST(Registro, ValoriUtenteEMacchina)
{
    const QString chiave = QStringLiteral("\\Software\\Marendil\\Prova\\");
    EXPECT_EQ(ReadRegString(rrUtente, chiave, QStringLiteral("Manca"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_TRUE(WriteRegString(rrUtente, chiave, QStringLiteral("Nome"), QStringLiteral("valore")));
    EXPECT_EQ(ReadRegString(rrUtente, QStringLiteral("\\Software\\Marendil\\Prova"), QStringLiteral("Nome"), {}),
              QStringLiteral("valore"));
    EXPECT_TRUE(WriteRegInteger(rrUtente, chiave, QString(), 42));
    EXPECT_EQ(ReadRegString(rrUtente, chiave, QString(), {}), QStringLiteral("42"));
    // Machine-wide values are read-only: nothing is written and the answer says so.
    EXPECT_FALSE(WriteRegString(rrMacchina, chiave, QStringLiteral("Nome"), QStringLiteral("altro")));
    EXPECT_EQ(ReadRegString(rrMacchina, chiave, QStringLiteral("Nome"), QStringLiteral("def")), QStringLiteral("def"));
}
