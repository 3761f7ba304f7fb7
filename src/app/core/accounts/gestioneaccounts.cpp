/*
 * Opens the account windows through installed callbacks and decides which account may go further.
 * ImpostaFinestreAccounts has to run first, because the openers find their windows in one variable
 * shared by this whole unit. A login yields a name, empty when nobody got in, and the callers then
 * test that name's type, since a standard account can log in too. TElencoAccounts holds a copy of
 * the table rows and a current name; its commands act on that name and reload the rows after a
 * change. Creating the first administrator also creates the service code.
 */
#include "app/core/accounts/gestioneaccounts.h"

#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "app/core/accounts/loginaccount.h"
#include "app/core/accounts/schedaaccount.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/messaggi/messaggiotecnico.h"
#include "foundation/core/servizi/diritti.h"
#include "foundation/core/configurazione/prgconf.h"

namespace {

// Empty until ImpostaFinestreAccounts fills it. Calling an empty std::function throws, so each
// opener tests its member before the call.
TFinestreAccounts finestreAccounts;

// Turns an expiry column into list text: a value that converts to a date is shown as
// day/month/year, a null or blank one as "Nessuna scadenza", and other text as it stands, trimmed.
QString testoScadenza(const QVariant &valore)
{
    const QDate data = valore.toDate();
    if (data.isValid())
        return data.toString(QStringLiteral("dd/MM/yyyy"));
    // QVariant converts text to a date only in ISO form, so a stored "31/12/2030" is not valid
    // above and is shown unchanged from here.
    const QString testo = valore.toString().trimmed();
    return testo.isEmpty() ? QStringLiteral("Nessuna scadenza") : testo;
}

QString testoTipo(const QVariant &valore)
{
    // A null converts to 0, which is taAmministratore. Replacing it with -1 first makes an account
    // without a type read "Non assegnato" instead of administrator.
    switch (valore.isNull() ? -1 : valore.toInt()) {
    case taAmministratore: return QStringLiteral("Amministratore");
    case taUtenteStandard: return QStringLiteral("Utente standard");
    default: return QStringLiteral("Non assegnato");
    }
}

// The installation's service code is made when its first administrator exists.
void creaCodiceServizioAllaPrimaInstallazione(int amministratoriPrima)
{
    // amministratoriPrima must be counted before the account window opens. With 0 before and 1 now
    // the code is created, unless one exists already; with 1 before, the first test ends the
    // routine without another query.
    if (amministratoriPrima > 0 || GetNumeroAmministratori() == 0 || EsisteCodiceServizio())
        return;
    const QString codice = CreaCodiceServizio();
    // An empty text means that no code was created, so there is nothing to show.
    if (codice.isEmpty())
        return;
    ViewMessaggio({QStringLiteral("Codice di servizio dell'installazione: ") + codice, QString(),
                   QStringLiteral("Il codice apre la gestione accounts senza credenziali (ad esempio quando"),
                   QStringLiteral("la password dell'amministratore è stata dimenticata): conservarlo in luogo sicuro."),
                   QStringLiteral("Non verrà più mostrato; un amministratore può crearne uno nuovo.")},
                  QString(), tmInformazione);
}

} // namespace

void ImpostaFinestreAccounts(TFinestreAccounts Finestre)
{
    // Replaces the whole set: a member left empty in Finestre becomes empty here too, even if an
    // earlier call had filled it.
    finestreAccounts = std::move(Finestre);
}

void OpenAccountsManagerForm(bool SenzaLogin)
{
    try {
        // A table that cannot be reached must not pass for one without administrators.
        if (!VerificaTabellaAccounts())
            return;
        // With no administrator nobody could pass the type test below, so the login is skipped.
        // SenzaLogin skips it as well; TLoginAccount::AccessoServizio passes it after a right
        // service code.
        if (!SenzaLogin && GetNumeroAmministratori() > 0) {
            QString nome;
            ViewAccountLoginForm(PrgConf.Impostazioni.ApplicazioneUtente.NomeAccount, false, nome);
            if (nome.isEmpty())
                return;
            // The login window accepts any valid account, so a name alone proves nothing about its
            // rights and the type has to be read here.
            if (GetTipoAccount(nome) != taAmministratore) {
                ViewMessaggioTesto(QStringLiteral("Per accedere alla gestione account è necessario avere i diritti di amministratore"),
                                   QString(), tmInformazione);
                return;
            }
        }
        // The list starts without rows, and the window fills it with AggiornaTreeListAccount. It
        // is destroyed on return, so the window must not keep the reference after closing.
        TElencoAccounts elenco;
        if (finestreAccounts.Manager)
            finestreAccounts.Manager(elenco);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("OpenAccountsManagerForm"), QString());
    }
}

bool OpenAccountForm(const QString &Nome, QString &NomeSalvato)
{
    try {
        TSchedaAccount scheda(Nome);
        // A window that is not installed and one that is cancelled give the same answer, and both
        // leave NomeSalvato as the caller passed it.
        if (!finestreAccounts.Account || !finestreAccounts.Account(scheda))
            return false;
        // Read after the window has closed, because the name may have been typed there. Trimmed,
        // it matches the trimmed names that AggiornaTreeListAccount compares it with.
        NomeSalvato = scheda.Nome.trimmed();
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("OpenAccountForm"), QStringLiteral("Nome account: ") + Nome);
        return false;
    }
}

void ViewAccountLoginForm(const QString &Nome, bool MostraGestione, QString &NomeScelto)
{
    // Cleared first, so that a cancelled, absent or throwing window leaves the empty name that
    // callers read as no login. Nome and NomeScelto must be different strings, otherwise this
    // would also empty the proposed name.
    NomeScelto.clear();
    try {
        TLoginAccount login(Nome, MostraGestione);
        if (finestreAccounts.Login && finestreAccounts.Login(login))
            NomeScelto = login.NomeScelto();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AccountLoginForm"), QStringLiteral("Nome account: ") + Nome);
    }
}

bool CheckServiceCode()
{
    // Asked before the window opens: when no attempt is allowed, the user is not prompted at all.
    if (!TentativoAmmesso(ChiaveTentativiServizio))
        return false;
    QString risposta;
    ViewImpPasswordForm(QString(), risposta);
    // The attempt is counted before the code is compared, so a wrong code has already used one. An
    // empty answer ends the test on its left side and is not counted.
    if (risposta.isEmpty() || !ContaTentativo(ChiaveTentativiServizio))
        return false;
    // The length is measured on the normalised text, and a wrong length is refused without calling
    // VerificaCodiceServizio.
    if (NormalizzaCodiceServizio(risposta).size() != LunghezzaCodiceServizio || !VerificaCodiceServizio(risposta)) {
        ViewMessaggioTesto(QStringLiteral("Codice non valido"), QString(), tmInformazione);
        return false;
    }
    // Reached only with a right code, so wrong or cancelled entries never register a success.
    RegistraTentativoRiuscito(ChiaveTentativiServizio);
    return true;
}

void ViewImpPasswordForm(const QString &Codice, QString &Risposta)
{
    // Cleared before the call, so that a missing or failing window gives the same empty answer as
    // a cancelled one.
    Risposta.clear();
    try {
        if (finestreAccounts.CodiceServizio)
            Risposta = finestreAccounts.CodiceServizio(Codice);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("ImpPasswordForm"), QString());
    }
}

bool RichiediDirittiAmministratore()
{
    if (IsUtenteAmministratore())
        return true;
    // Refuses before opening a login that nobody could pass as administrator. The overload with
    // Comando answers true in this same situation, so the two are not interchangeable.
    if (GetNumeroAmministratori() == 0)
        return false;
    QString nome;
    // Proposes the connected account, or the name from the configuration when nobody is connected.
    ViewAccountLoginForm(UtenteConnesso().isEmpty() ? PrgConf.Impostazioni.ApplicazioneUtente.NomeAccount : UtenteConnesso(),
                         false, nome);
    if (nome.isEmpty())
        return false;
    if (GetTipoAccount(nome) != taAmministratore) {
        ViewMessaggioTesto(QStringLiteral("Per questa operazione è necessario avere i diritti di amministratore"), QString(),
                           tmInformazione);
        return false;
    }
    return true;
}

bool RichiediDirittiAmministratore(const QString &Comando)
{
    // A table that cannot be read must not pass for one without administrators.
    const int amministratori =
        VerificaTabellaAccounts()
            ? EseguiSQLCount(NomeTabellaAccounts, QStringLiteral("tipoaccount"),
                             QStringLiteral("tipoaccount = ") + QString::number(taAmministratore), -1)
                  .toInt()
            : -1;
    // -1 keeps an unreadable table apart from a count of 0: the first refuses the command here,
    // the second lets it go ahead in the next test.
    if (amministratori < 0) {
        ViewMessaggioDettaglioTecnico({QStringLiteral("Impossibile verificare i diritti dell'utente:"),
                                       QStringLiteral("l'operazione \"") + Comando + QStringLiteral("\" non è stata eseguita.")},
                                      {QStringLiteral("Nome tabella: ") + NomeTabellaAccounts});
        return false;
    }
    if (amministratori == 0 || IsUtenteAmministratore())
        return true;
    QString nome;
    ViewAccountLoginForm(UtenteConnesso().isEmpty() ? PrgConf.Impostazioni.ApplicazioneUtente.NomeAccount : UtenteConnesso(),
                         false, nome);
    if (nome.isEmpty())
        return false;
    if (GetTipoAccount(nome) != taAmministratore) {
        // TLoginAccount::Conferma has already made this standard account the connected one.
        // Clearing it leaves nobody connected after the refusal.
        ImpostaUtenteConnesso(QString());
        ViewMessaggio({QStringLiteral("Per questa operazione è necessario avere i diritti di amministratore"),
                       QStringLiteral("Operazione: ") + Comando},
                      QString(), tmInformazione);
        return false;
    }
    // The administrator stays connected while the command runs; RilasciaDirittiAmministratore ends
    // that afterwards.
    return true;
}

void RilasciaDirittiAmministratore()
{
    // The empty name stands for nobody connected. It also drops an administrator who was connected
    // before the command started.
    ImpostaUtenteConnesso(QString());
}

void InstallaDirittiAmministratore()
{
    // The lambda picks the overload with Comando, the one that allows the command while no
    // administrator exists.
    ImpostaServiziDiritti({[](const QString &Comando) { return RichiediDirittiAmministratore(Comando); },
                           [] { RilasciaDirittiAmministratore(); }});
}

// --- the manager's list

void TElencoAccounts::AggiornaTreeListAccount(const QString &NomeAccount)
{
    // Emptied before the table is checked, so a failure shows an empty list and not rows from an
    // earlier load.
    m_righe.clear();
    m_corrente.clear();
    if (!VerificaTabellaAccounts())
        return;
    // Declared outside the try block so that ChiudiQuery below also runs after an exception, when
    // the query may still be open.
    TUniQuery *q = nullptr;
    try {
        q = EseguiQuery(QStringLiteral("select * from ") + NomeTabellaAccounts + QStringLiteral(" order by key1"));
        if (q) {
            for (q->First(); !q->Eof(); q->Next()) {
                TRigaAccount r;
                r.Nome = q->Valore(QStringLiteral("key1")).toString().trimmed();
                r.Tipo = testoTipo(q->Valore(QStringLiteral("tipoaccount")));
                r.Descrizione = q->Valore(QStringLiteral("descrizione")).toString().trimmed();
                r.ScadenzaAccount = testoScadenza(q->Valore(QStringLiteral("scadenzaaccount")));
                r.ScadenzaPassword = testoScadenza(q->Valore(QStringLiteral("scadenzapsw")));
                r.DirittiDiStampa = q->Valore(QStringLiteral("dirittidistampa")).toInt() != 0 ? QStringLiteral("Si")
                                                                                                : QStringLiteral("No");
                // Added only once all its fields are read. If a later row throws, the complete
                // rows before it stay in the list.
                m_righe << r;
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiornaTreeListAccount"), QStringLiteral("Nome tabella: ") + NomeTabellaAccounts);
    }
    ChiudiQuery(q);
    // The comparison ignores case but the row's own spelling is kept: asking for "mario" selects
    // "MARIO" if that is how it is stored.
    for (const TRigaAccount &r : std::as_const(m_righe))
        if (!NomeAccount.isEmpty() && r.Nome.compare(NomeAccount, Qt::CaseInsensitive) == 0)
            m_corrente = r.Nome;
    // Also covers a name that is no longer in the table and a call without a name, as after a
    // deletion.
    if (m_corrente.isEmpty() && !m_righe.isEmpty())
        m_corrente = m_righe.front().Nome;
}

QString TElencoAccounts::AvvisoProtezione()
{
    return QStringLiteral("Gli account regolano i comandi del programma (la gestione degli account, i comandi che cancellano o "
                          "sostituiscono dati), non l'accesso ai dati: chi conosce la password del database, o può scrivere "
                          "nella cartella dell'archivio locale, legge e modifica le dichiarazioni con qualunque strumento e può "
                          "cambiare anche questi account. La protezione vera sono la password e i ruoli del server dell'ufficio "
                          "(a ogni postazione un ruolo che modifica i dati ma non la struttura dell'archivio) oppure i permessi "
                          "della cartella condivisa.");
}

QString TElencoAccounts::DirittiPostazione()
{
    return DirittiDatabase();
}

QString TElencoAccounts::Intestazione() const
{
    // Counts the rows of the last load, so it reads "(0)" until AggiornaTreeListAccount has run.
    return QStringLiteral(" Elenco accounts (") + QString::number(m_righe.size()) + QLatin1Char(')');
}

void TElencoAccounts::AggiungiAccount()
{
    // Taken before the window opens, because the account is saved while it is open and a later
    // count would already include it.
    const int amministratori = GetNumeroAmministratori();
    QString salvato;
    if (OpenAccountForm(QString(), salvato)) {
        AggiornaTreeListAccount(salvato);
        creaCodiceServizioAllaPrimaInstallazione(amministratori);
    }
}

void TElencoAccounts::ModificaAccount()
{
    if (m_corrente.isEmpty())
        return;
    const int amministratori = GetNumeroAmministratori();
    // A copy is needed: AggiornaTreeListAccount takes its argument by reference and clears
    // m_corrente first, so passing m_corrente itself would lose the name to select.
    const QString nome = m_corrente;
    QString salvato;
    OpenAccountForm(nome, salvato);
    // Reloads whether or not the window was confirmed, so the list also shows what others changed
    // in the meantime.
    AggiornaTreeListAccount(nome);
    // If the edit produced the first administrator, the count went from 0 to 1 and the service
    // code is created here.
    creaCodiceServizioAllaPrimaInstallazione(amministratori);
}

void TElencoAccounts::EliminaAccount()
{
    if (m_corrente.isEmpty())
        return;
    const QString nome = m_corrente;
    // Only "Conferma" deletes: a dialog closed in any other way keeps the account.
    if (ViewQueryMessaggio(QStringLiteral("Procedere con la rimozione dell'account: ") + nome + QStringLiteral("?"), QString(),
                           tmAttenzione, {tbOk, tbAnnulla}, tbOk, {QStringLiteral("Conferma"), QStringLiteral("Annulla")}) != mrOk)
        return;
    // Answers false for the last administrator, among other cases; the rows and the current name
    // then stay as they were.
    if (::CancellaAccount(nome))
        AggiornaTreeListAccount();
}

void TElencoAccounts::RinominaAccount()
{
    if (m_corrente.isEmpty())
        return;
    const QString vecchio = m_corrente;
    QString nuovo;
    if (ViewInputMessaggio(QStringLiteral("Rinomina account da \"") + vecchio + QStringLiteral("\" a"), QString(), nuovo,
                           TInputType::itEdit, {}, tmInformazione, {tbOk, tbAnnulla}, tbOk) != mrOk)
        return;
    nuovo = nuovo.trimmed();
    // Checked after trimming, so spaces alone count as empty. A change of capitals only, "Mario"
    // to "MARIO", is refused as the same name.
    if (nuovo.isEmpty() || nuovo.compare(vecchio, Qt::CaseInsensitive) == 0 || nuovo.size() > TSchedaAccount::LunghezzaNome) {
        ViewMessaggioTesto(QStringLiteral("Nuovo nome account non valido"), QString(), tmInformazione);
        return;
    }
    // The global RinominaAccount relies on its caller for this check, so it must come before the
    // call.
    if (EsisteAccount(nuovo)) {
        ViewMessaggio({QStringLiteral("Impossibile completare l'operazione."), QStringLiteral("Esiste già un account con questo nome")},
                      QString(), tmInformazione);
        return;
    }
    // The leading :: is required, because inside the class the plain name finds this member, which
    // takes no arguments.
    if (::RinominaAccount(vecchio, nuovo)) {
        // The connected user is known by name only, so the name must follow the rename or later
        // rights checks would look up an account that no longer exists.
        if (UtenteConnesso().compare(vecchio, Qt::CaseInsensitive) == 0)
            ImpostaUtenteConnesso(nuovo);
        AggiornaTreeListAccount(nuovo);
    }
}

void TElencoAccounts::NuovoCodiceServizio()
{
    if (ViewQueryMessaggioRighe({QStringLiteral("Creare un nuovo codice di servizio?"),
                                 QStringLiteral("Il codice precedente non sarà più valido.")},
                                QString(), tmConferma, {tbOk, tbAnnulla}, tbAnnulla,
                                {QStringLiteral("Conferma"), QStringLiteral("Annulla")}) != mrOk)
        return;
    const QString codice = CreaCodiceServizio();
    // An empty text is the failure answer and must not be shown as a new code.
    if (codice.isEmpty()) {
        ViewMessaggioTesto(QStringLiteral("Impossibile creare il codice di servizio"), QString(), tmErrore);
        return;
    }
    ViewMessaggio({QStringLiteral("Nuovo codice di servizio dell'installazione: ") + codice, QString(),
                   QStringLiteral("Conservarlo in luogo sicuro: non verrà più mostrato.")},
                  QString(), tmInformazione);
}
