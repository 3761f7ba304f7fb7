/*
 * Reads, writes and deletes keyring entries by running one QtKeychain job per call and waiting for
 * it to finish, so callers see a plain synchronous result. The job's error is reduced to a
 * TEsitoPortachiavi; the two free functions reduce it further to true or false.
 */
#include "foundation/core/file/portachiavi.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

// Connected before the start, so that the end of the job cannot be missed. Timers and other
// non-input events still run during the wait, so code they trigger may run before this returns;
// there is no time limit here.
void attendiLavoro(QKeychain::Job &job)
{
    QEventLoop ciclo;
    QObject::connect(&job, &QKeychain::Job::finished, &ciclo, &QEventLoop::quit);
    job.start();
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
}

TEsitoPortachiavi esito(QKeychain::Error e)
{
    switch (e) {
    case QKeychain::NoError: return TEsitoPortachiavi::Ok;
    case QKeychain::EntryNotFound: return TEsitoPortachiavi::Assente;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::CouldNotDeleteEntry: return TEsitoPortachiavi::Rifiutato;
    // Any other error lands here as well, not only a missing service.
    default: return TEsitoPortachiavi::NonDisponibile;  // no backend, no service on the session bus
    }
}

class TPortachiaviQt : public TPortachiaviSegreti {
public:
    explicit TPortachiaviQt(QString Servizio) : m_servizio(std::move(Servizio)) {}
    TEsitoPortachiavi Leggi(const QString &Chiave, QString &Valore) override
    {
        QKeychain::ReadPasswordJob job(m_servizio);
        // The job lives on the stack: automatic deletion would delete it a second time.
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(Chiave);
        attendiLavoro(job);
        // On failure Valore keeps what the caller had in it.
        if (job.error() == QKeychain::NoError)
            Valore = job.textData();
        return esito(job.error());
    }
    TEsitoPortachiavi Scrivi(const QString &Chiave, const QString &Valore) override
    {
        QKeychain::WritePasswordJob job(m_servizio);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(Chiave);
        job.setTextData(Valore);
        attendiLavoro(job);
        return esito(job.error());
    }
    TEsitoPortachiavi Elimina(const QString &Chiave) override
    {
        QKeychain::DeletePasswordJob job(m_servizio);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(Chiave);
        attendiLavoro(job);
        // An entry already absent counts as deleted, so deleting twice succeeds both times.
        return job.error() == QKeychain::EntryNotFound ? TEsitoPortachiavi::Ok : esito(job.error());
    }

private:
    QString m_servizio;
};

} // namespace

bool LeggiPortachiavi(const QString &Servizio, const QString &Chiave, QString &Testo)
{
    // A missing entry and a locked keyring both give false; a caller that must tell them apart
    // uses PortachiaviDiSistema.
    return TPortachiaviQt(Servizio).Leggi(Chiave, Testo) == TEsitoPortachiavi::Ok;
}

bool ScriviPortachiavi(const QString &Servizio, const QString &Chiave, const QString &Testo)
{
    return TPortachiaviQt(Servizio).Scrivi(Chiave, Testo) == TEsitoPortachiavi::Ok;
}

std::unique_ptr<TPortachiaviSegreti> PortachiaviDiSistema(const QString &Servizio)
{
    return std::make_unique<TPortachiaviQt>(Servizio);
}
