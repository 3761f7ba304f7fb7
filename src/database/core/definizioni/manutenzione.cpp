/*
 * Goes through the tables of the connected archive to restore missing column defaults, create
 * missing indexes and rebuild existing ones. Each routine takes the table list, works table by
 * table and reports its progress in a wait window or, for the defaults, in the splash screen when
 * there is one. VerificaVincoliTabelle hands each table whose defaults it has just created to
 * RistrutturaVincoliTabella, which rewrites the rows under a table lock and a transaction.
 * Exceptions are shown here and do not reach the caller.
 */
#include "database/core/definizioni/manutenzione.h"

#include "database/core/sql/accessodati.h"
#include "database/core/filestore/filestore.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/struttura.h"
#include "database/core/definizioni/tabelledefinizione.h"
#include "database/core/sql/tabelletemp.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/sistema/utilita.h"

#include <QCoreApplication>

namespace {

// nullopt when there is no connection, which callers keep apart from an archive without tables.
std::optional<QStringList> tabelleArchivioConnesso()
{
    return UniDBConnesso() ? UniDB->GetListaTabelle(QString(), false) : std::nullopt;
}

void riga(const std::unique_ptr<TWaitForm> &attesa, int numero, const QString &testo)
{
    if (attesa)
        attesa->ImpostaRiga(numero, testo);
}

bool svuota(const QString &tabella)
{
    return EseguiSQL(QStringLiteral("delete from ") + tabella);
}

} // namespace

void VerificaVincoliTabelle()
{
    const std::optional<QStringList> tabelle = tabelleArchivioConnesso();
    if (!tabelle || tabelle->isEmpty())
        return;
    // Stays null while a splash screen exists; mostra then writes to the splash instead.
    std::unique_ptr<TWaitForm> attesa;
    if (!EsisteSplashForm())
        attesa = CreateWaitForm(QStringLiteral("VerificaVincoliTabelle"));
    const auto mostra = [&](const QString &testo) {
        if (attesa)
            riga(attesa, 1, testo);
        else
            SetSplashDescr(testo);
    };
    QStringList ristrutturate;
    // Declared outside the try so that the handler can name the table being treated when the
    // exception came.
    QString tabella;
    try {
        const int n = static_cast<int>(tabelle->size());
        for (int p = 1; p <= n; ++p) {
            tabella = (*tabelle)[p - 1];
            const QString progresso = QStringLiteral("Analisi vincoli tabella in corso.. ") + QString::number(p) +
                                      QStringLiteral(" di ") + QString::number(n);
            // Tables in good order refresh the text only at 50, 100, 150 and so on; a table under
            // treatment is shown at once.
            if (p % 50 == 0)
                mostra(progresso);
            int vincoli = 0;
            // A table is treated only when its count was read and is 0. One constraint is enough
            // to skip it, and so is a failed count.
            if (!GetNumeroVincoliTabella(tabella, vincoli) || vincoli >= 1)
                continue;
            mostra(progresso + QStringLiteral(" (Ristrutturazione tabella: ") + tabella + QLatin1Char(')'));
            // listed only when done: a table that failed has its own message
            if (CreaVincoliTabella(tabella)) {
                if (RistrutturaVincoliTabella(tabella))
                    ristrutturate << tabella;
                mostra(progresso);
                SetSplashFooter(QString());
            }
        }
        if (!ristrutturate.isEmpty()) {
            ristrutturate.prepend(QStringLiteral("Lista tabelle ristrutturate"));
            ViewMsgMemoFormLista(&ristrutturate, QStringLiteral("Attenzione"));
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("VerificaVincoliTabelle"), {QStringLiteral("Nome tabella: ") + tabella});
    }
    FreeWaitForm(attesa);
    SetSplashDescr(QString());
}

// Rewrites the rows of a table by emptying it and inserting them again from a query opened
// beforehand. True only when the rewriting was committed; the caller creates the defaults first.
bool RistrutturaVincoliTabella(const QString &NomeTabella)
{
    if (!UniDBConnesso())
        return false;
    // Nothing has been changed yet, so a refused lock can return without any cleanup.
    if (!StartLockNomeTabella(NomeTabella, QStringLiteral("Ristrutturazione vincoli tabella"), false))
        return false;
    // Switched off only once the table's lock is held, and on again before that lock is given up.
    // Since the exceptions are caught, no path between may return early, or the locks would stay
    // off.
    SetLocksActive(false);
    TUniQuery *q = nullptr;
    bool esito = false;
    try {
        // Opened before the table is emptied: this query, not the "_bck_" copy, supplies the rows
        // to be put back.
        q = EseguiQuery(QStringLiteral("select * from ") + NomeTabella);
        QString data;
        DataOraCompatta(true, data);
        const QString copia = QStringLiteral("_bck_") + data;
        if (q && CopiaTabella(NomeTabella, copia)) {
            // A copy with a different number of rows stops the work before anything is deleted.
            // The copy table is left in place in that case.
            if (GetNumeroRecord(NomeTabella) != GetNumeroRecord(copia)) {
                ViewMessaggio({QStringLiteral("Funzione: RistrutturaVincoliTabella"), QStringLiteral("Copia tabella non andata a buon fine"),
                               QStringLiteral("Numero records differenti"), QStringLiteral("Nome tabella: ") + NomeTabella},
                              QString(), tmInformazione);
            } else {
                const TProgressCallBack piede = [](const QString &d, int p, int m) {
                    SetSplashFooter(d + QLatin1Char(' ') + QString::number(GetPercentuale(m, p)) + QLatin1Char('%'));
                };
                // the rows go and come back in one transaction: a failure or a killed process
                // leaves the table as it was
                bool riscritta = false;
                {
                    // The inner block ends the life of livello before the copy is dropped or a
                    // message is shown.
                    TLivelloTransazione livello;
                    // The order of the chain matters: the table is emptied only if the transaction
                    // has begun, and the commit is tried only if all the rows went back.
                    riscritta = livello.Iniziato() && svuota(NomeTabella) && CopiaRigheInTabella(*q, NomeTabella, piede) &&
                                livello.Consolida();
                }
                if (riscritta) {
                    // The copy goes only after the commit; on every failure it remains in the
                    // archive.
                    EliminaTabella(copia);
                    esito = true;
                } else {
                    ViewMessaggio({QStringLiteral("Impossibile ristrutturare vincoli tabella: ") + NomeTabella,
                                   QStringLiteral("La tabella è rimasta com'era.")},
                                  QString(), tmInformazione);
                }
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("RistrutturaVincoliTabella"), QStringLiteral("Nome tabella: ") + NomeTabella);
        esito = false;
    }
    // Reached by success, refusal and exception alike, so what was taken above is given back in
    // reverse order.
    ChiudiQuery(q);
    SetLocksActive(true);
    EndLockNomeTabella(NomeTabella);
    return esito;
}

// Works in two passes: first the stored definitions, which create the indexes they describe, then
// the archive's own table list for whatever still has none.
bool VerificaIndici()
{
    if (!UniDBConnesso())
        return false;
    const QString database = GetNomeDatabase();
    std::unique_ptr<TWaitForm> attesa = CreateWaitForm(QStringLiteral("Verifica indici database ") + database + QStringLiteral(" in corso..."));
    bool esito = false;
    TUniQuery *q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select key1 from tbl_file_res"));
        if (q) {
            riga(attesa, 2, QStringLiteral("Creazione indici database ") + database + QStringLiteral(" in corso..."));
            riga(attesa, 3, QString());
            riga(attesa, 4, QString());
            const int n = q->RecordCount();
            int r = 0;
            for (q->First(); !q->Eof(); q->Next()) {
                const QString res = q->Valore(0).toString();
                riga(attesa, 3, QStringLiteral("Nome file res: ") + res);
                riga(attesa, 4, QString::number(++r) + QStringLiteral(" di ") + QString::number(n));
                const QString tabella = GetNomeTabellaDaFileRes(res);
                // Skips a definition that names no table, one whose table does not exist yet and
                // one whose table already has an index.
                if (!tabella.isEmpty() && EsisteTabella(tabella, false) && !EsisteIndice(tabella))
                    CreaIndiceDaFileRes(res);
            }
            ChiudiQuery(q);
            if (const std::optional<QStringList> tabelle = tabelleArchivioConnesso()) {
                const int t = static_cast<int>(tabelle->size());
                for (int i = 0; i < t; ++i) {
                    riga(attesa, 3, QStringLiteral("Tabella: ") + (*tabelle)[i]);
                    riga(attesa, 4, QString::number(i + 1) + QStringLiteral(" di ") + QString::number(t));
                    // Asked again for each table, because the first pass may have just created its
                    // index; this leaves the tables that no definition covered.
                    if (!EsisteIndice((*tabelle)[i]))
                        CreaIndice((*tabelle)[i]);
                }
                // True says that both passes ran to their end; it stays false if the definitions
                // or the table list could not be read.
                esito = true;
            }
        }
    } catch (...) {
        ChiudiQuery(q);
        ViewEccezioneTesto(QStringLiteral("VerificaIndici"), QString());
        esito = false;
    }
    FreeWaitForm(attesa);
    return esito;
}

bool RebuildIndici()
{
    if (!UniDBConnesso())
        return false;
    const QString database = GetNomeDatabase();
    std::unique_ptr<TWaitForm> attesa = CreateWaitForm(QStringLiteral("Rebuild indici database ") + database + QStringLiteral(" in corso..."));
    bool esito = false;
    try {
        const std::optional<QStringList> tabelle = tabelleArchivioConnesso();
        if (tabelle && !tabelle->isEmpty()) {
            // Set only when there is at least one table, so an archive without tables answers
            // false.
            esito = true;
            const int n = static_cast<int>(tabelle->size());
            // The first table that fails ends the loop, and those after it are not rebuilt.
            for (int t = 1; esito && t <= n; ++t) {
                // True for tables 1, 11, 21 and so on: the window is shown again and pending
                // events are handled, so that it can repaint during a long run.
                if ((t - 1) % 10 == 0) {
                    if (attesa)
                        attesa->Mostra();
                    QCoreApplication::processEvents();
                }
                riga(attesa, 2, QStringLiteral("Tabella: ") + (*tabelle)[t - 1]);
                riga(attesa, 3, QString::number(t) + QStringLiteral(" di ") + QString::number(n));
                esito = RebuildIndice((*tabelle)[t - 1]);
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("RebuildIndici"), QString());
        esito = false;
    }
    FreeWaitForm(attesa);
    return esito;
}
