#pragma once
// The accounts manager "Accounts Manager", the "Validazione" window of the service code and the
// installation of the account windows (accountform, accountloginform) into the core.

#include <QDialog>

class QLabel;
class QLineEdit;
class QTreeWidget;
class TElencoAccounts;

class TAccountsManagerForm : public QDialog {
    Q_OBJECT
public:
    explicit TAccountsManagerForm(TElencoAccounts &Elenco, QWidget *parent = nullptr);

    QTreeWidget *TreeListAccount;
    QLabel *LabelHeaderUtenti;

    // Shows the list of the core object, focused on its current line.
    void AggiornaTreeListAccount(const QString &NomeAccount = {});

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void comando(void (TElencoAccounts::*Azione)());
    void mostra();

    TElencoAccounts &m_elenco;
};

// "Validazione": the group "Codice identificativo" and the masked code box.
class TImpPasswordForm : public QDialog {
    Q_OBJECT
public:
    explicit TImpPasswordForm(const QString &Codice, QWidget *parent = nullptr);
    QLineEdit *EditCodice;
};

// Installs the four account windows into the core (gestioneaccounts.h).
void InstallaFinestreAccounts();
