/*
 * Lets the user edit a code in a small modal dialog. The function InputCodiceForm creates the
 * window, runs it and copies the text back into the caller's string only after "Conferma".
 */
#include "foundation/ui/dialoghi/inputcodiceform.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/principale/editmaiuscolo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TInputCodiceForm::TInputCodiceForm(const QString &Codice, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Inserimento nuovo codice"));
    setObjectName(QStringLiteral("InputCodiceForm"));
    EditCodice = new QLineEdit(Codice.toUpper(), this);
    EditCodice->setObjectName(QStringLiteral("EditCodice"));
    ImpostaMaiuscolo(EditCodice);
    auto *bottoni = new QDialogButtonBox(this);
    QPushButton *conferma = bottoni->addButton(QStringLiteral("Conferma"), QDialogButtonBox::AcceptRole);
    conferma->setObjectName(QStringLiteral("ButtonConferma"));
    conferma->setDefault(true);
    bottoni->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButtonAnnulla"));
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nuovo codice"), this));
    layout->addWidget(EditCodice);
    layout->addWidget(bottoni);
}

QString TInputCodiceForm::Codice() const
{
    return EditCodice->text();
}

// The field gets the focus at each showing, so the user can type at once. The window is activated
// as well because keystrokes reach a field only in the active window.
void TInputCodiceForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    raise();
    activateWindow();
    EditCodice->setFocus();
}

bool InputCodiceForm(QString &Codice, const QString &, const QString &)
{
    try {
        TInputCodiceForm finestra(Codice, QApplication::activeWindow());
        // "Annulla" and closing the window both end here, with Codice left as the caller passed
        // it.
        if (finestra.exec() != QDialog::Accepted)
            return false;
        // An empty field can be confirmed too: the result is then true with an empty string.
        Codice = finestra.Codice();
        return true;
    } catch (...) {
        // The exception stops here, and the caller gets the same false as after a cancel.
        ViewEccezioneTesto(QStringLiteral("InputCodiceForm"), Codice);
        return false;
    }
}
