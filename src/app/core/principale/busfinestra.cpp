#include "app/core/principale/busfinestra.h"

#include <QCoreApplication>

void TBusFinestra::Registra(int Msg, TGestore Gestore, const void *Proprietario)
{
    if (Gestore)
        m_gestori[Msg] = {std::move(Gestore), Proprietario};
    else
        m_gestori.erase(Msg);
}

void TBusFinestra::Rimuovi(const void *Proprietario)
{
    std::erase_if(m_gestori, [Proprietario](const auto &voce) { return voce.second.proprietario == Proprietario; });
}

bool TBusFinestra::esegui(const TMessaggioFinestra &m)
{
    const auto trovato = m_gestori.find(m.Msg);
    if (trovato == m_gestori.end())
        return false;
    // A copy: the handler may register again while it runs.
    const TGestore gestore = trovato->second.gestore;
    gestore(m);
    return true;
}

void TBusFinestra::Posta(int Msg, int WParam, int LParam, QObject *Oggetto)
{
    const TMessaggioFinestra m{Msg, WParam, LParam, Oggetto};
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
