// The control run with a stub in place of Java: the stub records its arguments and working folder
// and writes the diagnosis and the scripted outcome text; the verdict follows the outcome's phrases.
#include "foundation/core/file/operazionifile.h"
#include "telematic/core/controlli/controllotelematico.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/controlli/regolecontrolli.h"
#include "foundation/core/configurazione/descrittoreedizione.h"

#include "archiviocontrolli.h"
#include "support/testsupport.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The phrase with a count in columns 39-40.
QString conConteggio(const QString &frase, const QString &conteggio)
{
    // Padding to 38 characters and cutting there puts the count in the same columns whatever the
    // length of the phrase. "Totale dichiarazioni elaborate:" has 31 characters and gets 7 blanks;
    // "  di cui scartate per errori bloccanti:" has 39 and loses its colon.
    return (frase + QString(38, u' ')).left(38) + conteggio;
}

// A file that cannot be opened reads as an empty text. The tests use this to recognise that the
// stub never ran, since its log is then missing.
QString testoDelFile(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// An outcome that passes: 12 declarations processed and none rejected.
const QString Superato = conConteggio(QStringLiteral("Totale dichiarazioni elaborate:"), QStringLiteral("12")) + u'\n' +
                         conConteggio(QStringLiteral("  di cui scartate per errori bloccanti:"), QStringLiteral(" 0")) + u'\n';

// The control modules of the edition's supply as the update recorded them, the stub in place of
// Java, a supply file of three records in the folder of files not yet controlled.
class DbControlloTelematico : public ::testing::Test {
protected:
    void SetUp() override
    {
        RICHIEDI_BACKEND();
        ASSERT_TRUE(archivio.Prepara());
        Controlli = PrgConf.Dirs.ControlliTelematici;
        // The blank in the folder name checks that the program path is passed whole. The stub
        // keeps its files beside itself under this name: .log gets one argument per line and "--"
        // after each run, .pwd the working folder. If present, .wri is the outcome that the
        // display step copies to the .WRI file, and .dorme makes the stub sleep.
        Java = archivio.cartella.path() + QStringLiteral("/java finto/java");
        QDir().mkpath(QFileInfo(Java).absolutePath());
        // class is the fifth argument: the control writes the diagnosis, the display the outcome
        ASSERT_TRUE(ScriviFileProva(Java,
                                    "#!/bin/sh\n"
                                    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.log\"; done\n"
                                    "echo -- >> \"$0.log\"\npwd > \"$0.pwd\"\n"
                                    "[ -f \"$0.dorme\" ] && exec sleep 30\n"
                                    "case \"$5\" in\n"
                                    "  *Diagnostico) [ -f \"$0.wri\" ] && cp \"$0.wri\" \"${6%.DGN}.WRI\" ;;\n"
                                    "  *) : > \"$7\" ;;\n"
                                    "esac\nexit 0\n",
                                    true));
        // The setting makes the control start the stub instead of an installed Java. It is stored
        // outside the fixture, so TearDown removes it.
        QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).setValue(QStringLiteral("ControlliTelematici/Java"), Java);
        // The stub never opens the archives, so a few bytes are enough; only their names and
        // fingerprints count.
        ASSERT_TRUE(ScriviFileProva(Controlli + QStringLiteral("controlli_rsp25.jar"), "PK\x03\x04 controllo"));
        ASSERT_TRUE(ScriviFileProva(Controlli + QStringLiteral("comuni.jar"), "PK\x03\x04 comuni"));
        // The fingerprints are computed from the files on disk, so both archives must be written
        // before this row is inserted.
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, descrizione, nomejar, classecontrollo, classevisualizza, "
                                             "impronte) values (\"" EDIZIONE_FORNITURA "\", \"Redditi SP\", \"controlli_rsp25.jar;comuni.jar\", "
                                             "\"it.agenzia.rsp25.Controllo\", \"it.agenzia.rsp25.Diagnostico\", \"%2\")")
                                  .arg(TArchivioControlli::Tabella(),
                                       ImpronteArchivi(Controlli, {QStringLiteral("controlli_rsp25.jar"),
                                                                   QStringLiteral("comuni.jar")}))));
        Fornitura = PrgConf.Dirs.TelematiciTemp + QStringLiteral(EDIZIONE_FORNITURA " prova.tel");
        // Three records are the smallest supply used here that gets controlled; a file of two is
        // refused in a later test.
        ASSERT_TRUE(ScriviFileProva(Fornitura, QByteArray(3 * 1900, ' ')));
        PrgConf.Impostazioni.Globale.ControlloTelematico = true;
        PrgConf.Impostazioni.Utente.VisualizzatorePdf = QStringLiteral("true");
        // Drops what the preparation may have shown, so the tests can count messages from zero.
        host.Mostrati.clear();
    }
    // Program configuration and stored settings outlive the fixture object, so they are put back
    // here for the tests that follow.
    void TearDown() override
    {
        PrgConf.Impostazioni.Globale.ControlloTelematico = false;
        PrgConf.Impostazioni.Utente.VisualizzatorePdf.clear();
        QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).remove(QStringLiteral("ControlliTelematici"));
    }
    // The supply path without its extension. The .DGN, .DCM and .WRI files of a run are all named
    // from it.
    QString Base() const { return PrgConf.Dirs.TelematiciTemp + QStringLiteral(EDIZIONE_FORNITURA " prova"); }
    // The stub appends to its log, so the list holds the arguments of every start made so far in
    // the test, and it is empty if nothing was started.
    QStringList Argomenti() const { return testoDelFile(Java + QStringLiteral(".log")).split(u'\n', Qt::SkipEmptyParts); }

    TMessaggiScriptati host;
    TArchivioControlli archivio;
    QString Controlli, Java, Fornitura;
};

} // namespace

TEST(ControlloTelematico, RegoleDelleFrasiDellEsito)
{
    // An outcome of 1 means passed and 0 means errors. The pairs with " 0" and "10" show that both
    // columns of the count matter: a total of 10 is not zero, and 10 rejected declarations are not
    // none. Upper and lower case are equivalent, and the phrase on blocking errors counts only
    // with its final full stop. Without any known phrase the verdict is passed, so a missing
    // outcome has to be noticed before these rules are applied.
    struct {
        QStringList righe;
        int esito;
    } casi[] = {
        {{conConteggio(QStringLiteral("Totale dichiarazioni elaborate"), QStringLiteral("12"))}, 1},
        {{conConteggio(QStringLiteral("Totale dichiarazioni elaborate"), QStringLiteral(" 0"))}, 0},
        {{conConteggio(QStringLiteral("Totale dichiarazioni elaborate"), QStringLiteral("10"))}, 1},
        {{conConteggio(QStringLiteral("scartate per errori bloccanti:"), QStringLiteral(" 0"))}, 1},
        {{conConteggio(QStringLiteral("Scartate per errori bloccanti:"), QStringLiteral("10"))}, 0},
        {{conConteggio(QStringLiteral("scartate per errori bloccanti:"), QStringLiteral(" 1"))}, 0},
        {{QStringLiteral("scartate per errori bloccanti:")}, 0},  // too short to read a zero
        {{conConteggio(QStringLiteral("SCARTATE PER NON RISPONDENZA"), QStringLiteral(" 0"))}, 1},
        {{conConteggio(QStringLiteral("scartate per non rispondenza"), QStringLiteral(" 2"))}, 0},
        {{QStringLiteral("  Motivi di Scarto")}, 0},
        {{QStringLiteral("presenza di errori bloccanti.")}, 0},
        {{QStringLiteral("presenza di errori bloccanti")}, 1},
        {{QStringLiteral("Messaggio di errore: file illeggibile")}, 0},
        {{QStringLiteral("motivi di scarto"), conConteggio(QStringLiteral("Totale dichiarazioni elaborate"), QStringLiteral("12"))}, 0},
        {{}, 1},
    };
    for (const auto &c : casi)
        EXPECT_EQ(VerificaEsitoControlloRighe(c.righe), c.esito) << c.righe.join(u'/').toStdString();
}

TEST_F(DbControlloTelematico, ControlloSuperatoConIModuliRegistrati)
{
    // the installation's support archive, as the installation recorded it
    ASSERT_TRUE(ScriviFileProva(Controlli + QStringLiteral("SuppTelem.jar"), "PK\x03\x04 supporto"));
    // The recorded fingerprint must match the file, or the support archive would be refused and
    // the control would not start.
    QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali"))
        .setValue(QStringLiteral("ControlliTelematici/ImprontaSuppTelem"), ImprontaFile(Controlli + QStringLiteral("SuppTelem.jar")));
    // The stub copies this text to the .WRI file only when started with the display class, so a
    // positive verdict also proves that the second step ran.
    ASSERT_TRUE(ScriviFileProva(Java + QStringLiteral(".wri"), Superato.toUtf8()));
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloSuperato);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();

    // separate arguments, the path with blanks whole; three archives in the class path
    const QString cp = QStringLiteral("SuppTelem.jar:controlli_rsp25.jar:comuni.jar");
    // The log shows two runs in order. The control class receives the supply file, the .DGN and
    // the .DCM; the display class receives only the .DGN, which the first run created.
    EXPECT_EQ(Argomenti(),
              QStringList({QStringLiteral("-Xms30M"), QStringLiteral("-Xmx800M"), QStringLiteral("-cp"), cp,
                           QStringLiteral("it.agenzia.rsp25.Controllo"), Fornitura, Base() + QStringLiteral(".DGN"),
                           Base() + QStringLiteral(".DCM"), QStringLiteral("--"), QStringLiteral("-Xms30M"),
                           QStringLiteral("-Xmx800M"), QStringLiteral("-cp"), cp, QStringLiteral("it.agenzia.rsp25.Diagnostico"),
                           Base() + QStringLiteral(".DGN"), QStringLiteral("--")}));
    // The class path holds bare file names, so the process must start in the folder of the control
    // modules to find them. The slash is added because pwd prints the folder without one.
    EXPECT_EQ(testoDelFile(Java + QStringLiteral(".pwd")).trimmed() + u'/', Controlli);
    // The batch file uses CR LF line ends, and its second line repeats the display command with
    // the diagnosis path in quotes.
    const QStringList bat = testoDelFile(Controlli + QStringLiteral("ESEGUI.BAT")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(bat.size(), 2);
    EXPECT_EQ(bat[1], Java + QStringLiteral(" -Xms30M -Xmx800M -cp ") + cp + QStringLiteral(" it.agenzia.rsp25.Diagnostico \"") +
                          Base() + QStringLiteral(".DGN\""));
    // A successful control also leaves a PDF of the outcome, which must not be empty.
    EXPECT_GT(GetDimensioneFile(PrgConf.Dirs.Temp + QStringLiteral("Controlli.PDF")), 0);

    // errors found
    ASSERT_TRUE(ScriviFileProva(Java + QStringLiteral(".wri"), (Superato + QStringLiteral("MOTIVI DI SCARTO\n")).toUtf8()));
    // The totals still read 12 processed and 0 rejected; the added line on the reasons for
    // rejection is enough to turn the verdict.
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloErrori);
}

TEST_F(DbControlloTelematico, SenzaEsitoNuovoNonValeQuelloVecchio)
{
    // an outcome of an earlier run lies in the folder; this run's programs write none
    ASSERT_TRUE(ScriviFileProva(Base() + QStringLiteral(".WRI"), Superato.toUtf8()));
    // There is no .wri file beside the stub, so the display step writes no outcome. If the old
    // file were read, its text would give a false pass.
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloNonEseguito);
    // The old outcome must be gone even though no new one replaced it.
    EXPECT_FALSE(QFile::exists(Base() + QStringLiteral(".WRI")));
    ASSERT_EQ(host.Mostrati.size(), 1);
    // Only the first two lines are compared here, the failure and the name of the missing file
    // without its folder.
    EXPECT_EQ(host.Mostrati[0].Contenuto.section(QStringLiteral("\r\n"), 0, 1),
              QStringLiteral("File diagnostico non trovato\r\nNome File: " EDIZIONE_FORNITURA " prova.WRI"));
    EXPECT_TRUE(host.Mostrati[0].Contenuto.endsWith(QStringLiteral("Telematico \u2192 File telematici \u2192 \"file NON controllati\"")));
}

TEST_F(DbControlloTelematico, NienteProcessoQuandoNonSiPuoControllare)
{
    // control switched off: passed at once
    PrgConf.Impostazioni.Globale.ControlloTelematico = false;
    // With the control switched off the verdict is passed without a process.
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloSuperato);
    // The control must be switched on again, or the cases below would pass without testing
    // anything.
    PrgConf.Impostazioni.Globale.ControlloTelematico = true;
    // no path; header and trailer only
    EXPECT_EQ(EseguiControlloTelematico(QString(), QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloErrori);
    ASSERT_TRUE(ScriviFileProva(Fornitura, QByteArray(3800, ' ')));
    // 3800 bytes are two records of 1900, which leaves no room for a declaration between header
    // and trailer.
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloErrori);
    // An empty path and a file without declarations are refused silently, unlike the cases that
    // follow.
    EXPECT_TRUE(host.Mostrati.isEmpty());
    // The file gets its three records back so that the next cases reach the search for the control
    // module.
    ASSERT_TRUE(ScriviFileProva(Fornitura, QByteArray(3 * 1900, ' ')));

    // no row for the code
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral("RPF25")), EsitoControlloNonEseguito);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Programma di controllo non trovato\r\nVersione " EDIZIONE_ANNO)));

    // an archive changed since it was downloaded
    ASSERT_TRUE(ScriviFileProva(Controlli + QStringLiteral("comuni.jar"), "PK\x03\x04 altro"));
    // The row still holds the fingerprint of the former content of comuni.jar, so the changed file
    // no longer matches.
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloNonEseguito);
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_TRUE(host.Mostrati[1].Contenuto.startsWith(QStringLiteral("Il modulo di controllo non corrisponde")));

    // a class name that is not one
    ASSERT_TRUE(EseguiSQL(QStringLiteral("update %1 set classecontrollo = \"Controllo -jar x\" where key1 = \"" EDIZIONE_FORNITURA "\"")
                              .arg(TArchivioControlli::Tabella())));
    // comuni.jar is still the changed one, yet the message is about the program and not about the
    // archive: the class name is checked before the fingerprints. The blanks and the option in the
    // name must not reach the command line.
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloNonEseguito);
    ASSERT_EQ(host.Mostrati.size(), 3);
    EXPECT_TRUE(host.Mostrati[2].Contenuto.startsWith(QStringLiteral("Programma di controllo non valido")));
    // The log collects every start of the test, so one check at the end covers all the cases
    // above.
    EXPECT_TRUE(Argomenti().isEmpty());  // nothing was started
}

// The support archive stands first on the class path, so a file of its name that the installation
// did not record would shadow the checked modules: it is refused and nothing runs. Without it the
// class path holds the checked modules only.
TEST_F(DbControlloTelematico, SupportoNonControllatoRifiutato)
{
    // A passing outcome is ready, so if the stub did run the verdict would be positive and the
    // test would fail.
    ASSERT_TRUE(ScriviFileProva(Java + QStringLiteral(".wri"), Superato.toUtf8()));
    ASSERT_TRUE(ScriviFileProva(Controlli + QStringLiteral("SuppTelem.jar"), "PK\x03\x04 messo da altri"));
    for (const QString &registrata : {QString(), QString(64, u'0')}) {
        QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).setValue(QStringLiteral("ControlliTelematici/ImprontaSuppTelem"), registrata);
        // Clearing the messages on each pass lets the check below expect exactly one.
        host.Mostrati.clear();
        EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloNonEseguito);
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Il modulo di supporto dei controlli non corrisponde")));
        EXPECT_TRUE(Argomenti().isEmpty());
    }
    // The support archive is optional: once the file is gone, the setting left by the loop no
    // longer matters and the control runs.
    QFile::remove(Controlli + QStringLiteral("SuppTelem.jar"));
    host.Mostrati.clear();
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloSuperato);
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'\n').toStdString();
    // The size is asserted first because the next line reads the fourth argument, the class path
    // that follows -cp.
    ASSERT_GE(Argomenti().size(), 4);
    EXPECT_EQ(Argomenti()[3], QStringLiteral("controlli_rsp25.jar:comuni.jar"));
}

TEST_F(DbControlloTelematico, DueRigheDelCodiceNonSonoUnProgramma)
{
    // a table without its unique index holding the code twice
    ASSERT_TRUE(EliminaTabella(TArchivioControlli::Tabella()));
    ASSERT_TRUE(CreaTabellaDaIdRes(IdResControlli, {}, {}, false, false));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, nomejar) values (\"" EDIZIONE_FORNITURA "\", \"comuni.jar\")")
                                  .arg(TArchivioControlli::Tabella())));
    // With two rows for one code neither is chosen, and the user gets the same message as when
    // there is no row.
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloNonEseguito);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].Contenuto.startsWith(QStringLiteral("Programma di controllo non trovato\r\nVersione " EDIZIONE_ANNO)));
    EXPECT_TRUE(Argomenti().isEmpty());
}

// A control module that is not there: the message names the Agency's module of the supply (or its
// missing file), the folder where "Aggiorna Controlli" puts it, the Java that runs it or where Java
// was looked for, and says that the file stays among those not controlled. Nothing is started.
TEST_F(DbControlloTelematico, ModuloMancanteDiceQualeDoveEDoveRestaIlFile)
{
    // The message shows the folder with the separators of the system, so the expected text is
    // converted in the same way.
    const QString cartella = QDir::toNativeSeparators(Controlli);
    // Both messages checked below end with this sentence, whichever part of the module is missing.
    const QString restaIlFile = QStringLiteral("Il file " EDIZIONE_FORNITURA " prova.tel non è stato controllato: resta tra i file non "
                                               "controllati (Telematico \u2192 File telematici \u2192 \"file NON controllati\") e va "
                                               "controllato prima dell'invio.");
    const QString cercaJava = QStringLiteral("Java, che esegue il modulo, non è installato: il programma lo cerca in JAVA_HOME e nelle "
                                             "cartelle del PATH (pacchetto default-jre).");
    // no Java anywhere: neither the setting, nor JAVA_HOME, nor the search path
    QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).remove(QStringLiteral("ControlliTelematici/Java"));
    // The environment belongs to the whole test process, so its values are saved before they are
    // changed.
    const QByteArray path = qgetenv("PATH"), javaHome = qgetenv("JAVA_HOME");
    // The stub lies in a subfolder of this folder, not directly in it, so a search through PATH or
    // JAVA_HOME finds no Java.
    qputenv("PATH", QFile::encodeName(archivio.cartella.path()));
    qputenv("JAVA_HOME", QFile::encodeName(archivio.cartella.path()));
    // Without rows no module is recorded for the supply, which gives the first form of the
    // message.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("delete from %1").arg(TArchivioControlli::Tabella())));
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloNonEseguito);
    // The environment is restored before the message is checked, because a failed ASSERT leaves
    // the function at once.
    qputenv("PATH", path);
    // qgetenv returns a null array for a variable that was not set, and such a variable must be
    // removed again rather than set to an empty text.
    if (javaHome.isNull())
        qunsetenv("JAVA_HOME");
    else
        qputenv("JAVA_HOME", javaHome);
    ASSERT_EQ(host.Mostrati.size(), 1);
    // The whole text is compared, so the order of the lines and the empty ones between the parts
    // count too.
    EXPECT_EQ(host.Mostrati[0].Contenuto,
              RigheCrLf({QStringLiteral("Programma di controllo non trovato"), QStringLiteral("Versione " EDIZIONE_ANNO), QString(),
                         QStringLiteral("Non è installato il modulo di controllo dell'Agenzia delle Entrate per la fornitura " EDIZIONE_FORNITURA
                                        " (" EDIZIONE_TITOLO " " EDIZIONE_ANNO ")."),
                         QStringLiteral("I moduli si installano con \"Aggiorna Controlli\" (Telematico \u2192 Telematici), che li scarica "
                                        "nella cartella:"),
                         cartella, cercaJava, QString(), restaIlFile}));

    // the module recorded, one of its files gone from the folder; Java found
    QSettings(QStringLiteral("Marendil"), QStringLiteral("Fiscali")).setValue(QStringLiteral("ControlliTelematici/Java"), Java);
    // The row must be inserted while comuni.jar still exists, because its fingerprint is computed
    // from the file.
    ASSERT_TRUE(EseguiSQL(QStringLiteral("insert into %1 (key1, nomejar, classecontrollo, classevisualizza, impronte) values "
                                         "(\"" EDIZIONE_FORNITURA "\", \"controlli_rsp25.jar;comuni.jar\", \"it.agenzia.rsp25.Controllo\", "
                                         "\"it.agenzia.rsp25.Diagnostico\", \"%2\")")
                              .arg(TArchivioControlli::Tabella(), ImpronteArchivi(Controlli, {QStringLiteral("controlli_rsp25.jar"),
                                                                                            QStringLiteral("comuni.jar")}))));
    // Now the row is valid and only the file is missing, which gives the second form of the
    // message, with the name of the archive.
    ASSERT_TRUE(QFile::remove(Controlli + QStringLiteral("comuni.jar")));
    host.Mostrati.clear();
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloNonEseguito);
    ASSERT_EQ(host.Mostrati.size(), 1);
    // The message is split into lines so that the ones of interest are checked whole, without
    // fixing the rest of the text.
    const QStringList righe = host.Mostrati[0].Contenuto.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(righe.contains(QStringLiteral("Manca il file del modulo di controllo dell'Agenzia delle Entrate per la fornitura "
                                              EDIZIONE_FORNITURA ": comuni.jar.")))
        << host.Mostrati[0].Contenuto.toStdString();
    EXPECT_TRUE(righe.contains(cartella));
    // Since Java is found this time, the message gives its path in place of the advice on where it
    // is looked for.
    EXPECT_TRUE(righe.contains(QStringLiteral("Java, che esegue il modulo: ") + Java));
    EXPECT_EQ(righe.last(), restaIlFile);
    EXPECT_TRUE(Argomenti().isEmpty());
}

TEST_F(DbControlloTelematico, InterrottoDallUtente)
{
    // With this file the stub sleeps for 30 seconds, so the process is still running when the wait
    // reports the interruption.
    ASSERT_TRUE(ScriviFileProva(Java + QStringLiteral(".dorme"), ""));
    // A passing outcome is ready but must not be reached: the interruption comes during the
    // control step, before the display step could copy it.
    ASSERT_TRUE(ScriviFileProva(Java + QStringLiteral(".wri"), Superato.toUtf8()));
    class TAttesaSubitoInterrotta : public TAttesaInterrompibile {
    public:
        // The user is taken to have interrupted from the first time the wait asks.
        bool Interrotto() override { return true; }
    };
    TFinestreTelematico f;
    // The control obtains its wait object from this function, so the test can replace the window
    // without showing one.
    f.AttesaInterrompibile = [](const QString &) { return std::make_unique<TAttesaSubitoInterrotta>(); };
    ImpostaFinestreTelematico(f);
    EXPECT_EQ(EseguiControlloTelematico(Fornitura, QStringLiteral(EDIZIONE_FORNITURA)), EsitoControlloNonEseguito);
    // The registered windows are global, so the replacement is removed before the checks and does
    // not affect later tests.
    ImpostaFinestreTelematico({});
    // The interruption is the only message: it must not be followed by the one on the missing
    // diagnosis.
    EXPECT_EQ(host.Testi(), QStringList{QStringLiteral("Operazione interrotta")});
    // No outcome file shows that the display step did not run after the interruption.
    EXPECT_FALSE(QFile::exists(Base() + QStringLiteral(".WRI")));
}
