#pragma once
// The PostgreSQL client library, for the executor and the dialect on the office server, opened on
// first use (foundation/core/sistema/libreriadinamica.h): its functions are called as
// Pq().funzione(...), and the first call raises ELibreriaMancante when it cannot be opened.

#include "foundation/core/sistema/libreriadinamica.h"

#include <libpq-fe.h>

#define REDDITI_FUNZIONI_PQ(X) \
    X(PQclear) \
    X(PQcmdTuples) \
    X(PQenterPipelineMode) \
    X(PQerrorMessage) \
    X(PQexec) \
    X(PQexecParams) \
    X(PQexitPipelineMode) \
    X(PQfmod) \
    X(PQfname) \
    X(PQfreemem) \
    X(PQftype) \
    X(PQgetResult) \
    X(PQgetisnull) \
    X(PQgetlength) \
    X(PQgetvalue) \
    X(PQlibVersion) \
    X(PQnfields) \
    X(PQntuples) \
    X(PQpipelineSync) \
    X(PQputCopyData) \
    X(PQputCopyEnd) \
    X(PQresultErrorField) \
    X(PQresultErrorMessage) \
    X(PQresultStatus) \
    X(PQsendPrepare) \
    X(PQsendQueryParams) \
    X(PQsendQueryPrepared) \
    X(PQsetSingleRowMode) \
    X(PQstatus) \
    X(PQtransactionStatus) \
    X(PQunescapeBytea)

struct TFunzioniPq {
    REDDITI_FUNZIONI_PQ(REDDITI_PUNTATORE_FUNZIONE)
};

TLibreriaPigra<TFunzioniPq> &LibreriaPq();
inline const TFunzioniPq &Pq() { return LibreriaPq().Funzioni(); }
