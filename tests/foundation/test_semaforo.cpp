/*
 * Exercises a semaphore made of a file and a live lock on it, which guards configuration files
 * shared between workstations. The path and the handle live in the global PrgConf, so a fixture
 * points them at a temporary folder and releases the semaphore at the end of a test. Contention
 * comes from a second open file in this process, from helper programs and from forked children
 * under other user ids. When the semaphore is busy, the wait goes through a replaceable window
 * function, which the tests swap for a real dialog or for a callback that gives up. A last test
 * checks where a window is centred on the screen.
 */
#include "foundation/core/configurazione/fileconfigurazione.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/formati/fileini.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/semaforo.h"
#include "foundation/ui/principale/finestre.h"
#include "foundation/ui/dialoghi/seminuseform.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The semaphore held by "another workstation": a lock through a second open file.
class TSemaforoAltrui {
public:
    // Takes a write lock on the whole file, creating it if needed. An F_OFD_SETLK lock belongs to
    // the open file and not to the process, so it conflicts with the semaphore routines even
    // though they run in this same process.
    explicit TSemaforoAltrui(const QString &nome)
    {
        m_fd = ::open(QFile::encodeName(nome).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Zeroing leaves l_start and l_len at 0, which means from the start to the end of the file
        // however it grows, and l_pid at 0, which open file locks require.
        struct flock b = {};
        b.l_type = F_WRLCK;
        b.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(m_fd, F_OFD_SETLK, &b), 0);
    }
    ~TSemaforoAltrui() { Rilascia(); }
    void Rilascia()
    {
        // Closing the only descriptor drops the lock but leaves the file on disk. Setting m_fd to
        // -1 lets the destructor call this again after an early release.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

struct TAmbienteSemaforo {
    TAmbienteSemaforo()
    {
        PulisciPrgConf();
        PrgConf.FileSemaforo.NomeFile = cartella.filePath(QStringLiteral("semaforo.txt"));
    }
    // Runs before cartella is destroyed, so the semaphore is released while its folder still
    // exists. The window function is reset because it may hold references to locals of the test
    // that has ended.
    ~TAmbienteSemaforo()
    {
        RilasciaSemaforo();
        ImpostaFinestraSemaforo({});
    }
    QTemporaryDir cartella;
};

// Gives null when no modal window is open or when it is of another type; the timers below poll it
// until the dialog appears.
TFormSemInUse *finestraAperta()
{
    return qobject_cast<TFormSemInUse *>(QApplication::activeModalWidget());
}

} // namespace

TEST(Semaforo, PresaERilascio)
{
    TAmbienteSemaforo amb;
    const QString nome = PrgConf.FileSemaforo.NomeFile;
    ASSERT_TRUE(ApriSemaforo());
    EXPECT_TRUE(QFile::exists(nome));
    EXPECT_FALSE(ApriSemaforo());  // already held
    RilasciaSemaforo();
    EXPECT_FALSE(QFile::exists(nome));
    EXPECT_EQ(PrgConf.FileSemaforo.HandleFile, -1);

    // A file left by a holder that died is free: only a live lock counts.
    QFile lasciato(nome);
    ASSERT_TRUE(lasciato.open(QIODevice::WriteOnly));
    lasciato.close();
    EXPECT_TRUE(ApriSemaforo());
    ChiudiSemaforo();

    // The constructor expects to get its lock, so this also shows that ChiudiSemaforo left none
    // standing on the file.
    TSemaforoAltrui altro(nome);
    EXPECT_FALSE(ApriSemaforo());
}

// Another name planted where the semaphore lives (a link to a file, a pipe) is not the semaphore:
// never taken through it, and the wait ends at once saying why, the file it points to untouched.
TEST(Semaforo, CollegamentoOPipeAlPostoDelFile)
{
    TAmbienteSemaforo amb;
    TMessaggiScriptati host;
    const QString nome = PrgConf.FileSemaforo.NomeFile;
    const QString altro = amb.cartella.filePath(QStringLiteral("impostazioni.ini"));
    ASSERT_TRUE(ScriviFileProva(altro, "[Generale]"));
    // Returning false stands for a user who gives up, so the wait cannot go on for ever should it
    // reach the window.
    ImpostaFinestraSemaforo([](TAttesaSemaforo &) { return false; });
    const std::function<bool()> pianta[] = {
        [&] { return QFile::link(altro, nome); },
        [&] { return ::mkfifo(QFile::encodeName(nome).constData(), 0666) == 0; },
    };
    for (const auto &p : pianta) {
        ASSERT_TRUE(p());
        // The host serves both rounds; without clearing, the second would count the message of the
        // first.
        host.Mostrati.clear();
        EXPECT_FALSE(ApriSemaforo());
        EXPECT_FALSE(AttendiSemaforo(QStringLiteral("Prova")));
        EXPECT_EQ(PrgConf.FileSemaforo.HandleFile, -1);
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Mostrati[0].Contenuto.contains(QStringLiteral("non è un file ordinario"))) << host.TestiUniti().toStdString();
        EXPECT_EQ(LeggiFileProva(altro), QByteArray("[Generale]"));
        // Removes the planted name and not the file the link points to, which the next round still
        // needs.
        ASSERT_TRUE(QFile::remove(nome));
    }
}

TEST(Semaforo, FinestraContaITentativiFinoAlRilascio)
{
    TAmbienteSemaforo amb;
    TSemaforoAltrui altro(PrgConf.FileSemaforo.NomeFile);
    TAttesaSemaforo attesa(QStringLiteral("Aggiornamento file di configurazione"), 20);
    QString etichetta, memo;
    // The other holder lets go once the window has counted three attempts.
    QTimer osserva;
    // SemInUseWFQt does not return until the wait is over, so the test acts on the window from
    // this timer, which fires in the dialog's event loop.
    QObject::connect(&osserva, &QTimer::timeout, [&] {
        TFormSemInUse *f = finestraAperta();
        // A non-empty etichetta marks that the texts were already taken, so the capture and the
        // release happen once.
        if (!f || attesa.Tentativo < 3 || !etichetta.isEmpty())
            return;
        etichetta = f->LabelCount->text();
        memo = f->MemoInfo->toPlainText();
        altro.Rilascia();
    });
    osserva.start(5);
    EXPECT_TRUE(SemInUseWFQt(attesa));
    EXPECT_TRUE(etichetta.startsWith(QStringLiteral("Tentativo numero: "))) << etichetta.toStdString();
    EXPECT_EQ(etichetta, QStringLiteral("Tentativo numero: 3"));
    // The prefix is 18 characters long, so mid(18) leaves the number, here 3; taking the semaphore
    // needs at least one more attempt after the release.
    EXPECT_GT(attesa.Tentativo, etichetta.mid(18).toInt());
    EXPECT_EQ(memo, QStringLiteral("\nAggiornamento file di configurazione\n"));
    EXPECT_GE(PrgConf.FileSemaforo.HandleFile, 0);
}

TEST(Semaforo, InterrompiOperazione)
{
    TAmbienteSemaforo amb;
    TSemaforoAltrui altro(PrgConf.FileSemaforo.NomeFile);
    ImpostaFinestraSemaforo(&SemInUseWFQt);
    // the user stops the wait once its window is open
    QTimer osserva;
    QObject::connect(&osserva, &QTimer::timeout, [&] {
        if (TFormSemInUse *f = finestraAperta()) {
            // Stopped before the click, so that a later tick cannot press the button a second
            // time.
            osserva.stop();
            for (QPushButton *b : f->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Interrompi operazione"))
                    b->click();
        }
    });
    osserva.start(5);
    EXPECT_FALSE(AttendiSemaforo(QStringLiteral("Prova")));
    EXPECT_EQ(PrgConf.FileSemaforo.HandleFile, -1);
}

TEST(Semaforo, FileDiConfigurazionePerAmbito)
{
    TAmbienteSemaforo amb;
    PrgConf.Impostazioni.NomeFileSuDisco = amb.cartella.filePath(QStringLiteral("Impostazioni_" EDIZIONE_ANNO ".txt"));
    PrgConf.AppOptions.FileName = amb.cartella.filePath(QStringLiteral("redditi-sp.txt"));
    PrgConf.UserOptions.FileName = amb.cartella.filePath(QStringLiteral("mario-2025.txt"));
    QStringList attese;
    // Records the text of each wait and gives up at once; attese therefore lists, in order, the
    // operations that found the semaphore busy.
    ImpostaFinestraSemaforo([&](TAttesaSemaforo &a) { attese << a.Testo; return false; });

    // Each scope writes a different value, its number plus 10, so scopes 0, 1 and 2 give 10, 11
    // and 12 and a value in the wrong file would show.
    for (quint8 ambito : {afInstallazione, afEdizione, afUtente})
        ScriviFileConfigurazione(ambito, QStringLiteral("Globale"), QStringLiteral("Valore"), QString::number(ambito + 10));
    EXPECT_EQ(ReadStringToIni(PrgConf.Impostazioni.NomeFileSuDisco, QStringLiteral("Globale"), QStringLiteral("Valore"), {}),
              QStringLiteral("10"));
    EXPECT_EQ(ReadStringToIni(PrgConf.AppOptions.FileName, QStringLiteral("Globale"), QStringLiteral("Valore"), {}),
              QStringLiteral("11"));
    EXPECT_EQ(LeggiFileConfigurazione(afUtente, QStringLiteral("Globale"), QStringLiteral("Valore"), {}), QStringLiteral("12"));
    // Section and key are written in lower case here and must still find the value saved under
    // Globale and Valore.
    EXPECT_EQ(LeggiFileConfigurazione(afEdizione, QStringLiteral("globale"), QStringLiteral("valore"), {}), QStringLiteral("11"));
    EXPECT_TRUE(attese.isEmpty());
    EXPECT_FALSE(QFile::exists(PrgConf.FileSemaforo.NomeFile));  // released after each use

    // Another workstation holds the semaphore and the user gives up: scopes 0 and 1 are neither
    // written nor read; scope 2 never waits.
    TSemaforoAltrui altro(PrgConf.FileSemaforo.NomeFile);
    ScriviFileConfigurazione(afInstallazione, QStringLiteral("Globale"), QStringLiteral("Valore"), QStringLiteral("x"));
    EXPECT_EQ(LeggiFileConfigurazione(afEdizione, QStringLiteral("Globale"), QStringLiteral("Valore"), QStringLiteral("def")),
              QStringLiteral("def"));
    ScriviFileConfigurazione(afUtente, QStringLiteral("Globale"), QStringLiteral("Valore"), QStringLiteral("y"));
    EXPECT_EQ(LeggiFileConfigurazione(afUtente, QStringLiteral("Globale"), QStringLiteral("Valore"), {}), QStringLiteral("y"));
    // One write and one read in the shared scopes leave two texts; the two operations on the
    // user's scope add none.
    EXPECT_EQ(attese, (QStringList{QStringLiteral("Aggiornamento file di configurazione"),
                                   QStringLiteral("Lettura file di configurazione")}));
    // Read straight from the file, without the semaphore: the refused write of x must have left
    // the earlier 10.
    EXPECT_EQ(ReadStringToIni(PrgConf.Impostazioni.NomeFileSuDisco, QStringLiteral("Globale"), QStringLiteral("Valore"), {}),
              QStringLiteral("10"));
}

namespace {
struct TProcessoAiuto {
    QProcess p;
    // Returns void because a failed ASSERT_TRUE leaves the function with a plain return. The
    // offscreen platform is added to the inherited environment so that the helper needs no
    // display.
    void Avvia(const QStringList &argomenti)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(ProgrammaAiuto(AIUTO_SEMAFORO), argomenti);
        ASSERT_TRUE(p.waitForStarted(LimiteAttesaMs));
    }
    // A failed assertion leaves the test early; killing and waiting here keeps the helper from
    // outliving it.
    ~TProcessoAiuto()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(LimiteAttesaMs);
        }
    }
};
} // namespace

TEST(Semaforo, DueProcessiRilascioEMorteDelDetentore)
{
    QTemporaryDir cartella;
    const QString nome = cartella.filePath(QStringLiteral("semaforo.txt"));
    // The first round has the holder release in order, the second kills it; the waiter must get
    // the semaphore in both.
    for (const bool uccidi : {false, true}) {
        TProcessoAiuto detentore, attesa;
        detentore.Avvia({QStringLiteral("tieni"), nome});
        ASSERT_TRUE(detentore.p.waitForReadyRead(LimiteAttesaMs));
        // The waiter starts only after this line arrives, otherwise it could take the semaphore
        // first and count no attempts.
        ASSERT_EQ(detentore.p.readLine().trimmed(), QByteArray("preso"));
        attesa.Avvia({QStringLiteral("attendi"), nome, QStringLiteral("50")});
        // The holder lets go once the waiter has counted two attempts.
        QByteArray uscita;
        // Output can arrive in pieces, so it is gathered until the whole line is there; a timeout
        // ends the loop and the assertion below reports it.
        while (!uscita.contains("tentativo 2\n") && attesa.p.waitForReadyRead(LimiteAttesaMs))
            uscita += attesa.p.readAllStandardOutput();
        ASSERT_TRUE(uscita.contains("tentativo 2\n")) << uscita.constData();
        if (uccidi) {
            detentore.p.kill();
        } else {
            detentore.p.write("\n");
            detentore.p.waitForBytesWritten(LimiteAttesaMs);
        }
        ASSERT_TRUE(attesa.p.waitForFinished(LimiteAttesaMs));
        uscita += attesa.p.readAllStandardOutput();
        const QByteArray esito = uscita.mid(uscita.indexOf("esito")).trimmed();
        EXPECT_TRUE(esito.startsWith("esito 1 tentativi ")) << uscita.constData();
        // The text before the count is 18 characters long. Two attempts failed before the release,
        // so the successful one is at least the third.
        EXPECT_GE(esito.mid(18).toInt(), 3) << uscita.constData();
        EXPECT_FALSE(QFile::exists(nome)) << uccidi;  // the last holder released in order
        // Lets the holder finish before the next round uses the same file name.
        detentore.p.waitForFinished(LimiteAttesaMs);
    }
}

namespace {

// A process of another user of the shared folder: a forked child that takes that user id and
// runs the semaphore routines; it answers through its exit code (0 when the semaphore was taken).
class TAltroUtente {
public:
    // With tieni the child keeps the semaphore until it is killed; "preso" is read first.
    TAltroUtente(uid_t utente, bool tieni)
    {
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(tubo[0]);
            // The group goes first: once setuid has given up root, the process may no longer
            // change it.
            if (::setgid(utente) != 0 || ::setuid(utente) != 0)
                ::_exit(3);
            // The child inherits a copy of PrgConf; a handle left from the parent would look like
            // a semaphore already held.
            PrgConf.FileSemaforo.HandleFile = -1;
            const bool preso = ApriSemaforo();
            // The parent learns the result from this one byte; the exit status is collected by
            // waitpid but not looked at.
            const char esito = preso ? '1' : '0';
            (void)!::write(tubo[1], &esito, 1);
            if (preso && tieni)
                for (;;)
                    ::pause();
            RilasciaSemaforo();
            ::_exit(preso ? 0 : 1);
        }
        ::close(tubo[1]);
        // The parent has closed its own write end, so if the child ends without answering, read
        // returns 0 instead of blocking and Preso stays false.
        char esito = 0;
        if (m_pid > 0 && ::read(tubo[0], &esito, 1) == 1)
            Preso = esito == '1';
        ::close(tubo[0]);
    }
    ~TAltroUtente() { Uccidi(); }
    void Uccidi()
    {
        // Besides an object already stopped, this covers a failed fork: kill with -1 would signal
        // every process it is allowed to reach.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    bool Preso = false;

private:
    pid_t m_pid = -1;
};

} // namespace

TEST(Semaforo, UnAltroUtenteLoPrendeDopoLaMorteDelDetentore)
{
    // Only root can switch the children to other user ids, so without it the test is skipped
    // rather than failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "un secondo utente richiede i diritti di root";
    TAmbienteSemaforo amb;
    // the office's shared folder: everyone writes there; sticky, as many are
    ASSERT_EQ(::chmod(QFile::encodeName(amb.cartella.path()).constData(), 01777), 0);
    const QString nome = PrgConf.FileSemaforo.NomeFile;
    const uid_t primo = 65533, secondo = 65534;
    {
        TAltroUtente detentore(primo, true);
        ASSERT_TRUE(detentore.Preso);
        // while it lives, nobody else has it
        EXPECT_FALSE(TAltroUtente(secondo, false).Preso);
        // Killed and waited for, so the lock is gone with the process while its file remains.
        detentore.Uccidi();
    }
    ASSERT_TRUE(QFile::exists(nome));  // a holder that died leaves its file behind
    EXPECT_EQ(QFileInfo(nome).ownerId(), primo);
    // the other user takes it and releases it (it cannot remove a file of another user here)...
    EXPECT_TRUE(TAltroUtente(secondo, false).Preso);
    // ...and the semaphore still serves both users and this process
    EXPECT_TRUE(TAltroUtente(secondo, false).Preso);
    EXPECT_TRUE(TAltroUtente(primo, false).Preso);
    ASSERT_TRUE(ApriSemaforo());
    RilasciaSemaforo();
    EXPECT_TRUE(TAltroUtente(secondo, false).Preso);
}

TEST(Finestre, CentraFinestraAUnTerzoDellAltezza)
{
    QWidget finestra;
    finestra.resize(200, 90);
    CentraFinestra(&finestra);
    const QRect monitor = QGuiApplication::primaryScreen()->geometry();
    // On a 1920 by 1080 screen starting at 0,0, a frame of 200 by 90 would go to x = 1720 / 2 =
    // 860 and y = 990 / 3 = 330.
    EXPECT_EQ(finestra.pos(), QPoint(monitor.left() + (monitor.width() - finestra.frameGeometry().width()) / 2,
                                     monitor.top() + (monitor.height() - finestra.frameGeometry().height()) / 3));
    EXPECT_EQ(finestra.size(), QSize(200, 90));
}
