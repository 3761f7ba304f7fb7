#pragma once
// The connection window over a TLoginSQLForm: the embedded archive (a data folder) or a
// PostgreSQL server with its access, "Connetti" (also Enter), "Test connessione", "Annulla".

#include "database/core/finestre/loginsql.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TLoginSQLFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TLoginSQLFormQt(TLoginSQLForm &form, QWidget *parent = nullptr);

    QRadioButton *RadioSQLite = nullptr;
    QRadioButton *RadioPostgreSQL = nullptr;
    QLineEdit *EditCartella = nullptr;
    QPushButton *ButtonCartella = nullptr;
    QLineEdit *EditServer = nullptr;
    QSpinBox *EditPorta = nullptr;
    QLineEdit *EditDatabase = nullptr;
    QComboBox *EditModoTLS = nullptr;
    QLineEdit *EditCertificatoCA = nullptr;
    QPushButton *ButtonCertificatoCA = nullptr;
    QCheckBox *CheckModificaAccesso = nullptr;
    QComboBox *EditAutent = nullptr;
    QLineEdit *EditUsername = nullptr;
    QLineEdit *EditPassword = nullptr;
    QCheckBox *CheckSalvaPassword = nullptr;
    QPushButton *ButtonConnetti = nullptr;
    QPushButton *ButtonTest = nullptr;
    QPushButton *ButtonAnnulla = nullptr;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    // The controls into the form, and the form's state back into the controls.
    void leggi();
    void mostra();
    void focusDopoRifiuto();
    TLoginSQLForm &m_form;
    bool m_inAggiornamento = false;
};

bool ExecuteLoginSQLFormQt(TLoginSQLForm &form);
