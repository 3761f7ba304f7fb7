#include "property/core/servizi/impostazioniservizi.h"

#include "foundation/core/messaggi/messaggi.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

const QString ServizioPortachiavi = QStringLiteral("Redditi SP - Servizi immobili");

class TArchivioPortachiavi : public TArchivioImpostazioniServizi {
public:
    bool Leggi(const QString &Chiave, QString &Valore) override
    {
        QKeychain::ReadPasswordJob job(ServizioPortachiavi);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(Chiave);
        attendi(job);
        if (job.error() != QKeychain::NoError)
            return false;
        Valore = job.textData();
        return true;
    }
    bool Scrivi(const QString &Chiave, const QString &Valore) override
    {
        QKeychain::WritePasswordJob job(ServizioPortachiavi);
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(Chiave);
        job.setTextData(Valore);
        attendi(job);
        return job.error() == QKeychain::NoError;
    }

private:
    static void attendi(QKeychain::Job &job)
    {
        QEventLoop ciclo;
        QObject::connect(&job, &QKeychain::Job::finished, &ciclo, &QEventLoop::quit);
        job.start();
        ciclo.exec(QEventLoop::ExcludeUserInputEvents);
    }
};

std::shared_ptr<TArchivioImpostazioniServizi> &archivio()
{
    static std::shared_ptr<TArchivioImpostazioniServizi> a;
    return a;
}

} // namespace

TArchivioImpostazioniServizi::~TArchivioImpostazioniServizi() = default;

void ImpostaArchivioImpostazioniServizi(std::shared_ptr<TArchivioImpostazioniServizi> Archivio)
{
    archivio() = std::move(Archivio);
}

TArchivioImpostazioniServizi &ArchivioImpostazioniServizi()
{
    if (!archivio())
        archivio() = std::make_shared<TArchivioPortachiavi>();
    return *archivio();
}

bool LeggiImpostazioniServizio(const QString &Servizio, const QStringList &Chiavi, QHash<QString, QString> &Valori)
{
    QStringList mancanti;
    for (const QString &chiave : Chiavi) {
        QString valore;
        if (!ArchivioImpostazioniServizi().Leggi(chiave, valore) || valore.trimmed().isEmpty())
            mancanti << chiave;
        else
            Valori.insert(chiave, valore.trimmed());
    }
    if (mancanti.isEmpty())
        return true;
    QStringList righe = {Servizio + QStringLiteral(": servizio non configurato."), QString(),
                         QStringLiteral("Mancano nelle impostazioni dell'installazione (portachiavi di sistema):")};
    for (const QString &m : mancanti)
        righe << QStringLiteral("- ") + m;
    ViewMessaggio(righe, QString(), tmInformazione);
    return false;
}

QString ImpostazioneServizio(const QString &Chiave, const QString &Predefinito)
{
    QString valore;
    if (!ArchivioImpostazioniServizi().Leggi(Chiave, valore) || valore.trimmed().isEmpty())
        return Predefinito;
    return valore.trimmed();
}
