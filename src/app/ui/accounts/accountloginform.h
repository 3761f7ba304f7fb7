#pragma once
// The login window "Account login": shows a TLoginAccount and forwards its keys and buttons.

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TLoginAccount;

class TAccountLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TAccountLoginForm(TLoginAccount &Login, QWidget *parent = nullptr);

    QComboBox *EditNomeAccount;
    QLineEdit *EditPassword;
    QPushButton *ButtonOk, *ButtonGestioneAccounts;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void LoadInfo();
    void nomeCambiato(const QString &Nome);
    void ButtonOkClick();

    TLoginAccount &m_login;
};
