#pragma once
// The stand-in of the SOAP services on 127.0.0.1 (an ephemeral port): it reads each request,
// records it (path, headers, body, the body's first element and its children in order) and answers
// from a script kept per operation (the body's first element): a result text, a fault, an HTTP
// status, after a delay. An operation without a script answers a fault. It also publishes plain
// GET texts (the credit list). One connection per request.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <utility>

class QTcpSocket;

struct TRichiestaSoapRegistrata {
    QByteArray Metodo, Percorso;
    QHash<QByteArray, QByteArray> Intestazioni;  // names in lower case
    QByteArray Corpo;
    QString Busta;                 // the envelope's namespace
    QString Operazione, Namespace; // the body's first element
    QList<std::pair<QString, QString>> Parametri;  // its children, in order
};

struct TRispostaSoapScriptata {
    QString Risultato;
    QString Fault;          // not empty: a SOAP fault with this text
    int Stato = 200;        // HTTP status of a plain answer
    int RitardoMs = 0;
    QByteArray Grezza;      // not empty: this body as it is (not an envelope)
};

class TServerSoapProva : public QObject {
public:
    TServerSoapProva();
    quint16 Porta() const { return m_server.serverPort(); }
    QString Url(const QString &Percorso) const;
    // The answer to every call of the operation (the last given stays).
    void Rispondi(const QString &Operazione, const TRispostaSoapScriptata &Risposta) { m_risposte[Operazione] = {Risposta}; }
    void Rispondi(const QString &Operazione, const QString &Risultato) { Rispondi(Operazione, TRispostaSoapScriptata{Risultato}); }
    // Answers given in turn, the last one repeated.
    void RispondiInSequenza(const QString &Operazione, const QList<TRispostaSoapScriptata> &Risposte)
    {
        m_risposte[Operazione] = Risposte;
    }
    void Pubblica(const QByteArray &Percorso, const QByteArray &Corpo) { m_pagine[Percorso] = Corpo; }
    QList<TRichiestaSoapRegistrata> Richieste;
    QStringList Operazioni() const;

private:
    void leggi(QTcpSocket *s);
    void rispondi(QTcpSocket *s, const TRichiestaSoapRegistrata &r);
    QTcpServer m_server;
    QHash<QString, QList<TRispostaSoapScriptata>> m_risposte;
    QHash<QByteArray, QByteArray> m_pagine;
};
