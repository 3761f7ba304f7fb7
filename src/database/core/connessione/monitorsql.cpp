/*
 * Keeps the switchable log category for SQL and the count of statements sent. The on or off state
 * lives in the category, not in TDBMonitor, so the monitor object is just a handle whose
 * destruction turns info logging off.
 */
#include "database/core/connessione/monitorsql.h"

#include "foundation/core/messaggi/eccezioni.h"

#include <atomic>

namespace {
std::atomic<qint64> istruzioniInviate{0};

QLoggingCategory &categoria()
{
    static QLoggingCategory c("redditi.sql", QtWarningMsg);
    return c;
}
} // namespace

const QLoggingCategory &lcSQL()
{
    return categoria();
}

TDBMonitor *MonitorDB = nullptr;

TDBMonitor::TDBMonitor() = default;

TDBMonitor::~TDBMonitor()
{
    SetAbilita(false);
}

bool TDBMonitor::Abilita() const
{
    return lcSQL().isInfoEnabled();
}

void TDBMonitor::SetAbilita(bool Value)
{
    try {
        categoria().setEnabled(QtInfoMsg, Value);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SetDBMonitor"), QString());
    }
}

bool InitDBMonitor()
{
    try {
        // Deleting the old monitor also switches logging off, so a new one has to be enabled
        // again.
        delete MonitorDB;
        MonitorDB = new TDBMonitor;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("InitDBMonitor"), QString());
        MonitorDB = nullptr;
        return false;
    }
}

void AbilitaDBMonitor(bool Value)
{
    if (MonitorDB)
        MonitorDB->SetAbilita(Value);
}

void FreeDBMonitor()
{
    try {
        delete MonitorDB;
        MonitorDB = nullptr;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("FreeDBMonitor"), QString());
    }
}

void ContaIstruzioniSQL(int Numero)
{
    // Relaxed order is enough: the number stands alone and no other data is published through it.
    istruzioniInviate.fetch_add(Numero, std::memory_order_relaxed);
}

qint64 IstruzioniSQLInviate()
{
    return istruzioniInviate.load(std::memory_order_relaxed);
}
