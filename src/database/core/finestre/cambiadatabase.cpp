/*
 * Lists the archives of the database server and lets the user add, duplicate, delete or make one
 * current. The rows and the focused row are the shared state: the commands act on the focus, while
 * names typed by the user pass one set of checks before a row is added. Making an archive current
 * runs through ApplicaDatabase, which prepares or checks the target, leaves the archive in use,
 * connects to the new one and then brings tables and window up to date. Leaving and connecting go
 * in pairs: when a connection fails another archive is tried, and if that fails too the program is
 * ended. The window and the main form's title are reached through functions registered from
 * outside, and each use tests that they are set.
 */
#include "database/core/finestre/cambiadatabase.h"

#include "database/core/sql/accessodati.h"
#include "database/core/definizioni/campidef.h"
#include "database/core/backup/copiaarchivi.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/sistema/impostazioni.h"
#include "database/core/connessione/infoserver.h"
#include "database/core/connessione/unidb.h"
#include "database/core/lock/locks.h"
#include "database/core/definizioni/resinfo.h"
#include "database/core/definizioni/tabelleavvio.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/servizi/diritti.h"
#include "foundation/core/servizi/eventi.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/configurazione/prgconf.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

const QString Attivo = QStringLiteral("Attivo");
// Shown as the description of a row that exists only in the list; creata() clears it once the
// archive is on the server.
const QString NonCreato = QStringLiteral("Non ancora creato: lo crea \"Attiva\"");
// A secondary archive takes these whole from the main one. CopiaTabelleDiSistema stops at the
// first of them that fails, unlike the support and special tables.
const QStringList TabelleDiSistema = {QStringLiteral("tbl_file_inf"), QStringLiteral("tbl_file_res"),
                                      QStringLiteral("tbl_file_msk"), QStringLiteral("tbl_file_gen")};
// These ids are turned into table names by GetNomeTabellaRes. The first gives a special table, the
// other two the pair that copiaAnagraficaUnica copies.
constexpr int IdResImmagini = 494, IdResAnagrafica = 0, IdResAnagraficaAltro = 500;

// The function is kept in a local static, built at the first call, so a registration made during
// program start cannot find it unbuilt. Returning a reference lets the same accessor serve to set,
// test and call it.
std::function<void(TCambiaDatabaseForm &)> &finestraCambiaDatabase()
{
    static std::function<void(TCambiaDatabaseForm &)> f;
    return f;
}

std::function<QString()> &leggiCaption()
{
    static std::function<QString()> f;
    return f;
}

std::function<void(const QString &)> &scriviCaption()
{
    static std::function<void(const QString &)> f;
    return f;
}

// Archive names are compared without regard to case throughout, so "FISCALI" and "Fiscali" are one
// archive. A plain == in new code would take them for two.
bool uguali(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void informaCambio(const QStringList &righe)
{
    ViewMessaggio(righe, QString(), tmInformazione);
}

// The count shown starts from one, so callers pass i + 1: the first of four tables gives "1 di 4".
QString progresso(int i, int n)
{
    return QString::number(i) + QStringLiteral(" di ") + QString::number(n);
}

// The special tables that a secondary archive takes from the main one.
QStringList tabelleSpeciali()
{
    QStringList nomi;
    // This name depends on the definitions and can come back empty; it is then left out, so that
    // no empty table name reaches the copies.
    const QString immagini = GetNomeTabellaRes(IdResImmagini, 0);
    if (!immagini.isEmpty())
        nomi << immagini;
    nomi << QStringLiteral("tbl_app_version") << QStringLiteral("tbl_elencoimm")
         << QString::fromLatin1(NomeTabellaImpostazioni) << QStringLiteral("tbl_accounts");
    return nomi;
}

struct TCopie {
    // Supporto holds the main archive's tables whose names begin with "tbgen_"; Speciali holds
    // those of tabelleSpeciali() that the main archive has.
    QStringList Supporto, Speciali;
};

// The support and special tables of the main archive that an archive made current takes: what the
// main archive holds is what is copied, a table it lacks is left as it is.
std::optional<TCopie> copieDelPrincipale(const QString &Principale)
{
    // No value means that the list of tables could not be read, which callers treat as a failure.
    // Two empty lists are a valid answer: there is nothing to copy.
    const std::optional<QStringList> tabelle = GetListaTabelle(Principale, false);
    if (!tabelle)
        return std::nullopt;
    TCopie copie;
    for (const QString &t : *tabelle)
        if (t.startsWith(QLatin1String("tbgen_"), Qt::CaseInsensitive))
            copie.Supporto << t;
    for (const QString &t : tabelleSpeciali())
        if (tabelle->contains(t, Qt::CaseInsensitive))
            copie.Speciali << t;
    return copie;
}

// The archive was not made current: the one in use is named.
void nonAttivato(const QString &NomeDatabase, const QString &InUso)
{
    ViewMessaggio({QStringLiteral("Impossibile attivare il database: ") + NomeDatabase, QStringLiteral("Database corrente: ") + InUso},
                  QString(), tmAttenzione);
}

// Why the archive cannot be deleted now: the other workstations on it (the live sessions of its
// lock store, each named by a lock it holds), or a lock store that cannot tell. Empty when there is
// none.
QStringList postazioniSullArchivio(TLocks &blocco, const QString &nome)
{
    const QString nonEliminato = QStringLiteral("Impossibile eliminare il database ") + nome + QStringLiteral(": ");
    const QString intatto = QStringLiteral("Il database non è stato modificato.");
    // No value and an empty list are opposites here: the first means that nobody can tell who is
    // connected, and blocks the deletion; the second means that no other session is there, and
    // lets it go on.
    const std::optional<QList<TVoceLock>> altre = blocco.AltreSessioni(3000);
    if (!altre) {
        // A full disk is told apart from a store that does not answer, because the user can act on
        // it: the message names the folder to free.
        if (blocco.DiscoPieno())
            return {nonEliminato + QStringLiteral("spazio su disco esaurito nella cartella ") + blocco.CartellaArchivio() +
                        QStringLiteral(": i blocchi del database non possono essere registrati."),
                    intatto};
        return {nonEliminato + QStringLiteral("l'archivio dei blocchi non risponde, e non si può sapere se altre postazioni lo "
                                              "stanno usando."),
                intatto};
    }
    if (altre->isEmpty())
        return {};
    QStringList righe{nonEliminato + QStringLiteral("altre postazioni lo stanno usando."), QString()};
    // A session with neither user nor computer is reported as a copy without open data. Otherwise
    // the line joins what is known: user UTENTE1, computer PC2 and info "X" give "In uso da
    // UTENTE1 - PC2: X", and without info the colon is dropped too.
    for (const TVoceLock &v : *altre)
        righe << (v.NomeUtente.isEmpty() && v.Computer.isEmpty()
                      ? QStringLiteral("In uso da un'altra copia del programma, senza dati aperti")
                      : QStringLiteral("In uso da ") + v.NomeUtente + QStringLiteral(" - ") + v.Computer +
                            (v.Info.isEmpty() ? QString() : QStringLiteral(": ") + v.Info));
    righe << QString() << intatto + QStringLiteral(" Ripetere l'eliminazione quando le altre postazioni lo avranno chiuso.");
    return righe;
}

} // namespace

// The result of the load is not tested: the form is built even when the server's list cannot be
// read.
TCambiaDatabaseForm::TCambiaDatabaseForm()
{
    m_label = QStringLiteral("Database corrente: ") + GetNomeDatabase();
    CaricaListaDatabase();
}

TCambiaDatabaseForm::~TCambiaDatabaseForm() = default;

// The main archive is the configured one, or "Fiscali" when the configuration names none. It is
// the source of every copy made on activation, which is why it cannot be deleted here.
QString TCambiaDatabaseForm::DatabasePredefinito()
{
    return PrgConf.DBParams.Database.isEmpty() ? QStringLiteral("Fiscali") : PrgConf.DBParams.Database;
}

// The title is cut at its first "[" before the new suffix is added, so suffixes do not pile up:
// "Prog [ Database selezionato: A ]" with archive B becomes "Prog [ Database selezionato: B ]",
// and with the main archive "Prog". A title without a bracket comes back untouched for the main
// archive. The program's own title must therefore hold no "[".
QString TCambiaDatabaseForm::CaptionMainForm(const QString &Caption, const QString &NomeDatabase)
{
    const qsizetype parentesi = Caption.indexOf(u'[');
    QString testo = (parentesi < 0 ? Caption : Caption.left(parentesi)).trimmed();
    if (!uguali(NomeDatabase, DatabasePredefinito()))
        testo += QStringLiteral(" [ Database selezionato: ") + NomeDatabase + QStringLiteral(" ]");
    else if (parentesi < 0)
        return Caption;
    return testo;
}

// The window is told through this callback after a change of rows, label or status; with none set
// the form works without a display.
void TCambiaDatabaseForm::aggiorna()
{
    if (Aggiornato)
        Aggiornato();
}

// An index outside the rows becomes -1, the value for "no row", so the commands can use m_focus as
// an index after testing only its sign. With three rows, 3 gives -1.
void TCambiaDatabaseForm::ImpostaRigaFocus(int Riga)
{
    m_focus = Riga >= 0 && Riga < m_righe.size() ? Riga : -1;
}

// Gives -1 when the name is not listed. The index holds only until rows are removed or reloaded,
// so it is looked up again after such steps.
int TCambiaDatabaseForm::riga(const QString &Nome) const
{
    for (int i = 0; i < m_righe.size(); ++i)
        if (uguali(m_righe[i].Nome, Nome))
            return i;
    return -1;
}

// Each call refreshes the window at once, which is what makes the progress of long copies visible.
// Two empty strings clear the bar.
void TCambiaDatabaseForm::WriteStatusBar(const QString &S1, const QString &S2)
{
    m_status1 = S1;
    m_status2 = S2;
    aggiorna();
}

// The new title is worked out from the present one, so both the reading and the writing function
// are needed; with either missing the title stays as it is.
void TCambiaDatabaseForm::FormattaCaptionMainForm(const QString &NomeDatabase)
{
    if (leggiCaption() && scriviCaption())
        scriviCaption()(CaptionMainForm(leggiCaption()(), NomeDatabase));
}

void TCambiaDatabaseForm::VisualizzaDatabaseAttivo(const QString &NomeDatabase)
{
    m_label = QStringLiteral("Database corrente: ") + NomeDatabase;
    // The archive in use can be missing from the list, for instance when CaricaListaDatabase hides
    // its name. A row is then appended, which leaves the existing indexes, and so the focus,
    // valid.
    if (riga(NomeDatabase) < 0) {
        TRigaDatabase nuova;
        nuova.Nome = NomeDatabase;
        nuova.DataCreazione = GetDataCreazioneDatabase(NomeDatabase);
        m_righe << nuova;
    }
    // All rows are rewritten, so the mark leaves the previous archive in the same pass that sets
    // it on the new one.
    for (TRigaDatabase &r : m_righe)
        r.Stato = uguali(r.Nome, NomeDatabase) ? Attivo : QString();
    FormattaCaptionMainForm(NomeDatabase);
    aggiorna();
}

bool TCambiaDatabaseForm::CaricaListaDatabase()
{
    try {
        // Rows are rebuilt from the server alone, so names added but not yet created disappear.
        // When the list cannot be read, the form is left with no rows and no focus.
        m_righe.clear();
        m_focus = -1;
        const std::optional<QStringList> nomi = GetListaDatabase();
        if (!nomi) {
            aggiorna();
            return false;
        }
        const QString corrente = GetNomeDatabase();
        const bool conAnagrafe = nomi->contains(QStringLiteral("ITANAGRAARC"), Qt::CaseInsensitive);
        for (const QString &nome : *nomi) {
            // Names beginning with "IT" are hidden only when ITANAGRAARC is on the server:
            // "ITALIA" is listed without it and hidden with it. Since "bilancioxbrl" is hidden in
            // either case, an archive can exist and have no row here.
            if ((conAnagrafe && nome.startsWith(QLatin1String("IT"), Qt::CaseInsensitive)) ||
                uguali(nome, QStringLiteral("bilancioxbrl")))
                continue;
            TRigaDatabase r;
            r.Nome = nome;
            r.Descrizione = uguali(nome, DatabasePredefinito()) ? QStringLiteral("Predefinito") : QString();
            r.Stato = uguali(nome, corrente) ? Attivo : QString();
            r.DataCreazione = GetDataCreazioneDatabase(nome);
            m_righe << r;
        }
        // The focus goes to the archive in use, or to -1 if that one was hidden above.
        m_focus = riga(corrente);
        aggiorna();
        return true;
    } catch (const EAbort &) {
        // EAbort must reach the caller: erroreIrreversibile throws it to unwind everything. Other
        // exceptions are shown and become false.
        throw;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CaricaListaDatabase"), QString());
        return false;
    }
}

bool TCambiaDatabaseForm::nomeAccettato(const QString &Nome)
{
    // The ranges are compared by hand, so accented letters and letters of other alphabets are
    // refused, which a general test for letters would let through.
    for (QChar c : Nome)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_')) {
            informaCambio({QStringLiteral("Sono presenti caratteri non validi: ") + Nome, QStringLiteral("Caratteri ammessi: 0..9, a..z, A..Z")});
            return false;
        }
    // "2024" is refused and "A2024" passes. For an empty name this test would be true as well;
    // chiediNome discards that case earlier without a message.
    if (std::all_of(Nome.cbegin(), Nome.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        informaCambio({QStringLiteral("Il nome del database non può essere un numero: ") + Nome});
        return false;
    }
    const int presente = riga(Nome);
    if (presente >= 0) {
        // The focus moves to the row that already bears the name, so the user sees it. A caller
        // that needs the earlier focus must read it before asking for the name.
        m_focus = presente;
        aggiorna();
        informaCambio({QStringLiteral("Database già presente")});
        return false;
    }
    // Reached when the server has the archive but the list does not show it: it was hidden by
    // CaricaListaDatabase or created after the list was read.
    if (EsisteDatabase(Nome)) {
        informaCambio({QStringLiteral("Database già presente."), QStringLiteral("Per una lista completa dei database, eseguire il programma:"),
                 QStringLiteral("lo strumento di amministrazione del server di database")});
        return false;
    }
    // Names the server cannot take (too long for an identifier).
    if (!IsIdentificatoreValido(Nome)) {
        informaCambio({QStringLiteral("Nome database non valido: ") + Nome});
        return false;
    }
    return true;
}

// True only with a trimmed name that passed every check. A cancelled question or a blank answer
// gives false without a message, while a refused name has already been explained by nomeAccettato.
bool TCambiaDatabaseForm::chiediNome(const QString &Domanda, QString &Nome)
{
    Nome.clear();
    if (ViewInputMessaggio(Domanda, QString(), Nome, TInputType::itEdit, {}, tmConferma, {tbOk, tbAnnulla}, tbOk) != mrOk)
        return false;
    Nome = Nome.trimmed();
    return !Nome.isEmpty() && nomeAccettato(Nome);
}

void TCambiaDatabaseForm::aggiungiRigaNonCreata(const QString &Nome)
{
    TRigaDatabase r;
    r.Nome = Nome;
    r.Descrizione = NonCreato;
    r.SoloElenco = true;
    m_righe << r;
    // The new row takes the focus, so that "Attiva" acts on it straight away and Duplica can find
    // it through m_focus.
    m_focus = static_cast<int>(m_righe.size()) - 1;
}

void TCambiaDatabaseForm::creata(int Riga)
{
    // Rows that were already on the server are left alone, which keeps their description, such as
    // "Predefinito". A name not found arrives as -1 and is ignored.
    if (Riga < 0 || !m_righe[Riga].SoloElenco)
        return;
    m_righe[Riga].SoloElenco = false;
    m_righe[Riga].Descrizione.clear();
}

// Only the list changes here; nothing is created on the server until the row is activated.
void TCambiaDatabaseForm::Aggiungi()
{
    QString nome;
    if (!chiediNome(QStringLiteral("Inserire un nuovo nome di database da creare."), nome))
        return;
    aggiungiRigaNonCreata(nome);
    aggiorna();
}

void TCambiaDatabaseForm::Elimina()
{
    if (m_focus < 0)
        return;
    const QString nome = m_righe[m_focus].Nome;
    // The main archive is refused before anything else, since the other archives take their tables
    // from it.
    if (uguali(nome, DatabasePredefinito())) {
        informaCambio({QStringLiteral("Impossibile eliminare il database predefinito")});
        return;
    }
    if (!EsisteDatabase(nome)) {
        // Only in the list: nothing on the server to drop.
        m_righe.removeAt(m_focus);
        m_focus = -1;
        aggiorna();
        return;
    }
    if (uguali(nome, GetNomeDatabase())) {
        informaCambio({QStringLiteral("Impossibile eliminare un database in uso")});
        return;
    }
    // The rights are asked for only here, because the cases above end without touching the server:
    // dropping a row that is only in the list needs none.
    const TDirittiAmministratore diritti(QStringLiteral("Elimina database"));
    if (!diritti.Concessi())
        return;
    // Deleted under another workstation, the archive would take its next saves nowhere: asked
    // before the question and again under the full lock, which keeps anybody from opening a
    // declarant there while it goes.
    TLocks blocco(UniDB->Parametri(), nome);
    // This is the lock store of the archive to be deleted, not that of the archive in use, whose
    // locks are left as they are.
    if (!blocco.ApriTabellaLocks())
        return;
    // Set once the store is open, so every later return releases the full lock and then closes the
    // store, in that order. It also runs when the full lock was not asked for or not obtained.
    const auto chiudi = qScopeGuard([&] {
        blocco.EndLockFull(1000);
        blocco.ChiudiTabellaLocks();
    });
    if (const QStringList righe = postazioniSullArchivio(blocco, nome); !righe.isEmpty()) {
        informaCambio(righe);
        return;
    }
    // "No" is the default button, and any answer other than yes leaves the archive as it is.
    if (ViewQueryMessaggioRigheStd({QStringLiteral("Attenzione tutti i dati contenuti nel database: ") + nome +
                                        QStringLiteral(" verranno cancellati"),
                                    QStringLiteral("Proseguire con l'operazione?")},
                                   QString(), tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
        return;
    const int preso = blocco.StartLockFull(QStringLiteral("Eliminazione del database in corso..."), 3000);
    // The sessions are read again before the result of the lock is looked at, so that when
    // somebody came in during the question the message names them; the general message serves only
    // when no session is found but the lock was not taken, that is, preso is not 0.
    QStringList righe = postazioniSullArchivio(blocco, nome);
    if (righe.isEmpty() && preso != 0)
        righe = {QStringLiteral("Impossibile eliminare il database ") + nome +
                     QStringLiteral(": un'altra postazione ha iniziato a usarlo o l'archivio dei blocchi non risponde."),
                 QStringLiteral("Il database non è stato modificato.")};
    if (!righe.isEmpty()) {
        informaCambio(righe);
        return;
    }
    if (!EliminaDatabase(nome)) {
        ViewMessaggioTesto(QStringLiteral("Impossibile cancellare il database: ") + nome, QString(), tmErrore);
        return;
    }
    m_righe.removeAt(riga(nome));
    m_focus = -1;
    aggiorna();
}

void TCambiaDatabaseForm::Duplica()
{
    if (m_focus < 0) {
        informaCambio({QStringLiteral("Nessun database selezionato")});
        return;
    }
    // The source is read before the name is asked, because both a refused name and the new row
    // move the focus.
    const QString sorgente = m_righe[m_focus].Nome;
    QString nome;
    if (!chiediNome(QStringLiteral("Inserire un nuovo nome di database da duplicare"), nome))
        return;
    // The focused row may be one that was added but not yet created, and then there is nothing to
    // copy.
    if (!EsisteDatabase(sorgente)) {
        informaCambio({QStringLiteral("Database inesistente: ") + sorgente});
        return;
    }
    // The row is added before the archive is created. If the creation fails, it stays in the list
    // as not yet created and can still be activated or removed.
    aggiungiRigaNonCreata(nome);
    WriteStatusBar(QStringLiteral("Creazione database: ") + nome, QString());
    if (!CreaDatabase(nome)) {
        WriteStatusBar(QString(), QString());
        return;
    }
    // The focus is still on the row just added, so this clears its "not yet created" state.
    creata(m_focus);
    const std::optional<QStringList> tabelle = GetListaTabelle(sorgente, false);
    if (!tabelle) {
        WriteStatusBar(QString(), QString());
        return;
    }
    const int n = static_cast<int>(tabelle->size());
    for (int i = 0; i < n; ++i) {
        const QString &t = tabelle->at(i);
        WriteStatusBar(QStringLiteral("Copia tabella : ") + t, progresso(i + 1, n));
        // A table that cannot be copied does not stop the others (it is reported).
        CopiaTabellaDatabase(sorgente, nome, t);
    }
    WriteStatusBar(QString(), QString());
    informaCambio({QStringLiteral("Duplica del database ") + sorgente + QStringLiteral(" in ") + nome + QStringLiteral(" effettuato")});
    // The reload drops the provisional row for the one read from the server, with its creation
    // date, and puts the focus back on the archive in use, not on the copy.
    CaricaListaDatabase();
}

bool TCambiaDatabaseForm::Attiva()
{
    if (m_focus < 0)
        return false;
    // The name is copied, not referenced, because the activation can append rows; the row is then
    // looked up again by name.
    const QString nome = m_righe[m_focus].Nome;
    const bool esito = ApplicaDatabase(nome);
    if (esito)
        creata(riga(nome));
    return esito;
}

bool TCambiaDatabaseForm::Connetti(const QString &NomeDatabase)
{
    // The locks come first, and without them no connection is tried. A failure of the second step
    // can leave the locks set up, so callers free them before connecting elsewhere.
    return InitLocks(NomeDatabase) && ConnettiDatabase(NomeDatabase);
}

std::optional<bool> TCambiaDatabaseForm::StrutturaModificabile(const QString &NomeDatabase)
{
    return StrutturaDatabaseModificabile(NomeDatabase);
}

// Does not return: it throws EAbort after asking for the program to end. Callers rely on this and
// go on as if connected, with no return of their own.
void TCambiaDatabaseForm::erroreIrreversibile()
{
    ViewMessaggioTesto(QStringLiteral("Errore irreversibile l'applicazione verrà terminata"), QString(), tmErrore);
    TerminaApplicazione(false, QString());
    throw EAbort();
}

// On true no archive is connected and the locks are released, so the caller must connect to one or
// end the program. On false the program is back on Corrente with its locks.
bool TCambiaDatabaseForm::lascia(const QString &Corrente)
{
    WriteStatusBar(QStringLiteral("Disconnessione dal database: ") + Corrente + QStringLiteral(" in corso..."), QString());
    FreeLocks();
    if (DisconnettiDatabase())
        return true;
    // The program never stays without an archive: back to the one it was on.
    if (!Connetti(Corrente))
        erroreIrreversibile();
    WriteStatusBar(QString(), QString());
    return false;
}

bool TCambiaDatabaseForm::ApplicaDatabase(const QString &NomeDatabase)
{
    try {
        WriteStatusBar(QString(), QString());
        const QString principale = DatabasePredefinito();
        const QString corrente = GetNomeDatabase();
        // Going back to the main archive needs no creation and no copies, as it is their source.
        // If it is already in use, the answer is true without a message.
        if (uguali(NomeDatabase, principale)) {
            if (uguali(corrente, principale))
                return true;
            if (!lascia(corrente))
                return false;
            WriteStatusBar(QStringLiteral("Connessione al database: ") + NomeDatabase + QStringLiteral(" in corso..."), QString());
            if (!Connetti(NomeDatabase))
                erroreIrreversibile();
            AggiornaTabellaLookupAnagraficaUnica();
            VisualizzaDatabaseAttivo(NomeDatabase);
            WriteStatusBar(QString(), QString());
            informaCambio({QStringLiteral("Cambio database effettuato"), QStringLiteral("Database corrente: ") + NomeDatabase});
            return true;
        }
        const std::optional<bool> modificabile = StrutturaModificabile(NomeDatabase);
        // No value means that it could not be established whether this workstation may change the
        // structure. The activation stops before anything is created or disconnected.
        if (!modificabile)
            return false;
        // Holds the archive really connected, which differs from the one asked for when the
        // connection fails and the main archive takes its place.
        QString inUso = NomeDatabase;
        if (*modificabile) {
            WriteStatusBar(QStringLiteral("Creazione database: ") + NomeDatabase, QString());
            if (!CreaDatabase(NomeDatabase))
                return false;
            WriteStatusBar(QStringLiteral("Copia tabelle di sistema in corso..."), QString());
            // The target is filled while the program is still on the current archive, so a failed
            // copy ends here without a disconnection.
            if (!CopiaTabelleDiSistema(NomeDatabase) || !copiaAnagraficaUnica(NomeDatabase))
                return false;
            if (!lascia(corrente))
                return false;
            WriteStatusBar(QStringLiteral("Connessione al database: ") + NomeDatabase + QStringLiteral(" in corso..."), QString());
            if (!Connetti(NomeDatabase)) {
                // The failed attempt may have set up the locks of the new archive, so they are
                // freed before the main one is tried. The fallback is the main archive, whichever
                // one was in use before.
                FreeLocks();
                if (!Connetti(principale))
                    erroreIrreversibile();
                inUso = principale;
            }
        } else if (!attivaSenzaStruttura(NomeDatabase, corrente)) {
            return false;
        }
        // From here on the window shows the archive actually in use, whatever happens next.
        VisualizzaDatabaseAttivo(inUso);
        WriteStatusBar(QStringLiteral("Creazione tabelle corso..."), QString());
        // The start tables are brought up to date on the connected archive, even when it is the
        // fallback. The count is shown only when Max is above zero, for example "3 di 20".
        if (!CreaTabelleDiPartenza(true, [this](const QString &Descr, int Position, int Max) {
                WriteStatusBar(Descr, Max > 0 ? progresso(Position, Max) : QString());
            }))
            return false;
        AggiornaTabellaLookupAnagraficaUnica();
        // A handler answering -1 stops the activation with false, but the archive is already
        // connected and shown as current: false does not mean that the previous one is back.
        if (RaiseHandleEventApp(MSG_INIT_PRG_DATABASE) == -1)
            return false;
        WriteStatusBar(QString(), QString());
        // The fallback archive goes through the same preparation as a chosen one, and only then is
        // the activation reported as failed.
        if (!uguali(inUso, NomeDatabase)) {
            nonAttivato(NomeDatabase, inUso);
            return false;
        }
        informaCambio({QStringLiteral("Cambio database effettuato"), QStringLiteral("Database corrente: ") + NomeDatabase});
        return true;
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ApplicaDatabase"), QStringLiteral("Nome database: ") + NomeDatabase);
        return false;
    }
}

bool TCambiaDatabaseForm::copiaAnagraficaUnica(const QString &NomeDatabase)
{
    // With the option off there is nothing to do, and that counts as success; otherwise the
    // callers would stop the activation.
    if (!CopiaAnagraficaUnica)
        return true;
    const QString anagrafica = GetNomeTabellaRes(IdResAnagrafica, 0);
    const QString altro = GetNomeTabellaRes(IdResAnagraficaAltro, 0);
    // Both names must be known before the first copy starts, so a missing definition does not
    // leave one table renewed and the other not.
    if (anagrafica.isEmpty() || altro.isEmpty()) {
        WriteStatusBar(QString(), QString());
        return false;
    }
    WriteStatusBar(QStringLiteral("Copia anagrafica unica in corso..."), QString());
    if (!CopiaAnagrafica(anagrafica, NomeDatabase))
        return false;
    WriteStatusBar(QStringLiteral("Copia anagrafica unica altro in corso..."), QString());
    return CopiaAnagrafica(altro, NomeDatabase);
}

bool TCambiaDatabaseForm::attivaSenzaStruttura(const QString &NomeDatabase, const QString &Corrente)
{
    // This road cannot create an archive, so a missing one is explained while the program is still
    // connected to the current archive.
    if (!EsisteDatabase(NomeDatabase)) {
        strutturaDelProprietario(NomeDatabase, Corrente,
                                 QStringLiteral("non esiste ancora sul server, e il ruolo di questa postazione non può crearlo"),
                                 QStringLiteral("creare il database ") + NomeDatabase + QStringLiteral(" (\"Aggiungi\", poi \"Attiva\")"), {});
        return false;
    }
    // The list of tables is read before leaving: if the main archive does not answer, the user
    // stays where he was without a reconnection. The || also keeps lascia from being called in
    // that case.
    const std::optional<TCopie> copie = copieDelPrincipale(DatabasePredefinito());
    if (!copie || !lascia(Corrente))
        return false;
    // Back on the archive the user was on; the caller says why.
    const auto torna = [&] {
        // The locks of the archive being abandoned are freed before those of Corrente are set up.
        // If even Corrente cannot be reached, the program ends.
        FreeLocks();
        if (!Connetti(Corrente))
            erroreIrreversibile();
        WriteStatusBar(QString(), QString());
    };
    WriteStatusBar(QStringLiteral("Connessione al database: ") + NomeDatabase + QStringLiteral(" in corso..."), QString());
    if (!Connetti(NomeDatabase)) {
        torna();
        nonAttivato(NomeDatabase, Corrente);
        return false;
    }
    // What the structure needs is read before anything is written: a change is the owner's. The
    // copies of the main archive's tables are then refreshed in one transaction, their rows only.
    WriteStatusBar(QStringLiteral("Verifica tabelle in corso..."), QString());
    // Three answers: no value is a failed check, an empty list means that the structure is already
    // right, and names are the tables that the owner must create or change.
    std::optional<QStringList> daCambiare = TabelleDaAggiornare();
    if (daCambiare && daCambiare->isEmpty()) {
        WriteStatusBar(QStringLiteral("Copia tabelle di sistema in corso..."), QString());
        // The result goes into the same variable because it is read in the same three ways, so the
        // tests below cover both the check and the refresh.
        daCambiare = SostituisciRigheDatabase(DatabasePredefinito(), NomeDatabase, TabelleDiSistema + copie->Supporto + copie->Speciali);
    }
    if (daCambiare && !daCambiare->isEmpty()) {
        // The return to Corrente comes before the message, which names it as the current archive.
        torna();
        strutturaDelProprietario(NomeDatabase, Corrente,
                                 QStringLiteral("la sua struttura (tabelle nuove o cambiate) va aggiornata, e il ruolo di questa "
                                                "postazione non può modificarla"),
                                 QStringLiteral("attivare il database ") + NomeDatabase, *daCambiare);
        return false;
    }
    // Reached with no value from either step, or with an empty list when the copies are done; the
    // personal data tables are copied only in the second case.
    if (!daCambiare || !copiaAnagraficaUnica(NomeDatabase)) {
        torna();
        nonAttivato(NomeDatabase, Corrente);
        return false;
    }
    return true;
}

void TCambiaDatabaseForm::strutturaDelProprietario(const QString &NomeDatabase, const QString &Corrente, const QString &Motivo,
                                                   const QString &Azione, const QStringList &Tabelle)
{
    // Motivo follows a colon and gets its full stop here, while Azione completes the sentence
    // after "e", so both are passed without a final stop. The table names go in the technical
    // detail, which stays empty when there are none.
    ViewMessaggioDettaglioTecnico(
        {QStringLiteral("Impossibile attivare il database ") + NomeDatabase + QStringLiteral(": ") + Motivo + u'.',
         QStringLiteral("Il proprietario dell'archivio deve prima avviare il programma con il ruolo proprietario e ") + Azione +
             QStringLiteral("; poi lo si potrà attivare da questa postazione."),
         QStringLiteral("Database corrente: ") + Corrente},
        Tabelle.isEmpty() ? QStringList() : QStringList{QStringLiteral("Tabelle da creare o cambiare: ") + Tabelle.join(QStringLiteral(", "))},
        QString(), tmAttenzione);
}

bool TCambiaDatabaseForm::CopiaTabelleDiSistema(const QString &NomeDatabase)
{
    const QString principale = DatabasePredefinito();
    // With the main archive as target the first loop would delete the very tables that the second
    // one has to read.
    if (uguali(NomeDatabase, principale))
        return false;
    const int nSistema = static_cast<int>(TabelleDiSistema.size());
    for (int i = 0; i < nSistema; ++i) {
        WriteStatusBar(QStringLiteral("Elimina tabella di sistema: ") + TabelleDiSistema[i], progresso(i + 1, nSistema));
        // All the system tables are removed before the first is copied, and a failure at any point
        // ends with false, which stops the activation before the current archive is left.
        if (!EliminaTabellaDatabase(NomeDatabase, TabelleDiSistema[i]))
            return false;
    }
    for (int i = 0; i < nSistema; ++i) {
        WriteStatusBar(QStringLiteral("Copia tabella di sistema: ") + TabelleDiSistema[i], progresso(i + 1, nSistema));
        if (!CopiaTabellaDatabase(principale, NomeDatabase, TabelleDiSistema[i]))
            return false;
    }
    const std::optional<TCopie> copie = copieDelPrincipale(principale);
    if (!copie)
        return false;
    // Works as the two loops above, but without testing the results: a support or special table
    // that fails does not stop the others or the activation.
    const auto sostituisci = [&](const QStringList &nomi, const QString &elimina, const QString &copia) {
        const int n = static_cast<int>(nomi.size());
        for (int i = 0; i < n; ++i) {
            WriteStatusBar(elimina + nomi[i], progresso(i + 1, n));
            EliminaTabellaDatabase(NomeDatabase, nomi[i]);
        }
        for (int i = 0; i < n; ++i) {
            WriteStatusBar(copia + nomi[i], progresso(i + 1, n));
            CopiaTabellaDatabase(principale, NomeDatabase, nomi[i]);
        }
    };
    sostituisci(copie->Supporto, QStringLiteral("Elimina tabella di supporto: "), QStringLiteral("Copia tabella di supporto: "));
    sostituisci(copie->Speciali, QStringLiteral("Elimina tabella speciale: "), QStringLiteral("Copia tabella speciale: "));
    WriteStatusBar(QString(), QString());
    return true;
}

bool TCambiaDatabaseForm::CopiaAnagrafica(const QString &NomeTabella, const QString &NomeDatabase)
{
    WriteStatusBar(QStringLiteral("Aggiornamento tabella: ") + NomeTabella, QString());
    // Unlike the other copies here, this one also passes the name "key1"; the source is again the
    // main archive.
    return CopiaTabellaDatabase(DatabasePredefinito(), NomeDatabase, NomeTabella, QStringLiteral("key1"));
}

bool CambiaDatabase(const QString &DichiarazioneAperta)
{
    // The archive cannot be changed while a declaration is open, so a name in DichiarazioneAperta
    // ends the call before the form is built.
    if (!DichiarazioneAperta.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Per effetture questa operazione, chiudere prima lo stato quadri"), QString(),
                           tmInformazione);
        return false;
    }
    try {
        TCambiaDatabaseForm form;
        // The form lives only for the length of this call, so the registered function must finish
        // with it before returning and keep no reference. The true below says that the window ran
        // without errors, not that the archive changed.
        if (finestraCambiaDatabase())
            finestraCambiaDatabase()(form);
        return true;
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CambiaDatabase"), QString());
        return false;
    }
}

// Replaces any function registered earlier. An empty one is accepted, and CambiaDatabase then
// shows no window.
void ImpostaFinestraCambiaDatabase(std::function<void(TCambiaDatabaseForm &)> Mostra)
{
    finestraCambiaDatabase() = std::move(Mostra);
}

// The two functions are only stored: the title is read and rewritten at the next activation that
// reaches VisualizzaDatabaseAttivo.
void ImpostaCaptionMainForm(std::function<QString()> Leggi, std::function<void(const QString &)> Scrivi)
{
    leggiCaption() = std::move(Leggi);
    scriviCaption() = std::move(Scrivi);
}
