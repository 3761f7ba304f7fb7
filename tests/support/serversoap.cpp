/*
 * Turns each HTTP request into a recorded entry and a scripted answer. The constructor's readyRead
 * handler collects bytes until headers and body are complete, analizza fills in the SOAP part, the
 * entry goes into Richieste, and rispondi picks the answer by operation and has busta wrap it. The
 * scripts in m_risposte are used up as calls arrive, so their order matters. Everything runs from
 * socket signals, so the event loop must be turning.
 */
#include "support/serversoap.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Walks the start elements in order: the first gives the envelope namespace, those up to Body are
// skipped, and the next one is the operation. Without a body element Operazione stays empty, as it
// does for a GET.
void analizza(TRichiestaSoapRegistrata &r)
{
    QXmlStreamReader x(r.Corpo);
    bool corpo = false;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (r.Busta.isEmpty())
            r.Busta = x.namespaceUri().toString();
        if (!corpo) {
            corpo = x.name() == QLatin1String("Body");
            continue;
        }
        r.Operazione = x.name().toString();
        r.Namespace = x.namespaceUri().toString();
        // readElementText consumes the child up to its end tag, so the loop meets only direct
        // children; nested markup is reduced to its text. The braces evaluate left to right, so
        // the name is taken before the reader moves on.
        while (x.readNextStartElement()) {
            if (x.namespaceUri() != r.Namespace)
                r.Parametri.append({QStringLiteral("{") + x.namespaceUri().toString() + QStringLiteral("}") + x.name().toString(),
                                    x.readElementText(QXmlStreamReader::IncludeChildElements)});
            else
                r.Parametri.append({x.name().toString(), x.readElementText(QXmlStreamReader::IncludeChildElements)});
        }
        return;
    }
}

// Answers in the envelope namespace of the request, so a SOAP 1.1 caller and a SOAP 1.2 caller
// each get the version they sent.
QByteArray busta(const TRichiestaSoapRegistrata &r, const TRispostaSoapScriptata &a)
{
    const bool v12 = r.Busta == QLatin1String("http://www.w3.org/2003/05/soap-envelope");
    QByteArray b;
    QXmlStreamWriter w(&b);
    w.writeStartDocument();
    // Fixes the prefix as soap: the fault codes below are plain text that names this prefix, and
    // would not resolve under a generated one.
    w.writeNamespace(r.Busta, QStringLiteral("soap"));
    w.writeStartElement(r.Busta, QStringLiteral("Envelope"));
    w.writeStartElement(r.Busta, QStringLiteral("Body"));
    if (!a.Fault.isEmpty()) {
        w.writeStartElement(r.Busta, QStringLiteral("Fault"));
        if (v12) {
            w.writeStartElement(r.Busta, QStringLiteral("Code"));
            w.writeTextElement(r.Busta, QStringLiteral("Value"), QStringLiteral("soap:Receiver"));
            w.writeEndElement();
            w.writeStartElement(r.Busta, QStringLiteral("Reason"));
            w.writeTextElement(r.Busta, QStringLiteral("Text"), a.Fault);
            w.writeEndElement();
        } else {
            // In SOAP 1.1 the children of Fault carry no namespace, unlike the 1.2 ones above.
            w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:Server"));
            w.writeTextElement(QStringLiteral("faultstring"), a.Fault);
        }
        w.writeEndElement();
    } else {
        w.writeDefaultNamespace(r.Namespace);
        w.writeStartElement(r.Namespace, r.Operazione + QStringLiteral("Response"));
        // The result is written as text, so XML inside Risultato is escaped and reaches the caller
        // as a string.
        w.writeTextElement(r.Namespace, r.Operazione + QStringLiteral("Result"), a.Risultato);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return b;
}

} // namespace

TServerSoapProva::TServerSoapProva()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            // One buffer per connection, since a request can come in several chunks; it is freed
            // with its socket.
            auto *buffer = new QByteArray;
            connect(s, &QTcpSocket::destroyed, this, [buffer] { delete buffer; });
            connect(s, &QTcpSocket::readyRead, this, [this, s, buffer] {
                buffer->append(s->readAll());
                const int fine = buffer->indexOf("\r\n\r\n");
                if (fine < 0)
                    return;
                TRichiestaSoapRegistrata r;
                const QList<QByteArray> righe = buffer->left(fine).split('\n');
                const QList<QByteArray> prima = righe.value(0).trimmed().split(' ');
                r.Metodo = prima.value(0);
                r.Percorso = prima.value(1);
                for (int i = 1; i < righe.size(); ++i) {
                    const int dp = righe[i].indexOf(':');
                    if (dp > 0)
                        r.Intestazioni.insert(righe[i].left(dp).trimmed().toLower(), righe[i].mid(dp + 1).trimmed());
                }
                // A missing header gives 0, so a GET is complete as soon as its headers are.
                const qint64 lunghezza = r.Intestazioni.value("content-length").toLongLong();
                // The 4 is the blank-line separator. With fine at 200 and a length of 50, the
                // request is complete at 254 bytes.
                if (buffer->size() - fine - 4 < lunghezza)
                    return;
                r.Corpo = buffer->mid(fine + 4, lunghezza);
                buffer->clear();
                analizza(r);
                // Recorded before the answer leaves, so a client that has its reply can already be
                // checked against Richieste.
                Richieste.append(r);
                rispondi(s, r);
            });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString TServerSoapProva::Url(const QString &Percorso) const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(Porta()) + Percorso;
}

QStringList TServerSoapProva::Operazioni() const
{
    QStringList o;
    for (const auto &r : Richieste)
        o << r.Operazione;
    return o;
}

void TServerSoapProva::rispondi(QTcpSocket *s, const TRichiestaSoapRegistrata &r)
{
    TRispostaSoapScriptata a;
    QByteArray tipo = "text/xml; charset=utf-8";
    int stato = 200;
    QByteArray corpo;
    if (r.Metodo == "GET") {
        if (m_pagine.contains(r.Percorso)) {
            corpo = m_pagine.value(r.Percorso);
        } else {
            stato = 404;
            corpo = "non trovato";
        }
    } else {
        // The path of a non-GET request is not looked at: the operation name alone selects the
        // script.
        QList<TRispostaSoapScriptata> &coda = m_risposte[r.Operazione];
        if (coda.isEmpty())
            a.Fault = QStringLiteral("Operazione non prevista: ") + r.Operazione;
        else
            a = coda.size() > 1 ? coda.takeFirst() : coda.first();
        if (r.Busta == QLatin1String("http://www.w3.org/2003/05/soap-envelope"))
            tipo = "application/soap+xml; charset=utf-8";
        // A raw body wins over the envelope, but a non-empty Fault still forces status 500 on the
        // next line, whatever Stato says.
        corpo = a.Grezza.isEmpty() ? busta(r, a) : a.Grezza;
        stato = a.Fault.isEmpty() ? a.Stato : 500;
    }
    QByteArray testa = "HTTP/1.1 " + QByteArray::number(stato) + (stato == 200 ? " OK" : " Error") +
                       "\r\nContent-Type: " + tipo + "\r\nContent-Length: " + QByteArray::number(corpo.size()) +
                       "\r\nConnection: close\r\n\r\n";
    // The client may hang up during the delay and the socket be deleted; the guarded pointer then
    // turns the send into nothing.
    QPointer<QTcpSocket> p(s);
    const auto invia = [p, testa, corpo] {
        if (!p)
            return;
        p->write(testa + corpo);
        p->disconnectFromHost();
    };
    if (a.RitardoMs > 0)
        QTimer::singleShot(a.RitardoMs, this, invia);
    else
        invia();
}
