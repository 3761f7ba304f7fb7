#include "property/core/servizi/clientsoap.h"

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
// holds elements.
QString contenuto(QXmlStreamReader &x)
{
    QString testo, markup;
    QXmlStreamWriter w(&markup);
    bool elementi = false;
    int livello = 1;
    while (!x.atEnd()) {
        x.readNext();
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
    bool corpo = false;
    while (!x.atEnd()) {
        x.readNext();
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
                              dettaglio(Operazione, QStringLiteral("SOAP Fault: ") + testoFault(x)));
        if (nome == risultato)
            return contenuto(x);
    }
    throw ESoapErrore(ESoapErrore::TTipo::Risposta, QStringLiteral("La risposta del servizio non è leggibile."),
                      dettaglio(Operazione, x.hasError() ? QStringLiteral("XML: ") + x.errorString()
                                                         : QStringLiteral("Elemento assente: ") + risultato));
}

QString TClientSoap::Chiama(const QString &Operazione, const TParametriSoap &Parametri) const
{
    const QUrl url(Indirizzo);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw ESoapErrore(ESoapErrore::TTipo::Rete, QStringLiteral("L'indirizzo del servizio non è valido."),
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
    bool interrotta = false;
    QTimer controllo;
    controllo.setInterval(100);
    QObject::connect(&controllo, &QTimer::timeout, &ciclo, [&] {
        if (!interrotta && Interrompi && Interrompi()) {
            interrotta = true;
            risposta->abort();
        }
    });
    QObject::connect(risposta, &QNetworkReply::uploadProgress, &ciclo, [&](qint64 fatti, qint64 totale) {
        if (Inviati && totale > 0)
            Inviati(fatti, totale);
    });
    QObject::connect(risposta, &QNetworkReply::downloadProgress, &ciclo, [&](qint64 fatti, qint64 totale) {
        if (Ricevuti)
            Ricevuti(fatti, qMax<qint64>(0, totale));
    });
    QObject::connect(risposta, &QNetworkReply::finished, &ciclo, &QEventLoop::quit);
    controllo.start();
    if (!risposta->isFinished())
        ciclo.exec(QEventLoop::ExcludeUserInputEvents);
    controllo.stop();

    const QByteArray corpo = risposta->isOpen() ? risposta->readAll() : QByteArray();
    const auto errore = risposta->error();
    const int stato = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString testoErrore = risposta->errorString();
    delete risposta;
    if (interrotta)
        throw ESoapErrore(ESoapErrore::TTipo::Interrotto, QStringLiteral("Operazione interrotta dall'utente."),
                          dettaglio(Operazione, QStringLiteral("Richiesta annullata")));
    if (errore == QNetworkReply::OperationCanceledError || errore == QNetworkReply::TimeoutError)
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
