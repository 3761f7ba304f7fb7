#pragma once
// Everything that differs between the embedded SQLite archives and the PostgreSQL server sits
// behind this interface; the rest of the database layer is generic and asks the dialect what it
// can do. An archive is a SQLite file in the data folder or a schema of the PostgreSQL database.

#include "database/core/definizioni/campidef.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSqlQuery;
class TEsecutore;

// How a value of a column is held in memory.
enum class TGenereCampo : quint8 { gcAltro, gcTesto, gcMemo, gcDecimale, gcData, gcIntero, gcReale };

// A column of a table or of a result, as the backend declares it.
struct TColonnaDb {
    QString Nome;
    TGenereCampo Genere = TGenereCampo::gcAltro;
    TTipoCampo Tipo = tcUnknown;
    int Size = 0;        // text length, or decimal scale
    int Precisione = 0;  // decimal precision
    QString Dichiarato;  // the declared type as the backend gives it
};

// One connection to the current database: workstation, program, process and login, and since
// when it is connected (invalid when the backend cannot say).
struct TUtenteConnesso {
    QString HostName, ProgramName, HostProcess, LoginName;
    QDateTime Dal;
};
using TListaUtentiConnessi = QList<TUtenteConnesso>;

// Reads a declared type ("varchar(16)", "character varying(16)", "decimal(15,5)", "numeric(6,0)",
// "date", "text", ...) into a column description.
TColonnaDb DescriviTipoDichiarato(const QString &nome, const QString &dichiarato);

// Who holds an archive in an open transaction, as the backend tells it: the process (of this
// computer for an embedded archive, of the workstation for a server's session), the role or
// account, computer and program, since when it is connected and since when its transaction is open.
struct TTitolareArchivio {
    qint64 Processo = 0;
    QString Ruolo, Computer, Programma;
    QDateTime Dal, TransazioneDal;
};

// How a restore waits and what it may take. Attesa runs while another workstation holds the archive
// in an open transaction: Prova tries once to take it and answers nullopt when taken, else who
// holds it (an empty list when the backend cannot tell); Attesa returns once it is taken and raises
// to give up, the archive left as it was. RigaMassima is the longest row of a backup's table, in
// bytes: a row is held in memory while it is loaded. Sostituisce runs last before the archive is
// replaced, the copy loaded and nothing left but the commit: it raises to stop the restore there,
// the archive left as it was.
struct TOpzioniRipristino {
    std::function<void(const std::function<std::optional<QList<TTitolareArchivio>>()> &Prova)> Attesa;
    std::function<void()> Sostituisce;
    qint64 RigaMassima = qint64{64} * 1024 * 1024;
};

// A program of the backend that read a copy (pg_restore) stopped before its end, killed or
// crashed: the copy is not to blame. The message names the program; the detail is what it printed.
class EProgrammaFermato : public EEccezione {
public:
    EProgrammaFermato(const QString &Messaggio, QString Dettaglio) : EEccezione(Messaggio), m_dettaglio(std::move(Dettaglio)) {}
    QString NomeClasse() const override { return QStringLiteral("EProgrammaFermato"); }
    QString DettaglioTecnico() const override { return m_dettaglio; }

private:
    QString m_dettaglio;
};

class TDialetto {
public:
    virtual ~TDialetto();
    static std::unique_ptr<TDialetto> Crea(TBackend backend);

    virtual QString NomeDriver() const = 0;
    // Opens the connection to the server (SQLite: a private in-memory database until an archive
    // is chosen); throws EErroreDatabase.
    virtual void ApriServer(QSqlDatabase &db, const TDBParams &params) const = 0;
    // How the open connection travels, as the status bar says it while connected.
    virtual QString StatoConnessione(QSqlDatabase &db, const TDBParams &params) const = 0;
    // What the open archive lets this workstation do outside the program (the server's grants to
    // its role, the archive file's permissions), said for the accounts window.
    virtual QString DirittiArchivio(QSqlDatabase &db) const = 0;
    // Whether this connection's role may change the structure of the archive nome (create, drop and
    // rebuild its tables), or create it when it is not there: an office workstation's role changes
    // data only. An embedded archive's structure is its writer's (one it cannot write is refused at
    // opening).
    virtual bool StrutturaModificabile(QSqlDatabase &, const TDBParams &, const QString &) const { return true; }
    virtual bool EsisteArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const = 0;
    virtual void CreaArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const = 0;
    virtual void EliminaArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const = 0;
    virtual QStringList ListaArchivi(QSqlDatabase &db, const TDBParams &params) const = 0;
    // Makes nome the current archive; an empty name leaves every archive.
    virtual void SelezionaArchivio(QSqlDatabase &db, const TDBParams &params, const QString &nome) const = 0;

    // Catalogue (names as they are on the server, see NomeTabellaSuServer).
    virtual bool EsisteTabella(QSqlDatabase &db, const QString &nome) const = 0;
    // Tables of an archive in creation order (empty name: the current archive).
    virtual QStringList ListaTabelle(QSqlDatabase &db, const TDBParams &params, const QString &archivio) const = 0;
    virtual QList<TColonnaDb> ColonneTabella(QSqlDatabase &db, const QString &nome) const = 0;
    // Base tables of the current archive only (no views, no catalogue of the backend), in
    // creation order: what the maintenance walks may read and change.
    virtual QStringList ListaTabelleBase(QSqlDatabase &db) const = 0;
    // Every table of the current archive (lower-case name) with its columns in order, in one query.
    virtual QHash<QString, QList<TColonnaDb>> ColonneArchivio(QSqlDatabase &db) const = 0;
    // The version of the archive's schema: a number the backend changes with every change of the
    // archive's tables, views and indexes, whoever makes it; nullopt where the backend keeps none
    // (PostgreSQL). Throws EErroreDatabase when the query fails.
    virtual std::optional<qint64> VersioneSchema(QSqlDatabase &db) const;
    virtual QStringList IndiciTabella(QSqlDatabase &db, const QString &nome) const = 0;
    // Columns of the current table that have a default value.
    virtual QStringList ColonneConDefault(QSqlDatabase &db, const QString &nome) const = 0;

    // Column clause of a table-creation statement: type, collation, default, checks.
    virtual QString DefinizioneColonna(const TCampoDef &campo, bool conDefault = true) const = 0;
    // Whether a column of the right kind and size is also stored as this program now creates it
    // (an older form is rebuilt by the structure check).
    virtual bool ColonnaComeDefinita(const TColonnaDb &, TTipoCampo) const { return true; }
    // Column type that keeps any bytes as they are (files of the file store).
    virtual QString TipoBinario() const = 0;
    // Statements that remove or give back the defaults of a table's columns (run in one
    // transaction); colonne are the table's columns.
    virtual QStringList DefaultSQL(QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                                   bool conDefault) const = 0;
    virtual QString RebuildIndiceSQL(const QString &indice) const = 0;
    // Statements that give the index of a renamed table its new name.
    virtual QStringList RinominaIndiceSQL(QSqlDatabase &db, const QString &vecchio, const QString &nuovo,
                                          const QString &tabellaNuova) const = 0;
    // Statements that give what else belongs to a renamed table its new name.
    virtual QStringList RinominaTriggerSQL(QSqlDatabase &, const QString &, const QString &) const { return {}; }

    // How statements are sent on the named connection (esecutore.h).
    virtual std::unique_ptr<TEsecutore> CreaEsecutore(const QString &nomeConnessione) const = 0;
    // The row key. DefinizioneChiaveRiga: the first columns of a new table (Inizio: the first key
    // it gives, so that a table made again never gives a key the old one gave); DopoCreazioneSQL:
    // what completes a new table (its name on the server). VersioneRiga: the expression of a row's
    // version, which every change of the row moves; AggiornaVersione: what an update of ours adds
    // to its assignments for that. AggiungiChiaveRigaSQL: gives the key to an existing table
    // whose columns are given (its rows keep their values and get new keys).
    virtual QString DefinizioneChiaveRiga(qint64 Inizio) const = 0;
    virtual QStringList DopoCreazioneSQL(const QString &tabella, bool temporanea, qint64 Inizio) const = 0;
    virtual QString VersioneRiga() const = 0;
    virtual QString AggiornaVersione() const { return QString(); }
    virtual QStringList AggiungiChiaveRigaSQL(QSqlDatabase &db, const QString &tabella, const TListaCampiDef &colonne,
                                              qint64 Inizio) const = 0;
    // Hidden column that locates a row of a table without primary key.
    virtual QString Localizzatore() const = 0;
    // A value as the driver must receive it.
    virtual QVariant ValorePerDriver(const QVariant &v) const { return v; }

    // LIKE without regard to case: the operator, and what follows its pattern.
    virtual QString OperatoreLike() const = 0;
    virtual QString SuffissoLike() const = 0;
    // The same match of an expression with one bound pattern ("?") in which "!" escapes "%", "_"
    // and itself, so a searched text is found literally.
    virtual QString LikeLetterale(const QString &espressione) const = 0;
    // An expression of any column type as text, for a search of a text in every column.
    virtual QString ColonnaComeTesto(const QString &colonna) const = 0;

    // A lock or busy refusal that clears by waiting.
    virtual bool IsErroreBlocco(const QString &codiceNativo, const QString &testo) const = 0;
    virtual bool IsConnessionePersa(const QString &codiceNativo, const QString &testo) const = 0;
    // A row refused because its key is already in a unique index of the table.
    virtual bool IsErroreChiaveDuplicata(const QString &codiceNativo) const = 0;
    // Starts the server transaction: SQLite takes the write lock at once ("begin immediate"), so a
    // transaction that reads and then writes is never stranded on an old snapshot.
    virtual void IniziaTransazione(QSqlDatabase &db) const = 0;
    // Whether the server transaction is still open (SQLite ends it by itself when a commit fails
    // for a full disk or a write error).
    virtual bool TransazioneAttiva(QSqlDatabase &) const { return true; }
    // An error inside a transaction aborts it: statements run under a savepoint.
    virtual bool SavepointPerIstruzione() const = 0;
    // Longest wait of the server for a lock before refusing, in milliseconds.
    virtual void ImpostaAttesaBlocco(QSqlDatabase &db, int millisecondi) const = 0;

    // Server information.
    virtual QDateTime DataOraServer(QSqlDatabase &db) const = 0;
    virtual QString VersioneServer(QSqlDatabase &db) const = 0;
    virtual QString VersioneClient() const = 0;
    // The oldest client library and server the program works with ("3.35", "12"), and the
    // product names the messages give them.
    virtual QString VersioneMinimaClient() const = 0;
    virtual QString VersioneMinimaServer() const = 0;
    virtual QString NomeProdottoClient() const = 0;
    virtual QString NomeProdottoServer() const = 0;
    virtual QString NomeIstanza(const TDBParams &params) const = 0;
    virtual QStringList ProprietaServer(QSqlDatabase &db) const = 0;
    // The views of the server the maintenance console offers: a caption and a read-only query
    // each (statements of the backend, run as they are).
    struct TVistaServer {
        QString Titolo, SQL;
    };
    virtual QList<TVistaServer> VisteServer() const = 0;
    virtual int IdProcesso(QSqlDatabase &db) const = 0;
    // Free megabytes where the archives are; -1 when the backend cannot say.
    virtual int SpazioLibero(QSqlDatabase &db, const TDBParams &params) const = 0;
    virtual TListaUtentiConnessi UtentiConnessi(QSqlDatabase &db, const TDBParams &params) const = 0;
    // Whether every text column of the archive compares as the system's collation wants (case
    // ignored, accents kept). Raises EErroreDatabase.
    virtual bool CollazioneCorretta(QSqlDatabase &db, const TDBParams &params, const QString &archivio) const = 0;
    // Bytes taken by the archive's data, or by its write-ahead log (Registro; 0 where the backend
    // keeps none per archive). Raises EErroreDatabase.
    virtual qint64 DimensioneArchivio(QSqlDatabase &db, const TDBParams &params, const QString &archivio, bool Registro) const = 0;

    // Backups are made by this client (dialetto*backup.cpp): the backend's copy of an archive,
    // consistent while the archive is in use, which the backup file carries after its heading
    // (backup/filebackup.h); the check that a copy is sound and holds the archive and nothing
    // else (EBackupRifiutato otherwise); and the replacement of an archive by a copy, all or
    // nothing (the archive must not be the current one): a table of the archive the copy lacks (a
    // backup of an earlier version) is kept as it is. Each raises EErroreDatabase, or
    // EProgrammaFermato when a program reading the copy stopped.
    // FormatoBackup names the kind of copy in the heading.
    virtual QString FormatoBackup() const = 0;
    virtual void BackupArchivio(const TDBParams &params, const QString &archivio, const QString &copia) const = 0;
    virtual void VerificaBackup(const TDBParams &params, const QString &archivio, const QString &copia) const = 0;
    // RestoreArchivio answers the tables of the archive the copy does not hold, kept as they were.
    virtual QStringList RestoreArchivio(QSqlDatabase &db, const TDBParams &params, const QString &archivio, const QString &copia,
                                        const TOpzioniRipristino &Opzioni) const = 0;
    // Gives back the room a restore that failed took beside the archive (a log it grew); what
    // cannot be given back stays, with a note in the log.
    virtual void LiberaSpazioRipristino(const TDBParams &params, const QString &archivio) const
    {
        Q_UNUSED(params)
        Q_UNUSED(archivio)
    }
    // Gives the room of deleted rows back (outside any transaction).
    virtual void CompattaArchivio(QSqlDatabase &db, const QStringList &tabelle) const = 0;

    // Copies between archives, on a connection of their own so the current archive and its
    // transaction are left alone (dialetto*archivi.cpp); each raises EErroreDatabase.
    // A table of sorgente into destinazione: created there when missing with the source's columns
    // (in the destination's collation) and indexes, then the source rows appended by column name,
    // in one transaction. With chiave, the destination rows whose chiave matches a source row go first.
    virtual void CopiaTabellaArchivio(const TDBParams &params, const QString &sorgente, const QString &destinazione,
                                      const QString &tabella, const QString &chiave = {}) const = 0;
    // The rows of each table of destinazione replaced by those of the same table of sorgente (by
    // column name), all in one transaction and without changing any table. The tables missing in
    // destinazione or whose columns (names and declared types) differ from sorgente's are answered,
    // and then nothing is written.
    virtual QStringList SostituisciRigheArchivio(const TDBParams &params, const QString &sorgente, const QString &destinazione,
                                                 const QStringList &tabelle) const = 0;
    // Drops a table of an archive when it exists.
    virtual void EliminaTabellaArchivio(const TDBParams &params, const QString &archivio, const QString &tabella) const = 0;
    // When the archive was created; invalid when the backend does not keep it.
    virtual QDateTime DataCreazioneArchivio(const TDBParams &params, const QString &archivio) const = 0;
};

// Whether the disk of Cartella has (almost) no room left, or the failure being handled says so.
bool IsDiscoPieno(const QString &Cartella);

// Runs one catalogue query with bound values and gives its rows; throws EErroreDatabase.
QList<QVariantList> LeggiRighe(QSqlDatabase &db, const QString &sql, const QVariantList &valori = {});
// Runs one statement without results and answers the rows it changed; throws EErroreDatabase.
int EseguiDiretto(QSqlDatabase &db, const QString &sql, const QVariantList &valori = {});
// The work of SostituisciRigheArchivio inside the transaction open on db: Colonne gives the columns
// (name, declared type) of a table of the source (true) or of the destination, none when it is
// missing; Nome the table's name as a statement of db reaches it there. Answers the tables that
// differ, when nothing was written.
using TColonneCopia = std::function<QList<std::pair<QString, QString>>(bool Sorgente, const QString &Tabella)>;
using TNomeCopia = std::function<QString(bool Sorgente, const QString &Tabella)>;
QStringList SostituisciRighe(QSqlDatabase &db, const QString &Sorgente, const QStringList &Tabelle, const TColonneCopia &Colonne,
                             const TNomeCopia &Nome);
// The two above on a PostgreSQL connection: straight through libpq, one round trip each, values
// as parameters of an unnamed statement (nothing left prepared on the server).
QList<QVariantList> EseguiPostgresDiretto(QSqlDatabase &db, const QString &sql, const QVariantList &valori, bool Leggi,
                                          int *Righe);
