/*
 * Holds the editing state of the settings window and tries the services with it. Construction
 * loads the stored values, ImpostaValore records differences from them in m_digitati, and Salva
 * moves each written entry from there into the saved state. Prova lays the typed values over the
 * store for the length of one call, so the service classes and the reading helpers can work
 * through the usual store access. The outcome is shown to the user and returned as a bool.
 */
#include "property/core/servizi/impostazioniservizimodello.h"

#include "property/core/aliquote/estrattoaliquote.h"
#include "property/core/aliquote/webservicealiquote.h"
#include "property/core/rintraccio/webserviceelencoimmobili.h"

#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"

namespace {

// A municipality that every extract holds (Roma): the smallest real question to the rates service.
const QString ComuneProva = QStringLiteral("H501");
// The longest part of a service's answer shown in a message.
constexpr int LunghezzaRisposta = 300;

// Returns a pointer into the static lists of VociImpostazioni, so it stays valid after the call;
// nullptr when the key belongs to neither service.
const TVoceImpostazione *voce(const QString &Chiave)
{
    for (TServizioOnline s : {TServizioOnline::AliquoteImu, TServizioOnline::RintraccioImmobili})
        for (const TVoceImpostazione &v : VociImpostazioni(s))
            if (v.Chiave == Chiave)
                return &v;
    return nullptr;
}

bool segreta(const QString &Chiave)
{
    const TVoceImpostazione *v = voce(Chiave);
    return v && v->Segreta;
}

// Answers false so that a caller can report and leave in a single return statement.
bool provaFallita(const QString &Servizio, const QString &Motivo)
{
    ViewMessaggio({QStringLiteral("Prova del servizio \"") + Servizio + QStringLiteral("\" non riuscita:"), Motivo}, QString(),
                  tmErrore);
    return false;
}

} // namespace

TImpostazioniServiziModello::TImpostazioniServiziModello()
{
    for (TServizioOnline s : {TServizioOnline::AliquoteImu, TServizioOnline::RintraccioImmobili})
        for (const TVoceImpostazione &v : VociImpostazioni(s)) {
            // A secret does pass through this local variable, but just the fact that it is not
            // blank is remembered. A plain setting that could not be read is kept as an empty
            // text.
            QString valore;
            const bool letto = ArchivioImpostazioniServizi().Leggi(v.Chiave, valore);
            if (!v.Segreta)
                m_salvati.insert(v.Chiave, letto ? valore : QString());
            else if (letto && !valore.trimmed().isEmpty())
                m_segretiSalvati.insert(v.Chiave);
        }
}

QString TImpostazioniServiziModello::Valore(const QString &Chiave) const
{
    // Typed text wins even when empty, so a field that the user has cleared does not jump back to
    // the stored value.
    if (const auto it = m_digitati.constFind(Chiave); it != m_digitati.constEnd())
        return *it;
    const QString salvato = m_salvati.value(Chiave);
    const TVoceImpostazione *v = voce(Chiave);
    // With no SOAP version stored or typed, the window shows "1.2", the first of the choices.
    // m_salvati stays empty, so passing "1.2" to ImpostaValore still counts as a change and Salva
    // writes it.
    if (v && salvato.trimmed().isEmpty() && !v->Scelte.isEmpty())
        return v->Scelte.first();
    return salvato;
}

void TImpostazioniServiziModello::ImpostaValore(const QString &Chiave, const QString &Valore)
{
    // an empty secret keeps the stored one; a value back to what is stored is no change
    if (segreta(Chiave) ? Valore.isEmpty() : Valore == m_salvati.value(Chiave))
        m_digitati.remove(Chiave);
    else
        m_digitati.insert(Chiave, Valore);
}

bool TImpostazioniServiziModello::Salva()
{
    QStringList falliti, chiavi;
    // Walks the entry lists rather than m_digitati, which gives the failures a fixed order and has
    // the service name and caption at hand.
    for (TServizioOnline s : {TServizioOnline::AliquoteImu, TServizioOnline::RintraccioImmobili})
        for (const TVoceImpostazione &v : VociImpostazioni(s)) {
            const auto it = m_digitati.constFind(v.Chiave);
            if (it == m_digitati.constEnd())
                continue;
            const QString valore = it->trimmed();
            // A refusal does not stop the loop: the other settings are still tried, and the
            // refused one stays in m_digitati, so Modificato() remains true and Salva can be
            // called again.
            if (!ArchivioImpostazioniServizi().Scrivi(v.Chiave, valore)) {
                falliti << QStringLiteral("- ") + NomeServizio(s) + QStringLiteral(": ") + v.Caption;
                chiavi << v.Chiave;
                continue;
            }
            if (!v.Segreta)
                m_salvati.insert(v.Chiave, valore);
            else if (!valore.isEmpty())
                m_segretiSalvati.insert(v.Chiave);
            // Comes last because it invalidates the iterator; the trimmed value was copied out of
            // it earlier.
            m_digitati.remove(v.Chiave);
        }
    if (falliti.isEmpty())
        return true;
    QStringList righe = {QStringLiteral("Alcune impostazioni dei servizi non sono state salvate:")};
    righe << falliti << QString()
          << QStringLiteral("Il portachiavi di sistema non è raggiungibile o ha rifiutato la scrittura; le altre impostazioni "
                            "sono salvate. Riprovare con il portachiavi sbloccato.");
    ViewMessaggioDettaglioTecnico(righe, QStringList{QStringLiteral("Chiavi non scritte:")} + chiavi);
    return false;
}

bool TImpostazioniServiziModello::Prova(TServizioOnline Servizio)
{
    QHash<QString, QString> valori;
    // Trimmed as Salva does, so the trial uses the same text that would be stored.
    for (auto it = m_digitati.constBegin(); it != m_digitati.constEnd(); ++it)
        valori.insert(it.key(), it.value().trimmed());
    // Must be a named local: it lives until the trial in the return statement has finished, and
    // its destructor restores the previous store even if an exception passes through.
    const TImpostazioniServiziProvvisorie provvisorie(valori);
    return Servizio == TServizioOnline::AliquoteImu ? provaAliquote() : provaRintraccio();
}

bool TImpostazioniServiziModello::provaAliquote()
{
    using namespace impostazioni;
    const QString servizio = NomeServizio(TServizioOnline::AliquoteImu);
    QHash<QString, QString> v;
    if (!LeggiImpostazioniServizio(servizio, {AliquoteIndirizzo, AliquoteNamespace, AliquoteUtente, AliquotePassword}, v))
        return false;
    // The wait window is closed before a result message on each path below. The service object was
    // given its raw pointer, so make no further calls on it after FreeWaitForm.
    std::unique_ptr<TWaitForm> attesa = CreateWaitForm(QStringLiteral("Prova del servizio delle aliquote IMU in corso..."));
    TWebServiceAliquote ws(attesa.get());
    QString risposta;
    try {
        risposta = ws.EstrattoXmlAliquoteImu(v.value(AliquoteUtente), v.value(AliquotePassword),
                                             AnnoEstrattoAliquote, QString(), ComuneProva);
    } catch (const EEccezione &e) {
        FreeWaitForm(attesa);
        ViewMessaggioDettaglioTecnico({QStringLiteral("Prova del servizio \"") + servizio + QStringLiteral("\" non riuscita:"),
                                       e.MessaggioUtente()},
                                      {e.DettaglioTecnico()});
        return false;
    }
    FreeWaitForm(attesa);
    // The service can also refuse with ordinary text, without an exception. The first seven
    // characters are compared without regard to case, so "Errore: utente" is a failure too; at
    // most 300 characters of the answer are shown.
    if (risposta.left(7).compare(QLatin1String("ERRORE:"), Qt::CaseInsensitive) == 0)
        return provaFallita(servizio, QStringLiteral("il servizio ha risposto \"") + risposta.left(LunghezzaRisposta) + u'"');
    ViewMessaggio({QStringLiteral("Prova del servizio \"") + servizio + QStringLiteral("\" riuscita:"),
                   QStringLiteral("il servizio risponde all'utente indicato.")},
                  QString(), tmInformazione);
    return true;
}

bool TImpostazioniServiziModello::provaRintraccio()
{
    using namespace impostazioni;
    const QString servizio = NomeServizio(TServizioOnline::RintraccioImmobili);
    QHash<QString, QString> v;
    // The search keys are not required here, so this trial can succeed while
    // RintraccioChiaveRicerca or RintraccioChiaveClienteCodice is still unset.
    if (!LeggiImpostazioniServizio(servizio,
                                   {RintraccioIndirizzo, RintraccioNamespace, RintraccioChiaveConteggio,
                                    RintraccioIndirizzoCrediti, RintraccioIdentitaCliente},
                                   v))
        return false;
    const QString cliente = v.value(RintraccioIdentitaCliente);
    std::unique_ptr<TWaitForm> attesa = CreateWaitForm(QStringLiteral("Prova del servizio di rintraccio immobili in corso..."));
    TWebServiceElencoImmobili ws(attesa.get());
    int usati = 0, acquistati = 0;
    bool trovato = false;
    QString motivo;
    // The chain stops at the first step that fails, and motivo stays empty when all four succeed,
    // which is the test made after the wait window closes.
    if (!ws.CheckConnection())
        motivo = QStringLiteral("il servizio non conferma la connessione.");
    else if (!ws.CheckVersion(QStringLiteral("1.0.0.0")))
        motivo = QStringLiteral("il servizio non accetta la versione del programma.");
    else if (!ws.ConteggioRintraccioImmobiliTrevano(cliente, usati))
        motivo = QStringLiteral("il conteggio delle ricerche del cliente non è riuscito.");
    else if (!GetConteggioCodiceCliente(cliente, acquistati, trovato))
        motivo = QStringLiteral("l'elenco dei crediti non è stato letto.");
    FreeWaitForm(attesa);
    if (!motivo.isEmpty())
        return provaFallita(servizio, motivo);
    // A client absent from the credit list is still a successful trial: the list was read, and the
    // message says so in place of the two counts.
    ViewMessaggio({QStringLiteral("Prova del servizio \"") + servizio + QStringLiteral("\" riuscita:"),
                   QStringLiteral("il servizio risponde con le chiavi indicate."),
                   trovato ? QStringLiteral("Ricerche acquistate: %1, usate: %2.").arg(acquistati).arg(usati)
                           : QStringLiteral("Il cliente non è nell'elenco dei crediti del servizio.")},
                  QString(), tmInformazione);
    return true;
}
