#include "database/core/dialetti/dialettopostgres.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/monitorsql.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include "database/core/dialetti/funzionipq.h"

namespace {

// Tables of the current schema and of this session's temporary schema, temporary first.
const QString OidTabellaVisibile = QStringLiteral(
    "(select c.oid from pg_class c join pg_namespace n on n.oid = c.relnamespace "
    "where c.relname = lower(?) and c.relkind in ('r', 'v', 'p') "
    "and (n.nspname = current_schema() or n.oid = pg_my_temp_schema()) "
    "order by (n.oid = pg_my_temp_schema()) desc limit 1)");

// Creating or removing an archive touches the server's catalogue of collations, which the restore or
// the removal of another archive locks until it ends: these wait for it as long as a connection
// waits for the server, then the session goes back to the short wait meant for rows.
class TAttesaCatalogo {
public:
    TAttesaCatalogo(QSqlDatabase &db, int AttesaRighe) : m_db(db), m_attesaRighe(AttesaRighe)
    {
        EseguiDiretto(m_db, QStringLiteral("set lock_timeout = 60000"));
    }
    ~TAttesaCatalogo()
    {
        try {
            EseguiDiretto(m_db, QStringLiteral("set lock_timeout = %1").arg(m_attesaRighe));
        } catch (...) {
            // the connection is gone: the next one starts with the row wait
        }
    }
    TAttesaCatalogo(const TAttesaCatalogo &) = delete;
    TAttesaCatalogo &operator=(const TAttesaCatalogo &) = delete;

private:
    QSqlDatabase &m_db;
    int m_attesaRighe;
};

QStringList primaColonna(const QList<QVariantList> &righe)
{
    QStringList r;
    for (const QVariantList &riga : righe)
        r << riga.value(0).toString();
    return r;
}

// A text of the server in English or, from a server set to Italian, in its translation.
bool testoServer(const QString &testo, const char *inglese, const char *italiano)
{
    return testo.contains(QLatin1String(inglese)) || testo.contains(QLatin1String(italiano));
}

// The server refused the login: the role, its password or its line of pg_hba.conf. An unknown
// role and a wrong password make different texts, which would tell which of the two was wrong:
// one sentence for all, and no text of the server (its log keeps the reason).
bool accessoNegato(const QString &testo)
{
    static const QRegularExpression ruolo(QStringLiteral(R"((role|il ruolo) ".*" (does not exist|non esiste))"));
    return testoServer(testo, "password authentication failed", "autenticazione con password fallita") ||
           testoServer(testo, "no pg_hba.conf entry", "nessuna voce in pg_hba.conf") || ruolo.match(testo).hasMatch();
}

// The driver's error of a connection that did not open; a refused TLS connection is explained
// in words the office can act on (the driver's text stays the technical detail).
EErroreDatabase erroreApertura(const QSqlError &errore, const QString &modo)
{
    const QString testo = errore.text();
    // Refused in clear, for every role alike: not a matter of role or password.
    if (modo == QLatin1String("disable") && testoServer(testo, "no pg_hba.conf entry", "nessuna voce in pg_hba.conf") &&
        testoServer(testo, "no encryption", "nessuna crittografia"))
        return EErroreDatabase::Spiegato(errore, QStringLiteral("Il server accetta solo connessioni cifrate (TLS): scegliere una "
                                                              "connessione cifrata alla voce \"Connessione\" dei parametri di "
                                                              "connessione."));
    if (accessoNegato(testo)) {
        EErroreDatabase negato = EErroreDatabase::DalDriver(
            QStringLiteral("Il server ha rifiutato l'accesso. Il motivo (ruolo, password o regola di pg_hba.conf) è nel registro "
                           "del server: qui non è mostrato, per non dire quale dei dati era sbagliato."),
            CodiceAccessoNegato, QSqlError::ConnectionError);
        negato.Spiega(QStringLiteral("Accesso negato dal server: nome utente o password non validi, oppure utente non ammesso da "
                                     "questa postazione. Controllare nome utente e password; se sono giusti, rivolgersi a chi "
                                     "gestisce il server."));
        return negato;
    }
    if (!modo.startsWith(QLatin1String("verify")))
        return EErroreDatabase(errore);
    if (testo.contains(QLatin1String("does not support SSL")))
        return EErroreDatabase::Spiegato(errore, QStringLiteral("Il server non accetta connessioni cifrate (TLS): attivare TLS sul server "
                                                              "con il suo certificato oppure, solo in una rete fidata, scegliere "
                                                              "\"Non cifrata\" alla voce \"Connessione\" dei parametri di connessione."));
    if (testo.contains(QLatin1String("root certificate file")))
        return EErroreDatabase::Spiegato(errore, QStringLiteral("Manca il certificato CA che verifica il server: indicarlo alla voce "
                                                              "\"Certificato CA\" dei parametri di connessione."));
    if (testo.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        return EErroreDatabase::Spiegato(errore, QStringLiteral("Il server non è verificabile: il suo certificato non è firmato dal "
                                                              "certificato CA dei parametri di connessione, o non è intestato al "
                                                              "nome del server indicato."));
    return EErroreDatabase(errore);
}

} // namespace

QString TDialettoPostgres::NomeProgramma()
{
    const QString nome = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                      : QStringLiteral("redditi-sp");
    // Only characters that need no quoting in the connection options.
    return QString(nome).remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")));
}

void TDialettoPostgres::ApriServer(QSqlDatabase &db, const TDBParams &params) const
{
    db.close();
    db.setHostName(params.Server);
    if (params.Porta > 0)
        db.setPort(params.Porta);
    db.setDatabaseName(params.DatabaseServer);
    db.setUserName(params.Username);
    db.setPassword(params.Password);
    // The program and its process: every connection of one process counts as one user.
    QString opzioni = QStringLiteral("connect_timeout=60;application_name=") + NomeProgramma() + QLatin1Char('#') +
                      QString::number(QCoreApplication::applicationPid());
    // Declarations cross the office network: encrypted and the server verified, unless chosen otherwise.
    const QString modo = ModoTLSEffettivo(params);
    if (!modo.isEmpty())
        opzioni += QStringLiteral(";sslmode=") + modo;
    if (modo.startsWith(QLatin1String("verify")) && !params.CertificatoCA.isEmpty()) {
        // a conninfo value between apostrophes; the driver turns every ";" into a blank
        if (params.CertificatoCA.contains(u';'))
            throw EErroreDatabase(QStringLiteral("Il percorso del certificato CA non può contenere \";\": ") + params.CertificatoCA);
        QString percorso = params.CertificatoCA;
        percorso.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        opzioni += QStringLiteral(";sslrootcert='") + percorso + u'\'';
    }
    db.setConnectOptions(opzioni);
    if (!db.open())
        throw erroreApertura(db.lastError(), modo);
    // Qt's driver sets its session up with five statements of its own.
    ContaIstruzioniSQL(5);
    // The session's settings in one statement. Prepared statements keep their generic plan: with
    // the server's own choice a statement prepared before a table was filled can switch for good
    // to planning every run anew (its generic plan is costed once, on the size the vacuum left
    // and no statistics yet), and the planning then costs more than the read by key itself.
    EseguiDiretto(db, QStringLiteral("set datestyle to 'ISO, DMY'; set lock_timeout = %1; set plan_cache_mode = force_generic_plan")
                          .arg(m_attesaBlocco));
}

bool TDialettoPostgres::SocketLocale(const TDBParams &params)
{
    return params.Server.trimmed().isEmpty() || params.Server.trimmed().startsWith(u'/');
}

QString TDialettoPostgres::ModoTLSEffettivo(const TDBParams &params)
{
    if (SocketLocale(params))
        return {};
    const QString scelto = params.ModoTLS.trimmed().toLower();
    if (scelto == QLatin1String("disable") || scelto == QLatin1String("verify-ca"))
        return scelto;
    return QStringLiteral("verify-full");
}

QString TDialettoPostgres::StatoConnessione(QSqlDatabase &db, const TDBParams &params) const
{
    if (SocketLocale(params))
        return QStringLiteral("Server locale: ") + (params.Server.trimmed().isEmpty() ? QStringLiteral("socket") : params.Server.trimmed());
    const auto ssl = LeggiRighe(db, QStringLiteral("select ssl from pg_stat_ssl where pid = pg_backend_pid()"));
    const bool cifrata = !ssl.isEmpty() && ssl[0].value(0).toBool();
    return (cifrata ? QStringLiteral("Connessione cifrata (TLS) con ") : QStringLiteral("Connessione NON cifrata con ")) +
           params.Server.trimmed();
}

QString TDialettoPostgres::DirittiArchivio(QSqlDatabase &db) const
{
    // ownership through membership counts: a member may act as the owner
    const auto righe = LeggiRighe(db, QStringLiteral("select current_user, r.rolsuper, pg_has_role(n.nspowner, 'MEMBER') "
                                                     "or has_schema_privilege(n.oid, 'CREATE') from pg_roles r, pg_namespace n "
                                                     "where r.rolname = current_user and n.nspname = current_schema()"));
    if (righe.isEmpty())
        return {};
    const QString ruolo = QStringLiteral("Il ruolo \"") + righe[0].value(0).toString() + QStringLiteral("\" di questa postazione ");
    if (righe[0].value(1).toBool())
        return ruolo + QStringLiteral("è superutente del server: può cambiare ogni archivio, la sua struttura e gli account del "
                                      "programma.");
    if (righe[0].value(2).toBool())
        return ruolo + QStringLiteral("può cambiare la struttura dell'archivio e gli account del programma: alle postazioni va "
                                      "dato un ruolo che modifica solo i dati.");
    return ruolo + QStringLiteral("modifica i dati (account del programma compresi) ma non la struttura dell'archivio.");
}

bool TDialettoPostgres::StrutturaModificabile(QSqlDatabase &db, const TDBParams &, const QString &nome) const
{
    // the tables are the archive's owner's, and a role acting as its member may change them; an
    // archive not yet there needs the right to create schemas in the database
    const auto righe = LeggiRighe(db, QStringLiteral("select r.rolsuper or coalesce((select pg_has_role(n.nspowner, 'USAGE') from "
                                                     "pg_namespace n where n.nspname = ?), has_database_privilege(current_database(), "
                                                     "'CREATE')) from pg_roles r where r.rolname = current_user"),
                                  {NomeSchema(nome)});
    return !righe.isEmpty() && righe[0].value(0).toBool();
}

bool TDialettoPostgres::EsisteArchivio(QSqlDatabase &db, const TDBParams &, const QString &nome) const
{
    RecuperaArchivio(db, nome);
    return !LeggiRighe(db, QStringLiteral("select 1 from pg_namespace where nspname = ?"), {NomeSchema(nome)}).isEmpty();
}

void TDialettoPostgres::CreaArchivio(QSqlDatabase &db, const TDBParams &, const QString &nome) const
{
    const TAttesaCatalogo attesa(db, m_attesaBlocco);
    const QString schema = NomeQuotatoPostgres(NomeSchema(nome));
    EseguiDiretto(db, QStringLiteral("create schema ") + schema);
    try {
        EseguiDiretto(db, QStringLiteral("create collation ") + schema +
                              QStringLiteral(".ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false)"));
    } catch (...) {
        EseguiDiretto(db, QStringLiteral("drop schema ") + schema + QStringLiteral(" cascade"));
        throw;
    }
}

void TDialettoPostgres::EliminaArchivio(QSqlDatabase &db, const TDBParams &, const QString &nome) const
{
    const auto corrente = LeggiRighe(db, QStringLiteral("select current_schema()"));
    if (!corrente.isEmpty() && corrente[0][0].toString() == NomeSchema(nome))
        throw EErroreDatabase(QStringLiteral("Impossibile eliminare il database in uso: ") + nome);
    const TAttesaCatalogo attesa(db, m_attesaBlocco);
    EseguiDiretto(db, QStringLiteral("drop schema ") + NomeQuotatoPostgres(NomeSchema(nome)) + QStringLiteral(" cascade"));
}

QStringList TDialettoPostgres::ListaArchivi(QSqlDatabase &db, const TDBParams &) const
{
    return primaColonna(LeggiRighe(db, QStringLiteral("select n.nspname from pg_namespace n where exists (select 1 from "
                                                     "pg_collation c where c.collnamespace = n.oid and c.collname = 'ci') "
                                                     "order by n.nspname")));
}

void TDialettoPostgres::SelezionaArchivio(QSqlDatabase &db, const TDBParams &, const QString &nome) const
{
    if (nome.isEmpty()) {
        EseguiDiretto(db, QStringLiteral("set search_path to public"));
        return;
    }
    if (LeggiRighe(db, QStringLiteral("select 1 from pg_namespace where nspname = ?"), {NomeSchema(nome)}).isEmpty())
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + nome);
    EseguiDiretto(db, QStringLiteral("set search_path to ") + NomeQuotatoPostgres(NomeSchema(nome)));
}

bool TDialettoPostgres::EsisteTabella(QSqlDatabase &db, const QString &nome) const
{
    return !LeggiRighe(db, QStringLiteral("select 1 where ") + OidTabellaVisibile + QStringLiteral(" is not null"), {nome}).isEmpty();
}

QStringList TDialettoPostgres::ListaTabelle(QSqlDatabase &db, const TDBParams &, const QString &archivio) const
{
    const QString sql = QStringLiteral("select c.relname from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                                       "where n.nspname = %1 and c.relkind in ('r', 'v', 'p') order by c.oid");
    if (archivio.isEmpty())
        return primaColonna(LeggiRighe(db, sql.arg(QStringLiteral("current_schema()"))));
    if (!EsisteArchivio(db, TDBParams(), archivio))
        throw EErroreDatabase(QStringLiteral("Database inesistente: ") + archivio);
    return primaColonna(LeggiRighe(db, sql.arg(QStringLiteral("?")), {NomeSchema(archivio)}));
}

QStringList TDialettoPostgres::ListaTabelleBase(QSqlDatabase &db) const
{
    return primaColonna(LeggiRighe(db, QStringLiteral("select c.relname from pg_class c join pg_namespace n on n.oid = "
                                                      "c.relnamespace where n.nspname = current_schema() and c.relkind "
                                                      "in ('r', 'p') and not c.relispartition order by c.oid")));
}

QList<TColonnaDb> TDialettoPostgres::ColonneTabella(QSqlDatabase &db, const QString &nome) const
{
    QList<TColonnaDb> colonne;
    const auto righe = LeggiRighe(db,
                                  QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                                                 "where a.attrelid = ") +
                                      OidTabellaVisibile + QStringLiteral(" and a.attnum > 0 and not a.attisdropped order by a.attnum"),
                                  {nome});
    for (const QVariantList &r : righe)
        colonne << DescriviTipoDichiarato(r[0].toString(), r[1].toString());
    return colonne;
}

QHash<QString, QList<TColonnaDb>> TDialettoPostgres::ColonneArchivio(QSqlDatabase &db) const
{
    QHash<QString, QList<TColonnaDb>> tabelle;
    const auto righe = LeggiRighe(db, QStringLiteral("select c.relname, a.attname, format_type(a.atttypid, a.atttypmod) from pg_class c "
                                                     "join pg_namespace n on n.oid = c.relnamespace join pg_attribute a on "
                                                     "a.attrelid = c.oid where n.nspname = current_schema() and c.relkind in "
                                                     "('r', 'v', 'p') and a.attnum > 0 and not a.attisdropped "
                                                     "order by c.relname, a.attnum"));
    for (const QVariantList &r : righe)
        tabelle[r[0].toString().toLower()] << DescriviTipoDichiarato(r[1].toString(), r[2].toString());
    return tabelle;
}

QStringList TDialettoPostgres::IndiciTabella(QSqlDatabase &db, const QString &nome) const
{
    // The primary key is the row key's: not an index of the table's own.
    return primaColonna(LeggiRighe(db, QStringLiteral("select i.relname from pg_index x join pg_class i on i.oid = "
                                                     "x.indexrelid where not x.indisprimary and x.indrelid = ") + OidTabellaVisibile,
                                   {nome}));
}

QStringList TDialettoPostgres::ColonneConDefault(QSqlDatabase &db, const QString &nome) const
{
    return primaColonna(LeggiRighe(db, QStringLiteral("select a.attname from pg_attribute a join pg_attrdef d on d.adrelid = "
                                                     "a.attrelid and d.adnum = a.attnum where a.attrelid = ") +
                                           OidTabellaVisibile + QStringLiteral(" order by a.attnum"),
                                   {nome}));
}

QString TDialettoPostgres::DefinizioneColonna(const TCampoDef &c, bool conDefault) const
{
    const QString testoVuoto = conDefault ? QStringLiteral(" default ''") : QString();
    switch (c.Tipo) {
    case tcText:
        return QStringLiteral("varchar(%1) collate ci").arg(c.Size) + testoVuoto;
    case tcMemo:
        return QStringLiteral("text collate ci") + testoVuoto;
    case tcDate:
        return QStringLiteral("date");
    case tcUnknown:
        return QString();
    case tcBinario:
        return TipoBinario();
    default:
        return NomeTipoCampoSQL[c.Tipo] + (conDefault ? QStringLiteral(" default 0") : QString());
    }
}

QStringList TDialettoPostgres::DefaultSQL(QSqlDatabase &, const QString &tabella, const TListaCampiDef &colonne,
                                         bool conDefault) const
{
    QStringList azioni;
    for (const TCampoDef &c : colonne) {
        if (c.Tipo == tcDate || c.Tipo == tcUnknown || c.Tipo == tcBinario)
            continue;
        const bool testo = c.Tipo == tcText || c.Tipo == tcMemo;
        azioni << QStringLiteral("alter column ") + c.Nome +
                      (!conDefault ? QStringLiteral(" drop default")
                                   : (testo ? QStringLiteral(" set default ''") : QStringLiteral(" set default 0")));
    }
    if (azioni.isEmpty())
        return {};
    return {QStringLiteral("alter table ") + tabella + QLatin1Char(' ') + azioni.join(QStringLiteral(", "))};
}

QString TDialettoPostgres::DefinizioneChiaveRiga(qint64 Inizio) const
{
    return NomeChiaveRiga + QStringLiteral(" bigint generated always as identity (start with %1) primary key").arg(Inizio);
}

QStringList TDialettoPostgres::AggiungiChiaveRigaSQL(QSqlDatabase &, const QString &tabella, const TListaCampiDef &,
                                                    qint64 Inizio) const
{
    return {QStringLiteral("alter table ") + tabella + QStringLiteral(" add column ") + DefinizioneChiaveRiga(Inizio)};
}

QStringList TDialettoPostgres::RinominaIndiceSQL(QSqlDatabase &db, const QString &vecchio, const QString &nuovo,
                                                const QString &tabellaNuova) const
{
    const auto indici = IndiciTabella(db, tabellaNuova);
    if (!indici.contains(vecchio.toLower()))
        return {};
    return {QStringLiteral("alter index ") + vecchio + QStringLiteral(" rename to ") + nuovo};
}

bool TDialettoPostgres::IsErroreBlocco(const QString &codiceNativo, const QString &) const
{
    return codiceNativo == QLatin1String("55P03");
}

bool TDialettoPostgres::IsConnessionePersa(const QString &codiceNativo, const QString &testo) const
{
    if (codiceNativo.startsWith(QLatin1String("08")) || codiceNativo.startsWith(QLatin1String("57P")))
        return true;
    return codiceNativo.isEmpty() &&
           (testo.contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive) ||
            testo.contains(QLatin1String("no connection to the server"), Qt::CaseInsensitive) ||
            testo.contains(QLatin1String("terminating connection"), Qt::CaseInsensitive));
}

bool TDialettoPostgres::IsIstruzioneNonEseguita(const QString &codiceNativo, const QString &testo) const
{
    // 57P01-57P03: the server shutting down or restarting ended the session, and with it whatever
    // ran; without a code, the client library did not send it to a connection it knew closed.
    return codiceNativo.startsWith(QLatin1String("57P")) ||
           (codiceNativo.isEmpty() && testo.contains(QLatin1String("no connection to the server"), Qt::CaseInsensitive));
}

QVariant TDialettoPostgres::IdTransazioneScritta(QSqlDatabase &db) const
{
    const auto r = LeggiRighe(db, QStringLiteral("select txid_current_if_assigned()"));
    return r.isEmpty() ? QVariant() : r[0][0];
}

std::optional<bool> TDialettoPostgres::TransazioneConsolidata(QSqlDatabase &db, const QVariant &Id) const
{
    const qint64 id = Id.toLongLong();
    // The lost connection's server process may still hold the transaction open (the network went,
    // not the server): it is ended, the server answering once it has gone (at most 5 s), and the
    // transaction has settled one way or the other.
    try {
        LeggiRighe(db, QStringLiteral("select pg_terminate_backend(pid, 5000) from pg_stat_activity where backend_xid::text = ? and "
                                      "pid <> pg_backend_pid()"),
                   {QString::number(id & 0xFFFFFFFF)});
    } catch (const EErroreDatabase &e) {
        qCWarning(lcSQL).noquote() << "Esito della transazione:" << e.Messaggio();
    }
    const auto r = LeggiRighe(db, QStringLiteral("select txid_status(?)"), {id});
    const QString stato = r.isEmpty() ? QString() : r[0][0].toString();
    if (stato == QLatin1String("committed"))
        return true;
    if (stato == QLatin1String("aborted"))
        return false;
    // still in progress (its process did not end in time) or too old to be known
    return std::nullopt;
}

void TDialettoPostgres::IniziaTransazione(QSqlDatabase &db) const
{
    // In the same round trip: whether the archive's schema is still there (outside an archive the
    // path is "public"). Dropped meanwhile, every statement would fail on a missing table without
    // saying why.
    if (EseguiDiretto(db, QStringLiteral("begin; select 1 where current_schema() is null and "
                                         "current_setting('search_path') <> 'public'")) == 0)
        return;
    const auto percorso = LeggiRighe(db, QStringLiteral("select current_setting('search_path')"));
    EseguiDiretto(db, QStringLiteral("rollback"));
    const QString archivio = percorso.value(0).value(0).toString().remove(u'"');
    throw EErroreDatabase(QStringLiteral("L'archivio ") + archivio +
                          QStringLiteral(" non esiste più sul server: è stato eliminato mentre il programma lo usava: i dati non "
                                         "sono stati salvati."));
}

void TDialettoPostgres::ImpostaAttesaBlocco(QSqlDatabase &db, int millisecondi) const
{
    m_attesaBlocco = millisecondi;
    if (db.isOpen())
        EseguiDiretto(db, QStringLiteral("set lock_timeout = %1").arg(millisecondi));
}

QDateTime TDialettoPostgres::DataOraServer(QSqlDatabase &db) const
{
    const auto r = LeggiRighe(db, QStringLiteral("select localtimestamp"));
    return r.isEmpty() ? QDateTime() : r[0][0].toDateTime();
}

QString TDialettoPostgres::VersioneServer(QSqlDatabase &db) const
{
    const auto r = LeggiRighe(db, QStringLiteral("select version()"));
    return r.isEmpty() ? QString() : r[0][0].toString();
}

QString TDialettoPostgres::VersioneClient() const
{
    // The client library the driver uses: PQlibVersion gives major * 10000 + minor.
    const int v = Pq().PQlibVersion();
    return QString::number(v / 10000) + QLatin1Char('.') + QString::number(v % 10000);
}

QStringList TDialettoPostgres::ProprietaServer(QSqlDatabase &db) const
{
    QStringList r;
    for (const QVariantList &riga :
         LeggiRighe(db, QStringLiteral("select name, setting from pg_settings where name in ('server_version', "
                                       "'server_encoding', 'lc_collate', 'max_connections', 'TimeZone') order by name")))
        r << riga[0].toString() + QLatin1Char('=') + riga[1].toString();
    return r;
}

QList<TDialetto::TVistaServer> TDialettoPostgres::VisteServer() const
{
    return {
        {QStringLiteral("Versione"), QStringLiteral("select version() as versione")},
        {QStringLiteral("Sessioni"), QStringLiteral("select pid, usename, application_name, client_addr, backend_start, "
                                                    "state, query_start from pg_stat_activity order by pid")},
        {QStringLiteral("Connessioni"), QStringLiteral("select datname, numbackends, xact_commit, xact_rollback, "
                                                       "blks_read, blks_hit from pg_stat_database where datname is not null")},
        {QStringLiteral("Impostazioni"), QStringLiteral("select name, setting, unit, short_desc from pg_settings order by name")},
        {QStringLiteral("Databases"), QStringLiteral("select datname, pg_encoding_to_char(encoding) as encoding, datcollate, "
                                                     "pg_database_size(datname) as dimensione from pg_database order by datname")},
        {QStringLiteral("Archivi"), QStringLiteral("select nspname from pg_namespace where nspname not like 'pg!_%' escape '!' "
                                                   "and nspname <> 'information_schema' order by nspname")},
        {QStringLiteral("Tabelle"), QStringLiteral("select relname, n_live_tup, n_dead_tup, last_vacuum, last_autovacuum, "
                                                   "last_analyze from pg_stat_user_tables where schemaname = current_schema() "
                                                   "order by relname")},
        {QStringLiteral("Utenti"), QStringLiteral("select rolname, rolsuper, rolcreatedb, rolcanlogin from pg_roles "
                                                  "where rolname not like 'pg!_%' escape '!' order by rolname")},
        {QStringLiteral("Data ora"), QStringLiteral("select now() as dataoraserver")},
        {QStringLiteral("Tipi di dati"), QStringLiteral("select typname, typlen, typcategory from pg_type where typtype = 'b' "
                                                        "and typnamespace = 'pg_catalog'::regnamespace order by typname")},
    };
}

int TDialettoPostgres::IdProcesso(QSqlDatabase &db) const
{
    const auto r = LeggiRighe(db, QStringLiteral("select pg_backend_pid()"));
    return r.isEmpty() ? 0 : r[0][0].toInt();
}
