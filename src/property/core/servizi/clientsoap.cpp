#include "property/core/servizi/clientsoap.h"

#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/sistema/internet.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString NsSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString NsSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

QString dettaglio(const QString &Operazione, const QString &Testo)
{
    return QStringLiteral("Operazione SOAP: ") + Operazione + QLatin1Char('\n') + Testo;
}

// The fault's text: faultstring (1.1) or Reason/Text (1.2); the reader stands on the Fault element.
QString testoFault(QXmlStreamReader &x)
{
    QString codice, testo;
    int livello = 1;
    while (livello > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++livello;
            const auto nome = x.name();
            if (nome == QLatin1String("faultstring") || nome == QLatin1String("Text")) {
                testo = x.readElementText(QXmlStreamReader::IncludeChildElements);
                --livello;
            } else if (nome == QLatin1String("faultcode") || nome == QLatin1String("Value")) {
                if (codice.isEmpty())
                    codice = x.readElementText(QXmlStreamReader::IncludeChildElements);
                else
                    x.readElementText(QXmlStreamReader::IncludeChildElements);
                --livello;
            }
        } else if (x.isEndElement()) {
            --livello;
        }
    }
    return codice.isEmpty() ? testo : codice + QStringLiteral(": ") + testo;
}

// The content of the element the reader stands on: its text, or its markup written again when it
// holds elements. The reader's error is raised when the reply passes the limits of outside XML.
QString contenuto(QXmlStreamReader &x, TControlloXml &controllo)
{
    QString testo, markup;
    QXmlStreamWriter w(&markup);
    bool elementi = false;
    int livello = 1;
    while (!x.atEnd()) {
        x.readNext();
        if (!controllo.Controlla(x))
            break;
        if (x.isStartElement()) {
            ++livello;
            elementi = true;
        } else if (x.isEndElement() && --livello == 0) {
            break;
        } else if (x.isCharacters()) {
            testo += x.text();
        }
        w.writeCurrentToken(x);
    }
    return elementi ? markup : testo;
}

} // namespace

QByteArray TClientSoap::Busta(const QString &Operazione, const TParametriSoap &Parametri) const
{
    const QString ns = Versione == TVersioneSoap::Soap12 ? NsSoap12 : NsSoap11;
    QByteArray corpo;
    QXmlStreamWriter w(&corpo);
    w.writeStartDocument();
    w.writeNamespace(ns, QStringLiteral("soap"));
    w.writeStartElement(ns, QStringLiteral("Envelope"));
    w.writeStartElement(ns, QStringLiteral("Body"));
    w.writeDefaultNamespace(Namespace);
    w.writeStartElement(Namespace, Operazione);
    for (const auto &[nome, valore] : Parametri)
        w.writeTextElement(Namespace, nome, valore);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return corpo;
}

QString TClientSoap::LeggiRisposta(const QByteArray &Risposta, const QString &Operazione)
{
    const QString risultato = Operazione + QStringLiteral("Result");
    QXmlStreamReader x(Risposta);
    TControlloXml controllo;
    bool corpo = false;
    const auto illeggibile = [&] {
        return ESoapErrore(ESoapErrore::TTipo::Risposta, QStringLiteral("La risposta del servizio non è leggibile."),
                           dettaglio(Operazione, x.hasError() ? QStringLiteral("XML: ") + x.errorString()
                                                              : QStringLiteral("Elemento assente: ") + risultato));
    };
    while (!x.atEnd()) {
        x.readNext();
        if (!controllo.Controlla(x))
            break;
        if (!x.isStartElement())
            continue;
        const auto nome = x.name();
        if (!corpo) {
            corpo = nome == QLatin1String("Body") &&
                    (x.namespaceUri() == NsSoap11 || x.namespaceUri() == NsSoap12);
            continue;
        }
        if (nome == QLatin1String("Fault"))
            throw ESoapErrore(ESoapErrore::TTipo::Fault, QStringLiteral("Il servizio ha risposto con un errore."),
                              dettaglio(Operazione, QStringLiteral("SOAP Fault: ") + TestoEsternoPerMessaggio(testoFault(x), 500)));
        if (nome == risultato) {
            QString testo = contenuto(x, controllo);
            // the rest of the reply is read too: a reply refused after its result is refused whole
            while (!x.atEnd()) {
                x.readNext();
                if (!controllo.Controlla(x))
                    break;
            }
            if (x.hasError())
                throw illeggibile();
            return testo;
        }
    }
    throw illeggibile();
}

QString TClientSoap::Chiama(const QString &Operazione, const TParametriSoap &Parametri) const
{
    const QUrl url(Indirizzo);
    // passwords and codici fiscali travel in the request: never in clear
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw ESoapErrore(ESoapErrore::TTipo::Rete, QStringLiteral("L'indirizzo del servizio non è valido."),
                          dettaglio(Operazione, QStringLiteral("Indirizzo: ") + url.toDisplayString(QUrl::RemoveUserInfo)));
    if (!IndirizzoSicuro(url))
        throw ESoapErrore(ESoapErrore::TTipo::Rete,
                          QStringLiteral("L'indirizzo del servizio non è sicuro: è richiesto https (verificare \"Strumenti\" > \"Servizi\")."),
                          dettaglio(Operazione, QStringLiteral("Indirizzo: ") + url.toDisplayString(QUrl::RemoveUserInfo)));
    QNetworkAccessManager rete;
    QNetworkRequest richiesta(url);
    const QByteArray azione = Azione(Operazione).toUtf8();
    if (Versione == TVersioneSoap::Soap12) {
        richiesta.setHeader(QNetworkRequest::ContentTypeHeader,
                            QByteArray("application/soap+xml; charset=utf-8; action=\"") + azione + '"');
    } else {
        richiesta.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/xml; charset=utf-8"));
        richiesta.setRawHeader("SOAPAction", '"' + azione + '"');
    }
    richiesta.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    richiesta.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    richiesta.setTransferTimeout(AttesaMs);

    QNetworkReply *risposta = rete.post(richiesta, Busta(Operazione, Parametri));
    QEventLoop ciclo;
    enum class TFermata { Nessuna, Utente, Scadenza, Dimensione } fermata = TFermata::Nessuna;
    const auto ferma = [&](TFermata perche) {
        if (fermata != TFermata::Nessuna)
            return;
        fermata = perche;
        risposta->abort();
    };
    QTimer controllo;
    controllo.setInterval(100);
    QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&] {
        if (Interrompi && Interrompi())
            ferma(TFermata::Utente);
    });
    // the inactivity limit alone lets a server that sends a byte now and then hold the call for ever
    QTimer scadenza;
    scadenza.setSingleShot(true);
    QObject::connect(&scadenza, &QTimer::timeout, &ciclo, [&] { ferma(TFermata::Scadenza); });
    QObject::connect(risposta, &QNetworkReply::uploadProgress, &ciclo, [&](qint64 fatti, qint64 totale) {
        if (Inviati && totale > 0)
            Inviati(fatti, totale);
    });
    QObject::connect(risposta, &QNetworkReply::downloadProgress, &ciclo, [&](qint64 fatti, qint64 totale) {
        if (fatti > DimensioneMassima || totale > DimensioneMassima) {
            ferma(TFermata::Dimensione);
            return;
        }
        if (Ricevuti)
            Ricevuti(fatti, qMax<qint64>(0, totale));
    });
    QObject::connect(risposta, &QNetworkReply::finished, &ciclo, &QEventLoop::quit);
    controllo.start();
    scadenza.start(AttesaMs);
    if (!risposta->isFinished())
        ciclo.exec(QEventLoop::ExcludeUserInputEvents);
    controllo.stop();
    scadenza.stop();

    const QByteArray corpo = risposta->isOpen() && fermata == TFermata::Nessuna ? risposta->read(DimensioneMassima + 1)
                                                                                 : QByteArray();
    const auto errore = risposta->error();
    const int stato = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString testoErrore = risposta->errorString();
    delete risposta;
    if (fermata == TFermata::Utente)
        throw ESoapErrore(ESoapErrore::TTipo::Interrotto, QStringLiteral("Operazione interrotta dall'utente."),
                          dettaglio(Operazione, QStringLiteral("Richiesta annullata")));
    if (fermata == TFermata::Dimensione || corpo.size() > DimensioneMassima)
        throw ESoapErrore(ESoapErrore::TTipo::Risposta, QStringLiteral("La risposta del servizio è troppo grande e non è stata letta."),
                          dettaglio(Operazione, QStringLiteral("Dimensione massima: ") + QString::number(DimensioneMassima) +
                                                    QStringLiteral(" byte")));
    if (fermata == TFermata::Scadenza || errore == QNetworkReply::OperationCanceledError ||
        errore == QNetworkReply::TimeoutError)
        throw ESoapErrore(ESoapErrore::TTipo::Scaduto,
                          QStringLiteral("Il servizio non ha risposto entro il tempo massimo di attesa."),
                          dettaglio(Operazione, QStringLiteral("Tempo massimo: ") + QString::number(AttesaMs) +
                                                    QStringLiteral(" ms")));
    // A fault comes with an error status (500, or 400 for 1.2): its body is read as the answer.
    if (errore != QNetworkReply::NoError && (stato == 0 || corpo.isEmpty()))
        throw ESoapErrore(ESoapErrore::TTipo::Rete, QStringLiteral("Il servizio non è raggiungibile."),
                          dettaglio(Operazione, testoErrore));
    return LeggiRisposta(corpo, Operazione);
}
