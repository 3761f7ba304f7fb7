#pragma once
// What the mask's writes share: one transaction level for a scope, and a query closed at the end
// of its scope. Internal to the masks.

#include "database/core/accessodati.h"

// One transaction level for a scope: ended at the end of the scope, rolled back when it was not
// committed; a caller's transaction is joined and left at the level it was found.
class TLivello {
public:
    TLivello() : m_aperto(InizioTransazione()) {}
    ~TLivello()
    {
        if (m_aperto)
            FineTransazione();
    }
    TLivello(const TLivello &) = delete;
    TLivello &operator=(const TLivello &) = delete;
    bool Aperto() const { return m_aperto; }
    bool Consolida()
    {
        const bool ok = m_aperto && ConsolidaTransazione();
        if (m_aperto)
            FineTransazione();
        m_aperto = false;
        return ok;
    }

private:
    bool m_aperto;
};

// The query closed at the end of the scope.
class TQueryAperta {
public:
    explicit TQueryAperta(TUniQuery *q) : m_q(q) {}
    ~TQueryAperta() { ChiudiQuery(m_q); }
    TQueryAperta(const TQueryAperta &) = delete;
    TQueryAperta &operator=(const TQueryAperta &) = delete;
    TUniQuery *operator->() const { return m_q; }
    TUniQuery &operator*() const { return *m_q; }
    explicit operator bool() const { return m_q != nullptr; }

private:
    TUniQuery *m_q;
};
