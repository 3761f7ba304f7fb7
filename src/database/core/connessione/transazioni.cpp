// The free transaction routines of the global connection; the levels and the failed state live in
// the database object (TUniDB::InizioTransazione).

#include "database/core/sql/accessodati.h"
#include "database/core/connessione/unidb.h"
#include "database/core/connessione/ripetizione.h"

#include <QScopeGuard>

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

bool ScriviRipetendo(const std::function<bool()> &Scrittura)
{
    // Inside a caller's transaction the work is the caller's to run again.
    if (!UniDB || UniDB->InTransazione())
        return Scrittura();
    // A connection that drops at every attempt is given up after the third: that one says why.
    for (int giro = 1; giro < 3; ++giro) {
        bool esito = false;
        UniDB->IniziaRipetizione();
        const auto fine = qScopeGuard([] { UniDB->FinisciRipetizione(); });
        try {
            esito = Scrittura();
        } catch (const ETransazioneDaRipetere &) {
            esito = false;
        }
        if (esito || !UniDB->PrendiTransazionePersa())
            return esito;
    }
    return Scrittura();
}
