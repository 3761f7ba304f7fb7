/*
 * Checks how a caught exception becomes a dialog, a log entry, a list of hints and an error code,
 * and how errors are raised, masked and used to end the program. Most tests first build
 * TAmbienteRapporti, then a host that records the dialogs, and call the reporter from inside a
 * catch block, because it takes the exception from the running handler and not as an argument.
 * PrgConf, the application flags and the installed callbacks are global, so a test that changes
 * them has to put them back for the next one.
 */
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "aiutitest.h"
#include "support/testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {
// Reports and dialog texts use this line ending whatever the platform, so expected texts are
// joined with it and never with a bare newline.
const QString CRLF = QStringLiteral("\r\n");

// A started program with a known identity and a log in a temporary folder.
struct TAmbienteRapporti {
    // Deleted with its contents when the environment goes out of scope, so the log has to be read
    // while the environment is alive.
    QTemporaryDir cartella;
    TAmbienteRapporti()
    {
        // The reset has to come before the assignments, or it would undo the identity that the
        // expected reports spell out.
        PulisciPrgConf();
        PrgConf.AppInfo.Titolo = QStringLiteral("Società di Persone - " EDIZIONE_ANNO);
        PrgConf.AppInfo.UserName = QStringLiteral("mrossi");
        PrgConf.AppInfo.NomeComputer = QStringLiteral("studio1");
        PrgConf.AppInfo.Build = QStringLiteral("25.0.1.0");
        PrgConf.AppInfo.Windows64 = true;
        // Only the path matters, as the report prints it; the folder itself is not created here.
        PrgConf.Dirs.Temp = cartella.path() + QStringLiteral("/tmp/");
        PrgConf.NomeFileLogEccezioni = cartella.filePath(QStringLiteral("ErrorLog_KQW_" EDIZIONE_ANNO ".txt"));
        // This flag picks the form of the report: with it set an error gives a full dialog and a
        // log entry, without it a plain message box and no log.
        ApplicazioneAvviata = true;
        ApplicazioneInChiusura = false;
    }
    // Leaves the globals as for a program not yet started. The body runs before the members are
    // destroyed, so PrgConf is reset before the folder it pointed to disappears.
    ~TAmbienteRapporti()
    {
        ApplicazioneAvviata = false;
        PulisciPrgConf();
    }
    // Returns raw bytes because the log is Windows-1252, not UTF-8. A log that can't be opened
    // gives an empty array, so a check for some text fails instead of crashing.
    QByteArray Log() const
    {
        QFile f(PrgConf.NomeFileLogEccezioni);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The database layer's error, as the reporter recognises it by its class name.
class EUniErrorProva : public EEccezione {
public:
    using EEccezione::EEccezione;
    // Only the name differs from the base class. The inherited constructors supply message and
    // code, so EUniErrorProva("x", 1205) lets a test expect 1205 back.
    QString NomeClasse() const override { return QStringLiteral("EUniError"); }
};

// Expected system section of a log entry, where empty strings stand for blank lines. It reads
// PrgConf.Dirs.Temp, so it must be called while a TAmbienteRapporti is alive; the build number and
// "64Bit: Si" follow from the values set there.
QStringList bloccoSistema()
{
    return {QString(), QStringLiteral("***Informazioni di sistema***"), QString(), QStringLiteral("Ver. lib. 04.12.2023"),
            QStringLiteral("Ambiente di lavoro ver: "), QString(), QStringLiteral("Sistema operativo"),
            QStringLiteral("Nome prodotto: ") + QSysInfo::prettyProductName(), QStringLiteral("ServicePack: "),
            QStringLiteral("64Bit: Si"), QString(), QStringLiteral("Versione applicazione: 25.0.1.0"),
            QStringLiteral("Percorso applicazione: ") + QCoreApplication::applicationFilePath().toLower(),
            QStringLiteral("Percorso temp: ") + QFileInfo(PrgConf.Dirs.Temp).absoluteFilePath(), QString()};
}

// Frames one log entry: 50 hash signs, a blank line, the rows, then three line ends. The first of
// the three closes the last row and the others leave two blank lines; if the last row is itself
// empty, as in bloccoSistema, one more blank line shows.
QString bloccoLog(const QStringList &righe)
{
    return QString(50, QLatin1Char('#')) + CRLF + CRLF + righe.join(CRLF) + CRLF + CRLF + CRLF;
}
} // namespace

// Two silent cases. The first call has no exception in flight, the second finds an EAbort, which
// means a deliberate stop and not an error. Neither may show a dialog or even create the log file.
TEST(Eccezioni, FuoriDaUnGestoreOAbortNienteRapporto)
{
    TAmbienteRapporti ambiente;
    TMessaggiScriptati host;
    ViewEccezioneTesto(QStringLiteral("F"), QString());
    try {
        throw EAbort();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("F"), QString());
    }
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_FALSE(QFile::exists(PrgConf.NomeFileLogEccezioni));
}

// Writes two reports to the same log, one outside any event and one from inside an event callback.
// The comparison covers the whole file, so it also proves that the second entry is appended and
// that only it carries the event parameters.
TEST(Eccezioni, DueRapportiNelLogComeAttesi)
{
    TAmbienteRapporti ambiente;
    TMessaggiScriptati host;
    try {
        // The blanks around the text are deliberate: dialog and log must both show it trimmed.
        throw EFCreateError(QStringLiteral("  Impossibile creare il file: /x/a.txt  "));
    } catch (...) {
        ViewEccezione(QStringLiteral("SafeCreaFile"), {QStringLiteral("Nome file: /x/a.txt")});
    }
    // The exception is caught inside the callback, so the report is made while the event is still
    // in progress. Caught after CallHandleEvent had returned, it would have no event parameters to
    // print.
    ImpostaCallbackEdizione([](quint32, int, int, THandleEventParams &) {
        try {
            GeneraEccezione(QStringLiteral("Divisione per zero"), QStringLiteral("Calcola"));
        } catch (...) {
            ViewEccezione(QStringLiteral("CalcolaRN"), {QStringLiteral("Nome tabella: tbl_rn"), QStringLiteral("SQL: select 1")});
        }
        return 0;
    });
    THandleEventParams p;
    // The numbers come back in the second report: 22 as wParam, 3 as lParam, and MSG_CALCOLO as
    // 92.
    CallHandleEvent(MSG_CALCOLO, 22, 3, p);
    // The callback is global, and an empty one removes it so that later tests don't run this
    // lambda.
    ImpostaCallbackEdizione({});

    // Fatal on purpose, since the lines below index into the list.
    ASSERT_EQ(host.Mostrati.size(), 2);
    const TRichiestaDialogo &d = host.Mostrati[0];
    EXPECT_FALSE(d.MessageBox);
    EXPECT_EQ(d.Titolo, QStringLiteral("Società di Persone - " EDIZIONE_ANNO));
    EXPECT_EQ(d.Istruzione, QStringLiteral("Errore"));
    EXPECT_EQ(d.Icona, TIconaDialogo::Errore);
    EXPECT_EQ(d.Contenuto, QStringLiteral("Impossibile creare il file: /x/a.txt"));
    EXPECT_EQ(d.TestoEspandi, QStringLiteral("Più informazioni"));
    EXPECT_EQ(d.TestoComprimi, QStringLiteral("Meno informazioni"));
    EXPECT_TRUE(d.BottoneOk);
    ASSERT_EQ(d.Bottoni.size(), 1);
    // 100 is the identifier a host answers with to ask for the detail, as
    // DettaglioMostraIlRapportoNelMemo does.
    EXPECT_EQ(d.Bottoni[0], (TBottoneDialogo{100, QStringLiteral("Dettaglio")}));
    EXPECT_TRUE(d.SempreInPrimoPiano);
    const QStringList suggerimenti = {
        QStringLiteral("Questo errore si verifica per i seguenti motivi"), QStringLiteral("Nome file non valido"),
        QStringLiteral("Attributo del file impostato a sola lettura"),
        QStringLiteral("Verificare i diritti di lettura/scrittura del Server di rete"),
        QStringLiteral("Antivirus che interferisce con gli attributi del file (Provare a disabilitare l'antivirus)")};
    // In the dialog each label stands on its own line with the value below it, while the log puts
    // both on one line. Each label keeps a blank before the line end, and that blank is part of
    // the expected text.
    EXPECT_EQ(d.Dettagli, QStringLiteral("Tipo eccezione: \r\nEFCreateError\r\n\r\n"
                                         "Eccezione catturata dalla funzione: \r\nSafeCreaFile\r\n\r\n"
                                         "Messaggio: \r\nImpossibile creare il file: /x/a.txt\r\n\r\n"
                                         "ErrorCode: \r\n0\r\n\r\nParametro: \r\nNome file: /x/a.txt\r\n\r\n"
                                         "Suggerimento: \r\n") +
                              suggerimenti.join(CRLF));
    // No answer was queued, so the detail button was not pressed and no memo may open.
    EXPECT_TRUE(host.Memo.isEmpty());

    // "Data: D" stands for the time stamp, which the comparison below replaces with the same text.
    QStringList primo = {QStringLiteral("Data: D"), QString(), QStringLiteral("Applicazione: Società di Persone - " EDIZIONE_ANNO),
                         QStringLiteral("Nome utente: mrossi"), QStringLiteral("Nome macchina: studio1"), QString(),
                         QStringLiteral("Tipo eccezione: EFCreateError"),
                         QStringLiteral("Eccezione catturata dalla funzione: SafeCreaFile"),
                         QStringLiteral("Messaggio: Impossibile creare il file: /x/a.txt"), QStringLiteral("ErrorCode: 0"),
                         QString(), QStringLiteral("Nome file: /x/a.txt"), QString(), QStringLiteral("Suggerimento:")};
    // The hints come before the system section, whose leading empty string gives the blank line
    // between them.
    primo << suggerimenti << bloccoSistema();
    // Two routine names appear here: Calcola raised the error and is named inside the message,
    // CalcolaRN caught it. This error type has no hints, so the system section follows the
    // parameters directly.
    QStringList secondo = {QStringLiteral("Data: D"), QString(), QStringLiteral("Applicazione: Società di Persone - " EDIZIONE_ANNO),
                           QStringLiteral("Nome utente: mrossi"), QStringLiteral("Nome macchina: studio1"), QString(),
                           QStringLiteral("Tipo eccezione: Exception"),
                           QStringLiteral("Eccezione catturata dalla funzione: CalcolaRN"),
                           QStringLiteral("Messaggio: Eccezione generata dalla funzione: Calcola\r\nDivisione per zero"),
                           QStringLiteral("ErrorCode: 0"), QString(), QStringLiteral("Nome tabella: tbl_rn"),
                           QStringLiteral("SQL: select ?")};  // the statement by its shape
    secondo << bloccoSistema()
            << QStringList{QStringLiteral("Parametri HandleEvent"), QStringLiteral("Msg: 92"), QStringLiteral("wParam: 22"),
                           QStringLiteral("lParam: 3"), QString()};

    // Builds the expected file byte by byte, with one byte for each character below 0x100 and a
    // question mark for the others.
    QByteArray atteso;
    for (const QString &blocco : {bloccoLog(primo), bloccoLog(secondo)})
        for (const QChar c : blocco)
            atteso.append(c.unicode() < 0x100 ? char(c.unicode()) : '?');  // Windows-1252: "à" is 0xE0
    const QByteArray letto = ambiente.Log();
    // Latin-1 maps each byte to exactly one character, so no difference between the files is lost
    // in the conversion. The pattern accepts only dd/mm/yyyy hh:mm:ss, so a stamp in another
    // format is not replaced and the comparison fails.
    const QString normalizzato = QString::fromLatin1(letto).replace(
        QRegularExpression(QStringLiteral("Data: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d")), QStringLiteral("Data: D"));
    EXPECT_EQ(normalizzato, QString::fromLatin1(atteso));
    // Looks at the raw byte, because UTF-8 would have written the letter as two bytes, C3 A0.
    EXPECT_TRUE(ambiente.Log().contains("Societ\xE0"));
}

// A foreign exception, not derived from EEccezione, is reported with its C++ type name and its
// what() text.
TEST(Eccezioni, DettaglioMostraIlRapportoNelMemo)
{
    TAmbienteRapporti ambiente;
    TMessaggiScriptati host;
    // Queued before the throw because the dialog is answered during the call to
    // ViewEccezioneTesto.
    host.Rispondi(100);
    try {
        throw std::runtime_error("guasto");
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("F"), QStringLiteral("Nome file: a"));
    }
    ASSERT_EQ(host.Memo.size(), 1);
    EXPECT_TRUE(host.Memo[0].contains(QStringLiteral("Tipo eccezione: std::runtime_error")));
    EXPECT_TRUE(host.Memo[0].contains(QStringLiteral("Messaggio: guasto")));
    EXPECT_FALSE(host.Memo[0].contains(QStringLiteral("Parametri HandleEvent")));
    EXPECT_TRUE(ambiente.Log().contains("Nome file: a"));
}

TEST(Eccezioni, PrimaDellAvvioUnaMessageBoxSenzaLog)
{
    TAmbienteRapporti ambiente;
    // Has to follow the environment, whose constructor sets the flag to true.
    ApplicazioneAvviata = false;
    TMessaggiScriptati host;
    try {
        throw EFCreateError(QStringLiteral("x"));
    } catch (...) {
        ViewEccezione(QStringLiteral("F"), {QStringLiteral("a"), QStringLiteral("b")});
    }
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_TRUE(host.Mostrati[0].MessageBox);
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Informazione);
    // the sentence and the hints for the user; routine, class and parameters in the technical detail
    const QStringList testo = host.Mostrati[0].Contenuto.split(CRLF);
    // value() gives an empty string for an index out of range, so a text that is too short fails
    // the check instead of stopping the program.
    EXPECT_EQ(testo.value(0), QStringLiteral("x"));
    EXPECT_EQ(testo.value(2), QStringLiteral("Questo errore si verifica per i seguenti motivi"));
    for (const char *tecnico : {"EFCreateError", "Eccezione catturata", "Messaggio supp.", "ErrorCode", "Tipo eccezione"})
        EXPECT_FALSE(host.Mostrati[0].Contenuto.contains(QLatin1String(tecnico))) << tecnico;
    EXPECT_EQ(host.Mostrati[0].TestoEspandi, QStringLiteral("Dettaglio tecnico"));
    const QStringList righe = host.Mostrati[0].Dettagli.split(CRLF);
    EXPECT_EQ(righe.value(0), QStringLiteral("Tipo eccezione: EFCreateError"));
    EXPECT_EQ(righe.value(1), QStringLiteral("Eccezione catturata dalla funzione: F"));
    EXPECT_EQ(righe.value(2), QStringLiteral("Messaggio: x"));
    // Only the first parameter follows the label; the second, "b", takes a line of its own.
    EXPECT_EQ(righe.value(3), QStringLiteral("Messaggio supp.: a"));
    EXPECT_EQ(righe.value(4), QStringLiteral("b"));
    EXPECT_EQ(righe.value(5), QStringLiteral("Suggerimento: Questo errore si verifica per i seguenti motivi"));
    EXPECT_EQ(righe.last(), QStringLiteral("ErrorCode: 0"));
    EXPECT_FALSE(QFile::exists(PrgConf.NomeFileLogEccezioni));
}

TEST(Eccezioni, SenzaNomeDelLogMostraESoltanto)
{
    TAmbienteRapporti ambiente;
    // Keeps the path before it is cleared, so the test can check that no file appears at the old
    // place.
    const QString log = PrgConf.NomeFileLogEccezioni;
    PrgConf.NomeFileLogEccezioni.clear();
    TMessaggiScriptati host;
    try {
        throw EEccezione(QStringLiteral("x"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("F"), QString());
    }
    EXPECT_EQ(host.Mostrati.size(), 1);
    EXPECT_FALSE(QFile::exists(log));
}

TEST(Eccezioni, LogNonScrivibileMostraEDiceIlPerche)
{
    TAmbienteRapporti ambiente;
    // The folder "manca" is never created, so opening the log fails while the rest of the
    // environment stays valid.
    PrgConf.NomeFileLogEccezioni = ambiente.cartella.filePath(QStringLiteral("manca/ErrorLog_KQW_" EDIZIONE_ANNO ".txt"));
    TMessaggiScriptati host;
    try {
        throw EEccezione(QStringLiteral("x"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApriTabella"), QString());
    }
    // said in the error's own dialog, not in a second one
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_FALSE(host.Mostrati[0].MessageBox);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("x\r\n\r\nImpossibile scrivere il registro delle eccezioni: ") +
                                              PrgConf.NomeFileLogEccezioni + QStringLiteral(" (file o cartella inesistente)"));
}

// A second error raised while the first is being shown must not cost the original report. The
// second dialog names just the routine, in brackets, and the log still holds the first message.
TEST(Eccezioni, DoppiaEccezioneScriveComunqueIlRapportoOriginale)
{
    TAmbienteRapporti ambiente;
    THostGuasto host;
    try {
        throw EEccezione(QStringLiteral("originale"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("F"), QString());
    }
    ASSERT_EQ(host.Mostrati.size(), 2);
    EXPECT_EQ(host.Mostrati[1].Contenuto, QStringLiteral("Doppia eccezione: (F)"));
    EXPECT_TRUE(ambiente.Log().contains("Messaggio: originale"));
}

TEST(Eccezioni, SuggerimentiECodiceDiErrore)
{
    const QStringList file = {QStringLiteral("Questo errore si verifica per i seguenti motivi"),
                              QStringLiteral("Nome file non valido"),
                              QStringLiteral("Attributo del file impostato a sola lettura"),
                              QStringLiteral("Verificare i diritti di lettura/scrittura del Server di rete"),
                              QStringLiteral("Antivirus che interferisce con gli attributi del file (Provare a "
                                             "disabilitare l'antivirus)")};
    QStringList motore = file;
    // The engine's hints are the file hints without "Nome file non valido", which is at index 1.
    motore.removeAt(1);
    auto errori = [](std::initializer_list<int> codici) {
        QList<TErroreDBEngine> l;
        for (int c : codici)
            l << TErroreDBEngine{c, 0, 0, 0, QStringLiteral("e")};
        return l;
    };
    // Each case holds a function, so the throw happens inside the loop's try. Of the engine codes
    // {100, 11846, 9218, 7} the result is 11846, not the first or the last of the list; with {100,
    // 200}, where no code is known, there are no hints and the last code, 200, is returned. An
    // EOSError built with 5 still gives 0.
    struct Caso {
        const char *nome;
        std::function<void()> solleva;
        QStringList suggerimenti;
        int codice;
    } casi[] = {
        {"file", [] { throw EFCreateError(QStringLiteral("x")); }, file, 0},
        {"motore con codice noto", [&] { throw EDBEngineError(QStringLiteral("x"), errori({100, 11846, 9218, 7})); },
         motore, 11846},
        {"motore senza codice noto", [&] { throw EDBEngineError(QStringLiteral("x"), errori({100, 200})); }, {}, 200},
        {"database", [] { throw EUniErrorProva(QStringLiteral("x"), 1205); }, {}, 1205},
        {"sistema", [] { throw EOSError(QStringLiteral("x"), 5); }, {}, 0},
        {"estranea", [] { throw std::runtime_error("x"); }, {}, 0},
    };
    for (const Caso &c : casi) {
        QStringList suggerimenti;
        // Starts at a value no case expects, so a 0 proves that the function set it.
        int codice = -1;
        try {
            c.solleva();
        } catch (...) {
            SuggerimentiEccezione(suggerimenti, codice);
        }
        EXPECT_EQ(suggerimenti, c.suggerimenti) << c.nome;
        EXPECT_EQ(codice, c.codice) << c.nome;
    }
}

TEST(Eccezioni, DumpDelMotoreNelRapporto)
{
    TAmbienteRapporti ambiente;
    // Stands in for the engine's own error texts. The blanks around the text check that the report
    // trims it.
    ImpostaTestiErroreBDE([](quint16 codice) { return QStringLiteral("  Tabella occupata %1  ").arg(codice); });
    QStringList righe;
    try {
        throw EDBEngineError(QStringLiteral("x"), {TErroreDBEngine{10243, 40, 3, 0, QStringLiteral("Lock")}});
    } catch (...) {
        righe = RigheRapportoEccezione(QStringLiteral("F"), {}, {}, 10243);
    }
    // The engine's section is searched for because the number of lines before it is not fixed
    // here. Its 11 lines include the two blank ones at the end; mid() returns fewer if the report
    // is shorter, and the comparison then fails.
    const int inizio = righe.indexOf(QStringLiteral("Numero di errori: 1"));
    ASSERT_GE(inizio, 0);
    EXPECT_EQ(righe.mid(inizio, 11),
              (QStringList{QStringLiteral("Numero di errori: 1"), QString(), QString(40, QLatin1Char('*')),
                           QStringLiteral("Messaggio: Lock"), QStringLiteral("Errore : Tabella occupata 10243"),
                           QStringLiteral("Categoria: 40"), QStringLiteral("Error code: 10243"), QStringLiteral("Sub code: 3"),
                           QStringLiteral("Native error: 0"), QString(), QString()}));
    // Without a text source the lookup returns a fixed sentence. The call also removes the global
    // function set above.
    ImpostaTestiErroreBDE({});
    QString testo;
    GetTestoErroreBDE(1, testo);
    EXPECT_EQ(testo, QStringLiteral("Eccezione in DbiGetErrorString"));
}

TEST(Eccezioni, GeneraESollevaErrori)
{
    try {
        // Without a routine name the text stays as it is; with one, as in the next case, a line
        // naming the routine comes first.
        GeneraEccezione(QStringLiteral("solo questo"));
    } catch (const EEccezione &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("solo questo"));
    }
    try {
        GeneraEccezioneRighe({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("F"));
    } catch (const EEccezione &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("Eccezione generata dalla funzione: F\r\na\r\nb"));
    }
    try {
        // The system's text for the code comes from strerror, so the expected message follows the
        // machine's language. The routine comes after it on the same line, and the parameters go
        // on a line of their own with a leading blank.
        SollevaErroreSistema(2, QStringLiteral("Nome file: a"), QStringLiteral("SafeCopiaFile"));
    } catch (const EOSError &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("System Error.  Code: 2.\r\n") + QString::fromLocal8Bit(std::strerror(2)) +
                                     QStringLiteral(" Eccezione generata dalla funzione: SafeCopiaFile\r\n Nome file: a\r\n"));
        EXPECT_EQ(e.ErrorCode(), 2);
    }
    // Cleared so that no code left by an earlier call can stand in for the 0 passed below; with no
    // error at all the message is the generic one.
    errno = 0;
    try {
        SollevaErroreSistema(0, QString(), QString());
    } catch (const EOSError &e) {
        EXPECT_EQ(e.Messaggio(), QStringLiteral("A call to an OS function failed"));
    }
}

// The first argument picks the outcome: 0 does nothing, 1 shows the routine and the lines in an
// error dialog, 2 throws an EEccezione.
TEST(Eccezioni, SegnalaErrorePerModo)
{
    TAmbienteRapporti ambiente;
    TMessaggiScriptati host;
    SegnalaErrore(0, {QStringLiteral("a")}, QStringLiteral("F"));
    EXPECT_TRUE(host.Mostrati.isEmpty());
    SegnalaErrore(1, {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("F"));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Nome funzione : F\r\na\r\nb"));
    EXPECT_EQ(host.Mostrati[0].Icona, TIconaDialogo::Errore);
    EXPECT_THROW(SegnalaErrore(2, {QStringLiteral("a")}, QStringLiteral("F")), EEccezione);
}

TEST(Eccezioni, TerminaApplicazioneChiedeEAgisceUnaVolta)
{
    TAmbienteRapporti ambiente;
    TMessaggiScriptati host;
    int terminazioni = 0;
    // The lambda refers to a local counter, so it must be removed before the test returns, as the
    // last line does.
    ImpostaAzioneTerminazione([&] { ++terminazioni; });
    ApplicazioneTerminata = false;

    host.Rispondi(101);  // No: the program goes on
    EXPECT_NO_THROW(TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?")));
    EXPECT_FALSE(ApplicazioneTerminata);
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("Chiudere l'applicazione?"));
    EXPECT_EQ(host.Mostrati[0].Istruzione, QStringLiteral("Conferma"));
    EXPECT_EQ(host.Mostrati[0].IdPredefinito, 100);

    // Closed without a button: it ends, once.
    EXPECT_THROW(TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?")), EAbort);
    EXPECT_TRUE(ApplicazioneTerminata);
    EXPECT_EQ(terminazioni, 1);
    // Once the program is marked as ended, a further call neither throws, nor shows a dialog, nor
    // runs the action: both counts stay as they were.
    EXPECT_NO_THROW(TerminaApplicazione(false, QString()));
    EXPECT_EQ(terminazioni, 1);
    EXPECT_EQ(host.Mostrati.size(), 2);

    // Clearing the flag allows another run. With false nothing is asked: a notice is shown and
    // EAbort is thrown.
    ApplicazioneTerminata = false;
    EXPECT_THROW(TerminaApplicazione(false, QString()), EAbort);
    EXPECT_EQ(host.Mostrati.last().Contenuto, QStringLiteral("Applicazione terminata"));
    EXPECT_EQ(host.Mostrati.last().Icona, TIconaDialogo::Informazione);
    ApplicazioneTerminata = false;
    ImpostaAzioneTerminazione({});
}

// EseguiProtetto returns true if the function completes and false if it throws, and the exception
// doesn't leave it. EAbort is swallowed without a dialog, while other errors are reported under
// the given name, with the lines of the optional third argument in the log.
TEST(Eccezioni, LaBarrieraRiportaEContinua)
{
    TAmbienteRapporti ambiente;
    TMessaggiScriptati host;
    EXPECT_TRUE(EseguiProtetto(QStringLiteral("Evento"), [] {}));
    EXPECT_FALSE(EseguiProtetto(QStringLiteral("Evento"), [] { throw EAbort(); }));
    EXPECT_TRUE(host.Mostrati.isEmpty());
    EXPECT_FALSE(EseguiProtetto(
        QStringLiteral("Evento"), [] { throw std::logic_error("rotto"); },
        [] { return QStringList{QStringLiteral("Oggetto: QPushButton")}; }));
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("rotto"));
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Evento\r\n")));
    EXPECT_TRUE(ambiente.Log().contains("Oggetto: QPushButton"));
}

// The message holds the configured password and the parameter holds a different one, 'x y', which
// only its key Pwd can give away. Both must be masked in the dialog and in the log, with the rest
// of the text left readable.
TEST(Eccezioni, NessunSegretoNelRapportoENelLog)
{
    TAmbienteRapporti ambiente;
    PrgConf.DBParams.Password = QStringLiteral("S3greta!");
    TMessaggiScriptati host;
    try {
        throw EEccezione(QStringLiteral("connessione fallita: host=db user=studio password=S3greta! dbname=fiscali"));
    } catch (...) {
        ViewEccezione(QStringLiteral("ApriConnessione"), {QStringLiteral("Connessione: Server=db;Pwd='x y';Database=Fiscali")});
    }
    ASSERT_EQ(host.Mostrati.size(), 1);
    EXPECT_EQ(host.Mostrati[0].Contenuto, QStringLiteral("connessione fallita: host=db user=studio password=*** dbname=fiscali"));
    EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Server=db;Pwd=***;Database=Fiscali")));
    const QByteArray log = ambiente.Log();
    EXPECT_FALSE(log.contains("S3greta"));
    EXPECT_FALSE(log.contains("x y"));
}

TEST(Eccezioni, PasswordMascherataComeValoreIntero)
{
    // The key decides what is masked and keeps its own spelling. The value may end at a blank
    // before the next pair, at a semicolon or at the line end, and quotes or braces protect
    // separators inside it: {a;b}c becomes ***c. An empty value is masked too, so its emptiness
    // doesn't show.
    struct Caso { const char *testo, *atteso; } casi[] = {
        {"host=db user=studio password=S3greta! dbname=fiscali", "host=db user=studio password=*** dbname=fiscali"},
        {"Server=db;PWD=con spazi, e: punti!;Database=F", "Server=db;PWD=***;Database=F"},
        {"Server=db;Pwd='x y';Database=Fiscali", "Server=db;Pwd=***;Database=Fiscali"},
        {"Server=db;Password={a;b}c;Uid=u", "Server=db;Password=***c;Uid=u"},
        {"password='it\\'s' host=x", "password=*** host=x"},
        {"Password: la mia password segreta\r\nRiga dopo", "Password: ***\r\nRiga dopo"},
        {"passwd=;user=x", "passwd=***;user=x"},
        // no key, nothing to mask: the text stays readable
        {"SalvaPassword=True", "SalvaPassword=True"},
        {"Passo: 3, passaggio=2", "Passo: 3, passaggio=2"},
        {"tabella anagrafica non trovata", "tabella anagrafica non trovata"}};
    TAmbienteRapporti ambiente;
    // a one-letter password that occurs everywhere in the texts
    PrgConf.DBParams.Password = QStringLiteral("a");
    for (const auto &c : casi) {
        // A new host for each case keeps the dialog count at one, while the log gathers all the
        // cases.
        TMessaggiScriptati host;
        try {
            throw EEccezione(QString::fromUtf8(c.testo));
        } catch (...) {
            ViewEccezione(QStringLiteral("Prova"), {QString::fromUtf8(c.testo)});
        }
        ASSERT_EQ(host.Mostrati.size(), 1);
        EXPECT_EQ(host.Mostrati[0].Contenuto, QString::fromUtf8(c.atteso)) << c.testo;
        EXPECT_TRUE(host.Mostrati[0].Dettagli.contains(QStringLiteral("Parametro: \r\n") + QString::fromUtf8(c.atteso)))
            << host.Mostrati[0].Dettagli.toStdString();
    }
    EXPECT_TRUE(ambiente.Log().contains("tabella anagrafica non trovata"));
}
