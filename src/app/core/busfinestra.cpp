/*
 * Delivers numbered messages to the one handler registered for each number, at once through Invia
 * or later from the event loop through Posta; a message with no handler is dropped.
 */
#include "app/core/busfinestra.h"

#include <QCoreApplication>

void TBusFinestra::Registra(int Msg, TGestore Gestore)
{
    if (Gestore)
        m_gestori[Msg] = std::move(Gestore);
    else
        m_gestori.erase(Msg);
}

bool TBusFinestra::esegui(const TMessaggioFinestra &m)
{
    const auto trovato = m_gestori.find(m.Msg);
    if (trovato == m_gestori.end())
        return false;
    // A copy: the handler may register again while it runs.
    const TGestore gestore = trovato->second;
    gestore(m);
    return true;
}

void TBusFinestra::Posta(int Msg, int WParam, int LParam, QObject *Oggetto)
{
    const TMessaggioFinestra m{Msg, WParam, LParam, Oggetto};
    // The handler is looked up on delivery, so one registered after the posting still receives the
    // message.
    QMetaObject::invokeMethod(this, [this, m] { esegui(m); }, Qt::QueuedConnection);
}

bool TBusFinestra::Invia(int Msg, int WParam, int LParam, QObject *Oggetto)
{
    return esegui({Msg, WParam, LParam, Oggetto});
}

TBusFinestra &BusMainForm()
{
    static TBusFinestra bus;
    return bus;
}
