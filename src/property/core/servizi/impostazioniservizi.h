#pragma once
// The installation settings of the rates service and of the property search (addresses,
// namespaces, accounts, the provider's keys): kept in the system keyring (QtKeychain, no plain-text
// fallback), never in the repository or the log. A command that finds one missing says which and
// does nothing. Tests install an archive of their own.

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class TArchivioImpostazioniServizi {
public:
    virtual ~TArchivioImpostazioniServizi();
    // The value of the setting; false when it is not there (or the keyring cannot be read).
    virtual bool Leggi(const QString &Chiave, QString &Valore) = 0;
    virtual bool Scrivi(const QString &Chiave, const QString &Valore) = 0;
};

// nullptr restores the keyring.
void ImpostaArchivioImpostazioniServizi(std::shared_ptr<TArchivioImpostazioniServizi> Archivio);
TArchivioImpostazioniServizi &ArchivioImpostazioniServizi();

// The names of the settings.
namespace impostazioni {
// Rates service.
inline const QString AliquoteIndirizzo = QStringLiteral("AliquoteImu/Indirizzo");
inline const QString AliquoteNamespace = QStringLiteral("AliquoteImu/Namespace");
inline const QString AliquoteUtente = QStringLiteral("AliquoteImu/Utente");
inline const QString AliquotePassword = QStringLiteral("AliquoteImu/Password");
// Property search.
inline const QString RintraccioIndirizzo = QStringLiteral("RintraccioImmobili/Indirizzo");
inline const QString RintraccioNamespace = QStringLiteral("RintraccioImmobili/Namespace");
// "1.1" or "1.2" (the default).
inline const QString RintraccioVersioneSoap = QStringLiteral("RintraccioImmobili/VersioneSoap");
inline const QString RintraccioChiaveRicerca = QStringLiteral("RintraccioImmobili/ChiaveRicerca");
inline const QString RintraccioChiaveConteggio = QStringLiteral("RintraccioImmobili/ChiaveConteggio");
inline const QString RintraccioChiaveClienteCodice = QStringLiteral("RintraccioImmobili/ChiaveRicercaCodiceCliente");
inline const QString RintraccioIndirizzoCrediti = QStringLiteral("RintraccioImmobili/IndirizzoCrediti");
inline const QString RintraccioIdentitaCliente = QStringLiteral("RintraccioImmobili/IdentitaCliente");
inline const QString RintraccioContatto = QStringLiteral("RintraccioImmobili/Contatto");
} // namespace impostazioni

// The settings of a service as the window of the settings shows them: the key, its caption, and
// whether it is a secret (never read back into a window) or a choice among Scelte.
enum class TServizioOnline : quint8 { AliquoteImu, RintraccioImmobili };
struct TVoceImpostazione {
    QString Chiave, Caption;
    bool Segreta = false;
    QStringList Scelte;  // not empty: the value is one of these (the first when unset)
};
QString NomeServizio(TServizioOnline Servizio);
const QList<TVoceImpostazione> &VociImpostazioni(TServizioOnline Servizio);
// The caption of a setting's key (the key itself when it is no setting of the services).
QString CaptionImpostazione(const QString &Chiave);

// For the life of the object the settings read are Valori where they hold the key, the store's
// otherwise; writes go to Valori. A service can so be tried with values not saved yet.
class TImpostazioniServiziProvvisorie {
public:
    explicit TImpostazioniServiziProvvisorie(QHash<QString, QString> Valori);
    ~TImpostazioniServiziProvvisorie();
    TImpostazioniServiziProvvisorie(const TImpostazioniServiziProvvisorie &) = delete;
    TImpostazioniServiziProvvisorie &operator=(const TImpostazioniServiziProvvisorie &) = delete;

private:
    std::shared_ptr<TArchivioImpostazioniServizi> m_precedente;
};

// Reads the settings Chiavi into Valori. When one is missing or empty, shows which (under the
// title of the service Servizio) and answers false.
bool LeggiImpostazioniServizio(const QString &Servizio, const QStringList &Chiavi, QHash<QString, QString> &Valori);
// A setting that may be missing; Predefinito when it is.
QString ImpostazioneServizio(const QString &Chiave, const QString &Predefinito = {});
