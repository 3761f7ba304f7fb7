#include "app/core/accounts/loginaccount.h"

#include "app/core/accounts/accesso.h"
#include "app/core/accounts/accounts.h"
#include "app/core/accounts/gestioneaccounts.h"
#include "foundation/core/messaggi/messaggi.h"

TLoginAccount::TLoginAccount(const QString &Nome, bool MostraGestione) : m_mostraGestione(MostraGestione)
{
    ImpostaNome(Nome);
}

void TLoginAccount::Carica()
{
    m_nomi = GetListaAccounts().value_or(QStringList());
}

void TLoginAccount::ImpostaNome(const QString &Nome)
{
    m_nome = Nome;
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
    if (IsAccountScaduto(nome))
        return rifiuta(QStringLiteral("Account scaduto"), cmNome);
    if (nome.isEmpty())
        return rifiuta(QStringLiteral("Nome account non assegnato"), cmNome);
    if (!EsisteAccount(nome))
        return rifiuta(QStringLiteral("Nome account non trovato"), cmNome);
    if (!TentativoAmmesso(nome)) {
        m_focus = cmPassword;
        return false;
    }
    if (!VerificaPasswordAccount(nome, Password)) {
        RegistraTentativoFallito(nome);
        return rifiuta(QStringLiteral("Password non valida"), cmPassword);
    }
    RegistraTentativoRiuscito(nome);
    m_nomeScelto = nome;
    ImpostaUtenteConnesso(m_nomeScelto);
    return true;
}

void TLoginAccount::GestioneAccounts()
{
    OpenAccountsManagerForm(false);
    Carica();
}

void TLoginAccount::AccessoServizio()
{
    if (CheckServiceCode())
        OpenAccountsManagerForm(true);
}
