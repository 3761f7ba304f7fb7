/*
 * Compares the published control modules with the local table and archive folder, then downloads
 * and records those that need it. LoadInfo fills m_elenchi and derives m_righe from it;
 * AggiornaControlliTelematici works through the rows marked "Si". Everything runs in one thread:
 * events are processed during an update, so user commands can arrive in the middle of it.
 * m_inAggiornamento turns away the commands that would disturb the run, and m_interrompi carries
 * the request to stop. The window learns of changes through the optional callbacks.
 */
#include "telematic/core/controlli/aggctrltelem.h"

#include "database/core/sql/accessodati.h"
#include "foundation/core/valori/datetesto.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/sistema/internet.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/processi.h"
#include "foundation/core/valori/testi.h"
#include "foundation/core/sistema/utilita.h"
#include "telematic/core/controlli/regolecontrolli.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString Si = QStringLiteral("Si");

// File names are appended directly to this path, so the configured folder must end with a
// separator.
QString cartella()
{
    return PrgConf.Dirs.ControlliTelematici;
}

// hhmmss as hh:mm:ss.
QString oraTesto(const QString &hhmmss)
{
    return hhmmss.mid(0, 2) + QLatin1Char(':') + hhmmss.mid(2, 2) + QLatin1Char(':') + hhmmss.mid(4, 2);
}

// Texts are stored as texts, never as NULL (the columns' default is the empty text).
QString testoNonNullo(const QString &valore)
{
    return valore.isNull() ? QStringLiteral("") : valore;
}

// The names come from the lists or from the table row, so only those accepted by NomeFileJarValido
// are joined to the folder and deleted. A failed removal is not reported.
void eliminaArchivio(const QString &nome)
{
    if (NomeFileJarValido(nome))
        QFile::remove(cartella() + nome);
}

} // namespace

TAggCtrlTelem::TAggCtrlTelem(TDataSet *TabellaControlli) : m_tabella(TabellaControlli) {}

// A true result means the message has been shown and the calling command must return without doing
// anything.
bool TAggCtrlTelem::rifiutaInAggiornamento()
{
    if (!m_inAggiornamento)
        return false;
    ViewMessaggio({QStringLiteral("Attendere completamento operazioni")}, QString(), tmInformazione);
    return true;
}

void TAggCtrlTelem::impostaStato(const QString &testo)
{
    m_stato = testo;
    if (OnStatoCambiato)
        OnStatoCambiato();
}

// Rows out of range are ignored, because ProgressoDownload passes m_corrente, which is -1 when no
// row is focused.
void TAggCtrlTelem::impostaStatoRiga(int riga, const QString &testo)
{
    if (riga < 0 || riga >= m_righe.size())
        return;
    m_righe[riga].Stato = testo;
    if (OnRigaCambiata)
        OnRigaCambiata(riga);
}

void TAggCtrlTelem::ImpostaRigaCorrente(int Riga)
{
    // With three rows, 0 to 2 are accepted, while 3 or -5 becomes -1, meaning no focused row.
    m_corrente = Riga >= 0 && Riga < m_righe.size() ? Riga : -1;
    if (OnStatoCambiato)
        OnStatoCambiato();
}

// An empty result means that the index has no record for this code; callers then fall back on the
// control list or leave the fields empty.
std::optional<TRecordIndice> TAggCtrlTelem::recordIndice(const QString &codice) const
{
    TRecordIndice indice;
    if (GetRecordIndice(codice, m_elenchi.Indice, indice))
        return indice;
    return std::nullopt;
}

void TAggCtrlTelem::AggiornaDettaglio(TPannelloControllo &Locale, TPannelloControllo &Disponibile)
{
    // Both panels are emptied first, so nothing from the previously focused row remains when a
    // source has no data for this one.
    Locale = TPannelloControllo();
    Disponibile = TPannelloControllo();
    if (m_corrente < 0)
        return;
    const QString codice = m_righe[m_corrente].Codice;
    TRecordControllo controllo;
    if (GetRecordControllo(codice, m_elenchi.Controlli, controllo)) {
        Disponibile.Descrizione = controllo.Descrizione;
        Disponibile.Classe = controllo.MainDiagnostico;
        Disponibile.ClasseControllo = controllo.MainControllo;
        Disponibile.NomeFileJar = controllo.NomeFileJar1 + QLatin1Char(';') + controllo.NomeFileJar2;
    }
    // When the index has the code, its archive names replace those just taken from the control
    // list. Publication date, version and version date come from the index alone.
    if (const std::optional<TRecordIndice> indice = recordIndice(codice)) {
        Disponibile.NomeFileJar = indice->NomeFileJar1 + QLatin1Char(';') + indice->NomeFileJar2;
        Disponibile.DataPubb = AAAAMMGGToData(indice->DataPubblicazione) + QLatin1Char(' ') + oraTesto(indice->OraPubblicazione);
        Disponibile.DataVer = AAAAMMGGToData(indice->DataVersione);
        Disponibile.Versione = indice->Versione;
    }
    if (!m_tabella)
        return;
    if (const std::optional<TRigaControlli> riga = CercaRigaControlli(*m_tabella, codice)) {
        Locale.Descrizione = riga->Descrizione;
        Locale.Classe = riga->ClasseVisualizza;
        Locale.ClasseControllo = riga->ClasseControllo;
        Locale.NomeFileJar = riga->NomeJar;
        // scriviRiga stores date and time joined in one text: the first 8 characters are the date
        // and the rest the time, so a tail of "093005" is shown as 09:30:05. The text is empty
        // when the row was written without an index record, and formatting it would leave bare
        // colons.
        if (!riga->DataPubblica.isEmpty())
            Locale.DataPubb = AAAAMMGGToData(riga->DataPubblica.left(8)) + QLatin1Char(' ') + oraTesto(riga->DataPubblica.mid(8));
        Locale.DataVer = AAAAMMGGToData(riga->DataVersione);
        Locale.Versione = riga->Versione;
    }
}

void TAggCtrlTelem::LoadInfo()
{
    if (rifiutaInAggiornamento())
        return;
    try {
        // The list is emptied and the window told before the download starts, so no old rows are
        // shown meanwhile and m_corrente does not point past the end.
        m_righe.clear();
        m_corrente = -1;
        if (OnElencoCambiato)
            OnElencoCambiato();
        const TEsitoElenchi esito =
            ScaricaElenchiControlli(m_elenchi, true, 0, [this](const QString &testo) { impostaStato(testo); });
        if (esito != TEsitoElenchi::Fallito)
            for (const QString &linea : m_elenchi.Controlli) {
                TRecordControllo controllo;
                // Lines that cannot be parsed and codes the lists exclude get no row.
                if (!LeggiRecordControllo(linea, controllo) || m_elenchi.EsclusoCodice(controllo.CodiceFornitura))
                    continue;
                // Without a table the module is compared as if it had no recorded row.
                const std::optional<TRigaControlli> riga =
                    m_tabella ? CercaRigaControlli(*m_tabella, controllo.CodiceFornitura) : std::nullopt;
                const bool daAggiornare =
                    ControlloDaAggiornare(controllo, recordIndice(controllo.CodiceFornitura), riga, cartella(), true);
                m_righe << TRigaAggCtrlTelem{controllo.CodiceFornitura, controllo.Descrizione, daAggiornare ? Si : QString(), {}};
            }
        if (OnElencoCambiato)
            OnElencoCambiato();
        // The focus is set after the window has been told of the new list, so the row it refers to
        // is already known there.
        ImpostaRigaCorrente(m_righe.isEmpty() ? -1 : 0);
    } catch (...) {
        ViewEccezione(QStringLiteral("LoadInfo"), {});
    }
    // Reached after an exception too: the total then counts the rows added before it.
    impostaStato(QStringLiteral("Totale controlli: ") + QString::number(m_righe.size()));
}

// The same module may go by different archive names in the control list, the index and the
// recorded row. All three are cleared, so an archive recorded under an older name does not stay in
// the folder.
void TAggCtrlTelem::eliminaArchivi(const TRecordControllo &controllo)
{
    eliminaArchivio(controllo.NomeFileJar1);
    eliminaArchivio(controllo.NomeFileJar2);
    if (const std::optional<TRecordIndice> indice = recordIndice(controllo.CodiceFornitura)) {
        eliminaArchivio(indice->NomeFileJar1);
        eliminaArchivio(indice->NomeFileJar2);
    }
    if (m_tabella)
        if (const std::optional<TRigaControlli> riga = CercaRigaControlli(*m_tabella, controllo.CodiceFornitura))
            for (const QString &nome : riga->Archivi())
                eliminaArchivio(nome);
}

bool TAggCtrlTelem::scriviRiga(const TRecordControllo &controllo, const std::optional<TRecordIndice> &indice,
                               const QStringList &archivi)
{
    if (!m_tabella)
        return false;
    try {
        // An existing row is edited and a new one appended only when the code is not found, which
        // keeps one row per code.
        if (CercaRigaControlli(*m_tabella, controllo.CodiceFornitura))
            m_tabella->Edit();
        else
            m_tabella->Append();
        // The fingerprints are computed from the archives in the folder at this moment, so the row
        // must be written after the downloads. Without an index record, publication, version and
        // version date are stored as empty texts.
        const QString valori[][2] = {
            {QStringLiteral("key1"), controllo.CodiceFornitura},
            {QStringLiteral("descrizione"), controllo.Descrizione.left(200)},
            {QStringLiteral("nomejar"), archivi.join(QLatin1Char(';'))},
            {QStringLiteral("classecontrollo"), controllo.MainControllo},
            {QStringLiteral("classevisualizza"), controllo.MainDiagnostico},
            {QStringLiteral("datapubblica"), indice ? indice->DataPubblicazione + indice->OraPubblicazione : QString()},
            {QStringLiteral("versione"), indice ? indice->Versione : QString()},
            {QStringLiteral("dataversione"), indice ? indice->DataVersione : QString()},
            {QStringLiteral("impronte"), ImpronteArchivi(cartella(), archivi)}};
        for (const auto &[colonna, valore] : valori)
            m_tabella->SetValore(colonna, testoNonNullo(valore));
        m_tabella->Post();
        return true;
    } catch (...) {
        // An exception can leave the table in the middle of an edit or insert; cancelling drops
        // the half-written row before the error is shown.
        if (m_tabella->Stato() == dsEdit || m_tabella->Stato() == dsInsert)
            m_tabella->Cancel();
        ViewEccezione(QStringLiteral("AggiornaControlliTelematici"),
                      {QStringLiteral("Codice fornitura: ") + controllo.CodiceFornitura});
        return false;
    }
}

bool TAggCtrlTelem::aggiornaRiga(int riga, const TRecordControllo &controllo)
{
    const std::optional<TRecordIndice> indice = recordIndice(controllo.CodiceFornitura);
    // The index record, when there is one, supplies all links and names; the two sources are not
    // mixed field by field.
    const QString link[2] = {indice ? indice->Link1 : controllo.Link1, indice ? indice->Link2 : controllo.Link2};
    const QString nome[2] = {indice ? indice->NomeFileJar1 : controllo.NomeFileJar1,
                             indice ? indice->NomeFileJar2 : controllo.NomeFileJar2};
    QStringList archivi;
    bool fallito = false;
    QString rifiutato;
    for (int k = 0; k < 2; ++k) {
        if (link[k].isEmpty() || nome[k].isEmpty())
            continue;
        // The name is listed before the download is tried, so the recorded row also names archives
        // that were refused or could not be fetched.
        archivi << nome[k];
        const QString file = cartella() + nome[k];
        // The caller has already deleted the archives of the marked rows, so a file found here can
        // be one that an earlier row has just downloaded; it is not fetched twice.
        if (QFileInfo::exists(file))
            continue;
        if (!IndirizzoControlloConsentito(link[k])) {
            rifiutato = link[k];
            continue;
        }
        // Starting from -1 lets even 0% be shown for each new file.
        m_prevProgress = -1;
        m_countInterrompi = 0;
        const bool scaricato = GetInetFileURL(
            link[k], file, [this](const QString &f, qint64 r, qint64 t) { return ProgressoDownload(f, r, t); },
            {QStringLiteral("Sito: Controlli telematici - Agenzia delle Entrate")}, true);
        if (!scaricato) {
            // After a stop request the question is skipped. Both this exit and a No below leave
            // before scriviRiga, so the row is not recorded and stays marked.
            if (m_interrompi)
                return false;
            if (ViewQueryMessaggioRigheStd({QStringLiteral("Impossibile effettuare il download del file:"), link[k],
                                            QStringLiteral("Continuare con l'operazione")},
                                           QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrNo)
                return false;
            fallito = true;
            continue;
        }
        // an error page or anything but an archive is not kept
        if (!CheckValidFileJar(file)) {
            QFile::remove(file);
            fallito = true;
        }
    }
    // The row is recorded even if an archive failed, but a recording that fails ends the whole
    // run.
    if (!scriviRiga(controllo, indice, archivi))
        return false;
    const QString nomi = archivi.join(QLatin1Char(';'));
    // A refused address takes precedence over a failed download in the status text. Only when
    // neither occurred is the "Si" mark cleared, so a later update in the same list tries the
    // other rows again.
    if (!rifiutato.isEmpty()) {
        impostaStatoRiga(riga, QStringLiteral("Indirizzo non consentito: ") + rifiutato);
    } else if (fallito) {
        impostaStatoRiga(riga, QStringLiteral("Download non disponibile: riprovare più tardi ") + nomi);
    } else {
        m_righe[riga].DaAggiornare.clear();
        impostaStatoRiga(riga, QStringLiteral("Download completato ") + nomi);
    }
    return true;
}

void TAggCtrlTelem::AggiornaControlliTelematici()
{
    // A second call during a run comes from the events processed by the first one. It only sets
    // the flag; the first call stops at its next check, in the row loop or in ProgressoDownload.
    if (m_inAggiornamento) {
        if (ViewQueryMessaggioStd(QStringLiteral("Interrompere l'operazione corrente?"), QString(), tmConferma,
                                  {tbSi, tbNo}, tbNo) == mrYes)
            m_interrompi = true;
        return;
    }
    if (m_righe.isEmpty())
        LoadInfo();
    if (m_righe.isEmpty())
        return;
    // Cleared here so that a request left from an earlier run does not stop this one.
    m_interrompi = false;
    m_inAggiornamento = true;
    // The text does not change; the call fires OnStatoCambiato so that the window notices the new
    // updating state.
    impostaStato(m_stato);
    bool completato = true;
    try {
        // All deletions come before the first download. If each row were cleared just before its
        // own download, a later row could delete an archive it shares with an earlier one that had
        // just been fetched.
        for (int i = 0; i < m_righe.size(); ++i) {
            impostaStatoRiga(i, QString());
            TRecordControllo controllo;
            if (m_righe[i].DaAggiornare == Si && GetRecordControllo(m_righe[i].Codice, m_elenchi.Controlli, controllo))
                eliminaArchivi(controllo);
        }
        for (int i = 0; i < m_righe.size() && completato; ++i) {
            // ProgressoDownload writes on the current row, so the row is focused before its
            // download. Events are processed next, letting a pending stop request in before
            // m_interrompi is tested.
            ImpostaRigaCorrente(i);
            QCoreApplication::processEvents();
            TRecordControllo controllo;
            if (m_interrompi)
                completato = false;
            else if (m_righe[i].DaAggiornare == Si && GetRecordControllo(m_righe[i].Codice, m_elenchi.Controlli, controllo))
                completato = aggiornaRiga(i, controllo);
        }
    } catch (...) {
        completato = false;
        ViewEccezione(QStringLiteral("AggiornaControlliTelematici"), {});
    }
    // Placed after the try block so that an exception also ends the updating state; otherwise the
    // other commands would stay refused.
    m_inAggiornamento = false;
    impostaStato(m_stato);
    // completato means that the run went through to the last row. Rows with a failed download
    // still keep their own status text.
    if (completato)
        ViewMessaggio({QStringLiteral("Aggiornamento controlli telematici completato")}, QString(), tmInformazione);
}

int TAggCtrlTelem::ProgressoDownload(const QString &NomeFile, qint64 Ricevuti, qint64 Totale)
{
    const QString nome = QLatin1Char('"') + QFileInfo(NomeFile).fileName() + QLatin1Char('"');
    const int percentuale = GetPercentuale(int(Totale), int(Ricevuti));
    // The row is rewritten only when the percentage grows: several blocks received at 10% cause
    // one update, and the next comes at 11%.
    if (percentuale > m_prevProgress) {
        impostaStatoRiga(m_corrente, QStringLiteral("Download file: ") + nome + QLatin1Char(' ') + QString::number(percentuale) +
                                         QStringLiteral("% - Dimensione: ") + FormattaDimensioneFile(quint64(Totale)) +
                                         QStringLiteral(" - Ricevuti: ") + FormattaDimensioneFile(quint64(Ricevuti)));
        m_prevProgress = percentuale;
    }
    // Events are processed on every 500th callback, which keeps the window responsive, and able to
    // receive a stop request, without slowing each block.
    if (++m_countInterrompi % 500 == 0)
        QCoreApplication::processEvents();
    if (m_interrompi) {
        impostaStatoRiga(m_corrente, QStringLiteral("Download file: ") + nome + QStringLiteral(" Interrotto"));
        return -1;
    }
    return 0;
}

// Empties the table and the folder, then only rebuilds the list. The downloads themselves start
// with AggiornaControlliTelematici.
void TAggCtrlTelem::RiscaricaControlli()
{
    if (rifiutaInAggiornamento())
        return;
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione: verranno riscaricati tutti i controlli telematici."), QString(),
                                    QStringLiteral("Procedere con l'operazione?")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
        return;
    try {
        if (m_tabella) {
            TLivelloTransazione livello;
            if (livello.Iniziato()) {
                m_tabella->First();
                while (!m_tabella->IsEmpty())
                    m_tabella->Delete();
                // The rows have already gone from the dataset, so when the commit fails it is read
                // again to match the database.
                if (!livello.Consolida())
                    m_tabella->Refresh();
            }
        }
        const QDir dir(cartella());
        // Only .jar files directly in the folder are removed; other files and subfolders stay.
        for (const QString &nome : dir.entryList({QStringLiteral("*.jar")}, QDir::Files))
            QFile::remove(dir.filePath(nome));
    } catch (...) {
        if (m_tabella)
            m_tabella->Refresh();
        ViewEccezione(QStringLiteral("RiscaricaControlli"), {});
    }
    LoadInfo();
}

void TAggCtrlTelem::EliminaControllo()
{
    if (rifiutaInAggiornamento() || m_corrente < 0)
        return;
    // A copy is taken because LoadInfo clears m_righe, and a reference into the list would not
    // survive that.
    const TRigaAggCtrlTelem riga = m_righe[m_corrente];
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione: il controllo "), riga.Descrizione,
                                    QStringLiteral("verrà cancellato."), QStringLiteral("Procedere con l'operazione?")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbNo) == mrNo)
        return;
    TRecordControllo controllo;
    if (GetRecordControllo(riga.Codice, m_elenchi.Controlli, controllo)) {
        eliminaArchivio(controllo.NomeFileJar1);
        eliminaArchivio(controllo.NomeFileJar2);
    }
    LoadInfo();
}

void TAggCtrlTelem::ApriFileControlli()
{
    // The name is empty until a load has supplied the file, and then there is nothing to open.
    if (!m_elenchi.NomeFileControlli.isEmpty())
        ApriDocumento(m_elenchi.NomeFileControlli);
}

void TAggCtrlTelem::ApriFileIndice()
{
    if (!m_elenchi.NomeFileIndice.isEmpty())
        ApriDocumento(m_elenchi.NomeFileIndice);
}

void TAggCtrlTelem::ApriCartellaControlli()
{
    ApriDocumento(cartella());
}
