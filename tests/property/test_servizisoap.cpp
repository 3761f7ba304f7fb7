// The SOAP layer and the rates service client against the stand-in server.

#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/sistema/internet.h"
#include "property/core/aliquote/webservicealiquote.h"
#include "property/core/servizi/clientsoap.h"
#include "provaservizi.h"
#include "support/attese.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Tests the SOAP client by itself, with no archive. Each test gets a client from client() and
// changes the limits it is about.
class SoapClient : public TProvaServizi {
protected:
    TClientSoap client(TVersioneSoap v) const
    {
        TClientSoap c;
        c.Indirizzo = server.Url(QStringLiteral("/WebService/Prova.asmx"));
        c.Namespace = QStringLiteral("http://prova.local/WSPrepagato");
        c.Versione = v;
        c.SeparatoreAzione = QStringLiteral("/");
        return c;
    }
};

TEST_F(SoapClient, RequestEnvelopeAndHeadersFollowTheVersion)
{
    struct Caso {
        TVersioneSoap versione;
        // An empty soapAction stands for a header that must not be sent, since looking up an
        // absent header gives an empty value.
        const char *busta, *tipo, *soapAction;
    } casi[] = {
        {TVersioneSoap::Soap12, "http://www.w3.org/2003/05/soap-envelope",
         "application/soap+xml; charset=utf-8; action=\"http://prova.local/WSPrepagato/getServerName\"", ""},
        {TVersioneSoap::Soap11, "http://schemas.xmlsoap.org/soap/envelope/", "text/xml; charset=utf-8",
         "\"http://prova.local/WSPrepagato/getServerName\""},
    };
    for (const auto &c : casi) {
        server.Richieste.clear();
        // The reply holds markup characters too, so the way back is tested as well: the caller
        // must receive the text with its "<", "&" and quotes, not their escaped form.
        server.Rispondi(QStringLiteral("getServerName"), QStringLiteral("nome <server> & \"altro\""));
        const QString valore = QStringLiteral("a<b>&c\"d'</auth><x>");
        EXPECT_EQ(client(c.versione).Chiama(QStringLiteral("getServerName"),
                                            {{QStringLiteral("auth"), valore}, {QStringLiteral("timeStamp"), QStringLiteral("2")}}),
                  QStringLiteral("nome <server> & \"altro\""));
        ASSERT_EQ(server.Richieste.size(), 1);
        const auto &r = server.Richieste.first();
        EXPECT_EQ(r.Metodo, "POST");
        EXPECT_EQ(r.Percorso, "/WebService/Prova.asmx");
        EXPECT_EQ(r.Busta, QLatin1String(c.busta));
        EXPECT_EQ(r.Intestazioni.value("content-type"), QByteArray(c.tipo));
        EXPECT_EQ(r.Intestazioni.value("soapaction"), QByteArray(c.soapAction));
        EXPECT_EQ(r.Operazione, QStringLiteral("getServerName"));
        EXPECT_EQ(r.Namespace, QStringLiteral("http://prova.local/WSPrepagato"));
        // The value arrives whole: written by the XML writer, it cannot add elements.
        const QList<std::pair<QString, QString>> attesi = {{QStringLiteral("auth"), valore},
                                                           {QStringLiteral("timeStamp"), QStringLiteral("2")}};
        // Comparing the whole lists checks names, values, order and number together, so one extra
        // element would fail the test.
        EXPECT_EQ(r.Parametri, attesi);
    }
}

TEST_F(SoapClient, FaultsTimeOutsAndInterruptionRaiseWithoutSecrets)
{
    // The cases cover four kinds of error. A fault is recognised in both SOAP versions. The late
    // reply is tried twice: with a 300 ms deadline it runs out of time, and with the long one the
    // user stops it first. A 404 page in HTML counts as a bad reply, and the detail names the
    // result element that was expected.
    struct Caso {
        TVersioneSoap versione;
        TRispostaSoapScriptata risposta;
        int attesaMs;
        bool interrompi;
        ESoapErrore::TTipo tipo;
        const char *dettaglio;
    } casi[] = {
        {TVersioneSoap::Soap12, {QString(), QStringLiteral("Credenziali non valide")}, LimiteAttesaMs, false,
         ESoapErrore::TTipo::Fault, "Credenziali non valide"},
        {TVersioneSoap::Soap11, {QString(), QStringLiteral("Server non disponibile")}, LimiteAttesaMs, false,
         ESoapErrore::TTipo::Fault, "Server non disponibile"},
        // the late reply comes only after the test has failed
        {TVersioneSoap::Soap12, {QStringLiteral("tardi"), QString(), 200, 2 * LimiteAttesaMs}, 300, false, ESoapErrore::TTipo::Scaduto,
         "300 ms"},
        {TVersioneSoap::Soap12, {QStringLiteral("tardi"), QString(), 200, 2 * LimiteAttesaMs}, LimiteAttesaMs, true,
         ESoapErrore::TTipo::Interrotto, "annullata"},
        {TVersioneSoap::Soap12, {QString(), QString(), 404, 0, "<html>non trovato</html>"}, LimiteAttesaMs, false,
         ESoapErrore::TTipo::Risposta, "getTimeStampResult"},
    };
    for (const auto &c : casi) {
        server.Rispondi(QStringLiteral("getTimeStamp"), c.risposta);
        TClientSoap cl = client(c.versione);
        cl.AttesaMs = c.attesaMs;
        QElapsedTimer t;
        t.start();
        // the user stops the call once the server holds the request
        server.Richieste.clear();
        if (c.interrompi)
            cl.Interrompi = [this] { return !server.Richieste.isEmpty(); };
        try {
            cl.Chiama(QStringLiteral("getTimeStamp"), {{QStringLiteral("auth"), QStringLiteral("chiave-segreta")}});
            // Reached when Chiama returns normally. Without it, a call that wrongly succeeds would
            // pass the test, because the checks are all in the catch.
            ADD_FAILURE() << "nessun errore per " << c.dettaglio;
        } catch (const ESoapErrore &e) {
            EXPECT_EQ(e.Tipo(), c.tipo) << c.dettaglio;
            EXPECT_TRUE(e.DettaglioTecnico().contains(QLatin1String(c.dettaglio))) << e.DettaglioTecnico().toStdString();
            // The request carried this value as "auth". Both texts are checked, as either of them
            // can end up in front of the user or in a log.
            EXPECT_FALSE(e.DettaglioTecnico().contains(QLatin1String("chiave-segreta")));
            EXPECT_FALSE(e.Messaggio().contains(QLatin1String("chiave-segreta")));
        }
        // the wait ends at the deadline or the stop, long before the late reply
        EXPECT_LT(t.elapsed(), LimiteAttesaMs) << c.dettaglio;
    }
}

// A server that sends its reply one byte at a time, slower than anyone waits.
class TServerGoccia : public QObject {
public:
    // Promises 100000 bytes and sends one every 300 ms, which would take over eight hours. The
    // pauses are shorter than the 1500 ms deadline of the test, so a timeout that starts again at
    // each byte would not fire; a limit on the whole call does.
    TServerGoccia()
    {
        // No port is given, so the system picks a free one and Url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = m_server.nextPendingConnection();
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nContent-Length: 100000\r\n\r\n");
            // The timer is a child of the socket and goes away with it, so no write follows once
            // the connection is destroyed. It runs on the event loop of the test's own thread: the
            // client has to keep that loop turning while it waits, or the bytes would not leave.
            auto *t = new QTimer(s);
            QObject::connect(t, &QTimer::timeout, s, [s] { s->write("<"); });
            t->start(300);
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()) + QStringLiteral("/WS"); }

private:
    QTcpServer m_server;
};

// A reply is outside input: refused past its size cap, its depth, with a document type
// declaration, or when it takes longer than the time given in all, however often bytes arrive.
TEST_F(SoapClient, RisposteOstiliRifiutate)
{
    // A correct reply apart from %1, so each refusal is due to what is put in its place and not to
    // a faulty envelope.
    const QByteArray busta = "<?xml version='1.0'?><soap:Envelope xmlns:soap='http://www.w3.org/2003/05/soap-envelope'><soap:Body>"
                             "<getTimeStampResponse xmlns='http://prova.local/WSPrepagato'><getTimeStampResult>%1"
                             "</getTimeStampResult></getTimeStampResponse></soap:Body></soap:Envelope>";
    // Sends the bytes as they are, because a scripted value would be written as text and its tags
    // would lose their meaning. The declaration goes before the opening tag; the closing one
    // starts with "</" and is not touched by the replacement.
    const auto grezza = [&](const QByteArray &dentro, const QByteArray &dtd = {}) {
        TRispostaSoapScriptata r;
        r.Grezza = QByteArray(busta).replace("%1", dentro);
        if (!dtd.isEmpty())
            r.Grezza.replace("<soap:Envelope", dtd + "<soap:Envelope");
        return r;
    };
    TServerGoccia goccia;
    // Each case passes one limit and respects the others. The oversized reply has 200000
    // characters against a cap of 100000; the nested one stays within the normal cap but goes far
    // past 256 levels; the drip sends valid headers and few bytes, and fails on time alone.
    struct Caso {
        const char *nome;
        TRispostaSoapScriptata risposta;
        qint64 massimo;
        bool goccia;
        ESoapErrore::TTipo tipo;
        const char *dettaglio;
    } casi[] = {
        {"DTD", grezza("&e;", "<!DOCTYPE soap:Envelope [<!ENTITY e ''>]>"), DimensioneMassimaRispostaRete, false,
         ESoapErrore::TTipo::Risposta, "(DTD)"},
        {"annidata", grezza(QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)), DimensioneMassimaRispostaRete,
         false, ESoapErrore::TTipo::Risposta, "annidato oltre 256 livelli"},
        {"troppo grande", TRispostaSoapScriptata{QString(200000, u'x')}, 100000, false, ESoapErrore::TTipo::Risposta,
         "Dimensione massima: 100000 byte"},
        {"un byte alla volta", {}, DimensioneMassimaRispostaRete, true, ESoapErrore::TTipo::Scaduto, "Tempo massimo: 1500 ms"},
    };
    for (const auto &c : casi) {
        server.Rispondi(QStringLiteral("getTimeStamp"), c.risposta);
        TClientSoap cl = client(TVersioneSoap::Soap12);
        // The drip case talks to its own server, so the empty reply scripted above for it is not
        // used.
        if (c.goccia)
            cl.Indirizzo = goccia.Url();
        cl.AttesaMs = c.goccia ? 1500 : LimiteAttesaMs;  // only the drip is meant to run out of time
        cl.DimensioneMassima = c.massimo;
        QElapsedTimer t;
        t.start();
        try {
            const QString r = cl.Chiama(QStringLiteral("getTimeStamp"), {});
            // Reports only the length: printing a reply of this size would bury the message.
            ADD_FAILURE() << c.nome << ": nessun errore, risposta di " << r.size() << " caratteri";
        } catch (const ESoapErrore &e) {
            EXPECT_EQ(e.Tipo(), c.tipo) << c.nome;
            EXPECT_TRUE(e.DettaglioTecnico().contains(QString::fromUtf8(c.dettaglio))) << c.nome << ": " << e.DettaglioTecnico().toStdString();
        }
        // the drip would last hours: the deadline ends it
        EXPECT_LT(t.elapsed(), LimiteAttesaMs) << c.nome;
    }
}

// The services carry the rates password and codici fiscali: plain http is refused before anything
// is sent.
TEST_F(SoapClient, HttpIsRefusedBeforeSending)
{
    // The permission for http on the local machine is global to the process, so it is taken away
    // here and must be given back below, or the tests that follow could not reach the scripted
    // server.
    ConsentiHttpSuLoopbackPerProve(false);
    TClientSoap cl = client(TVersioneSoap::Soap12);
    try {
        cl.Chiama(QStringLiteral("getTimeStamp"), {{QStringLiteral("password"), QStringLiteral("segreta")}});
        ADD_FAILURE() << "http accettato";
    } catch (const ESoapErrore &e) {
        // The refusal has the same type as a network error, and its text says that https is
        // required.
        EXPECT_EQ(e.Tipo(), ESoapErrore::TTipo::Rete);
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("L'indirizzo del servizio non è sicuro: è richiesto https")));
        EXPECT_FALSE(e.DettaglioTecnico().contains(QStringLiteral("segreta")));
    }
    // Reached whether the call is refused or goes through: ADD_FAILURE and the EXPECT checks do
    // not leave the function, and the expected exception is caught above.
    ConsentiHttpSuLoopbackPerProve(true);
    // The proof that the check comes before the sending: the password did not leave the client,
    // not even in a request that was then rejected.
    EXPECT_TRUE(server.Richieste.isEmpty());
}

TEST_F(SoapClient, ProgressReportsTheBytesReceived)
{
    const QString grande(100000, QLatin1Char('x'));
    server.Rispondi(QStringLiteral("getTimeStamp"), grande);
    TClientSoap cl = client(TVersioneSoap::Soap12);
    qint64 ultimo = 0, totale = 0;
    // Called while the reply arrives with the bytes so far and the total. Only the last pair is
    // kept, since the number of calls depends on how the network splits the data.
    cl.Ricevuti = [&](qint64 f, qint64 t) {
        ultimo = f;
        totale = t;
    };
    EXPECT_EQ(cl.Chiama(QStringLiteral("getTimeStamp"), {}), grande);
    // The bytes are those of the whole reply: the 100000 characters plus the envelope around them,
    // hence more than 100000.
    EXPECT_GT(ultimo, 100000);
    EXPECT_EQ(ultimo, totale);
}

// --- the rates service

class ServizioAliquote : public TProvaServizi {
protected:
    // The user, password and year are fixed, and the tests vary only the municipalities and the
    // size limit. The list decides the operation: one code asks for its own extract, while several
    // codes or none ask for the complete one.
    bool scarica(const QString &comuni, qint64 limite = LimiteEstrattoCompleto)
    {
        return ScaricaFileXML(Temp(QStringLiteral("Estratto.xml")), QStringLiteral("utente.prova"),
                              QStringLiteral("segreta123"), QStringLiteral("2025"), QString(), comuni, nullptr, limite);
    }
    // Gives "<assente>" when the file cannot be opened, so an extract that was not written is told
    // apart from one that is empty.
    QByteArray estratto() const
    {
        QFile f(Temp(QStringLiteral("Estratto.xml")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<assente>");
    }
};

TEST_F(ServizioAliquote, OneCodeAsksItsExtractInOneCallWithoutArchive)
{
    server.Rispondi(QStringLiteral("EstrattoXmlAliquoteImu"), QStringLiteral("<comuni><c codicecatasto=\"H501\"/></comuni>"));
    ASSERT_TRUE(scarica(QStringLiteral("H501")));
    EXPECT_EQ(estratto(), "<comuni><c codicecatasto=\"H501\"/></comuni>");
    // One call in all: there is no check of connection or version first, unlike the property
    // search.
    ASSERT_EQ(server.Operazioni(), QStringList{QStringLiteral("EstrattoXmlAliquoteImu")});
    const auto &r = server.Richieste.first();
    EXPECT_EQ(r.Percorso, "/WS.asmx");
    EXPECT_EQ(r.Namespace, NsAliquote);
    EXPECT_EQ(r.Busta, QStringLiteral("http://www.w3.org/2003/05/soap-envelope"));
    EXPECT_TRUE(r.Intestazioni.value("content-type").endsWith("action=\"http://aliquote.prova/ws/EstrattoXmlAliquoteImu\""));
    // Province goes out even though it is empty: the service gets all five parameters, in this
    // order.
    const QList<std::pair<QString, QString>> attesi = {{QStringLiteral("Username"), QStringLiteral("utente.prova")},
                                                       {QStringLiteral("Password"), QStringLiteral("segreta123")},
                                                       {QStringLiteral("Anno"), QStringLiteral("2025")},
                                                       {QStringLiteral("Province"), QString()},
                                                       {QStringLiteral("Comuni"), QStringLiteral("H501")}};
    EXPECT_EQ(r.Parametri, attesi);
    EXPECT_TRUE(QDir(PrgConf.Dirs.Temp).entryList({QStringLiteral("*.zip")}).isEmpty());
    EXPECT_TRUE(messaggi.Mostrati.isEmpty());
}

TEST_F(ServizioAliquote, CompleteExtractTakesOnlyTheExpectedEntries)
{
    const QByteArray completo = "<comuni>completo</comuni>", parziale = "<comuni>parziale</comuni>";
    // The edition's year is joined to the names when the program is compiled, so the expected
    // entries change with the edition and the test follows them.
    const QString nc = QStringLiteral("EstrattoImuCompleto." EDIZIONE_ANNO ".xml"), np = QStringLiteral("EstrattoImuParziale." EDIZIONE_ANNO ".xml");
    // The archive must hold exactly one of the two expected names. Both together are refused, as
    // is an archive with neither. Entries that point outside the folder are ignored without
    // spoiling a good one beside them. In the last case 5000 bytes exceed the limit of 4096.
    struct Caso {
        const char *nome;
        QList<std::pair<QString, QByteArray>> voci;
        qint64 limite;
        bool esito;
        QByteArray atteso;
    } casi[] = {
        {"completo", {{nc, completo}}, LimiteEstrattoCompleto, true, completo},
        {"parziale", {{np, parziale}}, LimiteEstrattoCompleto, true, parziale},
        {"entrambi", {{nc, completo}, {np, parziale}}, LimiteEstrattoCompleto, false, "<assente>"},
        {"nessuno", {{QStringLiteral("altro.xml"), completo}}, LimiteEstrattoCompleto, false, "<assente>"},
        {"fuori cartella", {{QStringLiteral("../x"), "fuori"}, {QStringLiteral("sub/../../y"), "fuori"}, {nc, completo}},
         LimiteEstrattoCompleto, true, completo},
        {"troppo grande", {{nc, QByteArray(5000, 'a')}}, 4096, false, "<assente>"},
    };
    for (const auto &c : casi) {
        // Removes the extract of the case before. Otherwise the cases that must fail would find an
        // old file and not "<assente>".
        QFile::remove(Temp(QStringLiteral("Estratto.xml")));
        messaggi.Mostrati.clear();
        server.Richieste.clear();
        // The service returns the archive as text, so the zip is sent in base64 and the download
        // has to decode it before opening it.
        server.Rispondi(QStringLiteral("EstrattoCompletoAliquoteImu"), QString::fromLatin1(ArchivioZip(c.voci).toBase64()));
        EXPECT_EQ(scarica(QStringLiteral("H501,F205"), c.limite), c.esito) << c.nome;
        EXPECT_EQ(estratto(), c.atteso) << c.nome;
        EXPECT_EQ(server.Operazioni(), QStringList{QStringLiteral("EstrattoCompletoAliquoteImu")}) << c.nome;
        // value(3) returns an empty pair when there are fewer parameters, so a short request fails
        // the comparison and does not crash the test.
        EXPECT_EQ(server.Richieste.first().Parametri.value(3), std::pair(QStringLiteral("Formato"), QStringLiteral("XML")));
        // Nothing beside the folder, nothing but the extract and its archive in it.
        EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("x"))));
        EXPECT_FALSE(QFile::exists(temp.filePath(QStringLiteral("y"))));
        // The archive is only a step: it leaves the folder, whatever came of it.
        QStringList resto = QDir(PrgConf.Dirs.Temp).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        // The extract is taken off the list because it is there only in the cases that succeed;
        // what remains must be empty in all of them.
        resto.removeAll(QStringLiteral("Estratto.xml"));
        EXPECT_EQ(resto, QStringList()) << c.nome;
        // A failure is never silent.
        EXPECT_EQ(messaggi.Mostrati.size(), c.esito ? 0 : 1) << c.nome;
    }
}

TEST_F(ServizioAliquote, ServiceErrorsAreShownAndWriteNothing)
{
    // The service reports its errors as a normal result, not as a fault: a text starting with
    // "errore" in any mix of capitals seen here. It is shown as received, except the one about the
    // unavailable file, which gets a sentence of its own. Both operations are covered, and an
    // empty list of codes takes the complete one.
    struct Caso {
        const char *comuni, *operazione, *risposta, *testo;
    } casi[] = {
        {"H501", "EstrattoXmlAliquoteImu", "ERRORE: utente non abilitato", "ERRORE: utente non abilitato"},
        {"H501", "EstrattoXmlAliquoteImu", "errore: anno non gestito", "errore: anno non gestito"},
        {"H501,F205", "EstrattoCompletoAliquoteImu", "Errore: limite superato", "Errore: limite superato"},
        {"", "EstrattoCompletoAliquoteImu", "ERRORE: FILE NON DISPONIBILE", "Funzione non ancora disponibile."},
    };
    for (const auto &c : casi) {
        messaggi.Mostrati.clear();
        server.Rispondi(QString::fromLatin1(c.operazione), QString::fromLatin1(c.risposta));
        EXPECT_FALSE(scarica(QString::fromLatin1(c.comuni))) << c.risposta;
        EXPECT_EQ(estratto(), "<assente>") << c.risposta;
        ASSERT_EQ(messaggi.Mostrati.size(), 1) << c.risposta;
        // Compares the beginning only, so the message may go on after the service's text.
        EXPECT_TRUE(messaggi.Mostrati.first().Contenuto.startsWith(QLatin1String(c.testo))) << c.risposta;
    }
    EXPECT_TRUE(QDir(PrgConf.Dirs.Temp).entryList({QStringLiteral("*.zip")}).isEmpty());
}

// A reply that is not XML is never kept as the extract.
TEST_F(ServizioAliquote, UnaRispostaNonXmlNonDiventaLEstratto)
{
    // Three ways of not being acceptable XML: plain text, an element left open, and a document
    // type declaration that names a local file. The last one is refused as a whole, so the file's
    // content cannot end up in the extract.
    for (const QString &risposta : {QStringLiteral("non sono XML"), QStringLiteral("<comuni>"),
                                    QStringLiteral("<!DOCTYPE c [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><c>&e;</c>")}) {
        messaggi.Mostrati.clear();
        server.Rispondi(QStringLiteral("EstrattoXmlAliquoteImu"), risposta);
        EXPECT_FALSE(scarica(QStringLiteral("H501"))) << risposta.toStdString();
        EXPECT_EQ(estratto(), "<assente>");
        ASSERT_EQ(messaggi.Mostrati.size(), 1);
        // Takes the text up to the first carriage return, since the message continues on other
        // lines.
        EXPECT_EQ(messaggi.Mostrati.first().Contenuto.section(u'\r', 0, 0), QStringLiteral("L'estratto ricevuto dal servizio non è leggibile."));
    }
}

TEST_F(ServizioAliquote, WithoutSettingsNothingIsCalledAndTheMissingOnesAreNamed)
{
    // Without an address there is nobody to call, so the download must stop at the settings and
    // send nothing.
    impostazioni->Valori.remove(impostazioni::AliquoteIndirizzo);
    EXPECT_FALSE(scarica(QStringLiteral("H501")));
    EXPECT_TRUE(server.Richieste.isEmpty());
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    // the setting is named by its caption, where it is set is said, the key is in the detail
    EXPECT_TRUE(messaggi.Mostrati.first().Contenuto.contains(CaptionImpostazione(impostazioni::AliquoteIndirizzo)));
    EXPECT_TRUE(messaggi.Mostrati.first().Contenuto.contains(QStringLiteral("\"Strumenti\" > \"Servizi\"")));
    EXPECT_TRUE(messaggi.Dettagli().first().contains(impostazioni::AliquoteIndirizzo));
    EXPECT_FALSE(messaggi.Mostrati.first().Contenuto.contains(QLatin1String("segreta123")));
}

TEST_F(ServizioAliquote, AFaultIsReportedAsAFailure)
{
    // Here the failure is a SOAP fault, which reaches the user by another path than the "ERRORE"
    // texts: the service's words go into the detail of the message, and the password sent with the
    // request must not.
    server.Rispondi(QStringLiteral("EstrattoXmlAliquoteImu"), TRispostaSoapScriptata{QString(), QStringLiteral("Errore interno")});
    EXPECT_FALSE(scarica(QStringLiteral("H501")));
    EXPECT_EQ(estratto(), "<assente>");
    ASSERT_EQ(messaggi.Mostrati.size(), 1);
    EXPECT_TRUE(messaggi.Mostrati.first().Dettagli.contains(QLatin1String("Errore interno")));
    EXPECT_FALSE(messaggi.Mostrati.first().Dettagli.contains(QLatin1String("segreta123")));
}

} // namespace

namespace {

// A wait window that keeps every text of line 7.
class TAttesaRiga7 : public TWaitForm {
public:
    QStringList Righe7;

protected:
    // The parameter hides the inherited method of the same name, hence the qualified call to read
    // the line's text. The texts are kept in order, the final empty one included.
    void RigaCambiata(int Riga) override
    {
        if (Riga == 7)
            Righe7 << TWaitForm::Riga(7);
    }
};

// The transfer's bytes are shown on line 7 while the extract arrives, and the line is cleared.
TEST_F(ServizioAliquote, ProgressOnTheWaitWindow)
{
    // Well-formed XML, because the extract is checked before it is kept, and long enough to give
    // the transfer something to report.
    server.Rispondi(QStringLiteral("EstrattoXmlAliquoteImu"), QStringLiteral("<c>") + QString(50000, QLatin1Char('x')) + QStringLiteral("</c>"));
    TAttesaRiga7 attesa;
    ASSERT_TRUE(ScaricaFileXML(Temp(QStringLiteral("Estratto.xml")), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("2025"),
                               QString(), QStringLiteral("H501"), &attesa));
    // At least two changes: one progress text and the clearing at the end.
    ASSERT_GE(attesa.Righe7.size(), 2);
    // The \1 asks for the same number in both places, so one of the texts must report the transfer
    // as complete, with the bytes received equal to the total.
    EXPECT_TRUE(attesa.Righe7.filter(QRegularExpression(QStringLiteral("^Ricevuti: (\\d+) di \\1 byte$"))).size() >= 1)
        << attesa.Righe7.join(u'|').toStdString();
    // A line left filled would go on showing the old transfer during the next step of the wait
    // window.
    EXPECT_EQ(attesa.Righe7.last(), QString());
}

} // namespace
