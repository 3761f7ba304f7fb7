#pragma once
// The rules of the login window "Account login": the list of names, the password box that an
// expired account disables, and the checks of "Conferma". The window (app/ui/accountloginform)
// shows this state and forwards its buttons and keys.

#include <QString>
#include <QStringList>

class TLoginAccount {
public:
    enum TCampo { cmNessuno, cmNome, cmPassword };

    TLoginAccount(const QString &Nome, bool MostraGestione);

    // The load after showing: the list of the names.
    void Carica();
    // A change of the name box.
    void ImpostaNome(const QString &Nome);

    const QString &Nome() const { return m_nome; }
    const QStringList &Nomi() const { return m_nomi; }
    bool MostraGestione() const { return m_mostraGestione; }
    // False while the name is that of an expired account (the box is then emptied).
    bool PasswordAbilitata() const { return m_passwordAbilitata; }

    // "Conferma": true when the account logged in (it becomes the logged-in account); an expired
    // password is first replaced by a new one (asked twice, stored with a new expiry date);
    // otherwise a message was shown and Focus names the box to correct.
    bool Conferma(const QString &Password);
    TCampo Focus() const { return m_focus; }
    // The name that logged in, empty until then.
    const QString &NomeScelto() const { return m_nomeScelto; }

    // "Gestione accounts": the manager behind its own login, then the names again.
    void GestioneAccounts();
    // Ctrl+Shift+F12: the service code; when it is right the manager opens without login.
    void AccessoServizio();

private:
    bool rifiuta(const QString &Messaggio, TCampo Campo);
    // The expired password replaced by a new one, asked twice; false (told) when it was not.
    bool rinnovaPassword(const QString &Nome, const QString &Vecchia);

    QString m_nome;
    QStringList m_nomi;
    bool m_mostraGestione = true;
    bool m_passwordAbilitata = true;
    TCampo m_focus = cmNessuno;
    QString m_nomeScelto;
};
