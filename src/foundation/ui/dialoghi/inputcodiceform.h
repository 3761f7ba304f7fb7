#pragma once
// The small dialog in which a new code is typed.

#include <QDialog>

class QLineEdit;

class TInputCodiceForm : public QDialog {
    Q_OBJECT
public:
    explicit TInputCodiceForm(const QString &Codice, QWidget *parent = nullptr);
    QString Codice() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QLineEdit *EditCodice;
};

// Shows Codice for editing; true with the edited text when the user confirms. The two further
// texts are accepted for the callers' sake and not used.
bool InputCodiceForm(QString &Codice, const QString & = {}, const QString & = {});
