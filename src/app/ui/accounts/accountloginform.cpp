/*
 * Asks for the account name and password and leaves the decisions to a TLoginAccount. Each change
 * of the name goes through nomeCambiato, which passes it on and then enables or disables the
 * password box accordingly. LoadInfo refreshes the list of names when the window is shown and
 * after the account management has been used, keeping the name already typed. The window closes as
 * accepted only when Conferma succeeds.
 */
#include "app/ui/accounts/accountloginform.h"

#include "app/core/accounts/loginaccount.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

TAccountLoginForm::TAccountLoginForm(TLoginAccount &Login, QWidget *parent) : QDialog(parent), m_login(Login)
{
    setObjectName(QStringLiteral("AccountLoginForm"));
    setWindowTitle(QStringLiteral("Account login"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    EditNomeAccount = new QComboBox(this);
    EditNomeAccount->setObjectName(QStringLiteral("EditNomeAccount"));
    EditNomeAccount->setEditable(true);
    // A name typed by the user is not added to the list, which holds just the names supplied by
    // the login object.
    EditNomeAccount->setInsertPolicy(QComboBox::NoInsert);
    EditNomeAccount->setEditText(Login.Nome());
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    ButtonOk = new QPushButton(QStringLiteral("Conferma"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonGestioneAccounts = new QPushButton(QStringLiteral("Gestione accounts"), this);
    ButtonGestioneAccounts->setObjectName(QStringLiteral("ButtonGestioneAccounts"));
    ButtonGestioneAccounts->setVisible(Login.MostraGestione());
    ButtonGestioneAccounts->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nome account:"), EditNomeAccount);
    form->addRow(QStringLiteral("Password:"), EditPassword);
    auto *bottoni = new QHBoxLayout;
    bottoni->addWidget(ButtonGestioneAccounts);
    bottoni->addStretch();
    bottoni->addWidget(ButtonOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bottoni);

    connect(EditNomeAccount, &QComboBox::currentTextChanged, this, &TAccountLoginForm::nomeCambiato);
    connect(ButtonOk, &QPushButton::clicked, this, &TAccountLoginForm::ButtonOkClick);
    connect(ButtonGestioneAccounts, &QPushButton::clicked, this, [this] {
        m_login.GestioneAccounts();
        // The accounts may have changed in the meantime, so the names are read again.
        LoadInfo();
    });
    auto *servizio = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), this);
    connect(servizio, &QShortcut::activated, this, [this] { m_login.AccessoServizio(); });
    EditNomeAccount->lineEdit()->installEventFilter(this);
    // With auto-default off on both buttons, Enter does not make the dialog press one of them by
    // itself; the event filter decides what the key does.
    ButtonOk->setAutoDefault(false);
    EditPassword->installEventFilter(this);
    // The initial name was set before the signal was connected, so the password box is brought
    // into line by hand.
    nomeCambiato(Login.Nome());
}

void TAccountLoginForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    QTimer::singleShot(0, this, &TAccountLoginForm::LoadInfo);
}

void TAccountLoginForm::LoadInfo()
{
    m_login.Carica();
    const QString nome = EditNomeAccount->currentText();
    {
        // clear() and addItems() change the current text, first to empty and then to the first
        // name of the list. Unblocked, each step would reach nomeCambiato, which could empty the
        // password box and give the login object a name the user did not choose.
        const QSignalBlocker blocco(EditNomeAccount);
        EditNomeAccount->clear();
        EditNomeAccount->addItems(m_login.Nomi());
        EditNomeAccount->setEditText(nome);
    }
    // Done by hand because the signals were blocked. It is needed even with the same name, since
    // the reloaded accounts may change whether a password is required.
    nomeCambiato(nome);
    if (!nome.isEmpty() && EditPassword->isEnabled())
        EditPassword->setFocus();
    else
        EditNomeAccount->setFocus();
}

void TAccountLoginForm::nomeCambiato(const QString &Nome)
{
    // The name has to be set first, because PasswordAbilitata is asked about the name just given.
    // A typed password survives a change of name as long as the box stays enabled.
    m_login.ImpostaNome(Nome);
    if (!m_login.PasswordAbilitata())
        EditPassword->clear();
    EditPassword->setEnabled(m_login.PasswordAbilitata());
}

bool TAccountLoginForm::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Enter moves from the name to the password, and from the password confirms.
    if (evento->type() == QEvent::KeyRelease) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            if (oggetto == EditNomeAccount->lineEdit() && EditPassword->isEnabled())
                EditPassword->setFocus();
            else if (oggetto == EditPassword)
                ButtonOk->click();
            return true;
        }
    }
    // The press is swallowed so that neither the box nor the dialog reacts to it before the
    // release is handled above.
    if (evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter)
            return true;  // acted upon at release, as the window always did
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TAccountLoginForm::ButtonOkClick()
{
    // Sets the name once more from the box, so that Conferma judges the name on screen together
    // with the password.
    m_login.ImpostaNome(EditNomeAccount->currentText());
    if (m_login.Conferma(EditPassword->text())) {
        accept();
        return;
    }
    // After a refusal the window stays open. A password to be retyped is selected whole, so that
    // the next key replaces it; any other case returns to the name.
    if (m_login.Focus() == TLoginAccount::cmPassword) {
        EditPassword->setFocus();
        EditPassword->selectAll();
    } else {
        EditNomeAccount->setFocus();
    }
}
