#pragma once
// The data-access routines: how every subsystem reaches the database. No part of the system
// holds the database object; these routines forward to UniDB and answer false, nil, 0 or an
// empty value while it is missing or not connected. A dataset obtained here belongs to the caller
// until it is closed with its partner (LockTabella/UnlockTabella, EseguiQuery/ChiudiQuery), in
// the same routine that opened it; the close frees it, sets the variable to nullptr and releases
// the application lock taken at open.
//
// SQL texts are written in the portable subset (docs/ARCHITECTURE.md) with values between double
// quotes, usually with the builder of sqlbuilder.h; the values are bound, never sent as text.

#include "database/core/definizioni/campidef.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/testosql.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QStringList>

#include <optional>

// --- start-up and shut-down
// Creates the global database object and connects it to the server; false (reported) on failure.
bool CreaConnessioneSQLServer(const TDBParams &Params);
void FreeConnessioneSQLServer();

// --- connection
bool IsDBAssegnato();
bool EsisteDatabase(const QString &NomeDatabase);
bool CreaDatabase(const QString &NomeDatabase);
bool EliminaDatabase(const QString &NomeDatabase);
bool ConnettiDatabase(const QString &NomeDatabase);
bool DisconnettiDatabase();
QString GetNomeDatabase();
// How the connection travels ("Connessione cifrata (TLS) con ...", "Connessione NON cifrata con
// ...", "Archivio su file, senza server"), empty while none is open: the main window's status bar shows it.
QString StatoConnessioneDatabase();
// What this workstation may do to the open archive outside the program (the server's grants to its
// role, or who may write the archive file), empty when unknown: the accounts window says it.
QString DirittiDatabase();
// Whether this workstation's role may change the structure of the archive (or create it): an office
// workstation changes data only; nullopt when the server did not answer (reported).
std::optional<bool> StrutturaDatabaseModificabile(const QString &NomeDatabase);

// --- transactions (transazioni.cpp): one at a time; a start inside a transaction adds a level,
// only the outermost level commits, a level that ends without committing fails the whole
// transaction (rolled back at once; until its outermost end every statement fails and every
// start answers false). A routine pairs each successful start with one end, so it leaves the
// nesting level it entered.
bool InizioTransazione();
bool ConsolidaTransazione();
bool FineTransazione();

// One level for the length of a scope: started at construction, ended at destruction (or by Fine).
class TLivelloTransazione {
public:
    TLivelloTransazione();
    ~TLivelloTransazione();
    TLivelloTransazione(const TLivelloTransazione &) = delete;
    TLivelloTransazione &operator=(const TLivelloTransazione &) = delete;
    bool Iniziato() const { return m_iniziato; }
    bool Consolida();
    bool Fine();

private:
    bool m_iniziato = false;
};

// While one lives (a window being left: its close, what the close writes, the main window's
// refresh after it), a lost connection is asked about once: "Annulla" closes the window and what
// the leavings still run fails without a word. Other work asks again.
class TUscitaFinestra {
public:
    TUscitaFinestra();
    ~TUscitaFinestra();
    TUscitaFinestra(const TUscitaFinestra &) = delete;
    TUscitaFinestra &operator=(const TUscitaFinestra &) = delete;

private:
    TUniDB *m_db;
};

// --- tables and queries
QString GetNomeTabellaFromDataSet(const TDataSet *DataSet);
bool EsisteTabella(const QString &NomeTabella, bool ShowError);
TUniTable *LockTabella(const QString &NomeTabella, const QString &InfoLock, bool Apri = true, bool AbortLockOp = false,
                       bool AbilitaLock = true, bool CheckExists = true);
void UnlockTabella(TUniTable *&Tabella);
// Any other dataset class than a table is refused with a message and left untouched.
void UnlockTabella(TDataSet *&Tabella);
TUniQuery *EseguiQuery(const QString &SQL, bool AbilitaLock = false, const QString &InfoLock = {}, bool ViewError = true);
// The same with typed values: each "?" of the text takes the next of Valori, bound as a parameter
// converted by the column it meets (never written into the text).
TUniQuery *EseguiQueryValori(const QString &SQL, const QVariantList &Valori, bool AbilitaLock = false, const QString &InfoLock = {},
                             bool ViewError = true);
void ChiudiQuery(TUniQuery *&Query);
bool EseguiSQL(const QString &SQL, const QStringList &NomeTabelleLock = {}, const QString &InfoLock = {},
               bool ViewError = true);
bool EseguiSQLValori(const QString &SQL, const QVariantList &Valori, const QStringList &NomeTabelleLock = {},
                     const QString &InfoLock = {}, bool ViewError = true);
bool EliminaTabella(const QString &NomeTabella);
bool SvuotaTabella(const QString &NomeTabella, int MaxRecords);
bool SvuotaTabellaDataSet(TDataSet *DataSet, int MaxRecords);
int GetNumeroRecord(const QString &NomeTabella);

// --- requests passed on to the database object
TListaCampiDef GetListaCampiTabella(const QString &NomeTabella);
bool EsisteIndice(const QString &NomeTabella);
bool CreaIndice(const QString &NomeTabella);
bool RebuildIndice(const QString &NomeTabella);
bool CreaTabella(const QString &NomeTabella, const TListaCampiDef &ListaCampi);
bool EsisteCampo(const QString &NomeTabella, const QStringList &NomeCampo);
std::optional<QStringList> GetListaNomeCampi(const QString &NomeTabella);
bool GetNumeroVincoliTabella(const QString &NomeTabella, int &NumeroVincoli);
bool CreaVincoliTabella(const QString &NomeTabella);
