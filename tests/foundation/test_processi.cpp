/*
 * Tests how programs are started, awaited, stopped and ended, how documents and folders reach the
 * desktop, and how mails are composed, with the messages the user gets on failure. Fake programs
 * put first on PATH record their arguments, so a test calls the routine, then reads the record and
 * the messages collected in a TMessaggiScriptati. PATH, PrgConf and ApplicazioneAvviata belong to
 * the whole process: the fakes restore PATH when destroyed, and a test that sets
 * ApplicazioneAvviata puts it back to false. Real child processes are watched through files in
 * which they write their ids, because a start or an end may show only after a delay.
 */
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/sistema/email.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/configurazione/globali.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Recording stand-ins for the desktop's programs, first on PATH. Each writes its arguments, one
// per line, to <name>.arg and exits with the code in <name>.esito (0 when missing).
class TProgrammiFinti {
public:
    // The old PATH is read before the body changes it, and the destructor needs that copy. The
    // folder goes in front of the old value, so the three fakes win over installed programs while
    // sh, cat and sleep are still found.
    TProgrammiFinti() : m_path(qgetenv("PATH"))
    {
        // Each script opens its record with ": >", which empties it, so a record holds the last
        // run only. Because "$0" is the script's own path, the record and the exit code file sit
        // beside it in the temporary folder.
        for (const char *nome : {"xdg-open", "lp", "xdg-email"}) {
            const QString n = QString::fromLatin1(nome);
            Script(n, QStringLiteral("#!/bin/sh\n: > \"$0.arg\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.arg\"; done\n"
                                     "[ -f \"$0.esito\" ] && exit $(cat \"$0.esito\")\nexit 0\n"));
        }
        qputenv("PATH", QFile::encodeName(cartella.path()) + ':' + m_path);
    }
    // PATH is restored before the members are destroyed, so it stops naming the folder before
    // QTemporaryDir removes it.
    ~TProgrammiFinti() { qputenv("PATH", m_path); }
    // Writes any text as a file in the folder and returns its full path. Opening for writing
    // empties an older file of that name, so a second call replaces the first. The file is closed
    // on return, which matters because Linux refuses to run a program still open for writing.
    QString Script(const QString &nome, const QString &testo)
    {
        QFile f(cartella.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo.toUtf8());
        // The owner's execute bit is set on everything written here, including plain data such as
        // a PDF. A test that needs another mode must set it afterwards.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return f.fileName();
    }
    // The code stays in force for every later run of that fake, until another call overwrites it
    // or the folder goes.
    void Esito(const QString &nome, int codice) { Script(nome + QStringLiteral(".esito"), QString::number(codice)); }
    // Gives the arguments of the last run, or the single entry "<non eseguito>" when no record
    // exists, which tells "never run" from "run without arguments". An argument that contains line
    // breaks comes back as several entries.
    QStringList Argomenti(const QString &nome) const
    {
        QFile f(cartella.filePath(nome + QStringLiteral(".arg")));
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<non eseguito>")};
        QString t = QString::fromUtf8(f.readAll());
        // Drops the final line break, which would otherwise give an extra empty entry: "a\nb\n"
        // becomes "a\nb" and splits into a and b.
        t.chop(1);
        return t.split(QLatin1Char('\n'));
    }
    // Public because tests build their own paths in it. Its contents disappear with the object, so
    // nothing may rely on them later.
    QTemporaryDir cartella;

private:
    QByteArray m_path;
};

// A missing file and an empty one both give an empty string. Trimming removes the line break that
// echo and pwd add, so a recorded folder can be compared directly with a path.
QString testoDelFile(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// Waits for content, not mere existence: the shell creates the file before echo fills it, so a
// check on existence could read an empty id.
bool attendiFile(const QString &nome)
{
    return QTest::qWaitFor([&] { return !testoDelFile(nome).isEmpty(); }, LimiteAttesaMs);
}

} // namespace

TEST(Processi, AttesaConTempoScadutoLasciaIlProgrammaInEsecuzione)
{
    TMessaggiScriptati host;
    TProgrammiFinti finti;
    const QString pidFile = finti.cartella.filePath(QStringLiteral("pid"));
    // The folder is written before the id, so once the id can be read the ".dir" file is complete.
    // "exec" turns the shell itself into sleep, so the id from $$ remains that of the program
    // being waited for.
    const QString dorme = finti.Script(QStringLiteral("dorme"), QStringLiteral("#!/bin/sh\npwd > \"$1.dir\"\necho $$ > \"$1\"\nexec sleep 30\n"));
    // 300 ms run out long before the 30 s sleep, so the call must come back with false and leave
    // one message.
    EXPECT_FALSE(EseguiProgrammaEAttendi(dorme, pidFile, 300, SW_HIDE));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Impossibile creare il processo\r\nApplicazione: ") + dorme +
                                              QStringLiteral("\r\nErrore: WAIT_TIMEOUT"));
    // This has to stop the test on failure: an empty file would read as id 0, and kill with 0
    // addresses the test's own process group, so the SIGKILL below would end the test run itself.
    ASSERT_TRUE(attendiFile(pidFile));
    const pid_t pid = testoDelFile(pidFile).toInt();
    // Signal 0 delivers nothing and only reports whether the process exists.
    EXPECT_EQ(::kill(pid, 0), 0);  // still running
    EXPECT_EQ(testoDelFile(pidFile + QStringLiteral(".dir")), finti.cartella.path());  // in its own folder
    ::kill(pid, SIGKILL);

    const QString esce = finti.Script(QStringLiteral("esce"), QStringLiteral("#!/bin/sh\nexit \"$1\"\n"));
    // An exit code of 3 still gives true: the result says that the program ended, not that it
    // succeeded.
    EXPECT_TRUE(EseguiProgrammaEAttendi(esce, QStringLiteral("3"), INFINITE, SW_HIDE));
    // Here program and arguments travel in one command line, so the path is quoted. With the last
    // argument true the call waits and returns the exit code, 7.
    EXPECT_EQ(EseguiProgramma(QLatin1Char('"') + esce + QStringLiteral("\" 7"), SW_HIDE, true), 7);
    // Still only the timeout message: a non-zero exit code is not reported to the user.
    EXPECT_EQ(host.Mostrati.size(), 1);

    // The three failed starts below each add one message, in call order, so they are read back at
    // indexes 1, 2 and 3.
    EXPECT_FALSE(EseguiProgrammaEAttendi(finti.cartella.filePath(QStringLiteral("manca")), {}, 100, SW_HIDE));
    EXPECT_EQ(EseguiProgramma(QStringLiteral("programma-che-non-esiste"), SW_HIDE, true), 0);
    EXPECT_FALSE(RunPrg(finti.cartella.filePath(QStringLiteral("manca")), QStringLiteral("a b"), SW_SHOWNORMAL));
    ASSERT_EQ(host.Mostrati.size(), 4);
    EXPECT_EQ(host.Mostrati[1].Contenuto, QStringLiteral("Impossibile eseguire il programma\r\nApplicazione: ") +
                                              finti.cartella.filePath(QStringLiteral("manca")) +
                                              QStringLiteral("\r\nErrore: No such file or directory"));
    EXPECT_TRUE(host.Mostrati[2].Contenuto.startsWith(QStringLiteral("Impossibile eseguire il programma\r\n")));
    EXPECT_EQ(host.Mostrati[3].Contenuto, QStringLiteral("RunPrg\r\nFile: ") + finti.cartella.filePath(QStringLiteral("manca")) +
                                              QStringLiteral(" a b\r\nProgramma non trovato"));
}

TEST(Processi, EsecuzioneConLimiteEViaDUscita)
{
    TProgrammiFinti finti;
    // The spaces are deliberate, in the folder and in "pid file" below: if an argument were split
    // at a space, the script would write its files under other names and the checks would miss
    // them.
    QTemporaryDir conSpazi(QDir::tempPath() + QStringLiteral("/con spazi XXXXXX"));
    const QString pidFile = conSpazi.filePath(QStringLiteral("pid file"));
    // It writes its id, starts a program deaf to SIGTERM and writes that one's id, then says it is
    // ready: each file is whole once it is there.
    const QString dorme = finti.Script(QStringLiteral("dorme2"), QStringLiteral("#!/bin/sh\n"
                                                                                "echo $$ > \"$1.tmp\" && mv \"$1.tmp\" \"$1.io\"\n"
                                                                                "(trap '' TERM; exec sleep 600) &\n"
                                                                                "echo $! > \"$1.tmp\" && mv \"$1.tmp\" \"$1.figlio\"\n"
                                                                                ": > \"$1\"\n"
                                                                                "wait\n"));
    // One way of ending a run per row. A limite of 0 expires at once and -1 sets no limit, so the
    // last two rows can end only through the callback.
    struct Caso {
        const char *nome;
        int limite;
        bool finoAPronto;  // stopped once it is ready; else at the first question
        TFineProgramma fine;
    } casi[] = {
        {"tempo scaduto prima che sia pronto", 0, false, TFineProgramma::TempoScaduto},
        {"fermato prima che sia pronto", -1, false, TFineProgramma::Interrotto},
        {"fermato quando e' pronto", -1, true, TFineProgramma::Interrotto},
    };
    for (const Caso &c : casi) {
        // Files left by the previous row would make the program look ready at the first question
        // and offer ids of processes already gone.
        for (const char *suffisso : {"", ".io", ".figlio"})
            QFile::remove(pidFile + QLatin1String(suffisso));
        int domande = 0;
        // The callback returns true to go on and false to stop. With finoAPronto false it refuses
        // at once; otherwise it goes on until the ready file appears. The first row would refuse
        // too, yet expects TempoScaduto, so an expired limit must win over the callback.
        const TEsitoProgramma esito = EseguiProgrammaConLimite(dorme, {pidFile}, conSpazi.path(), c.limite, [&] {
            ++domande;
            return c.finoAPronto && !QFile::exists(pidFile);
        });
        EXPECT_EQ(esito.Fine, c.fine) << c.nome;
        if (c.finoAPronto) {
            EXPECT_GE(domande, 1) << c.nome;
            // The script writes the child's id before the ready file, so a stop made on readiness
            // must find it.
            EXPECT_TRUE(QFile::exists(pidFile + QStringLiteral(".figlio"))) << c.nome;
        }
        // Nothing of it is left running, however far it had gone.
        for (const char *suffisso : {".io", ".figlio"}) {
            // A missing file reads as 0: the program was stopped before it got that far and there
            // is nothing to check. Skipping it also keeps 0 away from kill.
            const qint64 pid = testoDelFile(pidFile + QLatin1String(suffisso)).toLongLong();
            if (pid <= 0)
                continue;
            // The child ignores SIGTERM, and an ignored signal stays ignored across exec, so it
            // ends only if something stronger reaches it. If it survives, the check fails and the
            // test kills it, rather than leave it sleeping for 600 s.
            const bool finito = AttendiFineProcesso(pid);
            EXPECT_TRUE(finito) << c.nome << suffisso;
            if (!finito)
                ::kill(pid_t(pid), SIGKILL);
        }
    }

    // its own folder, each argument one argument, and its exit code
    const QString esce = finti.Script(QStringLiteral("esce2"), QStringLiteral("#!/bin/sh\npwd > \"$2\"\nexit \"$1\"\n"));
    // pidFile is reused as a plain output file and now receives the working folder instead of an
    // id.
    TEsitoProgramma esito = EseguiProgrammaConLimite(esce, {QStringLiteral("5"), pidFile}, conSpazi.path(), -1);
    EXPECT_EQ(esito.Fine, TFineProgramma::Terminato);
    EXPECT_EQ(esito.CodiceUscita, 5);
    EXPECT_EQ(testoDelFile(pidFile), conSpazi.path());

    // A failed start comes back in the result, as NonAvviato with the system's own text in Errore.
    esito = EseguiProgrammaConLimite(finti.cartella.filePath(QStringLiteral("manca")), {}, {}, -1);
    EXPECT_EQ(esito.Fine, TFineProgramma::NonAvviato);
    EXPECT_EQ(esito.Errore, QStringLiteral("No such file or directory"));
}

TEST(Processi, DocumentiApertiEStampatiDalDesktop)
{
    TMessaggiScriptati host;
    TProgrammiFinti finti;
    const QString pdf = finti.Script(QStringLiteral("modello.PDF"), QStringLiteral("%PDF"));
    EXPECT_TRUE(ApriDocumento(pdf));
    EXPECT_EQ(finti.Argomenti(QStringLiteral("xdg-open")), QStringList{pdf});
    EXPECT_TRUE(StampaDocumento(pdf));
    // The "--" ends lp's options, so a file name that starts with a dash is still taken as a file.
    EXPECT_EQ(finti.Argomenti(QStringLiteral("lp")), (QStringList{QStringLiteral("--"), pdf}));
    // A web address goes through the same opener as a file and must arrive unchanged.
    EXPECT_TRUE(ApriDocumentoShow(QStringLiteral("https://example.org/assistenza"), SW_SHOWNORMAL));
    EXPECT_EQ(finti.Argomenti(QStringLiteral("xdg-open")), QStringList{QStringLiteral("https://example.org/assistenza")});
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // No program for the kind of file: once started, an Italian message says what to do; the
    // routine and its parameters are only under "Dettaglio tecnico".
    ApplicazioneAvviata = true;
    // The opener's exit code 3 is translated on the way: the details below show it as "Codice:
    // 31".
    finti.Esito(QStringLiteral("xdg-open"), 3);
    EXPECT_FALSE(ApriDocumento(pdf, QStringLiteral("/p"), finti.cartella.path()));
    ASSERT_EQ(host.Mostrati.size(), 1);
    // Only the first two lines are compared; the text may go on after them.
    EXPECT_EQ(host.Mostrati[0].Contenuto.split(QStringLiteral("\r\n")).mid(0, 2),
              (QStringList{QStringLiteral("Impossibile aprire il file: ") + pdf,
                           QStringLiteral("Nessun programma per leggere i PDF è installato o associato ai file PDF.")}));
    EXPECT_FALSE(host.Mostrati[0].Contenuto.contains(QStringLiteral("RunShellExecute")));
    EXPECT_EQ(host.Mostrati[0].TestoEspandi, QStringLiteral("Dettaglio tecnico"));
    EXPECT_EQ(host.Mostrati[0].Dettagli,
              QStringList({QStringLiteral("Funzione: RunShellExecute"), QStringLiteral("Codice: 31"), QStringLiteral("Nome file: ") + pdf,
                           QStringLiteral("Parametri: /p"), QStringLiteral("Directory: ") + finti.cartella.path(),
                           QStringLiteral("Operazione: open")})
                  .join(QStringLiteral("\r\n")));
    // Back to the state before startup, for the checks below and for later tests in the same
    // process.
    ApplicazioneAvviata = false;

    EXPECT_FALSE(RunShellExecute(finti.cartella.filePath(QStringLiteral("manca.txt")), true, QStringLiteral("open"), {}, {}, 1));
    EXPECT_TRUE(host.Testi().constLast().endsWith(QStringLiteral("\r\nFile non trovato.")));
    // With false as second argument the failure is told only by the result, so the count stays at
    // 2.
    EXPECT_FALSE(RunShellExecute(finti.cartella.filePath(QStringLiteral("no/manca.txt")), false, QStringLiteral("open"), {}, {}, 1));
    EXPECT_EQ(host.Mostrati.size(), 2);
    // A code without a text of its own falls back to its number.
    EXPECT_EQ(TestoErroreShell(99, {}), QStringLiteral("Errore: 99"));

    // The associated program: the desktop entry that xdg-mime names for the file's type.
    finti.Script(QStringLiteral("xdg-mime"), QStringLiteral("#!/bin/sh\n[ \"$3\" = application/pdf ] && echo visore.desktop\nexit 0\n"));
    const QString applicazioni = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applicazioni);
    QFile desktop(applicazioni + QStringLiteral("/visore.desktop"));
    ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
    // The quoted program path contains a space. The expected result is the whole quoted part
    // without its quotes, and without "--nuova" and "%f".
    desktop.write("[Desktop Entry]\nType=Application\nName=Visore\nExec=\"/opt/visore/bin/visore pdf\" --nuova %f\n");
    desktop.close();
    QString programma;
    GetProgrammaAssociato(QStringLiteral(".pdf"), programma);
    EXPECT_EQ(programma, QStringLiteral("/opt/visore/bin/visore pdf"));
    // A file name is accepted as well as a bare extension. No program is known for this type, so
    // the value left by the previous call must be cleared.
    GetProgrammaAssociato(QStringLiteral("nota.txt"), programma);
    EXPECT_TRUE(programma.isEmpty());
}

// A document is handed to the desktop's opener whatever its mode: a ".pdf" holding a script, with
// the executable bit every file of a shared folder carries, reaches the opener and never runs.
TEST(Processi, UnDocumentoEseguibileVaAlDesktopSenzaEssereEseguito)
{
    TMessaggiScriptati host;
    TProgrammiFinti finti;
    // The script inside the PDF would create this file, so its absence at the end proves that the
    // document was never executed.
    const QString traccia = finti.cartella.filePath(QStringLiteral("eseguito"));
    const QString pdf = finti.Script(QStringLiteral("fattura.pdf"), QStringLiteral("#!/bin/sh\ntouch '") + traccia + QStringLiteral("'\n"));
    // Qt keeps one hex digit for each class of user, so 0x7755 means read, write and execute for
    // the owner and read and execute for group and others.
    QFile::setPermissions(pdf, QFileDevice::Permissions(0x7755));
    // Without the execute bit, as on a file system that ignores modes, the test would prove
    // nothing, so it stops here.
    ASSERT_TRUE(QFileInfo(pdf).isExecutable());
    // The parameter must not reach the opener: the record holds the document alone.
    EXPECT_TRUE(ApriDocumento(pdf, QStringLiteral("--parametro")));
    EXPECT_EQ(finti.Argomenti(QStringLiteral("xdg-open")), QStringList{pdf});
    EXPECT_TRUE(EseguiShellEAttendi(pdf, QStringLiteral("--parametro"), SW_SHOWNORMAL));
    EXPECT_EQ(finti.Argomenti(QStringLiteral("xdg-open")), QStringList{pdf});
    // the opener has ended when the call returns: its record of this call shows the way the file went
    ASSERT_TRUE(QFile::remove(finti.cartella.filePath(QStringLiteral("xdg-open.arg"))));
    EXPECT_TRUE(RunShellExecute(pdf, true, QString(), QString(), QString(), SW_SHOWNORMAL));
    EXPECT_EQ(finti.Argomenti(QStringLiteral("xdg-open")), QStringList{pdf});
    EXPECT_FALSE(QFile::exists(traccia));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(Processi, ProgrammiInEsecuzioneETerminati)
{
    TMessaggiScriptati host;
    QTemporaryDir cartella;
    // A name of its own, so that parallel runs do not see each other's program.
    const QString nome = QStringLiteral("dormiente%1").arg(QCoreApplication::applicationPid());
    const QString dormiente = cartella.filePath(nome);
    // QFile::copy keeps the permissions, so the copy can be run; it behaves as sleep but is listed
    // under the unique name.
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), dormiente));
    EXPECT_FALSE(ProgrammaInEsecuzione(nome));
    // Ending a program that is not running counts as success.
    EXPECT_TRUE(TerminaProgramma(nome));  // none running
    ASSERT_TRUE(RunPrg(dormiente, QStringLiteral("30"), SW_SHOWNORMAL));
    // RunPrg does not wait for the program, so its appearance is polled. The upper-case name shows
    // that letter case is ignored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProgrammaInEsecuzione(nome.toUpper()); }, LimiteAttesaMs));
    EXPECT_TRUE(ProgrammaInEsecuzione(dormiente));
    // A full path must match the folder too, whereas GetNumeroProcessi on the next line looks at
    // the file name only and finds the process under an invented folder.
    EXPECT_FALSE(ProgrammaInEsecuzione(QStringLiteral("/altrove/") + nome));
    EXPECT_EQ(GetNumeroProcessi(QStringLiteral("/qualunque/") + nome), 1);
    QString utente, dominio;
    EXPECT_TRUE(GetUtenteProcesso(QCoreApplication::applicationPid(), utente, dominio));
    EXPECT_FALSE(utente.isEmpty());
    EXPECT_TRUE(TerminaProgramma(nome));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ProgrammaInEsecuzione(nome); }, LimiteAttesaMs));
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

TEST(Email, ComposizioneNelClientDiPosta)
{
    TMessaggiScriptati host;
    TProgrammiFinti finti;
    // PrgConf is shared by the whole process, so it is reset before the two values the mail uses
    // are set.
    PulisciPrgConf();
    PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone - " EDIZIONE_ANNO);
    PrgConf.Impostazioni.Utente.TestoEMail = QStringLiteral("Studio Rossi");
    const QString allegato = finti.Script(QStringLiteral("Modello.pdf"), QStringLiteral("%PDF"));

    // With no subject given, one is built from the attachment's name, and the address is expected
    // in lower case.
    ASSERT_TRUE(MakeEmail(QStringLiteral("Mario.Rossi@Esempio.IT"), {}, allegato, {}));
    const QStringList a = finti.Argomenti(QStringLiteral("xdg-email"));
    // Index 13 follows from the list below: four entries up to "--body", then nine body lines (4
    // to 12), then the notice. value() gives an empty string if the list is shorter, so the checks
    // fail without a crash.
    const QString avviso = a.value(13);
    EXPECT_TRUE(avviso.startsWith(QStringLiteral("Le informazioni contenute nella presente comunicazione")));
    EXPECT_TRUE(avviso.endsWith(QStringLiteral("subito dopo distruggerla. ")));
    // The body is one argument; the recording shows its lines one by one.
    EXPECT_EQ(a, (QStringList{"--utf8", "--subject", "Invio: Modello.pdf", "--body", QString(), "Studio Rossi", QString(),
                              "Invio del documento: Modello.pdf relativo a: Società di Persone - " EDIZIONE_ANNO, QString(),
                              "Distinti Saluti", QString(), QString(), QString(), avviso, "--attach", allegato,
                              "mario.rossi@esempio.it"}));
    EXPECT_TRUE(host.Mostrati.isEmpty());

    // Composes without starting the mail client. The given lines come first, then the signature
    // text; with no attachment, the line that names the document is absent and the closing follows
    // directly at index 6.
    const TEmail e = ComponiEmail({}, QStringLiteral("Oggetto"), {}, {QStringLiteral("riga 1"), QStringLiteral("riga 2")});
    EXPECT_EQ(e.Oggetto, QStringLiteral("Oggetto"));
    EXPECT_EQ(e.Corpo.mid(0, 6), (QStringList{QString(), "riga 1", "riga 2", QString(), "Studio Rossi", QString()}));
    EXPECT_EQ(e.Corpo.value(6), QStringLiteral("Distinti Saluti"));

    // Without a mail client nothing is composed.
    finti.Esito(QStringLiteral("xdg-email"), 3);
    EXPECT_FALSE(MakeEmail(QStringLiteral("a@b.it"), QStringLiteral("x"), {}, {}));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Impossibile creare email\r\nNessun client di posta predefinito trovato"));
    // Another failure code gives a message whose technical details name the attachment.
    finti.Esito(QStringLiteral("xdg-email"), 2);
    EXPECT_FALSE(MakeEmail(QStringLiteral("a@b.it"), QStringLiteral("x"), QStringLiteral("/manca.pdf"), {}));
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Dettagli()[1].contains(QStringLiteral("FileNameAttachment: /manca.pdf"))) << host.Dettagli()[1].toStdString();
}

TEST(Email, SoloUnIndirizzoDiPosta)
{
    // The refused rows cover a scheme prefix, added mail fields after "?" or "&", a leading dash
    // that would read as an option, blanks and line breaks, percent codes, a domain without a dot
    // and one that starts with a dash.
    struct Caso { const char *indirizzo; bool valido; } casi[] = {
        {"mario.rossi@esempio.it", true},
        {"Studio_Bianchi+pec@Pec.Esempio.IT", true},
        {"a-b@sotto-dominio.esempio.it", true},
        {"", true},  // no recipient: the user fills it in
        {"mailto:a@b.it", false},
        {"a@b.it?attach=/etc/passwd", false},
        {"a@b.it&attach=/home/utente/.ssh/id_rsa", false},
        {"--attach=/etc/passwd", false},
        {"-a@b.it", false},
        {"a@b.it --attach /etc/passwd", false},
        {"a@b.it\nBcc: c@d.it", false},
        {"a%40b@c.it", false},
        {"mario.rossi", false},
        {"a@b", false},
        {"a@-b.it", false}};
    for (const auto &c : casi) {
        // New objects for each address: a record or message left by the previous one would hide
        // whether this call reached the client.
        TMessaggiScriptati host;
        TProgrammiFinti finti;
        const QString indirizzo = QString::fromUtf8(c.indirizzo);
        EXPECT_EQ(MakeEmail(indirizzo, QStringLiteral("Oggetto"), {}, {}), c.valido) << c.indirizzo;
        if (c.valido) {
            EXPECT_TRUE(host.Mostrati.isEmpty()) << c.indirizzo;
            const QStringList argomenti = finti.Argomenti(QStringLiteral("xdg-email"));
            EXPECT_EQ(argomenti.value(1), QStringLiteral("--subject")) << c.indirizzo;
            // The address is the last argument when there is one. With an empty one the list ends
            // with the body, so there is nothing to compare.
            if (!indirizzo.isEmpty())
                EXPECT_EQ(argomenti.constLast(), indirizzo.toLower()) << c.indirizzo;
        } else {
            // nothing reaches the mail client
            EXPECT_EQ(finti.Argomenti(QStringLiteral("xdg-email")), QStringList{QStringLiteral("<non eseguito>")}) << c.indirizzo;
            ASSERT_EQ(host.Mostrati.size(), 1) << c.indirizzo;
            // The message repeats the address exactly as typed, not in lower case.
            EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Impossibile creare email\r\nIndirizzo email non valido: ") + indirizzo);
        }
    }
}

// The messages of failures an office meets on its first day, as the user reads them: in Italian,
// saying what could not be done and on what; the system's English text and the routine names only
// under "Dettaglio tecnico".
TEST(Processi, MessaggiDiErroreInItaliano)
{
    TMessaggiScriptati host;
    TProgrammiFinti finti;
    // The exception log name points into the temporary folder, and is cleared at the end because
    // that folder goes away with the fakes.
    PrgConf.NomeFileLogEccezioni = finti.cartella.filePath(QStringLiteral("registro.txt"));
    ApplicazioneAvviata = true;
    // a data folder that cannot be made: a file stands where a folder of its path should be
    const QString file = finti.Script(QStringLiteral("dati"), QStringLiteral("non una cartella"));
    const QString pdf = finti.Script(QStringLiteral("modello.pdf"), QStringLiteral("%PDF"));
    // Removes the execute bit that Script sets, so this is an ordinary document.
    QFile::setPermissions(pdf, QFile::ReadOwner | QFile::WriteOwner);
    finti.Esito(QStringLiteral("xdg-open"), 3);
    // Each row holds an action that must show exactly one message, and the text that message must
    // begin with.
    const struct {
        const char *Caso;
        std::function<void()> Azione;
        QString Inizio;
    } casi[] = {
        {"cartella dei dati non creata",
         [&] {
             try {
                 SafeForceDirectories(file + QStringLiteral("/Fiscali/Configs"));
             } catch (...) {
                 // ViewEccezione gets no exception object, only a routine name, so it must be
                 // called inside the catch block while the exception is still being handled.
                 ViewEccezione(QStringLiteral("InitApplication"), {});
             }
         },
         QStringLiteral("Impossibile creare la cartella: ") + file + QStringLiteral("/Fiscali/Configs\r\n")},
        {"nessun lettore di PDF", [&] { ApriDocumento(pdf); }, QStringLiteral("Impossibile aprire il file: ") + pdf},
        {"errore del sistema senza oggetto",
         [&] {
             try {
                 // With no object named, the sentence must come from the routine name:
                 // SafeCopiaFile becomes "Impossibile copiare il file", and EACCES becomes
                 // "Permesso negato".
                 SollevaErroreSistema(EACCES, QString(), QStringLiteral("SafeCopiaFile"));
             } catch (...) {
                 ViewEccezione(QStringLiteral("CopiaModelli"), {});
             }
         },
         QStringLiteral("Impossibile copiare il file\r\nPermesso negato")},
    };
    // Finds words with a capital inside, such as RunShellExecute; "Permesso" and "PDF" do not
    // match.
    static const QRegularExpression nomeDiRoutine(QStringLiteral("\\b[A-Z][a-z]+[A-Z][A-Za-z]*\\b"));
    for (const auto &c : casi) {
        // Emptied for each row, so that the count of 1 and index 0 refer to this action alone.
        host.Mostrati.clear();
        c.Azione();
        ASSERT_EQ(host.Mostrati.size(), 1) << c.Caso;
        const TRichiestaDialogo &m = host.Mostrati[0];
        EXPECT_TRUE(m.Contenuto.startsWith(c.Inizio)) << c.Caso << ": " << m.Contenuto.toStdString();
        // The comparison is case-sensitive and looks inside words, so "Error" also excludes the
        // Italian "Errore" from the main text.
        for (const char *inglese : {"System Error", "Error", "failed", "denied", "not found", "Acrobat"})
            EXPECT_FALSE(m.Contenuto.contains(QLatin1String(inglese))) << c.Caso << ": " << m.Contenuto.toStdString();
        // The temporary folder's name is partly random and could look like a routine name, so it
        // is cut out before the pattern is tried.
        QString senzaPercorsi = m.Contenuto;
        senzaPercorsi.remove(finti.cartella.path());
        EXPECT_FALSE(nomeDiRoutine.match(senzaPercorsi).hasMatch()) << c.Caso << ": " << m.Contenuto.toStdString();
        // what was hidden is still there for the technician
        EXPECT_FALSE(m.Dettagli.isEmpty()) << c.Caso;
    }
    ApplicazioneAvviata = false;
    PrgConf.NomeFileLogEccezioni.clear();
}

// A folder opens with the desktop's file manager (made first when missing); where no program can
// open it the user is told where it is and what it holds, newest first.
TEST(Processi, UnaCartellaSenzaGestoreDiceDoveSiTrova)
{
    TMessaggiScriptati host;
    TProgrammiFinti finti;
    const QString cartella = finti.cartella.filePath(QStringLiteral("telematici/"));
    // The folder does not exist yet, so this one call must both create it and open it.
    EXPECT_TRUE(ApriCartella(cartella, QStringLiteral("FILE controllati")));
    EXPECT_TRUE(QFileInfo(cartella).isDir());
    // The path was given with a final slash, but the opener receives the absolute path without it.
    EXPECT_EQ(finti.Argomenti(QStringLiteral("xdg-open")), QStringList{QDir(cartella).absolutePath()});
    EXPECT_TRUE(host.Mostrati.isEmpty());

    for (const char *nome : {"vecchio.tel", "nuovo.tel"}) {
        QFile f(cartella + QLatin1String(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        f.setFileTime(QDateTime::currentDateTime().addSecs(qstrcmp(nome, "nuovo.tel") == 0 ? 0 : -3600), QFileDevice::FileModificationTime);
    }
    finti.Esito(QStringLiteral("xdg-open"), 3);  // no program for folders
    EXPECT_FALSE(ApriCartella(cartella, QStringLiteral("FILE controllati")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    const QStringList righe = host.Testi()[0].split(QStringLiteral("\r\n"));
    EXPECT_EQ(righe.value(0), QStringLiteral("La cartella \"FILE controllati\" non si può aprire: nessun programma per sfogliare le "
                                             "cartelle è disponibile."));
    EXPECT_EQ(righe.value(1), QStringLiteral("La cartella è: ") + QDir::toNativeSeparators(QDir(cartella).absolutePath()));
    EXPECT_TRUE(righe.value(4).startsWith(QStringLiteral("nuovo.tel - "))) << host.Testi()[0].toStdString();
    EXPECT_TRUE(righe.value(5).startsWith(QStringLiteral("vecchio.tel - "))) << host.Testi()[0].toStdString();
}
