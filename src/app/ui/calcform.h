#pragma once
// The calculator window "Calcolatrice" over a TCalcolatrice, and the one-line text dialog
// InputQueryForm built at run time (both installed into the core by InstallaFinestreCalcolatrice).

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TCalcolatrice;

class TCalcForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalcForm(TCalcolatrice &Calcolatrice, QWidget *parent = nullptr);

    QLineEdit *edtExpression;
    QLabel *EditResult;
    QPushButton *btnEquals, *btnClear, *BitBtn1;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void btn1Click(const QString &Caption);
    void btnEqualsClick();
    void btnClearClick();
    void BitBtn1Click();
    void mostra();

    TCalcolatrice &m_calcolatrice;
};

// The dialog of InputQueryForm: caption, a word-wrapped prompt, one edit of at most 255
// characters holding the value (all selected), "OK" and "Annulla". Sizes in dialog units of the
// font's average character width and height.
class TInputQueryForm : public QDialog {
    Q_OBJECT
public:
    TInputQueryForm(const QString &Titolo, const QString &Domanda, const QString &Valore, QWidget *parent = nullptr);
    QLineEdit *Edit;
};

void InstallaFinestreCalcolatrice();
