#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/file/fileinuso.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/file/registro.h"
#include "support/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
QString creaFile(const QTemporaryDir &cartella, const QString &nome, const QByteArray &dati)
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

struct TAvviataConFileInUso {
    TAvviataConFileInUso() { ApplicazioneAvviata = true; }
    ~TAvviataConFileInUso()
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
    const QString file = creaFile(cartella, QStringLiteral("f.txt"), "x");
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
    creaFile(cartella, QStringLiteral("d/a.txt"), "a");
    SafeRemoveDir(cartella.filePath(QStringLiteral("d")));
    EXPECT_FALSE(QFile::exists(cartella.filePath(QStringLiteral("d/a.txt"))));
    EXPECT_TRUE(QFileInfo(cartella.filePath(QStringLiteral("d/sub"))).isDir());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("SafeRemoveDir"))) << host.Dettagli()[0].toStdString();
    SvuotaCancellaCartella(cartella.filePath(QStringLiteral("d/sub")));
    SafeRemoveDir(cartella.filePath(QStringLiteral("d")));
    EXPECT_FALSE(QFileInfo::exists(cartella.filePath(QStringLiteral("d"))));
    EXPECT_EQ(host.Mostrati.size(), 1);
}

TEST(OperazioniFile, LetturaScritturaEDimensioni)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString ansi = creaFile(cartella, QStringLiteral("ansi.txt"), "Forl\xec\nriga 2\r\n");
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
    EXPECT_EQ(GetDimensioneFile(creaFile(cartella, QStringLiteral("vuoto"), {})), 0);
    EXPECT_FALSE(GetDataFile(cartella.filePath(QStringLiteral("manca"))).isValid());
    EXPECT_TRUE(GetDataFile(ansi).isValid());
    EXPECT_TRUE(host.Mostrati.isEmpty());

    EXPECT_FALSE(AppendSecondFile(cartella.filePath(QStringLiteral("manca")), bytes));
    EXPECT_FALSE(GetDataUltimaModifica(cartella.filePath(QStringLiteral("manca"))).isValid());
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Dettagli()[0].contains(QStringLiteral("FileNameSrc: ")));
    EXPECT_TRUE(host.Dettagli()[1].contains(QStringLiteral("GetDataUltimaModifica")));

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
    creaFile(cartella, QStringLiteral("a.txt"), "a");
    creaFile(cartella, QStringLiteral("sub/b.txt"), "b");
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
        EXPECT_TRUE(host.Dettagli().constLast().contains(QStringLiteral("Nome cartella: ") + altra)) << nome;
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/assoluto-x")));
    EXPECT_FALSE(DecomprimiFile(cartella.filePath(QStringLiteral("manca.zip")), dest));
    EXPECT_EQ(host.Mostrati.size(), 3);
}

namespace {

struct TVoceProva {
    const char *Nome;
    QByteArray Dati;
};

// An archive written with libzip; Memorizzate keeps the bytes as they are (no compression).
bool creaArchivio(const QString &nome, const QList<TVoceProva> &voci, bool memorizzate = false)
{
    int errore = 0;
    zip_t *z = zip_open(QFile::encodeName(nome).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (!z)
        return false;
    for (const TVoceProva &v : voci) {
        zip_source_t *sorgente = zip_source_buffer(z, v.Dati.constData(), zip_uint64_t(v.Dati.size()), 0);
        const zip_int64_t i = zip_file_add(z, v.Nome, sorgente, ZIP_FL_ENC_UTF_8);
        if (i < 0 || (memorizzate && zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0) != 0)) {
            zip_source_free(sorgente);
            zip_discard(z);
            return false;
        }
    }
    return zip_close(z) == 0;
}

// Every file and folder under a folder, relative, sorted.
QStringList contenuto(const QString &cartella)
{
    QStringList voci;
    QDirIterator it(cartella, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        voci << QDir(cartella).relativeFilePath(it.next());
    voci.sort();
    return voci;
}

} // namespace

TEST(OperazioniFile, DecompressioneTuttoONienteEDentroLaCartella)
{
    QTemporaryDir cartella;
    const QString fuori = cartella.filePath(QStringLiteral("fuori"));
    ASSERT_TRUE(QDir().mkpath(fuori));
    ASSERT_TRUE(AnsiStringToFile(fuori + QStringLiteral("/bersaglio.txt"), "originale"));
    const QByteArray zeri(2 * 1024 * 1024, '\0');
    const QByteArray mezzo(600 * 1024, 'x');
    const TLimitiDecompressione limiti{1024 * 1024, 1024 * 1024};
    struct Caso {
        const char *descrizione;
        QList<TVoceProva> voci;
        bool esito;
        QStringList dopo;  // what the destination holds afterwards, beside the links made by the case
    } casi[] = {
        {"buono", {{"a.txt", "uno"}, {"sub/b.txt", "due"}, {"vuota/", ""}, {"file-collegato.txt", "nuovo"}}, true,
         {"a.txt", "collegamento", "file-collegato.txt", "preesistente.txt", "sub", "sub/b.txt", "vuota"}},
        // through a link already in the folder: refused, nothing written anywhere
        {"collegamento", {{"a.txt", "uno"}, {"collegamento/bersaglio.txt", "sovrascritto"}}, false,
         {"collegamento", "file-collegato.txt", "preesistente.txt"}},
        {"collegamento annidato", {{"sub/x.txt", "uno"}, {"collegamento/nuova/y.txt", "no"}}, false,
         {"collegamento", "file-collegato.txt", "preesistente.txt"}},
        // a link under the name of an entry is replaced, its target untouched
        {"file collegato", {{"file-collegato.txt", "nuovo"}}, true,
         {"collegamento", "file-collegato.txt", "preesistente.txt"}},
        // a megabyte of zeros a few kilobytes long, past the limit of one entry
        {"bomba", {{"a.txt", "uno"}, {"zeri.bin", zeri}}, false, {"collegamento", "file-collegato.txt", "preesistente.txt"}},
        // entries within the limit one by one, past it together
        {"totale", {{"m1", mezzo}, {"m2", mezzo}}, false, {"collegamento", "file-collegato.txt", "preesistente.txt"}},
        // two entries of one file, whichever wrote last would win
        {"nome ripetuto", {{"sub/a.txt", "uno"}, {"./sub\\a.txt", "due"}}, false,
         {"collegamento", "file-collegato.txt", "preesistente.txt"}},
    };
    for (const Caso &c : casi) {
        TMessaggiScriptati host;
        const QString dest = cartella.filePath(QStringLiteral("dest"));
        QDir(dest).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dest));
        ASSERT_TRUE(AnsiStringToFile(dest + QStringLiteral("/preesistente.txt"), "resta"));
        ASSERT_TRUE(QFile::link(fuori, dest + QStringLiteral("/collegamento")));
        ASSERT_TRUE(QFile::link(fuori + QStringLiteral("/bersaglio.txt"), dest + QStringLiteral("/file-collegato.txt")));
        const QString zip = cartella.filePath(QStringLiteral("prova.zip"));
        ASSERT_TRUE(creaArchivio(zip, c.voci)) << c.descrizione;
        EXPECT_EQ(DecomprimiFile(zip, dest, limiti), c.esito) << c.descrizione;
        EXPECT_EQ(contenuto(dest), c.dopo) << c.descrizione << ": " << contenuto(dest).join(u' ').toStdString();
        EXPECT_EQ(contenuto(fuori), QStringList{QStringLiteral("bersaglio.txt")}) << c.descrizione;
        QByteArray bersaglio;
        FileToAnsiString(fuori + QStringLiteral("/bersaglio.txt"), bersaglio);
        EXPECT_EQ(bersaglio, QByteArray("originale")) << c.descrizione;
        EXPECT_EQ(host.Mostrati.size(), c.esito ? 0 : 1) << c.descrizione;
        // an entry extracted over a link replaced the link itself
        const QString collegato = dest + QStringLiteral("/file-collegato.txt");
        EXPECT_EQ(QFileInfo(collegato).isSymLink(), !c.esito) << c.descrizione;
    }
}

// An archive whose directory names one file twice (libzip reads it; only writing refuses it).
TEST(OperazioniFile, DecompressioneRifiutaUnaVoceRipetuta)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString zip = cartella.filePath(QStringLiteral("doppio.zip"));
    ASSERT_TRUE(creaArchivio(zip, {{"dati/uno.txt", "primo"}, {"dati/unX.txt", "secondo"}}, true));
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray dati = f.readAll();
    ASSERT_EQ(dati.count("dati/unX.txt"), 2);  // the local header and the central directory
    dati.replace("dati/unX.txt", "dati/uno.txt");
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(dati), dati.size());
    f.close();
    const QString dest = cartella.filePath(QStringLiteral("dest"));
    EXPECT_FALSE(DecomprimiFile(zip, dest));
    EXPECT_FALSE(QFileInfo::exists(dest));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].contains(QStringLiteral("Voce dell'archivio ripetuta: dati/uno.txt"))) << host.Testi()[0].toStdString();
}

TEST(OperazioniFile, DecompressioneVoceDanneggiataNonLasciaNulla)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString zip = cartella.filePath(QStringLiteral("danneggiato.zip"));
    const QByteArray terza = QByteArray("terza voce, che si rovina ").repeated(50);
    ASSERT_TRUE(creaArchivio(zip, {{"prima.txt", "uno"}, {"cartella/seconda.txt", "due"}, {"cartella/terza.txt", terza}}, true));
    // one byte of the third entry's data changes: its check sum no longer matches
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray dati = f.readAll();
    const qsizetype posizione = dati.indexOf(terza);
    ASSERT_GT(posizione, 0);
    dati[posizione + 100] = 'X';
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(dati), dati.size());
    f.close();
    // into a new folder, and into one that already holds a file
    const QString nuova = cartella.filePath(QStringLiteral("nuova"));
    EXPECT_FALSE(DecomprimiFile(zip, nuova));
    EXPECT_FALSE(QFileInfo::exists(nuova));
    const QString esistente = cartella.filePath(QStringLiteral("esistente"));
    ASSERT_TRUE(QDir().mkpath(esistente));
    ASSERT_TRUE(AnsiStringToFile(esistente + QStringLiteral("/prima.txt"), "vecchia"));
    EXPECT_FALSE(DecomprimiFile(zip, esistente));
    EXPECT_EQ(contenuto(esistente), QStringList{QStringLiteral("prima.txt")});
    QByteArray prima;
    FileToAnsiString(esistente + QStringLiteral("/prima.txt"), prima);
    EXPECT_EQ(prima, QByteArray("vecchia"));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Testi()[1].contains(QStringLiteral("terza.txt"))) << host.Testi()[1].toStdString();
}

TEST(OperazioniFile, FileInUso)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    const QString file = creaFile(cartella, QStringLiteral("f.txt"), "x");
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

        TAvviataConFileInUso avviata;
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

TEST(OperazioniFile, DividiRigheConOgniFineRiga)
{
    const struct {
        const char *testo;
        QStringList righe;
    } casi[] = {{"", {}},
                {"\r\n", {}},
                {"\n", {}},
                {"a", {"a"}},
                {"a\r\n", {"a"}},
                {"a\r\nb", {"a", "b"}},
                {"a\rb\nc\r\n", {"a", "b", "c"}},
                {"a\n\n", {"a", ""}},
                {"\n\n", {"", ""}},
                {"\r\n\r\nx", {"", "", "x"}},
                {"a\n\rb", {"a", "", "b"}},
                {"  x = 1 \r\n[S]", {"  x = 1 ", "[S]"}}};
    for (const auto &c : casi)
        EXPECT_EQ(DividiRighe(QString::fromLatin1(c.testo)), c.righe) << c.testo;
}
