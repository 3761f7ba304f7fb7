/*
 * Keeps the state of an account form: fills it from a stored or blank account, and checks it
 * before saving. LoadInfo comes first; it puts the record in m_corrente and derives from it the
 * box values and which boxes are enabled. The two Cambia methods then adjust the dependent boxes,
 * going back to m_corrente rather than to what was typed. Conferma checks in a fixed order, stops
 * at the first refusal and saves a copy of m_corrente, so a field it does not set keeps its loaded
 * value.
 */
#include "app/core/accounts/schedaaccount.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <QDate>

namespace {

const QString FormatoDataScheda = QStringLiteral("dd/MM/yyyy");

} // namespace

TSchedaAccount::TSchedaAccount(const QString &NomeAccount) : m_nomeAccount(NomeAccount.trimmed()) {}

// A stored date comes back unchanged, even one already past, which Conferma refuses while expiry
// is on. Without one, 90 days are added to today: 01/01/2025 gives 01/04/2025.
QString TSchedaAccount::scadenzaPasswordProposta() const
{
    return m_corrente.DataScadenzaPassword.isEmpty()
               ? QDate::currentDate().addDays(GiorniScadenzaPassword).toString(FormatoDataScheda)
               : m_corrente.DataScadenzaPassword;
}

bool TSchedaAccount::LoadInfo()
{
    try {
        // Starts from a blank record, so a repeated load keeps nothing of the previous one.
        m_corrente = TAccountData();
        if (!m_nomeAccount.isEmpty() && EsisteAccount(m_nomeAccount)) {
            if (!LeggiAccount(m_nomeAccount, m_corrente))
                return false;
            Caption = QStringLiteral("Modifica account - ") + m_corrente.NomeAccount;
            // The name is locked in a change because Conferma skips the duplicate check when
            // m_variazione is set.
            NomeAbilitato = false;
            m_variazione = true;
        } else {
            Caption = QStringLiteral("Inserimento nuovo utente");
            m_corrente.NomeAccount = m_nomeAccount;
            m_corrente.Tipo = taAmministratore;
            NomeAbilitato = true;
            m_variazione = false;
        }
        Nome = m_nomeAccount;
        Tipo = m_corrente.Tipo;
        const bool standard = Tipo == taUtenteStandard;
        ScadeIl = standard ? m_corrente.DataScadenzaAccount : QString();
        ScadeIlAbilitato = standard;
        // The stored password is not shown, and Conferma refuses a blank one, so each change needs
        // it typed again.
        Password.clear();
        ConfermaPassword.clear();
        MostraPassword = false;
        ScadenzaPassword = scadenzaPasswordProposta();
        DisabilitaScadenzaPassword = m_corrente.DisabilitaScadenzaPassword != 0;
        ScadenzaPasswordAbilitata = !DisabilitaScadenzaPassword;
        if (DisabilitaScadenzaPassword)
            ScadenzaPassword.clear();
        DirittiStampa = standard ? m_corrente.DirittiDiStampa != 0 : true;
        DirittiStampaAbilitato = standard;
        Descrizione = m_corrente.Descrizione;
        return true;
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("LoadInfo"), QStringLiteral("Nome account: ") + m_nomeAccount);
        return false;
    }
}

// Going back to the standard type restores the print right from m_corrente, not the last tick. The
// text in ScadeIl stays; Conferma ignores it for other types.
void TSchedaAccount::CambiaTipo(int NuovoTipo)
{
    Tipo = NuovoTipo;
    if (Tipo == taUtenteStandard) {
        ScadeIlAbilitato = true;
        DirittiStampa = m_corrente.DirittiDiStampa != 0;
        DirittiStampaAbilitato = true;
    } else {
        ScadeIlAbilitato = false;
        DirittiStampa = true;
        DirittiStampaAbilitato = false;
    }
}

// Turning expiry off and on again loses a typed date and proposes one afresh.
void TSchedaAccount::CambiaDisabilitaScadenza(bool Disabilita)
{
    DisabilitaScadenzaPassword = Disabilita;
    ScadenzaPasswordAbilitata = !Disabilita;
    ScadenzaPassword = Disabilita ? QString() : scadenzaPasswordProposta();
}

// Filters characters only: "1a/2" becomes "1/2", and "99/99" passes. Whether the text is a date is
// decided in Conferma.
QString TSchedaAccount::FiltraData(const QString &Testo)
{
    QString r;
    for (const QChar c : Testo)
        if ((c >= u'0' && c <= u'9') || c == u'/')
            r += c;
    return r;
}

// The result is always false, so a check can show its message, set the focus and leave in one
// return.
bool TSchedaAccount::rifiuta(const QStringList &Righe, TCampo Campo)
{
    ViewMessaggio(Righe, QString(), tmInformazione);
    m_focus = Campo;
    return false;
}

bool TSchedaAccount::Conferma()
{
    m_focus = csNessuno;
    const QString nome = Nome.trimmed();
    // Case does not count: "Segreto1" matches "SEGRETO1", and the upper-case form is what gets
    // saved.
    const QString psw = Password.toUpper();
    const QString conferma = ConfermaPassword.toUpper();
    const QString minimo = QStringLiteral("Minimo ") + QString::number(LunghezzaMinimaPassword) + QStringLiteral(" caratteri");
    if (nome.isEmpty())
        return rifiuta({QStringLiteral("Nome account non inserito")}, csNome);
    if (psw.isEmpty())
        return rifiuta({QStringLiteral("Password non inserita")}, csPassword);
    if (conferma.isEmpty())
        return rifiuta({QStringLiteral("Conferma password non inserita")}, csConferma);
    if (psw.size() < LunghezzaMinimaPassword)
        return rifiuta({QStringLiteral("Lunghezza password non valida."), minimo}, csPassword);
    if (conferma.size() < LunghezzaMinimaPassword)
        return rifiuta({QStringLiteral("Lunghezza conferma password non valida."), minimo}, csConferma);
    if (psw != conferma)
        return rifiuta({QStringLiteral("Password differenti")}, csPassword);

    // Works on a copy, so a later refusal leaves m_corrente as loaded.
    TAccountData dati = m_corrente;
    dati.NomeAccount = nome;
    dati.Tipo = Tipo;
    dati.Password = psw;
    if (DisabilitaScadenzaPassword) {
        dati.DisabilitaScadenzaPassword = 1;
        dati.DataScadenzaPassword.clear();
    } else {
        const QDate scadenza = DataAccount(ScadenzaPassword);
        const QDate oggi = QDate::currentDate();
        if (!scadenza.isValid())
            return rifiuta({QStringLiteral("Data scadenza password non assegnata")}, csScadenzaPassword);
        // Today has its own message; the earliest date accepted is tomorrow.
        if (scadenza == oggi)
            return rifiuta({QStringLiteral("Data scadenza password non valida (Scade oggi)")}, csScadenzaPassword);
        if (scadenza < oggi)
            return rifiuta({QStringLiteral("Data scadenza password non valida (Già scaduta)")}, csScadenzaPassword);
        dati.DisabilitaScadenzaPassword = 0;
        dati.DataScadenzaPassword = scadenza.toString(FormatoDataScheda);
    }
    if (Tipo == taUtenteStandard) {
        // A text that is no date would be lost silently: it is refused instead.
        const QDate scadenza = DataAccount(ScadeIl);
        if (!ScadeIl.trimmed().isEmpty() && !scadenza.isValid())
            return rifiuta({QStringLiteral("Data scadenza account non valida")}, csScadeIl);
        dati.DataScadenzaAccount = scadenza.isValid() ? scadenza.toString(FormatoDataScheda) : QString();
        dati.DirittiDiStampa = DirittiStampa ? 1 : 0;
    } else {
        dati.DataScadenzaAccount.clear();
        dati.DirittiDiStampa = 1;
    }
    dati.Descrizione = Descrizione;
    // A change skips the lookup, since its own name is already stored and would count as a
    // duplicate.
    if (m_variazione || !EsisteAccount(nome)) {
        if (!SalvaAccount(dati)) {
            m_focus = csNome;
            return false;
        }
        return true;
    }
    return rifiuta({QStringLiteral("Impossibile completare l'operazione."), QStringLiteral("Esiste già un account con questo nome")},
                   csNome);
}
