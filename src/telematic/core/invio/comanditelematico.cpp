/*
 * Builds supply files from verified declarations, checks them and moves them on for sending; it
 * also covers the choice of the intermediary and the trial file of one declaration. The three
 * commands that build a file go through TEsecuzioneFornitura, which publishes its writer in the
 * global TelematicoCorrente for GeneraTelematicoKQW and then merges the temporary file with the
 * ISA records. The interactive path has a fixed order: name, temporary file, merge, record check,
 * consistency rules, register, control program, and only then ConsegnaFileControllato. Runs share
 * TelematicoCorrente, DichiarantiISA and the REDTMP file, so two must not overlap. In those three
 * commands EAbort ends the work without a message, while other exceptions are shown.
 */
#include "telematic/core/invio/comanditelematico.h"
#include "foundation/core/file/scritturafile.h"

#include "app/core/dichiarante/dichiarazionecorrente.h"
#include "app/core/servizi/serviziquadri.h"
#include "app/core/servizi/servizitelematico.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "database/core/sql/tabelladatiquery.h"
#include "database/core/sql/tabelletemp.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/operazionifile.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/servizi/servizinondisponibili.h"
#include "foundation/core/valori/testi.h"
#include "print/core/batchform.h"
#include "telematic/core/controlli/controllotelematico.h"
#include "telematic/core/controlli/desktoptelematico.h"
#include "telematic/core/fornitura/controllidichiarazione.h"
#include "telematic/core/fornitura/generatelematicokqw.h"
#include "telematic/core/fornitura/intermediario.h"
#include "telematic/core/fornitura/scrittorefornitura.h"
#include "telematic/core/fornitura/recordtelematico.h"
#include "telematic/core/invio/controlloregole.h"
#include "telematic/core/invio/controlloscritti.h"
#include "telematic/core/invio/intermediari.h"
#include "telematic/core/invio/ricevuteentratel.h"
#include "telematic/core/invio/suiteinvio.h"
#include "telematic/core/lettura/uniscitelematico.h"
#include "telematic/core/registro/registrotelematici.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// SelezionaDichiarazioniVerificate fills this table and createlematicoKQW passes it to the
// selection window, so the rows must stay in place between the two calls.
const QString TabellaSelezione = QStringLiteral("#Selezione");
const QString TabellaVerificate = QStringLiteral("#tempkqw");
const QString CapoRiga = QStringLiteral("\n\r");

// A function-local static is built on first use, so no order of static initialisation matters. It
// starts with both entries empty.
TPeerFornitura &peer()
{
    static TPeerFornitura p;
    return p;
}

// Gives the outcome code that createlematicoKQW switches on. The replaced peer and the real
// program get the same file and supply code, so a test sees exactly what the program would.
int controlloFile(const QString &File)
{
    const auto &c = peer().Controllo;
    return c ? c(File, PrgConf.AppInfo.SiglaTel) : EseguiControlloTelematico(File, PrgConf.AppInfo.SiglaTel);
}

// The name is resolved at each call from the id in SelDich, so a change of that id is followed by
// the next query.
QString tabellaDichiaranti()
{
    return GetNomeTabellaRes(PrgConf.SelDich.IdRes);
}

// The writer of one run and the list of ISA-flagged declarants: the writer is the batch
// callback's, the list empty when the run starts.
class TEsecuzioneFornitura {
public:
    // Clears what an earlier run left before the new writer exists, then publishes it.
    // TelematicoCorrente only borrows the pointer, m_scrittore owns it, so this object must live
    // as long as the callbacks of the run.
    explicit TEsecuzioneFornitura(const QString &Temporaneo)
    {
        DichiarantiISA().clear();
        // An earlier run's result must never be merged in place of this one's.
        if (QFile::exists(Temporaneo))
            SafeDeleteFile(Temporaneo);
        m_scrittore = std::make_unique<TScrittoreFornitura>(Temporaneo, QString(), true, TELEMATICO);
        m_scrittore->E_Unico = true;
        m_scrittore->StringaElaborazione.clear();
        TelematicoCorrente = m_scrittore.get();
    }
    // Runs also when a run is cancelled or throws. The body comes before the members are
    // destroyed, so the global is cleared before m_scrittore frees the writer and never dangles.
    // After Concludi both pointers are already null and nothing changes.
    ~TEsecuzioneFornitura()
    {
        if (TelematicoCorrente == m_scrittore.get())
            TelematicoCorrente = nullptr;
        DichiarantiISA().clear();
    }
    TScrittoreFornitura &Scrittore() { return *m_scrittore; }
    // Ends the writer (the file of the declarations written so far), frees it and merges the ISA
    // records into Finale. False, with a message, when no final file came out.
    bool Concludi(const QString &Finale)
    {
        // Both lists are copied while the writer still exists; once it is freed, Dichiarazioni and
        // DatiMancanti answer from these copies.
        m_dichiarazioni = m_scrittore->DichiarazioniScritte();
        m_datiMancanti = m_scrittore->DatiMancanti();
        // The temporary file must be ended before the merge reads it, and the global cleared
        // before the writer is freed.
        const bool scritto = m_scrittore->Dealloca(true);
        TelematicoCorrente = nullptr;
        m_scrittore.reset();
        // The merge gets the bare name REDTMP, not the path given to the constructor, so callers
        // must build the run on that file in the temporary folder. A failed write skips the merge
        // altogether.
        bool unito = scritto && UnisciTelematicoISA(QStringLiteral("REDTMP"), Finale, DichiarantiISA());
        // A merge that reports success but leaves nothing counts as a failure. QFileInfo gives
        // size 0 for a file that does not exist as well, so one test covers both cases.
        unito = unito && QFileInfo(Finale).size() > 0;
        if (!unito)
            ViewMessaggio({QStringLiteral("Il file telematico non è stato creato: nessun file è stato registrato o controllato."),
                           QString(), QStringLiteral("Dettaglio tecnico: file ") + Finale,
                           scritto ? QStringLiteral("L'unione con i file ISA non ha prodotto il file finale.")
                                   : QStringLiteral("La scrittura del file temporaneo non è stata completata.")},
                          QString(), tmErrore);
        return unito;
    }
    // The keys of the declarations the run wrote (known once concluded).
    const QStringList &Dichiarazioni() const { return m_dichiarazioni; }
    // The declarations left out for a datum of record B, before or after the run concluded.
    QList<std::pair<TPrgConfCurrDich, TDatoMancante>> DatiMancanti() const
    {
        // While the writer lives its own list is the current one. A cancelled run never reaches
        // Concludi, and its omissions are still reported through this branch.
        return m_scrittore ? m_scrittore->DatiMancanti() : m_datiMancanti;
    }

private:
    std::unique_ptr<TScrittoreFornitura> m_scrittore;
    QStringList m_dichiarazioni;
    QList<std::pair<TPrgConfCurrDich, TDatoMancante>> m_datiMancanti;
};

// Where a supply file that is not ready to be sent was left, and why.
void fileNonControllato(const QString &Percorso, const QString &Motivo)
{
    ViewMessaggio({QStringLiteral("Il file telematico è stato creato: ") + QFileInfo(Percorso).fileName(), Motivo,
                   QStringLiteral("Si trova nella cartella dei file non controllati (Telematico \u2192 File telematici \u2192 "
                                  "\"file NON controllati\"):"),
                   QDir::toNativeSeparators(QFileInfo(Percorso).absolutePath())},
                  QString(), tmAttenzione);
}

bool domandaSi(const QStringList &Righe, TTipoBottone Predefinito)
{
    // Any answer other than mrYes reads as no. Both callers pass tbNo as the default, since their
    // yes overwrites a file or starts a program.
    return ViewQueryMessaggioRigheStd(Righe, QStringLiteral("Attenzione"), tmAttenzione, {tbSi, tbNo}, Predefinito) == mrYes;
}

} // namespace

void ImpostaPeerFornitura(TPeerFornitura Peer)
{
    // Replaces both entries at once; passing a default-built TPeerFornitura brings the real
    // programs back.
    peer() = std::move(Peer);
}

// A failed read and an empty table are treated alike: a message, the table opened for input, and
// no activation here. The function returns nothing, so a caller has to test
// CodiceIntermediarioAttivo afterwards, as createlematicoKQW does.
void SelezionaIntermediario()
{
    TTabellaDati righe;
    const QString sql = QStringLiteral("select key1, cognome, nome, tipo_utent from ") + GetNomeTabellaRes(201) +
                        QStringLiteral(" order by key1");
    if (!LeggiTabellaDati(sql, righe) || righe.NumeroRighe() == 0) {
        ViewMessaggio({QStringLiteral("Nessun Intermediario trovato!!!"),
                       QStringLiteral("Si apre la tabella degli intermediari: inserire i dati dell'intermediario e salvare; "
                                      "poi attivarlo con Telematico \u2192 Intermediario \u2192 Attiva.")},
                      QString(), tmErrore);
        EseguiServizio(ServiziTelematico().ApriTabellaIntermediari, QStringLiteral("Tabella intermediari"));
        return;
    }
    // The picker leaves the chosen row in righe.RigaCorrente, which is read below. When it returns
    // false, the intermediary that was active before stays active.
    if (!ViewDBGridFormLarghezzeAuto(righe, {QStringLiteral("key1"), QStringLiteral("cognome"), QStringLiteral("nome"),
                                             QStringLiteral("tipo_utent")},
                                     {QStringLiteral("Codice fiscale"), QStringLiteral("Cognome o denominazione"),
                                      QStringLiteral("Nome"), QStringLiteral("Tipo")},
                                     QStringLiteral("Elenco Intermediari"), QString(), QString(), -1))
        return;
    ImpostaIntermediarioAttivo(righe.Testo(righe.RigaCorrente, righe.IndiceCampo(QStringLiteral("key1"))));
}

// Asks nothing, so that the unattended export can use it. The rows come ordered by key1, so row 0
// is the first in that order; with no row or a failed read the active intermediary stays as it
// was, without a message.
void AttivaPrimoIntermediario()
{
    TTabellaDati righe;
    const QString sql = QStringLiteral("select key1 from ") + GetNomeTabellaRes(201) + QStringLiteral(" order by key1");
    if (LeggiTabellaDati(sql, righe) && righe.NumeroRighe() > 0)
        ImpostaIntermediarioAttivo(righe.Testo(0, righe.IndiceCampo(QStringLiteral("key1"))));
}

// The condition, its bound values and the rules shown to the user grow side by side, so a new rule
// has to touch all three, and the values must follow the order of the question marks. For type 03
// on a table with key99 the condition holds three placeholders: key20 gets X, key4 the
// intermediary's code and key99 the empty text.
int SelezionaDichiarazioniVerificate(const QString &Campi)
{
    const QString tabella = tabellaDichiaranti();
    QString condizione = QStringLiteral("key20 = ?");
    QVariantList valori{QStringLiteral("X")};
    QStringList regole{QStringLiteral("La selezione avviene tramite le seguenti regole:"),
                       QStringLiteral(" - la dichiarazione deve avere il flag \"Verificata\"")};
    // Types 01 and 02 file for themselves, so the code is matched with key1; 03, 05, 09 and 10
    // file for others and match key4. Any other type adds no condition here, and the verified flag
    // and key99 alone decide.
    const QString &tipo = TipoUtenteIntermediarioAttivo;
    if (tipo == QLatin1String("01") || tipo == QLatin1String("02")) {
        condizione += QStringLiteral(" and key1 = ?");
        valori << CodiceIntermediarioAttivo;
        regole << QStringLiteral(" - il dichiarante deve essere uguale al fornitore (Tipo fornitore 01 - 02)");
    } else if (tipo == QLatin1String("03") || tipo == QLatin1String("05") || tipo == QLatin1String("10") ||
               tipo == QLatin1String("09")) {
        condizione += QStringLiteral(" and key4 = ?");
        valori << CodiceIntermediarioAttivo;
        regole << (tipo == QLatin1String("03") || tipo == QLatin1String("05")
                       ? QStringLiteral(" - l'intermediario deve essere uguale al fornitore (Tipo fornitore 03 - 05)")
                       : QStringLiteral(" - l'intermediario deve essere uguale al fornitore (Tipo fornitore 10 - 09)"));
    }
    // The column is not taken for granted: naming it on a table that lacks it would make the whole
    // query fail.
    if (EsisteCampo(tabella, {QStringLiteral("key99")})) {
        // A new row holds NULL, one emptied by hand the empty text: both are "not filed".
        condizione += QStringLiteral(" and (key99 is null or key99 = ?)");
        valori << QString();
        regole << QStringLiteral(" - il campo protocollo ENTRATEL non deve essere compilato");
    }
    // Shown before the query runs, because the message createlematicoKQW gives on an empty result
    // refers back to the rules just listed.
    ViewMessaggioTesto(regole.join(CapoRiga) + CapoRiga, QString(), tmInformazione);
    // Campi goes into the SQL text as it stands, since placeholders bind values and not column
    // names: it must be a column list written in the code, not empty and with no comma at the end,
    // because key5 and key4 are appended to it.
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select %1,key5,key4 from %2 where %3 order by key1")
                                         .arg(Campi, tabella, condizione),
                                     valori);
    // Stays 0 when the query fails, when the copy fails and when no row matches, so a number above
    // 0 also tells the caller that the work table is filled.
    int numero = 0;
    if (q && CreaTabellaTemp(q, TabellaSelezione, batCopy, false))
        numero = q->RecordCount();
    ChiudiQuery(q);
    return numero;
}

// For 3 July, number 27 and code ABC the name is 0307_0027_ABC.tel.
QString NomeFileTelematicoProposto(const QDate &Oggi, int Numero, const QString &Codice)
{
    return Oggi.toString(QStringLiteral("ddMM")) + QLatin1Char('_') + PadSinistro(QString::number(Numero), 4, u'0') +
           QLatin1Char('_') + Codice + QStringLiteral(".tel");
}

// Trims only its own copy, so the caller has to trim the name it goes on to use. Both kinds of
// slash are refused on every platform, and two dots in a row are refused anywhere: "a..tel" is
// turned down too.
bool NomeFileTelematicoAccettabile(const QString &Nome)
{
    const QString n = Nome.trimmed();
    return !n.isEmpty() && !n.contains(u'/') && !n.contains(u'\\') && !n.contains(QLatin1String("..")) &&
           n != QLatin1String(".");
}

// Percorso is the only result. It is cleared first and again when the file cannot be made, so
// giving up, refusing to overwrite and failing to write all look the same to the caller: an empty
// path. With ExpoQX set no name is asked and the path is fixed.
void ChiediNomeFileTelematico(bool Crea, const QString &Codice, QString &Percorso)
{
    Percorso.clear();
    if (PrgConf.CommandLine.ExpoQX) {
        Percorso = PrgConf.Dirs.Porting + PrgConf.AppInfo.SiglaTel + QStringLiteral(EDIZIONE_ANNO);
    } else {
        const QString proposto =
            NomeFileTelematicoProposto(QDate::currentDate(), GetProssimoElementoRegistroTelematici() + 1, Codice);
        QString nome = proposto;
        // The loop ends only with an acceptable name not yet in the register, or with a button
        // other than OK. Each refusal puts the proposed name back in the input, so the user
        // restarts from one that follows the pattern.
        for (;;) {
            if (ViewInputMessaggio(QStringLiteral("Nome del file telematico"), QStringLiteral("Salva file telematico..."), nome,
                                   TInputType::itEdit, {}, tmConferma, {tbOk, tbAnnulla}, tbOk) != mrOk)
                return;
            nome = nome.trimmed();
            if (!NomeFileTelematicoAccettabile(nome)) {
                // The name is joined to the folder: it must not lead anywhere else.
                ViewMessaggio({QStringLiteral("Il nome del file non è valido: ") + nome,
                               QStringLiteral("Il nome non può essere vuoto né contenere separatori di cartella o \"..\".")},
                              QString(), tmErrore);
                nome = proposto;
                continue;
            }
            if (EsisteNelRegistroTelematici(nome)) {
                ViewMessaggio({QStringLiteral("Il nome del file è già stato utilizzato: ") + nome}, QString(), tmErrore);
                nome = proposto;
                continue;
            }
            break;
        }
        // The file is made in the folder of files not yet controlled, but the hand-over later
        // moves it to the controlled folder under the same name and does not ask there. The
        // question about overwriting is therefore put now, before the generation; a no gives up
        // the command.
        if (Crea) {
            const QString controllato = PrgConf.Dirs.Telematici + nome;
            if (QFile::exists(controllato) &&
                !domandaSi({QStringLiteral("Il file: ") + controllato, QStringLiteral("è già presente nella cartella TELEMATICI!"),
                            QStringLiteral("Sovrascrivo?")},
                           tbNo))
                return;
        }
        Percorso = PrgConf.Dirs.TelematiciTemp + nome;
    }
    // The folder is a setting: the name is taken only as a file of our own, never through a link
    // another account put there.
    try {
        // Either call proves that the path can be written before the long work starts. Creating
        // drops what the file held, while appending zero bytes leaves its content alone.
        if (Crea)
            ScriviFileIntero(Percorso, QByteArray());
        else
            AccodaAFile(Percorso, QByteArray());
    } catch (const EErroreScrittura &e) {
        ViewMessaggio({QStringLiteral("Impossibile creare il file ") + Percorso, e.Messaggio(), QString(),
                       QStringLiteral("Dettaglio tecnico: ") + e.DettaglioTecnico()},
                      QString(), tmErrore);
        Percorso.clear();
    }
}

namespace {

// The declaration the user works on, left out for a datum of record B: its field is offered.
void apriDatoMancanteCorrente(const QList<std::pair<TPrgConfCurrDich, TDatoMancante>> &Mancanti)
{
    // The first entry that matches the current declaration ends the search whatever the answer, so
    // at most one question is asked. Without the ApriDatoMancante service the entries are passed
    // over silently.
    for (const auto &[dichiarazione, dato] : Mancanti) {
        if (dichiarazione.CodFiscEsteso != PrgConf.CurrDich.CodFiscEsteso || !ServiziQuadri().ApriDatoMancante)
            continue;
        if (ViewQueryMessaggioStd(QStringLiteral("Aprire ") + DoveDatoMancante(dato) + QStringLiteral(" della dichiarazione ") +
                                      dichiarazione.CodFiscEsteso + QStringLiteral("?"),
                                  QString(), tmConferma, {tbSi, tbNo}, tbSi) == mrYes)
            ServiziQuadri().ApriDatoMancante(dichiarazione, dato);
        return;
    }
}

} // namespace

// Runs the whole interactive generation. Nothing is registered until the file has been merged,
// found to hold more than header and trailer, and passed the record check and the consistency
// rules; a refusal at any of these steps returns before the register. percorso is declared outside
// the try so that the error message can name the file.
void createlematicoKQW()
{
    QString percorso;
    try {
        if (CodiceIntermediarioAttivo.isEmpty())
            SelezionaIntermediario();
        // Tested again because the picker may have been closed, or the table found empty, leaving
        // no intermediary active.
        if (CodiceIntermediarioAttivo.isEmpty())
            return;
        // Together with the key5 and key4 added by the selection, these two fields give the work
        // table four columns, in the order of the four headings passed to ExecuteBatchForm below.
        // Changing one list means changing the other.
        if (SelezionaDichiarazioniVerificate(QStringLiteral("key1,denominazi")) == 0) {
            ViewMessaggio({QStringLiteral("Nessuna dichiarazione trovata"),
                           QStringLiteral("Entrano nel file le dichiarazioni che rispettano le regole appena indicate: la casella "
                                          "\"Dichiarazione verificata\" spuntata nella finestra principale, sotto il dichiarante, "
                                          "e per l'intermediario attivo il suo codice fiscale nel frontespizio (impegno alla "
                                          "presentazione telematica).")},
                          QString(), tmAttenzione);
            return;
        }
        ChiediNomeFileTelematico(true, PrgConf.AppInfo.Sigla, percorso);
        if (percorso.isEmpty())
            return;
        // The name is usable: the file takes it only once written whole. An empty file under it
        // would stay behind a run that dies, among the files to check, as if it were one; so
        // would the unfinished copy of a run of this name that died writing it (".<name>.*.tmp", or
        // "<name>.XXXXXX" of older versions).
        QFile::remove(percorso);
        const QFileInfo finale(percorso);
        const QString copia = finale.fileName() + u'.';
        // The names are compared literally, so characters that a wildcard filter would interpret
        // do no harm. Exactly six characters must follow the dot: for 0307_0027_ABC.tel the entry
        // 0307_0027_ABC.tel.aB3xY9 goes, while 0307_0027_ABC.tel.incongruenze.txt stays, with
        // sixteen characters after it.
        for (const QFileInfo &f : QDir(finale.path()).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.fileName().size() == copia.size() + 6 && f.fileName().startsWith(copia))
                QFile::remove(f.filePath());
        RimuoviScrittureInterrotte(percorso);
        // These three outlive the inner block, which ends the run and frees its writer; the steps
        // after it work on these copies.
        bool creato = false;
        QStringList dichiarazioni;
        QList<std::pair<TPrgConfCurrDich, TDatoMancante>> datiMancanti;
        {
            // the declarants' missing registry cards in one list at the end of the run
            TRaccoltaSchedeMancanti schede;
            // Declared after schede and therefore destroyed before it, so the collection of cards
            // is still open while the run is being torn down.
            TEsecuzioneFornitura run(PrgConf.Dirs.Temp + QStringLiteral("REDTMP"));
            // When the header record cannot be written the batch is not started: creato stays
            // false and the clean-up below takes over.
            if (run.Scrittore().ScrivoRecordA(PrgConf.AppInfo.SiglaTel, LIGHT)) {
                // a run given up in the selection window makes no file
                if (ExecuteBatchForm(GeneraTelematicoKQW, true,
                                     {QStringLiteral("Codice fiscale"), QStringLiteral("Denominazione"),
                                      QStringLiteral("Data dell'impegno"), QStringLiteral("Codice fiscale dell'intermediario")},
                                     TabellaSelezione, QStringLiteral("key1"), false,
                                     QStringLiteral("Selezione"), QString(), false, false, true)) {
                    creato = run.Concludi(percorso);
                    dichiarazioni = run.Dichiarazioni();
                } else {
                    ViewMessaggio({QStringLiteral("Generazione annullata: il file telematico non è stato creato.")}, QString(),
                                  tmInformazione);
                }
            }
            datiMancanti = run.DatiMancanti();
        }
        apriDatoMancanteCorrente(datiMancanti);
        // a file of the header and the trailer alone holds no declaration: it is not a supply file
        if (creato && QFileInfo(percorso).size() <= 2 * LunghezzaRecordTelematico) {
            ViewMessaggio({QStringLiteral("Nessuna dichiarazione è stata scritta: il file telematico non è stato creato.")}, QString(),
                          tmAttenzione);
            creato = false;
        }
        // Reached after a cancelled selection, an unwritten header, a failed merge or a file
        // without declarations. In all of them the name is freed again and the register is
        // untouched.
        if (!creato) {
            // Nothing the run left under the name may look like a supply file.
            QFile::remove(percorso);
            return;
        }
        // Our own check first, whether the Agency's control program is there or not.
        if (!ControllaFileScritto(percorso, {dichiarazioni}))
            return;
        // then the consistency rules of the return on what the file carries
        if (!ControllaRegoleFileScritto(percorso, {dichiarazioni}))
            return;
        // The entry has to exist before the control program runs, because its outcome is stored
        // against this file, here for errors and in ConsegnaFileControllato for a pass.
        if (!MemorizzaRegistroTelematici(percorso, dichiarazioni))
            return;
        switch (controlloFile(percorso)) {
        case EsitoControlloErrori:
            MemorizzaDataControlloNelRegistroTelematici(percorso, StatoPresenzaErrori);
            fileNonControllato(percorso, QStringLiteral("Il controllo ha trovato errori: correggere le dichiarazioni e generare di nuovo il file."));
            break;
        case EsitoControlloSuperato: ConsegnaFileControllato(percorso); break;
        // Any outcome other than passed or errors, such as a program that did not run, lands here:
        // the file stays where it is and no control state is recorded for it.
        default:
            fileNonControllato(percorso, QStringLiteral("Il file non è stato controllato: va controllato prima dell'invio."));
            break;
        }
    } catch (const EAbort &) {
    } catch (...) {
        ViewEccezione(QStringLiteral("createlematicoKQW"), {QStringLiteral("File: ") + percorso});
    }
}

// The same run without the interactive steps: the first intermediary is taken, the path is fixed
// and nothing is registered or handed over. The rules of SelezionaDichiarazioniVerificate on the
// intermediary and on key99 do not apply, so the verified flag alone chooses the declarations.
void createlematicoQX()
{
    const QString percorso = PrgConf.Dirs.Porting + PrgConf.AppInfo.SiglaTel + QStringLiteral(EDIZIONE_ANNO);
    try {
        AttivaPrimoIntermediario();
        TEsecuzioneFornitura run(PrgConf.Dirs.Temp + QStringLiteral("REDTMP"));
        if (!run.Scrittore().ScrivoRecordA(PrgConf.AppInfo.SiglaTel, LIGHT))
            return;
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select key1 from %1 where key20 = ?").arg(GetNomeTabellaRes(3)),
                                         {QStringLiteral("X")});
        // The result is kept in a variable so that the query is closed on both outcomes before the
        // early return.
        const bool pronta = q && CreaTabellaTemp(q, TabellaVerificate, batCopy, false);
        ChiudiQuery(q);
        if (!pronta)
            return;
        // The answer of the batch is not consulted: Concludi tells whether a final file came out,
        // and only then are its records checked.
        ExecuteBatchForm(GeneraTelematicoKQW, true, {}, TabellaVerificate, QStringLiteral("key1"), false,
                         QStringLiteral("Selezione"), QString(), false, false, true);
        if (run.Concludi(percorso))
            ControllaFileScritto(percorso, {run.Dichiarazioni(), false});
    } catch (const EAbort &) {
    } catch (...) {
        ViewEccezione(QStringLiteral("createlematicoQX"), {QStringLiteral("File: ") + percorso});
    }
}

// Writes one declaration into a file named Test in the temporary folder, with a fictitious header
// record in place of the real one. It never touches the register and does not hand the file over;
// it uses the same REDTMP as a generation, so it must not run during one.
void verificatramitetelematicokqv(const TPrgConfCurrDich &Dichiarazione)
{
    const QString prova = PrgConf.Dirs.Temp + QStringLiteral("Test");
    try {
        // in the run's own private folder
        ScriviFileDiLavoro(prova, QByteArray());
        bool creato = false;
        QStringList dichiarazioni;
        {
            // Has to exist before the direct call of GeneraTelematicoKQW below, which writes
            // through the global this constructor sets. Only a return of 0 leads to the merge;
            // otherwise creato stays false and no check is made.
            TEsecuzioneFornitura run(PrgConf.Dirs.Temp + QStringLiteral("REDTMP"));
            run.Scrittore().ScrivoRecordA_Fittizio(PrgConf.AppInfo.SiglaTel, Dichiarazione);
            if (GeneraTelematicoKQW(Dichiarazione, false, false) == 0) {
                creato = run.Concludi(prova);
                dichiarazioni = run.Dichiarazioni();
            }
        }
        // The checks run from left to right and each needs the one before it to pass, so the
        // control program sees only a file that met both. By now the block has ended, so the
        // writer is gone.
        if (creato && ControllaFileScritto(prova, {dichiarazioni}) && ControllaRegoleFileScritto(prova, {dichiarazioni, true, false}))
            controlloFile(prova);
    } catch (const EAbort &) {
    } catch (...) {
        ViewEccezione(QStringLiteral("verificatramitetelematicokqv"), {QStringLiteral("File: ") + prova});
    }
}

// Checks first, then records the state, then moves the file, and only then speaks of sending. Once
// the file is in the controlled folder the result is true whatever the user answers: a no just
// leaves it there to be sent later.
bool ConsegnaFileControllato(const QString &Percorso)
{
    if (Percorso.isEmpty())
        return false;
    // The programs that send the file are given this bare name, since the path in Percorso no
    // longer holds after the move.
    const QString nome = QFileInfo(Percorso).fileName();
    // The file leaves only after its checks, here where it moves, whoever asked for the hand-over.
    if (!ControllaFileDaConsegnare(Percorso))
        return false;
    MemorizzaDataControlloNelRegistroTelematici(Percorso, StatoControllato);
    const QString destinazione = PrgConf.Dirs.Telematici + nome;
    try {
        // A file handed over again may already lie in the controlled folder. Copying it onto
        // itself and then deleting Percorso would destroy the only copy, so equal absolute paths
        // skip the move.
        if (QFileInfo(Percorso).absoluteFilePath() != QFileInfo(destinazione).absoluteFilePath()) {
            // whole on the disk before the only other copy goes
            ScriviFileDaCopia(Percorso, destinazione);
            SafeDeleteFile(Percorso);
        }
    } catch (...) {
        // When the copy throws, the delete is never reached and the file is still at Percorso.
        ViewEccezione(QStringLiteral("ConsegnaFileControllato"), {QStringLiteral("File: ") + Percorso});
        return false;
    }
    const QString dove = QStringLiteral("Il file si trova nella cartella dei file controllati (Telematico \u2192 File telematici "
                                        "\u2192 \"FILE controllati\"): ") +
                         QDir::toNativeSeparators(QFileInfo(destinazione).absoluteFilePath());
    // With the suite present there are two ways to send, so the three buttons get new captions,
    // which must keep the order of the buttons: mrYes stands for the desktop client and mrNo for
    // the suite. Cancel, the default, sends nothing.
    if (SuiteInvio()) {
        const int scelta = ViewQueryMessaggio(
            QStringLiteral("Il file elaborato è stato controllato ed è pronto per l'invio. Utilizzare Desktop Telematico o "
                           "Trevano Velmora Suite? \r\n") + dove,
            QString(), tmAttenzione, {tbSi, tbNo, tbAnnulla}, tbAnnulla,
            {QStringLiteral("Desktop Telematico"), QStringLiteral("Trevano Velmora Suite"), CaptionBottone(tbAnnulla)});
        if (scelta == mrYes)
            PassaADesktopTelematico(nome);
        else if (scelta == mrNo)
            PassaASuiteInvio(nome);
    } else if (domandaSi({QStringLiteral("Il file elaborato è stato controllato ed è pronto per l'invio!"), dove,
                          QStringLiteral("rispondendo SI sarà avviato Desktop telematico per l'invio ")},
                         tbNo)) {
        PassaADesktopTelematico(nome);
    }
    return true;
}

void PassaADesktopTelematico(const QString &NomeFile)
{
    // A replaced peer takes over completely: no user folder is asked for, no file is copied and
    // the client is not started.
    if (const auto &d = peer().DesktopTelematico) {
        d(NomeFile);
        return;
    }
    QString utente, cartella;
    if (!GetPathDaDesktopTelematico(utente, cartella))
        return;
    // What travels is the outcome of the control, not the supply file: 0307_0027_ABC.tel gives
    // 0307_0027_ABC.dcm, as completeBaseName drops only the last suffix. It is looked for in the
    // folder of files not yet controlled, because the hand-over moves the supply file alone.
    const QString esito = QFileInfo(NomeFile).completeBaseName() + QStringLiteral(".dcm");
    const QString origine = PrgConf.Dirs.TelematiciTemp + esito;
    // The parts are joined without a separator, so cartella must end with one.
    const QString destinazione = cartella + QStringLiteral("entratel/documenti/controllati/") + esito;
    try {
        SafeForceDirectories(QFileInfo(destinazione).absolutePath());
        ScriviFileDaCopia(origine, destinazione);
    } catch (...) {
        // Without its outcome in the user's folder the client would have nothing to show for this
        // file, so it is not started.
        ViewEccezione(QStringLiteral("PassaADesktopTelematico"), {QStringLiteral("File: ") + origine});
        return;
    }
    AvviaDesktopTelematico();
}

// The test is repeated for callers that arrive here directly; ConsegnaFileControllato offers this
// way only when the suite is present.
void PassaASuiteInvio(const QString &NomeFile)
{
    if (SuiteInvio())
        InviaFileASuiteInvio(NomeFile);
    else
        ViewMessaggio({QStringLiteral("Velmora Suite non trovato o non installato correttamente.")}, QString(), tmInformazione);
}

// Fills the shared services object through which other modules start these commands, so it has to
// run before any of them is used. SelezionaIntermediario itself depends on it, as it opens the
// table through the ApriTabellaIntermediari entry.
void InstallaComandiTelematico()
{
    auto &s = ServiziTelematico();
    s.createlematicoKQW = [] { ::createlematicoKQW(); };
    s.createlematicoQX = [] { ::createlematicoQX(); };
    s.verificatramitetelematicokqv = [](const TPrgConfCurrDich &Dichiarazione) {
        ::verificatramitetelematicokqv(Dichiarazione);
    };
    s.DifettiDichiarazione = [](const TPrgConfCurrDich &Dichiarazione) { return DifettiDichiarazioneNelFile(Dichiarazione); };
    s.SelezionaIntermediario = [] { ::SelezionaIntermediario(); };
    // DichiarazioneCorrente is evaluated at each call and not at installation, so the table opens
    // for the declaration current at that moment.
    s.ApriTabellaIntermediari = [] { ::ApriTabellaIntermediari(DichiarazioneCorrente()); };
    s.ElaboraRicevuteEntratel = [] { ::ElaboraRicevuteEntratel(); };
    s.FirmaAutomatica = [] { ::FirmaAutomatica(); };
    s.StampaLettereImpegno = [] { ::StampaLettereImpegno(); };
    InstallaServiziSuiteInvio();
}
