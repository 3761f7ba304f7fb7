/*
 * Implements the database object: connection, nested transactions, statement execution, datasets
 * and table locks. Statements from queries, tables, scripts and row edits pass through esegui,
 * which translates the text, converts the values and makes a first attempt; locks and lost
 * connections then go to eseguiRiprovando. Transaction levels are kept in m_livelli, and only the
 * outermost one talks to the server. m_fallita blocks further work after a failure, while
 * m_transazionePersa tells ScriviRipetendo that the whole write can be run again. Open datasets
 * belong to m_elementi until ChiudiDataSet.
 */
#include "database/core/connessione/unidb.h"

#include "database/core/lock/attesalock.h"
#include "database/core/sql/conversioni.h"
#include "database/core/sql/scorriquery.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/ripetizione.h"
#include "database/core/connessione/monitorsql.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/messaggi/registri.h"
#include "foundation/core/configurazione/globali.h"
#include "foundation/core/valori/testi.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>

#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

TUniDB *UniDB = nullptr;

namespace {

// What the backend tells of a statement or a commit caught by a lost connection; none for a
// backend that never loses it.
const TEsitoConnessionePersa *esitoConnessionePersa(const TDialetto &Dialetto)
{
    // A cross cast: the dialect may implement this second interface beside TDialetto, and the
    // result is null when it does not, so callers test it.
    return dynamic_cast<const TEsitoConnessionePersa *>(&Dialetto);
}

// These aliases are given by selezioneChiave and found again by posizioni, which uses the length
// and first letter of the names as a quick filter; a change here has to fit that test.
const QString ColonnaLocalizzatore = QStringLiteral("redditi_rl");
const QString ColonnaVersione = QStringLiteral("redditi_rv");
// The shapes of statements kept (columns and parameters) before the cache starts afresh.
constexpr qsizetype MassimoFormeInCache = 4 * 64;

// Not owned. While it is null, tables open and statements run without table locks.
TServizioLockTabelle *servizioLock = nullptr;

std::function<QString()> &infoLockPredefinita()
{
    static std::function<QString()> info;
    return info;
}

// Rows read are freed and read again all day long. Freed memory stays with the heap up to this
// much instead of going back to the system at each free, so the next reading reuses it rather
// than faulting fresh pages in (that cost a dataset reading three to four times the rows' own work).
void tieniMemoriaLiberata()
{
#ifdef __GLIBC__
    // Fixing one threshold stops glibc from raising the other by itself: both are set (the
    // mapping one where glibc's own rise would end).
    static const bool fatto =
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) == 1 && mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024) == 1;
    // The static initialiser does the work: it runs once per process, however many TUniDB objects
    // are made, and its value is not needed afterwards.
    Q_UNUSED(fatto)
#endif
}

// The comparison is case-sensitive, so prima has to arrive in lower case.
bool isDDL(const QString &prima)
{
    return prima == QLatin1String("create") || prima == QLatin1String("drop") || prima == QLatin1String("alter");
}

// A statement that makes, changes or drops only a temporary object ("create table #x", "drop table
// if exists #x", a temporary trigger) leaves the archive's catalogue as it was.
bool ddlTemporaneo(const QString &testo)
{
    // Only the beginning of the text is split into words, so that a long definition is not taken
    // apart just to find its name.
    const QStringList parole = testo.left(160).simplified().split(u' ');
    if (parole.size() < 3)
        return false;
    const QString seconda = parole[1].toLower();
    if (seconda == QLatin1String("temp") || seconda == QLatin1String("temporary"))
        return true;
    if (seconda != QLatin1String("table"))
        return false;
    // Steps over "if not exists" to reach the name. In "create table if not exists #x" the words
    // are numbered from 0, i moves from 2 to 5, and "#x" is tested.
    qsizetype i = 2;
    while (i < parole.size() && (parole[i].compare(QLatin1String("if"), Qt::CaseInsensitive) == 0 ||
                                 parole[i].compare(QLatin1String("not"), Qt::CaseInsensitive) == 0 ||
                                 parole[i].compare(QLatin1String("exists"), Qt::CaseInsensitive) == 0))
        ++i;
    return i < parole.size() && IsTabellaTemporanea(parole[i]);
}

// The tables and views of the archive whose columns a statement of definition changes, as the
// catalogue names them (lower case, without schema or quotes): the table made, changed or dropped,
// and the new name of one renamed. An index, a trigger, a function or a sequence changes no column:
// none. Nullopt for any other shape (several tables, a cascade, a schema): the whole catalogue is
// then read again.
std::optional<QStringList> oggettiDDL(const QString &testo)
{
    // Group 1 is the verb, 2 the kind of object, 3 the name and 4 the rest. For "alter table
    // main.Foo rename to Bar" group 3 is "main.Foo" and the rest holds the new name, so the result
    // is "foo" and "bar".
    static const QRegularExpression forma(
        QStringLiteral(R"(^\s*(create\s+(?:or\s+replace\s+)?(?:unique\s+)?|drop\s+|alter\s+)(table|view|index|trigger|function|sequence)\s+)"
                       R"((?:if\s+(?:not\s+)?exists\s+)?(?:only\s+)?([A-Za-z0-9_."\[\]`]+)(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rinomina(QStringLiteral(R"(^\s+rename\s+to\s+([A-Za-z0-9_."\[\]`]+)\s*;?\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression altroOggetto(QStringLiteral(R"(^\s*,|\bcascade\b)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(testo);
    if (!m.hasMatch())
        return std::nullopt;
    const QString tipo = m.captured(2).toLower();
    // An empty list and nullopt are different answers: empty means that nothing in the catalogue
    // needs forgetting, nullopt that all of it does.
    if (tipo != QLatin1String("table") && tipo != QLatin1String("view"))
        return QStringList();
    const QString resto = m.captured(4);
    // In "drop table a, b" the rest begins with a comma, so the name in group 3 would not be
    // enough. The word "cascade" counts anywhere in the rest, even in a foreign key's "on delete
    // cascade"; the price is one more reading of the catalogue.
    if (altroOggetto.match(resto).hasMatch())
        return std::nullopt;
    // Quotes go first, then the schema: "main"."Foo" becomes main.Foo and finally foo, the form of
    // the catalogue's keys.
    const auto nome = [](QString n) {
        n.remove(u'"').remove(u'[').remove(u']').remove(u'`');
        return n.mid(n.lastIndexOf(u'.') + 1).toLower();
    };
    QStringList oggetti = {nome(m.captured(3))};
    if (m.captured(1).trimmed().compare(QLatin1String("alter"), Qt::CaseInsensitive) == 0)
        if (const QRegularExpressionMatch r = rinomina.match(resto); r.hasMatch())
            oggetti << nome(r.captured(1));
    return oggetti;
}

} // namespace

TServizioLockTabelle::~TServizioLockTabelle() = default;

// The pointer is kept without taking ownership. It must stay valid while datasets opened with a
// lock can still be closed, because closing them releases the lock through it, also from the
// destructor of TUniDB; null turns table locks off.
void ImpostaServizioLockTabelle(TServizioLockTabelle *servizio)
{
    servizioLock = servizio;
}

TServizioLockTabelle *ServizioLockTabelle()
{
    return servizioLock;
}

void ImpostaInfoLockPredefinita(std::function<QString()> Info)
{
    infoLockPredefinita() = std::move(Info);
}

// Nothing is connected yet. The unique connection name lets several TUniDB objects live side by
// side in Qt's global register of connections.
TUniDB::TUniDB(const TDBParams &params)
    : m_params(params), m_dialetto(TDialetto::Crea(params.Backend)),
      m_nomeConnessione(QStringLiteral("UniDB-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    tieniMemoriaLiberata();
}

// The datasets are closed first, while the connection and the executor they were read through
// still exist; only then is the connection taken down.
TUniDB::~TUniDB()
{
    svuotaListaItem();
    DisconnettiServer();
}

QSqlDatabase TUniDB::Connessione() const
{
    // Whoever asks for the connection may run a statement on it: rows still coming for a reader
    // are taken in first.
    if (m_esecutore)
        m_esecutore->Libera();
    // With false Qt does not try to open a closed connection by itself: opening is left to the
    // dialect, which has the parameters. Keep the returned handle local, since removeDatabase
    // wants no copy of it alive.
    return QSqlDatabase::database(m_nomeConnessione, false);
}

// Two separate waits: attesaServer is handed to the dialect, while intervalloRiprova is kept here
// as the pause attendiBlocco gives to its wait. The second is stored even when the dialect refuses
// the first.
void TUniDB::ImpostaTempiBlocco(int attesaServer, int intervalloRiprova)
{
    m_intervalloRiprova = intervalloRiprova;
    QSqlDatabase db = Connessione();
    try {
        m_dialetto->ImpostaAttesaBlocco(db, attesaServer);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ImpostaTempiBlocco"), QString());
    }
}

bool TUniDB::ConnettiServer(const QString &AServer, const QString &AUtente, const QString &APassword,
                            const QString &AAuthentication)
{
    // The parameters replace those of the constructor and stay in m_params, so a later reopening
    // after a lost connection uses the same ones.
    m_params.Server = AServer;
    m_params.Username = AUtente;
    m_params.Password = APassword;
    m_params.Authentication = AAuthentication;
    return ConnettiServer();
}

namespace {

// The sessions of every connection of the process, numbered from 1.
quint64 nuovaSessione()
{
    // The increment comes first, so the first session is 1 and 0 is left to mean that no session
    // is open.
    static std::atomic<quint64> ultima{0};
    return ++ultima;
}

} // namespace

bool TUniDB::ConnettiServer()
{
    // Connecting always starts from a clean state: an open connection is closed, with its
    // transaction levels, selected archive and caches, before the driver is registered again under
    // the same name.
    DisconnettiServer();
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialetto->NomeDriver(), m_nomeConnessione);
        if (!db.isValid())
            throw EErroreDatabase(QStringLiteral("Driver non disponibile: ") + m_dialetto->NomeDriver());
        m_dialetto->ApriServer(db, m_params);
        m_server = m_params.Backend == TBackend::SQLite ? m_params.CartellaSQLite : m_params.Server;
        m_utente = m_params.Username;
        m_authentication = m_params.Authentication;
        m_connesso = db.isOpen();
        if (!m_connesso) {
            DisconnettiServer();
            return false;
        }
        // GetSPID reports its own errors and gives 0, so a process number that cannot be read does
        // not undo a good connection. A failure of StatoConnessione does: it ends in the catch
        // below and the connection is closed.
        m_spid = GetSPID();
        m_statoConnessione = m_dialetto->StatoConnessione(db, m_params);
        m_sessione = nuovaSessione();
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("ConnettiAlServer"),
                      {QStringLiteral("Nome server: ") + m_params.Server, QStringLiteral("Nome utente: ") + m_params.Username,
                       QStringLiteral("Nome provider: ") + m_dialetto->NomeDriver()});
        DisconnettiServer();
        return false;
    }
}

void TUniDB::DisconnettiServer()
{
    try {
        // The order matters. Prepared statements and the executor go first because they use the
        // connection, then it is closed, and its name is removed only after the handle in the
        // inner block is gone, as Qt requires.
        svuotaCache();
        m_esecutore.reset();
        svuotaForme();
        {
            QSqlDatabase db = Connessione();
            if (db.isValid())
                db.close();
        }
        if (QSqlDatabase::contains(m_nomeConnessione))
            QSqlDatabase::removeDatabase(m_nomeConnessione);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("DisconnettiServer"), QString());
    }
    // Outside the try, so that the object counts as disconnected even if closing failed. Levels,
    // failure flags and the user's refusals belong to the old connection and must not reach the
    // next one.
    m_connesso = false;
    m_inTransazione = false;
    m_livelli.clear();
    m_fallita = false;
    m_transazionePersa = false;
    m_abbandonata = false;
    m_uscitaAbbandonata = false;
    m_savepoint = false;
    m_statoTransazione = stNessunaTransazione;
    m_archivio.clear();
    m_sessione = 0;
}

bool TUniDB::ConnettiDatabase(const QString &NomeDatabase)
{
    try {
        if (!m_connesso)
            throw EErroreDatabase(QStringLiteral("Connessione al server non attiva"));
        // The name is checked before the dialect sees it, and a temporary table's name is refused
        // as well even if it is otherwise a valid identifier.
        if (!IsIdentificatoreValido(NomeDatabase) || IsTabellaTemporanea(NomeDatabase))
            throw EErroreDatabase(QStringLiteral("Nome database non valido: ") + NomeDatabase);
        // Prepared statements, column descriptions and the catalogue describe the archive being
        // left. Kept, they would give a table of the same name in the new archive the wrong
        // columns.
        svuotaCache();
        svuotaForme();
        QSqlDatabase db = Connessione();
        m_dialetto->SelezionaArchivio(db, m_params, NomeDatabase);
        // Set only after the selection succeeded, because riapriConnessione selects again whatever
        // name stands here.
        m_archivio = NomeDatabase;
        m_sessione = nuovaSessione();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ConnettiDatabase"), QStringLiteral("Nome database: ") + NomeDatabase);
        return false;
    }
}

bool TUniDB::DisconnettiDatabase()
{
    try {
        svuotaCache();
        svuotaForme();
        QSqlDatabase db = Connessione();
        // An empty name asks the dialect to leave the current archive without choosing another;
        // m_archivio is emptied to match, so a reopening then selects nothing.
        m_dialetto->SelezionaArchivio(db, m_params, QString());
        m_archivio.clear();
        m_sessione = nuovaSessione();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("DisconnettiDatabase"), QString());
        return false;
    }
}

QString TUniDB::DirittiArchivio()
{
    if (!m_connesso || m_archivio.isEmpty())
        return {};
    try {
        QSqlDatabase db = Connessione();
        return m_dialetto->DirittiArchivio(db);
    } catch (const EErroreDatabase &) {
        // what cannot be read is left unsaid: the window's general warning stays
        return {};
    }
}

int TUniDB::GetSPID()
{
    try {
        QSqlDatabase db = Connessione();
        return m_dialetto->IdProcesso(db);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetSPID"), QString());
        return 0;
    }
}

// --- transactions

bool TUniDB::InizioTransazione()
{
    // m_livelli holds one flag per open level, false until that level is consolidated. Only the
    // first level starts a transaction on the server; inner ones just add a flag. While the
    // transaction is failed no level can start. A false result means that no level was added, so
    // the caller must not call FineTransazione for it, as that would close somebody else's.
    if (!m_connesso || m_fallita)
        return false;
    if (!m_livelli.isEmpty()) {
        m_livelli << false;
        return true;
    }
    try {
        // Marked repeatable because a start that did not succeed has changed no data: it can be
        // sent again after a lock or a reopened connection.
        eseguiRiprovando([&] {
            QSqlDatabase db = Connessione();
            m_dialetto->IniziaTransazione(db);
        }, {QStringLiteral("TUniConnection"), QStringLiteral("TransStart")}, true);
        // Reached only when the server accepted the start, so a failure leaves no level behind.
        // Clearing m_transazionePersa here also keeps an earlier loss from being taken for one of
        // this transaction.
        m_inTransazione = true;
        m_savepoint = false;
        m_transazionePersa = false;
        m_livelli << false;
        m_statoTransazione = stInizioTransazione;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("InizioTransazione"), QString());
        return false;
    }
}

bool TUniDB::ConsolidaTransazione()
{
    if (!m_connesso || m_livelli.isEmpty() || m_fallita)
        return false;
    // An inner level only marks itself. With two levels the flags go from [false, false] to
    // [false, true]; the inner FineTransazione removes the last one, and the outer call, finding
    // one level left, sends the real commit.
    if (m_livelli.size() > 1) {
        m_livelli.last() = true;
        return true;
    }
    if (m_livelli.last())
        return false;  // already committed
    // The transaction's identity has to be read before the commit, since afterwards there may be
    // no connection to ask on. inviato separates a connection lost during that question, when the
    // commit never left, from one lost during the commit itself.
    QVariant id;
    bool inviato = false;
    try {
        QSqlDatabase db = Connessione();
        if (const TEsitoConnessionePersa *esito = esitoConnessionePersa(*m_dialetto))
            id = esito->IdTransazioneScritta(db);
        inviato = true;
        EseguiDiretto(db, QStringLiteral("commit"));
        consolidata();
        return true;
    } catch (const EErroreDatabase &e) {
        if (m_dialetto->IsConnessionePersa(e.CodiceNativo(), e.Messaggio()))
            return commitSenzaRisposta(e, inviato ? id : QVariant(), inviato);
        ViewEccezioneTesto(QStringLiteral("ConsolidaTransazione"), QString());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ConsolidaTransazione"), QString());
    }
    // A commit that failed committed nothing: the transaction is over and failed.
    annullaTransazioneServer();
    // The levels stay in the list: each owner still calls FineTransazione, and m_fallita refuses
    // new statements until the outermost one has done so.
    m_fallita = true;
    return false;
}

void TUniDB::consolidata()
{
    // The level is marked, not removed. FineTransazione takes it off later and, seeing true, does
    // not roll back. The list must not be empty when this is called.
    m_inTransazione = false;
    m_savepoint = false;
    m_fallita = false;
    m_transazionePersa = false;
    m_livelli.last() = true;
    m_statoTransazione = stTransazioneCompletata;
}

bool TUniDB::commitSenzaRisposta(const EErroreDatabase &e, const QVariant &id, bool inviato)
{
    // The connection went with the commit. Sent, it may have reached the server: the server,
    // asked on the connection opened again, tells whether it took it; never sent, or with nothing
    // written, there is nothing to ask. Only a transaction known not taken is lost, to be run
    // again whole by its owner; one never known is said so, never repeated.
    chiediRiconnessione({QStringLiteral("TUniConnection"), QStringLiteral("Commit")}, e, false);
    // Three answers are possible: true for committed, false for certainly not committed, and empty
    // when the server could not be asked or could not tell.
    std::optional<bool> esito;
    if (!inviato) {
        esito = false;
    } else if (id.isNull()) {
        esito = true;  // nothing written: nothing to lose
    } else if (m_transazionePersa && esitoConnessionePersa(*m_dialetto)) {
        try {
            QSqlDatabase db = Connessione();
            esito = esitoConnessionePersa(*m_dialetto)->TransazioneConsolidata(db, id);
        } catch (const EErroreDatabase &altro) {
            qCWarning(lcSQL).noquote() << "Esito della transazione:" << RigaPerRegistro(altro.Messaggio());
        }
    }
    // The comparison with true is needed: a plain test of the optional would also succeed when it
    // holds false. consolidata also lifts the m_fallita that chiediRiconnessione set, since the
    // work turned out to be saved.
    if (esito == true) {
        consolidata();
        return true;
    }
    m_fallita = true;
    if (esito == false && m_transazionePersa && m_ripetizioni > 0)
        return false;  // the owner runs it again
    if (esito == false && !m_transazionePersa)
        return false;  // not opened again: the lost connection was said
    // The flag survives only for a transaction known to be undone. With an unknown outcome it is
    // cleared, because running the write again could store the same data twice; the message below
    // then asks the user to check.
    m_transazionePersa = m_transazionePersa && esito == false;
    ViewMessaggioDettaglioTecnico(
        {esito == false ? QStringLiteral("Il collegamento al server si è interrotto e il server ha annullato l'operazione: nulla è "
                                         "stato salvato. Il collegamento è stato ripristinato: ripetere l'operazione.")
                        : QStringLiteral("Il collegamento al server si è interrotto mentre i dati venivano registrati: non è possibile "
                                         "sapere se sono stati salvati. Controllarli e, se mancano, ripetere l'operazione.")},
        {QStringLiteral("Nome componente: TUniConnection"), QStringLiteral("Tipo operazione: Commit"), e.DettaglioTecnico()});
    return false;
}

bool TUniDB::annullaTransazioneServer()
{
    bool esito = true;
    if (m_connesso && m_inTransazione) {
        try {
            QSqlDatabase db = Connessione();
            svuotaCache();
            // The backend may have ended the transaction by itself after an error, and a rollback
            // with none open would be refused, so the dialect is asked first. Cached statements
            // are dropped before that so that none is still in use during the rollback.
            if (m_dialetto->TransazioneAttiva(db))
                EseguiDiretto(db, QStringLiteral("rollback"));
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("FineTransazione"), QString());
            esito = false;
        }
        // A rollback may undo DDL: statements prepared and columns read inside are stale.
        svuotaForme();
    }
    // Cleared even if the rollback failed; a second call for the same transaction then does
    // nothing and returns true.
    m_inTransazione = false;
    m_savepoint = false;
    return esito;
}

bool TUniDB::FineTransazione()
{
    if (m_livelli.isEmpty()) {
        m_statoTransazione = stNessunaTransazione;
        return true;
    }
    // Trace of an inner level that gives up: the flags [false, false] lose the last one, the
    // server transaction is rolled back at once and m_fallita is set. The outer
    // ConsolidaTransazione then returns false, and the outer FineTransazione finds nothing left to
    // undo and clears the failure.
    const bool consolidato = m_livelli.takeLast();
    bool esito = true;
    if (m_livelli.isEmpty()) {
        if (!consolidato)
            esito = annullaTransazioneServer();
        // The end of the outermost level makes the object usable again. m_transazionePersa is left
        // as it is, because ScriviRipetendo looks at it after the write has closed its levels.
        m_fallita = false;
        m_statoTransazione = stNessunaTransazione;
    } else if (!consolidato && !m_fallita) {
        // An inner level gave up: nothing of the transaction may be committed any more.
        esito = annullaTransazioneServer();
        m_fallita = true;
    }
    return esito;
}

// --- execution

void TUniDB::svuotaCache()
{
    if (m_esecutore)
        m_esecutore->SvuotaCache();
}

// Created at first use and again after a disconnection, which destroys it; svuotaCache and
// Connessione therefore test the pointer instead of calling this.
TEsecutore &TUniDB::esecutore()
{
    if (!m_esecutore)
        m_esecutore = m_dialetto->CreaEsecutore(m_nomeConnessione);
    return *m_esecutore;
}

const QHash<QString, QList<TColonnaDb>> *TUniDB::catalogo()
{
    // Outside a span of catalogue reading the answer is null, and callers then ask the server for
    // the single table. Within one, the columns of the whole archive are read at the first request
    // and shared. The pointer is good only until the span ends or svuotaForme drops the catalogue,
    // so it is not to be stored.
    if (m_lettureCatalogo == 0 || !m_connesso)
        return nullptr;
    if (!m_catalogo) {
        QSqlDatabase db = Connessione();
        m_catalogo = m_dialetto->ColonneArchivio(db);
    }
    return &*m_catalogo;
}

void TUniDB::FinisciLetturaCatalogo()
{
    // Spans may be nested: the catalogue is released when the last one ends. The test for more
    // than zero keeps an extra call from making the count negative.
    if (m_lettureCatalogo > 0 && --m_lettureCatalogo == 0)
        m_catalogo.reset();
}

QList<TColonnaDb> TUniDB::ColonneTabella(const QString &NomeTabella)
{
    QList<TColonnaDb> colonne;
    if (!m_connesso || !IsIdentificatoreValido(NomeTabella))
        return colonne;
    leggiRiprovando([&] {
        // Temporary tables are not looked for in the catalogue. A name missing from it is asked of
        // the server, as the table may be newer than the reading.
        const QHash<QString, QList<TColonnaDb>> *letto = IsTabellaTemporanea(NomeTabella) ? nullptr : catalogo();
        if (letto && letto->contains(NomeTabella.toLower())) {
            colonne = letto->value(NomeTabella.toLower());
        } else {
            QSqlDatabase db = Connessione();
            colonne = m_dialetto->ColonneTabella(db, NomeTabellaSuServer(NomeTabella));
        }
    });
    // The program's own key and version columns are removed from what callers see; the private
    // colonneTabella keeps them because row editing depends on them.
    colonne.removeIf([](const TColonnaDb &c) {
        return c.Nome.compare(NomeChiaveRiga, Qt::CaseInsensitive) == 0 || c.Nome.compare(NomeVersioneRiga, Qt::CaseInsensitive) == 0;
    });
    return colonne;
}

const QHash<QString, TColonnaDb> &TUniDB::colonneTabella(const QString &tabella)
{
    // Descriptions are cached under the lower-case table name, with lower-case column names as
    // keys. An unknown table or an invalid name is cached as an empty set too, until svuotaForme.
    // The reference points into the cache: it must not be used after another table is described or
    // the cache is emptied.
    const QString chiave = tabella.toLower();
    auto it = m_colonne.find(chiave);
    if (it == m_colonne.end()) {
        QHash<QString, TColonnaDb> colonne;
        // Read before the statement that needs them: a connection the server dropped meanwhile is
        // opened again here, as the statement itself would.
        leggiRiprovando([&] {
            // The reading can run a second time after a reopened connection, so it begins by
            // discarding what an interrupted attempt left.
            colonne.clear();
            const QHash<QString, QList<TColonnaDb>> *letto = IsTabellaTemporanea(tabella) ? nullptr : catalogo();
            if (letto && letto->contains(chiave)) {
                for (const TColonnaDb &c : letto->value(chiave))
                    colonne.insert(c.Nome.toLower(), c);
            } else if (IsIdentificatoreValido(tabella)) {
                QSqlDatabase db = Connessione();
                for (const TColonnaDb &c : m_dialetto->ColonneTabella(db, NomeTabellaSuServer(tabella)))
                    colonne.insert(c.Nome.toLower(), c);
            }
        });
        it = m_colonne.insert(chiave, colonne);
    }
    return it.value();
}

void TUniDB::svuotaForme(bool TieniCatalogo, const std::optional<QStringList> &Cambiati)
{
    // Forms and column descriptions are always dropped together, since the forms contain copies of
    // the columns. The catalogue has three treatments: kept whole for a temporary object, relieved
    // of the names in Cambiati, or dropped entirely when the changed objects are not known.
    m_forme.clear();
    m_colonne.clear();
    if (TieniCatalogo)
        return;
    if (!Cambiati || !m_catalogo) {
        m_catalogo.reset();
        return;
    }
    // Only the objects changed are forgotten: a table not in the catalogue is looked for on the
    // server, so the walk that makes the archive's tables one by one reads the catalogue once.
    for (const QString &nome : *Cambiati)
        m_catalogo->remove(nome);
}

const TUniDB::TForma &TUniDB::forma(const QString &testo, bool conColonne)
{
    // The key is the text before translation, so a repeated statement skips translation,
    // classification and the search for its columns.
    auto it = m_forme.constFind(testo);
    if (it != m_forme.cend())
        return it.value();
    // At 256 forms the whole cache is emptied rather than one entry, which invalidates references
    // returned earlier.
    if (m_forme.size() >= MassimoFormeInCache)
        m_forme.clear();
    TForma f;
    // The kind of statement and the objects it touches are judged on the translated text, which is
    // what the server will run; whether it is temporary is judged on the original text, where the
    // name still stands as the program wrote it.
    f.Tradotto = TraduciSQL(testo, *m_dialetto);
    const QString prima = PrimaParola(f.Tradotto);
    f.DDL = isDDL(prima);
    f.SoloTemporanea = f.DDL && ddlTemporaneo(testo);
    if (f.DDL && !f.SoloTemporanea)
        f.Oggetti = oggettiDDL(f.Tradotto);
    // The four data statements, and any text with a parameter, are prepared. The rest, such as a
    // definition without parameters, is sent directly.
    f.Preparata = prima == QLatin1String("select") || prima == QLatin1String("insert") || prima == QLatin1String("update") ||
                  prima == QLatin1String("delete") || testo.contains(u'?');
    if (conColonne) {
        // Builds one entry per column name found by AnalizzaValori, in the same order, so that
        // esegui can pair entries and values by index. An entry is empty when no column of the
        // table corresponds. The table is described only at the first named column, so a statement
        // without one costs no reading.
        QStringList colonne;
        QString tabella;
        AnalizzaValori(testo, colonne, tabella);
        const QHash<QString, TColonnaDb> *descritte = nullptr;
        for (const QString &colonna : std::as_const(colonne)) {
            if (!colonna.isEmpty() && !tabella.isEmpty() && !descritte)
                descritte = &colonneTabella(tabella);
            const auto c = descritte ? descritte->constFind(colonna.toLower()) : QHash<QString, TColonnaDb>::const_iterator();
            f.Colonne << ((descritte && c != descritte->cend()) ? std::optional<TColonnaDb>(c.value()) : std::nullopt);
        }
    }
    return *m_forme.insert(testo, f);
}

void TUniDB::eseguiUnaVolta(const QString &testo, bool preparata, const QVariantList &valori, const TLettoreRisultato &lettore,
                            int *righe)
{
    // One savepoint marks the state after the last statement that changed something: taken by the
    // first statement of the transaction, moved forward only before a statement that follows a
    // change, and sent with the statement where the dialect can.
    const bool savepoint = m_inTransazione && m_dialetto->SavepointPerIstruzione();
    // Trace inside a transaction: the first select takes the savepoint; an insert A after it needs
    // no action, as nothing has changed since, but marks a change; the next statement B first
    // moves the savepoint. If B fails, the return to the savepoint undoes B alone and A is kept.
    TAzioneSavepoint azione = TAzioneSavepoint::spNessuna;
    if (savepoint && !m_savepoint)
        azione = TAzioneSavepoint::spPrendi;
    else if (savepoint && m_modificheDopoSavepoint)
        azione = TAzioneSavepoint::spSposta;
    // Anything that does not begin with "select" counts as a change. A reading written in another
    // way is thus taken for a write, which costs one extra move of the savepoint and loses
    // nothing.
    const bool modifica = !testo.startsWith(QLatin1String("select"), Qt::CaseInsensitive);
    // The savepoint stands before this statement from now on: a statement the reader of its rows
    // runs meanwhile (a write among them) comes after it and must move it again.
    if (savepoint && azione != TAzioneSavepoint::spNessuna) {
        m_savepoint = true;
        m_modificheDopoSavepoint = false;
    }
    try {
        esecutore().Esegui(testo, preparata, valori, azione, lettore, righe);
    } catch (...) {
        // On backends such as PostgreSQL a failed statement makes the rest of the transaction
        // unusable until a return to a savepoint. m_savepoint is tested again because a statement
        // run by the reader may have met a lost connection, which clears it.
        if (savepoint && m_savepoint) {
            m_modificheDopoSavepoint = false;
            esecutore().TornaAlSavepoint();
        }
        throw;
    }
    if (savepoint && modifica)
        m_modificheDopoSavepoint = true;
}

bool TUniDB::riapriConnessione()
{
    try {
        // Rebuilds the session in the order the server needs: login, archive, then process number,
        // state and a new session number. The levels of the transaction are not restored, since
        // that work is gone.
        QSqlDatabase db = Connessione();
        m_dialetto->ApriServer(db, m_params);
        if (!m_archivio.isEmpty())
            m_dialetto->SelezionaArchivio(db, m_params, m_archivio);
        m_spid = m_dialetto->IdProcesso(db);
        m_statoConnessione = m_dialetto->StatoConnessione(db, m_params);
        m_sessione = nuovaSessione();
    } catch (const EErroreDatabase &e) {
        // The failure is only logged: the caller, chiediRiconnessione, is the one that asks the
        // user.
        qCWarning(lcSQL).noquote() << "Riconnessione non riuscita:" << RigaPerRegistro(e.Messaggio());
        return false;
    }
    ++m_riconnessioni;
    m_uscitaAbbandonata = false;
    // Called after everything else is in place, so the function it holds finds a working
    // connection and the new session number.
    if (m_dopoRiconnessione)
        m_dopoRiconnessione();
    return true;
}

// True means one thing only: the connection is back and the same statement may be run again. A
// connection reopened after losing a transaction still returns false, with m_transazionePersa set,
// because repeating one statement without those before it would save half of the work.
bool TUniDB::chiediRiconnessione(const TContestoOperazione &contesto, const EErroreDatabase &errore, bool ripetibile)
{
    // The server dropped the transaction with the connection: its work is gone whatever the user
    // answers, so the operation fails and so does every later statement of that transaction; the
    // owner of its outermost level may run it again whole (ScriviRipetendo).
    const bool eraInTransazione = m_inTransazione || !m_livelli.isEmpty();
    // The flags are cleared without sending a rollback, as there is no session left to receive it.
    // The levels stay, so that their owners can close them in the usual way.
    svuotaCache();
    m_inTransazione = false;
    m_savepoint = false;
    if (!m_livelli.isEmpty())
        m_fallita = true;
    // A program that is closing asks nothing more: the connection stays lost. Work outside the
    // leaving of a window asks again about a connection given up while leaving one.
    if (ApplicazioneTerminata || ConnessioneAbbandonata())
        return false;
    m_uscitaAbbandonata = false;
    // Once without asking (a server restarted meanwhile is back at once): only where nothing can
    // have been half done, a read, a statement the server ended unrun, or a transaction the server
    // rolled back. The statement is then run again, the transaction left to its owner.
    const TEsitoConnessionePersa *esito = esitoConnessionePersa(*m_dialetto);
    const bool nonEseguita = ripetibile || (esito && esito->IsIstruzioneNonEseguita(errore.CodiceNativo(), errore.Messaggio()));
    if ((nonEseguita || eraInTransazione) && riapriConnessione()) {
        m_transazionePersa = eraInTransazione;
        return !eraInTransazione;
    }
    // Each "Riprova" makes one attempt at reopening, and a failed attempt shows the question
    // again. The loop ends when the connection is back, the user gives up or the program
    // terminates.
    for (;;) {
        if (ApplicazioneTerminata)
            return false;
        QStringList righe{QStringLiteral("Impossibile connettersi al server."), QString(), QStringLiteral("Nome server: ") + m_server,
                          QStringLiteral("Nome database: ") + m_archivio, QString()};
        // The wording follows what a refusal will do, in the same order as the tests after the
        // answer: closing the program, leaving a window, an interrupted transaction, any other
        // statement. In the last two cases no refusal is recorded.
        righe << (m_inChiusura || ApplicazioneInChiusura
                      ? QStringLiteral("\"Riprova\" ricollega il programma e ripete l'operazione; \"Annulla\" chiude il programma "
                                       "senza eseguirla.")
                  : m_uscite > 0
                      ? QStringLiteral("\"Riprova\" ricollega il programma e ripete l'operazione; \"Annulla\" chiude la finestra "
                                       "senza eseguirla.")
                  : eraInTransazione ? QStringLiteral("Il server ha annullato l'operazione in corso: \"Riprova\" ricollega il programma e, "
                                                    "dove possibile, la ripete; \"Annulla\" la lascia non eseguita.")
                                   : QStringLiteral("\"Riprova\" ricollega il programma e ripete l'operazione; \"Annulla\" la lascia "
                                                    "non eseguita."));
        const int risposta = ViewQueryMessaggioDettaglioTecnico(
            righe,
            {QStringLiteral("Nome componente: ") + contesto.Componente, QStringLiteral("Tipo operazione: ") + contesto.Causa,
             errore.DettaglioTecnico().isEmpty() ? errore.Messaggio() : errore.DettaglioTecnico()},
            tmErrore, {tbSi, tbNo}, tbSi, {QStringLiteral("Riprova"), QStringLiteral("Annulla")});
        if (risposta != mrYes) {
            // Closing, one refusal is enough: what follows fails without asking again.
            if (m_inChiusura || ApplicazioneInChiusura)
                m_abbandonata = true;
            else if (m_uscite > 0)
                m_uscitaAbbandonata = true;
            return false;
        }
        if (!riapriConnessione())
            continue;
        m_transazionePersa = eraInTransazione;
        return !eraInTransazione;
    }
}

void TUniDB::attendiBlocco(const std::function<void()> &tentativo, const EErroreDatabase &primo)
{
    TAttesaLock attesa;
    attesa.Genere = TGenereAttesa::gaBloccoServer;
    attesa.Caption = PrgConf.AppInfo.Titolo;
    attesa.Intervallo = m_intervalloRiprova;
    attesa.AbortLockOp = true;
    attesa.LabelInfo =
        QStringLiteral("  Timeout della richiesta di blocco: Transazione in corso da un'altra applicazione");
    attesa.Dettaglio = QStringLiteral("Numero transazioni in corso: ") + QString::number(m_inTransazione ? 1 : 0);
    // Starts from the caller's error, so there is a lock error to raise even if the wait ends
    // before another attempt is made; later attempts replace it with the most recent one.
    EErroreDatabase ultimo = primo;
    std::exception_ptr altro;
    // The result says whether to stop waiting, not whether the statement succeeded. False means
    // still locked, try again. Any other error also returns true, to end the wait, and is carried
    // out in altro instead of being thrown through the waiting code.
    attesa.CallBack = [&](TAttesaLock &) {
        try {
            tentativo();
            return true;
        } catch (const EErroreDatabase &e) {
            if (m_dialetto->IsErroreBlocco(e.CodiceNativo(), e.Messaggio())) {
                ultimo = e;
                return false;
            }
            altro = std::current_exception();
            return true;
        } catch (...) {
            altro = std::current_exception();
            return true;
        }
    };
    qCInfo(lcSQL).noquote() << attesa.LabelInfo.trimmed();
    const bool riuscito = EseguiAttesaLock(attesa);
    // Must be tested before riuscito: for an error other than a lock the wait reports success, and
    // without this the failure would pass for an executed statement.
    if (altro)
        std::rethrow_exception(altro);
    if (!riuscito) {
        // the user gave up, or the wait without a window ran out
        ultimo.Spiega(QStringLiteral("Un'altra postazione (o un'altra copia del programma) sta scrivendo gli stessi dati e l'attesa "
                                     "è stata interrotta o è scaduta: l'operazione non è stata eseguita. Riprovare tra qualche istante."));
        throw ultimo;
    }
}

void TUniDB::eseguiRiprovando(const std::function<void()> &tentativo, const TContestoOperazione &contesto, bool ripetibile,
                               const EErroreDatabase *primo)
{
    // Each turn makes an attempt and handles its failure: a lock leads to attendiBlocco, a lost
    // connection to chiediRiconnessione and, if allowed, to another turn; other errors go out
    // unchanged. When primo is given, the first turn throws a copy of it instead of attempting,
    // and the exchange with null makes that happen once.
    for (;;) {
        std::optional<EErroreDatabase> blocco;
        try {
            // the first failure, met by the caller's own attempt, is handled before any other
            if (primo)
                throw EErroreDatabase(*std::exchange(primo, nullptr));
            tentativo();
            return;
        } catch (const EErroreDatabase &e) {
            if (!m_dialetto->IsErroreBlocco(e.CodiceNativo(), e.Messaggio())) {
                if (m_dialetto->IsConnessionePersa(e.CodiceNativo(), e.Messaggio())) {
                    if (chiediRiconnessione(contesto, e, ripetibile))
                        continue;
                    // connessionePersa does not return, so the plain throw that follows is reached
                    // only by errors that are neither locks nor lost connections.
                    connessionePersa(e);
                }
                throw;
            }
            // The error is copied out so that the wait, which may show a window and run other
            // code, takes place after this handler has ended.
            blocco = e;
        }
        // The attempts made during the wait can lose the connection in their turn, hence the same
        // treatment as above. Success there means that the statement has been run, so it must not
        // be attempted again.
        try {
            attendiBlocco(tentativo, *blocco);
            return;
        } catch (const EErroreDatabase &e) {
            if (m_dialetto->IsConnessionePersa(e.CodiceNativo(), e.Messaggio())) {
                if (chiediRiconnessione(contesto, e, ripetibile))
                    continue;
                connessionePersa(e);
            }
            throw;
        }
    }
}

// Always leaves by an exception, and the order of the tests decides which: a lost transaction that
// an owner will repeat, then a connection the user gave up, both silent, and finally the driver's
// error with a sentence for the user.
void TUniDB::connessionePersa(const EErroreDatabase &e)
{
    // The work of a transaction lost with the connection, once the connection is back, is run
    // again whole by the owner that asked for it: nothing to say meanwhile.
    if (m_transazionePersa && m_ripetizioni > 0)
        throw ETransazioneDaRipetere();
    if (ConnessioneAbbandonata())
        throw EConnessioneAbbandonata();
    EErroreDatabase spiegato = e;
    spiegato.Spiega(m_transazionePersa
                        ? QStringLiteral("Il collegamento al server si è interrotto e il server ha annullato l'operazione: nulla è stato "
                                         "salvato. Il collegamento è stato ripristinato: ripetere l'operazione.")
                        : QStringLiteral("Impossibile connettersi al server: l'operazione non è stata eseguita."));
    throw spiegato;
}

// For readings of metadata. The function may run more than once, so it has to reset or overwrite
// what it fills. A first failure other than a lost connection goes straight to the caller, a lock
// included.
void TUniDB::leggiRiprovando(const std::function<void()> &lettura)
{
    std::optional<EErroreDatabase> primo;
    try {
        lettura();
        return;
    } catch (const EErroreDatabase &e) {
        if (!m_dialetto->IsConnessionePersa(e.CodiceNativo(), e.Messaggio()))
            throw;
        primo = e;
    }
    eseguiRiprovando(lettura, {QStringLiteral("TUniMetaData"), QStringLiteral("Open")}, true, &*primo);
}

void TUniDB::esegui(const QString &sql, const QVariantList *valori, const TLettoreRisultato &lettore, int *righe,
                    const TContestoOperazione &contesto, bool convertiti)
{
    // Stops statements that follow a failure in the same transaction: with the server's
    // transaction already rolled back they would run outside it and be saved alone. If the owner
    // is going to repeat the work, the silent exception is used instead of an error.
    if (m_fallita) {
        if (m_transazionePersa && m_ripetizioni > 0)
            throw ETransazioneDaRipetere();
        throw EErroreDatabase(QStringLiteral("Transazione annullata da un errore precedente: istruzione non eseguita"));
    }
    QString testo;
    QVariantList legati;
    // Row edits arrive with their values already converted to the column types. In this case
    // valori must not be null and text and values are used as they are; otherwise SeparaValori
    // supplies the text and the list of values to bind.
    if (convertiti) {
        testo = sql;
        legati = *valori;
    } else {
        SeparaValori(sql, testo, legati, valori);
    }
    const TForma &f = forma(testo, !convertiti);
    // Each value is adapted to its column when one was recognised. Without a column, strings and
    // decimals still need a conversion of their own, and other types are bound unchanged.
    for (qsizetype i = 0; !convertiti && i < legati.size(); ++i) {
        if (i < f.Colonne.size() && f.Colonne[i])
            legati[i] = ValorePerColonna(*f.Colonne[i], legati[i]);
        else if (legati[i].typeId() == QMetaType::QString)
            legati[i] = ValoreSenzaColonna(legati[i].toString());
        else if (legati[i].metaType() == QMetaType::fromType<TDecimale>())
            // outside a column (an expression) a decimal is bound as a number wherever one holds it
            legati[i] = VarianteDaDecimale(legati[i].value<TDecimale>());
    }
    // Copies, because f refers to an entry of m_forme: the svuotaForme below, or another statement
    // run by the reader of the rows, can empty that cache while these values are still needed.
    const QString tradotto = f.Tradotto;
    const bool ddl = f.DDL;
    const bool soloTemporanea = f.SoloTemporanea;
    const bool preparata = f.Preparata;
    const std::optional<QStringList> oggetti = f.Oggetti;
    // The caches are emptied before a definition, so that no kept statement still uses the object,
    // and again after it, because columns may have been read again while it was running or waiting
    // for a lock.
    if (ddl) {
        svuotaCache();
        svuotaForme(soloTemporanea, oggetti);
    }
    if (lcSQL().isInfoEnabled()) {
        qCInfo(lcSQL).noquote() << tradotto;
        if (lcSQL().isDebugEnabled() && !legati.isEmpty())
            qCDebug(lcSQL) << legati;
    }
    // The first attempt straight; the retries of a lock or a lost connection only when needed.
    std::optional<EErroreDatabase> primo;
    // Only a lock or a lost connection gets past this block; a wrong statement or a refused value
    // goes directly to the caller.
    try {
        eseguiUnaVolta(tradotto, preparata, legati, lettore, righe);
    } catch (const EErroreDatabase &e) {
        if (!m_dialetto->IsErroreBlocco(e.CodiceNativo(), e.Messaggio()) &&
            !m_dialetto->IsConnessionePersa(e.CodiceNativo(), e.Messaggio()))
            throw;
        primo = e;
    }
    // Only a "select" is declared repeatable. After a lost connection a write could already have
    // been carried out, so it is repeated without asking only if the dialect can tell that it was
    // not run.
    if (primo)
        eseguiRiprovando([&] { eseguiUnaVolta(tradotto, preparata, legati, lettore, righe); }, contesto,
                         PrimaParola(tradotto) == QLatin1String("select"), &*primo);
    if (ddl) {
        svuotaCache();
        svuotaForme(soloTemporanea, oggetti);
    }
}

// --- datasets

TUniDB::TElemento *TUniDB::elemento(const TDataSet *ds)
{
    // A linear search by address; null means that the dataset is not among those this object owns.
    for (TElemento &e : m_elementi)
        if (e.DataSet.get() == ds)
            return &e;
    return nullptr;
}

bool TUniDB::HaChiaveRiga(const QString &NomeTabella)
{
    try {
        // The set has lower-case names as keys and the lookup passes NomeChiaveRiga unchanged, so
        // that constant has to be in lower case.
        return colonneTabella(NomeTabella).contains(NomeChiaveRiga);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("HaChiaveRiga"), QStringLiteral("Nome tabella: ") + NomeTabella);
        return false;
    }
}

bool TUniDB::AggiungiChiaveRiga(const QString &NomeTabella)
{
    if (!m_connesso || !IsIdentificatoreValido(NomeTabella))
        return false;
    // A table that already has the key is a success with nothing to do, so the routine can be
    // called repeatedly on the same table.
    if (HaChiaveRiga(NomeTabella))
        return true;
    const TListaCampiDef colonne = GetListaCampiTabella(NomeTabella);
    if (colonne.isEmpty())
        return false;
    QStringList istruzioni;
    try {
        QSqlDatabase db = Connessione();
        // The last argument is the current time in milliseconds times 1000: 1700000000000 is
        // passed as 1700000000000000. Calls made in different milliseconds therefore get numbers
        // at least 1000 apart.
        istruzioni = m_dialetto->AggiungiChiaveRigaSQL(db, NomeTabellaSuServer(NomeTabella), colonne,
                                                       QDateTime::currentMSecsSinceEpoch() * 1000);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiungiChiaveRiga"), QStringLiteral("Nome tabella: ") + NomeTabella);
        return false;
    }
    // The statements form one unit: the first failure stops the loop, nothing is consolidated, and
    // FineTransazione, called in both cases, undoes those already run. Inside a caller's
    // transaction a failure here makes that transaction fail as well.
    if (!InizioTransazione())
        return false;
    bool esito = true;
    for (const QString &sql : std::as_const(istruzioni))
        if (!(esito = EseguiSQL(sql, QStringLiteral("AggiungiChiaveRiga"), true)))
            break;
    esito = esito && ConsolidaTransazione();
    FineTransazione();
    return esito;
}

TUniDB::TChiaveDataSet TUniDB::chiaveDataSet(const QString &tabella)
{
    // A table with the program's row key is addressed by it, together with the dialect's version
    // and the text that updates the version. Without the key the dialect's own locator is used and
    // there is no version, so updates and deletes compare the locator alone.
    if (colonneTabella(tabella).contains(NomeChiaveRiga))
        return {NomeChiaveRiga, m_dialetto->VersioneRiga(), m_dialetto->AggiornaVersione()};
    return {m_dialetto->Localizzatore(), QString(), QString()};
}

namespace {

// What a statement on the table selects besides its columns so that a dataset knows each row's
// key and version: nothing when they are columns of the table (they come with "*").
QString selezioneChiave(const QString &id, const QString &versione)
{
    // The text ends with a comma so that the caller can append "*" directly. For a locator X
    // without version it is "X as redditi_rl, "; when key and version are both real columns it is
    // empty.
    QStringList parti;
    if (id != NomeChiaveRiga)
        parti << id + QStringLiteral(" as ") + ColonnaLocalizzatore;
    if (!versione.isEmpty() && versione != NomeVersioneRiga)
        parti << versione + QStringLiteral(" as ") + ColonnaVersione;
    return parti.isEmpty() ? QString() : parti.join(QStringLiteral(", ")) + QStringLiteral(", ");
}

// Where key and version stand in a result, and the columns a dataset shows (none hidden).
struct TPosizioni {
    // Indexes into the result, where -1 means not present. Visibili maps the position of a shown
    // column to its position in the result.
    int Id = -1, Versione = -1;
    QList<int> Visibili;
};

// When modificabile is false, Id and Versione stay at -1, but the program's columns are still
// hidden. A name such as "reddito", 7 characters against the 10 of the alias, is accepted by the
// quick test, while a longer one beginning with r goes through the full comparisons.
TPosizioni posizioni(const QList<TColonnaDb> &tutte, bool modificabile)
{
    TPosizioni p;
    for (int i = 0; i < tutte.size(); ++i) {
        const QString &nome = tutte[i].Nome;
        // the program's own columns are named "redditi_...": any other is shown, without comparing
        if (nome.size() < ColonnaLocalizzatore.size() || (nome.front() != u'r' && nome.front() != u'R')) {
            p.Visibili << i;
            continue;
        }
        if (modificabile && p.Id < 0 && (nome == ColonnaLocalizzatore || nome.compare(NomeChiaveRiga, Qt::CaseInsensitive) == 0))
            p.Id = i;
        else if (modificabile && p.Versione < 0 &&
                 (nome == ColonnaVersione || nome.compare(NomeVersioneRiga, Qt::CaseInsensitive) == 0))
            p.Versione = i;
        else if (nome != ColonnaLocalizzatore && nome != ColonnaVersione && !IsColonnaNascosta(nome))
            p.Visibili << i;
    }
    return p;
}

} // namespace

void TUniDB::apriDataSet(TDataSet &ds)
{
    QString sql = ds.TestoSQL();
    const QString tabella = ds.TabellaModificabile();
    const bool modificabile = !tabella.isEmpty();
    if (modificabile) {
        const TChiaveDataSet chiave = chiaveDataSet(tabella);
        // An editable dataset must have a "*" in its text, and the first one is expanded: "select
        // * from t" becomes "select X as redditi_rl, * from t" when the locator is X.
        const qsizetype stella = sql.indexOf(u'*');
        sql.replace(stella, 1, selezioneChiave(chiave.Id, chiave.Versione) + QStringLiteral("*"));
    }
    // The filter is put around the finished select, so it can name any column of the result and
    // does not interfere with a "where" already in the text. The key and version added above pass
    // through the outer "*".
    if (!ds.m_filtro.isEmpty())
        sql = QStringLiteral("select * from (") + sql + QStringLiteral(") redditi_f where ") + ds.m_filtro;
    ds.Close();
    // Passed to esegui and read inside the reader: a value above zero means that the backend gave
    // the count before the rows, and -1 that it is not known yet.
    int righe = -1;
    esegui(sql, &ds.m_parametri, [&](TRisultato &q) {
        const QList<TColonnaDb> &tutte = q.Colonne();
        const TPosizioni p = posizioni(tutte, modificabile);
        // every column shown (the usual case): the description is shared, not copied
        QList<TColonnaDb> colonne = p.Visibili.size() == tutte.size() ? tutte : QList<TColonnaDb>();
        if (p.Visibili.size() != tutte.size())
            for (int i : p.Visibili)
                colonne << tutte[i];
        const qsizetype n = colonne.size();
        ds.m_colonne = colonne;
        // Room for every row made once when the backend has told how many there are (PostgreSQL,
        // before the rows are walked): growing row by row moves all values at each growth.
        if (righe > 0) {
            ds.m_valori.reserve(qsizetype(righe) * n);
            if (modificabile) {
                ds.m_localizzatori.reserve(righe);
                ds.m_versioni.reserve(righe);
            }
        }
        // Values are stored in one flat list, row after row: with 3 columns, row 2 and column 1,
        // both counted from 0, stand at index 7. The lists of keys and versions have one entry per
        // row, even an empty one, so that the row number is also their index.
        while (q.Prossima()) {
            for (qsizetype i = 0; i < n; ++i)
                ds.m_valori.emplace_back(ValoreLetto(colonne[i], q.Valore(p.Visibili[i])));
            // Key and version only where a row can be written back.
            if (modificabile) {
                ds.m_localizzatori.emplace_back(p.Id >= 0 ? q.Valore(p.Id) : QVariant());
                ds.m_versioni.emplace_back(p.Versione >= 0 ? q.Valore(p.Versione) : QVariant());
            }
            ++ds.m_numeroRighe;
        }
    }, &righe, {ds.NomeClasse(), QStringLiteral("Open")});
    ds.m_stato = dsBrowse;
    // An empty result has no current row, -1, and is at its beginning and end together; otherwise
    // the dataset stands on row 0.
    ds.m_corrente = ds.IsEmpty() ? -1 : 0;
    ds.m_bof = true;
    ds.m_eof = ds.IsEmpty();
}

namespace {

// A failure of the backend after rows were handed out: the statement is not run again.
struct TLetturaInterrotta {
    // Deliberately not an EErroreDatabase: the handlers in esegui that start a retry do not catch
    // it, so it travels out to ScorriQuery, which raises the original error again.
    std::exception_ptr Errore;
};

} // namespace

void TUniDB::ScorriQuery(const QString &SQL, const QVariantList &Valori, const std::function<bool(const TRigaQuery &)> &Riga)
{
    // Once a row was handed out the statement is not run again (a lock or a lost connection is
    // retried only before): the failure comes out after the reading.
    std::exception_ptr delChiamante;
    try {
        esegui(SQL, &Valori, [&](TRisultato &q) {
            TRigaQuery riga(q);
            const QList<TColonnaDb> &tutte = q.Colonne();
            const TPosizioni p = posizioni(tutte, false);
            riga.m_posizioni = p.Visibili;
            if (p.Visibili.size() == tutte.size()) {
                riga.m_colonne = tutte;
            } else {
                riga.m_colonne.reserve(p.Visibili.size());
                for (int i : p.Visibili)
                    riga.m_colonne << tutte[i];
            }
            try {
                while (q.Prossima()) {
                    ++riga.m_numero;
                    bool avanti = false;
                    // An exception of the caller's function is set aside and the reading ends
                    // normally. Left to pass through esegui, a database error raised by that
                    // function could be taken for a failure of this statement and make it run
                    // again.
                    try {
                        avanti = Riga(riga);
                    } catch (...) {
                        delChiamante = std::current_exception();
                        return;
                    }
                    if (!avanti)
                        return;
                }
            } catch (const EErroreDatabase &) {
                // m_numero is raised just before a row is handed out. At 0 the caller has seen
                // nothing, so the error goes on as it is and a retry is allowed; from 1 on a new
                // run would deliver the same rows twice.
                if (riga.m_numero == 0)
                    throw;
                throw TLetturaInterrotta{std::current_exception()};
            }
        }, nullptr, {QStringLiteral("TUniQuery"), QStringLiteral("Open")});
    } catch (const TLetturaInterrotta &e) {
        std::rethrow_exception(e.Errore);
    }
    if (delChiamante)
        std::rethrow_exception(delChiamante);
}

void TUniDB::salvaRigaDataSet(TDataSet &ds)
{
    const QString tabella = ds.TabellaModificabile();
    if (tabella.isEmpty())
        throw EEccezione(QStringLiteral("Dataset non modificabile: ") + ds.TestoSQL());
    QStringList nomi;
    QVariantList valori;
    // Only the fields changed by the user are written, so an update does not touch the other
    // columns. The values are converted here to the column types, which is why esegui is later
    // told not to convert them again.
    for (int i = 0; i < ds.m_colonne.size(); ++i) {
        if (!ds.m_modificati[i])
            continue;
        nomi << ds.m_colonne[i].Nome;
        valori << ValorePerColonna(ds.m_colonne[i], ds.m_buffer[i]);
    }
    const TChiaveDataSet chiave = chiaveDataSet(tabella);
    // The statement returns the row as the database stored it, with defaults, generated values and
    // the new version, so the dataset is brought up to date without a second reading.
    const QString ritorno = QStringLiteral(" returning ") + selezioneChiave(chiave.Id, chiave.Versione) + QStringLiteral("*");
    QString sql;
    if (ds.m_stato == dsInsert) {
        // An insert with no field filled in has no column list to write, so it takes the "default
        // values" form.
        if (nomi.isEmpty())
            sql = QStringLiteral("insert into ") + tabella + QStringLiteral(" default values") + ritorno;
        else
            sql = QStringLiteral("insert into ") + tabella + QStringLiteral(" (") + nomi.join(QStringLiteral(", ")) +
                  QStringLiteral(") values (") + QStringList(nomi.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                  QLatin1Char(')') + ritorno;
    } else {
        if (nomi.isEmpty())
            return;
        // The result has the shape "update t set a = ?, b = ? where K = ? and V = ?". Values must
        // be appended in that order: fields, key, version. chiave.Aggiorna follows the last field
        // directly, so when it is not empty it has to bring its own comma.
        for (QString &n : nomi)
            n += QStringLiteral(" = ?");
        // The row read, unchanged since: its key and its version. A row gone, or changed by another
        // workstation meanwhile, is not written.
        sql = QStringLiteral("update ") + tabella + QStringLiteral(" set ") + nomi.join(QStringLiteral(", ")) + chiave.Aggiorna +
              QStringLiteral(" where ") + chiave.Id + QStringLiteral(" = ?");
        valori << ds.m_localizzatori[ds.m_corrente];
        if (!chiave.Versione.isEmpty()) {
            sql += QStringLiteral(" and ") + chiave.Versione + QStringLiteral(" = ?");
            valori << ds.m_versioni[ds.m_corrente];
        }
        sql += ritorno;
    }
    QVariantList nuova;
    QVariant localizzatore, versione;
    bool letta = false;
    esegui(sql, &valori, [&](TRisultato &q) {
        if (!q.Prossima())
            return;
        letta = true;
        const TPosizioni p = posizioni(q.Colonne(), true);
        localizzatore = p.Id >= 0 ? q.Valore(p.Id) : QVariant();
        versione = p.Versione >= 0 ? q.Valore(p.Versione) : QVariant();
        for (int i = 0; i < ds.m_colonne.size() && i < p.Visibili.size(); ++i)
            nuova << ValoreLetto(ds.m_colonne[i], q.Valore(p.Visibili[i]));
    }, nullptr, {ds.NomeClasse(), QStringLiteral("Apply")}, true);
    // No row returned means that the update matched nothing. The error is raised before the
    // dataset is touched, so the row shown and the edited values are still there.
    if (!letta)
        throw EErroreDatabase(QStringLiteral("Record non più presente nella tabella: ") + tabella);
    // Rows, keys and versions are changed together because they share the row number as index. The
    // new version matters: with the old one, the next change to the same row would find no match.
    if (ds.m_stato == dsInsert) {
        ds.aggiungiRiga(nuova);
        ds.m_localizzatori.push_back(localizzatore);
        ds.m_versioni.push_back(versione);
        ds.m_corrente = ds.RecordCount() - 1;
    } else {
        ds.sostituisciRiga(ds.m_corrente, nuova);
        ds.m_localizzatori[ds.m_corrente] = localizzatore;
        ds.m_versioni[ds.m_corrente] = versione;
    }
    ds.m_buffer.clear();
    ds.m_modificati.clear();
}

void TUniDB::eliminaRigaDataSet(TDataSet &ds)
{
    const QString tabella = ds.TabellaModificabile();
    if (tabella.isEmpty())
        throw EEccezione(QStringLiteral("Dataset non modificabile: ") + ds.TestoSQL());
    const TChiaveDataSet chiave = chiaveDataSet(tabella);
    // As in an update, the version read with the row is part of the condition, so a row changed
    // since then is not deleted. Only the table is affected here; the row is not removed from ds.
    QString sql = QStringLiteral("delete from ") + tabella + QStringLiteral(" where ") + chiave.Id + QStringLiteral(" = ?");
    QVariantList valori = {ds.m_localizzatori[ds.m_corrente]};
    if (!chiave.Versione.isEmpty()) {
        sql += QStringLiteral(" and ") + chiave.Versione + QStringLiteral(" = ?");
        valori << ds.m_versioni[ds.m_corrente];
    }
    int righe = 0;
    esegui(sql, &valori, nullptr, &righe, {ds.NomeClasse(), QStringLiteral("Apply")}, true);
    // Exactly one row is expected. Zero means that the row is gone or has another version.
    if (righe != 1)
        throw EErroreDatabase(QStringLiteral("Record non più presente nella tabella: ") + tabella);
}

TUniTable *TUniDB::ApriTabella(const QString &NomeTabella, const QString &InfoLock, bool Apri, bool AbortLockOp,
                               bool AbilitaLock, bool CheckExists)
{
    if (!m_connesso)
        return nullptr;
    if (NomeTabella.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Nome tabella non specificata"), QString(), tmErrore);
        return nullptr;
    }
    if (CheckExists && !EsisteTabella(NomeTabella, true))
        return nullptr;
    if (IsTabellaTemporanea(NomeTabella))
        AbilitaLock = false;
    // The lock is taken before the rows are read, so what is shown is what is protected. An empty
    // InfoLock is replaced by the text of the registered function, if there is one. From here on
    // each way out with an error has to release the lock.
    if (AbilitaLock) {
        QString info = InfoLock;
        if (info.isEmpty() && infoLockPredefinita())
            info = infoLockPredefinita()();
        if (servizioLock && !servizioLock->StartLockNomeTabella(NomeTabella, info, AbortLockOp))
            return nullptr;
    }
    TUniTable *tabella = nullptr;
    try {
        if (!IsIdentificatoreValido(NomeTabella))
            throw EErroreDatabase(QStringLiteral("Nome tabella non valido: ") + NomeTabella);
        // The element records whether a lock was asked for and on which name, so that closing can
        // release it later. The list owns the dataset; the caller gets a plain pointer to give
        // back to ChiudiDataSet.
        m_elementi.push_back({std::make_unique<TUniTable>(this, NomeTabella), tiTabella, AbilitaLock, NomeTabella});
        tabella = static_cast<TUniTable *>(m_elementi.back().DataSet.get());
        if (Apri)
            tabella->Open();
        return tabella;
    } catch (...) {
        ViewEccezione(QStringLiteral("ApriTabella"), {QStringLiteral("NomeTabella: ") + NomeTabella});
        // tabella is null if the name was refused before the element was added; then there is
        // nothing to remove, but the lock still has to go back.
        if (tabella)
            std::erase_if(m_elementi, [&](const TElemento &e) { return e.DataSet.get() == tabella; });
        if (AbilitaLock && servizioLock)
            servizioLock->EndLockNomeTabella(NomeTabella);
        return nullptr;
    }
}

TUniQuery *TUniDB::EseguiQuery(const QString &SQL, bool AbilitaLock, const QString &InfoLock, bool ViewError)
{
    return EseguiQueryValori(SQL, QVariantList(), AbilitaLock, InfoLock, ViewError);
}

TUniQuery *TUniDB::EseguiQueryValori(const QString &SQL, const QVariantList &Valori, bool AbilitaLock, const QString &InfoLock,
                               bool ViewError)
{
    if (!m_connesso)
        return nullptr;
    // A '#' anywhere in the text turns the lock off, since it marks a temporary table.
    if (SQL.contains(u'#'))
        AbilitaLock = false;
    QString nomeLock;
    if (AbilitaLock) {
        // The table to lock is taken from the text of the query; when none can be found the query
        // runs without a lock.
        nomeLock = GetNomeTabellaFromQuery(SQL);
        if (nomeLock.isEmpty())
            AbilitaLock = false;
        else if (servizioLock && !servizioLock->StartLockNomeTabella(nomeLock, InfoLock, false))
            return nullptr;
    }
    TUniQuery *query = nullptr;
    try {
        m_elementi.push_back({std::make_unique<TUniQuery>(this, SQL, Valori), tiQuery, AbilitaLock, nomeLock});
        query = static_cast<TUniQuery *>(m_elementi.back().DataSet.get());
        query->Open();
        return query;
    } catch (...) {
        if (ViewError)
            ViewEccezione(QStringLiteral("EseguiQuery"), {QStringLiteral("SQL: ") + SQL});
        if (query)
            std::erase_if(m_elementi, [&](const TElemento &e) { return e.DataSet.get() == query; });
        if (AbilitaLock && servizioLock)
            servizioLock->EndLockNomeTabella(nomeLock);
        return nullptr;
    }
}

bool TUniDB::EseguiSQL(const QString &SQL, const QStringList &NomeTabelleLock, int &RowsAffected, const QString &InfoLock,
                       const QString &NomeFunzione, bool ViewError)
{
    return EseguiSQLValori(SQL, QVariantList(), NomeTabelleLock, RowsAffected, InfoLock, NomeFunzione, ViewError);
}

bool TUniDB::EseguiSQLValori(const QString &SQL, const QVariantList &Valori, const QStringList &NomeTabelleLock, int &RowsAffected,
                       const QString &InfoLock, const QString &NomeFunzione, bool ViewError)
{
    if (!m_connesso)
        return false;
    // A statement whose table lock was refused does not run; the locks taken before the refusal go back.
    if (!NomeTabelleLock.isEmpty() && servizioLock && !servizioLock->StartLockListaTabelle(NomeTabelleLock, InfoLock, false)) {
        servizioLock->EndLockListaTabelle(NomeTabelleLock);
        return false;
    }
    // Exceptions stop inside this block, so the release of the locks below is reached whether the
    // statement succeeded or not. With ViewError false the failure is visible only in the result.
    bool esito = false;
    try {
        esegui(SQL, &Valori, nullptr, &RowsAffected, {QStringLiteral("TUniSQL"), QStringLiteral("Execute")});
        esito = true;
    } catch (...) {
        if (ViewError)
            ViewEccezione(QStringLiteral("EseguiSQL"),
                          {QStringLiteral("SQL: ") + SQL, QStringLiteral("Nome tabelle di lock: ") + NomeTabelleLock.join(FineRiga),
                           QStringLiteral("Info lock: ") + InfoLock, QStringLiteral("Nome funzione: ") + NomeFunzione});
    }
    if (!NomeTabelleLock.isEmpty() && servizioLock)
        servizioLock->EndLockListaTabelle(NomeTabelleLock);
    return esito;
}

bool TUniDB::EseguiSQL(const QString &SQL, const QStringList &, const QString &InfoLock, const QString &NomeFunzione,
                       bool ViewError)
{
    // The tables are not locked here: a release would end a lock that this workstation holds on
    // a table it keeps open.
    int righe = 0;
    return EseguiSQL(SQL, QStringList(), righe, InfoLock, NomeFunzione, ViewError);
}

bool TUniDB::EseguiSQL(const QString &SQL, int &RowsAffected, const QString &NomeFunzione, bool ViewError)
{
    return EseguiSQL(SQL, QStringList(), RowsAffected, QString(), NomeFunzione, ViewError);
}

bool TUniDB::EseguiSQL(const QString &SQL, const QString &NomeFunzione, bool ViewError)
{
    int righe = 0;
    return EseguiSQL(SQL, QStringList(), righe, QString(), NomeFunzione, ViewError);
}

bool TUniDB::EseguiScript(const QString &Script, int &RowsAffected, bool, const QString &)
{
    RowsAffected = 0;
    if (!m_connesso)
        return false;
    try {
        // A statement ends at a line holding only "go" or at a line that ends with ';'. The split
        // looks at line ends alone: "a; b;" on one line is sent as one statement. Whatever follows
        // the last separator is added after the loop, and empty pieces are skipped later.
        QStringList istruzioni;
        QString corrente;
        for (const QString &riga : Script.split(QLatin1Char('\n'))) {
            const QString pulita = riga.trimmed();
            if (pulita.compare(QLatin1String("go"), Qt::CaseInsensitive) == 0) {
                istruzioni << corrente;
                corrente.clear();
                continue;
            }
            corrente += riga + QLatin1Char('\n');
            if (pulita.endsWith(u';')) {
                istruzioni << corrente;
                corrente.clear();
            }
        }
        istruzioni << corrente;
        for (QString istruzione : std::as_const(istruzioni)) {
            istruzione = istruzione.trimmed();
            while (istruzione.endsWith(u';'))
                istruzione.chop(1);
            if (istruzione.isEmpty())
                continue;
            int righe = 0;
            // No transaction is opened here: if the third statement fails, the first two stay done
            // unless the caller has a transaction open. RowsAffected then holds the sum up to that
            // point.
            esegui(istruzione, nullptr, nullptr, &righe, {QStringLiteral("TUniScript"), QStringLiteral("Execute")});
            // A negative count, given when the number of rows is not known, is added as 0.
            RowsAffected += qMax(righe, 0);
        }
        return true;
    } catch (...) {
        ViewEccezione(QStringLiteral("EseguiScriptSQL"), {QStringLiteral("Script: ") + Script});
        return false;
    }
}

bool TUniDB::EseguiScript(const QString &Script, bool Preconnetti, const QString &NomeFunzione)
{
    int righe = 0;
    return EseguiScript(Script, righe, Preconnetti, NomeFunzione);
}

void TUniDB::chiudiElemento(TDataSet *ds, const QString &nomeFunzione)
{
    // A dataset that is not in the list holds no lock of this object and is simply deleted.
    const auto it = std::find_if(m_elementi.begin(), m_elementi.end(), [&](const TElemento &e) { return e.DataSet.get() == ds; });
    if (it == m_elementi.end()) {
        delete ds;
        return;
    }
    // Lock data and ownership are taken out before the erase, which destroys the element. The list
    // is thus already consistent while Close runs, and the lock is released last, even if closing
    // raised an error.
    const bool lock = it->LockAbilitato;
    const QString nomeLock = it->NomeLock;
    std::unique_ptr<TDataSet> proprio = std::move(it->DataSet);
    m_elementi.erase(it);
    try {
        proprio->Close();
        proprio.reset();
    } catch (...) {
        ViewEccezioneTesto(nomeFunzione, QString());
    }
    if (lock && servizioLock)
        servizioLock->EndLockNomeTabella(nomeLock);
}

void TUniDB::ChiudiDataSet(TUniQuery *&DataSet)
{
    if (!DataSet)
        return;
    // The caller's variable is passed by reference and set to null afterwards, so calling again
    // with the same variable does nothing. Other copies of the pointer are no longer valid.
    chiudiElemento(DataSet, QStringLiteral("ChiudiDataSet"));
    DataSet = nullptr;
}

void TUniDB::ChiudiDataSet(TUniTable *&DataSet)
{
    if (!DataSet)
        return;
    chiudiElemento(DataSet, QStringLiteral("ChiudiDataSet"));
    DataSet = nullptr;
}

void TUniDB::ChiudiDataSet(TDataSet *&DataSet)
{
    if (!DataSet)
        return;
    chiudiElemento(DataSet, QStringLiteral("ChiudiDataSet"));
    DataSet = nullptr;
}

void TUniDB::svuotaListaItem()
{
    try {
        if (m_elementi.empty())
            return;
        // Reached only when callers left datasets open: they are listed to the user and then
        // closed, so that their locks are released too.
        QStringList righe = {QStringLiteral("Lista Items non vuota! Num. Items = ") + QString::number(m_elementi.size())};
        for (const TElemento &e : m_elementi) {
            if (e.Tipo == tiQuery)
                righe << QStringLiteral("Query: ") + GetSQLFromDataSet(e.DataSet.get());
            else if (e.Tipo == tiTabella)
                righe << QStringLiteral("Tabella: ") + GetNomeTabellaFromDataSet(e.DataSet.get());
            else
                righe << QStringLiteral("Tabella virtuale: ");
        }
        ViewMessaggio(righe, QString(), tmInformazione);
        // Each pass closes the first element, which chiudiElemento removes from the list, so the
        // loop ends. Iterating over the list instead would use an iterator that the removal
        // invalidates.
        while (!m_elementi.empty()) {
            TDataSet *ds = m_elementi.front().DataSet.get();
            ChiudiDataSet(ds);
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SvuotaListaItem"), QString());
    }
}

bool TUniDB::EsisteTabella(const QString &NomeTabella, bool ShowError)
{
    if (!m_connesso || ConnessioneAbbandonata())
        return false;
    // A temporary table is looked for under the name it has on the server, and any other table
    // under its own.
    const QString nome = IsTabellaTemporanea(NomeTabella) ? NomeTabellaSuServer(NomeTabella) : NomeTabella;
    bool esiste = false;
    for (;;) {
        try {
            // A lost connection asks "Riprova" and is opened again, as for any statement.
            leggiRiprovando([&] {
                QSqlDatabase db = Connessione();
                // A table found in the catalogue read is there; one not found is looked for, as
                // another workstation may have made it since.
                const QHash<QString, QList<TColonnaDb>> *letto = IsTabellaTemporanea(NomeTabella) ? nullptr : catalogo();
                // The tests run from the cheapest: an invalid name is never sent, and the server
                // is asked only if the catalogue does not already show the table.
                esiste = IsIdentificatoreValido(NomeTabella) &&
                         ((letto && letto->contains(NomeTabella.toLower())) || m_dialetto->EsisteTabella(db, nome));
            });
            break;
        } catch (const EErroreDatabase &e) {
            // Once the program is closing no question is shown any more: asking again would loop.
            if (ApplicazioneTerminata || ConnessioneAbbandonata())
                return false;
            const int risposta = ViewQueryMessaggioDettaglioTecnico(
                {QStringLiteral("Impossibile completare l'operazione."), e.MessaggioUtente(),
                 QStringLiteral("Nome tabella: ") + NomeTabella, QString(),
                 QStringLiteral("\"Riprova\" legge di nuovo; \"Annulla\" chiude il programma, dopo una conferma.")},
                {e.DettaglioTecnico()}, tmErrore, {tbSi, tbNo}, tbSi, {QStringLiteral("Riprova"), QStringLiteral("Annulla")});
            if (risposta != mrYes) {
                // If TerminaApplicazione raises, the answer is false. If it returns, the loop goes
                // round again, and the reading is repeated or the test for a closing program ends
                // it.
                try {
                    TerminaApplicazione(true, QStringLiteral("Chiudere l'applicazione?"));
                } catch (...) {
                    return false;
                }
            }
        }
    }
    // Reached only after a successful reading. When the table could not be checked the function
    // has already returned, so the user is not told that a table is missing on the strength of a
    // failed connection.
    if (!esiste && ShowError)
        ViewMessaggio({QStringLiteral("Tabella non trovata o non correttamente installata"),
                       QStringLiteral("Nome tabella: ") + NomeTabella},
                      QString(), tmErrore);
    return esiste;
}

bool TUniDB::FilterSQL(TDataSet *DataSet, const QString &Filter)
{
    if (!DataSet)
        return false;
    try {
        // The old filter is replaced, not added to. An error raised by the new one is shown here
        // and turned into false.
        DataSet->SetFiltro(Filter);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("FilterSQL"), QStringLiteral("Filter: ") + Filter);
        return false;
    }
}

QString TUniDB::GetSQLFromDataSet(const TDataSet *DataSet) const
{
    if (!DataSet)
        return QString();
    if (auto *q = dynamic_cast<const TUniQuery *>(DataSet))
        return q->SQL();
    // A table has no text of its own, so the equivalent select is built, without the filter that
    // may be set on it.
    if (auto *t = dynamic_cast<const TUniTable *>(DataSet))
        return QStringLiteral("select * from ") + t->NomeTabella();
    return QStringLiteral("Tabella virtuale");
}

QString TUniDB::GetNomeTabellaFromDataSet(const TDataSet *DataSet) const
{
    if (!DataSet)
        return QString();
    if (auto *q = dynamic_cast<const TUniQuery *>(DataSet))
        return GetNomeTabellaFromQuery(q->SQL());
    if (auto *t = dynamic_cast<const TUniTable *>(DataSet))
        return t->NomeTabella();
    // A label for messages, not a table name: callers must not put it into a statement.
    return QStringLiteral("Tabella virtuale");
}
