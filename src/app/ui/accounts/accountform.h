/*
 * Declares a dialog that edits a card owned by the caller, in step with it through mostra and
 * leggi.
 */
#pragma once
// The account window "Account": shows a TSchedaAccount and forwards the boxes' changes and "OK".

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TSchedaAccount;

class TAccountForm : public QDialog {
    Q_OBJECT
public:
    explicit TAccountForm(TSchedaAccount &Scheda, QWidget *parent = nullptr);

    QLineEdit *EditNomeAccount, *EditAccountScadeIl, *EditPsw, *EditPswConferma, *EditScadenzaPassword,
        *EditDescrizione;
    QComboBox *EditTipoAccount;
    QCheckBox *EditShowPassword, *EditDisabilitaScadenzaPassword, *EditDirittiStampa;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void LoadInfo();
    void mostra();
    void leggi();
    void ButtonOkClick();
    void filtraData(QLineEdit *Edit);

    // Held by reference, so the card must outlive the window. Cancelling does not undo what leggi
    // has already written to it.
    TSchedaAccount &m_scheda;
    // True only while mostra fills the boxes.
    bool m_aggiornando = false;
};
