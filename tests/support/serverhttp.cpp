/*
 * Waits for a whole request head on each loopback connection, then writes back the bytes stored
 * for its path and closes. The constructor hooks every new socket to rispondi, which keeps its
 * state as properties on the socket itself, so several connections can be open at once. Replies
 * are looked up when the head is complete, so a test must register them before the client asks.
 */
#include "support/serverhttp.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

TServerHttpProva::TServerHttpProva()
{
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [this, s] { rispondi(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString TServerHttpProva::Url(const QString &percorso) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(percorso);
}

void TServerHttpProva::Pubblica(const QByteArray &percorso, const QByteArray &corpo, qint64 lunghezzaDichiarata)
{
    Rispondi(percorso, "HTTP/1.1 200 OK\r\nContent-Length: " +
                           QByteArray::number(lunghezzaDichiarata < 0 ? corpo.size() : lunghezzaDichiarata) +
                           "\r\nConnection: close\r\n\r\n" + corpo);
}

void TServerHttpProva::rispondi(QTcpSocket *s)
{
    const QByteArray letto = s->property("letto").toByteArray() + s->readAll();
    s->setProperty("letto", letto);
    // The blank line may arrive in a later chunk, so nothing is answered before it. The flag stops
    // further bytes from causing a second reply.
    if (!letto.contains("\r\n\r\n") || s->property("risposto").toBool())
        return;
    s->setProperty("risposto", true);
    Richieste << letto;
    const QByteArray percorso = letto.split(' ').value(1);
    s->write(m_risposte.value(percorso, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnon c'e'"));
    s->disconnectFromHost();
}
