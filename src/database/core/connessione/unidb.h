#pragma once
// The one database object of the program (UniDB). An archive (default "Fiscali") is one SQLite
// file in the data folder or one schema of the office PostgreSQL database; the differences sit
// in the dialect (dialetto.h). Code outside the database folder uses the free routines of
// accessodati.h and sqlbuilder.h, not this class; schema and server operations are methods here
// because the free routines forward to them.
//
// Entry points:
//  - connection: ConnettiServer, ConnettiDatabase, DisconnettiDatabase, DisconnettiServer, Database;
//  - datasets: ApriTabella, EseguiQuery (TUniTable, TUniQuery of dataset.h), closed by
//    ChiudiDataSet, which frees them and releases the table lock taken at open;
//  - statements: EseguiSQL (four forms), EseguiSQLValori, EseguiScript;
//  - transactions: InizioTransazione, ConsolidaTransazione, FineTransazione (nested levels of one
//    transaction; a failed level fails it whole);
//  - schema: CreaTabella, EliminaTabella, RinominaTabella, indexes, defaults, databases;
//  - server information: GetDataOraServer, GetSQLVersion, GetListaDatabase, ...
// SQL texts are in the portable subset of docs/ARCHITECTURE.md: values between double quotes
// are bound as parameters, never sent as text. Application locks are taken through the service
// installed with ImpostaServizioLockTabelle; a server lock refusal is retried in the lock wait
// window (attesalock.h).

#include "database/core/definizioni/campidef.h"
#include "database/core/sql/dataset.h"
#include "database/core/dialetti/dialetto.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/dialetti/esecutore.h"
#include "database/core/sql/testosql.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>


class TRigaQuery;

enum TStatoTransazione : quint8 { stNessunaTransazione, stInizioTransazione, stTransazioneCompletata };
enum TTipoItem : quint8 { tiQuery, tiTabella, tiTabellaVirtuale };
enum TGrowthType : quint8 { gtInMB, gtInPerc };

// The application table locks. The lock subsystem installs its implementation; without one every
// lock is granted at once.
class TServizioLockTabelle {
public:
    virtual ~TServizioLockTabelle();
    virtual bool StartLockNomeTabella(const QString &NomeTabella, const QString &InfoLock, bool AbortLockOp) = 0;
    virtual void EndLockNomeTabella(const QString &NomeTabella) = 0;
    virtual bool StartLockListaTabelle(const QStringList &NomiTabelle, const QString &InfoLock, bool AbortLockOp) = 0;
    virtual void EndLockListaTabelle(const QStringList &NomiTabelle) = 0;
};
void ImpostaServizioLockTabelle(TServizioLockTabelle *servizio);  // not owned; nullptr: no locks
TServizioLockTabelle *ServizioLockTabelle();
// What a table lock taken without information of its own says to the other workstations (the
// program installs the declaration being worked on); empty or not installed: nothing.
void ImpostaInfoLockPredefinita(std::function<QString()> Info);

// Lets the definitions layer index a table that has a definition: answers the index result, or
// nullopt when no definition names that table.
void ImpostaCreaIndiceDaDefinizione(std::function<std::optional<bool>(const QString &NomeTabella)> funzione);

class TUniDB {
public:
    explicit TUniDB(const TDBParams &params);
    ~TUniDB();
    TUniDB(const TUniDB &) = delete;
    TUniDB &operator=(const TUniDB &) = delete;

    // --- connection
    bool ConnettiServer(const QString &AServer, const QString &AUtente, const QString &APassword,
                        const QString &AAuthentication);
    bool ConnettiServer();  // with the parameters given at construction
    void DisconnettiServer();
    bool ConnettiDatabase(const QString &NomeDatabase);
    bool DisconnettiDatabase();
    QString Database() const { return m_archivio; }
    // How the connection travels (status bar), empty while not connected.
    QString StatoConnessione() const { return m_connesso ? m_statoConnessione : QString(); }
    // What this workstation may do to the open archive outside the program; empty when unknown.
    QString DirittiArchivio();
    int GetSPID();
    bool Connesso() const { return m_connesso; }
    const QString &Server() const { return m_server; }
    const QString &Utente() const { return m_utente; }
    const QString &Authentication() const { return m_authentication; }
    int SPID() const { return m_spid; }
    bool SQLDebug() const { return m_sqlDebug; }
    void SetSQLDebug(bool valore) { m_sqlDebug = valore; }
    const TDBParams &Parametri() const { return m_params; }
    const TDialetto &Dialetto() const { return *m_dialetto; }
    QSqlDatabase Connessione() const;
    // Longest server wait for a lock and interval between retries, in milliseconds.
    void ImpostaTempiBlocco(int attesaServer, int intervalloRiprova);
    // The user closes the program: a lost connection is asked about once, and after "Annulla"
    // what still runs on the way out fails without a word.
    void ImpostaInChiusura() { m_inChiusura = true; }
    // Leaving a window (its close, what the close writes, the main window's refresh after it), the
    // same: "Annulla" closes the window, and what the leavings still run fails without a word. The
    // next work outside a leaving asks again, as does a connection opened again. Nested leavings
    // count; TUscitaFinestra (accessodati.h) pairs them.
    void IniziaUscita() { ++m_uscite; }
    void FineUscita() { m_uscite = qMax(0, m_uscite - 1); }
    // Closing the program or leaving a window, the user gave the lost connection up: nothing more
    // is asked, nothing reaches the server.
    bool ConnessioneAbbandonata() const { return m_abbandonata || (m_uscitaAbbandonata && m_uscite > 0); }
    // How many times the lost connection was opened again (a question it asked took the focus).
    int Riconnessioni() const { return m_riconnessioni; }
    // The archive as this connection holds it, unique in the process: it changes whenever the
    // connection is opened (again) or another archive is selected, so what was made for the
    // archive or the connection (its temporary tables) is known to be gone when it differs.
    quint64 Sessione() const { return m_sessione; }
    // Called after the connection was opened again (the lock store marks it as its holder's).
    void ImpostaDopoRiconnessione(std::function<void()> azione) { m_dopoRiconnessione = std::move(azione); }

    // --- transactions: one logical transaction of nested levels (see docs/ARCHITECTURE.md).
    // A start inside an open transaction adds a level; only the outermost level commits. A level
    // that ends without committing fails the whole transaction at once (rolled back): until its
    // outermost end every statement fails and every start answers false.
    TStatoTransazione StatoTransazione() const { return m_statoTransazione; }
    void SetStatoTransazione(TStatoTransazione stato) { m_statoTransazione = stato; }
    bool InTransazione() const { return !m_livelli.isEmpty(); }
    int LivelliTransazione() const { return static_cast<int>(m_livelli.size()); }
    bool TransazioneFallita() const { return m_fallita; }
    bool InizioTransazione();
    bool ConsolidaTransazione();
    bool FineTransazione();
    // A transaction the server dropped with the connection (a restart, a network cut) is gone
    // whole: once the connection is open again, the owner of its outermost level may run it again
    // from the start (ScriviRipetendo). While a repetition is open such a transaction fails with
    // ETransazioneDaRipetere, which no one reports; PrendiTransazionePersa says, once, that it went
    // so. A commit whose answer was lost counts as gone only when the server says it did not take it.
    void IniziaRipetizione() { ++m_ripetizioni; }
    void FinisciRipetizione() { --m_ripetizioni; }
    bool PrendiTransazionePersa() { return std::exchange(m_transazionePersa, false); }

    // --- datasets and statements
    TUniTable *ApriTabella(const QString &NomeTabella, const QString &InfoLock, bool Apri, bool AbortLockOp,
                           bool AbilitaLock, bool CheckExists);
    TUniQuery *EseguiQuery(const QString &SQL, bool AbilitaLock, const QString &InfoLock, bool ViewError);
    // Valori: typed values of the "?" of the text, in order, converted by the column each meets.
    TUniQuery *EseguiQueryValori(const QString &SQL, const QVariantList &Valori, bool AbilitaLock, const QString &InfoLock,
                           bool ViewError);
    // The rows of a query walked once forward, each handed to Riga as the backend gives it (none
    // kept); Riga answers false to stop (scorriquery.h). Throws EErroreDatabase, and what Riga throws.
    void ScorriQuery(const QString &SQL, const QVariantList &Valori, const std::function<bool(const TRigaQuery &)> &Riga);
    bool EseguiSQL(const QString &SQL, const QStringList &NomeTabelleLock, int &RowsAffected, const QString &InfoLock,
                   const QString &NomeFunzione, bool ViewError);
    bool EseguiSQLValori(const QString &SQL, const QVariantList &Valori, const QStringList &NomeTabelleLock, int &RowsAffected,
                   const QString &InfoLock, const QString &NomeFunzione, bool ViewError);
    bool EseguiSQL(const QString &SQL, const QStringList &NomeTabelleLock, const QString &InfoLock,
                   const QString &NomeFunzione, bool ViewError);
    bool EseguiSQL(const QString &SQL, int &RowsAffected, const QString &NomeFunzione, bool ViewError);
    bool EseguiSQL(const QString &SQL, const QString &NomeFunzione, bool ViewError);
    // Statements separated by ";" at the end of a line or by a line holding only "go".
    bool EseguiScript(const QString &Script, int &RowsAffected, bool Preconnetti, const QString &NomeFunzione);
    bool EseguiScript(const QString &Script, bool Preconnetti, const QString &NomeFunzione);
    void ChiudiDataSet(TUniQuery *&DataSet);
    void ChiudiDataSet(TUniTable *&DataSet);
    void ChiudiDataSet(TDataSet *&DataSet);
    bool EsisteTabella(const QString &NomeTabella, bool ShowError);
    bool FilterSQL(TDataSet *DataSet, const QString &Filter);
    QString GetSQLFromDataSet(const TDataSet *DataSet) const;
    QString GetNomeTabellaFromDataSet(const TDataSet *DataSet) const;
    int NumeroElementi() const { return static_cast<int>(m_elementi.size()); }
    // Whether the table has the row key (tables made by other means, or by older versions, lack it).
    bool HaChiaveRiga(const QString &NomeTabella);
    // Gives the row key to a table that lacks it; its rows keep their values.
    bool AggiungiChiaveRiga(const QString &NomeTabella);
    // The columns of a table in their order, without the row key and version, as the catalogue
    // describes them; empty when the table does not exist. Throws EErroreDatabase.
    QList<TColonnaDb> ColonneTabella(const QString &NomeTabella);
    // While a TLetturaCatalogo lives, EsisteTabella (for tables of the archive found), the columns
    // and the row key answer from one read of the catalogue, made again after DDL of a table of the
    // archive (not of a temporary one) or a rollback.
    void IniziaLetturaCatalogo() { ++m_lettureCatalogo; }
    void FinisciLetturaCatalogo();

    // --- schema (unidbschema.cpp)
    TListaCampiDef GetListaCampiTabella(TDataSet *DataSet);
    TListaCampiDef GetListaCampiTabella(const QString &NomeTabella);
    TTipoCampo GetTipoCampo(const QString &NomeTabella, const QString &NomeCampo);
    bool EsisteCampo(TDataSet *DataSet, const QStringList &NomeCampo);
    bool EsisteCampo(const QString &NomeTabella, const QStringList &NomeCampo);
    int GetNumeroCampi(TDataSet *DataSet);
    int GetNumeroCampi(const QString &NomeTabella);
    // nullopt when the query fails.
    std::optional<QStringList> GetListaNomeCampi(const QString &NomeTabella);
    std::optional<QStringList> GetListaTabelle(const QString &NomeDatabase, bool Sorted);
    bool CreaTabella(const QString &NomeTabella, const TListaCampiDef &ListaCampi);
    bool CreaTabella(const QString &NomeTabella, TDataSet *DataSet);
    bool CreaTabella(const QString &NomeTabellaDest, const QString &NomeTabellaSrc);
    // Creation from a definition's column list: the 28-character limit, events 150/151 and the
    // index; the definitions layer calls it with the IdRes, its table name and its "Index" key.
    bool CreaTabellaDaDefinizione(int IdRes, const QString &NomeTabella, const TListaCampiDef &ListaCampi,
                                  bool IndiceUnico, bool GeneraMessaggio, bool GeneraIndice);
    bool EliminaTabella(const QString &NomeTabella);
    bool RinominaTabella(const QString &NomeTabellaOld, const QString &NomeTabellaNew);
    static QString CreaNomeIndice(const QString &NomeTabella) { return NomeTabella + QStringLiteral("_idx"); }
    bool EsisteIndice(const QString &NomeTabella);
    bool CreaIndice(const QString &NomeTabella);
    // The index of a definition: (key1, key2) when the second column is key2, else unique on key1
    // when IndiceUnico, else the first two columns; none unless the first column is key1.
    bool CreaIndiceDaListaCampi(const QString &NomeTabella, const TListaCampiDef &ListaCampi, bool IndiceUnico,
                                const QString &NomeFunzioneReport);
    bool EliminaIndice(const QString &NomeTabella);
    bool RebuildIndice(const QString &NomeTabella);
    bool GetNumeroVincoliTabella(const QString &NomeTabella, int &NumeroVincoli);
    bool EliminaVincoliTabella(const QString &NomeTabella);
    bool CreaVincoliTabella(const QString &NomeTabella);
    bool EsisteDatabase(const QString &NomeDatabase);
    // Whether this connection's role may change the archive's structure; nullopt when the server
    // did not answer (reported).
    std::optional<bool> StrutturaModificabile(const QString &NomeDatabase);
    bool CreaDatabase(const QString &NomeDatabase);
    bool EliminaDatabase(const QString &NomeDatabase);
    bool SvuotaDatabase(const QString &NomeDatabase);

    // --- collation and server information (unidbserver.cpp)
    bool CheckDatabaseCollate(const QString &NomeDatabase, const QString &Collate);
    bool ChangeDatabaseCollate(const QString &NomeDatabase, const QString &Collate);
    // Megabytes of the archive's data (NomeFile ending "_log": of its write-ahead log); 0 on failure.
    double GetSizeDatabaseFile(const QString &NomeDatabase, const QString &NomeFile);
    QDateTime GetDataOraServer();
    QString GetNomeIstanza();
    QString GetSQLVersion();
    QString GetClientVersion() const;
    std::optional<QStringList> GetServerProperty();
    std::optional<QStringList> GetListaDatabase();
    bool GetDiskFree(const QString &Drive, int &Valore);

private:
    friend class TDataSet;
    struct TElemento {
        std::unique_ptr<TDataSet> DataSet;
        TTipoItem Tipo;
        bool LockAbilitato;
        QString NomeLock;
    };
    struct TContestoOperazione {
        QString Componente;  // class name shown by the lost-connection question
        QString Causa;       // "Open", "Execute", ...
    };

    // Runs one statement of the portable SQL: its quoted values are taken out and bound, each "?"
    // takes the next of valori, all converted by the column they meet. Convertiti: the text already
    // holds only "?" and valori are bound as given. The reader sees the rows. Throws EErroreDatabase.
    void esegui(const QString &sql, const QVariantList *valori, const TLettoreRisultato &lettore, int *righe,
                const TContestoOperazione &contesto, bool convertiti = false);
    // Runs an attempt again while the server refuses it for a lock held elsewhere: behind the lock
    // wait window (one attempt per interval, until the user gives up; without the window a
    // bounded number of attempts). A lost connection asks the user.
    // Ripetibile: the attempt may run again whatever became of a run whose answer was lost (a
    // read, a transaction's start). Primo: the failure of the caller's own first attempt.
    void eseguiRiprovando(const std::function<void()> &tentativo, const TContestoOperazione &contesto, bool ripetibile,
                          const EErroreDatabase *primo = nullptr);
    // The lost connection ends the operation: the error the caller reports (explained), or, for
    // a transaction whose owner runs it again, ETransazioneDaRipetere.
    [[noreturn]] void connessionePersa(const EErroreDatabase &e);
    // A read of the catalogue or of the server's state outside a statement (columns, tables,
    // versions): a lost connection asks and opens it again as a statement does, since a read is
    // safe to repeat. Throws EErroreDatabase.
    void leggiRiprovando(const std::function<void()> &lettura);
    void attendiBlocco(const std::function<void()> &tentativo, const EErroreDatabase &primo);
    void eseguiUnaVolta(const QString &testo, bool preparata, const QVariantList &valori, const TLettoreRisultato &lettore,
                        int *righe);
    TEsecutore &esecutore();
    void svuotaCache();
    // After a lost connection: true when it is open again and the operation is to run again.
    bool chiediRiconnessione(const TContestoOperazione &contesto, const EErroreDatabase &errore, bool ripetibile);
    // Opens the lost connection again as it was (archive, lock marks); false when the server does not answer.
    bool riapriConnessione();
    // The outermost level committed.
    void consolidata();
    // A commit whose answer the lost connection took: settled by asking the server (Inviato: the
    // commit was sent; Id: the transaction's name, null when nothing was written).
    bool commitSenzaRisposta(const EErroreDatabase &e, const QVariant &Id, bool Inviato);
    // Ends the server transaction without committing; true when the rollback went through.
    bool annullaTransazioneServer();
    const QHash<QString, TColonnaDb> &colonneTabella(const QString &tabella);
    // The catalogue read once while a TLetturaCatalogo lives, else nullptr.
    const QHash<QString, QList<TColonnaDb>> *catalogo();
    // What a text without values becomes on the backend, kept for its next run.
    struct TForma {
        QString Tradotto;
        QList<std::optional<TColonnaDb>> Colonne;  // column of each value, when known
        bool DDL = false;
        bool SoloTemporanea = false;  // DDL of a temporary object only: the catalogue stays
        std::optional<QStringList> Oggetti;  // DDL: the tables and views it changes, when known
        bool Preparata = false;  // queries and data statements are prepared and kept
    };
    const TForma &forma(const QString &testo, bool conColonne);
    // The forms and the columns read; with TieniCatalogo the catalogue of the archive's tables stays,
    // with Cambiati only those tables and views leave it.
    void svuotaForme(bool TieniCatalogo = false, const std::optional<QStringList> &Cambiati = std::nullopt);
    // How a dataset names the rows of its table: the row key and its version, or, on a table made
    // without the key by other means, the backend's row locator and no version.
    struct TChiaveDataSet {
        QString Id, Versione, Aggiorna;
    };
    TChiaveDataSet chiaveDataSet(const QString &tabella);
    void apriDataSet(TDataSet &ds);
    void salvaRigaDataSet(TDataSet &ds);
    void eliminaRigaDataSet(TDataSet &ds);
    TElemento *elemento(const TDataSet *ds);
    void chiudiElemento(TDataSet *ds, const QString &nomeFunzione);
    void svuotaListaItem();
    bool controllaNome(const QString &nome, const QString &nomeFunzione);
    bool ricostruisciTabella(const QString &NomeTabella, bool conDefault);

    TDBParams m_params;
    std::unique_ptr<TDialetto> m_dialetto;
    QString m_nomeConnessione;
    QString m_archivio;
    QString m_server, m_utente, m_authentication;
    QString m_statoConnessione;
    int m_spid = 0;
    bool m_connesso = false;
    bool m_sqlDebug = false;
    bool m_inTransazione = false;           // the server transaction is open
    QList<bool> m_livelli;                  // open levels, outermost first: committed its part
    bool m_fallita = false;                 // a level failed: the transaction was rolled back
    bool m_savepoint = false;               // the statement savepoint of the transaction is set
    bool m_modificheDopoSavepoint = false;  // a statement changed something after it
    TStatoTransazione m_statoTransazione = stNessunaTransazione;
    bool m_transazionePersa = false;        // the last transaction went with the connection, now open again
    bool m_inChiusura = false;              // the user closes the program
    bool m_abbandonata = false;             // closing, the user gave the connection up: nothing asks again
    int m_uscite = 0;                       // windows being left
    bool m_uscitaAbbandonata = false;       // leaving a window, the user gave the connection up
    int m_ripetizioni = 0;                  // open ScriviRipetendo runs
    int m_riconnessioni = 0;
    quint64 m_sessione = 0;
    int m_intervalloRiprova = 1000;
    std::function<void()> m_dopoRiconnessione;
    std::vector<TElemento> m_elementi;
    std::unique_ptr<TEsecutore> m_esecutore;
    QHash<QString, QHash<QString, TColonnaDb>> m_colonne;
    QHash<QString, TForma> m_forme;
    int m_lettureCatalogo = 0;
    std::optional<QHash<QString, QList<TColonnaDb>>> m_catalogo;
};

// The walk over every table at start-up reads the catalogue once instead of once per table.
class TLetturaCatalogo {
public:
    explicit TLetturaCatalogo(TUniDB *db) : m_db(db)
    {
        if (m_db)
            m_db->IniziaLetturaCatalogo();
    }
    ~TLetturaCatalogo()
    {
        if (m_db)
            m_db->FinisciLetturaCatalogo();
    }
    TLetturaCatalogo(const TLetturaCatalogo &) = delete;
    TLetturaCatalogo &operator=(const TLetturaCatalogo &) = delete;

private:
    TUniDB *m_db;
};

extern TUniDB *UniDB;

// Whether the program's database is open.
inline bool UniDBConnesso()
{
    return UniDB && UniDB->Connesso();
}
