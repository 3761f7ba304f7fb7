/*
 * Runs the porting commands one at a time and keeps the state their window shows: panels, step
 * list, label and stop request. The fiscal commands build a list of closures and hand it to
 * EseguiComandoPorting, which runs them in order until one returns false; the long management
 * operations sit between Inizia and Finisci instead. m_inCorso is the flag that keeps two
 * operations apart. The workers receive this object as their progress sink, so they can call back
 * into it while they run; events served in Interrotto may then reach a command that starts another
 * operation, and the flag turns it away.
 */
#include "exchange/core/porting/trasco.h"

#include "database/core/lock/locks.h"
#include "exchange/core/porting/programmiporting.h"
#include "exchange/core/porting/recordporting.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "exchange/core/porting/firebird.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString LockTrasco = QStringLiteral("Lock_Trasco_Dati");
const QString EtichettaFiscali = QStringLiteral("Porting fiscali");
const QString EtichettaGestionale = QStringLiteral("Porting gestionale");

void Attendere()
{
    ViewMessaggio({QStringLiteral("Attendere completamento operazioni")}, {}, tmInformazione);
}

} // namespace

void TTrasco::Notifica()
{
    // The callback is optional: calling an empty std::function would throw, so an object with no
    // window attached skips the refresh.
    if (Aggiorna)
        Aggiorna();
}

void TTrasco::Pannello(int Indice, const QString &Testo)
{
    // An index outside 0 to 3 is dropped, yet the refresh below still takes place.
    if (Indice >= 0 && Indice < NumeroPannelli)
        m_pannelli[Indice] = Testo;
    Notifica();
}

bool TTrasco::Interrotto()
{
    // Pending events are served before the flag is read, so a stop request made during long work
    // is seen by this same call.
    if (ElaboraEventi)
        ElaboraEventi();
    return m_interrompi;
}

int TTrasco::AggiungiPasso(const QString &Descrizione)
{
    m_passi.append({Descrizione, {}, {}});
    Notifica();
    // The index of the new step, 0 for the first. It is the handle NotaPasso takes, and it stays
    // good until the next fiscal command empties the list.
    return int(m_passi.size()) - 1;
}

void TTrasco::NotaPasso(int Passo, const QString &Nota)
{
    if (Passo >= 0 && Passo < m_passi.size())
        m_passi[Passo].Note = Nota;
    Notifica();
}

bool TTrasco::PuoChiudere()
{
    if (!m_inCorso)
        return true;
    Attendere();
    return false;
}

void TTrasco::RichiediInterruzione()
{
    // With nothing running the flag is set without a question; it has no later effect, because the
    // start of an operation resets it. While one runs, the flag is a request: the work ends when a
    // worker polls Interrotto and gives up.
    if (!m_inCorso ||
        ViewQueryMessaggioRigheStd({QStringLiteral("Interrompere l'operazione corrente?")}, {}, tmConferma, {tbSi, tbNo}, tbNo) ==
            mrYes)
        m_interrompi = true;
}

// Claims the object for one operation. A true result must be matched by Finisci, otherwise later
// commands are refused and the window cannot close. Steps and label are left as they were.
bool TTrasco::Inizia()
{
    if (m_inCorso) {
        Attendere();
        return false;
    }
    m_inCorso = true;
    m_interrompi = false;
    Notifica();
    return true;
}

void TTrasco::Finisci()
{
    m_inCorso = false;
    m_interrompi = false;
    // The texts are emptied but the list keeps its entries, since Pannello and
    // CaricaArchiviGestionale write by index.
    for (QString &p : m_pannelli)
        p.clear();
    Notifica();
}

bool TTrasco::EseguiComandoPorting(const QString &Nome, const QList<std::function<bool()>> &Passi)
{
    if (m_inCorso) {
        Attendere();
        return false;
    }
    // The lock is taken before any state changes, so a refusal leaves nothing to undo and the
    // previous step list remains on view.
    if (!StartLock(LockTrasco, ltTabella, QStringLiteral("Trascodifica dati in corso...")))
        return false;
    m_inCorso = true;
    m_passi.clear();
    m_etichetta = EtichettaFiscali;
    m_interrompi = false;
    Notifica();
    bool riuscito = true;
    try {
        // Later steps may rely on what earlier ones stored, such as the drive, so the first false
        // skips the rest. The stop request is not tested here: a step has to return false for it
        // to take effect. An empty list counts as completed.
        for (const auto &passo : Passi)
            if (!passo()) {
                riuscito = false;
                break;
            }
    } catch (...) {
        // An exception becomes a plain failure, so that control still reaches the unlock and
        // Finisci below.
        riuscito = false;
        ViewEccezioneTesto(Nome, {});
    }
    // The lock is given back before the closing message, so it is not held while that message is
    // shown.
    EndLock(LockTrasco, ltTabella);
    m_etichetta = EtichettaFiscali;
    Finisci();
    // Finisci has just lowered the flag, so it is raised again by hand.
    m_inCorso = true;  // the closing message is part of the operation
    ViewMessaggio({QStringLiteral("Porting \"") + Nome + QLatin1Char('"') +
                   (riuscito ? QStringLiteral(" completata") : QStringLiteral(" interrotta"))},
                  {}, tmInformazione);
    m_inCorso = false;
    Notifica();
    return riuscito;
}

bool TTrasco::Drive(QString &D)
{
    GetDriveInstallazioneVerificato(D, *this);
    // The lookup can fail in two ways, an empty text or the word "Errore" in upper or lower case;
    // both make the result false. Other texts are taken as the drive and used as a path prefix.
    return !D.isEmpty() && D.compare(QLatin1String("Errore"), Qt::CaseInsensitive) != 0;
}

QList<std::function<bool()>> TTrasco::PassiTelematici(const QString &Parametri)
{
    QList<std::function<bool()>> passi;
    // The index is captured by value because the closures run after this loop has ended; it
    // selects the program and is also passed on to the generator.
    for (int i = 0; i < ProgrammiFiscali().size(); ++i)
        passi << [this, i, Parametri] {
            return GeneraTelematiciProgrammiFiscali(CartellaProgrammiPorting() + ProgrammiFiscali()[i].Programma, Parametri, i,
                                                    *this);
        };
    return passi;
}

bool TTrasco::PortingAnagraficaTelematici()
{
    // The drive is known only once its step has run, while the import closures are built now.
    // Sharing one string lets them read what that step wrote, even after std::function copies
    // them.
    auto drive = std::make_shared<QString>();
    QList<std::function<bool()>> passi;
    passi << [this] {
        m_etichetta = QStringLiteral("Esportazione anagrafiche in corso...");
        return EsportaTrascoAnagraficaQXToFile(*this);
    } << [this] {
        m_etichetta = QStringLiteral("Esportazione telematici in corso...");
        return true;
    };
    passi << PassiTelematici({});
    // Fills the shared drive and must come before the import steps appended below, which read it
    // without testing it.
    passi << [this, drive] {
        if (!Drive(*drive))
            return false;
        m_etichetta = QStringLiteral("Porting fiscali in corso... su drive: ") + *drive;
        return ImportaAnagraficaDaDLL(*drive, *this);
    };
    for (int i = 0; i < ProgrammiFiscali().size(); ++i)
        passi << [this, drive, i] { return ImportaTelematicoDaDLL(*drive, i, ProgrammiFiscali()[i].TipoImportazione, *this); };
    return EseguiComandoPorting(QStringLiteral("Anagrafica e Telematici"), passi);
}

bool TTrasco::PortingAnagrafica(TModoPorting Modo)
{
    QList<std::function<bool()>> passi;
    // Both tests are negative so that EsportaEImporta passes both: Esporta gives the export step,
    // Importa the import step, and the third mode gives the two in that order.
    if (Modo != TModoPorting::Importa)
        passi << [this] { return EsportaTrascoAnagraficaQXToFile(*this); };
    if (Modo != TModoPorting::Esporta)
        passi << PassoDrive([this](const QString &d) { return ImportaAnagraficaDaDLL(d, *this); });
    return EseguiComandoPorting(QStringLiteral("Anagrafica"), passi);
}

bool TTrasco::PortingTelematici(TModoPorting Modo)
{
    QList<std::function<bool()>> passi;
    if (Modo != TModoPorting::Importa)
        passi << PassiTelematici(QStringLiteral(" "));
    if (Modo != TModoPorting::Esporta) {
        auto drive = std::make_shared<QString>();
        // This step imports nothing: it copies the drive found by PassoDrive into the shared
        // string for the steps that follow.
        passi << PassoDrive([drive](const QString &d) {
            *drive = d;
            return true;
        });
        for (int i = 0; i < ProgrammiFiscali().size(); ++i)
            passi << [this, drive, i] { return ImportaTelematicoDaDLL(*drive, i, ProgrammiFiscali()[i].TipoImportazione, *this); };
    }
    return EseguiComandoPorting(QStringLiteral("Telematici"), passi);
}

std::function<bool()> TTrasco::PassoDrive(const std::function<bool(const QString &Drive)> &Importa)
{
    // Importa is captured by value, since the callers pass a temporary that is gone when the step
    // runs. A missing drive fails the step before Importa is called.
    return [this, Importa] {
        QString d;
        if (!Drive(d))
            return false;
        m_etichetta = QStringLiteral("Porting fiscali su drive: ") + d;
        return Importa(d);
    };
}

bool TTrasco::PortingCreditiF24(TModoPorting Modo)
{
    QList<std::function<bool()>> passi;
    if (Modo != TModoPorting::Importa)
        passi << [this] { return EsportaTrascoF24QXToFile(*this); };
    return EseguiComandoPorting(QStringLiteral("Crediti F24"), passi);
}

bool TTrasco::PortingImmobili(TModoPorting Modo)
{
    QList<std::function<bool()>> passi;
    if (Modo != TModoPorting::Importa)
        passi << [this] { return EsportaTrascoImmobiliQXToFile(*this); };
    if (Modo != TModoPorting::Esporta)
        passi << PassoDrive([this](const QString &d) { return ImportaImmobiliDaDLL(d, *this); });
    return EseguiComandoPorting(QStringLiteral("Immobili"), passi);
}

void TTrasco::VerificaPrerequisiti()
{
    QString d;
    GetDriveInstallazioneVerificato(d, *this);
    if (!d.isEmpty() && d.compare(QLatin1String("Errore"), Qt::CaseInsensitive) != 0)
        ViewMessaggio({QStringLiteral("Unità di installazione Vantrel - Trevano: ") + d}, {}, tmInformazione);
}

namespace {

// A setting of the porting that the settings file refused: it holds for this session only.
bool tenuta(bool Scritta, const QString &Cosa)
{
    // The outcome is returned unchanged, so a setter can wrap its write in this call and pass the
    // result on.
    if (!Scritta)
        ViewMessaggioDettaglioTecnico({Cosa + QStringLiteral(" non è stato salvato: vale solo per questa sessione."),
                                       QStringLiteral("Il file delle impostazioni dell'utente non è scrivibile.")},
                                      {QStringLiteral("Funzione: WriteRegString")});
    return Scritta;
}

} // namespace

bool TTrasco::ModificaCartellaProgrammi()
{
    QString cartella;
    GetSelDirectory(CartellaProgrammiPorting(), QStringLiteral("Cartella dei programmi di porting"), cartella);
    // An empty folder after the dialog means nothing was chosen: the current setting stays.
    if (cartella.isEmpty())
        return false;
    const bool esito = tenuta(ImpostaCartellaProgrammiPorting(cartella), QStringLiteral("La cartella dei programmi"));
    Notifica();
    return esito;
}

bool TTrasco::ImpostaServer(const QString &NuovoServer)
{
    // The member changes before the write is tried, so this session uses the new server even when
    // it could not be saved.
    Server = NuovoServer;
    const bool esito = tenuta(ImpostaServerGestionalePreimpostato(NuovoServer), QStringLiteral("Il nome del server"));
    Notifica();
    return esito;
}

bool TTrasco::ImpostaPercorsoDati(const QString &Percorso)
{
    PercorsoDati = Percorso;
    const bool esito = tenuta(ImpostaPercorsoDatiGestionalePreimpostato(Percorso), QStringLiteral("Il percorso dei dati"));
    Notifica();
    return esito;
}

bool TTrasco::CaricaArchiviGestionale()
{
    if (!Inizia())
        return false;
    // The leading :: picks the free function; without it the name would resolve to this method.
    const bool esito = ::CaricaArchiviGestionale(Server, PercorsoDati, Aziende, *this);
    // Finisci empties the panels, so the text of the first one is kept aside and put back for the
    // user to read.
    const QString totale = m_pannelli[0];
    Finisci();
    m_pannelli[0] = totale;
    Notifica();
    return esito;
}

void TTrasco::SelezionaTuttiGestionale(bool Valore)
{
    for (auto &a : Aziende)
        a.Selezione = Valore;
    Notifica();
}

bool TTrasco::AvviaEsportazione(QString &FileReport)
{
    // Emptied first, so that an early return cannot leave the caller with the path of an earlier
    // report.
    FileReport.clear();
    if (m_inCorso) {
        Attendere();
        return false;
    }
    if (Aziende.isEmpty()) {
        ViewMessaggio({QStringLiteral("Nessun archivio presente")}, {}, tmInformazione);
        return false;
    }
    // The result can be ignored: the running flag was tested at the top of the method.
    Inizia();
    m_etichetta = QStringLiteral("Esportazione anagrafica gestionale in corso...");
    const TEsitoEsportazioneGestionale esito = EsportaAnagraficaGestionale(Server, PercorsoDati, Aziende, *this);
    // The report depends on the stop request and not on success, so an export that was not
    // completed can still hand one over.
    if (!esito.Interrotta)
        FileReport = esito.FileReport;
    m_etichetta = EtichettaGestionale;
    Finisci();
    return esito.Completata;
}

bool TTrasco::AvviaImportazione()
{
    if (!Inizia())
        return false;
    bool esito = false;
    try {
        // Order matters: the conversion runs first and the work file is looked for after it.
        // Drive, target folder and import follow, and a failure at one point leaves the result
        // false.
        if (ExcelToAnagraficaGestionaleQX(*this) && QFileInfo::exists(NomeFileLavoroPorting(TabellaAnagraficaPorting))) {
            QString d;
            if (Drive(d) && QDir().mkpath(d + QStringLiteral("Zelm-Std/Trevano_cmd/"))) {
                m_etichetta = QStringLiteral("Importazione anagrafica gestionale su drive: ") + d + QStringLiteral(" in corso...");
                Notifica();
                esito = ImportaAnagraficaDaDLL(d, *this);
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("Avvia importazione"), {});
    }
    m_etichetta = EtichettaGestionale;
    Finisci();
    return esito;
}
