/*
 * Keeps one process-wide settings store behind archivio(), which the reading helpers reach through
 * ArchivioImpostazioniServizi(). The keyring store is created on first use, unless another one was
 * installed before. A temporary overlay can be put on top of the current store and is taken off by
 * its destructor. The two static lists of entries supply the captions used when missing settings
 * are reported.
 */
#include "property/core/servizi/impostazioniservizi.h"

#include "foundation/core/file/portachiavi.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"

namespace {

// Part of the address of each stored value: with a different text here, the values already saved
// in the keyring would no longer be found.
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
    // A static inside the function exists from the first call, so the store can be used whatever
    // the initialisation order of other globals.
    static std::shared_ptr<TArchivioImpostazioniServizi> a;
    return a;
}

// The values given over the store in use.
class TArchivioSovrapposto : public TArchivioImpostazioniServizi {
public:
    TArchivioSovrapposto(std::shared_ptr<TArchivioImpostazioniServizi> Sotto, QHash<QString, QString> Valori)
        : m_sotto(std::move(Sotto)), m_valori(std::move(Valori))
    {
    }
    bool Leggi(const QString &Chiave, QString &Valore) override
    {
        // A key held here hides the store even when its value is empty. If Valori maps
        // AliquoteUtente to an empty text, Leggi answers true with that text, and
        // LeggiImpostazioniServizio then lists the user as missing instead of taking the stored
        // one.
        if (const auto it = m_valori.constFind(Chiave); it != m_valori.constEnd()) {
            Valore = *it;
            return true;
        }
        // Needs a non-null m_sotto; the constructor of TImpostazioniServiziProvvisorie sees to
        // that.
        return m_sotto->Leggi(Chiave, Valore);
    }
    bool Scrivi(const QString &Chiave, const QString &Valore) override
    {
        // Stays in memory and is lost with the overlay; the store below is not touched.
        m_valori.insert(Chiave, Valore);
        return true;
    }

private:
    std::shared_ptr<TArchivioImpostazioniServizi> m_sotto;
    QHash<QString, QString> m_valori;
};

} // namespace

TArchivioImpostazioniServizi::~TArchivioImpostazioniServizi() = default;

void ImpostaArchivioImpostazioniServizi(std::shared_ptr<TArchivioImpostazioniServizi> Archivio)
{
    archivio() = std::move(Archivio);
}

TArchivioImpostazioniServizi &ArchivioImpostazioniServizi()
{
    // Also covers a store reset to nullptr: the next access builds the keyring one again. The
    // reference returned is good while that store stays installed, so ask for it anew instead of
    // keeping it.
    if (!archivio())
        archivio() = std::make_shared<TArchivioPortachiavi>();
    return *archivio();
}

QString NomeServizio(TServizioOnline Servizio)
{
    return Servizio == TServizioOnline::AliquoteImu ? QStringLiteral("Aliquote IMU") : QStringLiteral("Rintraccio immobili");
}

const QList<TVoceImpostazione> &VociImpostazioni(TServizioOnline Servizio)
{
    using namespace impostazioni;
    // Static, so addresses of the elements stay valid for the whole run; the settings model keeps
    // pointers to them while it works. Omitted trailing fields mean not secret and no fixed
    // choices.
    static const QList<TVoceImpostazione> aliquote = {
        {AliquoteIndirizzo, QStringLiteral("Indirizzo del servizio")},
        {AliquoteNamespace, QStringLiteral("Namespace del servizio")},
        {AliquoteUtente, QStringLiteral("Utente")},
        {AliquotePassword, QStringLiteral("Password"), true},
    };
    static const QList<TVoceImpostazione> rintraccio = {
        {RintraccioIndirizzo, QStringLiteral("Indirizzo del servizio")},
        {RintraccioNamespace, QStringLiteral("Namespace del servizio")},
        {RintraccioVersioneSoap, QStringLiteral("Versione SOAP"), false, {QStringLiteral("1.2"), QStringLiteral("1.1")}},
        {RintraccioIdentitaCliente, QStringLiteral("Identità del cliente (partita IVA)")},
        {RintraccioChiaveRicerca, QStringLiteral("Chiave della ricerca"), true},
        {RintraccioChiaveConteggio, QStringLiteral("Chiave del conteggio"), true},
        {RintraccioChiaveClienteCodice, QStringLiteral("Chiave della ricerca per codice cliente"), true},
        {RintraccioIndirizzoCrediti, QStringLiteral("Indirizzo dell'elenco dei crediti")},
        {RintraccioContatto, QStringLiteral("Contatto per attivare il servizio")},
    };
    return Servizio == TServizioOnline::AliquoteImu ? aliquote : rintraccio;
}

QString CaptionImpostazione(const QString &Chiave)
{
    for (TServizioOnline s : {TServizioOnline::AliquoteImu, TServizioOnline::RintraccioImmobili})
        for (const TVoceImpostazione &v : VociImpostazioni(s))
            if (v.Chiave == Chiave)
                return v.Caption;
    return Chiave;
}

TImpostazioniServiziProvvisorie::TImpostazioniServiziProvvisorie(QHash<QString, QString> Valori)
{
    // Without this call m_precedente could be null, and the first key not found in the overlay
    // would dereference it.
    ArchivioImpostazioniServizi();  // the store in use exists
    m_precedente = archivio();
    archivio() = std::make_shared<TArchivioSovrapposto>(m_precedente, std::move(Valori));
}

TImpostazioniServiziProvvisorie::~TImpostazioniServiziProvvisorie()
{
    // Puts back the store seen at construction, so nested objects must end in reverse order of
    // creation.
    archivio() = std::move(m_precedente);
}

bool LeggiImpostazioniServizio(const QString &Servizio, const QStringList &Chiavi, QHash<QString, QString> &Valori)
{
    QStringList mancanti;
    for (const QString &chiave : Chiavi) {
        QString valore;
        // A value made of spaces counts as missing. The loop goes on after a gap, so that one
        // message can name them all, and Valori receives the settings found even when the answer
        // is false.
        if (!ArchivioImpostazioniServizi().Leggi(chiave, valore) || valore.trimmed().isEmpty())
            mancanti << chiave;
        else
            Valori.insert(chiave, valore.trimmed());
    }
    if (mancanti.isEmpty())
        return true;
    QStringList righe = {Servizio + QStringLiteral(": servizio non configurato."), QString(),
                         QStringLiteral("Mancano nelle impostazioni dei servizi:")};
    for (const QString &m : mancanti)
        righe << QStringLiteral("- ") + CaptionImpostazione(m);
    righe << QString() << QStringLiteral("Si impostano da \"Strumenti\" > \"Servizi\".");
    QStringList tecnico = {QStringLiteral("Chiavi mancanti nel portachiavi di sistema:")};
    tecnico << mancanti;
    ViewMessaggioDettaglioTecnico(righe, tecnico, QString(), tmInformazione);
    return false;
}

QString ImpostazioneServizio(const QString &Chiave, const QString &Predefinito)
{
    QString valore;
    // Same rule as above: blank text gives Predefinito, and other values come back trimmed.
    if (!ArchivioImpostazioniServizi().Leggi(Chiave, valore) || valore.trimmed().isEmpty())
        return Predefinito;
    return valore.trimmed();
}
