/*
 * Decides whether a name and password may log in. Conferma checks account expiry, allowed
 * attempts, credentials and password expiry in that order, and connects the account only after the
 * last one. A refusal leaves m_focus on the box to correct.
 */
#include "app/core/accounts/loginaccount.h"

#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/accounts/schedaaccount.h"
#include "foundation/core/messaggi/messaggi.h"

TLoginAccount::TLoginAccount(const QString &Nome, bool MostraGestione) : m_mostraGestione(MostraGestione)
{
    // Goes through ImpostaNome so that the password box state already fits the proposed name. The
    // list of names stays empty until Carica.
    ImpostaNome(Nome);
}

void TLoginAccount::Carica()
{
    // A failed read gives an empty list.
    m_nomi = GetListaAccounts().value_or(QStringList());
}

void TLoginAccount::ImpostaNome(const QString &Nome)
{
    m_nome = Nome;
    // An unknown name is not expired, so the box stays enabled while a name is being typed.
    m_passwordAbilitata = !IsAccountScaduto(Nome);
}

bool TLoginAccount::rifiuta(const QString &Messaggio, TCampo Campo)
{
    ViewMessaggioTesto(Messaggio, QString(), tmInformazione);
    m_focus = Campo;
    return false;
}

bool TLoginAccount::Conferma(const QString &Password)
{
    m_focus = cmNessuno;
    const QString nome = m_nome.trimmed();
    // an expired account is told as such (its window takes no password for it)
    if (IsAccountScaduto(nome))
        return rifiuta(QStringLiteral("Account scaduto"), cmNome);
    if (nome.isEmpty())
        return rifiuta(QStringLiteral("Nome account non assegnato"), cmNome);
    // Counted before the password is checked, so a wrong one has already used an attempt.
    if (!TentativoAmmesso(nome) || !ContaTentativo(nome)) {
        m_focus = cmPassword;
        return false;
    }
    // one answer for a wrong name and a wrong password: the login does not tell which accounts exist
    if (!EsisteAccount(nome) || !VerificaPasswordAccount(nome, Password))
        return rifiuta(QStringLiteral("Nome account o password non validi"), cmPassword);
    // The password was right, so this counts as a success even if the renewal below is then
    // cancelled.
    RegistraTentativoRiuscito(nome);
    if (IsPasswordScaduta(nome) && !rinnovaPassword(nome, Password)) {
        m_focus = cmPassword;
        return false;
    }
    m_nomeScelto = nome;
    ImpostaUtenteConnesso(m_nomeScelto);
    return true;
}

bool TLoginAccount::rinnovaPassword(const QString &Nome, const QString &Vecchia)
{
    QString nuova, conferma;
    // Cancelling the first box skips the second.
    if (ViewInputMessaggio(QStringLiteral("La password dell'account è scaduta: inserire la nuova password (minimo 6, massimo 16 caratteri)"),
                           QString(), nuova, TInputType::itPassword, {}, tmInformazione, {tbOk, tbAnnulla}, tbOk) != mrOk ||
        ViewInputMessaggio(QStringLiteral("Conferma nuova password"), QString(), conferma, TInputType::itPassword, {},
                           tmInformazione, {tbOk, tbAnnulla}, tbOk) != mrOk) {
        ViewMessaggioTesto(QStringLiteral("Password scaduta: accesso non eseguito"), QString(), tmInformazione);
        return false;
    }
    // Passwords ignore case, so the checks below use capitals: "segreto1" does not pass as new
    // after "SEGRETO1". The length is that of the converted text.
    nuova = nuova.toUpper();
    if (nuova.size() < TSchedaAccount::LunghezzaMinimaPassword || nuova.size() > TSchedaAccount::LunghezzaMassimaPassword) {
        ViewMessaggio({QStringLiteral("Lunghezza password non valida."), QStringLiteral("Minimo 6, massimo 16 caratteri")}, QString(),
                      tmInformazione);
        return false;
    }
    if (nuova != conferma.toUpper()) {
        ViewMessaggioTesto(QStringLiteral("Password differenti"), QString(), tmInformazione);
        return false;
    }
    if (nuova == Vecchia.toUpper()) {
        ViewMessaggioTesto(QStringLiteral("La nuova password deve essere diversa dalla precedente"), QString(), tmInformazione);
        return false;
    }
    if (!CambiaPasswordAccount(Nome, nuova, QDate::currentDate().addDays(TSchedaAccount::GiorniScadenzaPassword))) {
        ViewMessaggioTesto(QStringLiteral("Impossibile salvare la nuova password"), QString(), tmErrore);
        return false;
    }
    return true;
}

void TLoginAccount::GestioneAccounts()
{
    OpenAccountsManagerForm(false);
    // The manager may have added, renamed or deleted accounts, so the names are read again.
    Carica();
}

void TLoginAccount::AccessoServizio()
{
    if (CheckServiceCode())
        OpenAccountsManagerForm(true);
}
