// Statements of the embedded archives straight through SQLite's own interface, on the connection
// Qt opened: prepared once and kept with its columns' description, values bound as they are, rows read
// without a copy per row.
// Statements are reset after each run and finalized before the connection changes (SvuotaCache),
// so the connection never holds one still running when it commits or closes.

#include "database/core/dialetti/dialettosqlite.h"
#include "database/core/connessione/erroredb.h"
#include "database/core/connessione/monitorsql.h"
#include "database/core/dialetti/esecutore.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr qsizetype MassimoIstruzioniSQLite = 64;

// A statement kept prepared, with its columns described at its first read (they do not change
// while it is kept: DDL empties the cache). A reader of its rows may run other statements, the
// same text too (it then gets a statement of its own) and DDL (the cache lets it go; it is
// finalized when its run ends).
struct TIstruzioneSQLite {
    explicit TIstruzioneSQLite(sqlite3_stmt *s) : S(s) {}
    ~TIstruzioneSQLite() { sqlite3_finalize(S); }
    TIstruzioneSQLite(const TIstruzioneSQLite &) = delete;
    TIstruzioneSQLite &operator=(const TIstruzioneSQLite &) = delete;
    sqlite3_stmt *S = nullptr;
    QList<TColonnaDb> Colonne;
    bool Descritte = false;
    bool InUso = false;
};

class TRisultatoSQLite : public TRisultato {
public:
    explicit TRisultatoSQLite(TIstruzioneSQLite &i) : m_i(i), m_s(i.S) {}
    const QList<TColonnaDb> &Colonne() override
    {
        if (!m_i.Descritte) {
            for (int i = 0; i < sqlite3_column_count(m_s); ++i) {
                const char *dichiarato = sqlite3_column_decltype(m_s, i);
                m_i.Colonne << DescriviTipoDichiarato(QString::fromUtf8(sqlite3_column_name(m_s, i)),
                                                      dichiarato ? QString::fromUtf8(dichiarato) : QString());
            }
            m_i.Descritte = true;
        }
        return m_i.Colonne;
    }
    bool Prossima() override
    {
        if (m_finito)
            return false;
        const int rc = sqlite3_step(m_s);
        if (rc == SQLITE_ROW)
            return true;
        m_finito = true;
        if (rc != SQLITE_DONE)
            throw EErroreDatabase::DalDriver(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_s))),
                                             QString::number(sqlite3_extended_errcode(sqlite3_db_handle(m_s))));
        return false;
    }
    QVariant Valore(int i) const override
    {
        switch (sqlite3_column_type(m_s, i)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_s, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_s, i));
        case SQLITE_TEXT:
            return QVariant(QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(m_s, i)),
                                    sqlite3_column_bytes16(m_s, i) / 2));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_s, i)), sqlite3_column_bytes(m_s, i)));
        default:
            return QVariant();
        }
    }
private:
    TIstruzioneSQLite &m_i;
    sqlite3_stmt *m_s;
    bool m_finito = false;
};

class TEsecutoreSQLite : public TEsecutore {
public:
    TEsecutoreSQLite(const TDialetto &dialetto, QString nomeConnessione)
        : m_dialetto(dialetto), m_nomeConnessione(std::move(nomeConnessione))
    {
    }
    ~TEsecutoreSQLite() override { SvuotaCache(); }
    void Esegui(const QString &testo, bool preparata, const QVariantList &valori, TAzioneSavepoint savepoint,
                const TLettoreRisultato &lettore, int *righe) override;
    void TornaAlSavepoint() override
    {
        if (sqlite3 *h = connessione())
            sqlite3_exec(h, "rollback to savepoint redditi_sp", nullptr, nullptr, nullptr);
    }
    void SvuotaCache() override
    {
        m_cache.clear();
        m_ordine.clear();
        m_h = nullptr;  // the connection may change: asked again
    }

private:
    sqlite3 *connessione()
    {
        if (m_h)
            return m_h;
        const QVariant v = QSqlDatabase::database(m_nomeConnessione, false).driver()->handle();
        if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
            throw EErroreDatabase(QStringLiteral("Connessione SQLite non disponibile"));
        m_h = *static_cast<sqlite3 *const *>(v.constData());
        return m_h;
    }
    EErroreDatabase errore() const
    {
        return EErroreDatabase::DalDriver(QString::fromUtf8(sqlite3_errmsg(m_h)),
                                          QString::number(sqlite3_extended_errcode(m_h)));
    }
    sqlite3_stmt *prepara(const QString &testo)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare16_v2(m_h, testo.utf16(), static_cast<int>(testo.size() * 2), &s, nullptr) != SQLITE_OK) {
            sqlite3_finalize(s);
            throw errore();
        }
        return s;
    }
    // Binds every parameter of s; the texts and bytes stay in Vivi (not copied) until the run ends.
    void lega(sqlite3_stmt *s, const QVariantList &valori, std::vector<QVariant> &Vivi);
    void passo(TIstruzioneSQLite &i, const TLettoreRisultato &lettore, int *righe);

    const TDialetto &m_dialetto;
    QString m_nomeConnessione;
    sqlite3 *m_h = nullptr;
    std::unordered_map<QString, std::shared_ptr<TIstruzioneSQLite>> m_cache;
    QStringList m_ordine;
};

void TEsecutoreSQLite::lega(sqlite3_stmt *s, const QVariantList &valori, std::vector<QVariant> &Vivi)
{
    // Every parameter is bound at each run: none keeps a value of the run before.
    if (valori.size() != sqlite3_bind_parameter_count(s))
        throw EErroreDatabase(QStringLiteral("Numero di valori diverso dai segnaposto: ") +
                              QString::fromUtf8(sqlite3_sql(s)));
    Vivi.reserve(static_cast<size_t>(valori.size()));
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant &v = Vivi.emplace_back(m_dialetto.ValorePerDriver(valori[i]));
        const int p = i + 1;
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(s, p);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(s, p, v.toLongLong());
                break;
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(s, p, static_cast<sqlite3_int64>(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(s, p, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
                rc = sqlite3_bind_blob(s, p, b.constData(), static_cast<int>(b.size()), SQLITE_STATIC);
                break;
            }
            case QMetaType::QString: {
                const QString &t = *static_cast<const QString *>(v.constData());
                rc = sqlite3_bind_text16(s, p, t.utf16(), static_cast<int>(t.size() * 2), SQLITE_STATIC);
                break;
            }
            default: {
                const QString t = v.toString();
                rc = sqlite3_bind_text16(s, p, t.utf16(), static_cast<int>(t.size() * 2), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw errore();
    }
}

void TEsecutoreSQLite::passo(TIstruzioneSQLite &i, const TLettoreRisultato &lettore, int *righe)
{
    if (lettore) {
        // Rows not read are left: a change is made whole by the first step.
        TRisultatoSQLite r(i);
        lettore(r);
    } else {
        const int rc = sqlite3_step(i.S);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw errore();
    }
    if (righe)
        *righe = sqlite3_changes(sqlite3_db_handle(i.S));
}

void TEsecutoreSQLite::Esegui(const QString &testo, bool preparata, const QVariantList &valori, TAzioneSavepoint savepoint,
                              const TLettoreRisultato &lettore, int *righe)
{
    // The process's private in-memory stores are not databases it sends statements to.
    const char *file = sqlite3_db_filename(connessione(), "main");
    if (file && *file)
        ContaIstruzioniSQL();
    if (savepoint != TAzioneSavepoint::spNessuna &&
        sqlite3_exec(m_h, savepoint == TAzioneSavepoint::spPrendi ? "savepoint redditi_sp" : "release savepoint redditi_sp; savepoint redditi_sp",
                     nullptr, nullptr, nullptr) != SQLITE_OK)
        throw errore();
    if (!preparata) {
        TIstruzioneSQLite i(prepara(testo));
        passo(i, lettore, righe);
        return;
    }
    std::shared_ptr<TIstruzioneSQLite> i;
    if (const auto trovata = m_cache.find(testo); trovata != m_cache.end()) {
        i = trovata->second;
    } else {
        i = std::make_shared<TIstruzioneSQLite>(prepara(testo));
        if (m_ordine.size() >= MassimoIstruzioniSQLite)
            m_cache.erase(m_ordine.takeFirst());
        m_ordine << testo;
        m_cache.emplace(testo, i);
    }
    if (i->InUso)  // run again by the reader of its own rows
        i = std::make_shared<TIstruzioneSQLite>(prepara(testo));
    i->InUso = true;
    std::vector<QVariant> vivi;
    try {
        lega(i->S, valori, vivi);
        passo(*i, lettore, righe);
    } catch (...) {
        sqlite3_reset(i->S);
        sqlite3_clear_bindings(i->S);
        i->InUso = false;
        throw;
    }
    sqlite3_reset(i->S);
    i->InUso = false;
}

} // namespace

std::unique_ptr<TEsecutore> TDialettoSQLite::CreaEsecutore(const QString &nomeConnessione) const
{
    return std::make_unique<TEsecutoreSQLite>(*this, nomeConnessione);
}
