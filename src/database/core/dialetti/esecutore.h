#pragma once
// How one statement reaches the backend and its rows come back: the database object translates
// and binds, the executor of the dialect sends, through the backend's own client interface on the
// connection Qt opened (esecutoresqlite.cpp, esecutorepostgres.cpp), with the prepared statements
// kept. PostgreSQL sends the statement savepoint of a transaction in the same round trip as the
// statement.

#include "database/core/dialetti/dialetto.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>


// What happens to the statement savepoint of a transaction before a statement: nothing, taken
// for the first time, or moved after the last change (released and taken again).
enum class TAzioneSavepoint : quint8 { spNessuna, spPrendi, spSposta };

// The rows of an executed statement, walked once forward. Values are as the backend gives them;
// the database object turns them into the program's form by column.
class TRisultato {
public:
    virtual ~TRisultato();
    virtual const QList<TColonnaDb> &Colonne() = 0;
    virtual bool Prossima() = 0;
    virtual QVariant Valore(int i) const = 0;
};
using TLettoreRisultato = std::function<void(TRisultato &)>;

class TEsecutore {
public:
    virtual ~TEsecutore();
    // Runs one statement. Preparata texts hold "?" for their values and stay prepared for the
    // next run; the others (DDL) run as written. Throws EErroreDatabase. Without righe the reader
    // may get the rows as the server sends them (a failure after some rows then comes out of
    // Prossima); rows the reader leaves are read and dropped before Esegui returns.
    virtual void Esegui(const QString &testo, bool preparata, const QVariantList &valori, TAzioneSavepoint savepoint,
                        const TLettoreRisultato &lettore, int *righe) = 0;
    // After a failed statement: back to the savepoint, so the transaction stays usable.
    virtual void TornaAlSavepoint() = 0;
    // Forgets the prepared statements (after DDL or a rollback, which may change tables).
    virtual void SvuotaCache() = 0;
    // Before the connection is used outside the executor (Qt's own statements on it, say): rows
    // still coming for a reader are taken into memory, so the connection is free.
    virtual void Libera() {}
};

inline const char *NomeSavepoint = "redditi_sp";
