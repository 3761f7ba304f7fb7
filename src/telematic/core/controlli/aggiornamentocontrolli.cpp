/*
 * Decides whether the installed control modules lag behind the published ones and opens the window
 * that updates them. ScaricaElenchiControlli takes the two list addresses and the excluded codes
 * from the settings text, then fetches the lists into the control-modules folder. The start-up
 * check goes through the modules list, pairs a module with its index entry and its row of the
 * controls table, and lets ControlloDaAggiornare judge them together with the archives on disk.
 * That check only reads the table; OpenAggiornamentoControlliTelematiciForm takes the locks and
 * hands the open table to the window.
 */
#include "telematic/core/controlli/aggiornamentocontrolli.h"

#include "app/core/avvio/aggiornamento.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/resinfo.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/formati/inifile.h"
#include "foundation/core/sistema/internet.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/configurazione/prgconf.h"
#include "telematic/core/controlli/aggctrltelem.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/controlli/regolecontrolli.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString SitoAgenzia = QStringLiteral("Sito: Controlli telematici - Agenzia delle Entrate");

// A column that FindField does not find gives an empty text, so a table lacking "impronte" yields
// a row without digests, and its archives then fail the comparison in ControlloDaAggiornare.
QString campoRiga(const TDataSet &d, const char *nome)
{
    const int i = d.FindField(QLatin1String(nome));
    return i < 0 ? QString() : d.Valore(i).toString();
}

// The name is validated before it is joined to the folder, and a refused name counts as absent.
// The two texts are simply joined, so the folder must already end with its separator.
bool archivioPresente(const QString &cartella, const QString &nome)
{
    return NomeFileJarValido(nome) && QFileInfo::exists(cartella + nome);
}

// The size the server announces for an allowed address differs from the local archive's.
bool dimensioneDiversa(const QString &url, const QString &locale)
{
    // An empty or refused address says nothing about the archive: it counts as "not different" and
    // no request is sent.
    if (url.isEmpty() || !IndirizzoControlloConsentito(url))
        return false;
    const qint64 remota = GetDimensioneFileURL(url, true);
    // Zero or a negative size is no evidence of a change: remota = 0 gives false whatever the
    // local size, while 5000 against a local 4800 gives true.
    return remota > 0 && remota != QFileInfo(locale).size();
}

void informaControlli(const QStringList &righe)
{
    ViewMessaggio(righe, QString(), tmInformazione);
}

void rifiutaIndirizzo(const QString &url)
{
    informaControlli({QStringLiteral("Indirizzo non consentito:"), url,
             QStringLiteral("I controlli telematici si scaricano solo in https dai siti consentiti.")});
}

// Deletes the local copy and downloads the list; its lines, or nothing after a failure.
std::optional<QStringList> scaricaElenco(const QString &url, const QString &locale, bool messaggi,
                                         const std::function<void(const QString &)> &stato)
{
    // Destination and address are tested before the local copy is touched, so a refused address
    // leaves the earlier list on disk.
    if (locale.isEmpty() || !IndirizzoControlloConsentito(url)) {
        if (messaggi)
            rifiutaIndirizzo(url);
        return std::nullopt;
    }
    if (stato)
        stato(QStringLiteral("Download file \"") + QFileInfo(locale).fileName() + QStringLiteral("\" in corso..."));
    QFile::remove(locale);
    if (!GetInetFileURL(url, locale, {}, {SitoAgenzia}, true))
        return std::nullopt;
    return LeggiElenco(locale);
}

} // namespace

QString UrlGestioneControlliTelematici()
{
    return HostAggiornamenti() + QStringLiteral("uptxt/GestioneControlliTelematici.txt");
}

TRigaControlli LeggiRigaControlli(const TDataSet &Tabella)
{
    TRigaControlli r;
    r.Codice = campoRiga(Tabella, "key1");
    r.Descrizione = campoRiga(Tabella, "descrizione");
    r.NomeJar = campoRiga(Tabella, "nomejar");
    r.ClasseControllo = campoRiga(Tabella, "classecontrollo");
    r.ClasseVisualizza = campoRiga(Tabella, "classevisualizza");
    r.DataPubblica = campoRiga(Tabella, "datapubblica");
    r.Versione = campoRiga(Tabella, "versione");
    r.DataVersione = campoRiga(Tabella, "dataversione");
    r.Impronte = campoRiga(Tabella, "impronte");
    return r;
}

// Locate moves the dataset and LeggiRigaControlli then reads the current record, so the caller's
// position changes. A closed dataset gives the same answer as an unknown code, which
// ControlloDaAggiornare takes as a module to update.
std::optional<TRigaControlli> CercaRigaControlli(TDataSet &Tabella, const QString &Codice)
{
    if (!Tabella.Active() || !Tabella.Locate({QStringLiteral("key1")}, {Codice}, true))
        return std::nullopt;
    return LeggiRigaControlli(Tabella);
}

// A refused name keeps its place with an empty digest, because readers match digests to archives
// by position: for a valid and a refused name the result is the first digest followed by ";" and
// nothing.
QString ImpronteArchivi(const QString &Cartella, const QStringList &Archivi)
{
    QStringList impronte;
    for (const QString &nome : Archivi)
        impronte << (NomeFileJarValido(nome) ? ImprontaFile(Cartella + nome) : QString());
    return impronte.join(QLatin1Char(';'));
}

// The tests run from the cheapest to the dearest: texts first, then the presence of files, then
// their digests, and last the sizes asked of the server. The first reason found ends the work.
bool ControlloDaAggiornare(const TRecordControllo &Controllo, const std::optional<TRecordIndice> &Indice,
                           const std::optional<TRigaControlli> &Riga, const QString &Cartella, bool ConfrontaDimensioni)
{
    if (!Riga)
        return true;
    // An index entry for another code is ignored. Date and time are joined before the comparison,
    // so a later hour of the same day counts as newer: "20240110" + "1500" is greater than
    // "20240110" + "0900". A row with empty fields is older than any filled entry.
    if (Indice && Indice->CodiceFornitura.compare(Controllo.CodiceFornitura, Qt::CaseInsensitive) == 0 &&
        (Indice->DataPubblicazione + Indice->OraPubblicazione > Riga->DataPubblica ||
         Indice->DataVersione > Riga->DataVersione || Indice->Versione > Riga->Versione))
        return true;
    // These names come from the downloaded list, the next ones from the row. Both sets are needed,
    // since the list may name an archive that the row does not have yet.
    for (const QString &nome : {Controllo.NomeFileJar1, Controllo.NomeFileJar2})
        if (!nome.isEmpty() && !archivioPresente(Cartella, nome))
            return true;
    const QStringList archivi = Riga->Archivi();
    for (const QString &nome : archivi)
        if (!archivioPresente(Cartella, nome))
            return true;
    // an archive changed on disk, or recorded before its digest was kept
    if (ImpronteArchivi(Cartella, archivi) != Riga->Impronte)
        return true;
    if (ConfrontaDimensioni) {
        if (dimensioneDiversa(Controllo.Link1, Cartella + Controllo.NomeFileJar1) ||
            dimensioneDiversa(Controllo.Link2, Cartella + Controllo.NomeFileJar2))
            return true;
        // Unlike the list's archives, one named only by the index does not cause an update by
        // being absent: archivioPresente skips it, and only a differing size counts.
        if (Indice)
            for (const auto &[url, nome] : {std::pair{Indice->Link1, Indice->NomeFileJar1}, std::pair{Indice->Link2, Indice->NomeFileJar2}})
                if (archivioPresente(Cartella, nome) && dimensioneDiversa(url, Cartella + nome))
                    return true;
    }
    return false;
}

// Elenchi is emptied first and filled as the steps succeed, so after a failure it may hold names
// and exclusions without the lists; callers must go by the returned outcome.
TEsitoElenchi ScaricaElenchiControlli(TElenchiControlli &Elenchi, bool Messaggi, int TimeOutGestione,
                                      const std::function<void(const QString &)> &Stato)
{
    Elenchi = TElenchiControlli();
    const QString cartella = PrgConf.Dirs.ControlliTelematici;
    const QString urlGestione = UrlGestioneControlliTelematici();
    if (Stato)
        Stato(QStringLiteral("Download file gestione controlli telematici in corso..."));
    if (!IndirizzoControlloConsentito(urlGestione, false)) {
        if (Messaggi)
            rifiutaIndirizzo(urlGestione);
        return TEsitoElenchi::Fallito;
    }
    QString testo;
    // The outcome of the call is not looked at here: a text that does not provide both links ends
    // in the test below.
    HTTPReadString(urlGestione, TimeOutGestione, testo, true);
    TMemIniFile gestione;
    gestione.SetStrings(DividiRighe(testo));
    const QString linkControlli = gestione.ReadString(QStringLiteral("Globale"), QStringLiteral("LinkControlli"));
    const QString linkIndice = gestione.ReadString(QStringLiteral("Globale"), QStringLiteral("LinkIndice"));
    const QString nonScaricato = QStringLiteral("Impossibile scaricare il file: GestioneControlliTelematici.txt");
    if (linkControlli.isEmpty() || linkIndice.isEmpty()) {
        if (Messaggi && linkControlli.isEmpty())
            informaControlli({QStringLiteral("Url controlli telematici non trovato"), nonScaricato});
        else if (Messaggi)
            informaControlli({QStringLiteral("Url indice controlli telematici non trovato"), nonScaricato});
        return TEsitoElenchi::Fallito;
    }
    Elenchi.NomeFileControlli = NomeFileElencoLocale(cartella, linkControlli);
    Elenchi.NomeFileIndice = NomeFileElencoLocale(cartella, linkIndice);
    Elenchi.Esclusi = gestione.ReadSection(QStringLiteral("ControlliDaEscludere"));
    const QString nonRaggiungibile = QStringLiteral("Server \"Agenzia Entrate\" non raggiungibile.");

    // The modules list comes first because nothing can be done without it; if it fails, the index
    // is not requested.
    const std::optional<QStringList> controlli = scaricaElenco(linkControlli, Elenchi.NomeFileControlli, Messaggi, Stato);
    if (!controlli)
        return TEsitoElenchi::Fallito;
    if (!VerificaFormatoElenco(*controlli)) {
        if (Messaggi)
            informaControlli({nonRaggiungibile});
        return TEsitoElenchi::Fallito;
    }
    Elenchi.Controlli = *controlli;
    // An index that cannot be downloaded fails the whole operation, while one that arrives in the
    // wrong format gives SenzaIndice, with Controlli filled and Indice left empty.
    const std::optional<QStringList> indice = scaricaElenco(linkIndice, Elenchi.NomeFileIndice, Messaggi, Stato);
    if (!indice)
        return TEsitoElenchi::Fallito;
    if (!VerificaFormatoElenco(*indice)) {
        if (Messaggi)
            informaControlli({nonRaggiungibile});
        return TEsitoElenchi::SenzaIndice;
    }
    Elenchi.Indice = *indice;
    return TEsitoElenchi::Completo;
}

void CheckAggiornamentoControlliTelematici()
{
    TUniQuery *query = nullptr;
    try {
        const QString tabella = GetNomeTabellaRes(IdResControlli, 0);
        if (PrgConf.AppInfo.SiglaTel.isEmpty() || tabella.isEmpty() || !EsisteTabella(tabella, false))
            return;
        query = EseguiQuery(QStringLiteral("select * from ") + tabella);
        if (!query)
            return;
        TElenchiControlli elenchi;
        // Only a complete pair of lists is accepted: without the index this check ends silently,
        // although the modules list may have been read.
        if (ScaricaElenchiControlli(elenchi, false, 5000) != TEsitoElenchi::Completo) {
            ChiudiQuery(query);
            return;
        }
        bool daAggiornare = false;
        for (const QString &riga : elenchi.Controlli) {
            TRecordControllo controllo;
            if (!LeggiRecordControllo(riga, controllo) || elenchi.EsclusoCodice(controllo.CodiceFornitura))
                continue;
            TRecordIndice indice;
            const bool conIndice = GetRecordIndice(controllo.CodiceFornitura, elenchi.Indice, indice);
            // The last argument is false, so no sizes are asked of the server and the check makes
            // no request per module. A module without an index entry is still judged by its row
            // and its archives.
            if (ControlloDaAggiornare(controllo, conIndice ? std::optional(indice) : std::nullopt,
                                      CercaRigaControlli(*query, controllo.CodiceFornitura),
                                      PrgConf.Dirs.ControlliTelematici, false)) {
                // One module is enough to put the question, so the others are not examined.
                daAggiornare = true;
                break;
            }
        }
        // The query is closed before the question, so it is not held open while the user decides
        // or while the window works on the same table.
        ChiudiQuery(query);
        if (daAggiornare &&
            ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione: controlli telematici da aggiornare."), QString(),
                                        QStringLiteral("Procedere con l'aggiornamento?")},
                                       QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes)
            OpenAggiornamentoControlliTelematiciForm();
    } catch (...) {
        ChiudiQuery(query);
        ViewEccezione(QStringLiteral("CheckAggiornamentoControlliTelematici"), {});
    }
}

// Two locks are taken in order: the named one, which covers the whole operation, then the table's.
// Failing to get the first returns at once, since there is nothing to release.
void OpenAggiornamentoControlliTelematiciForm()
{
    const QString lock = QLatin1String(LockAggiornamentoControlli);
    if (!BloccaTabella(lock, QStringLiteral("Aggiornamento tabella controlli telematici"), true))
        return;
    TUniTable *tabella = nullptr;
    try {
        const QString nome = GetNomeTabellaRes(IdResControlli, 0);
        if (nome.isEmpty() || !EsisteTabella(nome, false)) {
            informaControlli({QStringLiteral("Tabella non trovata: ") + nome});
        } else if ((tabella = LockTabella(nome, QStringLiteral("Aggiornamento tabella controlli telematici")))) {
            // The state lives on this stack frame and refers to the open table, so the registered
            // window function must have finished with it when it returns. The block ends before
            // UnlockTabella, so the state is destroyed while the table is still open.
            TAggCtrlTelem stato(tabella);
            if (FinestreTelematico().AggCtrlTelemForm)
                FinestreTelematico().AggCtrlTelemForm(stato);
        }
    } catch (...) {
        ViewEccezione(QStringLiteral("OpenAggiornamentoControlliTelematiciForm"), {});
    }
    // Both releases stand after the catch so that they also run after an exception, in the reverse
    // order of the locking.
    UnlockTabella(tabella);
    SbloccaTabella(lock);
}
