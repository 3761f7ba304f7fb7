// The stand-in of the rates service and of the property search on its own, for checks of the
// windows under a real screen: it listens on 127.0.0.1 on an ephemeral port, answers every
// operation the program calls with a small sample and prints the settings that point the program
// at it.

#include "support/serversoap.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Must exist before the server: its sockets are served by this application's event loop.
    QCoreApplication app(argc, argv);
    TServerSoapProva server;
    QTextStream out(stdout);
    // One company with two properties of different shape: the first has Sub and RenditaCatastale,
    // the second Partita, RenditaDominicale and RenditaAgraria, so both layouts can be seen in the
    // windows.
    const QString documento = QStringLiteral(
        "<?xml version=\"1.0\"?><Documento><WSRBS><TRANSAZIONE data=\"2025-03-01T10:20:30\"><TICKETID>1</TICKETID>"
        "<ESITO codice=\"0\">ok</ESITO><RECACCOUNT><CODICE qta=\"1\">PROVA</CODICE></RECACCOUNT><RISPOSTA><Paginazione>"
        "<NroPag>1</NroPag></Paginazione><Prodotto cd=\"RI\" fmt=\"XML\"><Soggetti><Soggetto PFPG=\"G\"><CF>00000000000</CF>"
        "<denominazione>SOCIETA DI PROVA</denominazione><elenco-comuni><Comune codcom=\"H501\"><DescCom>ROMA</DescCom>"
        "<elenco-immobili><Immobile tipo-catasto=\"F\"><Ubicazione>VIA DI PROVA 1</Ubicazione><Foglio>1</Foglio><Mappale>2</Mappale>"
        "<Sub>3</Sub><Categoria codice=\"A02\">A/2</Categoria><Titolarita>Proprieta' per 1/2</Titolarita>"
        "<RenditaCatastale>500.00</RenditaCatastale></Immobile><Immobile tipo-catasto=\"T\"><Foglio>4</Foglio><Mappale>5</Mappale>"
        "<Partita>6</Partita><Categoria>SEMINATIVO</Categoria><Titolarita>Proprieta' per 1000/1000</Titolarita>"
        "<RenditaDominicale>12.30</RenditaDominicale><RenditaAgraria>8.10</RenditaAgraria></Immobile></elenco-immobili>"
        "</Comune></elenco-comuni></Soggetto></Soggetti></Prodotto></RISPOSTA></TRANSAZIONE></WSRBS></Documento>");
    QString ricerca = QStringLiteral("<R><Result><Code>0</Code><Message>ok</Message></Result><Dati><XmlRibes>");
    // The document travels as text inside XmlRibes, so its markup is escaped here, and once more
    // when the server writes the result into the envelope. A "<" becomes "&lt;" and then
    // "&amp;lt;"; the reader has to parse the envelope, then the result, then this text.
    ricerca += documento.toHtmlEscaped() + QStringLiteral("</XmlRibes></Dati></R>");
    // Each script holds a single answer, which stays in place however often the operation is
    // called.
    server.Rispondi(QStringLiteral("checkConnection"), QStringLiteral("true"));
    server.Rispondi(QStringLiteral("checkVersion"), QStringLiteral("true"));
    server.Rispondi(QStringLiteral("getTimeStamp"), QStringLiteral("20250301102030"));
    server.Rispondi(QStringLiteral("ConteggioRintraccioImmobiliTrevano"),
                    QStringLiteral("<R><Result><Code>0</Code></Result><Dati><Conteggio>1</Conteggio></Dati></R>"));
    server.Rispondi(QStringLiteral("RintraccioImmobiliTrevano"), ricerca);
    // The rate uses a decimal comma (1,06), while the amounts in the property document use a point
    // (500.00).
    server.Rispondi(QStringLiteral("EstrattoXmlAliquoteImu"),
                    QStringLiteral("<estratto><comune codicecatasto=\"H501\" importominimo=\"12\" hadeliberato=\"S\" stato=\"1\">"
                                   "<aliquote><aliquota valore=\"1,06\" descrizione=\"Aliquota ordinaria\" sub=\"\" codice=\"1\"/>"
                                   "</aliquote></comune></estratto>"));
    // This error is an ordinary result with status 200, not a SOAP fault, so it shows how the
    // program treats an error reported in the text.
    server.Rispondi(QStringLiteral("EstrattoCompletoAliquoteImu"), QStringLiteral("ERRORE: file non disponibile"));
    // The path is the one printed as IndirizzoCrediti and piva equals the printed IdentitaCliente;
    // change them together.
    server.Pubblica("/doc/rintraccio_immobili.xml",
                    "<clienti><cliente><piva>00000000000</piva><numero>5</numero></cliente></clienti>");
    // The port differs from run to run, so the addresses are built from the listening server. The
    // two service paths are only labels to it, and its answers reuse the namespace of the request.
    out << "Servizi di prova in ascolto su 127.0.0.1:" << server.Porta() << "\n"
        << "Impostazioni da scrivere nel portachiavi (servizio \"Redditi SP - Servizi immobili\"):\n"
        << "  AliquoteImu/Indirizzo = " << server.Url(QStringLiteral("/WS.asmx")) << "\n"
        << "  AliquoteImu/Namespace = http://prova.local/aliquote/\n"
        << "  RintraccioImmobili/Indirizzo = " << server.Url(QStringLiteral("/WebService/Prepagato.asmx")) << "\n"
        << "  RintraccioImmobili/Namespace = http://prova.local/WSPrepagato\n"
        << "  RintraccioImmobili/IndirizzoCrediti = " << server.Url(QStringLiteral("/doc/rintraccio_immobili.xml")) << "\n"
        << "  RintraccioImmobili/IdentitaCliente = 00000000000\n"
        << "  (account e chiavi: valori qualsiasi)\n";
    // exec does not return while the server is in use, so without the flush the settings could
    // stay in the buffer unseen.
    out.flush();
    return app.exec();
}
