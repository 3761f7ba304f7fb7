#include "property/core/servizi/impostazioniservizi.h"

#include "foundation/core/file/portachiavi.h"
#include "foundation/core/messaggi/messaggi.h"

namespace {

const QString ServizioPortachiavi = QStringLiteral("Redditi SP - Servizi immobili");

class TArchivioPortachiavi : public TArchivioImpostazioniServizi {
public:
    bool Leggi(const QString &Chiave, QString &Valore) override
    {
        return LeggiPortachiavi(ServizioPortachiavi, Chiave, Valore);
    }
    bool Scrivi(const QString &Chiave, const QString &Valore) override
    {
        return ScriviPortachiavi(ServizioPortachiavi, Chiave, Valore);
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
