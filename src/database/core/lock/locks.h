#pragma once
// Application locks: keep two workstations (or two editions) from working on the same declarant,
// record, table or the whole database at once. The rest of the system uses only StartLock and
// EndLock (and the table wrappers), which wait in the windows of attesalock.h when a lock is held
// elsewhere. The locks of an archive are rows kept apart from the work transaction
// (archiviolocks.h): a lock is seen by every workstation as soon as it is granted, and the locks
// of a holder whose process or connection died are purged at the next operation.
//
// A holder is identified by user, computer and edition code (PrgConf.AppInfo). Only one's own
// locks are released: a key by the same user and computer, a shared key, a table or the full lock
// by the same user, computer and edition.

#include "database/core/lock/archiviolocks.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

enum TLockType : quint8 { ltKey = 0, ltTabella = 1, ltShareKey = 2, ltFull = 3 };

// What may be written under a lock: held by this holder without a break since it was granted;
// held by nobody else and never granted here; lost (taken by another workstation, or granted to
// one, while this holder's connections were down) or held by another; the store did not answer;
// taken by a restore under way (given back if the restore fails, lost if it replaces the archive).
enum class TStatoLock : quint8 { Tenuto, Libero, Perso, NonVerificabile, InRipristino };

// How a lock granted to this holder was lost: while its connections were down, to another
// workstation, to a restore that replaced the archive, or to a restore that stopped (its program
// killed) before giving it back.
enum class TPerditaLock : quint8 { Interruzione, AltraPostazione, Ripristino, RipristinoInterrotto };

struct TIdentitaLock {
    QString NomeUtente, Computer, Sigla, Applicazione;
    // The identity of this program (PrgConf.AppInfo).
    static TIdentitaLock Corrente();
};

class TLocks {
public:
    TLocks(const TDBParams &Params, const QString &NomeDatabase, TIdentitaLock Identita = TIdentitaLock::Corrente());
    ~TLocks();
    TLocks(const TLocks &) = delete;
    TLocks &operator=(const TLocks &) = delete;

    bool Active() const { return m_active; }
    void SetActive(bool Value) { m_active = Value; }
    const TIdentitaLock &Identita() const { return m_identita; }
    QString NomeTabellaSemaforo() const { return m_archivio->NomeSemaforo(); }
    QString NomeTabellaLocks() const { return m_archivio->NomeTabella(); }

    // Opens the lock store (created when missing); false after a report.
    bool ApriTabellaLocks();
    void ChiudiTabellaLocks();

    // 0 granted, 1 held by someone else, 2 someone else holds the full lock, 3 (full lock only)
    // other locks exist, -1 the store could not be reached in TimeOut milliseconds.
    int StartLockKey(const QString &Key, const QString &Info, int TimeOut);
    int StartLockShareKey(const QString &ShareKey, const QString &Info, int TimeOut);
    int StartLockTabella(const QString &NomeTabella, const QString &Info, int TimeOut);
    int StartLockFull(const QString &Info, int TimeOut);
    // True when no lock of one's own is left on the item (an item held by another stays held), or
    // when the store cannot be reached: the lock is then let go here and left to the store, which
    // purges a dead session's rows, and removed at the next connection to the store.
    bool EndLockKey(const QString &Key, int TimeOut);
    bool EndLockShareKey(const QString &ShareKey, int TimeOut);
    bool EndLockTabella(const QString &NomeTabella, int TimeOut);
    bool EndLockFull(int TimeOut);
    // The start or end method of a kind (the id is ignored for the full lock).
    int StartLockTipo(TLockType Tipo, const QString &Id, const QString &Info, int TimeOut) { return prendi(Tipo, Id, Info, TimeOut); }
    bool EndLockTipo(TLockType Tipo, const QString &Id, int TimeOut) { return rilascia(Tipo, Id, TimeOut); }
    // The locks of the kind on every id in one visit of the store, all or none: 0 when all were
    // granted, else the first refusal as StartLockTipo answers it (nothing is taken then).
    int StartLockInsieme(TLockType Tipo, const QStringList &Ids, const QString &Info, int TimeOut);
    // Releases one's own locks of the kind on every id in one visit of the store.
    bool EndLockInsieme(TLockType Tipo, const QStringList &Ids, int TimeOut);
    // The full lock for a work that replaces the archive under the other workstations (a
    // restore): the keys held by every other session but those of Risparmiate are taken from
    // them, so that a save of theirs is refused meanwhile. 0 when granted; 2 when another session
    // holds the full lock, 1 when it holds a table (a work under way that checks no lock at each
    // write): nothing is taken then, and its row goes to Titolare. -1 as StartLockTipo.
    int StartLockFullRevoca(const QString &Info, const QSet<qint64> &Risparmiate, int TimeOut, TVoceLock *Titolare = nullptr);
    // Ends it: when the archive was replaced (Sostituito) the keys taken are lost to their holders,
    // whose saves are refused as after a restore; otherwise they go back to them as they were, and
    // their saves go on. Then the full lock is released. False when the store did not answer: the
    // keys stay taken (their saves refused) until their holders release them.
    bool EndLockFullRevoca(bool Sostituito, int TimeOut);
    // Last before the archive is replaced under that full lock: records that the archive may be
    // replaced from now on, so that the keys taken stay taken if the restore goes without ending.
    // Until then a restore gone (its program killed, its locks not given back on a full disk) left
    // the archive as it was, and the keys go back to their holders at the next visit of the store.
    // False when the full lock was lost meanwhile or the store did not answer: the archive must not
    // be replaced then.
    bool SegnaSostituzione(int TimeOut);
    // The other holders alive now, one row each: a lock it holds, or only its Sessione when it
    // holds none. nullopt when the store could not be reached or cannot tell its sessions.
    std::optional<QList<TVoceLock>> AltreSessioni(int TimeOut);
    // Removes every lock of this identity.
    bool RimuoviUser(int TimeOut);
    // RimuoviUser, waiting in the unlock window when the store is busy.
    bool RimuoviUserLocks();
    // Every lock in the order written; nullopt when the store could not be reached.
    std::optional<QList<TVoceLock>> LeggiLocks(int TimeOut);

    // The connection of the locks lost (network, idle cut, server restart) is opened again and
    // what this program held is taken back; what another workstation took meanwhile is no
    // longer protected, and the user is told. The description of each lock lost is answered.
    QStringList ControllaConnessione();
    // The archive's connection of this program marks this holder as alive too: while it lives,
    // losing the locks connection alone loses no lock. Again after the archive reconnected.
    void MarcaConnessionePrincipale();
    // Checks the connection every Millisecondi while the program runs.
    void AvviaControlloConnessione(int Millisecondi);
    qint64 Sessione() const { return m_archivio->Sessione(); }
    // Whether this holder was granted the lock of the section (SezioneLock) and still has it.
    bool Tenuto(const QString &Sezione) const { return m_tenuti.contains(Sezione.toUpper()); }
    // Asks the store whether this holder still has the lock of the kind on Id as it was granted
    // (the same grant, under this holder's session); a connection found lost is opened again
    // first. The row of whoever holds it now goes to Titolare.
    TStatoLock VerificaLock(TLockType Tipo, const QString &Id, int TimeOut, TVoceLock *Titolare = nullptr);
    // Whether the last change of the store failed because its disk is full (a refusal that is
    // neither a lock held elsewhere nor a lost connection), and the folder of that disk (empty on
    // a server).
    bool DiscoPieno() const { return m_discoPieno; }
    QString CartellaArchivio() const { return m_archivio->Cartella(); }
    // How the lock of the section was lost (until taken again); AltraPostazione when it was never
    // granted here.
    TPerditaLock Perdita(const QString &Sezione) const { return m_interrotte.value(Sezione.toUpper(), TPerditaLock::AltraPostazione); }

private:
    int prendi(TLockType tipo, const QString &id, const QString &info, int timeOut);
    bool rilascia(TLockType tipo, const QString &id, int timeOut);
    bool mioUtente(const TVoceLock &v) const;
    bool mioTutto(const TVoceLock &v) const;
    // Runs one read-modify-write inside the mutex; -1 when it could not be had or the store failed.
    // With Sezioni, the rows read are those of the sections (and the full lock's).
    int transazione(int timeOut, const std::function<int(QList<TVoceLock> &)> &azione, const QStringList &Sezioni = {});
    // Releases one's own locks of the kind on the sections: one statement, no mutex (a removal
    // of one's own rows needs no reading first), tried again while the store is busy and once
    // after the connection was opened again. False when it could not be done; when the store
    // could not be reached, the locks are let go and left (lascia).
    bool elimina(TLockType tipo, const QStringList &sezioni, int timeOut);
    // The locks let go while the store could not be reached: no longer held here (never taken
    // back), their rows removed at the next connection.
    void lascia(TLockType tipo, const QStringList &sezioni);
    void rimuoviLasciati();
    // The edition whose rows a release removes: none for a key (any edition of its user and computer).
    std::optional<QString> siglaRilascio(TLockType tipo) const;
    // The store opened again after its connection was lost, what was held taken back.
    bool riapri();
    // The mutex held, the store opened again first when its connection was lost.
    bool pronto(int timeOut);
    bool riconnetti();
    // Whether a lock of the kind on the section can be granted to this holder: 0, or the refusal.
    int decisione(TLockType tipo, const QString &sezione, const QList<TVoceLock> &voci) const;
    // Takes back the locks held, after the connection was opened again; the lost ones.
    QStringList ripristina();

    std::unique_ptr<TArchivioLocks> m_archivio;
    TIdentitaLock m_identita;
    bool m_active = true;
    QMap<QString, TVoceLock> m_tenuti;  // the locks this holder was granted, by section
    QHash<QString, TPerditaLock> m_interrotte;  // sections lost, and how, until granted again
    QStringList m_revocate;                      // the keys StartLockFullRevoca took
    QList<std::pair<TLockType, QString>> m_lasciati;  // let go out of the store's reach, rows still to remove
    bool m_sostituzione = false;                 // SegnaSostituzione recorded since
    qint64 m_sessioneNota = 0;          // the session last held (taken again after a loss)
    qint64 m_sessioneMarcata = 0;       // the session the archive's connection marks
    std::unique_ptr<QTimer> m_controllo;
    bool m_discoPieno = false;
};

// The locks of the current database; nullptr until InitLocks.
extern TLocks *Locks;

QString SezioneLock(TLockType Tipo, const QString &Id);
// The id as stored: a table name without its folder, upper case.
QString NormalizzaIdLock(const QString &Id, TLockType Tipo);

// Opens the locks of the database of the connection parameters, removes those left by an earlier
// run of this identity and installs the table locks of the database object.
bool InitLocks(const QString &NomeDatabase);
void FreeLocks();
bool StartLock(const QString &Id, TLockType Tipo, const QString &Info, bool AbortLockOp = false);
bool EndLock(const QString &Id, TLockType Tipo);
void SetLocksActive(bool Value);
bool StartLockNomeTabella(const QString &NomeTabella, const QString &Info, bool AbortLockOp);
bool EndLockNomeTabella(const QString &NomeTabella);
bool StartLockListaTabelle(const QStringList &NomiTabelle, const QString &Info, bool AbortLockOp);
bool EndLockListaTabelle(const QStringList &NomiTabelle);

// The key locks of the declarants a write of many touches (ids are their real codes, before the
// first "_"): all taken in one visit of the store when every one is free; when one is held
// elsewhere, one by one, each waiting in the lock window as a save does (the user may give up).
// A key this program already holds (the declarant open in a mask) is neither taken again nor
// released at the end. Without locks (one workstation) there is nobody to keep out.
class TBloccoDichiaranti {
public:
    TBloccoDichiaranti() = default;
    ~TBloccoDichiaranti() { Rilascia(); }
    TBloccoDichiaranti(const TBloccoDichiaranti &) = delete;
    TBloccoDichiaranti &operator=(const TBloccoDichiaranti &) = delete;

    // False when the user gave up waiting for a declarant (the first not taken goes to Mancante):
    // nothing of this call is kept then.
    bool Prendi(const QStringList &Codici, const QString &Info, QString *Mancante = nullptr);
    void Rilascia();

private:
    QStringList m_presi;
};

// The key locks of a run that treats declarants one after the other (the batch window), each
// under its key lock. While the keys ahead are free, those of the declarants the run treats in
// about a quarter of a second are taken in one visit of the store and released together once
// treated; a slow run takes them one at a time, as it does a key held elsewhere, which is waited
// for in the lock window (the user may give up: that declarant is left out). Every key taken is
// released when the run ends or stops. A key this program held before (the declarant open in a
// mask) is neither taken again nor released.
class TBloccoLotto {
public:
    explicit TBloccoLotto(QString Info) : m_info(std::move(Info)) {}
    ~TBloccoLotto() { Rilascia(); }
    TBloccoLotto(const TBloccoLotto &) = delete;
    TBloccoLotto &operator=(const TBloccoLotto &) = delete;

    // Before treating Key: whether it may be treated. Prossime(n) answers the keys of at most n
    // declarants the run treats from this one on, Key first.
    bool Prendi(const QString &Key, const std::function<QStringList(int)> &Prossime);
    // After treating Key, whatever came of it.
    void Fatto(const QString &Key);
    void Rilascia();

private:
    int dimensioneGruppo() const;
    void rilasciaGruppo();

    QString m_info;
    QStringList m_gruppo;     // taken together, released together
    QSet<QString> m_daFare;   // of the group, not treated yet
    QString m_singola;        // taken alone
    int m_senzaGruppo = 0;    // keys still to take one at a time: one of them is held elsewhere
    int m_fatti = 0;
    QElapsedTimer m_tempo;
};

// Inside the transaction of a write of what the key lock of Id protects (a declarant's rows):
// false, after telling the user (Esito: the first line, what was not done), when this program
// lost that lock meanwhile or another workstation holds it, or when the lock store cannot say.
// A workstation cut off the network loses its locks to the others, and must not write over what
// they saved meanwhile. True without locks or without an Id.
bool VerificaLockScrittura(const QString &Id, const QString &Esito);

// While one lives, a table lock of this program that is released is kept instead, and taken again
// at once without reaching the lock store; the outermost one releases them all at its end. A run
// that writes many rows of a table one at a time (the silent recalculation) so takes each table
// once, and a table held elsewhere is still waited for at every write that needs it.
class TTrattieniLockTabelle {
public:
    TTrattieniLockTabelle();
    ~TTrattieniLockTabelle();
    TTrattieniLockTabelle(const TTrattieniLockTabelle &) = delete;
    TTrattieniLockTabelle &operator=(const TTrattieniLockTabelle &) = delete;
};
