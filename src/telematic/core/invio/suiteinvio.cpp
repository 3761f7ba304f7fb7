/*
 * Hands supply files to the sending suite, marks them in the register and fetches their receipts.
 * The calls to the suite go through the bridge held in suite(), which SuiteInvio() gives out only
 * when it has a folder. A file is checked, the connection made, the file imported and only then
 * its register row dated. That date moves the row from the ones SincronizzaForniture asks about to
 * the ones PrelevaRicevute downloads receipts for, until a protocol is written on it. Bridge,
 * credential store and login window are installed from outside and shared by all the functions
 * here.
 */
#include "telematic/core/invio/suiteinvio.h"

#include "app/core/edizione/comandicomuni.h"
#include "app/core/servizi/servizitelematico.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/dataset.h"
#include "foundation/core/configurazione/anagraficaunica.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/file/portachiavi.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/valori/datetesto.h"
#include "telematic/core/invio/comanditelematico.h"
#include "telematic/core/invio/controlloscritti.h"
#include "telematic/core/invio/ricevuteentratel.h"
#include "telematic/core/registro/registrotelematici.h"
#include "telematic/core/registro/regtel.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const QString ServizioPortachiavi = QStringLiteral("Redditi SP - Velmora Suite");

// The one owner of the bridge. It is returned by reference so that ImpostaSuiteInvio can replace
// it; being a local static, it is built at the first call and does not depend on the start order
// of other globals.
std::shared_ptr<TSuiteInvio> &suite()
{
    static std::shared_ptr<TSuiteInvio> s;
    return s;
}

// Keeps user and password together as one JSON text in a single keyring entry, so that both are
// written or replaced in one call.
class TArchivioPortachiavi : public TArchivioCredenziali {
public:
    bool Leggi(const QString &Chiave, QString &Utente, QString &Password) override
    {
        QString testo;
        if (!LeggiPortachiavi(ServizioPortachiavi, Chiave, testo))
            return false;
        // A text that is not a JSON object gives empty user and password and still returns true;
        // ConnessioneSuiteInvio therefore checks both for emptiness before it uses them.
        const QJsonObject o = QJsonDocument::fromJson(testo.toUtf8()).object();
        Utente = o.value(QLatin1String("utente")).toString();
        Password = o.value(QLatin1String("password")).toString();
        return true;
    }
    bool Scrivi(const QString &Chiave, const QString &Utente, const QString &Password) override
    {
        return ScriviPortachiavi(
            ServizioPortachiavi, Chiave,
            QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("utente"), Utente}, {QStringLiteral("password"), Password}})
                    .toJson(QJsonDocument::Compact)));
    }
};

std::shared_ptr<TArchivioCredenziali> &archivioCredenziali()
{
    static std::shared_ptr<TArchivioCredenziali> a;
    return a;
}

// Creates the keyring store on first use. Since the test is made at each call,
// ImpostaArchivioCredenziali(nullptr) is enough to go back to it.
TArchivioCredenziali &credenziali()
{
    if (!archivioCredenziali())
        archivioCredenziali() = std::make_shared<TArchivioPortachiavi>();
    return *archivioCredenziali();
}

// Empty until the window layer installs a function; ViewLoginForm tests it before the call, as
// calling an empty std::function throws.
std::function<bool(TLoginSuite &)> &finestraLogin()
{
    static std::function<bool(TLoginSuite &)> f;
    return f;
}

// The name of the program user is the key, so users with different names have separate entries
// under the same service.
QString chiaveCredenziali()
{
    return PrgConf.AppInfo.UserName;
}

// Called only after the suite accepted the credentials. A failed save is just told to the user:
// the login already made stays valid.
void salvaCredenziali(const QString &Utente, const QString &Password)
{
    if (!credenziali().Scrivi(chiaveCredenziali(), Utente, Password))
        ViewMessaggio({QStringLiteral("Le credenziali di Velmora Suite non sono state salvate: il portachiavi di sistema non è "
                                      "disponibile. Saranno richieste al prossimo accesso.")},
                      QString(), tmInformazione);
}

QString tabellaRegistroSuite()
{
    return GetNomeTabellaRes(IdResRegistroTelematici, 1);
}

// Rows of the active intermediary and this edition sent but without protocol.
const QString CondizioneInviatiSenzaProtocollo =
    QStringLiteral("intermed = ? and key1 = ? and dtinvio is not null and dtinvio <> ? and (protocollo is null or protocollo = ?)");

// The values for CondizioneInviatiSenzaProtocollo, in the order of its question marks: intermed,
// key1, the text dtinvio must differ from, the text protocollo may equal. A change to the
// condition must be repeated here.
QVariantList valoriInviati()
{
    return {CodiceIntermediarioAttivo, PrgConf.AppInfo.Sigla, QString(), QString()};
}

QStringList nomiInviati()
{
    QStringList nomi;
    TUniQuery *q = EseguiQueryValori(QStringLiteral("select nomefile from %1 where %2 order by key2")
                                         .arg(tabellaRegistroSuite(), CondizioneInviatiSenzaProtocollo),
                                     valoriInviati());
    // A query that could not run is raised as an error, to keep it apart from a register without
    // such rows; GetStringaTelematici reports it and returns an empty text.
    if (!q)
        throw EEccezione(QStringLiteral("Lettura del registro non riuscita"));
    for (q->First(); !q->Eof(); q->Next())
        nomi << q->Valore(QStringLiteral("nomefile")).toString();
    ChiudiQuery(q);
    return nomi;
}

// Only the last extension is cut: "a.b.tel" and "c.tel" give "a.b;c;".
// MemorizzaDataInvioNelRegistroTelematici relies on this when it adds ".tel" to find the row
// again.
QString elencoNomi(const QStringList &Nomi)
{
    QString elenco;
    for (const QString &n : Nomi)
        elenco += QFileInfo(n.trimmed()).completeBaseName() + QLatin1Char(';');
    return elenco;
}

// The sending dates of those rows, as dates (the texts are dd/mm/yyyy: compared as texts the
// day would decide).
std::optional<std::pair<QDate, QDate>> intervalloInvii()
{
    TUniQuery *q = EseguiQueryValori(
        QStringLiteral("select dtinvio from %1 where %2").arg(tabellaRegistroSuite(), CondizioneInviatiSenzaProtocollo), valoriInviati());
    if (!q)
        throw EEccezione(QStringLiteral("Lettura del registro non riuscita"));
    std::optional<std::pair<QDate, QDate>> r;
    for (q->First(); !q->Eof(); q->Next()) {
        // A row whose date cannot be read is left out of the interval, while its name still goes
        // into the list of nomiInviati.
        QDate d;
        if (!LeggiData(q->Valore(QStringLiteral("dtinvio")).toString().trimmed(), d))
            continue;
        // The first readable date opens the interval on both sides, the others widen it:
        // 15/03/2025 and then 02/10/2025 give March as the first and October as the last, though
        // "02" comes before "15" as text. Without a readable date the result stays empty.
        if (!r)
            r = std::make_pair(d, d);
        r->first = std::min(r->first, d);
        r->second = std::max(r->second, d);
    }
    ChiudiQuery(q);
    return r;
}

// Writes one column of the row with that file name, and its state when Stato is not empty. True
// means that the table was locked and nothing failed, also when no row has the name; false that
// the lock was not obtained or an exception was reported.
bool aggiornaRiga(const QString &NomeFile, const QString &Colonna, const QString &Valore, const QString &Stato)
{
    const QString tabella = tabellaRegistroSuite();
    // Declared outside the try so that the catch can release the lock too.
    TUniTable *t = nullptr;
    try {
        t = LockTabella(tabella, QStringLiteral("Aggiornamento registro telematici"));
        if (!t)
            return false;
        if (t->Locate({QStringLiteral("nomefile")}, {NomeFile}, true)) {
            t->Edit();
            t->SetValore(Colonna, Valore);
            // An empty Stato leaves "stcontroll" as it is: a date learnt from the suite does not
            // change the state of the row.
            if (!Stato.isEmpty())
                t->SetValore(QStringLiteral("stcontroll"), Stato);
            t->Post();
        }
        UnlockTabella(t);
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("MemorizzaDataControlloNelRegistroTelematici"), NomeFile);
        UnlockTabella(t);
        return false;
    }
}

// The connection, then the file imported into the suite; its row is marked only when the suite
// took the file.
bool esporta(const QString &Percorso, const std::function<void()> &DopoImportazione)
{
    // The suite is looked up before the check, so without one the file is not even examined.
    TSuiteInvio *s = SuiteInvio();
    if (!s)
        return false;
    // Nothing reaches the suite unchecked, however it came into the folder.
    if (!ControllaFileDaConsegnare(Percorso))
        return false;
    bool annullato = false;
    // Only a failure that is not a cancelled login stops here. After a cancelled one the import is
    // still tried, and if the suite does not take the file the message below adds that the access
    // was cancelled.
    if (!ConnessioneSuiteInvio(annullato) && !annullato)
        return false;
    bool importato = false;
    try {
        importato = s->ImportaFornitura(Percorso);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ERRORE NELL'IMPORTAZIONE"), Percorso);
        return false;
    }
    if (!importato) {
        ViewMessaggio({QStringLiteral("Velmora Suite non ha acquisito il file: il registro non è stato modificato."),
                       QStringLiteral("Dettaglio tecnico: ") + Percorso +
                           (annullato ? QStringLiteral(" (accesso annullato)") : QString())},
                      QString(), tmAttenzione);
        return false;
    }
    // Runs between import and marking: the suite must hold the file before it can be asked to send
    // it.
    if (DopoImportazione)
        DopoImportazione();
    return MemorizzaEsportazioneNelRegistroTelematici(Percorso);
}

} // namespace

TSuiteInvio::~TSuiteInvio() = default;
TArchivioCredenziali::~TArchivioCredenziali() = default;

void ImpostaSuiteInvio(std::shared_ptr<TSuiteInvio> Suite)
{
    suite() = std::move(Suite);
}

// The pointer still belongs to suite(), so it must not be deleted nor kept across a call of
// ImpostaSuiteInvio. A bridge without a folder counts as not installed, and callers have to test
// for nullptr.
TSuiteInvio *SuiteInvio()
{
    return suite() && !suite()->Cartella().isEmpty() ? suite().get() : nullptr;
}

void ImpostaArchivioCredenziali(std::shared_ptr<TArchivioCredenziali> Archivio)
{
    archivioCredenziali() = std::move(Archivio);
}

void ImpostaFinestraLoginSuite(std::function<bool(TLoginSuite &)> Finestra)
{
    finestraLogin() = std::move(Finestra);
}

bool ViewLoginForm(TLoginSuite &Login)
{
    try {
        // The window works on a copy, so a cancelled or failed one leaves the caller's Login
        // untouched, even if the user had typed something.
        TLoginSuite copia = Login;
        if (!finestraLogin() || !finestraLogin()(copia))
            return false;
        Login = copia;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ViewLoginForm"), QString());
        return false;
    }
}

QString GetDescrizioneFornitura(const QString &Edizione)
{
    if (Edizione.compare(QLatin1String("KQW"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Redditi SP");
    return {};
}

QString GetStringaTelematici()
{
    try {
        return elencoNomi(nomiInviati());
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("GetStringaTelematici"), QString());
        return {};
    }
}

// Empty both when there are no dated rows and when the reading failed; the second case has already
// been reported.
QString GetDataPrimoInvio()
{
    try {
        const auto r = intervalloInvii();
        return r ? r->first.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("datainvioMinore"), QString());
        return {};
    }
}

QString GetDataUltimoInvio()
{
    try {
        const auto r = intervalloInvii();
        return r ? r->second.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("datainvioMaggiore"), QString());
        return {};
    }
}

// With a further comma in the text, day and month are taken by their distance from the year. In
// "sent,12/05/2025" the year starts at 11, so the day is read at 5 ("12") and the month at 8
// ("05").
QString DataDaRispostaSuite(const QString &Resto)
{
    QString data = Resto.trimmed();
    if (Resto.contains(u',')) {
        const int anno = Resto.indexOf(QLatin1String(EDIZIONE_ANNO));
        // Six characters, "dd/mm/", must come before the year. The test also covers a year not
        // found, where indexOf gives -1.
        if (anno < 6)
            return {};
        // The separators found in the text are not looked at, as the date is put together again
        // with "/"; IsDataValida then decides whether day and month make sense.
        data = Resto.mid(anno - 6, 2) + QLatin1Char('/') + Resto.mid(anno - 3, 2) + QStringLiteral("/" EDIZIONE_ANNO);
    }
    return IsDataValida(data) ? data : QString();
}

void SincronizzaForniture()
{
    TSuiteInvio *s = SuiteInvio();
    if (!s)
        return;
    try {
        // A new row holds an empty text, a row from elsewhere may hold NULL: both are "not sent".
        TUniQuery *q = EseguiQueryValori(QStringLiteral("select nomefile from %1 where intermed = ? and key1 = ? and "
                                                        "(dtinvio is null or dtinvio = ?) order by key2")
                                             .arg(tabellaRegistroSuite()),
                                         {CodiceIntermediarioAttivo, PrgConf.AppInfo.Sigla, QString()});
        if (!q)
            throw EEccezione(QStringLiteral("Lettura del registro non riuscita"));
        QStringList nomi;
        for (q->First(); !q->Eof(); q->Next())
            nomi << q->Valore(QStringLiteral("nomefile")).toString();
        // The names are gathered and the query closed before the updates below, which lock the
        // same table.
        ChiudiQuery(q);
        if (nomi.isEmpty())
            return;
        const QString risposta = s->DateInvio(elencoNomi(nomi));
        // The names were sent without extension and are expected back so. In "abc,12/05/2025" the
        // first comma ends the name "abc" and the rest goes to DataDaRispostaSuite. An entry
        // without comma or valid date writes nothing, so its row is asked about again next time.
        for (const QString &voce : risposta.split(u';', Qt::SkipEmptyParts)) {
            const int virgola = voce.indexOf(u',');
            if (virgola < 0)
                continue;
            const QString data = DataDaRispostaSuite(voce.mid(virgola + 1));
            if (!data.isEmpty())
                MemorizzaDataInvioNelRegistroTelematici(voce.left(virgola).trimmed(), data);
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SincronizzaForniture"), QString());
    }
}

// Tries the saved credentials first and opens the login window only when they are missing,
// incomplete or not accepted. Annullato is set only when ViewLoginForm returns false, which
// includes a window not installed or one that failed; callers read it to tell this from a refusal.
bool ConnessioneSuiteInvio(bool &Annullato)
{
    Annullato = false;
    TSuiteInvio *s = SuiteInvio();
    if (!s)
        return false;
    try {
        if (!s->Crea())
            throw EEccezione(QStringLiteral("Impossibile creare l'interfaccia di Velmora Suite"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("DALVENOR INTERFACE Error"), QString());
        return false;
    }
    // An exception from the suite is reported and counts as a refusal, so that a failure with the
    // saved credentials still leads to the login window.
    const auto connetti = [s](const QString &u, const QString &p) {
        try {
            return s->Connetti(u, p);
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("ERRORE NELLA CONNESSIONE"), u);
            return false;
        }
    };
    QString utente, password;
    if (credenziali().Leggi(chiaveCredenziali(), utente, password) && !utente.isEmpty() && !password.isEmpty() &&
        connetti(utente, password))
        return true;
    TLoginSuite login;
    if (!ViewLoginForm(login)) {
        Annullato = true;
        return false;
    }
    if (!connetti(login.Utente, login.Password)) {
        ViewMessaggio({QStringLiteral("Velmora Suite ha rifiutato l'accesso: controllare nome utente e password.")}, QString(),
                      tmErrore);
        return false;
    }
    // Reached only after an accepted login, so wrong credentials never replace the saved ones.
    if (login.Salva)
        salvaCredenziali(login.Utente, login.Password);
    return true;
}

// The date written here takes the row out of the query of SincronizzaForniture, which asks only
// about rows without one, and puts it among those waiting for a receipt while its protocol is
// empty.
bool MemorizzaEsportazioneNelRegistroTelematici(const QString &Percorso)
{
    return aggiornaRiga(QFileInfo(Percorso).fileName(), QStringLiteral("dtinvio"),
                        QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")), StatoEsportatoSuite);
}

bool MemorizzaDataInvioNelRegistroTelematici(const QString &Nome, const QString &Data)
{
    return aggiornaRiga(Nome + QStringLiteral(".tel"), QStringLiteral("dtinvio"), Data, QString());
}

bool EsportaFileInSuiteInvio(const QString &Percorso)
{
    return esporta(Percorso, {});
}

bool InviaFileASuiteInvio(const QString &NomeFile)
{
    TSuiteInvio *s = SuiteInvio();
    if (!s)
        return false;
    // The two parts are joined as they are, so the configured folder must end with a separator.
    const QString percorso = PrgConf.Dirs.Telematici + NomeFile;
    // NomeFile can be captured by reference because esporta calls the function before it returns.
    // An exception in the sending is reported here and goes no further: the suite already has the
    // file, and esporta still marks its row.
    return esporta(percorso, [s, &NomeFile] {
        try {
            s->InviaFornitura(CodiceIntermediarioAttivo, GetDescrizioneFornitura(PrgConf.AppInfo.Sigla),
                              QFileInfo(NomeFile).completeBaseName(), QStringLiteral("Controllo ok"));
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("ERRORE NELL'INVIO DELLA FORNITURA"), NomeFile);
        }
    });
}

void PrelevaRicevute()
{
    TSuiteInvio *s = SuiteInvio();
    if (!s) {
        ViewMessaggio({QStringLiteral("Velmora Suite non trovato o non installato correttamente.")}, QString(), tmInformazione);
        return;
    }
    // The register queries below select by intermediary and the suite is given its code, so
    // nothing can start without one; if none is chosen the command ends quietly.
    if (CodiceIntermediarioAttivo.isEmpty())
        SelezionaIntermediario();
    if (CodiceIntermediarioAttivo.isEmpty())
        return;
    // A cancelled login goes on: the suite may still hold a session of its own.
    bool annullato = false;
    if (!ConnessioneSuiteInvio(annullato) && !annullato)
        return;
    // Must come before the three readings below: the rows dated here then count in the interval
    // and in the list of names, which share one condition.
    SincronizzaForniture();
    const QString primo = GetDataPrimoInvio();
    const QString ultimo = GetDataUltimoInvio();
    const QString nomi = GetStringaTelematici();
    if (nomi.isEmpty()) {
        ViewMessaggio({QStringLiteral("Non ci sono ricevute da elaborare")}, QString(), tmInformazione);
        return;
    }
    try {
        QDate da, a;
        LeggiData(primo, da);
        LeggiData(ultimo, a);
        s->ScaricaRicevute(CodiceIntermediarioAttivo, GetDescrizioneFornitura(PrgConf.AppInfo.Sigla), nomi, da, a);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ERRORE NELLO SCARICO DELLE RICEVUTE"), nomi);
        // After a failed download the import is not started.
        return;
    }
    ImportaRicevuteDaCartella(CartellaRicevuteSuite(), true);
}

// Unlike ConnessioneSuiteInvio, the window is shown even when saved credentials exist, filled in
// with them, so that the user can change them.
void LoginSuiteInvio()
{
    TSuiteInvio *s = SuiteInvio();
    if (!s)
        return;
    TLoginSuite login;
    // The result is not needed: with nothing saved the window simply opens with empty fields.
    credenziali().Leggi(chiaveCredenziali(), login.Utente, login.Password);
    if (!ViewLoginForm(login))
        return;
    try {
        if (!s->Crea())
            throw EEccezione(QStringLiteral("Impossibile creare l'interfaccia di Velmora Suite"));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("DALVENOR INTERFACE Error"), QString());
        return;
    }
    bool connesso = false;
    try {
        connesso = s->Connetti(login.Utente, login.Password);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ERRORE NELLA CONNESSIONE"), login.Utente);
        return;
    }
    if (!connesso) {
        ViewMessaggio({QStringLiteral("Velmora Suite ha rifiutato l'accesso: controllare nome utente e password.")}, QString(),
                      tmErrore);
        return;
    }
    if (login.Salva)
        salvaCredenziali(login.Utente, login.Password);
}

// The functions look the suite up at each call instead of keeping the pointer, so a bridge
// installed or removed later is seen without running this again. With no suite, folder and version
// are empty and the start does nothing.
void InstallaServiziSuiteInvio()
{
    auto &t = ServiziTelematico();
    t.GetPathSuiteInvio = [] {
        TSuiteInvio *s = SuiteInvio();
        return s ? s->Cartella() : QString();
    };
    t.GetVersioneSuiteInvio = [] {
        TSuiteInvio *s = SuiteInvio();
        return s ? s->Versione() : QString();
    };
    t.AvviaSuiteInvio = [] {
        if (TSuiteInvio *s = SuiteInvio())
            s->Avvia();
    };
    auto &c = ServiziComandiComuni();
    c.PrelevaRicevute = [] { ::PrelevaRicevute(); };
    c.AccessoSuiteInvio = [] { ::LoginSuiteInvio(); };
    ImpostaServizioSuiteInvio({[](const QString &File) { return EsportaFileInSuiteInvio(File); }});
}
