/*
 * Creates fixed system tables on demand: a function for each table supplies the name, the columns
 * and its own name for error reports, and one shared routine checks, creates and indexes.
 */
#include "database/core/tabellesistema.h"

#include "database/core/accessodati.h"
#include "foundation/core/avanzamento.h"
#include "foundation/core/eccezioni.h"

bool CreaTabellaDiSistema(const QString &NomeTabella, const TListaCampiDef &ListaCampi, const QString &NomeFunzione)
{
    bool esito = false;
    try {
        if (EsisteTabella(NomeTabella, false))
            return true;
        SetSplashDescr(QStringLiteral("Creazione tabella: ") + NomeTabella + QStringLiteral(" in corso.."));
        // The index is attempted only after CreaTabella succeeds.
        esito = CreaTabella(NomeTabella, ListaCampi) && CreaIndice(NomeTabella);
    } catch (...) {
        ViewEccezioneTesto(NomeFunzione, QStringLiteral("Nome tabella: ") + NomeTabella);
        esito = false;
    }
    // Reached after success, failure and exception alike, so the splash text set above is cleared;
    // the early return has set none.
    SetSplashDescr(QString());
    return esito;
}

bool CreaTabellaElencoImmobili()
{
    return CreaTabellaDiSistema(QStringLiteral("tbl_elencoimm"),
                                {{QStringLiteral("key1"), tcText, 20},
                                 {QStringLiteral("filexml"), tcMemo, 0},
                                 {QStringLiteral("ultmod"), tcText, 18}},
                                QStringLiteral("CreaTabellaElencoImmobili"));
}
