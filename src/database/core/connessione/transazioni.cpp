// The free transaction routines of the global connection; the levels and the failed state live in
// the database object (TUniDB::InizioTransazione).

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"

bool InizioTransazione()
{
    return UniDB && UniDB->InizioTransazione();
}

bool ConsolidaTransazione()
{
    return UniDB && UniDB->ConsolidaTransazione();
}

bool FineTransazione()
{
    return UniDB && UniDB->FineTransazione();
}

TLivelloTransazione::TLivelloTransazione() : m_iniziato(InizioTransazione()) {}

TLivelloTransazione::~TLivelloTransazione()
{
    Fine();
}

bool TLivelloTransazione::Consolida()
{
    return m_iniziato && ConsolidaTransazione();
}

bool TLivelloTransazione::Fine()
{
    if (!m_iniziato)
        return true;
    m_iniziato = false;
    return FineTransazione();
}
