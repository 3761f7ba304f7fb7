#pragma once
// A small HTTP server on loopback for the download tests: each path answers with a fixed raw reply
// (404 for any other), then the connection closes.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

class TServerHttpProva : public QObject {
public:
    TServerHttpProva();
    QString Url(const QString &percorso) const;
    QString Url(const char *percorso) const { return Url(QLatin1String(percorso)); }
    // The whole reply (status line, headers, body) for the path.
    void Rispondi(const QByteArray &percorso, const QByteArray &risposta) { m_risposte[percorso] = risposta; }
    // A 200 reply with the body; the announced length may differ (a transfer cut short).
    void Pubblica(const QByteArray &percorso, const QByteArray &corpo, qint64 lunghezzaDichiarata = -1);
    QList<QByteArray> Richieste;

private:
    void rispondi(QTcpSocket *s);
    QTcpServer m_server;
    QHash<QByteArray, QByteArray> m_risposte;
};
