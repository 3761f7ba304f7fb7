/*
 * Asks for user name and password in a small fixed-size dialog. The constructor copies the
 * starting values and labels out of a TLoginSuite and keeps no reference to it; after the dialog
 * is accepted, the caller uses Leggi() to copy the edited values back.
 */
#include "telematic/ui/loginform.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginForm::TLoginForm(const TLoginSuite &Login, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *labelUtente = new QLabel(Login.EtichettaUtente);
    labelUtente->setObjectName(QStringLiteral("LabelUtente"));
    m_utente = new QLineEdit(Login.Utente);
    m_utente->setObjectName(QStringLiteral("EditUtente"));
    auto *labelPassword = new QLabel(Login.EtichettaPassword);
    labelPassword->setObjectName(QStringLiteral("LabelPassword"));
    m_password = new QLineEdit(Login.Password);
    m_password->setObjectName(QStringLiteral("EditPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_salva = new QCheckBox(QStringLiteral("Salva impostazioni"));
    m_salva->setObjectName(QStringLiteral("CheckBoxImpostazioni"));
    m_salva->setChecked(Login.Salva);
    // When hidden, the box keeps the state set above, so Leggi() hands back the Salva value that
    // came in.
    m_salva->setVisible(Login.MostraSalva);
    // The casts give the braced list a single element type, which the loop needs. The order here
    // is the order on screen.
    for (QWidget *w : {static_cast<QWidget *>(labelUtente), static_cast<QWidget *>(m_utente), static_cast<QWidget *>(labelPassword),
                       static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_salva)})
        layout->addWidget(w);
    auto *bottoni = new QDialogButtonBox;
    auto *conferma = bottoni->addButton(QStringLiteral("Conferma"), QDialogButtonBox::AcceptRole);
    conferma->setDefault(true);
    bottoni->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(bottoni);
    // Must come last: the size is computed from the finished layout, in which a hidden check box
    // takes no room.
    setFixedSize(sizeHint());
}

// Writes three fields and leaves the labels and MostraSalva as they are. It does not check how the
// dialog ended, so call it only after acceptance.
void TLoginForm::Leggi(TLoginSuite &Login) const
{
    Login.Utente = m_utente->text();
    Login.Password = m_password->text();
    Login.Salva = m_salva->isChecked();
}
