// Statements of the office archives straight through libpq, on the connection Qt opened: values
// bound as parameters of server-side prepared statements, numbers and dates as exact text, rows
// read as text. Inside a transaction the statement savepoint is sent in the same pipeline as the
// statement, so keeping a failed statement from aborting the transaction costs no round trip.

#include "database/core/dialetti/dialettopostgres.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/dialetti/esecutore.h"
#include "foundation/core/valori/decimale.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>

#include "database/core/dialetti/funzionipq.h"

#include <memory>
#include <unordered_map>

namespace {

constexpr int MassimoIstruzioniPreparate = 256;

// Type ids of the PostgreSQL catalogue the reader knows.
enum : Oid {
    oidBool = 16, oidBytea = 17, oidInt8 = 20, oidInt2 = 21, oidInt4 = 23, oidText = 25, oidOid = 26, oidFloat4 = 700,
    oidFloat8 = 701, oidBpchar = 1042, oidVarchar = 1043, oidDate = 1082, oidTimestamp = 1114, oidTimestamptz = 1184,
    oidNumeric = 1700
};

struct TLiberaRisultato {
    void operator()(PGresult *r) const { Pq().PQclear(r); }
};
using TRisultatoPg = std::unique_ptr<PGresult, TLiberaRisultato>;

TColonnaDb descrivi(const PGresult *r, int i)
{
    const QString nome = QString::fromUtf8(Pq().PQfname(r, i));
    const int mod = Pq().PQfmod(r, i);
    switch (Pq().PQftype(r, i)) {
    case oidVarchar:
    case oidBpchar:
        return DescriviTipoDichiarato(nome, QStringLiteral("varchar(%1)").arg(mod >= 4 ? mod - 4 : 0));
    case oidText:
        return DescriviTipoDichiarato(nome, QStringLiteral("text"));
    case oidNumeric: {
        if (mod >= 4)
            return DescriviTipoDichiarato(nome, QStringLiteral("decimal(%1,%2)").arg(((mod - 4) >> 16) & 0xffff).arg((mod - 4) & 0xffff));
        // An expression (a sum, say): exact, of any scale.
        TColonnaDb c = DescriviTipoDichiarato(nome, QStringLiteral("numeric"));
        c.Genere = TGenereCampo::gcDecimale;
        c.Size = -1;
        return c;
    }
    case oidDate:
        return DescriviTipoDichiarato(nome, QStringLiteral("date"));
    case oidInt2:
    case oidInt4:
    case oidInt8:
    case oidOid:
        return DescriviTipoDichiarato(nome, QStringLiteral("integer"));
    case oidFloat4:
    case oidFloat8:
        return DescriviTipoDichiarato(nome, QStringLiteral("double"));
    case oidBytea:
        return DescriviTipoDichiarato(nome, QStringLiteral("bytea"));
    default:
        return DescriviTipoDichiarato(nome, QString());
    }
}

// The columns of a statement's rows, described once: kept with the prepared statement (its rows
// have the same columns at every run) or with the one result.
struct TDescrizionePg {
    QList<TColonnaDb> Colonne;
    bool Descritte = false;
};

// One value as the server wrote it (text), in the program's form by its column type. v ends with
// a zero byte, as libpq gives it.
QVariant valoreTesto(Oid tipo, const char *v, int n)
{
    switch (tipo) {
    case oidBool:
        return QVariant(v[0] == 't');
    case oidInt2:
    case oidInt4:
    case oidInt8:
    case oidOid:
        return QVariant(QByteArray::fromRawData(v, n).toLongLong());
    case oidFloat4:
    case oidFloat8:
        return QVariant(QByteArray::fromRawData(v, n).toDouble());
    case oidDate: {
        // "yyyy-mm-dd" (the connection's date style is ISO)
        const auto cifre = [&](int da, int quante) {
            int r = 0;
            for (int k = da; k < da + quante; ++k)
                r = r * 10 + (v[k] - '0');
            return r;
        };
        if (n == 10 && v[4] == '-' && v[7] == '-')
            return QVariant(QDate(cifre(0, 4), cifre(5, 2), cifre(8, 2)));
        return QVariant(QDate::fromString(QString::fromLatin1(v, n), Qt::ISODate));
    }
    case oidNumeric: {
        // Exact: a double when it holds the number, the decimal otherwise.
        const std::optional<TDecimale> d = TDecimale::LeggiTesto(QLatin1StringView(v, n));
        return d ? VarianteDaDecimale(*d, d->IsIntero()) : QVariant(QString::fromLatin1(v, n));
    }
    case oidTimestamp:
    case oidTimestamptz:
        return QVariant(QDateTime::fromString(QString::fromLatin1(v, n).left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case oidBytea: {
        size_t lunghezza = 0;
        unsigned char *byte = Pq().PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &lunghezza);
        if (!byte)
            return QVariant(QByteArray());
        QByteArray dati(reinterpret_cast<const char *>(byte), static_cast<qsizetype>(lunghezza));
        Pq().PQfreemem(byte);
        return QVariant(dati);
    }
    default:
        return QVariant(QString::fromUtf8(v, n));
    }
}

// The type of each column, read once per result.
std::vector<Oid> tipiPg(const PGresult *r)
{
    std::vector<Oid> tipi(static_cast<size_t>(Pq().PQnfields(r)));
    for (size_t i = 0; i < tipi.size(); ++i)
        tipi[i] = Pq().PQftype(r, int(i));
    return tipi;
}

QVariant valorePg(const PGresult *r, const std::vector<Oid> &tipi, int riga, int i)
{
    if (i < 0 || size_t(i) >= tipi.size() || Pq().PQgetisnull(r, riga, i))
        return QVariant();
    return valoreTesto(tipi[size_t(i)], Pq().PQgetvalue(r, riga, i), Pq().PQgetlength(r, riga, i));
}

const QList<TColonnaDb> &descrizione(const PGresult *r, TDescrizionePg &d)
{
    if (!d.Descritte) {
        for (int i = 0; i < Pq().PQnfields(r); ++i)
            d.Colonne << descrivi(r, i);
        d.Descritte = true;
    }
    return d.Colonne;
}

class TRisultatoPostgres : public TRisultato {
public:
    explicit TRisultatoPostgres(PGresult *r, TDescrizionePg *descrizione = nullptr)
        : m_r(r), m_righe(Pq().PQntuples(r)), m_tipi(tipiPg(r)), m_descrizione(descrizione ? descrizione : &m_propria)
    {
    }
    const QList<TColonnaDb> &Colonne() override { return descrizione(m_r, *m_descrizione); }
    bool Prossima() override { return ++m_riga < m_righe; }
    QVariant Valore(int i) const override
    {
        if (m_riga < 0 || m_riga >= m_righe)
            return QVariant();
        return valorePg(m_r, m_tipi, m_riga, i);
    }

private:
    PGresult *m_r;
    int m_righe;
    std::vector<Oid> m_tipi;
    int m_riga = -1;
    TDescrizionePg *m_descrizione;
    TDescrizionePg m_propria;
};

EErroreDatabase errorePg(PGconn *c, const PGresult *r);

class TFlussoPostgres;
// The statement of each connection whose rows are still coming (one at most: the connection takes
// no other statement meanwhile). Connections belong to the thread that opened them.
thread_local std::unordered_map<PGconn *, TFlussoPostgres *> flussiInCorso;

// Rows of a statement read one at a time as the server sends them, so the first row is handed
// out while the server still reads the next (libpq's single-row mode), and no result holds them
// all. The statement travelled in a pipeline, which ends with its last row. While rows are still
// coming the connection takes no other statement: whatever is to run on it first calls Trattieni,
// which reads the rest into memory (the reader then goes on from there).
class TFlussoPostgres : public TRisultato {
public:
    TFlussoPostgres(PGconn *c, TDescrizionePg *descrizione) : m_c(c), m_descrizione(descrizione ? descrizione : &m_propria)
    {
        flussiInCorso[m_c] = this;
        // The first result now: a statement that fails before its first row fails as any other.
        leggi();
        m_tipi = tipiPg(m_forma.get());
    }
    ~TFlussoPostgres() override
    {
        try {
            Chiudi();
        } catch (...) {
            // leaving because of another failure: that one is told
        }
    }
    TFlussoPostgres(const TFlussoPostgres &) = delete;
    TFlussoPostgres &operator=(const TFlussoPostgres &) = delete;

    const QList<TColonnaDb> &Colonne() override
    {
        if (!m_descritte) {
            m_descritte = true;
            m_colonne = descrizione(m_forma.get(), *m_descrizione);
        }
        return m_colonne;
    }

    bool Prossima() override
    {
        for (;;) {
            if (m_corrente && m_riga + 1 < m_righe) {
                ++m_riga;
                return true;
            }
            if (m_trattenuti) {
                m_corrente = nullptr;
                if (m_trattenuta + 1 < m_numeroTrattenute) {
                    ++m_trattenuta;
                    return true;
                }
                m_trattenuta = m_numeroTrattenute;
                if (m_errore) {
                    const EErroreDatabase e = *m_errore;
                    m_errore.reset();
                    throw e;
                }
                return false;
            }
            if (!m_inAttesa)
                return false;
            leggi();
        }
    }

    QVariant Valore(int i) const override
    {
        if (m_corrente)
            return m_riga >= 0 && m_riga < m_righe ? valorePg(m_corrente, m_tipi, m_riga, i) : QVariant();
        const size_t colonne = m_tipi.size();
        if (m_trattenuta < 0 || m_trattenuta >= m_numeroTrattenute || i < 0 || size_t(i) >= colonne)
            return QVariant();
        const size_t k = size_t(m_trattenuta) * colonne + size_t(i);
        if (m_lunghezze[k] < 0)
            return QVariant();
        return valoreTesto(m_tipi[size_t(i)], m_dati.data() + m_inizi[k], m_lunghezze[k]);
    }

    // The rows not yet read from the connection go into memory; a failure met there comes out
    // where the reader reaches it.
    void Trattieni()
    {
        if (!m_inAttesa)
            return;
        Colonne();
        const int colonne = int(m_tipi.size());
        m_trattenuti = true;
        while (m_inAttesa) {
            TRisultatoPg r(Pq().PQgetResult(m_c));
            const ExecStatusType stato = r ? Pq().PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
            if (stato == PGRES_SINGLE_TUPLE || stato == PGRES_TUPLES_OK) {
                for (int riga = 0; riga < Pq().PQntuples(r.get()); ++riga, ++m_numeroTrattenute)
                    for (int i = 0; i < colonne; ++i) {
                        const bool nullo = Pq().PQgetisnull(r.get(), riga, i);
                        const int n = nullo ? -1 : Pq().PQgetlength(r.get(), riga, i);
                        m_inizi.push_back(qsizetype(m_dati.size()));
                        m_lunghezze.push_back(n);
                        if (!nullo) {
                            const char *v = Pq().PQgetvalue(r.get(), riga, i);
                            m_dati.insert(m_dati.end(), v, v + n);
                            m_dati.push_back('\0');
                        }
                    }
                if (stato == PGRES_TUPLES_OK)
                    fine();
            } else if (stato == PGRES_COMMAND_OK) {
                fine();
            } else {
                m_errore = errorePg(m_c, r.get());
                fine();
            }
        }
    }

    // Ends the statement on the connection: rows the reader left are read and dropped. A failure
    // of the statement met there comes out (the statement did not complete).
    void Chiudi()
    {
        std::optional<EErroreDatabase> errore;
        while (m_inAttesa) {
            TRisultatoPg r(Pq().PQgetResult(m_c));
            const ExecStatusType stato = r ? Pq().PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
            if (stato == PGRES_SINGLE_TUPLE)
                continue;
            if (stato != PGRES_TUPLES_OK && stato != PGRES_COMMAND_OK)
                errore = errorePg(m_c, r.get());
            fine();
        }
        if (m_errore) {
            errore = m_errore;
            m_errore.reset();
        }
        if (errore)
            throw *errore;
    }

private:
    // The next result of the statement: a row, the end, or its failure (thrown).
    void leggi()
    {
        TRisultatoPg r(Pq().PQgetResult(m_c));
        const ExecStatusType stato = r ? Pq().PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        switch (stato) {
        case PGRES_SINGLE_TUPLE:
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            if (stato != PGRES_SINGLE_TUPLE)
                fine();
            m_righe = Pq().PQntuples(r.get());
            m_riga = -1;
            // the first result also describes the columns, so it stays
            if (!m_forma) {
                m_forma = std::move(r);
                m_corrente = m_forma.get();
            } else {
                m_blocco = std::move(r);
                m_corrente = m_blocco.get();
            }
            return;
        default: {
            const EErroreDatabase e = errorePg(m_c, r.get());
            fine();
            throw e;
        }
        }
    }

    // The statement's results are over: the end of the pipeline is read and the connection is free.
    void fine()
    {
        if (!m_inAttesa)
            return;
        m_inAttesa = false;
        flussiInCorso.erase(m_c);
        if (Pq().PQstatus(m_c) == CONNECTION_BAD)
            return;
        while (TRisultatoPg resto{Pq().PQgetResult(m_c)}) {
        }
        TRisultatoPg sync(Pq().PQgetResult(m_c));
        Pq().PQexitPipelineMode(m_c);
    }

    PGconn *m_c;
    TDescrizionePg *m_descrizione;
    TDescrizionePg m_propria;
    QList<TColonnaDb> m_colonne;
    std::vector<Oid> m_tipi;
    bool m_descritte = false;
    TRisultatoPg m_forma;   // the first result: describes the columns
    TRisultatoPg m_blocco;
    const PGresult *m_corrente = nullptr;  // the result holding the row handed out
    int m_riga = -1, m_righe = 0;
    bool m_inAttesa = true;  // results still to come from the connection
    // rows taken into memory: each value's start in m_dati and its length, -1 for null
    bool m_trattenuti = false;
    std::vector<char> m_dati;
    std::vector<qsizetype> m_inizi;
    std::vector<int> m_lunghezze;
    qsizetype m_trattenuta = -1, m_numeroTrattenute = 0;
    std::optional<EErroreDatabase> m_errore;
};

// Frees the connection for another statement: a reader's rows still coming are taken in.
void liberaConnessione(PGconn *c)
{
    const auto f = flussiInCorso.find(c);
    if (f != flussiInCorso.end())
        f->second->Trattieni();
}

// A value as a text parameter; null stays null. Bytes go hexadecimal, which the server reads as
// bytea where the statement needs one.
QByteArray parametro(const QVariant &v, bool &nullo)
{
    nullo = !v.isValid() || v.isNull();
    if (nullo)
        return QByteArray();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().toUtf8();
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("t") : QByteArrayLiteral("f");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray:
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toString().toLatin1();
    default:
        if (v.metaType() == QMetaType::fromType<TDecimale>())
            return v.value<TDecimale>().TestoPunto().toLatin1();
        return v.toString().toUtf8();
    }
}

// "?" placeholders become "$1", "$2", ...: the text holds no literals once its values are out.
QByteArray conSegnaposto(const QString &testo, int &numero)
{
    QString r;
    r.reserve(testo.size() + 16);
    numero = 0;
    for (const QChar c : testo) {
        if (c == u'?')
            r += QLatin1Char('$') + QString::number(++numero);
        else
            r += c;
    }
    return r.toUtf8();
}

PGconn *connessionePg(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
        throw EErroreDatabase(QStringLiteral("Connessione PostgreSQL non disponibile"));
    PGconn *c = *static_cast<PGconn *const *>(h.constData());
    if (!c)
        throw EErroreDatabase::DalDriver(QStringLiteral("no connection to the server"), QStringLiteral("08003"),
                                         QSqlError::ConnectionError);
    return c;
}

EErroreDatabase errorePg(PGconn *c, const PGresult *r)
{
    QString testo = QString::fromUtf8(r ? Pq().PQresultErrorMessage(r) : Pq().PQerrorMessage(c)).trimmed();
    if (testo.isEmpty())
        testo = QString::fromUtf8(Pq().PQerrorMessage(c)).trimmed();
    QString codice = r ? QString::fromLatin1(Pq().PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
    // The server ending the session (shutdown, terminated) says so before the connection closes.
    const bool chiusa = Pq().PQstatus(c) == CONNECTION_BAD;
    if (chiusa)
        codice = QStringLiteral("08006");
    const bool persa = chiusa || codice.startsWith(QLatin1String("57P"));
    return EErroreDatabase::DalDriver(testo, codice, persa ? QSqlError::ConnectionError : QSqlError::StatementError);
}

class TEsecutorePostgres : public TEsecutore {
public:
    explicit TEsecutorePostgres(QString nomeConnessione) : m_nomeConnessione(std::move(nomeConnessione)) {}
    void Esegui(const QString &testo, bool preparata, const QVariantList &valori, TAzioneSavepoint savepoint,
                const TLettoreRisultato &lettore, int *righe) override;
    void TornaAlSavepoint() override;
    void SvuotaCache() override;
    void Libera() override
    {
        // the rows still coming, whichever connection of this thread they come on
        while (!flussiInCorso.empty())
            flussiInCorso.begin()->second->Trattieni();
    }

private:
    PGconn *connessione() const { return connessionePg(QSqlDatabase::database(m_nomeConnessione, false)); }
    static EErroreDatabase errore(PGconn *c, const PGresult *r) { return errorePg(c, r); }
    // One statement without values as a simple query (DDL and the like).
    void semplice(PGconn *c, const QByteArray &sql, const TLettoreRisultato &lettore, int *righe);

    struct TPreparata {
        QByteArray Nome;
        TDescrizionePg Descrizione;
    };
    QString m_nomeConnessione;
    std::unordered_map<QString, TPreparata> m_preparate;  // nodes stay put while a reader runs
    int m_contatore = 0;
};

void TEsecutorePostgres::semplice(PGconn *c, const QByteArray &sql, const TLettoreRisultato &lettore, int *righe)
{
    liberaConnessione(c);
    ContaIstruzioniSQL();
    TRisultatoPg r(Pq().PQexec(c, sql.constData()));  // several statements allowed
    const ExecStatusType stato = r ? Pq().PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (stato != PGRES_COMMAND_OK && stato != PGRES_TUPLES_OK)
        throw errore(c, r.get());
    if (righe)
        *righe = QByteArray(Pq().PQcmdTuples(r.get())).toInt();
    if (lettore) {
        TRisultatoPostgres risultato(r.get());
        lettore(risultato);
    }
}

void TEsecutorePostgres::Esegui(const QString &testo, bool preparata, const QVariantList &valori, TAzioneSavepoint savepoint,
                                const TLettoreRisultato &lettore, int *righe)
{
    PGconn *c = connessione();
    liberaConnessione(c);
    const QByteArray nomeSp(NomeSavepoint);
    if (!preparata) {
        // DDL may not run inside a pipeline; its savepoint goes first.
        if (savepoint == TAzioneSavepoint::spSposta)
            semplice(c, "release savepoint " + nomeSp + "; savepoint " + nomeSp, {}, nullptr);
        else if (savepoint == TAzioneSavepoint::spPrendi)
            semplice(c, "savepoint " + nomeSp, {}, nullptr);
        semplice(c, testo.toUtf8(), lettore, righe);
        return;
    }
    int numero = 0;
    const QByteArray sql = conSegnaposto(testo, numero);
    if (numero != valori.size())
        throw EErroreDatabase(QStringLiteral("Numero di valori diverso dai segnaposto: ") + testo);
    std::vector<QByteArray> testi(static_cast<size_t>(numero));
    std::vector<const char *> puntatori(static_cast<size_t>(numero));
    std::vector<int> lunghezze(static_cast<size_t>(numero));
    for (int i = 0; i < numero; ++i) {
        bool nullo = false;
        testi[i] = parametro(valori[i], nullo);
        puntatori[i] = nullo ? nullptr : testi[i].constData();
        lunghezze[i] = static_cast<int>(testi[i].size());
    }
    const auto nota = m_preparate.find(testo);
    const bool nuova = nota == m_preparate.end();
    QByteArray nome;
    if (nuova) {
        if (m_preparate.size() >= MassimoIstruzioniPreparate)
            SvuotaCache();
        nome = "redditi_" + QByteArray::number(++m_contatore);
    } else {
        nome = nota->second.Nome;
    }

    if (Pq().PQenterPipelineMode(c) != 1)
        throw errore(c, nullptr);
    int inviate = 0;
    bool inviato = true;
    if (savepoint == TAzioneSavepoint::spSposta) {
        inviato = inviato && Pq().PQsendQueryParams(c, QByteArray("release savepoint " + nomeSp).constData(), 0, nullptr, nullptr,
                                               nullptr, nullptr, 0) == 1;
        ++inviate;
    }
    if (savepoint != TAzioneSavepoint::spNessuna) {
        inviato = inviato && Pq().PQsendQueryParams(c, QByteArray("savepoint " + nomeSp).constData(), 0, nullptr, nullptr, nullptr,
                                               nullptr, 0) == 1;
        ++inviate;
    }
    if (nuova) {
        inviato = inviato && Pq().PQsendPrepare(c, nome.constData(), sql.constData(), numero, nullptr) == 1;
        ++inviate;
    }
    inviato = inviato && Pq().PQsendQueryPrepared(c, nome.constData(), numero, puntatori.data(), lunghezze.data(), nullptr, 0) == 1;
    inviato = inviato && Pq().PQpipelineSync(c) == 1;
    // statements run (a new one's preparation travels with its first run)
    ContaIstruzioniSQL(inviate + 1 - (nuova ? 1 : 0));
    if (!inviato) {
        const EErroreDatabase e = errore(c, nullptr);
        Pq().PQexitPipelineMode(c);
        throw e;
    }

    // The results in the order sent, each followed by a null; then the sync. Rows a reader takes
    // one at a time are read as they come, once the statements before them have answered.
    const bool aFlusso = lettore && !righe;
    std::optional<EErroreDatabase> fallito;
    bool preparataOk = !nuova;
    TRisultatoPg risultato;
    const int attese = inviate + 1;
    for (int i = 0; i < attese; ++i) {
        if (aFlusso && i == attese - 1 && !fallito) {
            TDescrizionePg *descrizione =
                nuova ? &m_preparate.emplace(testo, TPreparata{nome, {}}).first->second.Descrizione : &nota->second.Descrizione;
            Pq().PQsetSingleRowMode(c);  // refused: the rows come in one result, read the same way
            TFlussoPostgres flusso(c, descrizione);
            lettore(flusso);
            flusso.Chiudi();
            return;
        }
        TRisultatoPg r(Pq().PQgetResult(c));
        if (!r) {
            if (!fallito)
                fallito = errore(c, nullptr);
            break;
        }
        const ExecStatusType stato = Pq().PQresultStatus(r.get());
        if (stato == PGRES_FATAL_ERROR || stato == PGRES_NONFATAL_ERROR) {
            if (!fallito)
                fallito = errore(c, r.get());
        } else if (stato == PGRES_PIPELINE_ABORTED) {
            if (!fallito)
                fallito = EErroreDatabase(QStringLiteral("Istruzione non eseguita"));
        } else if (nuova && i == inviate - 1) {
            preparataOk = true;
        } else if (i == attese - 1) {
            risultato = std::move(r);
        }
        while (TRisultatoPg resto{Pq().PQgetResult(c)}) {
        }
        if (Pq().PQstatus(c) == CONNECTION_BAD)
            break;
    }
    if (Pq().PQstatus(c) != CONNECTION_BAD) {
        TRisultatoPg sync(Pq().PQgetResult(c));
        Pq().PQexitPipelineMode(c);
    }
    TDescrizionePg *descrizione = nuova ? nullptr : &nota->second.Descrizione;
    if (preparataOk && nuova)
        descrizione = &m_preparate.emplace(testo, TPreparata{nome, {}}).first->second.Descrizione;
    if (fallito)
        throw *fallito;
    if (!risultato)
        throw errore(c, nullptr);
    // Told before the rows are walked: a reader makes room for them all at once.
    if (righe)
        *righe = QByteArray(Pq().PQcmdTuples(risultato.get())).toInt();
    if (lettore) {
        TRisultatoPostgres r(risultato.get(), descrizione);
        lettore(r);
    }
}

void TEsecutorePostgres::TornaAlSavepoint()
{
    try {
        PGconn *c = connessione();
        liberaConnessione(c);
        ContaIstruzioniSQL();
        TRisultatoPg r(Pq().PQexec(c, QByteArray(QByteArray("rollback to savepoint ") + NomeSavepoint).constData()));
    } catch (const EErroreDatabase &) {
    }
}

void TEsecutorePostgres::SvuotaCache()
{
    if (m_preparate.empty())
        return;
    m_preparate.clear();
    try {
        PGconn *c = connessione();
        liberaConnessione(c);
        if (Pq().PQstatus(c) == CONNECTION_OK && Pq().PQtransactionStatus(c) != PQTRANS_INERROR) {
            ContaIstruzioniSQL();
            TRisultatoPg r(Pq().PQexec(c, "deallocate all"));
        }
    } catch (const EErroreDatabase &) {
    }
}

// "?" outside quoted texts and names becomes "$1", "$2", ...
QByteArray segnapostoFuoriTesti(const QString &testo, int &numero)
{
    QString r;
    r.reserve(testo.size() + 16);
    numero = 0;
    QChar chiusura;
    for (const QChar c : testo) {
        if (!chiusura.isNull()) {
            if (c == chiusura)
                chiusura = QChar();
        } else if (c == u'\'' || c == u'"') {
            chiusura = c;
        } else if (c == u'?') {
            r += QLatin1Char('$') + QString::number(++numero);
            continue;
        }
        r += c;
    }
    return r.toUtf8();
}

} // namespace

QList<QVariantList> EseguiPostgresDiretto(QSqlDatabase &db, const QString &sql, const QVariantList &valori, bool Leggi,
                                          int *Righe)
{
    PGconn *c = connessionePg(db);
    liberaConnessione(c);
    TRisultatoPg r;
    ContaIstruzioniSQL();
    if (!Leggi && valori.isEmpty()) {
        r.reset(Pq().PQexec(c, sql.toUtf8().constData()));
    } else {
        int numero = 0;
        const QByteArray testo = segnapostoFuoriTesti(sql, numero);
        if (numero != valori.size())
            throw EErroreDatabase(QStringLiteral("Numero di valori diverso dai segnaposto: ") + sql);
        std::vector<QByteArray> testi(static_cast<size_t>(numero));
        std::vector<const char *> puntatori(static_cast<size_t>(numero));
        for (int i = 0; i < numero; ++i) {
            bool nullo = false;
            testi[i] = parametro(valori[i], nullo);
            puntatori[i] = nullo ? nullptr : testi[i].constData();
        }
        // One round trip, with no statement left prepared on the server.
        r.reset(Pq().PQexecParams(c, testo.constData(), numero, nullptr, puntatori.data(), nullptr, nullptr, 0));
    }
    const ExecStatusType stato = r ? Pq().PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (stato != PGRES_COMMAND_OK && stato != PGRES_TUPLES_OK)
        throw errorePg(c, r.get());
    if (Righe)
        *Righe = QByteArray(Pq().PQcmdTuples(r.get())).toInt();
    QList<QVariantList> righe;
    if (stato == PGRES_TUPLES_OK) {
        TRisultatoPostgres risultato(r.get());
        const int colonne = Pq().PQnfields(r.get());
        righe.reserve(Pq().PQntuples(r.get()));
        while (risultato.Prossima()) {
            QVariantList riga;
            riga.reserve(colonne);
            for (int i = 0; i < colonne; ++i)
                riga << risultato.Valore(i);
            righe << riga;
        }
    }
    return righe;
}

std::unique_ptr<TEsecutore> TDialettoPostgres::CreaEsecutore(const QString &nomeConnessione) const
{
    return std::make_unique<TEsecutorePostgres>(nomeConnessione);
}
