// The free transaction routines of the global connection. A writer may call another writer that
// opens its own transaction: the inner start joins the open one, and only the outermost level
// commits, so an inner ConsolidaTransazione never commits work the outer caller has not finished.
// An inner level that ends without committing (its work failed) rolls the whole transaction back
// at once; the outer ConsolidaTransazione then answers false.

#include "database/core/accessodati.h"
#include "database/core/unidb.h"

#include <QList>

namespace {

// One entry per open level, outermost first: whether that level committed its part.
QList<bool> livelli;

bool connesso()
{
    return UniDB && UniDB->Connesso();
}

} // namespace

bool InizioTransazione()
{
    if (!connesso())
        return false;
    if (UniDB->InTransazione() && !livelli.isEmpty()) {
        livelli << false;
        return true;
    }
    livelli.clear();
    if (!UniDB->InizioTransazione())
        return false;
    livelli << false;
    return true;
}

bool ConsolidaTransazione()
{
    if (!connesso() || !UniDB->InTransazione())
        return false;
    if (livelli.size() > 1) {
        livelli.last() = true;
        return true;
    }
    livelli.clear();
    return UniDB->ConsolidaTransazione();
}

bool FineTransazione()
{
    if (!UniDB)
        return false;
    if (UniDB->InTransazione() && livelli.size() > 1 && livelli.takeLast())
        return true;
    livelli.clear();
    return UniDB->FineTransazione();
}
