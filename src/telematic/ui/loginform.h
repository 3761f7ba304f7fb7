#pragma once
// "Login": the sending suite's user name and password (masked), and "Salva impostazioni".

#include "telematic/core/invio/suiteinvio.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(const TLoginSuite &Login, QWidget *parent = nullptr);
    // The edited values (on "Conferma").
    void Leggi(TLoginSuite &Login) const;

private:
    QLineEdit *m_utente = nullptr, *m_password = nullptr;
    QCheckBox *m_salva = nullptr;
};
