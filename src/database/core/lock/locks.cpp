/*
 * Grants, checks and releases the application locks of an archive, and takes them back after a
 * lost connection. TLocks does its reading and deciding in transazione, which holds the store's
 * mutex from the read to the commit, and mirrors what was granted in m_tenuti; ordinary releases
 * go through elimina, without the mutex. Locks found lost move to m_interrotte, where VerificaLock
 * still sees them before a save. The free routines work on the global Locks, which InitLocks must
 * create first: they try the store briefly, then open a waiting window. TTrattieniLockTabelle,
 * TBloccoDichiaranti and TBloccoLotto build on them to hold locks longer or take them in groups.
 */
#include "database/core/lock/locks.h"

#include "database/core/lock/attesalock.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/sql/testosql.h"
#include "database/core/connessione/unidb.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/registri.h"
#include "foundation/core/valori/testi.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

// Created by InitLocks and deleted by FreeLocks; null outside that span, which is why the free
// routines test it first.
TLocks *Locks = nullptr;

namespace {

const QString AnnoVoceLock = QStringLiteral(EDIZIONE_ANNO);

int tentativi(int timeOut)
{
    // Attempts are 50 ms apart: 1000 gives 20, 3000 gives 60, and anything below 100, zero
    // included, gives one, so that the store is always tried at least once.
    return qMax(timeOut, 50) / 50;
}

QString nomeMetodo(bool inizio, TLockType tipo)
{
    static const QStringList nomi = {QStringLiteral("Key"), QStringLiteral("Tabella"), QStringLiteral("ShareKey"),
                                     QStringLiteral("Full")};
    // Indexed by the value of the lock type: the names must stay in the enum's order.
    return (inizio ? QStringLiteral("StartLock") : QStringLiteral("EndLock")) + nomi.value(tipo);
}

QString parametroMetodo(TLockType tipo, const QString &id)
{
    switch (tipo) {
    case ltKey:
        return QStringLiteral("Key: ") + id;
    case ltShareKey:
        return QStringLiteral("ShareKey: ") + id;
    case ltTabella:
        return QStringLiteral("Nome tabella: ") + id;
    default:
        return QString();
    }
}

// The table locks of the database object, through the free routines.
class TServizioLocks : public TServizioLockTabelle {
public:
    bool StartLockNomeTabella(const QString &NomeTabella, const QString &InfoLock, bool AbortLockOp) override
    {
        // The leading :: picks the free routine; without it the method would call itself forever.
        return ::StartLockNomeTabella(NomeTabella, InfoLock, AbortLockOp);
    }
    void EndLockNomeTabella(const QString &NomeTabella) override { ::EndLockNomeTabella(NomeTabella); }
    bool StartLockListaTabelle(const QStringList &NomiTabelle, const QString &InfoLock, bool AbortLockOp) override
    {
        return ::StartLockListaTabelle(NomiTabelle, InfoLock, AbortLockOp);
    }
    void EndLockListaTabelle(const QStringList &NomiTabelle) override { ::EndLockListaTabelle(NomiTabelle); }
};

// One static object whose address also serves as identity: FreeLocks compares it before taking the
// service away.
TServizioLocks servizio;

// The table locks kept by TTrattieniLockTabelle (ids as stored), and how many are alive.
int trattenimenti = 0;
// Filled by EndLock and EndLockListaTabelle in place of a real release, and emptied when the last
// TTrattieniLockTabelle is destroyed.
QStringList tabelleTrattenute;

bool trattenuta(const QString &id)
{
    // Being in the list is not enough: a reconnection may have found the lock lost and dropped it
    // from the held ones, and then it must be asked for again. Locks is used without a test, so
    // callers check it first.
    return tabelleTrattenute.contains(id) && Locks->Tenuto(SezioneLock(ltTabella, id));
}

void elaboraMessaggi()
{
    if (ApplicazioneAvviata)
        QCoreApplication::processEvents();
}

} // namespace

TIdentitaLock TIdentitaLock::Corrente()
{
    const auto &a = PrgConf.AppInfo;
    return {a.UserName, a.NomeComputer, a.Sigla, a.Titolo};
}

// Builds the name under which a lock is stored: key "ab12" gives "KEY_AB12". Keys and shared keys
// get the same prefix, so they compete for the same row and only the entry's Shared flag tells
// them apart.
QString SezioneLock(TLockType Tipo, const QString &Id)
{
    switch (Tipo) {
    case ltFull:
        return QStringLiteral("FULL_LOCK");
    case ltTabella:
        return QStringLiteral("TBL_") + Id.toUpper();
    default:
        return QStringLiteral("KEY_") + Id.toUpper();
    }
}

QString NormalizzaIdLock(const QString &Id, TLockType Tipo)
{
    QString id = Id;
    if (Tipo == ltTabella) {
        // Only what follows the last separator counts: "C:\dati\Clienti" and "db:Clienti" both
        // become "CLIENTI", so a table has one lock however it is addressed. With neither
        // separator the maximum is -1 and the name stays whole.
        const qsizetype separatore = qMax(id.lastIndexOf(u'\\'), id.lastIndexOf(u':'));
        if (separatore >= 0)
            id = id.mid(separatore + 1);
    }
    return id.toUpper();
}

// The store gets copies of the identity's fields before the identity is moved into m_identita.
// Members are initialised in the order of their declaration, so m_archivio must be declared first,
// or the copies would come from an emptied object.
TLocks::TLocks(const TDBParams &Params, const QString &NomeDatabase, TIdentitaLock Identita)
    : m_archivio(TArchivioLocks::Crea(Params, NomeDatabase, {{}, Identita.NomeUtente, Identita.Computer, Identita.Sigla, Identita.Applicazione})),
      m_identita(std::move(Identita))
{
}

TLocks::~TLocks()
{
    m_active = false;
    // The timer's lambda captures this, so the timer goes before the other members do.
    m_controllo.reset();
}

bool TLocks::ApriTabellaLocks()
{
    try {
        m_archivio->Apri();
        // Remembered apart from the store, so that the token is still known once a lost connection
        // has been closed and riconnetti can ask for the same session again.
        m_sessioneNota = m_archivio->Sessione();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ApriTabellaLocks"), {QStringLiteral("Nome tabella: ") + m_archivio->NomeTabella()});
        m_archivio->Chiudi();
        return false;
    }
}

void TLocks::ChiudiTabellaLocks()
{
    // Stopped first: a check falling during the closing would find the store closed and open it
    // again.
    m_controllo.reset();
    // The mark sits on the archive's connection, which outlives this store, so it has to be
    // removed explicitly and while the store is still open. An error here does not prevent the
    // closing.
    if (m_sessioneMarcata != 0 && UniDB && UniDB->Connesso()) {
        try {
            QSqlDatabase db = UniDB->Connessione();
            m_archivio->SmarcaConnessione(db);
        } catch (const EErroreDatabase &) {
        }
    }
    m_sessioneMarcata = 0;
    m_sessioneNota = 0;
    m_archivio->Chiudi();
}

// Ignores the edition, unlike mioTutto. Neither compares the session, so rows written by an
// earlier session of the same user and computer still count as one's own.
bool TLocks::mioUtente(const TVoceLock &v) const
{
    return v.NomeUtente == m_identita.NomeUtente && v.Computer == m_identita.Computer;
}

bool TLocks::mioTutto(const TVoceLock &v) const
{
    return mioUtente(v) && v.Sigla == m_identita.Sigla;
}

// Opens the store again, keeping the known session if possible, without looking at the held locks:
// that is left to riapri or ControllaConnessione. After a failure m_sessioneNota is unchanged, so
// the next try asks for the same session.
bool TLocks::riconnetti()
{
    try {
        if (m_sessioneNota != 0)
            m_archivio->Riapri(m_sessioneNota);
        else
            m_archivio->Apri();
    } catch (const EErroreDatabase &e) {
        qCWarning(lcSQL).noquote() << "Locks:" << RigaPerRegistro(e.Messaggio());
        m_archivio->Chiudi();
        return false;
    }
    m_sessioneNota = m_archivio->Sessione();
    // The store gave a new session, so the mark on the archive's connection still speaks for the
    // old one and must be replaced.
    if (m_sessioneMarcata != 0 && m_sessioneMarcata != m_sessioneNota)
        MarcaConnessionePrincipale();
    rimuoviLasciati();
    return true;
}

// True means that the store is open again, not that every lock survived: ripristina reports the
// lost ones itself. It also takes and releases the mutex, so the caller must acquire it
// afterwards.
bool TLocks::riapri()
{
    if (!riconnetti())
        return false;
    if (!m_tenuti.isEmpty())
        ripristina();
    return true;
}

// On true the mutex is held and a transaction is open, which the caller must end with Rilascia. It
// can reopen the store and so change m_tenuti: iterators into it do not survive this call.
bool TLocks::pronto(int timeOut)
{
    // A store that was lost (connection dropped) is opened again for the next attempt, and what
    // was held taken back or found lost.
    if (!m_archivio->Aperto() && !riapri())
        return false;
    if (m_archivio->Acquisisci(tentativi(timeOut)))
        return true;
    // Refused while the connection answers: another holder has the mutex.
    if (m_archivio->Vivo() || !riapri())
        return false;
    return m_archivio->Acquisisci(tentativi(timeOut));
}

// Runs azione on the rows read under the mutex and returns its result, or -1 when the store could
// not be used. An empty Sezioni reads all the rows. Database errors become -1 after a rollback,
// while other exceptions roll back and go on to the caller.
int TLocks::transazione(int timeOut, const std::function<int(QList<TVoceLock> &)> &azione, const QStringList &Sezioni)
{
    // Cleared at each operation, so that DiscoPieno speaks of the last one only.
    m_discoPieno = false;
    if (!pronto(timeOut))
        return -1;
    try {
        QList<TVoceLock> voci = m_archivio->Leggi(Sezioni);
        const int esito = azione(voci);
        // Committed whatever azione answered, which also keeps the purge of dead rows done by the
        // reading. An azione that refuses must therefore not have written anything yet.
        m_archivio->Rilascia(true);
        return esito;
    } catch (const EErroreDatabase &e) {
        qCWarning(lcSQL).noquote() << "Locks:" << RigaPerRegistro(e.Messaggio());
        m_discoPieno = e.DiscoPieno();
        m_archivio->Rilascia(false);
        // A dead connection is closed at once, so that the next call finds the store not open and
        // goes through riapri.
        if (!m_archivio->Vivo())
            m_archivio->Chiudi();
        return -1;
    } catch (...) {
        m_archivio->Rilascia(false);
        throw;
    }
}

// Removes the rows without taking the mutex, trying again while the store is busy. True means that
// the caller may forget the locks: either the rows are gone, or they were noted in m_lasciati for
// the next connection.
bool TLocks::elimina(TLockType tipo, const QStringList &sezioni, int timeOut)
{
    // Out of the store's reach nothing is waited for: a session the server lost is dead and its
    // rows are purged; one still alive removes them at its next connection.
    if (!m_archivio->Aperto() && !riapri()) {
        lascia(tipo, sezioni);
        return true;
    }
    const std::optional<QString> sigla = siglaRilascio(tipo);
    bool riaperto = false;
    m_discoPieno = false;
    // With a timeout of 1000 a busy store is tried 20 times with a 50 ms pause between attempts;
    // with 0 it is tried once and no pause is made.
    for (int i = 0, n = tentativi(timeOut);; ++i) {
        try {
            m_archivio->EliminaSeDi(sezioni, m_identita.NomeUtente, m_identita.Computer, sigla, tipo == ltShareKey);
            return true;
        } catch (const EErroreDatabase &e) {
            qCWarning(lcSQL).noquote() << "Locks:" << RigaPerRegistro(e.Messaggio());
            // a full disk does not clear by waiting
            m_discoPieno = e.DiscoPieno();
            if (m_discoPieno)
                return false;
            if (!m_archivio->Vivo()) {
                m_archivio->Chiudi();
                // The store is reopened at most once per call: a second loss leaves the sections
                // for later, so a connection that keeps dropping cannot hold the loop.
                if (riaperto || !riapri()) {
                    lascia(tipo, sezioni);
                    return true;
                }
                riaperto = true;
                continue;
            }
            if (i + 1 >= n)
                return false;
            QThread::msleep(50);
        }
    }
}

void TLocks::lascia(TLockType tipo, const QStringList &sezioni)
{
    for (const QString &sezione : sezioni) {
        // The type is kept with the section because the later removal needs it to choose the
        // edition and the shared-only condition.
        const std::pair<TLockType, QString> voce{tipo, sezione.toUpper()};
        if (!m_lasciati.contains(voce))
            m_lasciati << voce;
    }
}

std::optional<QString> TLocks::siglaRilascio(TLockType tipo) const
{
    // a key goes from any edition of its user and computer; the rest only from its own edition
    return tipo == ltKey ? std::nullopt : std::optional<QString>(m_identita.Sigla);
}

void TLocks::rimuoviLasciati()
{
    // The index never advances: each round either removes the entry at i or leaves the method, so
    // the entries not yet handled stay in the list in their order.
    for (qsizetype i = 0; i < m_lasciati.size();) {
        const auto [tipo, sezione] = m_lasciati[i];
        // granted here again since: held, not to remove
        if (m_tenuti.contains(sezione)) {
            // Deleting by user and computer would also hit the row of the new grant, which bears
            // the same names.
            m_lasciati.removeAt(i);
            continue;
        }
        try {
            m_archivio->EliminaSeDi({sezione}, m_identita.NomeUtente, m_identita.Computer, siglaRilascio(tipo), tipo == ltShareKey);
        } catch (const EErroreDatabase &e) {
            // left for the next connection
            qCWarning(lcSQL).noquote() << "Locks:" << RigaPerRegistro(e.Messaggio());
            return;
        }
        m_lasciati.removeAt(i);
    }
}

// Answers 0 when the lock can be granted, 1 when its section is held, 2 when a full lock is in the
// way, 3 when a full lock is asked for while other locks exist. For a full lock voci must hold all
// the rows, and even one's own refuse it.
int TLocks::decisione(TLockType tipo, const QString &sezione, const QList<TVoceLock> &voci) const
{
    if (tipo == ltFull) {
        if (voci.isEmpty())
            return 0;
        return TrovaVoceLock(voci, sezione) ? 2 : 3;
    }
    // Whoever holds the full lock can still take keys and tables under it; the same user in
    // another edition cannot.
    const TVoceLock *full = TrovaVoceLock(voci, SezioneLock(ltFull, QString()));
    if (full && !mioTutto(*full))
        return 2;
    if (const TVoceLock *v = TrovaVoceLock(voci, sezione)) {
        // A key passes between the editions of one user and computer; a shared key only from
        // another edition; a table only to its own holder.
        if (!mioUtente(*v))
            return 1;
        if (tipo == ltShareKey && v->Sigla == m_identita.Sigla)
            return 1;
        if (tipo == ltTabella && v->Sigla != m_identita.Sigla)
            return 1;
    }
    return 0;
}

// Decides and writes in one visit, so nobody can slip in between the two. Returns the codes of
// decisione, or -1 when the store did not answer.
int TLocks::prendi(TLockType tipo, const QString &id, const QString &info, int timeOut)
{
    const QString sezione = SezioneLock(tipo, id);
    try {
        TVoceLock nuova{sezione,  m_identita.NomeUtente, m_identita.Computer, m_identita.Sigla, m_identita.Applicazione,
                        AnnoVoceLock,     info,                  tipo == ltShareKey, 0};
        // the full lock is decided on every lock; the others on their own section's
        const int esito = transazione(
            timeOut,
            [&](QList<TVoceLock> &voci) {
                const int d = decisione(tipo, sezione, voci);
                if (d != 0)
                    return d;
                // The flag tells Scrivi whether a row of the section exists: a lock passing from
                // one edition to another rewrites the row and stays the same grant, while a free
                // section gets a new one.
                nuova.Id = m_archivio->Scrivi(nuova, !TrovaVoceLock(voci, sezione));
                return 0;
            },
            tipo == ltFull ? QStringList() : QStringList{sezione});
        if (esito == 0) {
            // Recorded only after the commit: a lock written and then rolled back must not be
            // believed held. The new grant also cancels the memory of an earlier loss.
            m_tenuti.insert(sezione.toUpper(), nuova);
            m_interrotte.remove(sezione.toUpper());
        }
        return esito;
    } catch (...) {
        // Database errors do not arrive here, since transazione has already turned them into -1.
        ViewEccezione(nomeMetodo(true, tipo), tipo == ltFull ? QStringList() : QStringList{parametroMetodo(tipo, id)});
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return -1;
    }
}

// Compares each lock in m_tenuti with the store after a reconnection: rows still ours are kept,
// purged ones are written again if nobody was granted them since, and the rest are dropped and
// returned as descriptions. If the mutex is not obtained nothing is touched and the list is empty.
QStringList TLocks::ripristina()
{
    QStringList perse;
    if (!m_archivio->Acquisisci(tentativi(3000)))
        return perse;
    try {
        QList<TVoceLock> voci = m_archivio->Leggi();
        for (auto it = m_tenuti.begin(); it != m_tenuti.end();) {
            TVoceLock &mia = it.value();
            const TVoceLock *v = TrovaVoceLock(voci, mia.Sezione);
            // m_tenuti does not keep the type, so it is read back from the section's prefix and
            // from Shared.
            const TLockType tipo = mia.Sezione == QLatin1String("FULL_LOCK") ? ltFull
                                   : mia.Sezione.startsWith(QLatin1String("TBL_")) ? ltTabella
                                   : mia.Shared                                  ? ltShareKey
                                                                                 : ltKey;
            // Taken by a restore under way: it comes back if the restore fails.
            if (v && v->Id == mia.Id && mioTutto(*v) && v->Sessione < 0) {
                ++it;
                continue;
            }
            // Still the row granted to us: nobody else had it meanwhile.
            if (v && v->Id == mia.Id && mioTutto(*v)) {
                // A row already under the current session needs no writing; one under the old
                // token would be taken for a dead holder's once that session is gone.
                if (v->Sessione != m_archivio->Sessione())
                    m_archivio->Scrivi(mia);  // ours, under the session of now
                ++it;
                continue;
            }
            // Our row was purged: free again, and granted to nobody since, it is taken back.
            QList<TVoceLock> altre = voci;
            // A full lock is granted only over an empty list, yet its holder may have taken keys
            // under it. Its own rows are left out here, or they alone would stop it from coming
            // back.
            if (tipo == ltFull)
                altre.removeIf([&](const TVoceLock &x) { return mioTutto(x); });
            // Equal to our id only if nobody was granted the section after us: with our grant 40
            // and a last grant of 43, someone else has been there, even if the section is free
            // now. While a row exists the answer is not needed, and 0 stands in.
            const qint64 ultima = v ? 0 : m_archivio->UltimaConcessione(mia.Sezione);
            if (!v && ultima == mia.Id && decisione(tipo, mia.Sezione, altre) == 0) {
                // Writing again makes a new grant, so the id held in m_tenuti must follow it or
                // the next check would call the lock lost. The entry also joins voci, so the
                // sections examined next are judged against it.
                mia.Id = m_archivio->Scrivi(mia);
                voci << mia;
                ++it;
                continue;
            }
            // Another workstation has it, or had it: what it protects may have changed.
            const TVoceLock *titolare = v ? v : TrovaVoceLock(voci, SezioneLock(ltFull, QString()));
            QString descrizione = tipo == ltFull        ? QStringLiteral("Modalità esclusiva (Full lock)")
                                  : tipo == ltTabella   ? QStringLiteral("Tabella: ") + mia.Sezione.mid(4)
                                                        : QStringLiteral("Identificativo: ") + mia.Sezione.mid(4);
            if (titolare)
                descrizione += QStringLiteral(" (in uso da ") + titolare->NomeUtente + QStringLiteral(" - ") + titolare->Computer +
                               QLatin1Char(')');
            perse << descrizione;
            // a restore that replaced the archive leaves its grant, negated, as the last
            m_interrotte.insert(mia.Sezione.toUpper(), ultima < 0 ? TPerditaLock::Ripristino : TPerditaLock::Interruzione);
            it = m_tenuti.erase(it);
        }
        // Committed before the message below is shown, so that the other workstations do not wait
        // for the mutex while the user reads.
        m_archivio->Rilascia(true);
    } catch (const EErroreDatabase &e) {
        qCWarning(lcSQL).noquote() << "Locks:" << RigaPerRegistro(e.Messaggio());
        m_archivio->Rilascia(false);
        return perse;
    }
    if (!perse.isEmpty())
        ViewMessaggio(QStringList{QStringLiteral("Il collegamento ai blocchi del database è stato ripristinato."),
                                  QStringLiteral("Nel frattempo un'altra postazione ha preso:")} +
                          perse + QStringList{QString(), QStringLiteral("Questi dati non sono più protetti: chiudere e riaprire il lavoro.")},
                      QString(), tmAttenzione);
    return perse;
}

QStringList TLocks::ControllaConnessione()
{
    // With a healthy connection only the releases left behind are tried again; the held locks are
    // not compared with the store.
    if (m_archivio->Aperto() && m_archivio->Vivo()) {
        rimuoviLasciati();
        return {};
    }
    if (!riconnetti())
        return {};
    return m_tenuti.isEmpty() ? QStringList() : ripristina();
}

// Lets the archive's connection vouch for this session too, so that its locks outlast a drop of
// the locks connection alone. Called at the start, after each reconnection of the archive, and
// when the session has changed.
void TLocks::MarcaConnessionePrincipale()
{
    if (!UniDB || !UniDB->Connesso())
        return;
    try {
        QSqlDatabase db = UniDB->Connessione();
        if (m_sessioneMarcata != 0 && m_sessioneMarcata != m_archivio->Sessione())
            m_archivio->SmarcaConnessione(db);
        m_archivio->MarcaConnessione(db);
        // Set only once the mark is in place: after an error the old value stays, and the next
        // call tries the change again.
        m_sessioneMarcata = m_archivio->Sessione();
    } catch (const EErroreDatabase &e) {
        qCWarning(lcSQL).noquote() << "Locks:" << RigaPerRegistro(e.Messaggio());
    }
}

// The checks come from a QTimer and so need a running event loop. Another call replaces the
// previous timer.
void TLocks::AvviaControlloConnessione(int Millisecondi)
{
    m_controllo = std::make_unique<QTimer>();
    QObject::connect(m_controllo.get(), &QTimer::timeout, [this] { ControllaConnessione(); });
    m_controllo->start(Millisecondi);
}

bool TLocks::rilascia(TLockType tipo, const QString &id, int timeOut)
{
    // Nothing can have been locked under an empty id, as StartLock refuses it, so there is nothing
    // to release.
    if (tipo != ltFull && id.isEmpty())
        return true;
    const QString sezione = SezioneLock(tipo, id);
    try {
        const bool esito = elimina(tipo, {sezione}, timeOut);
        // Also true when the rows could only be noted for later. The lock is forgotten here in
        // either case, so that a reconnection does not take it back.
        if (esito) {
            m_tenuti.remove(sezione.toUpper());
            m_interrotte.remove(sezione.toUpper());
        }
        return esito;
    } catch (...) {
        ViewEccezione(nomeMetodo(false, tipo), tipo == ltFull ? QStringList() : QStringList{parametroMetodo(tipo, id)});
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return false;
    }
}

int TLocks::StartLockKey(const QString &Key, const QString &Info, int TimeOut)
{
    return prendi(ltKey, Key, Info, TimeOut);
}

int TLocks::StartLockShareKey(const QString &ShareKey, const QString &Info, int TimeOut)
{
    return prendi(ltShareKey, ShareKey, Info, TimeOut);
}

int TLocks::StartLockTabella(const QString &NomeTabella, const QString &Info, int TimeOut)
{
    return prendi(ltTabella, NomeTabella, Info, TimeOut);
}

int TLocks::StartLockFull(const QString &Info, int TimeOut)
{
    return prendi(ltFull, QString(), Info, TimeOut);
}

bool TLocks::EndLockKey(const QString &Key, int TimeOut)
{
    return rilascia(ltKey, Key, TimeOut);
}

bool TLocks::EndLockShareKey(const QString &ShareKey, int TimeOut)
{
    return rilascia(ltShareKey, ShareKey, TimeOut);
}

bool TLocks::EndLockTabella(const QString &NomeTabella, int TimeOut)
{
    return rilascia(ltTabella, NomeTabella, TimeOut);
}

bool TLocks::EndLockFull(int TimeOut)
{
    return rilascia(ltFull, QString(), TimeOut);
}

// Takes all the locks or none, in one visit to the store, and returns the same codes as prendi. A
// refusal does not say which section caused it; callers then go one by one to find out.
int TLocks::StartLockInsieme(TLockType Tipo, const QStringList &Ids, const QString &Info, int TimeOut)
{
    if (Ids.size() == 1)
        return prendi(Tipo, Ids.first(), Info, TimeOut);
    QList<TVoceLock> nuove;
    QSet<QString> viste;
    for (const QString &id : Ids) {
        const QString sezione = SezioneLock(Tipo, id);
        // "ab" and "AB" lead to the same section, and ScriviNuove requires that none comes twice.
        if (!viste.contains(sezione.toUpper())) {
            viste.insert(sezione.toUpper());
            nuove << TVoceLock{sezione, m_identita.NomeUtente, m_identita.Computer, m_identita.Sigla, m_identita.Applicazione, AnnoVoceLock, Info,
                               Tipo == ltShareKey, 0};
        }
    }
    try {
        QStringList sezioni;
        for (const TVoceLock &n : std::as_const(nuove))
            sezioni << n.Sezione;
        const int esito = transazione(
            TimeOut,
            [&](QList<TVoceLock> &voci) {
                // Every section is decided before the first is written: transazione commits even
                // after a refusal, so deciding and writing in turn would leave part of the locks
                // granted.
                for (const TVoceLock &n : std::as_const(nuove))
                    if (const int d = decisione(Tipo, n.Sezione, voci); d != 0)
                        return d;
                // the sections nobody holds in a statement or two; those rewritten one by one
                QList<TVoceLock> libere;
                // The places in nuove of the entries copied to libere, to bring their ids back.
                // With A, B and C where only B has a row, libere is A, C and posti is 0, 2: the id
                // of libere[1] goes to nuove[2].
                QList<qsizetype> posti;
                for (qsizetype i = 0; i < nuove.size(); ++i)
                    if (TrovaVoceLock(voci, nuove[i].Sezione)) {
                        nuove[i].Id = m_archivio->Scrivi(nuove[i]);
                    } else {
                        libere << nuove[i];
                        posti << i;
                    }
                m_archivio->ScriviNuove(libere);
                for (qsizetype j = 0; j < posti.size(); ++j)
                    nuove[posti[j]].Id = libere[j].Id;
                return 0;
            },
            Tipo == ltFull ? QStringList() : sezioni);
        if (esito == 0)
            for (const TVoceLock &n : std::as_const(nuove)) {
                m_tenuti.insert(n.Sezione.toUpper(), n);
                m_interrotte.remove(n.Sezione.toUpper());
            }
        return esito;
    } catch (...) {
        ViewEccezione(nomeMetodo(true, Tipo), {parametroMetodo(Tipo, Ids.join(QStringLiteral(", ")))});
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return -1;
    }
}

bool TLocks::EndLockInsieme(TLockType Tipo, const QStringList &Ids, int TimeOut)
{
    if (Ids.size() == 1)
        return rilascia(Tipo, Ids.first(), TimeOut);
    QStringList sezioni;
    for (const QString &id : Ids)
        sezioni << SezioneLock(Tipo, id);
    try {
        // The sections go together in one removal; when it fails they all remain in m_tenuti, and
        // the caller can release them singly.
        const bool esito = elimina(Tipo, sezioni, TimeOut);
        if (esito)
            for (const QString &sezione : std::as_const(sezioni)) {
                m_tenuti.remove(sezione.toUpper());
                m_interrotte.remove(sezione.toUpper());
            }
        return esito;
    } catch (...) {
        ViewEccezione(nomeMetodo(false, Tipo), {parametroMetodo(Tipo, Ids.join(QStringLiteral(", ")))});
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return false;
    }
}

// Removes by user, computer and edition, not by session, so it also clears what an earlier run of
// the same holder left behind; InitLocks relies on this.
bool TLocks::RimuoviUser(int TimeOut)
{
    try {
        const bool esito = transazione(TimeOut, [&](QList<TVoceLock> &voci) {
                               for (const TVoceLock &v : std::as_const(voci))
                                   if (mioTutto(v))
                                       m_archivio->Elimina(v.Sezione);
                               return 0;
                           }) == 0;
        if (esito) {
            // Everything of this holder is gone from the store, so the memory is emptied with it,
            // but only after the commit.
            m_tenuti.clear();
            m_interrotte.clear();
        }
        return esito;
    } catch (...) {
        ViewEccezione(QStringLiteral("RimuoviUser"), {});
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
        return false;
    }
}

// Takes the full lock for a restore, and with it the keys of the other sessions except those in
// Risparmiate. Answers 2 for someone else's full lock, 1 for a table held by a session not spared,
// with the holder in Titolare, and -1 for a store that fails. All refusals come before the first
// write.
int TLocks::StartLockFullRevoca(const QString &Info, const QSet<qint64> &Risparmiate, int TimeOut, TVoceLock *Titolare)
{
    const QString sezione = SezioneLock(ltFull, QString());
    TVoceLock nuova{sezione, m_identita.NomeUtente, m_identita.Computer, m_identita.Sigla, m_identita.Applicazione, AnnoVoceLock, Info, false, 0};
    try {
        const int esito = transazione(TimeOut, [&](QList<TVoceLock> &voci) {
            QStringList revocate, perse;
            for (const TVoceLock &v : std::as_const(voci)) {
                if (v.Sessione == m_archivio->Sessione())
                    continue;
                // left by a restore that began to replace the archive and never ended: lost
                if (v.Sessione < 0) {
                    // Settled below under the earlier restore's grant, which must be read before
                    // Scrivi makes a new one. That grant was recorded negated, so a last grant of
                    // -57 is passed as 57, and FineRevoca negates it again on the keys.
                    perse << v.Sezione;
                    continue;
                }
                // A full lock refuses even when its session is spared; a table refuses only when
                // it is not.
                const bool tutto = v.Sezione.compare(sezione, Qt::CaseInsensitive) == 0;
                if (tutto || (!Risparmiate.contains(v.Sessione) && v.Sezione.startsWith(QLatin1String("TBL_"), Qt::CaseInsensitive))) {
                    if (Titolare)
                        *Titolare = v;
                    return tutto ? 2 : 1;
                }
                if (!Risparmiate.contains(v.Sessione))
                    revocate << v.Sezione;
            }
            if (!perse.isEmpty())
                m_archivio->FineRevoca(perse, -m_archivio->UltimaConcessione(sezione), false);
            nuova.Id = m_archivio->Scrivi(nuova, !TrovaVoceLock(voci, sezione));
            // From here the keys' rows bear the negated session, so their holders see them as
            // taken until EndLockFullRevoca settles them.
            m_archivio->Revoca(revocate);
            // Kept for EndLockFullRevoca, which must settle exactly these sections. It is set
            // before the commit, so the failure branch below empties it.
            m_revocate = revocate;
            m_sostituzione = false;
            return 0;
        });
        if (esito == 0) {
            m_tenuti.insert(sezione.toUpper(), nuova);
            m_interrotte.remove(sezione.toUpper());
        } else {
            m_revocate.clear();
        }
        return esito;
    } catch (...) {
        ViewEccezione(QStringLiteral("StartLockFullRevoca"), {});
        return -1;
    }
}

// Ends what StartLockFullRevoca began. With Sostituito the keys taken are lost to their holders;
// without it they go back to them. On failure the state is kept, so the call can be repeated.
bool TLocks::EndLockFullRevoca(bool Sostituito, int TimeOut)
{
    const QString sezione = SezioneLock(ltFull, QString());
    // The section name is already in capitals, as the keys of m_tenuti are. The id is 0 when the
    // full lock is not held here.
    const qint64 concessione = m_tenuti.value(sezione).Id;
    try {
        // in one visit: nobody sees the full lock gone before the keys are settled
        const bool esito = transazione(TimeOut, [&](QList<TVoceLock> &voci) {
                               m_archivio->FineRevoca(m_revocate, concessione, !Sostituito);
                               // not replaced after all: what a restore gone leaves goes back
                               if (m_sostituzione && !Sostituito)
                                   m_archivio->ImpostaConcessione(sezione, concessione);
                               // Removed only if the row still belongs to this session: after a
                               // lost connection the full lock could be another holder's.
                               if (const TVoceLock *v = TrovaVoceLock(voci, sezione); v && v->Sessione == m_archivio->Sessione())
                                   m_archivio->Elimina(sezione);
                               return 0;
                           }) == 0;
        if (esito) {
            m_revocate.clear();
            m_sostituzione = false;
            m_tenuti.remove(sezione);
            m_interrotte.remove(sezione);
        }
        return esito;
    } catch (...) {
        ViewEccezione(QStringLiteral("EndLockFullRevoca"), {});
        return false;
    }
}

// To be called after StartLockFullRevoca and before the first change to the archive. True only
// when the mark is committed; on false the restore no longer has proof that its locks stand, or
// could not record it.
bool TLocks::SegnaSostituzione(int TimeOut)
{
    const QString sezione = SezioneLock(ltFull, QString());
    const auto tenuta = m_tenuti.constFind(sezione);
    if (tenuta == m_tenuti.cend())
        return false;
    // Copied now, because transazione may reopen the store and let ripristina erase this entry or
    // give it a new id, after which the iterator must not be used.
    const qint64 concessione = tenuta->Id;
    bool segnata = false;
    const int esito = transazione(
        TimeOut,
        [&](QList<TVoceLock> &voci) {
            // still the full lock granted, under this session: the keys taken are still taken
            const TVoceLock *v = TrovaVoceLock(voci, sezione);
            if (!v || v->Id != concessione || v->Sessione != m_archivio->Sessione())
                return 0;
            // The sign is the mark: grant 57 is recorded as -57. From then on, if this program
            // dies, the keys it took stay taken instead of going back.
            m_archivio->ImpostaConcessione(sezione, -concessione);
            segnata = true;
            return 0;
        },
        {sezione});
    if (esito == 0 && segnata)
        m_sostituzione = true;
    return esito == 0 && segnata;
}

// The other live sessions, each with whatever is known of its holder. No value means that they
// cannot be known, either because the store does not answer or because it does not tell them; an
// empty list means that there are none.
std::optional<QList<TVoceLock>> TLocks::AltreSessioni(int TimeOut)
{
    std::optional<QList<TVoceLock>> altre;
    // read inside the mutex, after the rows of the dead are purged
    if (transazione(TimeOut, [&](QList<TVoceLock> &voci) {
            const auto sessioni = m_archivio->AltreSessioniVive();
            if (!sessioni)
                return 0;
            const QHash<qint64, TVoceLock> registrate = m_archivio->SessioniRegistrate();
            // From here the answer is known, even if it proves empty.
            altre.emplace();
            for (qint64 s : *sessioni) {
                // The first row of the session gives its names; a session without rows starts from
                // an empty entry and is named from the recorded sessions below.
                const auto v = std::find_if(voci.cbegin(), voci.cend(), [&](const TVoceLock &x) { return x.Sessione == s; });
                TVoceLock voce = v != voci.cend() ? *v : TVoceLock{};
                // a session named by the store even when it holds no lock
                if (const auto r = registrate.constFind(s); r != registrate.cend()) {
                    // Names taken from a lock row win; the recorded ones fill in only when the
                    // user and the computer are both missing.
                    if (voce.NomeUtente.isEmpty() && voce.Computer.isEmpty()) {
                        voce.NomeUtente = r->NomeUtente;
                        voce.Computer = r->Computer;
                        voce.Applicazione = r->Applicazione;
                    }
                    voce.Processo = r->Processo;
                    voce.Dal = r->Dal;
                }
                voce.Sessione = s;
                *altre << voce;
            }
            return 0;
        }) != 0)
        return std::nullopt;
    return altre;
}

bool TLocks::RimuoviUserLocks()
{
    if (!m_active)
        return false;
    // One quiet try of a second; the waiting window opens only if the store stays busy.
    if (RimuoviUser(1000))
        return true;
    const bool esito = ExecuteUnlockForm(QString(), QStringLiteral("Attendere completamento operazione"),
                                         QStringLiteral(" Attesa sincronizzazione semaforo: ") + NomeTabellaSemaforo() + FineRiga +
                                             QStringLiteral(" Attesa lettura tabella: ") + NomeTabellaLocks(),
                                         250, true, CallBackRimuoviUser, ltKey);
    if (!esito)
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
    elaboraMessaggi();
    return esito;
}

// No value means that the store did not answer, which callers must tell apart from an empty list,
// where nobody holds anything.
std::optional<QList<TVoceLock>> TLocks::LeggiLocks(int TimeOut)
{
    QList<TVoceLock> letti;
    if (transazione(TimeOut, [&](QList<TVoceLock> &voci) {
            letti = voci;
            return 0;
        }) != 0)
        return std::nullopt;
    return letti;
}

// Tells whether a lock granted earlier still stands, judged on the row in the store and not on
// memory alone. Titolare receives the entry found, or the full lock's holder while a restore is
// under way.
TStatoLock TLocks::VerificaLock(TLockType Tipo, const QString &Id, int TimeOut, TVoceLock *Titolare)
{
    const QString sezione = SezioneLock(Tipo, Id).toUpper();
    TStatoLock stato = TStatoLock::NonVerificabile;
    TPerditaLock perdita = TPerditaLock::AltraPostazione;
    bool concessa = false;
    const int esito = transazione(
        TimeOut,
        [&](QList<TVoceLock> &voci) {
            const TVoceLock *v = TrovaVoceLock(voci, sezione);
            if (v && Titolare)
                *Titolare = *v;
            // Looked up inside the transaction, because opening the store again may just have
            // moved the lock from m_tenuti to m_interrotte.
            const auto tenuta = m_tenuti.constFind(sezione);
            concessa = tenuta != m_tenuti.cend();
            if (m_interrotte.contains(sezione)) {
                stato = TStatoLock::Perso;
            } else if (concessa && v && v->Id == tenuta->Id && v->Sessione == -m_archivio->Sessione()) {
                // taken by a restore: under way while its full lock is held, else stopped midway
                const TVoceLock *tutto = TrovaVoceLock(voci, SezioneLock(ltFull, QString()));
                // The reading brings the full lock's row along with the section's, so its absence
                // here means that the restore is no longer running while the key is still marked
                // as taken.
                stato = tutto ? TStatoLock::InRipristino : TStatoLock::Perso;
                perdita = TPerditaLock::RipristinoInterrotto;
                if (Titolare)
                    *Titolare = tutto ? *tutto : TVoceLock{};
            } else if (concessa) {
                // The row must be there with the same grant and the same session. A row of ours
                // with another id is a later grant, so in between the data may have been changed
                // by others.
                stato = v && v->Id == tenuta->Id && v->Sessione == m_archivio->Sessione() ? TStatoLock::Tenuto : TStatoLock::Perso;
                // a restore that replaced the archive leaves its grant, negated, as the last
                if (stato == TStatoLock::Perso && !v && m_archivio->UltimaConcessione(sezione) < 0)
                    perdita = TPerditaLock::Ripristino;
            } else {
                // Never granted here: only another user's or computer's row is an obstacle, since
                // a key passes between the editions of one holder.
                stato = v && !mioUtente(*v) ? TStatoLock::Perso : TStatoLock::Libero;
            }
            return 0;
        },
        {sezione});
    if (esito != 0)
        return TStatoLock::NonVerificabile;
    // A loss found now is remembered, so that the next checks still answer Perso after the other
    // holder has released the lock: the data on screen stays old until the lock is taken afresh.
    if (stato == TStatoLock::Perso && concessa) {
        m_tenuti.remove(sezione);
        m_interrotte.insert(sezione, perdita);
    }
    return stato;
}

// --- free routines

namespace {

// The lock store's disk is full: not a lock held elsewhere, not a lost server.
void messaggioDiscoPieno(const QString &esito)
{
    // A folder is known only when the store is made of files; an empty one leads to the text about
    // the server.
    const QString cartella = Locks ? Locks->CartellaArchivio() : QString();
    ViewMessaggio({cartella.isEmpty() ? QStringLiteral("Spazio su disco esaurito sul server: i blocchi dell'archivio non possono essere "
                                                       "registrati.")
                                      : QStringLiteral("Spazio su disco esaurito nella cartella ") + cartella +
                                            QStringLiteral(": i blocchi dell'archivio non possono essere registrati."),
                   esito, QStringLiteral("Liberare spazio sul disco e ripetere l'operazione.")},
                  QString(), tmErrore);
}

} // namespace

bool InitLocks(const QString &NomeDatabase)
{
    if (!UniDB)
        return false;
    // Ends the previous store first, releasing its locks, so that two are never open together.
    FreeLocks();
    Locks = new TLocks(UniDB->Parametri(), NomeDatabase);
    // Rows left by an earlier run of the same user, computer and edition are cleared before any
    // lock is granted. On false the object remains in Locks until the next InitLocks or FreeLocks.
    if (!Locks->ApriTabellaLocks() || !Locks->RimuoviUserLocks())
        return false;
    ImpostaServizioLockTabelle(&servizio);
    // The archive's connection marks this holder alive too; a lost locks connection is opened
    // again and its locks taken back, checked every half minute and whenever the archive reconnects.
    Locks->MarcaConnessionePrincipale();
    // The lambda captures nothing and tests Locks at each call, so it stays valid when the object
    // is replaced.
    UniDB->ImpostaDopoRiconnessione([] {
        if (Locks) {
            Locks->MarcaConnessionePrincipale();
            Locks->ControllaConnessione();
        }
    });
    // A timer needs the application's event loop; without an application object the store is still
    // reopened by the next operation that finds it lost.
    if (QCoreApplication::instance())
        Locks->AvviaControlloConnessione(30000);
    return true;
}

// The order matters: the service and the reconnection callback are detached first, then the locks
// are released while the store is open, and only then is it closed and deleted.
void FreeLocks()
{
    if (!Locks)
        return;
    // Only our own service is removed; one installed by others meanwhile is left in place.
    if (ServizioLockTabelle() == &servizio)
        ImpostaServizioLockTabelle(nullptr);
    if (UniDB)
        UniDB->ImpostaDopoRiconnessione({});
    // Closing without the server (its lost connection given up), nothing is asked: the server
    // frees the locks of a session that is gone.
    if (!ApplicazioneTerminata && ApplicazioneAvviata && !(UniDB && UniDB->ConnessioneAbbandonata()))
        Locks->RimuoviUserLocks();
    Locks->ChiudiTabellaLocks();
    delete Locks;
    Locks = nullptr;
}

void SetLocksActive(bool Value)
{
    if (Locks)
        Locks->SetActive(Value);
}

// One try of a second, then the waiting window. With locks missing or inactive it answers false,
// whereas the table routines below answer true in that case.
bool StartLock(const QString &Id, TLockType Tipo, const QString &Info, bool AbortLockOp)
{
    if (!Locks || !Locks->Active())
        return false;
    if (Tipo != ltFull && Id.isEmpty()) {
        ViewMessaggio({QStringLiteral("Funzione: StartLock"), QStringLiteral("Identificativo non assegnato!")}, QString(), tmErrore);
        return false;
    }
    const QString id = NormalizzaIdLock(Id, Tipo);
    // The table was never released in the store, only its release was put off, so it is still ours
    // and no visit is needed.
    if (Tipo == ltTabella && trattenuta(id))
        return true;
    const int esito = Locks->StartLockTipo(Tipo, id, Info, 1000);
    if (esito == 0)
        return true;
    // Looked at before opening the window, because no amount of waiting for a holder frees a full
    // disk.
    if (Locks->DiscoPieno()) {
        messaggioDiscoPieno(QStringLiteral("Il blocco non è stato preso: l'operazione non è stata eseguita."));
        return false;
    }
    // the user gave the server up while leaving: what the lock would protect cannot run anyway
    if (esito == -1 && UniDB && UniDB->ConnessioneAbbandonata())
        return false;
    // a store that does not answer may not come back: that wait can always be given up
    const bool preso = ExecuteLockForm(id, Info, Tipo, 1000, AbortLockOp || esito == -1, CallBackStartLock);
    elaboraMessaggi();
    return preso;
}

// True also when the release was only put off by a living TTrattieniLockTabelle. If the store is
// busy the unlock window goes on trying, and giving that up leads to closing the program.
bool EndLock(const QString &Id, TLockType Tipo)
{
    if (!Locks || !Locks->Active())
        return false;
    const QString id = NormalizzaIdLock(Id, Tipo);
    // only a lock really held is kept: one refused at its start is not believed held later
    if (Tipo == ltTabella && trattenimenti > 0 && Locks->Tenuto(SezioneLock(Tipo, id))) {
        // The same table can be taken and released several times in that span, but is listed once
        // and released once at the end.
        if (!tabelleTrattenute.contains(id))
            tabelleTrattenute << id;
        return true;
    }
    if (Locks->EndLockTipo(Tipo, id, 1000))
        return true;
    if (Locks->DiscoPieno()) {
        // The lock stays written until this program ends, as a dead holder's would; the work
        // done under it stands.
        messaggioDiscoPieno(QStringLiteral("Il blocco non è stato rilasciato: resterà registrato fino all'uscita dal programma. "
                                           "Il lavoro eseguito è stato salvato."));
        return false;
    }
    static const QStringList etichette = {QStringLiteral("Identificativo: "), QStringLiteral("Tabella: "),
                                          QStringLiteral("Identificativo condiviso: ")};
    const QString prima = Tipo == ltFull ? QStringLiteral("Full-Lock") : etichette.value(Tipo) + id;
    const bool esito = ExecuteUnlockForm(id, QStringLiteral("Attendere completamento operazione"),
                                         prima + FineRiga + QStringLiteral(" Attesa sincronizzazione semaforo: ") +
                                             Locks->NomeTabellaSemaforo() + FineRiga + QStringLiteral(" Attesa lettura tabella: ") +
                                             Locks->NomeTabellaLocks(),
                                         250, true, CallBackEndLock, Tipo);
    if (!esito)
        TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
    elaboraMessaggi();
    return esito;
}

// To be asked just before saving: true lets the writing go on, false comes after the user has been
// told why. Esito is the first line of that message.
bool VerificaLockScrittura(const QString &Id, const QString &Esito)
{
    // Without active locks or without an id there is nothing to verify, and the save is not held
    // back.
    if (!Locks || !Locks->Active() || Id.trimmed().isEmpty())
        return true;
    const QString id = NormalizzaIdLock(Id.trimmed(), ltKey);
    TVoceLock titolare;
    const TStatoLock stato = Locks->VerificaLock(ltKey, id, 3000, &titolare);
    // A free key passes too: nobody else holds it, and no loss of it is on record here.
    if (stato == TStatoLock::Tenuto || stato == TStatoLock::Libero)
        return true;
    QStringList righe{Esito, QString()};
    const QString chi = titolare.NomeUtente.isEmpty()
                            ? QString()
                            : QStringLiteral(" (in uso da ") + titolare.NomeUtente + QStringLiteral(" - ") + titolare.Computer + u')';
    if (stato == TStatoLock::Perso) {
        // Asked after VerificaLock, which has just recorded the reason for a loss found in this
        // very call.
        const TPerditaLock perdita = Locks->Perdita(SezioneLock(ltKey, id));
        righe << QStringLiteral("Identificativo: ") + id + chi
              << (perdita == TPerditaLock::Interruzione
                      ? QStringLiteral("Durante un'interruzione del collegamento al database un'altra postazione ha avuto accesso "
                                       "a questi dati: salvare ora sovrascriverebbe il suo lavoro.")
                  : perdita == TPerditaLock::Ripristino
                      ? QStringLiteral("Un ripristino dell'archivio eseguito da un'altra postazione ha sostituito questi dati: salvare ora "
                                       "sovrascriverebbe i dati ripristinati.")
                  : perdita == TPerditaLock::RipristinoInterrotto
                      ? QStringLiteral("Un ripristino dell'archivio avviato da un'altra postazione ha preso questi dati e si è fermato "
                                       "prima di finire: salvare ora potrebbe sovrascrivere dati ripristinati.")
                      : QStringLiteral("Un'altra postazione sta lavorando su questi dati: salvare ora sovrascriverebbe il suo lavoro."))
              << QString() << QStringLiteral("Le modifiche restano a video: annotarle, chiudere e riaprire il lavoro.");
    } else if (stato == TStatoLock::InRipristino) {
        // In this case chi names whoever holds the full lock, the workstation doing the restore,
        // since VerificaLock put that entry in titolare.
        righe << QStringLiteral("Identificativo: ") + id
              << QStringLiteral("Un'altra postazione sta ripristinando l'archivio da un backup") + chi +
                     QStringLiteral(": salvare ora scriverebbe dati che il ripristino sta per sostituire.")
              << QString() << QStringLiteral("Le modifiche restano a video: riprovare il salvataggio quando il ripristino è terminato.");
    } else {
        righe << QStringLiteral("Identificativo: ") + id
              << QStringLiteral("Impossibile verificare il blocco: l'archivio dei blocchi non risponde.") << QString()
              << QStringLiteral("Le modifiche restano a video: riprovare il salvataggio.");
    }
    // standard error is a log too: the lock by its shape, never the declarant's code
    qCWarning(lcSQL).noquote() << "Locks: scrittura rifiutata," << RigaPerRegistro(SezioneLock(ltKey, id)) << "sessione" << Locks->Sessione()
                               << (stato == TStatoLock::Perso ? "perso" : stato == TStatoLock::InRipristino ? "in ripristino" : "non verificabile");
    ViewMessaggio(righe, QString(), tmErrore);
    return false;
}

TTrattieniLockTabelle::TTrattieniLockTabelle()
{
    // A counter and not a flag, because these objects can be nested: only the end of the last one
    // releases the tables.
    ++trattenimenti;
}

TTrattieniLockTabelle::~TTrattieniLockTabelle()
{
    if (--trattenimenti > 0)
        return;
    // The list is emptied and the counter is already at zero before the release; otherwise
    // EndLockListaTabelle would put the tables aside again instead of freeing them.
    const QStringList tabelle = std::exchange(tabelleTrattenute, {});
    // An exception leaving a destructor would end the program.
    try {
        EndLockListaTabelle(tabelle);
    } catch (...) {
        // a release given up in its window: the locks stay until the program ends
    }
}

// Temporary tables belong to one connection: nobody else can reach them, so they take no lock.
bool StartLockNomeTabella(const QString &NomeTabella, const QString &Info, bool AbortLockOp)
{
    if (!Locks || !Locks->Active() || IsTabellaTemporanea(NomeTabella))
        return true;
    return StartLock(NomeTabella, ltTabella, Info, AbortLockOp);
}

bool EndLockNomeTabella(const QString &NomeTabella)
{
    if (!Locks || !Locks->Active() || IsTabellaTemporanea(NomeTabella))
        return true;
    return EndLock(NomeTabella, ltTabella);
}

namespace {

// The tables of a list that need the store: named once, temporary and kept ones left out.
QStringList tabelleDaBloccare(const QStringList &NomiTabelle)
{
    QStringList ids;
    for (const QString &t : NomiTabelle) {
        if (IsTabellaTemporanea(t))
            continue;
        const QString id = NormalizzaIdLock(t, ltTabella);
        // A table asked for twice is kept once; one whose release was put off is still locked in
        // the store.
        if (!ids.contains(id) && !trattenuta(id))
            ids << id;
    }
    return ids;
}

} // namespace

// The whole list in one visit of the lock store when every table is free; when one is held
// elsewhere, table by table with the waiting window of each.
bool StartLockListaTabelle(const QStringList &NomiTabelle, const QString &Info, bool AbortLockOp)
{
    if (!Locks || !Locks->Active() || NomiTabelle.isEmpty())
        return true;
    const QStringList ids = tabelleDaBloccare(NomiTabelle);
    // (a table without a name is refused by StartLock, with its message)
    if (ids.size() > 1 && !ids.contains(QString()) && Locks->StartLockInsieme(ltTabella, ids, Info, 1000) == 0)
        return true;
    // Reached when the visit for the whole list was refused or not tried. If one table is refused,
    // those before it stay locked and false is returned.
    for (const QString &t : ids)
        if (!StartLock(t, ltTabella, Info, AbortLockOp))
            return false;
    return true;
}

// Locks the keys of a set of codes, all or none of those not yet held. When one is refused its id
// goes to Mancante and the ones taken by this call are given back, while those of earlier calls
// stay in m_presi.
bool TBloccoDichiaranti::Prendi(const QStringList &Codici, const QString &Info, QString *Mancante)
{
    if (!Locks || !Locks->Active())
        return true;
    QStringList ids;
    QSet<QString> visti;
    for (const QString &c : Codici) {
        // Only the part before the first underscore identifies the lock: "ABC_1" and "ABC_2" both
        // lead to "ABC".
        const QString id = NormalizzaIdLock(c.section(u'_', 0, 0).trimmed(), ltKey);
        // A key already held belongs to someone else in this program: it is not recorded in
        // m_presi, so Rilascia will not take it away from them.
        if (id.isEmpty() || visti.contains(id) || Locks->Tenuto(SezioneLock(ltKey, id)))
            continue;
        visti.insert(id);
        ids << id;
    }
    if (ids.isEmpty())
        return true;
    if (Locks->StartLockInsieme(ltKey, ids, Info, 1000) == 0) {
        m_presi += ids;
        return true;
    }
    // Kept apart from m_presi until all have succeeded, so that a refusal undoes only this call's
    // locks.
    QStringList presi;
    for (const QString &id : std::as_const(ids)) {
        if (!StartLock(id, ltKey, Info, true)) {
            if (Mancante)
                *Mancante = id;
            if (!presi.isEmpty() && !Locks->EndLockInsieme(ltKey, presi, 1000))
                for (const QString &p : std::as_const(presi))
                    EndLock(p, ltKey);
            return false;
        }
        presi << id;
    }
    m_presi += presi;
    return true;
}

void TBloccoDichiaranti::Rilascia()
{
    if (m_presi.isEmpty() || !Locks || !Locks->Active()) {
        m_presi.clear();
        return;
    }
    // Emptied before releasing: a release may open a window and process events, and a second call
    // arriving then must find nothing to do.
    const QStringList presi = std::exchange(m_presi, {});
    // A group that cannot be released together is released key by key, where each has its own
    // waiting window.
    if (presi.size() > 1 && Locks->EndLockInsieme(ltKey, presi, 1000))
        return;
    for (const QString &p : presi)
        EndLock(p, ltKey);
}

namespace {
// A group of keys covers what the run treats in this time, at most MassimoGruppo keys.
constexpr qint64 TempoGruppoMs = 250;
// Also limits how many keys other workstations may find taken by one run.
constexpr int MassimoGruppo = 64;
} // namespace

int TBloccoLotto::dimensioneGruppo() const
{
    // The first key goes alone, as there is no pace to measure yet, and so do the keys that follow
    // a refused group.
    if (m_fatti == 0 || m_senzaGruppo > 0)
        return 1;
    const qint64 tempo = qMax<qint64>(m_tempo.elapsed(), 1);
    // The pace so far times 250 ms: 10 keys done in 500 ms give 5; 100 in 200 ms would give 125
    // and are cut to 64; 1 in 2000 ms gives 0 and is raised to 1.
    return static_cast<int>(qBound<qint64>(1, TempoGruppoMs * m_fatti / tempo, qint64{MassimoGruppo}));
}

// Called before each key of a run, with Fatto after it. Prossime returns the next keys of the run
// up to the number asked, the current one included, or the group is not used. A fast run thus
// visits the store once per group, a slow one once per key.
bool TBloccoLotto::Prendi(const QString &Key, const std::function<QStringList(int)> &Prossime)
{
    if (!Locks || !Locks->Active())
        return StartLock(Key, ltKey, m_info);  // as a single lock answers then
    if (!m_tempo.isValid())
        m_tempo.start();
    const QString id = NormalizzaIdLock(Key, ltKey);
    // Taken already with the current group and not yet treated.
    if (m_daFare.contains(id))
        return true;
    // what was taken for rows the run skipped goes first
    Rilascia();
    // Neither m_singola nor the group records it, so Fatto and Rilascia leave the lock to whoever
    // took it.
    if (Locks->Tenuto(SezioneLock(ltKey, id)))
        return true;  // held before the run: left as it is
    if (const int n = dimensioneGruppo(); n > 1) {
        QStringList ids;
        for (const QString &k : Prossime(n)) {
            const QString p = NormalizzaIdLock(k, ltKey);
            if (!p.isEmpty() && !ids.contains(p) && !Locks->Tenuto(SezioneLock(ltKey, p)))
                ids << p;
        }
        if (ids.size() > 1 && ids.contains(id)) {
            if (Locks->StartLockInsieme(ltKey, ids, m_info, 1000) == 0) {
                m_gruppo = ids;
                // Two copies with different lives: m_daFare loses a key at each Fatto, while
                // m_gruppo keeps them all for the single release at the end.
                m_daFare = QSet<QString>(ids.cbegin(), ids.cend());
                return true;
            }
            // one of them is held elsewhere: each of these one at a time, with its window
            m_senzaGruppo = static_cast<int>(ids.size());
        }
    }
    // The current key counts as the first one taken singly: after a refused group of 8 the counter
    // goes from 8 to 7 here, and the ninth key is the first that may form a group again.
    if (m_senzaGruppo > 0)
        --m_senzaGruppo;
    if (!StartLock(Key, ltKey, m_info))
        return false;
    m_singola = id;
    return true;
}

// A single key is released at once; the keys of a group stay locked until the last of them is
// done, and then go together. Keys held before the run only add to the count.
void TBloccoLotto::Fatto(const QString &Key)
{
    ++m_fatti;
    const QString id = NormalizzaIdLock(Key, ltKey);
    if (!m_singola.isEmpty() && id == m_singola) {
        // Cleared before EndLock, which may process events in its window; id still holds the value
        // to release.
        m_singola.clear();
        EndLock(id, ltKey);
        return;
    }
    if (m_daFare.remove(id) && m_daFare.isEmpty())
        rilasciaGruppo();
}

void TBloccoLotto::rilasciaGruppo()
{
    if (m_gruppo.isEmpty())
        return;
    // Both records are emptied before the release, so that a nested call finds no group left to
    // free.
    const QStringList gruppo = std::exchange(m_gruppo, {});
    m_daFare.clear();
    if (Locks && Locks->Active() && Locks->EndLockInsieme(ltKey, gruppo, 1000))
        return;
    for (const QString &id : gruppo)
        EndLock(id, ltKey);
}

// Frees whatever is still held, treated or not. Prendi also calls it before moving on to a key
// outside the group, so calling it with nothing held must do no harm.
void TBloccoLotto::Rilascia()
{
    rilasciaGruppo();
    if (!m_singola.isEmpty())
        EndLock(std::exchange(m_singola, {}), ltKey);
}

bool EndLockListaTabelle(const QStringList &NomiTabelle)
{
    if (!Locks || !Locks->Active())
        return true;
    QStringList ids;
    for (const QString &t : NomiTabelle) {
        if (IsTabellaTemporanea(t))
            continue;
        const QString id = NormalizzaIdLock(t, ltTabella);
        // Unlike at the start, a nameless table is passed over without a message: there can be no
        // lock under that name.
        if (id.isEmpty() || ids.contains(id))
            continue;
        // kept while a TTrattieniLockTabelle lives
        if (trattenimenti > 0 && Locks->Tenuto(SezioneLock(ltTabella, id))) {
            if (!tabelleTrattenute.contains(id))
                tabelleTrattenute << id;
            continue;
        }
        ids << id;
    }
    // If releasing them together fails, each table is tried singly with its own window; the first
    // one given up ends the loop and leaves the following ones locked.
    if (ids.size() > 1 && Locks->EndLockInsieme(ltTabella, ids, 1000))
        return true;
    for (const QString &t : ids)
        if (!EndLock(t, ltTabella))
            return false;
    return true;
}
