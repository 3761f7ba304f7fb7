#pragma once
// Where the application locks of an archive are kept: one row per lock, on a connection of its
// own, so that a lock is committed apart from the work transaction and seen at once by every
// workstation.
//  - PostgreSQL: the table redditi_locks.locks of the office database (a column names the
//    archive); updates are serialised by a transaction-scoped advisory lock on the archive name.
//  - SQLite: the file "<archive>.sqlite.locks" next to the archive; updates are serialised by an
//    immediate transaction.
// Each holder also records its session (user, computer, program, process, since when), so that
// the others can name it even while it holds no lock: the server shows a role only its own
// sessions' addresses and times.
// Every holder marks its session as alive (a session-scoped advisory lock on PostgreSQL, an
// open-file-description lock on the file "<archive>.sqlite.locks-sessioni" with SQLite): both
// vanish with the holder's process or connection, so the rows of a dead holder can be purged. On
// PostgreSQL the locks connection also bears a shared mark of its archive (an advisory lock on its
// name), so that the live sessions of one archive are told from the other archives'.
// Each grant of a section to a new holder is a new row with a new id (never reused), remembered
// per section beyond the row's release: a holder that lost its rows can tell whether somebody
// else was granted the section meanwhile.

#include "foundation/core/configurazione/prgconf.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

struct TVoceLock {
    QString Sezione;  // "FULL_LOCK", "KEY_" + id, "TBL_" + table
    QString NomeUtente, Computer, Sigla, Applicazione, Anno, Info;
    bool Shared = false;
    qint64 Sessione = 0;  // the holder's session token; negated while a restore has taken the lock
    qint64 Id = 0;        // the grant: the row's id, the same for as long as the row lives
    // of a session, where the store keeps them: its program's process and since when it is open
    qint64 Processo = 0;
    QDateTime Dal;
};

// The entry of the section among the entries (the section's name in any case), or nullptr.
inline const TVoceLock *TrovaVoceLock(const QList<TVoceLock> &voci, const QString &sezione)
{
    for (const TVoceLock &v : voci)
        if (v.Sezione.compare(sezione, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

class TArchivioLocks {
public:
    // Chi: the holder, whose session the store records where it keeps its sessions (SQLite).
    static std::unique_ptr<TArchivioLocks> Crea(const TDBParams &params, const QString &NomeDatabase, const TVoceLock &Chi = {});
    virtual ~TArchivioLocks();
    TArchivioLocks(const TArchivioLocks &) = delete;
    TArchivioLocks &operator=(const TArchivioLocks &) = delete;

    // Opens the connection, creates the table when missing and marks this session as alive.
    // Throws EErroreDatabase.
    virtual void Apri() = 0;
    virtual void Chiudi();
    bool Aperto() const { return m_sessione != 0; }
    qint64 Sessione() const { return m_sessione; }
    // Whether the connection still answers.
    virtual bool Vivo() { return true; }
    // Opens the connection again after it was lost, keeping the session Sessione when it can
    // (else a new one). Throws EErroreDatabase when the server cannot be reached.
    virtual void Riapri(qint64 Sessione)
    {
        Q_UNUSED(Sessione)
        Apri();
    }
    // Marks another connection of this program (the archive's) as a sign that this session is
    // alive, and takes the mark away: while either connection lives, the session's locks stay.
    virtual void MarcaConnessione(QSqlDatabase &) {}
    virtual void SmarcaConnessione(QSqlDatabase &) {}
    // The folder of the store's files; empty when it is on a server.
    virtual QString Cartella() const { return {}; }
    // Names shown by the waiting windows.
    virtual QString NomeSemaforo() const = 0;
    virtual QString NomeTabella() const = 0;

    // The mutex of every read-modify-write: Tentativi attempts 50 ms apart; false when another
    // holder kept it. Once obtained, a transaction is open on the locks connection.
    bool Acquisisci(int Tentativi);
    // Commits (or rolls back) and so releases the mutex.
    void Rilascia(bool Conferma);

    // Inside the mutex (throw EErroreDatabase): the rows of the archive in the order written,
    // rows of dead holders purged first. With Sezioni, only the rows of those sections and the
    // full lock's (what deciding on them needs): the read does not grow with the locks held.
    QList<TVoceLock> Leggi(const QStringList &Sezioni = {});
    // Adds the section (a new grant) or rewrites it in place (the same grant); its id. Nuova: the
    // rows read inside this mutex hold none of the section.
    qint64 Scrivi(const TVoceLock &Voce, bool Nuova = false);
    // Adds the sections (new grants: the rows read inside this mutex hold none of them, and no
    // section comes twice) in a statement or two however many they are, and gives each its id.
    void ScriviNuove(QList<TVoceLock> &Voci);
    void Elimina(const QString &Sezione);
    // Without the mutex, in one statement (a few for a long list): removes the rows of the
    // sections whose holder is Utente on Computer (and of the edition Sigla when given; only
    // shared ones if SoloCondivisa). Throws EErroreDatabase (a busy store too).
    void EliminaSeDi(const QStringList &Sezioni, const QString &Utente, const QString &Computer, const std::optional<QString> &Sigla,
                     bool SoloCondivisa);
    // The id of the last grant of the section to anybody (0 when none is known).
    qint64 UltimaConcessione(const QString &Sezione);
    // Inside the mutex: records Concessione as the last grant of the section.
    void ImpostaConcessione(const QString &Sezione, qint64 Concessione);
    // Inside the mutex: takes the sections from their holders, whoever they are, for a restore:
    // their rows stay, their sessions negated, so that a holder can tell and never takes them back
    // as its own. FineRevoca ends it: Restituisci gives the rows back to their holders as they were;
    // otherwise they go and Concessione, negated, is recorded as their last grant (taken by a
    // restore that replaced the archive). A restore that is about to replace the archive records
    // the grant of its full lock negated: until then, a restore gone without ending (its program
    // killed, or unable to write) left the archive as it was, and the rows it took go back to their
    // holders at the next reading; after, they stay taken.
    void Revoca(const QStringList &Sezioni);
    void FineRevoca(const QStringList &Sezioni, qint64 Concessione, bool Restituisci);
    // The sessions of the other holders alive now, with locks or without (on the office server,
    // those that bear the archive's mark); nullopt where the store cannot tell them.
    virtual std::optional<QList<qint64>> AltreSessioniVive() { return std::nullopt; }
    // Inside the mutex: the sessions the store records (holder, process, since when), by token;
    // empty where it records none.
    QHash<qint64, TVoceLock> SessioniRegistrate();

protected:
    // Sessioni: the table of the sessions as written in the SQL, with a column archivio when
    // PerArchivio (one table for every archive of the server); Chi: the holder it records.
    TArchivioLocks(QString archivio, QString tabella, QString concessioni, QString sessioni, bool PerArchivio, TVoceLock Chi);
    QSqlDatabase connessione() const;
    virtual bool provaMutex() = 0;           // one attempt, inside the open transaction
    virtual bool sessioneViva(qint64 sessione) = 0;
    void creaConnessione(const QString &driver);
    // Records this session, the rows of the sessions gone cleared meanwhile. Only a name: a
    // failure is logged.
    void registraSessione();

    QString m_archivio;
    QString m_tabella;  // as written in the SQL
    QString m_concessioni;  // the last grant of each section, as written in the SQL
    QString m_sessioni;     // the sessions recorded, as written in the SQL; empty while there is none
    bool m_sessioniPerArchivio = false;
    TVoceLock m_chi;
    QString m_nomeConnessione;
    qint64 m_sessione = 0;
};
