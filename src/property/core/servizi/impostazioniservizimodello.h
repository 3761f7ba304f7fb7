#pragma once
// The window of the online services' settings without widgets: the addresses, accounts and keys
// of the rates service and of the property search, read from the settings store and written back
// to it. A secret is never read back into the window: its field starts empty and tells whether one
// is kept; left empty it keeps the one stored. "Prova" calls the service with the values as typed
// (those not typed come from the store), saving nothing.

#include "property/core/servizi/impostazioniservizi.h"

#include <QHash>
#include <QSet>
#include <QString>

class TImpostazioniServiziModello {
public:
    // Reads the settings of both services (a secret only to know whether one is kept).
    TImpostazioniServiziModello();

    // The value shown for a key: the text typed, else the stored one; always empty for a secret
    // that was not typed again.
    QString Valore(const QString &Chiave) const;
    void ImpostaValore(const QString &Chiave, const QString &Valore);
    bool SegretoSalvato(const QString &Chiave) const { return m_segretiSalvati.contains(Chiave); }
    bool Modificato() const { return !m_digitati.isEmpty(); }

    // Writes what was typed. False, with a message naming the settings that were not written, when
    // the store refused one; those written stay written and the others stay typed.
    bool Salva();
    // Calls the service with the values as typed; the outcome is told in one message (after the
    // service's own error, when it gave one). True when the service answered as expected.
    bool Prova(TServizioOnline Servizio);

private:
    bool provaAliquote();
    bool provaRintraccio();
    QHash<QString, QString> m_salvati;   // not secret
    QSet<QString> m_segretiSalvati;
    QHash<QString, QString> m_digitati;  // changed in the window, secrets included
};
