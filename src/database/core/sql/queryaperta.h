#pragma once
// The query closed at the end of the scope (or by Chiudi): an open query that a routine must close
// is held by one, so that no early return or exception leaves it open. Beside TLivelloTransazione
// (accessodati.h), the guard of a transaction level.

#include "database/core/sql/accessodati.h"

class TQueryAperta {
public:
    explicit TQueryAperta(TUniQuery *Query) : m_q(Query) {}
    ~TQueryAperta() { ChiudiQuery(m_q); }
    TQueryAperta(const TQueryAperta &) = delete;
    TQueryAperta &operator=(const TQueryAperta &) = delete;
    TUniQuery *operator->() const { return m_q; }
    TUniQuery &operator*() const { return *m_q; }
    TUniQuery *get() const { return m_q; }
    explicit operator bool() const { return m_q != nullptr; }
    void Chiudi() { ChiudiQuery(m_q); }

private:
    TUniQuery *m_q;
};
