#pragma once
// A small SOAP client on Qt Network: document/wrapped requests (the body is one element named
// after the operation, in the service's namespace, holding one child per parameter in order),
// SOAP 1.2 or 1.1, written with QXmlStreamWriter and read with QXmlStreamReader. A call waits for
// its answer (user input is held back meanwhile) no longer than its time limit, both in all and in
// silence, takes no reply larger than its size cap, reports the bytes sent and received, and can
// be interrupted. A reply is outside XML: past the depth or count limits, or with a document type
// declaration, it is refused (letturaesterna.h). A transport failure, a time-out, an interruption or a
// SOAP fault raises ESoapErrore, whose text is for the user and whose technical detail names the
// operation; neither ever holds a parameter's value (passwords and keys travel as parameters).

#include "foundation/core/file/letturaesterna.h"
#include "foundation/core/messaggi/eccezioni.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

enum class TVersioneSoap { Soap11, Soap12 };

using TParametriSoap = QList<std::pair<QString, QString>>;

class ESoapErrore : public EEccezione {
public:
    enum class TTipo { Rete, Scaduto, Interrotto, Fault, Risposta };
    ESoapErrore(TTipo Tipo, QString Messaggio, QString Dettaglio)
        : EEccezione(std::move(Messaggio)), m_tipo(Tipo), m_dettaglio(std::move(Dettaglio))
    {
    }
    QString NomeClasse() const override { return QStringLiteral("ESoapErrore"); }
    QString DettaglioTecnico() const override { return m_dettaglio; }
    TTipo Tipo() const { return m_tipo; }

private:
    TTipo m_tipo;
    QString m_dettaglio;
};

class TClientSoap {
public:
    QString Indirizzo;
    QString Namespace;
    TVersioneSoap Versione = TVersioneSoap::Soap12;
    // The action of an operation is the namespace, this separator and the operation's name.
    QString SeparatoreAzione;
    // The longest a call may take, and the longest silence while connecting, sending or receiving.
    int AttesaMs = 120000;
    // The largest reply taken, in bytes.
    qint64 DimensioneMassima = DimensioneMassimaRispostaRete;
    // Bytes sent or received so far and the whole (0 when unknown).
    std::function<void(qint64 Fatti, qint64 Totale)> Inviati, Ricevuti;
    // Asked during the call; true stops it (ESoapErrore of kind Interrotto).
    std::function<bool()> Interrompi;

    QString Azione(const QString &Operazione) const { return Namespace + SeparatoreAzione + Operazione; }
    QByteArray Busta(const QString &Operazione, const TParametriSoap &Parametri) const;
    // The text of the element Operazione + "Result" in the answer's body (markup inside it kept).
    QString Chiama(const QString &Operazione, const TParametriSoap &Parametri) const;
    // The same reading of an answer already received (faults included).
    static QString LeggiRisposta(const QByteArray &Risposta, const QString &Operazione);
};
