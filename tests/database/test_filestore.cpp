// The file store: which files are stored, byte-exact round trips, the exchange folder emptied,
// and two workstations storing the same files at once.

#include "definizionidiprova.h"

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/filestore/filestore.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "support/altroutente.h"
#include "support/attese.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

const QString Gen = QStringLiteral("tbl_file_gen");
const QString Res = QStringLiteral("tbl_file_res");

// Returns false if the file can't be opened, is written short or can't be dated.
bool scriviFileConData(const QString &percorso, const QByteArray &dati, const QDateTime &data)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size())
        return false;
    // The data is flushed by closing before the date is set, since a later write would move the
    // modification time again. The file is reopened in append mode because setFileTime needs an
    // open file and this mode does not truncate it.
    f.close();
    if (!f.open(QIODevice::Append))
        return false;
    return f.setFileTime(data, QFileDevice::FileModificationTime);
}

// The smallest definition the loader takes.
QByteArray resValida(const QByteArray &tabella)
{
    // The table name is the only part that varies, so different names give different bytes and a
    // test can tell one file from another.
    return "[globale]\r\nFileDBF=" + tabella + "\r\n\r\n[key1]\r\nPosizione=1\r\nTipoCampo=A\r\nLenCampo=16\r\n";
}

// Ten o'clock on a day of March 2025. The tests need only the order of these dates among
// themselves and against the stored ones.
QDateTime data(int giorno)
{
    return QDateTime(QDate(2025, 3, giorno), QTime(10, 0, 0));
}

// Counts the rows stored under a name. Keys are kept in lower case, so callers pass the name that
// way. A failed query gives -1, which can't pass for a count.
int righeDelFile(const QString &tabella, const QString &nome)
{
    TUniQuery *q = EseguiQuery(QStringLiteral("select count(*) cnt from ") + tabella + QStringLiteral(" where key1 = \"") + nome +
                               QStringLiteral("\""));
    const int n = q ? q->Valore(0).toInt() : -1;
    ChiudiQuery(q);
    return n;
}

// An open archive with the four tables of the store, and a host that collects messages. The
// constructor can't use fatal assertions, so it leaves its outcome in aperto and each test asserts
// it first.
struct TFileStoreDiProva {
    TAvviata avviata;
    TFileStoreDiProva()
    {
        aperto = archivio.Apri();
        // After the first failure the && skips the remaining tables, and aperto stays false.
        for (const QString &t : {QStringLiteral("tbl_file_inf"), Res, QStringLiteral("tbl_file_msk"), Gen})
            aperto = aperto && CreaFileTabella(t);
    }
    TMessaggiScriptati host;
    TArchivioTest archivio;
    bool aperto = false;
};

TEST(DbFileStore, SoloIlFilePiuRecenteVieneMemorizzato)
{
    RICHIEDI_BACKEND();
    TFileStoreDiProva fs;
    ASSERT_TRUE(fs.aperto);
    EXPECT_TRUE(EsisteTabella(Gen, false));
    EXPECT_TRUE(EsisteIndice(Gen));
    // date matrix: a missing row takes anything, then only a greater date replaces
    struct TPasso {
        const char *Testo, *Data, *Atteso;
    };
    // The dates are year, month, day and time as digits, so their text order is their time order.
    // "uno" fills the missing row, 28 February is older and an equal date is not greater, so both
    // leave it, and 2 March replaces it.
    const TPasso passi[] = {{"uno", "20250301100000", "uno"},
                            {"vecchio", "20250228100000", "uno"},
                            {"uguale", "20250301100000", "uno"},
                            {"nuovo", "20250302100000", "nuovo"}};
    for (const TPasso &p : passi) {
        // The call succeeds also when the stored copy is kept, so true does not mean that the
        // bytes were replaced. The file is read back in capitals because the lookup ignores case.
        EXPECT_TRUE(AggiornaFileTabella(Gen, QStringLiteral("modello.ini"), p.Testo, QString::fromLatin1(p.Data)));
        EXPECT_EQ(GetTestoFileTabella(QStringLiteral("MODELLO.INI")), QString::fromLatin1(p.Atteso)) << p.Testo;
    }
    // Four calls for the same name leave one row.
    EXPECT_EQ(righeDelFile(Gen, QStringLiteral("modello.ini")), 1);
    EXPECT_TRUE(fs.host.Mostrati.isEmpty()) << fs.host.Testi().join(u'|').toStdString();

    // a name of 51 characters is refused
    const QString lungo = QString(47, u'x') + QStringLiteral(".ini");
    // 47 characters plus the four of ".ini" make 51, one more than the limit. The call returns
    // false and shows a single message.
    EXPECT_FALSE(AggiornaFileTabella(Gen, lungo, "x", QStringLiteral("20250301100000")));
    EXPECT_EQ(fs.host.Testi(), QStringList{QStringLiteral("Funzione: AggiornaFileTabella\r\nLunghezza nome file ") + lungo +
                                           QStringLiteral(" > di 50")});
    // Cleared so that the counts below concern only the missing file.
    fs.host.Mostrati.clear();

    // readers of a file that is not stored
    const std::unique_ptr<TMemIniFile> vuoto = FileTabellaToMemIni(QStringLiteral("manca.ini"));
    // A file that is not stored gives an empty ini object rather than a null pointer, and no
    // message. The same holds for the existence check, while GetTestoFileTabella reports the
    // missing record.
    ASSERT_NE(vuoto, nullptr);
    EXPECT_TRUE(vuoto->ReadSections().isEmpty());
    EXPECT_FALSE(EsisteFileTabella(QStringLiteral("manca.ini")));
    EXPECT_TRUE(fs.host.Mostrati.isEmpty());
    EXPECT_TRUE(GetTestoFileTabella(QStringLiteral("manca.ini")).isEmpty());
    ASSERT_EQ(fs.host.Mostrati.size(), 1);
    EXPECT_TRUE(fs.host.Testi()[0].contains(QStringLiteral("Record non trovato")));
}

// Reading a set of definitions costs one query per table of the store; a file this program
// stores meanwhile is read with its new bytes, and another workstation's file is seen by the
// next reader.
TEST(DbFileStore, LetturaDiUnaTabellaIntera)
{
    RICHIEDI_BACKEND();
    TFileStoreDiProva fs;
    ASSERT_TRUE(fs.aperto);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(AggiornaFileTabella(Res, QStringLiteral("q%1.res").arg(i), resValida("t" + QByteArray::number(i)),
                                        QStringLiteral("20250301100000")));
    {
        // While this object lives, reads from the tables it names are served from one load of the
        // whole table. The block ends its life before the other workstation writes.
        const TLetturaFileStore lettura({Res});
        // Taken after the reader is created: the one statement counted below is sent by the first
        // lookup, not by the constructor.
        const qint64 inizio = IstruzioniSQLInviate();
        for (int i = 1; i <= 5; ++i) {
            EXPECT_TRUE(EsisteFileTabella(QStringLiteral("Q%1.RES").arg(i)));
            EXPECT_EQ(GetDatiFileTabella(QStringLiteral("q%1.res").arg(i)), resValida("t" + QByteArray::number(i)));
        }
        // A name that is not in the table is also answered from what was loaded, without another
        // query.
        EXPECT_FALSE(EsisteFileTabella(QStringLiteral("q9.res")));
        // Checked before the next store, which sends statements of its own. One query has served
        // six existence checks and five reads.
        EXPECT_EQ(IstruzioniSQLInviate() - inizio, 1);
        // A later date, so the store replaces the row. The read that follows must give the new
        // bytes and not those loaded at the start.
        ASSERT_TRUE(AggiornaFileTabella(Res, QStringLiteral("q1.res"), "nuovo", QStringLiteral("20250302100000")));
        EXPECT_EQ(GetDatiFileTabella(QStringLiteral("q1.res")), QByteArray("nuovo"));
        // outside the tables named, the store is read as always
        ASSERT_TRUE(AggiornaFileTabella(Gen, QStringLiteral("modello.ini"), "x", QStringLiteral("20250301100000")));
        EXPECT_EQ(GetDatiFileTabella(QStringLiteral("modello.ini")), QByteArray("x"));
    }
    // A second connection to the same archive changes the row without this program's store
    // functions knowing.
    TAltraPostazione altra(fs.archivio.Parametri());
    // Each backend has its own way to write a binary literal. Both forms mean the bytes 61 and 62
    // in hexadecimal, that is "ab".
    ASSERT_TRUE(altra.Esegui(QStringLiteral("update tbl_file_res set testofile = ") +
                             (fs.archivio.IsPostgres() ? QStringLiteral("'\\x6162'::bytea") : QStringLiteral("x'6162'")) +
                             QStringLiteral(" where key1 = 'q2.res'")));
    // A new reader loads the table again, so it sees what the other connection wrote after the
    // first one ended.
    const TLetturaFileStore lettura({Res});
    EXPECT_EQ(GetDatiFileTabella(QStringLiteral("q2.res")), QByteArray("ab"));
    EXPECT_TRUE(fs.host.Mostrati.isEmpty()) << fs.host.Testi().join(u'|').toStdString();
}

// One pass over the folder meets every outcome at once: files stored and removed, a kind that is
// only removed, a name too long to store, and a file older than its stored copy.
TEST(DbFileStore, CartellaDiScambioSvuotataEFileBinarioIdentico)
{
    RICHIEDI_BACKEND();
    TFileStoreDiProva fs;
    ASSERT_TRUE(fs.aperto);
    QTemporaryDir cartella, uscita;
    const QString c = cartella.path() + QLatin1Char('/');
    // a PDF with every byte value, NUL and the bytes no code page maps
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    // 7 has no factor in common with 256, so each run of 256 steps gives every byte value once.
    // 4096 steps make 16 such runs.
    for (int i = 0; i < 4096; ++i)
        pdf.append(static_cast<char>(i * 7 % 256));
    // Names in capitals on disk must be found in the store under their lower case form.
    ASSERT_TRUE(scriviFileConData(c + QStringLiteral("Modello.PDF"), pdf, data(2)));
    ASSERT_TRUE(scriviFileConData(c + QStringLiteral("TABELLA.RES"), resValida("tabella"), data(2)));
    ASSERT_TRUE(scriviFileConData(c + QStringLiteral("note.txt"), "da eliminare", data(2)));
    // 51 characters again, so this file can't be stored and must stay in the folder.
    const QString lungo = QString(47, u'y') + QStringLiteral(".res");
    ASSERT_TRUE(scriviFileConData(c + lungo, "[globale]", data(2)));
    // the stored copy of this one is newer: the file is deleted, the row kept
    ASSERT_TRUE(AggiornaFileTabella(Gen, QStringLiteral("vecchio.ini"), "registrato", QStringLiteral("20250305100000")));
    // Dated 4 March, a day before the stored copy, so "registrato" must survive.
    ASSERT_TRUE(scriviFileConData(c + QStringLiteral("vecchio.ini"), "su disco", data(4)));

    PulisciPrgConf();
    PrgConf.Dirs.ImportaDati = c;
    QTemporaryDir installazione;
    // The variable makes a temporary folder stand for the installation, so the test does not
    // depend on one. It is removed right after the call, or later tests in the process would
    // inherit a folder that no longer exists.
    qputenv("REDDITI_DATA_DIR", installazione.path().toLocal8Bit());
    ASSERT_TRUE(scriviFileConData(installazione.path() + QStringLiteral("/installato.ini"), "[a]\r\nb=1\r\n", data(1)));
    // The result is true even though one file is refused: a refusal is reported by a message and
    // does not stop the others.
    EXPECT_TRUE(AggiornaFileTabelleDiSistema());
    qunsetenv("REDDITI_DATA_DIR");

    // the exchange folder keeps only the file that could not be stored, reported
    EXPECT_EQ(QDir(c).entryList(QDir::Files), QStringList{lungo});
    ASSERT_EQ(fs.host.Mostrati.size(), 1);
    EXPECT_TRUE(fs.host.Testi()[0].startsWith(QStringLiteral("Funzione: AggiornaFileTabella\r\nLunghezza nome file ")));
    // the installation folder is never emptied
    EXPECT_TRUE(QFileInfo::exists(installazione.path() + QStringLiteral("/installato.ini")));
    EXPECT_EQ(GetTestoFileTabella(QStringLiteral("installato.ini")), QStringLiteral("[a]\r\nb=1\r\n"));

    EXPECT_EQ(righeDelFile(Res, QStringLiteral("tabella.res")), 1);
    EXPECT_EQ(GetNomeTabellaFile(QStringLiteral("TABELLA.RES")), Res);
    EXPECT_EQ(GetTestoFileTabella(QStringLiteral("vecchio.ini")), QStringLiteral("registrato"));
    // The bytes are compared twice, as read from the store and as written back to disk, so a text
    // conversion on either path would show.
    EXPECT_EQ(GetDatiFileTabella(QStringLiteral("modello.pdf")), pdf);
    ASSERT_TRUE(FileTabellaToFile(QStringLiteral("modello.pdf"), uscita.path() + QLatin1Char('/')));
    QFile scritto(uscita.path() + QStringLiteral("/modello.pdf"));
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    EXPECT_EQ(scritto.readAll(), pdf);
    EXPECT_EQ(fs.host.Mostrati.size(), 1);
}

// The exchange folder is emptied by name: a link another account put there goes, and the user's
// file it pointed to keeps its mode (no write permission given to it on the way) and its content.
TEST(FileStoreScambio, CollegamentoAltruiEliminatoSenzaCambiareIPermessi)
{
    // The macro declares altro and gruppo, the account and group that will own the link.
    RICHIEDI_ALTRO_UTENTE(altro, gruppo);
    TMessaggiScriptati host;
    QTemporaryDir privata, scambio;
    // Only the owner can enter this folder, so the other account can name the file in a link but
    // can't read it.
    ASSERT_EQ(::chmod(QFile::encodeName(privata.path()).constData(), 0700), 0);
    // Writable by everyone with the sticky bit, as /tmp is. The other account can add its link,
    // and the user, who owns the folder, can still delete it.
    ASSERT_EQ(::chmod(QFile::encodeName(scambio.path()).constData(), 01777), 0);
    const QString segreto = privata.filePath(QStringLiteral("segreto"));
    ASSERT_TRUE(ScriviFileProva(segreto, "la chiave privata dell'utente"));
    // Read only even for its owner. A deletion that first made its target writable would act
    // through the link on this file, because chmod follows links, and the mode checked below would
    // no longer be 0400.
    ASSERT_EQ(::chmod(QFile::encodeName(segreto).constData(), 0400), 0);
    const QString collegamento = scambio.filePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(PiantaCollegamento(segreto, collegamento, altro, gruppo));
    EliminoFileNonDiSistema(scambio.path() + QStringLiteral("/*.txt"));
    // isSymLink looks at the link itself. A test of existence would follow it and answer for the
    // target.
    EXPECT_FALSE(QFileInfo(collegamento).isSymLink());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(segreto).constData(), &st), 0);
    // The mask drops the file type, which st_mode holds together with the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0400u);
    EXPECT_EQ(LeggiFileProva(segreto), QByteArray("la chiave privata dell'utente"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.TestiUniti().toStdString();
}

TEST(DbFileStore, DuePostazioniInsiemeUnaRigaPerFile)
{
    RICHIEDI_BACKEND();
    TFileStoreDiProva fs;
    ASSERT_TRUE(fs.aperto);
    QTemporaryDir prima, seconda;
    constexpr int Numero = 40;
    // Odd numbers are definitions and even ones plain text, which follow the .res and .ini names
    // below. Both folders hold the same content with the same date, so the result does not depend
    // on which workstation stores a file first.
    const auto contenuto = [](int i) { return i % 2 ? resValida("tabella" + QByteArray::number(i)) : QByteArray::number(i); };
    for (int i = 0; i < Numero; ++i)
        for (const QTemporaryDir *d : {&prima, &seconda}) {
            const QString nome = QStringLiteral("file%1.%2").arg(i).arg(i % 2 ? QStringLiteral("res") : QStringLiteral("ini"));
            ASSERT_TRUE(scriviFileConData(d->path() + QLatin1Char('/') + nome, contenuto(i), data(3)));
        }
    const TDBParams &p = fs.archivio.Parametri();
    QList<QProcess *> postazioni;
    int numero = 0;
    // Both processes are started before either is waited for, so that their work on the same rows
    // can overlap. Each gets the backend, the archive, its own folder and its own name, PC1 or
    // PC2.
    for (const QTemporaryDir *d : {&prima, &seconda}) {
        auto *processo = new QProcess;
        processo->start(ProgrammaAiuto(AIUTO_FILESTORE),
                        {fs.archivio.IsPostgres() ? QStringLiteral("postgres") : QStringLiteral("sqlite"), p.CartellaSQLite, p.Database,
                         d->path(), QStringLiteral("PC%1").arg(++numero)});
        postazioni << processo;
    }
    for (QProcess *processo : postazioni) {
        // A limit on the wait turns two processes that block each other into a failure instead of
        // a test that never ends.
        ASSERT_TRUE(processo->waitForFinished(LimiteAttesaMs));
        EXPECT_EQ(processo->exitCode(), 0) << processo->readAllStandardError().toStdString();
        EXPECT_EQ(processo->readAllStandardOutput(), QByteArray("ok\n"));
        delete processo;
    }
    for (int i = 0; i < Numero; ++i) {
        const QString nome = QStringLiteral("file%1.%2").arg(i).arg(i % 2 ? QStringLiteral("res") : QStringLiteral("ini"));
        // Two rows for a name would mean that both workstations found it missing and inserted it.
        EXPECT_EQ(righeDelFile(GetNomeTabellaFile(nome), nome), 1) << nome.toStdString();
        EXPECT_EQ(GetDatiFileTabella(nome), contenuto(i));
    }
    // Both folders end empty, also that of the workstation that found a file already stored by the
    // other.
    EXPECT_TRUE(QDir(prima.path()).isEmpty());
    EXPECT_TRUE(QDir(seconda.path()).isEmpty());
    EXPECT_TRUE(fs.host.Mostrati.isEmpty()) << fs.host.Testi().join(u'|').toStdString();
}

} // namespace

namespace {

// How the test creates a file in the exchange folder: from its bytes, as a named pipe, as a link
// to a device, or by size alone.
enum class TTipoFile { Testo, Tubo, Dispositivo, Grande };

// Dati is used only for Testo. The other kinds leave it empty, since they are made without
// content.
struct TFileDiProva {
    const char *Nome;
    QByteArray Dati;
    TTipoFile Tipo = TTipoFile::Testo;
};

// One arrival in the exchange folder. The files not listed in Rifiutati must be stored exactly as
// they came.
struct TCasoArrivo {
    const char *Descrizione;
    QList<TFileDiProva> File;
    QStringList Rifiutati;  // left in the exchange folder, each named by one message
};

// Changes one capital letter and nothing else, so the file keeps its length and still looks like a
// definition. The argument is a copy, and the caller's bytes stay good for the other cases.
QByteArray conColonnaRotta(QByteArray res)
{
    return res.replace("[codice]", "[Codice]");
}

} // namespace

TEST(DbFileStore, FileDanneggiatiRifiutatiPrimaDiMemorizzarli)
{
    RICHIEDI_BACKEND();
    const QByteArray rf = LeggiFileProva(PercorsoDatiTest(QStringLiteral("definizioni/base/prova-rf.res")));
    const QByteArray fr = LeggiFileProva(PercorsoDatiTest(QStringLiteral("definizioni/base/prova-fr.res")));
    const QByteArray inf = LeggiFileProva(PercorsoDatiTest(QStringLiteral("definizioni/base/prova.inf")));
    // Adds a section that names nuova.res, which the base definitions lack. Whether this is
    // accepted depends on the file that arrives with it.
    const QByteArray infConNuova = inf + "\r\n[121]\r\nFileRes=nuova.res\r\n";
    const QByteArray albero = "[Quadri]\r\nName1=RF\r\nDescr1=Reddito\r\nValue1=104\r\nIdRes1=4\r\n";
    // Each case gives its files and the names that must be refused. A broken nuova.res refuses
    // prova.inf too, because the ".inf" would name a table that is not there. The text with null
    // bytes passes its length, 8, since without it the array would end at the first null, after
    // "RF001". The long line exceeds the limit through its x characters alone, which are already
    // one too many.
    const QList<TCasoArrivo> casi = {
        {"buoni", {{"prova-rf.res", rf + "\r\n"}, {"prova-sq.msk", albero}, {"modello.pdf", "%PDF-1.4\n%%EOF\n"}}, {}},
        {"res che il caricamento rifiuta", {{"prova-rf.res", conColonnaRotta(rf)}}, {"prova-rf.res"}},
        {"frontespizio senza stati", {{"prova-fr.res", QByteArray(fr).replace("[statosq]", "[statox]")}}, {"prova-fr.res"}},
        {"inf con una res che manca", {{"prova.inf", inf + "\r\n[121]\r\nFileRes=manca.res\r\n"}}, {"prova.inf"}},
        {"inf con due sezioni per un numero", {{"prova.inf", inf + "\r\n[004]\r\nFileRes=prova-elenco.res\r\n"}}, {"prova.inf"}},
        // a new table arrives with the ".inf" that names it; a damaged one takes the ".inf" along
        {"inf e res nuove insieme", {{"prova.inf", infConNuova}, {"nuova.res", resValida("nuova")}}, {}},
        {"inf con una res nuova rotta", {{"prova.inf", infConNuova}, {"nuova.res", "[globale]\r\nFileDBF=1nuova\r\n"}},
         {"nuova.res", "prova.inf"}},
        {"albero senza quadri", {{"prova-sq.msk", "[Quadri]\r\nDescr1=vuoto\r\n"}}, {"prova-sq.msk"}},
        {"pdf che non lo e'", {{"modello.pdf", "<html>errore 404</html>"}}, {"modello.pdf"}},
        {"testo con byte nulli", {{"mappa.def", QByteArray("RF001\0\0\0", 8)}}, {"mappa.def"}},
        {"riga di oltre un milione di caratteri", {{"mappa.ini", "[a]\r\nb=" + QByteArray(LunghezzaMassimaRigaTesto + 1, 'x')}},
         {"mappa.ini"}},
        {"testo oltre la dimensione", {{"enorme.ini", {}, TTipoFile::Grande}}, {"enorme.ini"}},
        // not files at all: today a pipe stops the start for ever, a device fills the memory
        {"tubo", {{"tubo.res", {}, TTipoFile::Tubo}}, {"tubo.res"}},
        {"dispositivo", {{"zero.ini", {}, TTipoFile::Dispositivo}}, {"zero.ini"}}};
    for (const TCasoArrivo &caso : casi) {
        // A new archive for each case, so that nothing stored by one is found by the next.
        TArchivioConDefinizioni d(QStringLiteral("definizioni/base"), {}, {});
        ASSERT_TRUE(d.Pronto) << caso.Descrizione;
        PulisciPrgConf();
        PrgConf.NomeFileRes = QStringLiteral("prova.inf");
        PrgConf.NomeFileSQ = QStringLiteral("prova-sq.msk");
        QTemporaryDir scambio, installazione;
        const QString c = scambio.path() + QLatin1Char('/');
        PrgConf.Dirs.ImportaDati = c;
        for (const TFileDiProva &f : caso.File) {
            const QString percorso = c + QString::fromLatin1(f.Nome);
            switch (f.Tipo) {
            case TTipoFile::Testo: ASSERT_TRUE(scriviFileConData(percorso, f.Dati, data(2))); break;
            case TTipoFile::Tubo: ASSERT_EQ(::mkfifo(QFile::encodeName(percorso).constData(), 0600), 0); break;
            case TTipoFile::Dispositivo: ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), percorso)); break;
            case TTipoFile::Grande: {
                QFile g(percorso);
                // One byte over the limit, reached by setting the size without writing any
                // content.
                ASSERT_TRUE(g.open(QIODevice::WriteOnly) && g.resize(DimensioneMassimaFileTesto + 1));
                break;
            }
            }
        }
        // What the store holds before the start, to be compared with what it holds after. A name
        // not stored yet gives empty bytes, and must still do so if its file is refused.
        QMap<QString, QByteArray> prima;
        for (const TFileDiProva &f : caso.File)
            prima.insert(QString::fromLatin1(f.Nome), GetDatiFileTabella(QString::fromLatin1(f.Nome)));
        // Messages from the preparation and from the reads above are dropped, so the count below
        // belongs to the start alone.
        d.host.Mostrati.clear();
        qputenv("REDDITI_DATA_DIR", installazione.path().toLocal8Bit());
        EXPECT_TRUE(AggiornaFileTabelleDiSistema()) << caso.Descrizione;
        qunsetenv("REDDITI_DATA_DIR");

        // what was refused stays where it was, each named by a message, its stored copy untouched
        QStringList rimasti = QDir(c).entryList(QDir::Files | QDir::System);
        // Both lists are sorted because a case may name its files in another order than the folder
        // does. The listing asks for system entries as well, or the pipe and the device would not
        // appear in it.
        rimasti.sort();
        QStringList attesi = caso.Rifiutati;
        attesi.sort();
        EXPECT_EQ(rimasti, attesi) << caso.Descrizione;
        EXPECT_EQ(d.host.Mostrati.size(), caso.Rifiutati.size()) << caso.Descrizione << ": " << d.host.Testi().join(u'|').toStdString();
        for (const QString &nome : caso.Rifiutati) {
            // The message gives the whole path, not just the name.
            EXPECT_TRUE(d.host.Testi().join(u'|').contains(QStringLiteral("File non valido, non memorizzato: ") + c + nome))
                << caso.Descrizione << ": " << d.host.Testi().join(u'|').toStdString();
            EXPECT_EQ(GetDatiFileTabella(nome), prima.value(nome)) << caso.Descrizione << " " << nome.toStdString();
        }
        for (const TFileDiProva &f : caso.File)
            if (!caso.Rifiutati.contains(QString::fromLatin1(f.Nome))) {
                EXPECT_EQ(GetDatiFileTabella(QString::fromLatin1(f.Nome)), f.Dati) << caso.Descrizione << " " << f.Nome;
            }
        // and the next start reads its definitions
        d.host.Mostrati.clear();
        // The definitions must load after every case, also after a refusal: a bad arrival may not
        // leave the store unusable. The list is freed before the next case builds its own archive.
        EXPECT_TRUE(CreaResInfoList(QStringLiteral("prova.inf"))) << caso.Descrizione << ": " << d.host.Testi().join(u'|').toStdString();
        FreeResInfoList();
    }
}
