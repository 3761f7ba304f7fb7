// The outside programs of the porting, played by stub scripts written here: the sibling
// programs' supply files, the import program's command lines, its out-file protocol and the stop
// that ends our own child.

#include "exchange/core/porting/fileporting.h"
#include "exchange/core/porting/programmiporting.h"

#include "foundation/aiutitest.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Records the steps and notes of the porting list; asks to stop once FermaQuando holds.
class TAvanzamentoProva : public TAvanzamentoPorting {
public:
    // Panel changes are of no interest to these tests.
    void Pannello(int, const QString &) override {}
    // With no condition set the function object is empty, and testing it first avoids calling it;
    // the work then runs to its end.
    bool Interrotto() override { return FermaQuando && FermaQuando(); }
    // Returns the position of the new step. An empty note is added with it so that the two lists
    // stay the same length and NotaPasso can write by index.
    int AggiungiPasso(const QString &D) override
    {
        Passi << D;
        Note << QString();
        return int(Passi.size()) - 1;
    }
    // Replaces the step's earlier note, so tests see only the last one. P has to be a value that
    // AggiungiPasso returned.
    void NotaPasso(int P, const QString &N) override { Note[P] = N; }
    QStringList Passi, Note;
    std::function<bool()> FermaQuando;
};

// The import program: writes what it was given and answers as $STUB_MODO says.
const char *const StubImportazione = R"(#!/bin/sh
printf '%s\n' "$@" > "$STUB_DIR/argomenti"
echo $$ > "$STUB_DIR/pid"
out=""; log=""
for a in "$@"; do
  case "$a" in
    /NomeFileOut=*) out="${a#/NomeFileOut=}";;
    /NomeFileLog=*) log="${a#/NomeFileLog=}";;
  esac
done
case "$STUB_MODO" in
  ok) printf '1\r\nimportati 3\r\n' > "$out"; [ -n "$log" ] && echo fatto > "$log";;
  zero) printf '0\r\nerrore\r\n' > "$out";;
  vuoto) : > "$out";;
  manca) ;;
  drive) printf '1\r\n%s\r\n' "$STUB_DRIVE" > "$out";;
  dorme) exec sleep 30;;
esac
exit 0
)";

// A sibling program: leaves its supply file (named by $STUB_FILE) unless told not to.
const char *const StubFiscale = R"(#!/bin/sh
printf '%s\n' "$@" > "$STUB_DIR/argomenti-fiscale"
[ "$STUB_MODO" = "niente" ] || echo record > "$STUB_FILE"
)";

// Lays out a private program folder and porting folder, with a shell script in the place of the
// import program. Tests steer the script through environment variables and read back what it wrote
// under dir.
class Programmi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Both folders end with a slash because names are joined to them directly.
        PrgConf.Dirs.App = dir.filePath(QStringLiteral("app/"));
        PrgConf.Dirs.Porting = dir.filePath(QStringLiteral("porting/"));
        ASSERT_TRUE(QDir().mkpath(PrgConf.Dirs.App));
        ASSERT_TRUE(QDir().mkpath(PrgConf.Dirs.Porting));
        // Child processes inherit the environment, which is how the scripts learn where to write.
        // The variables stay set after a test, so each test that runs a script sets the mode it
        // needs.
        qputenv("STUB_DIR", dir.path().toLocal8Bit());
        script(PrgConf.Dirs.App + ProgrammaImportazione, StubImportazione);
        // An empty file is enough: these tests need the library to be present, and nothing loads
        // it.
        QFile lib(PrgConf.Dirs.App + LibreriaImportazione);
        ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
        // Files that would be opened for the user are only noted. Sections 0 and 1 of the name are
        // kept, so Log_ImportAnagrafica_ with its changing tail is recorded as
        // Log_ImportAnagrafica.
        ImpostaApriFilePorting([this](const QString &f) { Aperti << QFileInfo(f).fileName().section(u'_', 0, 1); });
    }
    // The hook captures the fixture, so it is taken off before the fixture is destroyed.
    void TearDown() override { ImpostaApriFilePorting({}); }
    static void script(const QString &nome, const char *testo)
    {
        QFile f(nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
        // Closed before it is run: the text must be on disk, and Linux refuses to execute a file
        // that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The stub prints one argument per line, so each entry is one argument as the program received
    // it. Empty lines are dropped, and a stub that never ran gives an empty list.
    QStringList argomenti(const char *nome = "argomenti") const
    {
        QFile f(dir.filePath(QLatin1String(nome)));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }
    TAvviata avviata;
    TMessaggiScriptati host;
    QTemporaryDir dir;
    QStringList Aperti;
};

// Pins the exact text of the command lines, blanks at the start and doubled ones included. No
// process is started here, so the folder /p/ need not exist.
TEST_F(Programmi, RigheDiComandoEsatte)
{
    PrgConf.Dirs.Porting = QStringLiteral("/p/");
    EXPECT_EQ(RigaComandoRetDrive(QStringLiteral("/p/o.txt")).Testo, QStringLiteral("/RetDriveJXTProc /NomeFileOut=/p/o.txt"));
    EXPECT_EQ(RigaComandoImportaAnagrafica(QStringLiteral("/q"), QStringLiteral("/p/o.txt"), QStringLiteral("/p/l.txt")).Testo,
              QStringLiteral(" /ImportAnagrafica  /PathFileAna=/p/ /NomeFileOut=/p/o.txt /NomeFileLog=/p/l.txt /DriveVantrel=/q"));
    EXPECT_EQ(RigaComandoImportaTelematico(QStringLiteral("/q"), QStringLiteral("/p/RSP182025"), QStringLiteral("IMPTEL750"),
                                           QStringLiteral("/p/o.txt"), QStringLiteral("/p/l.txt"))
                  .Testo,
              QStringLiteral(" /ImportTelematico  /NomeFileTelematico=/p/RSP182025 /NomeFileOut=/p/o.txt /NomeFileLog=/p/l.txt "
                             "/DriveVantrel=/q /TipoFileTelematico=IMPTEL750"));
    EXPECT_EQ(RigaComandoImportaImmobili(QStringLiteral("/q"), QStringLiteral("/p/o.txt"), QStringLiteral("/p/l.txt")).Testo,
              QStringLiteral(" /ImportImmobili  /NomeFileImmobili=/p/ /NomeFileOut=/p/o.txt /NomeFileLog=/p/l.txt /DriveVantrel=/q"));
    for (const auto &r : {RigaComandoRetDrive(QStringLiteral("/p/o.txt")),
                          RigaComandoImportaAnagrafica(QStringLiteral("/q"), QStringLiteral("/p/o.txt"), QStringLiteral("/p/l.txt"))})
        EXPECT_EQ(r.Argomenti, r.Testo.split(u' ', Qt::SkipEmptyParts));
    // The two lists run in parallel with ProgrammiFiscali: the position in them is the index the
    // other functions take. Two programs share the type IMPTEL760.
    const QStringList prefissi{"RPF18", "RSP18", "RSC18", "RNC18", "77018"};
    const QStringList tipi{"IMPTEL740", "IMPTEL750", "IMPTEL760", "IMPTEL760", "IMPTEL770"};
    ASSERT_EQ(ProgrammiFiscali().size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ProgrammiFiscali()[i].Prefisso, prefissi[i]);
        EXPECT_EQ(ProgrammiFiscali()[i].TipoImportazione, tipi[i]);
        // For index 1 and edition 2025 this gives /p/RSP182025.
        EXPECT_EQ(FileTelematicoPorting(i), QStringLiteral("/p/") + prefissi[i] + QStringLiteral(EDIZIONE_ANNO));
    }
}

TEST_F(Programmi, IlProgrammaRiceveLaRigaDiComando)
{
    qputenv("STUB_MODO", "ok");
    TAvanzamentoProva a;
    ASSERT_TRUE(ImportaAnagraficaDaDLL(QStringLiteral("/piattaforma"), a));
    const QStringList arg = argomenti();
    // Checked before the elements are read; five also means that no empty argument got through.
    ASSERT_EQ(arg.size(), 5);
    EXPECT_EQ(arg[0], QStringLiteral("/ImportAnagrafica"));
    EXPECT_EQ(arg[1], QStringLiteral("/PathFileAna=") + PrgConf.Dirs.Porting);
    // Only the beginning is compared, because the rest of the name is not fixed.
    EXPECT_TRUE(arg[2].startsWith(QStringLiteral("/NomeFileOut=") + PrgConf.Dirs.Porting + QStringLiteral("Out_ImportAnagrafica_")));
    EXPECT_TRUE(arg[3].startsWith(QStringLiteral("/NomeFileLog=") + PrgConf.Dirs.Porting + QStringLiteral("Log_ImportAnagrafica_")));
    EXPECT_EQ(arg[4], QStringLiteral("/DriveVantrel=/piattaforma"));
    // After a success the log is opened, not the out-file.
    EXPECT_EQ(Aperti, (QStringList{"Log_ImportAnagrafica"}));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Kept outside the fixture because a Qt message handler is a plain function and cannot capture the
// test.
QStringList avvisiPorting;
// Counts messages of the porting category whatever their severity; the others are swallowed while
// it is installed.
void registraAvvisi(QtMsgType, const QMessageLogContext &c, const QString &t)
{
    if (qstrcmp(c.category, "redditi.porting") == 0)
        avvisiPorting << t;
}

// Runs one import for each kind of out-file and checks result, message, opened file and warning
// together.
TEST_F(Programmi, TabellaDelFileDiEsito)
{
    // A first line of 1 is success and 0 is failure, which opens the out-file. An empty out-file
    // still counts as success, but leaves one warning in the log and opens nothing. No out-file at
    // all is reported as a program that could not be started.
    struct Caso {
        const char *modo;
        bool esito;
        QStringList messaggio;
        QStringList aperti;
        bool avviso;
    } casi[] = {
        {"ok", true, {}, {"Log_ImportTelematico"}, false},
        {"zero", false, {"Errore in fase di importazione telematico"}, {"Out_ImportTelematico"}, false},
        {"vuoto", true, {}, {}, true},
        {"manca", false, {"Impossibile avviare il processo di importazione telematico"}, {}, false},
    };
    // The supply file has to exist or the import would stop short of running the program; its
    // content is not read by the stub.
    QFile telematico(FileTelematicoPorting(1));
    ASSERT_TRUE(telematico.open(QIODevice::WriteOnly));
    telematico.close();
    for (const auto &c : casi) {
        qputenv("STUB_MODO", c.modo);
        host.Mostrati.clear();
        Aperti.clear();
        avvisiPorting.clear();
        TAvanzamentoProva a;
        // Installed around the single call only. The check is an EXPECT, which does not leave the
        // test, so the earlier handler is put back even when it fails.
        const QtMessageHandler precedente = qInstallMessageHandler(registraAvvisi);
        EXPECT_EQ(ImportaTelematicoDaDLL(QStringLiteral("/q"), 1, QStringLiteral("IMPTEL750"), a), c.esito) << c.modo;
        qInstallMessageHandler(precedente);
        QStringList prime;
        for (const QString &t : host.Testi())
            prime << t.section(u'\n', 0, 0).trimmed();
        EXPECT_EQ(prime, c.messaggio) << c.modo;
        EXPECT_EQ(Aperti, c.aperti) << c.modo;
        EXPECT_EQ(avvisiPorting.size(), c.avviso ? 1 : 0) << c.modo;
        EXPECT_EQ(a.Passi, (QStringList{"Importazione telematico: RSP18" EDIZIONE_ANNO})) << c.modo;
        // The empty out-file is left out here because its note is not the plain completion one.
        if (c.esito && !c.avviso)
            EXPECT_EQ(a.Note, (QStringList{"Importazione completata"}));
    }
    // A missing supply file is noted and does not stop the porting.
    TAvanzamentoProva a;
    EXPECT_TRUE(ImportaTelematicoDaDLL(QStringLiteral("/q"), 0, QStringLiteral("IMPTEL740"), a));
    EXPECT_EQ(a.Note, (QStringList{"File telematico non trovato: " + FileTelematicoPorting(0)}));
}

// The stub writes its process id and then replaces itself with sleep through exec. The id stays
// the same, so the process checked at the end is the very one that was stopped.
TEST_F(Programmi, UnoStopTerminaIlProgrammaInCorso)
{
    qputenv("STUB_MODO", "dorme");
    // stopped once the program runs: its id is written whole
    QByteArray pid;
    TAvanzamentoProva a;
    // The final newline shows that the whole number has been written; without that test a
    // half-written id could be taken as good.
    a.FermaQuando = [&] {
        QFile f(dir.filePath(QStringLiteral("pid")));
        pid = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return pid.endsWith('\n');
    };
    EXPECT_FALSE(ImportaImmobiliDaDLL(QStringLiteral("/q"), a));
    // Must be above zero before it goes to kill, since an id of 0 would address the test's own
    // process group.
    ASSERT_GT(pid.trimmed().toInt(), 0);
    // Signal 0 sends nothing and only asks whether the process exists. One that had ended but was
    // not waited for would still answer, so a failure here proves both.
    EXPECT_NE(::kill(pid_t(pid.trimmed().toInt()), 0), 0);  // gone, and reaped
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Goes through the outcomes in turn with one variable, so each call must also overwrite what the
// one before left in drive.
TEST_F(Programmi, DriveDellaPiattaforma)
{
    const QString piattaforma = dir.filePath(QStringLiteral("piattaforma"));
    ASSERT_TRUE(QDir().mkpath(piattaforma + QStringLiteral("/Zelm-Std")));
    qputenv("STUB_MODO", "drive");
    qputenv("STUB_DRIVE", piattaforma.toLocal8Bit());
    QString drive;
    TAvanzamentoProva a;
    GetDriveInstallazioneVerificato(drive, a);
    // The folder exists but its ServerConfig.ini does not: the result is the word Errore, not an
    // empty string.
    EXPECT_EQ(drive, QStringLiteral("Errore"));
    QFile config(piattaforma + QStringLiteral("/Zelm-Std/ServerConfig.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.close();
    GetDriveInstallazioneVerificato(drive, a);
    // The answer gets a closing slash that the program did not print.
    EXPECT_EQ(drive, piattaforma + QLatin1Char('/'));
    qputenv("STUB_DRIVE", "/non/esiste");
    GetDriveInstallazioneVerificato(drive, a);
    // Empty means that no drive was found; the good path from the previous call must not remain.
    EXPECT_TRUE(drive.isEmpty());
    QStringList prime;
    for (const QString &t : host.Testi())
        prime << t.section(u'\n', 0, 0).trimmed();
    // Two messages for three calls: the successful one in the middle shows none.
    EXPECT_EQ(prime, (QStringList{"File non trovato.", "Drive di installazione non trovato (RetDriveJXTProc)"}));
    // Without the library the check ends with a message naming the file.
    QFile::remove(PrgConf.Dirs.App + LibreriaImportazione);
    GetDriveInstallazioneVerificato(drive, a);
    EXPECT_TRUE(drive.isEmpty());
    EXPECT_EQ(host.Testi().last(), QStringLiteral("File non trovato: ") + PrgConf.Dirs.App + LibreriaImportazione);
}

// Covers the sibling programs that prepare the supply files. A program that is not installed, or
// is the running one itself, gets a note and does not stop the porting; one that runs and leaves
// no file does.
TEST_F(Programmi, ProgrammiFiscaliFratelli)
{
    struct Caso {
        const char *nome;
        QString programma;
        const char *modo;
        bool esito;
        const char *nota;
    } casi[] = {
        {"genera", PrgConf.Dirs.App + "kqv_2018.exe", "scrive", true, "Generazione completata"},
        {"senza file", PrgConf.Dirs.App + "kqv_2018.exe", "niente", false, "File telematico non trovato: "},
        {"non installato", PrgConf.Dirs.App + "kqz_2018.exe", "scrive", true, "Programma non installato"},
        {"se stesso", QCoreApplication::applicationFilePath(), "scrive", true, "L'applicazione non può eseguire se stessa!"},
    };
    // Only kqv_2018.exe is written, so kqz_2018.exe in the third case is really absent.
    script(PrgConf.Dirs.App + QStringLiteral("kqv_2018.exe"), StubFiscale);
    qputenv("STUB_FILE", FileTelematicoPorting(0).toLocal8Bit());
    for (const auto &c : casi) {
        // Any mode except niente makes the stub leave its file. That file is still there when the
        // second case starts, and since nothing in the test removes it, the call itself has to
        // clear an old supply file before it looks for a new one.
        qputenv("STUB_MODO", c.modo);
        host.Mostrati.clear();
        TAvanzamentoProva a;
        EXPECT_EQ(GeneraTelematiciProgrammiFiscali(c.programma, QStringLiteral(" "), 0, a), c.esito) << c.nome;
        ASSERT_EQ(a.Note.size(), 1) << c.nome;
        EXPECT_TRUE(a.Note[0].startsWith(QString::fromUtf8(c.nota))) << c.nome << " " << a.Note[0].toStdString();
    }
    // The blank passed as second parameter adds nothing to the command line: the program receives
    // this one argument.
    EXPECT_EQ(argomenti("argomenti-fiscale"), (QStringList{"/EXPOQX=true"}));
}

// The password is handed over on standard input because command-line arguments can be seen in the
// system's process list.
TEST_F(Programmi, LaPasswordPassaDallIngressoStandard)
{
    // This stub saves its arguments and the line it reads in separate files, so the test can tell
    // which way each value came.
    script(PrgConf.Dirs.App + StrumentoPasswordSQL,
           "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$STUB_DIR/argomenti\"\nread pwd\nprintf '%s' \"$pwd\" > \"$STUB_DIR/ricevuta\"\n");
    ASSERT_TRUE(ScriviPasswordSQL(QStringLiteral("/piattaforma/"), QStringLiteral("SQLEXPRESS"), QStringLiteral("s3greta 1")));
    // The folder arrives without its closing slash, and the password is not among the arguments.
    EXPECT_EQ(argomenti(), (QStringList{"/piattaforma", "SQLEXPRESS"}));
    QFile f(dir.filePath(QStringLiteral("ricevuta")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The blank inside the password arrives intact.
    EXPECT_EQ(f.readAll(), QByteArray("s3greta 1"));
}

} // namespace
