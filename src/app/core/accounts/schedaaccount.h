#pragma once
// The rules of the account window "Account": what its boxes hold and which are enabled, the
// answers to the type and password-expiry boxes, and the checks of "OK" in their fixed order.
// The window (app/ui/accountform) writes the boxes into this state before each action and shows
// it again after.

#include "app/core/accounts/accounts.h"

#include <QString>

class TSchedaAccount {
public:
    enum TCampo { csNessuno, csNome, csTipo, csScadeIl, csPassword, csConferma, csScadenzaPassword };
    static constexpr int LunghezzaNome = 20;
    static constexpr int LunghezzaMinimaPassword = 6;
    static constexpr int LunghezzaMassimaPassword = 16;
    static constexpr int LunghezzaDescrizione = 30;
    static constexpr int GiorniScadenzaPassword = 90;

    // The name asked for; empty for a new account.
    explicit TSchedaAccount(const QString &NomeAccount);

    // The load after showing; false when the stored account cannot be read.
    bool LoadInfo();
    // The type box changed.
    void CambiaTipo(int NuovoTipo);
    // "Disabilita scadenza password" changed.
    void CambiaDisabilitaScadenza(bool Disabilita);
    // What a date box keeps of typed text: digits and "/".
    static QString FiltraData(const QString &Testo);

    // "OK": true when the account was saved; otherwise a message was shown (or the save failed)
    // and Focus() names the box to correct.
    bool Conferma();
    TCampo Focus() const { return m_focus; }

    // --- the boxes
    QString Caption;
    bool NomeAbilitato = true;
    QString Nome;
    int Tipo = taAmministratore;
    QString ScadeIl;
    bool ScadeIlAbilitato = false;
    QString Password, ConfermaPassword;
    bool MostraPassword = false;
    QString ScadenzaPassword;
    bool ScadenzaPasswordAbilitata = true;
    bool DisabilitaScadenzaPassword = false;
    bool DirittiStampa = true;
    bool DirittiStampaAbilitato = false;
    QString Descrizione;

    const TAccountData &CurrAccountData() const { return m_corrente; }
    bool Variazione() const { return m_variazione; }

private:
    bool rifiuta(const QStringList &Righe, TCampo Campo);
    QString scadenzaPasswordProposta() const;

    QString m_nomeAccount;
    TAccountData m_corrente;
    bool m_variazione = false;
    TCampo m_focus = csNessuno;
};
