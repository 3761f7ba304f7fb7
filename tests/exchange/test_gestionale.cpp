// The management program's archives (Firebird, opened by the embedded engine): the firm list and
// its fallback to a folder, the subjects of a firm in the registry record with the rejected ones
// in the report, and the SYSDBA password that is never built in.

#include "exchange/core/porting/fileporting.h"
#include "exchange/core/porting/firebird.h"
#include "exchange/core/porting/gestionale.h"
#include "exchange/core/porting/recordporting.h"

#include "database/core/sql/accessodati.h"

#include "foundation/aiutitest.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/segreti.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/formati/filexls.h"
#include "support/testsupport.h"
#include "support/attese.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The archives, built once for the suite by the fixture script.
class Archivi {
public:
    // Empty when the archives could not be built; otherwise it ends with a slash, so callers
    // append a relative name directly.
    static const QString &Cartella() { return istanza().m_cartella; }
    // What the script said, when it failed.
    static const QString &Uscita() { return istanza().m_uscita; }

private:
    static const Archivi &istanza()
    {
        // The local static is built by the first test that asks for it and kept until the process
        // ends, so a slow or failed build is not repeated for each test.
        static Archivi a;
        return a;
    }
    // A failure leaves m_cartella empty instead of stopping the process, and RICHIEDI_ARCHIVI
    // turns that into a failed test with the script's output.
    Archivi()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
            return;
        // Embedded Firebird keeps its lock files in one folder of the machine's temporary folder,
        // which the first account to use it makes for its own group alone: another account's run
        // would then be refused. This process's engine and the script's keep theirs, and their
        // temporary files, in the suite's own folder.
        qputenv("FIREBIRD_LOCK", QFile::encodeName(m_dir.filePath(QStringLiteral("firebird-lock"))));
        qputenv("FIREBIRD_TMP", QFile::encodeName(m_dir.filePath(QStringLiteral("firebird-tmp"))));
        QProcess p;
        // Error output joins normal output, so m_uscita holds both in the order they arrived.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The child inherits the environment as it is at this point, so the Firebird variables
        // have to be set before the start.
        p.start(QStringLiteral("sh"), {PercorsoDatiTest(QStringLiteral("gestionale/crea_archivi.sh")), m_dir.path()});
        // False on a timeout as well as on a failed start. The output is read in either case,
        // since it is what explains the failure.
        const bool finito = p.waitForFinished(LimiteAttesaMs);
        m_uscita = QString::fromLocal8Bit(p.readAll());
        // The exit code has a meaning just after a normal exit, so a script that crashed must be
        // excluded first.
        if (finito && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            m_cartella = m_dir.path() + QLatin1Char('/');
    }
    // Owns the folder with the archives, which is removed when the static object is destroyed at
    // the end of the process.
    QTemporaryDir m_dir;
    QString m_cartella, m_uscita;
};

// A macro and not a function, because a failed ASSERT returns from the function it is written in:
// here that must be the test or SetUp itself.
#define RICHIEDI_ARCHIVI()                                                                                          \
    ASSERT_FALSE(Archivi::Cartella().isEmpty()) << "isql-fb (firebird3.0-utils) non disponibile o archivi non creati: " \
                                                << Archivi::Uscita().toStdString()

// Answers the folder question with Scelta and records the titles asked. It is the registered
// window interface for as long as the object lives.
class TFinestreCartella : public TInterfacciaFinestre {
public:
    TFinestreCartella() { ImpostaInterfacciaFinestre(this); }
    ~TFinestreCartella() override { ImpostaInterfacciaFinestre(nullptr); }
    QString ScegliCartella(const QString &, const QString &Titolo) override
    {
        Titoli << Titolo;
        return Scelta;
    }
    QString Scelta;
    QStringList Titoli;
};

// Replaces the program's store of secrets with a file in a temporary folder, so that a test starts
// with no saved password and leaves none behind.
class TSegretiProva {
public:
    TSegretiProva() : deposito(dir.filePath(QStringLiteral("segreti"))) { ImpostaDepositoSegreti(&deposito); }
    ~TSegretiProva() { ImpostaDepositoSegreti(nullptr); }
    // Must stay declared before deposito: members are built in this order, and the store's path is
    // taken from this folder. Destruction runs in reverse, so the folder goes last.
    QTemporaryDir dir;
    TDepositoSegretiFile deposito;
};

TEST(Firebird, LettureDelleColonne)
{
    RICHIEDI_ARCHIVI();
    TAvviata avviata;
    TMessaggiScriptati host;
    TSegretiProva segreti;
    TFirebird fb;
    // With an empty server name the path is opened directly as a file, and no password is asked.
    ASSERT_TRUE(fb.Connetti({}, Archivi::Cartella() + QStringLiteral("comuni/DITTA001.GDB")));
    EXPECT_TRUE(fb.EsisteTabella(QStringLiteral("anagrafica"), false));
    EXPECT_FALSE(fb.EsisteTabella(QStringLiteral("ditte"), true));
    // Text carrying a statement counts as an unknown name. The query just below still reads
    // anagrafica, so the drop in it was not run.
    EXPECT_FALSE(fb.EsisteTabella(QStringLiteral("anagrafica; drop table anagrafica"), true));
    auto q = fb.EseguiQuery(QStringLiteral("select * from anagrafica order by codice"), false);
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(TFirebird::GetValoreCampo(*q, QStringLiteral("CODICE")), QStringLiteral("C1"));
    // The first subject has no date to give, so the caller's default comes back as it is. The
    // column name is matched whatever its case.
    EXPECT_EQ(TFirebird::GetValoreCampoData(*q, QStringLiteral("datanascita"), QStringLiteral("x")), QStringLiteral("x"));
    // A column that is not in the result gives the default too, with no message.
    EXPECT_EQ(TFirebird::GetValoreCampo(*q, QStringLiteral("manca"), QStringLiteral("d")), QStringLiteral("d"));
    ASSERT_TRUE(q->next());
    // Dates come back as year, month and day without separators: 2 February 1970 is 19700202.
    EXPECT_EQ(TFirebird::GetValoreCampoData(*q, QStringLiteral("datanascita")), QStringLiteral("19700202"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Another program's archive is never changed by reading it: the file opened directly is a private
// copy, gone when disconnected.
TEST(Firebird, IlFileDelGestionaleNonCambia)
{
    RICHIEDI_ARCHIVI();
    TAvviata avviata;
    TMessaggiScriptati host;
    TSegretiProva segreti;
    QTemporaryDir temp;
    const QString precedente = PrgConf.Dirs.Temp;
    // Pointing the temporary folder at an empty one lets the test find the private copy by simply
    // listing the files.
    PrgConf.Dirs.Temp = temp.path() + QLatin1Char('/');
    const QString archivio = Archivi::Cartella() + QStringLiteral("comuni/DITTA001.GDB");
    // Hashes the content, which would show a change that left size and time as they were.
    const auto impronta = [&] {
        QFile f(archivio);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
    };
    const QByteArray prima = impronta();
    const QDateTime modificato = QFileInfo(archivio).lastModified();
    {
        TFirebird fb;
        ASSERT_TRUE(fb.Connetti({}, archivio));
        auto q = fb.EseguiQuery(QStringLiteral("select * from anagrafica order by codice"), false);
        ASSERT_TRUE(q && q->next());
        // One file is the private copy, made by opening the archive.
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 1);
        const QString copia = temp.filePath(QDir(temp.path()).entryList(QDir::Files).value(0));
        // The mask keeps the read bits of group and others; the empty set means that neither may
        // read the copy.
        EXPECT_EQ(QFile(copia).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // The query must be released before its connection is closed, as a Qt query still alive
        // keeps using it.
        q.reset();
        fb.Disconnetti();
        // Checked while fb still exists, so it is Disconnetti() that removes the copy and not the
        // destructor.
        EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
    }
    EXPECT_EQ(impronta(), prima);
    EXPECT_EQ(QFileInfo(archivio).lastModified(), modificato);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
    PrgConf.Dirs.Temp = precedente;
}

// The firm's archive named by the management program's table is outside text: it may only name
// a file of the data folder.
TEST(Firebird, ArchivioDellAziendaSoloNellaCartellaDati)
{
    // Backslashes become slashes, so ditte\DITTA002.GDB is found under /dati/ditte. Refused are
    // paths that climb with dots, absolute and drive paths, network shares, a leading dot folder,
    // an empty name and a control character.
    const struct {
        const char *Archivio;
        const char *Atteso;  // empty: refused
    } casi[] = {
        {"DITTA001.GDB", "/dati/DITTA001.GDB"},
        {"ditte\\DITTA002.GDB", "/dati/ditte/DITTA002.GDB"},
        {"../../../../etc/passwd", ""},
        {"ditte/../../segreti", ""},
        {"/etc/passwd", ""},
        {"C:\\Dati\\DITTA.GDB", ""},
        {"\\\\server\\dati\\DITTA.GDB", ""},
        {"./DITTA.GDB", ""},
        {"", ""},
        {"DITTA\x01.GDB", ""},
    };
    for (const auto &k : casi) {
        const std::optional<QString> p = PercorsoArchivioAzienda(QStringLiteral("/dati/"), QString::fromUtf8(k.Archivio));
        // A refusal has no value and is turned into an empty string, which is how the table writes
        // it.
        EXPECT_EQ(p.value_or(QString()), QString::fromUtf8(k.Atteso)) << k.Archivio;
    }
    TAvviata avviata;
    TMessaggiScriptati host;
    TFirebird fb;
    TTabellaDati record = NuovaTabellaRecordPorting();
    QStringList report;
    // The fifth field is the archive name and the third the firm's name, which the message must
    // show.
    TAziendaGestionale azienda{true, "9", "Ostile", "", "../../../../etc/passwd", ""};
    EXPECT_FALSE(ElaboraAzienda(fb, {}, QStringLiteral("/dati/"), azienda, record, report, AvanzamentoPortingNullo()));
    // The path is refused before a connection is tried, so nothing was opened.
    EXPECT_FALSE(fb.Connesso());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi()[0].startsWith(QStringLiteral("L'archivio dell'azienda Ostile non è stato letto"))) << host.Testi()[0].toStdString();
}

TEST(Firebird, NessunaPasswordPredefinitaPerUnServer)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    TSegretiProva segreti;
    QString password;
    // A new store holds no password, and none is supplied in its place.
    EXPECT_FALSE(LeggiPasswordArchiviGestionale(password));
    TFirebird fb;
    // Queued before the call, because Connetti() stops to ask for the password when the store has
    // none.
    host.Rispondi(mrCancel);
    EXPECT_FALSE(fb.Connetti(QStringLiteral("server-ufficio"), QStringLiteral("/dati/DatiComuni.gdb")));
    // First comes the password question, then, after the cancel, a message about the SYSDBA
    // password.
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_EQ(host.Mostrati[0].TipoInput, TInputType::itPassword);
    EXPECT_TRUE(host.Testi().last().startsWith(QStringLiteral("Password dell'utente SYSDBA"))) << host.Testi().last().toStdString();
    // The password given is kept in the private store, not in the settings.
    ASSERT_TRUE(SalvaPasswordArchiviGestionale(QStringLiteral("s3greta")));
    // Read back through the store, to show that the value was really written.
    ASSERT_TRUE(LeggiPasswordArchiviGestionale(password));
    EXPECT_EQ(password, QStringLiteral("s3greta"));
    EXPECT_EQ(QFile(segreti.deposito.NomeFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST(Firebird, UnServerDaNomeHostConLaPasswordDellUtente)
{
    TAvviata avviata;
    TMessaggiScriptati host;
    TSegretiProva segreti;
    // With a password already saved Connetti() has nothing to ask, so the one message expected
    // below is the connection error.
    ASSERT_TRUE(SalvaPasswordArchiviGestionale(QStringLiteral("s3greta")));
    // No Firebird server listens here: the failure is reported, without the password.
    TFirebird fb;
    // In Firebird's host notation the part after the slash is the port, here port 1 of this
    // machine.
    EXPECT_FALSE(fb.Connetti(QStringLiteral("127.0.0.1/1"), QStringLiteral("/dati/DatiComuni.gdb")));
    EXPECT_FALSE(fb.Connesso());
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().first().startsWith(QStringLiteral("Impossibile aprire l'archivio del gestionale.")));
    // Message and details are joined, so the password is looked for in both places where the error
    // could carry it.
    const QString tutto = host.Testi().join(u'|') + host.Dettagli().join(u'|');
    EXPECT_TRUE(tutto.contains(QStringLiteral("127.0.0.1/1"))) << tutto.toStdString();
    EXPECT_FALSE(tutto.contains(QStringLiteral("s3greta"))) << tutto.toStdString();
    // Without a connection the query comes back null, which callers have to test before using it.
    EXPECT_FALSE(fb.EseguiQuery(QStringLiteral("select 1 from rdb$database"), true));
}

TEST(Firebird, ElencoAziendeDaUnaCartellaSenzaDatiComuni)
{
    RICHIEDI_ARCHIVI();
    TAvviata avviata;
    TMessaggiScriptati host;
    TSegretiProva segreti;
    TFinestreCartella finestre;
    // The folder sparsi has an archive but no firm list. The missing list leads to the folder
    // question, answered here with the same folder.
    finestre.Scelta = Archivi::Cartella() + QStringLiteral("sparsi");
    QString percorso = Archivi::Cartella() + QStringLiteral("sparsi");
    QList<TAziendaGestionale> aziende;
    ASSERT_TRUE(CaricaArchiviGestionale({}, percorso, aziende, AvanzamentoPortingNullo()));
    EXPECT_EQ(finestre.Titoli, (QStringList{"Selezione percorso dati archivi gestionale"}));
    ASSERT_EQ(aziende.size(), 1);
    // Without a firm list the file name serves as both the archive and the firm's name.
    EXPECT_EQ(aziende[0].Archivio, QStringLiteral("ALFA.gdb"));
    EXPECT_EQ(aziende[0].Azienda, QStringLiteral("ALFA.gdb"));
    // The missing firm list was reported.
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Testi().first().startsWith(QStringLiteral("Impossibile aprire l'archivio del gestionale.")));

    // The folder comuni has a list, so code and name now come from it. The size of 1 also shows
    // that the firm found before was replaced and not added to.
    percorso = Archivi::Cartella() + QStringLiteral("comuni");
    // Drops the report of the missing list, so that the last check covers the second load alone.
    host.Mostrati.clear();
    ASSERT_TRUE(CaricaArchiviGestionale({}, percorso, aziende, AvanzamentoPortingNullo()));
    ASSERT_EQ(aziende.size(), 1);
    EXPECT_EQ(aziende[0].Codice, QStringLiteral("001"));
    EXPECT_EQ(aziende[0].Azienda, QStringLiteral("Studio Rossi snc"));
    EXPECT_EQ(aziende[0].Archivio, QStringLiteral("DITTA001.GDB"));
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

// Adds the program's own database to the Firebird archives, because the export gathers its
// subjects in a work table there before writing the sheet.
class DbGestionale : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        RICHIEDI_ARCHIVI();
        ASSERT_TRUE(archivio.Apri());
        ASSERT_TRUE(cartella.isValid());
        // Report and sheet are written here. The final slash is needed, as file names are appended
        // directly to this path.
        PrgConf.Dirs.Porting = cartella.path() + QLatin1Char('/');
    }
    TAvviata avviata;
    TMessaggiScriptati host;
    TSegretiProva segreti;
    TArchivioTest archivio;
    QTemporaryDir cartella;
};

TEST_F(DbGestionale, SoggettiDellAziendaNelFoglioEScartatiNelReport)
{
    QList<TAziendaGestionale> aziende{{true, "001", "Studio Rossi snc", "", "DITTA001.GDB", ""}};
    const auto esito = EsportaAnagraficaGestionale({}, Archivi::Cartella() + QStringLiteral("comuni/"), aziende,
                                                   AvanzamentoPortingNullo());
    EXPECT_TRUE(esito.Completata);
    EXPECT_EQ(esito.Anagrafiche, 4);
    // Six subjects were read: the four exported above plus the two rejected ones listed in the
    // report.
    EXPECT_EQ(aziende[0].Elaborate, QStringLiteral("Anagrafiche: 6"));
    EXPECT_EQ(host.Testi(), (QStringList{"Operazione di esportazione completata"}));
    // The work table must not outlive the export.
    EXPECT_FALSE(EsisteTabella(TabellaAnagraficaPorting, false));
    ASSERT_FALSE(esito.FileReport.isEmpty());
    EXPECT_TRUE(QFile::exists(esito.FileReport));
    EXPECT_TRUE(esito.FileReport.startsWith(PrgConf.Dirs.Porting + QStringLiteral("ReportGestionale_")));

    // Two opening lines, the heading of the rejected subjects and nine lines for the two subjects
    // themselves make twelve.
    ASSERT_EQ(esito.Report.size(), 12);
    EXPECT_EQ(esito.Report.mid(0, 2), (QStringList{"Anagrafiche riportate: 4", ""}));
    EXPECT_TRUE(esito.Report[2].startsWith(QStringLiteral("Le seguenti anagrafiche non verranno riportate: ")));
    // ABC-1234567 is not a valid code, and VRDLGU70B02F205 has 15 characters where a personal tax
    // code has 16. Each rejected subject is listed under its firm's archive.
    EXPECT_EQ(esito.Report.mid(3), (QStringList{"", "", "Azienda: DITTA001.GDB", "   ABC-1234567; ABC-1234567; SCARTATA; ; ; ; ROMA", "",
                                                "", "Azienda: DITTA001.GDB", "   VRDLGU70B02F205; ; C3; CORTO; VIA A; 10100; TORINO",
                                                ""}));
    TFileXLS xls;
    ASSERT_TRUE(xls.Create(NomeFileLavoroPorting(TabellaAnagraficaPorting, true)));
    // Finds a sheet column by name, so the checks do not depend on the column order. The index is
    // used as the sheet's column number, so the search starts from 1; -1 means that there is no
    // such column.
    const auto colonna = [](const char *nome) {
        const auto &c = ColonneRecordPorting();
        for (int i = 1; i < c.size(); ++i)
            if (c[i].Nome == QLatin1String(nome))
                return i;
        return -1;
    };
    struct Atteso {
        // In each row either cognome or ragione is empty, for companies and persons in turn.
        // slComune is checked against two columns.
        const char *cf, *piva, *tipo, *cognome, *ragione, *nascita, *email, *slComune;
    } attesi[] = {
        {"01234567897", "01234567897", "6", "", "ALFA COSTRUZIONI DI ROSSI MARIO E BIANCHI GIUSEPPE SOCIETA I", "", "", "MILANO"},
        {"0123456789A", "", "7", "", "BETA SRL", "", "", "TORINO"},
        {"RSSMRA80A01H501U", "", "6", "ROSSI", "", "31/01/1980", "", ""},
        {"VRDLGU70B02F205X", "", "7", "VERDI", "", "02/02/1970", "luigi@example.org", ""},
    };
    // One header row and four subjects.
    ASSERT_EQ(xls.GetRowCount(), 5);
    // Rows count from 1 and the first is the header, so subject 0 is on row 2 and subject 3 on row
    // 5.
    for (int r = 0; r < 4; ++r) {
        const auto &a = attesi[r];
        EXPECT_EQ(xls.ReadText(r + 2, colonna("CodiceFiscale")), QLatin1String(a.cf)) << r;
        EXPECT_EQ(xls.ReadText(r + 2, colonna("PartitaIva")), QLatin1String(a.piva)) << a.cf;
        EXPECT_EQ(xls.ReadText(r + 2, colonna("TipoSoggetto")), QLatin1String(a.tipo)) << a.cf;
        EXPECT_EQ(xls.ReadText(r + 2, colonna("Cognome")), QLatin1String(a.cognome)) << a.cf;
        EXPECT_EQ(xls.ReadText(r + 2, colonna("RagioneSociale")), QLatin1String(a.ragione)) << a.cf;
        // The sheet shows day, month and year with slashes: the date read from Firebird as
        // 19700202 appears as 02/02/1970.
        EXPECT_EQ(xls.ReadText(r + 2, colonna("DataNascita")), QLatin1String(a.nascita)) << a.cf;
        EXPECT_EQ(xls.ReadText(r + 2, colonna("Email")), QLatin1String(a.email)) << a.cf;
        EXPECT_EQ(xls.ReadText(r + 2, colonna("SL_Comune")), QLatin1String(a.slComune)) << a.cf;
        // The same town is expected in both columns, and where one is empty so is the other.
        EXPECT_EQ(xls.ReadText(r + 2, colonna("DF_Comune")), QLatin1String(a.slComune)) << a.cf;
    }
}

} // namespace

namespace {

// Asks for a stop the first time the export checks, so the interruption comes as early as it can.
class TFermaSubito : public TAvanzamentoPorting {
public:
    void Pannello(int, const QString &) override {}
    bool Interrotto() override { return true; }
};

TEST_F(DbGestionale, UnoStopNonLasciaLaTabellaDiLavoro)
{
    QList<TAziendaGestionale> aziende{{true, "001", "Studio Rossi snc", "", "DITTA001.GDB", ""}};
    TFermaSubito ferma;
    const auto esito = EsportaAnagraficaGestionale({}, Archivi::Cartella() + QStringLiteral("comuni/"), aziende, ferma);
    // Both flags are checked, because an interrupted export must not also be reported as
    // completed.
    EXPECT_TRUE(esito.Interrotta);
    EXPECT_FALSE(esito.Completata);
    EXPECT_EQ(host.Testi(), (QStringList{"Operazione di esportazione interrotta dall'utente"}));
    // The cleanup has to take place on this early exit too, or the next export would find an old
    // work table.
    EXPECT_FALSE(EsisteTabella(TabellaAnagraficaPorting, false));
    // No sheet may be left either, since it could be taken for a finished export.
    EXPECT_FALSE(QFile::exists(NomeFileLavoroPorting(TabellaAnagraficaPorting, true)));
}

} // namespace
