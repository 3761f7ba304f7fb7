#include "foundation/core/file/portachiavi.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

void attendi(QKeychain::Job &job)
{
    QEventLoop ciclo;
    QObject::connect(&job, &QKeychain::Job::finished, &ciclo, &QEventLoop::quit);
    job.start();
    ciclo.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

bool LeggiPortachiavi(const QString &Servizio, const QString &Chiave, QString &Testo)
{
    QKeychain::ReadPasswordJob job(Servizio);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(Chiave);
    attendi(job);
    if (job.error() != QKeychain::NoError)
        return false;
    Testo = job.textData();
    return true;
}

bool ScriviPortachiavi(const QString &Servizio, const QString &Chiave, const QString &Testo)
{
    QKeychain::WritePasswordJob job(Servizio);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(Chiave);
    job.setTextData(Testo);
    attendi(job);
    return job.error() == QKeychain::NoError;
}
