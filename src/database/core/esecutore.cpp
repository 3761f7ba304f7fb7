#include "database/core/esecutore.h"

#include "database/core/erroredb.h"

#include <QSqlQuery>

#include <memory>

namespace {

constexpr qsizetype MassimoIstruzioniInCache = 64;

class TRisultatoQt : public TRisultato {
public:
    TRisultatoQt(QSqlQuery &q, const TDialetto &dialetto) : m_q(q), m_dialetto(dialetto) {}
    const QList<TColonnaDb> &Colonne() override
    {
        if (!m_descritte) {
            m_colonne = m_dialetto.DescriviRisultato(m_q);
            m_descritte = true;
        }
        return m_colonne;
    }
    bool Prossima() override { return m_q.next(); }
    QVariant Valore(int i) const override { return m_q.value(i); }

private:
    QSqlQuery &m_q;
    const TDialetto &m_dialetto;
    QList<TColonnaDb> m_colonne;
    bool m_descritte = false;
};

QString comandoSavepoint(TAzioneSavepoint azione)
{
    const QString nome = QString::fromLatin1(NomeSavepoint);
    switch (azione) {
    case TAzioneSavepoint::spPrendi:
        return QStringLiteral("savepoint ") + nome;
    case TAzioneSavepoint::spSposta:
        return QStringLiteral("release savepoint ") + nome + QStringLiteral("; savepoint ") + nome;
    default:
        return QString();
    }
}

} // namespace

TRisultato::~TRisultato() = default;
TEsecutore::~TEsecutore() = default;

TEsecutoreQt::TEsecutoreQt(const TDialetto &dialetto, QString nomeConnessione)
    : m_dialetto(dialetto), m_nomeConnessione(std::move(nomeConnessione))
{
}

TEsecutoreQt::~TEsecutoreQt()
{
    SvuotaCache();
}

void TEsecutoreQt::SvuotaCache()
{
    qDeleteAll(m_cache);
    m_cache.clear();
    m_ordine.clear();
}

QSqlQuery &TEsecutoreQt::istruzione(const QString &testo)
{
    if (QSqlQuery *q = m_cache.value(testo))
        return *q;
    auto q = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_nomeConnessione, false));
    q->setForwardOnly(true);
    if (!q->prepare(testo))
        throw EErroreDatabase(q->lastError());
    if (m_ordine.size() >= MassimoIstruzioniInCache)
        delete m_cache.take(m_ordine.takeFirst());
    m_ordine << testo;
    return *m_cache.insert(testo, q.release()).value();
}

void TEsecutoreQt::Esegui(const QString &testo, bool preparata, const QVariantList &valori, TAzioneSavepoint savepoint,
                          const TLettoreRisultato &lettore, int *righe)
{
    if (savepoint != TAzioneSavepoint::spNessuna) {
        QSqlDatabase db = QSqlDatabase::database(m_nomeConnessione, false);
        EseguiDiretto(db, comandoSavepoint(savepoint));
    }
    if (!preparata) {
        QSqlQuery q(QSqlDatabase::database(m_nomeConnessione, false));
        q.setForwardOnly(true);
        if (!q.exec(testo))
            throw EErroreDatabase(q.lastError());
        if (righe)
            *righe = q.numRowsAffected();
        if (lettore) {
            TRisultatoQt r(q, m_dialetto);
            lettore(r);
        }
        return;
    }
    QSqlQuery &q = istruzione(testo);
    for (qsizetype i = 0; i < valori.size(); ++i)
        q.bindValue(static_cast<int>(i), m_dialetto.ValorePerDriver(valori[i]));
    if (!q.exec()) {
        const QSqlError errore = q.lastError();
        q.finish();
        throw EErroreDatabase(errore);
    }
    try {
        if (righe)
            *righe = q.numRowsAffected();
        if (lettore) {
            TRisultatoQt r(q, m_dialetto);
            lettore(r);
        }
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
}

void TEsecutoreQt::TornaAlSavepoint()
{
    QSqlQuery annulla(QSqlDatabase::database(m_nomeConnessione, false));
    annulla.exec(QStringLiteral("rollback to savepoint ") + QString::fromLatin1(NomeSavepoint));
}

std::unique_ptr<TEsecutore> TDialetto::CreaEsecutore(const QString &nomeConnessione) const
{
    return std::make_unique<TEsecutoreQt>(*this, nomeConnessione);
}
