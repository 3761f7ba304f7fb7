// The property search against the stand-in (the authentication value, the request, the service's
// error codes, the credit gate, the settings it needs) and the property list (percentages, counts,
// matching, the add run). Both backends where the archive is involved.

#include "provaimmobili.h"
#include "provaservizi.h"

#include "database/core/definizioni/nometabellares.h"
#include "database/core/sistema/tabellesistema.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/finestre/selezione.h"
#include "property/core/rintraccio/elencoimmobili.h"
#include "property/core/rintraccio/webserviceelencoimmobili.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QXmlStreamWriter>

namespace {

// The one tax code that the searches here ask for. documento() also writes it into the subject,
// even when a test stores the document under CfSocieta.
const QString Cf = QStringLiteral("RSSMRA80A01H501U");

// A property of the cadastral document.
struct TImmobile {
    // Filled by position, so the order of the fields matters to each braces list below: {"T",
    // "H501", "10", "20", "", "P1", ...} is a land parcel with an empty sub. titolo is read as
    // UTF-8, the others as Latin-1.
    const char *tipo, *comune, *foglio, *mappale, *sub, *partita, *titolo, *rendita;
};

// Builds the cadastral text by pasting strings, not with an XML writer. The values go in
// unescaped, so a "<" or "&" in a TImmobile field would break the document. Intestazione = false
// leaves out the account and paging elements.
QString documento(const QList<TImmobile> &Immobili, bool Intestazione = true)
{
    QString s = QStringLiteral("<?xml version=\"1.0\"?><Documento><WSRBS><TRANSAZIONE data=\"2025-03-01T10:20:30.123\"><TICKETID>77</TICKETID>"
                               "<ESITO codice=\"0\">ok</ESITO>");
    // Both branches open RISPOSTA, because the closing text at the end closes it in either case.
    if (Intestazione)
        s += QStringLiteral("<RECACCOUNT><CODICE qta=\"1\">C1</CODICE></RECACCOUNT><RISPOSTA><Paginazione><NroPag>1</NroPag></Paginazione>");
    else
        s += QStringLiteral("<RISPOSTA>");
    s += QStringLiteral("<Prodotto cd=\"RI\" fmt=\"XML\"><Soggetti><Soggetto PFPG=\"G\" dati-aggiornati-al=\"2025-02-28T00:00\">"
                        "<CF>") + Cf + QStringLiteral("</CF><denominazione>ROSSI SNC</denominazione><elenco-comuni>");
    // Each property gets a Comune element of its own, even when the municipality repeats. The
    // rendita goes into two elements (%8 twice), so land and buildings both find an amount, and
    // the category is A02 for all. The arg() call takes the strings together, so a "%1" inside a
    // value is not replaced again.
    for (const auto &i : Immobili)
        s += QStringLiteral("<Comune codcom=\"%1\"><DescCom>ROMA</DescCom><elenco-immobili><Immobile tipo-catasto=\"%2\">"
                            "<Ubicazione sezione=\"\">VIA ROMA 1</Ubicazione><Foglio>%3</Foglio><Mappale>%4</Mappale><Sub>%5</Sub>"
                            "<Partita>%6</Partita><Categoria codice=\"A02\">A/2</Categoria><Titolarita>%7</Titolarita>"
                            "<RenditaCatastale>%8</RenditaCatastale><RenditaDominicale>%8</RenditaDominicale>"
                            "<RenditaAgraria>1.50</RenditaAgraria></Immobile></elenco-immobili></Comune>")
                 .arg(QLatin1String(i.comune), QLatin1String(i.tipo), QLatin1String(i.foglio), QLatin1String(i.mappale),
                      QLatin1String(i.sub), QLatin1String(i.partita), QString::fromUtf8(i.titolo), QLatin1String(i.rendita));
    s += QStringLiteral("</elenco-comuni></Soggetto></Soggetti></Prodotto></RISPOSTA></TRANSAZIONE></WSRBS></Documento>");
    return s;
}

// Wraps a document as the search service returns it. The writer escapes Documento, so the
// cadastral XML travels as the text of XmlRibes and not as child elements;
// DocumentoProfondoRifiutatoSubito has to swap text afterwards to get the other form.
QString rispostaRicerca(const QString &Codice, const QString &Documento)
{
    QString r;
    QXmlStreamWriter w(&r);
    w.writeStartElement(QStringLiteral("Risposta"));
    w.writeStartElement(QStringLiteral("Result"));
    w.writeTextElement(QStringLiteral("Code"), Codice);
    w.writeTextElement(QStringLiteral("Message"), QStringLiteral("messaggio del servizio"));
    w.writeEndElement();
    // Null, not empty, is what leaves Dati out: QString() gives a reply without a document, while
    // an empty but non-null string would still write an empty XmlRibes.
    if (!Documento.isNull()) {
        w.writeStartElement(QStringLiteral("Dati"));
        w.writeTextElement(QStringLiteral("XmlRibes"), Documento);
        w.writeEndElement();
    }
    w.writeEndElement();
    return r;
}

TEST(RintraccioImmobili, AuthenticationValueAndRequest)
{
    // MD5 of "abc" and of nothing: the parts are joined as they are.
    EXPECT_EQ(TWebServiceElencoImmobili::GetAuthentication(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), {}, {}),
              QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(TWebServiceElencoImmobili::GetAuthentication({}, {}, {}, {}, {}), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // The same three letters cut at another place, with an empty part in the middle, give the same
    // digest: no separator goes between the parts.
    EXPECT_EQ(TWebServiceElencoImmobili::GetAuthentication(QStringLiteral("ab"), {}, QStringLiteral("c"), {}, {}),
              QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // The tax code is the element's text whatever it holds.
    QDomDocument d;
    // The value closes its own element and opens another. Pasted in unescaped it would leave the
    // request malformed and stop the test here; written as text it parses and is read back whole
    // below.
    ASSERT_TRUE(d.setContent(TWebServiceElencoImmobili::RichiestaRintraccio(QStringLiteral("A</CodiceFiscale><x>"))));
    EXPECT_EQ(d.documentElement().tagName(), QStringLiteral("XmlRintraccioImmobili"));
    EXPECT_EQ(d.documentElement().firstChildElement(QStringLiteral("CodiceFiscale")).text(), QStringLiteral("A</CodiceFiscale><x>"));
    EXPECT_EQ(d.documentElement().firstChildElement(QStringLiteral("Tipo")).text(), QStringLiteral("RintraccioImmobiliConElenco"));
    EXPECT_TRUE(d.documentElement().firstChildElement(QStringLiteral("x")).isNull());
}

TEST(RintraccioImmobili, ListOfTheDocument)
{
    const QString d = documento({{"T", "H501", "10", "20", "", "P1", "Proprieta' per 1/2", "10.25"}});
    // Qt parses the text on its own first, so a mistake in documento() shows up here and is not
    // taken for a failure of LeggiElencoImmobili.
    QDomDocument x;
    const auto esito = x.setContent(d);
    EXPECT_TRUE(esito) << d.toStdString();
    // A document holding only a "T" property yields a land list and a null buildings list; the "F"
    // document below yields a buildings list. The caller must therefore test the result before
    // using it.
    auto e = LeggiElencoImmobili(d, ElencoTerreni);
    ASSERT_TRUE(e);
    EXPECT_FALSE(LeggiElencoImmobili(d, ElencoFabbricati));
    const QString f = documento({{"F", "H501", "10", "20", "", "P1", "Proprieta' per 1/2", "10.25"}});
    EXPECT_TRUE(LeggiElencoImmobili(f, ElencoFabbricati));
}

TEST(RintraccioImmobili, ErrorCodesAndPercentages)
{
    // Known codes become a text, while unknown ones, the empty one included, come back exactly as
    // received, so a new code of the service still reaches the user.
    const struct {
        const char *codice, *testo;
    } codici[] = {{"2900", "password errata"}, {"0", "Ok"}, {"12005", "Codice fiscale errato"}, {"9999", "9999"}, {"", ""}, {"x", "x"}};
    for (const auto &c : codici)
        EXPECT_EQ(TWebServiceElencoImmobili::GetMsgCodiceErrore(QString::fromLatin1(c.codice)), QString::fromUtf8(c.testo)) << c.codice;
    // The first fraction in the title counts: "1/2 e 1/4" gives 50. Spaces around the slash are
    // accepted, and a number without a slash is passed over, so "atto 2020 per 1 / 4" gives 25. A
    // share above the whole (3/2) gives "0", whereas no fraction, a zero numerator or a zero
    // denominator gives an empty text. Decimals use a comma and stop at ten digits.
    const struct {
        const char *titolo, *percentuale;
    } titoli[] = {{"Proprieta' per 1/2", "50"}, {"1000/1000", "100"}, {"3/2", "0"}, {"1/0", ""}, {"Proprieta'", ""},
                  {"Usufrutto per 1/3", "33,3333333333"}, {"1/2 e 1/4", "50"}, {"0/5", ""}, {"atto 2020 per 1 / 4", "25"}};
    for (const auto &t : titoli)
        EXPECT_EQ(GetPercentualePossesso(QString::fromUtf8(t.titolo)), QString::fromUtf8(t.percentuale)) << t.titolo;
}

// Joins the archive fixture with the scripted services. SetUp leaves a state in which a search
// succeeds, and each test then changes just the part it is about.
class DbRintraccio : public TProvaImmobiliDb, public TAmbienteServizi {
protected:
    void SetUp() override
    {
        TProvaImmobiliDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone. Without
        // this check the lines below would go on with an archive that was not prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(CreaTabellaElencoImmobili());
        // Addresses point at the local scripted server. The search and the count get different
        // keys, so a digest computed with the wrong one does not match in
        // SearchStoresTheListAndLeavesNoCopy.
        impostazioni->Valori.insert(impostazioni::RintraccioIndirizzo, server.Url(QStringLiteral("/WebService/Prepagato.asmx")));
        impostazioni->Valori.insert(impostazioni::RintraccioNamespace, NsRintraccioProva);
        impostazioni->Valori.insert(impostazioni::RintraccioChiaveRicerca, QStringLiteral("chiave-ricerca-1234"));
        impostazioni->Valori.insert(impostazioni::RintraccioChiaveConteggio, QStringLiteral("chiave-conteggio-99"));
        impostazioni->Valori.insert(impostazioni::RintraccioIndirizzoCrediti, server.Url(QStringLiteral("/doc/rintraccio_immobili.xml")));
        impostazioni->Valori.insert(impostazioni::RintraccioIdentitaCliente, QStringLiteral("01234567890"));
        // Sent as the "software" parameter and also part of the digest, as the text "4321".
        PrgConf.AppInfo.IdApplicazioneCaf = 4321;
        server.Rispondi(QStringLiteral("checkConnection"), QStringLiteral("true"));
        server.Rispondi(QStringLiteral("checkVersion"), QStringLiteral("true"));
        server.Rispondi(QStringLiteral("getTimeStamp"), QStringLiteral("20250301102030"));
        // Two searches used out of the five bought below leave a credit of 3, the figure the first
        // dialog must show.
        conteggio(2);
        // The first entry has an empty piva and 99 credits. It is there to be passed over: a
        // lookup that took it would show 97 and not 3.
        crediti(QStringLiteral("<c><piva></piva><numero>99</numero></c><c><piva>01234567890</piva><numero>5</numero></c>"));
        // One land parcel and two buildings, the counts (1, 2) that the search test expects. Tests
        // that need another outcome replace this reply.
        server.Rispondi(QStringLiteral("RintraccioImmobiliTrevano"),
                        rispostaRicerca(QStringLiteral("0"), documento({{"T", "H501", "10", "20", "", "P1", "Proprieta' per 1/2", "10.25"},
                                                                        {"F", "H501", "11", "21", "3", "", "Proprieta' per 1000/1000", "500.5"},
                                                                        {"F", "H501", "12", "22", "4", "", "Proprieta' per 3/2", "100"}})));
    }
    // Scripts how many searches the customer has already used. The new reply holds until the next
    // call, so loops can change it from case to case.
    void conteggio(int usati)
    {
        server.Rispondi(QStringLiteral("ConteggioRintraccioImmobiliTrevano"),
                        QStringLiteral("<R><Result><Code>0</Code></Result><Dati><Conteggio>%1</Conteggio></Dati></R>").arg(usati));
    }
    // Publishes the list of bought credits as a plain document, at the path that SetUp put in
    // RintraccioIndirizzoCrediti. It replaces the whole list, so voci must hold all the entries a
    // case needs.
    void crediti(const QString &voci)
    {
        server.Pubblica("/doc/rintraccio_immobili.xml", (QStringLiteral("<clienti>") + voci + QStringLiteral("</clienti>")).toUtf8());
    }
    // Keeps the POST requests only, in order of arrival, so the reading of the published credit
    // list does not appear among the SOAP operations.
    QStringList operazioniSoap() const
    {
        QStringList o;
        for (const auto &r : server.Richieste)
            if (r.Metodo == "POST")
                o << r.Operazione;
        return o;
    }
};

TEST_F(DbRintraccio, SearchStoresTheListAndLeavesNoCopy)
{
    // The answer has to be ready before the run, because the dialog opens inside
    // AggiornaElencoImmobili.
    host.Rispondi(100);  // "Procedi"
    ASSERT_TRUE(rintraccio::AggiornaElencoImmobili(Cf)) << host.Testi().join(u'|').toStdString() << host.Dettagli().join(u'|').toStdString();
    // The order is part of the check: connection and version first, then the count, then the
    // search. A time stamp is asked again before the search and not reused from the count.
    EXPECT_EQ(operazioniSoap(), (QStringList{QStringLiteral("checkConnection"), QStringLiteral("checkVersion"), QStringLiteral("getTimeStamp"),
                                            QStringLiteral("ConteggioRintraccioImmobiliTrevano"), QStringLiteral("getTimeStamp"),
                                            QStringLiteral("RintraccioImmobiliTrevano")}));
    // The search is the last request of the run, so nothing may be sent after it for these checks
    // to look at the right one.
    const auto &ricerca = server.Richieste.last();
    EXPECT_EQ(ricerca.Intestazioni.value("content-type"),
              "application/soap+xml; charset=utf-8; action=\"http://rintraccio.prova/WSPrepagato/RintraccioImmobiliTrevano\"");
    QStringList nomi;
    for (const auto &[n, v] : ricerca.Parametri)
        nomi << n;
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("auth"), QStringLiteral("timeStamp"), QStringLiteral("software"), QStringLiteral("CodiceFiscale"),
                                QStringLiteral("xml")}));
    // The digest joins, in this order, the search key, the time stamp, the software number, the
    // customer's identity and the tax code. The first of them is not sent; the service has to know
    // it to compute the same value.
    EXPECT_EQ(ricerca.Parametri[0].second,
              TWebServiceElencoImmobili::GetAuthentication(QStringLiteral("chiave-ricerca-1234"), QStringLiteral("20250301102030"),
                                                           QStringLiteral("4321"), QStringLiteral("01234567890"), Cf));
    EXPECT_EQ(ricerca.Parametri[2].second, QStringLiteral("4321"));
    EXPECT_EQ(ricerca.Parametri[3].second, QStringLiteral("01234567890"));
    EXPECT_TRUE(rintraccio::EsisteElenco(Cf)) << RigheQuery(QStringLiteral("select key1, ultmod from tbl_elencoimm")).join(u',').toStdString();
    // The reply passes through a file named after the tax code. It holds a person's property data,
    // so it must be gone once the list is in the archive.
    EXPECT_FALSE(QFile::exists(Temp(QStringLiteral("ri_") + Cf + QStringLiteral(".xml"))));
    int t = 0, f = 0;
    EXPECT_TRUE(GetCountElencoImmobili(Cf, t, f));
    // Counted from the stored list, not from the reply: one "T" and two "F" properties. The
    // building with the 3/2 title counts like the others.
    EXPECT_EQ(std::pair(t, f), std::pair(1, 2));
    ASSERT_FALSE(host.Mostrati.isEmpty());
    // The first window offers the credit, 5 bought less 2 used; the last one reports what was
    // found.
    EXPECT_TRUE(host.Mostrati.first().Contenuto.contains(QLatin1String("Credito disponibile per rintraccio immobili: 3")));
    EXPECT_TRUE(host.Mostrati.last().Contenuto.contains(QLatin1String("Fabbricati 2")));
    // No request carried a key.
    for (const auto &r : server.Richieste)
        EXPECT_FALSE(r.Corpo.contains("chiave-ricerca-1234") || r.Corpo.contains("chiave-conteggio-99"));
}

TEST_F(DbRintraccio, TheCreditGateDecidesWhetherToSearch)
{
    // The first two cases keep the five credits of SetUp: 5 - 5 = 0 stops without asking, and 5 -
    // 2 = 3 asks and gets the cancel button, 101. The other two publish lists of their own, one
    // with zero bought and one without the customer.
    const struct {
        const char *caso;
        int usati;
        QString voci;
        int risposta;  // button of the service dialog, -1: none asked
        const char *testo;
    } casi[] = {
        {"credito esaurito", 5, QString(), -1, "Credito disponibile per rintraccio immobili: 0"},
        {"annulla", 2, QString(), 101, "Credito disponibile per rintraccio immobili: 3"},
        {"acquistati zero", 0, QStringLiteral("<c><piva>01234567890</piva><numero>0</numero></c>"), -1, "Credito non disponibile"},
        {"cliente assente", 0, QStringLiteral("<c><piva></piva><numero>99</numero></c>"), -1, "Per attivare il servizio"},
    };
    for (const auto &c : casi) {
        server.Richieste.clear();
        host.Mostrati.clear();
        conteggio(c.usati);
        // An empty voci leaves the published list as it is. The cases relying on SetUp's list must
        // therefore come before those that replace it.
        if (!c.voci.isEmpty())
            crediti(c.voci);
        // An answer is prepared just for the case that opens the choice; the others must end with
        // a plain message.
        if (c.risposta >= 0)
            host.Rispondi(c.risposta);
        EXPECT_FALSE(rintraccio::AggiornaElencoImmobili(Cf)) << c.caso;
        // QStringList::contains compares whole entries, so the count operation, whose name ends in
        // the same letters, is not mistaken for the search.
        EXPECT_FALSE(operazioniSoap().contains(QStringLiteral("RintraccioImmobiliTrevano"))) << c.caso;
        ASSERT_EQ(host.Mostrati.size(), 1) << c.caso;
        EXPECT_TRUE(host.Mostrati.first().Contenuto.contains(QString::fromUtf8(c.testo))) << c.caso;
        EXPECT_FALSE(rintraccio::EsisteElenco(Cf)) << c.caso;
    }
}

TEST_F(DbRintraccio, ServiceErrorsStopWithoutStoring)
{
    // The error can sit at three levels: the code in Result, a good code without a document, and a
    // good code around a document whose own ESITO is bad. The last one is shown as the bare number
    // 2900, without the text that the same code gets in Result.
    const struct {
        const char *caso;
        QString risposta;
        const char *testo;
    } casi[] = {
        {"password", rispostaRicerca(QStringLiteral("2900"), QString()), "Codice errore: password errata"},
        {"codice ignoto", rispostaRicerca(QStringLiteral("9999"), QString()), "Codice errore: 9999"},
        {"senza documento", rispostaRicerca(QStringLiteral("0"), QString()), "Percorso non trovato: Dati/XmlRibes"},
        {"esito", rispostaRicerca(QStringLiteral("0"), documento({}).replace(QStringLiteral("codice=\"0\""), QStringLiteral("codice=\"2900\""))),
         "Codice errore: 2900"},
    };
    for (const auto &c : casi) {
        host.Mostrati.clear();
        host.Rispondi(100);
        server.Rispondi(QStringLiteral("RintraccioImmobiliTrevano"), c.risposta);
        EXPECT_FALSE(rintraccio::AggiornaElencoImmobili(Cf)) << c.caso;
        // Two windows in each case: the credit dialog, answered with 100, and then the error. A
        // count of 1 would mean that the search was not reached.
        ASSERT_EQ(host.Mostrati.size(), 2) << c.caso;
        EXPECT_TRUE(host.Mostrati.last().Contenuto.contains(QString::fromUtf8(c.testo))) << c.caso << " "
                                                                                           << host.Mostrati.last().Contenuto.toStdString();
        EXPECT_FALSE(rintraccio::EsisteElenco(Cf)) << c.caso;
    }
}

// The cadastral document is outside XML: nested 100,000 deep, as text or as markup, it is refused
// at once with a message, nothing is stored and no copy stays in the temporary folder; a document
// stored before is refused at every reading as quickly.
TEST_F(DbRintraccio, DocumentoProfondoRifiutatoSubito)
{
    // The opening and closing tags balance, so the text is well formed and the depth alone is the
    // reason to refuse it.
    const QString profondo = QStringLiteral("<WSRBS>") + QStringLiteral("<a>").repeated(100000) + QStringLiteral("</a>").repeated(100000) +
                             QStringLiteral("</WSRBS>");
    // The writer would escape the tags, so a placeholder X is written first and then replaced by
    // the raw markup. Here the nesting belongs to the reply itself, and not to a text inside it.
    QString comeMarkup = rispostaRicerca(QStringLiteral("0"), QStringLiteral("X"));
    comeMarkup.replace(QStringLiteral("<XmlRibes>X</XmlRibes>"), QStringLiteral("<XmlRibes>") + profondo + QStringLiteral("</XmlRibes>"));
    // If the writer laid the element out differently, the replacement would quietly do nothing and
    // the case would test a document made of "X".
    ASSERT_TRUE(comeMarkup.contains(profondo));
    const struct {
        const char *caso;
        QString risposta;
    } casi[] = {{"come testo", rispostaRicerca(QStringLiteral("0"), profondo)}, {"come markup", comeMarkup}};
    for (const auto &c : casi) {
        host.Mostrati.clear();
        host.Rispondi(100);
        server.Rispondi(QStringLiteral("RintraccioImmobiliTrevano"), c.risposta);
        EXPECT_FALSE(rintraccio::AggiornaElencoImmobili(Cf)) << c.caso;
        ASSERT_EQ(host.Mostrati.size(), 2) << c.caso;
        EXPECT_TRUE((host.Mostrati.last().Contenuto + host.Mostrati.last().Dettagli).contains(QStringLiteral("annidato oltre 256 livelli")))
            << c.caso << ": " << host.Mostrati.last().Contenuto.toStdString();
        EXPECT_FALSE(rintraccio::EsisteElenco(Cf)) << c.caso;
        // The whole folder is listed, not one file name, so a copy left under any other name is
        // found too.
        EXPECT_TRUE(QDir(PrgConf.Dirs.Temp).entryList(QDir::Files).isEmpty()) << QDir(PrgConf.Dirs.Temp).entryList(QDir::Files).join(u' ').toStdString();
    }
    // stored by an earlier version: read as no list, at once
    ASSERT_TRUE(AggiornaTabellaElencoImmobili(Cf, profondo, QStringLiteral("20250301")));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(GetElencoImmobili(Cf, ElencoTerreni), nullptr);
    int terreni = 0, fabbricati = 0;
    EXPECT_FALSE(GetCountElencoImmobili(Cf, terreni, fabbricati));
    EXPECT_LT(t.elapsed(), 30000);  // refused before parsing the nesting, not after minutes
}

// The identity is needed to look up the credit, so without it the run ends before any contact:
// even the connection check is not sent.
TEST_F(DbRintraccio, WithoutCustomerIdentityNothingIsAsked)
{
    impostazioni->Valori.remove(impostazioni::RintraccioIdentitaCliente);
    EXPECT_FALSE(rintraccio::AggiornaElencoImmobili(Cf));
    EXPECT_TRUE(server.Richieste.isEmpty());
    ASSERT_EQ(host.Mostrati.size(), 1);
    // the setting is named by its caption, where it is set is said, the key is in the detail
    EXPECT_TRUE(host.Mostrati.first().Contenuto.contains(CaptionImpostazione(impostazioni::RintraccioIdentitaCliente)));
    EXPECT_TRUE(host.Mostrati.first().Contenuto.contains(QStringLiteral("\"Strumenti\" > \"Servizi\"")));
    EXPECT_TRUE(host.Dettagli().first().contains(impostazioni::RintraccioIdentitaCliente));
    // An empty identity is nobody, even where the list has an entry without "piva".
    int numero = 0;
    // Starts as true, so the false expected below can only have been written by the call.
    bool trovato = true;
    EXPECT_FALSE(GetConteggioCodiceCliente(QString(), numero, trovato));
    EXPECT_FALSE(trovato);
}

// A ticking selection window: every row, or the ones given.
class TFinestreSpunta : public TInterfacciaFinestre {
public:
    // The constructor installs this object as the program's windows and the destructor puts null
    // back. It must be alive for the whole add run, and a second one at the same time would be
    // left uninstalled when either ends.
    TFinestreSpunta() { ImpostaInterfacciaFinestre(this); }
    ~TFinestreSpunta() override { ImpostaInterfacciaFinestre(nullptr); }
    // Stands for a user who ticks all the rows and confirms: returning true accepts the selection.
    bool MostraSelectForm(TSelectForm &form) override
    {
        for (int r = 0; r < form.VT.NumeroRighe(); ++r)
            form.ImpostaSelezione(r, true);
        ++Mostrate;
        return true;
    }
    int Mostrate = 0;
};

TEST_F(DbRintraccio, AddRunCreatesAndUpdatesElements)
{
    ASSERT_TRUE(AggiornaTabellaElencoImmobili(
        CfSocieta,
        documento({{"F", "H501", "11", "21", "3", "", "Proprieta' per 1000/1000", "500.5"},
                   {"F", "H501", "12", "22", "4", "", "Proprieta' per 3/2", "100"},
                   {"F", "H501", "13", "23", "5", "", "Proprieta' per 1/0", "7"},
                   {"T", "H501", "10", "20", "", "P1", "Proprieta' per 1/2", "10.25"}}),
        QStringLiteral("20250301102030")));
    // The first building matches elements 4 and 2: the lowest takes it.
    Elemento(Fabbricati, 4, {{"codicecomu", QStringLiteral("H501")}, {"foglio", QStringLiteral("11")}, {"numero", QStringLiteral("21")},
                             {"subalterno", QStringLiteral("3")}, {"possesso", 25}});
    // Created after element 4 on purpose: a match that took the first row written, and not the
    // lowest number, would give 4.
    Elemento(Fabbricati, 2, {{"codicecomu", QStringLiteral("H501")}, {"foglio", QStringLiteral("11")}, {"numero", QStringLiteral("21")},
                             {"subalterno", QStringLiteral("3")}, {"possesso", 25}});
    auto elenco = GetElencoImmobili(CfSocieta, ElencoFabbricati);
    ASSERT_TRUE(elenco);
    // The document says 2025-03-01T10:20:30.123: the "T" becomes a space and the milliseconds are
    // dropped.
    EXPECT_EQ(elenco->Info.Transazione.Data, QStringLiteral("2025-03-01 10:20:30"));
    ASSERT_TRUE(AbbinaElementi(*elenco, CfSocieta, IdResQuadroFabbricati, ElencoFabbricati));
    // Rows follow the order of the document, so row 0 is sheet 11 and row 1 is sheet 12, which no
    // element has.
    EXPECT_EQ(elenco->Valore(0, QStringLiteral("Elemento_corrispondente")), QStringLiteral("2"));
    EXPECT_EQ(elenco->Valore(1, QStringLiteral("Elemento_corrispondente")), QStringLiteral("Nuovo"));

    TFinestreSpunta finestre;
    host.Rispondi(100);  // "Si"
    bool cambiato = false;
    ASSERT_TRUE(AggiungiDaElencoImmobili(CfSocieta, 2, IdResQuadroFabbricati, false, cambiato));
    EXPECT_TRUE(cambiato);
    // the cadastre's "A02" is stored in the category's one form
    EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("key2"), QStringLiteral("foglio"), QStringLiteral("possesso"), QStringLiteral("rendita"),
                                   QStringLiteral("soggirpef"), QStringLiteral("categoriac")}),
              (QStringList{QStringLiteral("2|11|100|500.5|X|A2"), QStringLiteral("4|11|25|0||"), QStringLiteral("5|12|0|100|X|A2"),
                           QStringLiteral("6|13|0|7|X|A2")}));
    // Two distinct values for two new rows: each building gets an identifier of its own, "FB" and
    // seven more characters.
    const QStringList id = RigheQuery(QStringLiteral("select distinct idfabbrica from %1 where key2 > 4").arg(Fabbricati));
    EXPECT_EQ(id.size(), 2);
    for (const QString &i : id)
        EXPECT_TRUE(i.startsWith(QLatin1String("FB")) && i.size() == 9) << i.toStdString();
    // Three rows were ticked: one updated element 2, and two created elements 5 and 6.
    EXPECT_TRUE(host.Mostrati.last().Contenuto.contains(QLatin1String("Totale elementi aggiunti: 3")));

    // A second run matches what the first created: nothing new.
    host.Rispondi(100);
    // cambiato is still true from the first run, so the false below shows that the call writes it
    // even when nothing changes.
    ASSERT_TRUE(AggiungiDaElencoImmobili(CfSocieta, 0, IdResQuadroFabbricati, false, cambiato));
    EXPECT_FALSE(cambiato);
    EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("key2")}).size(), 4);
}

// Buildings added from the search take the income tick of the partnership's legal form, as a new
// building on the mask does: an s.n.c.'s are the business's, and the closing message says so.
TEST_F(DbRintraccio, IFabbricatiAggiuntiSeguonoLaNaturaGiuridica)
{
    // The legal form is read from a table that the fixture has not filled, so the test creates it
    // and gives the company code 24.
    ASSERT_TRUE(CreaTabellaDaIdRes(500, QString(), QString(), false, true));
    ASSERT_TRUE(InsertValoreCampo(NomeTabellaDaIdRes(500), {QStringLiteral("key1"), QStringLiteral("cod_nat_gi")},
                                  {CfSocieta, QStringLiteral("24")}));
    ASSERT_TRUE(AggiornaTabellaElencoImmobili(CfSocieta, documento({{"F", "H501", "11", "21", "3", "", "Proprieta' per 1000/1000", "500.5"}}),
                                              QStringLiteral("20250301102030")));
    TFinestreSpunta finestre;
    host.Rispondi(100);  // "Si"
    bool cambiato = false;
    ASSERT_TRUE(AggiungiDaElencoImmobili(CfSocieta, 0, IdResQuadroFabbricati, false, cambiato));
    // The business tick takes the place of the personal income one: soggirpef is empty here, while
    // AddRunCreatesAndUpdatesElements, which writes no legal form, finds an X in it.
    EXPECT_EQ(Colonne(Fabbricati, {QStringLiteral("key2"), QStringLiteral("soggirpef"), QStringLiteral("soggimpr"), QStringLiteral("soggici")}),
              QStringList{QStringLiteral("1||X|X")});
    EXPECT_TRUE(host.Mostrati.last().Contenuto.contains(
        QStringLiteral("I fabbricati sono spuntati \"Reddito d'impresa\": per una società in nome collettivo o equiparata (natura "
                       "giuridica 24) il reddito dei fabbricati è reddito d'impresa.")))
        << host.Testi().join(u'|').toStdString();
}

} // namespace

namespace {

// The search speaks SOAP 1.1 when the installation says so.
TEST_F(DbRintraccio, SoapVersionFromTheSettings)
{
    for (const char *versione : {"1.1", "1.2"}) {
        impostazioni->Valori.insert(impostazioni::RintraccioVersioneSoap, QString::fromLatin1(versione));
        server.Richieste.clear();
        // A new client is built after each change of the setting, so the result does not depend on
        // when the version is read.
        TWebServiceElencoImmobili ws(nullptr);
        EXPECT_TRUE(ws.CheckConnection());
        ASSERT_EQ(server.Richieste.size(), 1);
        const auto &r = server.Richieste.first();
        // The version shows in two places. 1.1 names the action in a quoted header of its own; 1.2
        // has another envelope namespace and puts the action inside the content type.
        if (QLatin1String(versione) == QLatin1String("1.1")) {
            EXPECT_EQ(r.Busta, QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/"));
            EXPECT_EQ(r.Intestazioni.value("soapaction"), "\"http://rintraccio.prova/WSPrepagato/checkConnection\"");
        } else {
            EXPECT_EQ(r.Busta, QStringLiteral("http://www.w3.org/2003/05/soap-envelope"));
            EXPECT_TRUE(r.Intestazioni.value("content-type").contains("action=\"http://rintraccio.prova/WSPrepagato/checkConnection\""));
        }
    }
    EXPECT_TRUE(host.Mostrati.isEmpty());
}

} // namespace
