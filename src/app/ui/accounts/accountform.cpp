/*
 * Shows an account card in a dialog and writes the user's input back to it. The card holds the
 * rules and the dialog only moves values: mostra copies the card into the boxes, leggi copies the
 * boxes into the card. A change that affects other boxes runs leggi, then the card's own method if
 * there is one, then mostra. The m_aggiornando flag keeps the signals raised by mostra from
 * starting that cycle again. OK closes the window only when the card accepts the data.
 */
#include "app/ui/accounts/accountform.h"

#include "app/core/accounts/schedaaccount.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

TAccountForm::TAccountForm(TSchedaAccount &Scheda, QWidget *parent) : QDialog(parent), m_scheda(Scheda)
{
    setObjectName(QStringLiteral("AccountForm"));
    setWindowTitle(QStringLiteral("Account"));
    auto linea = [this](const char *nome, int massimo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(massimo);
        return e;
    };
    EditNomeAccount = linea("EditNomeAccount", TSchedaAccount::LunghezzaNome);
    EditTipoAccount = new QComboBox(this);
    EditTipoAccount->setObjectName(QStringLiteral("EditTipoAccount"));
    // The order matters: leggi stores the index itself as Tipo, 0 for the first item and 1 for the
    // second, and mostra selects index 1 for taUtenteStandard.
    EditTipoAccount->addItems({QStringLiteral("Amministratore"), QStringLiteral("Utente standard")});
    EditAccountScadeIl = linea("EditAccountScadeIl", 10);
    EditPsw = linea("EditPsw", TSchedaAccount::LunghezzaMassimaPassword);
    EditPswConferma = linea("EditPswConferma", TSchedaAccount::LunghezzaMassimaPassword);
    EditShowPassword = new QCheckBox(QStringLiteral("Visualizza password"), this);
    EditShowPassword->setObjectName(QStringLiteral("EditShowPassword"));
    EditScadenzaPassword = linea("EditScadenzaPassword", 10);
    EditDisabilitaScadenzaPassword = new QCheckBox(QStringLiteral("Disabilita scadenza password"), this);
    EditDisabilitaScadenzaPassword->setObjectName(QStringLiteral("EditDisabilitaScadenzaPassword"));
    EditDirittiStampa = new QCheckBox(this);
    EditDirittiStampa->setObjectName(QStringLiteral("EditDirittiStampa"));
    EditDescrizione = linea("EditDescrizione", TSchedaAccount::LunghezzaDescrizione);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Nome account:"), EditNomeAccount);
    form->addRow(QStringLiteral("Tipo account:"), EditTipoAccount);
    form->addRow(QStringLiteral("Scade il:"), EditAccountScadeIl);
    form->addRow(QStringLiteral("Password:"), EditPsw);
    form->addRow(QStringLiteral("Conferma password:"), EditPswConferma);
    // This text is fixed and does not follow TSchedaAccount::LunghezzaMassimaPassword, which
    // limits the two password boxes. A change of the limits has to be made in both places.
    form->addRow(QString(), new QLabel(QStringLiteral("Lunghezza caratteri: Min 6 Max 16"), this));
    form->addRow(QString(), EditShowPassword);
    form->addRow(QStringLiteral("Scadenza password:"), EditScadenzaPassword);
    form->addRow(QString(), EditDisabilitaScadenzaPassword);
    form->addRow(QStringLiteral("Diritti di stampa:"), EditDirittiStampa);
    form->addRow(QStringLiteral("Descrizione:"), EditDescrizione);

    auto *bottoni = new QDialogButtonBox(this);
    QPushButton *ok = bottoni->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOk"));
    ok->setDefault(true);
    bottoni->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButtonAnnulla"));
    // Connected to ButtonOkClick and not straight to accept, so that the card can refuse the data
    // and keep the window open.
    connect(bottoni, &QDialogButtonBox::accepted, this, &TAccountForm::ButtonOkClick);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(bottoni);

    // Connected after the items were added, because filling an empty combo box moves its index
    // from -1 to 0 and would run the handler during construction.
    connect(EditTipoAccount, &QComboBox::currentIndexChanged, this, [this](int indice) {
        if (m_aggiornando)
            return;
        // What was typed in the other boxes must reach the card first, or mostra would overwrite
        // it with old values. It also stores the new index in Tipo, so CambiaTipo cannot learn the
        // previous type from there.
        leggi();
        m_scheda.CambiaTipo(indice);
        mostra();
    });
    connect(EditDisabilitaScadenzaPassword, &QCheckBox::toggled, this, [this](bool spunta) {
        if (m_aggiornando)
            return;
        // Same order as for the type: save the boxes, let the card apply the change, then show the
        // result, including which boxes are enabled.
        leggi();
        m_scheda.CambiaDisabilitaScadenza(spunta);
        mostra();
    });
    // The rights box shares the handler of "Visualizza password", as it always did.
    for (QCheckBox *c : {EditShowPassword, EditDirittiStampa})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (m_aggiornando)
                return;
            // No method of the card is called here: leggi stores the new tick and mostra applies
            // what depends on it, such as the echo mode of the passwords.
            leggi();
            mostra();
        });
    // textEdited is raised by the user's typing and not by setText, so neither mostra nor the
    // correction made in filtraData calls the filter again.
    for (QLineEdit *e : {EditAccountScadeIl, EditScadenzaPassword})
        connect(e, &QLineEdit::textEdited, this, [this, e] { filtraData(e); });
}

void TAccountForm::filtraData(QLineEdit *Edit)
{
    const QString filtrato = TSchedaAccount::FiltraData(Edit->text());
    // The text is rewritten only when the filter changed it, since setText moves the cursor to the
    // end and clears the undo history.
    if (filtrato != Edit->text()) {
        const int cursore = Edit->cursorPosition();
        Edit->setText(filtrato);
        // Puts the cursor back where it was, within the shorter text. With 6 characters, the
        // cursor at 6 and 5 characters left, it goes to 5; a cursor at 3 stays at 3.
        Edit->setCursorPosition(std::min<int>(cursore, int(filtrato.size())));
    }
}

void TAccountForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // Deferred to the next turn of the event loop, so the card is loaded after the show event has
    // been handled. The load is queued again each time the window is shown, and it is dropped if
    // the window is destroyed first.
    QTimer::singleShot(0, this, &TAccountForm::LoadInfo);
}

void TAccountForm::LoadInfo()
{
    if (!m_scheda.LoadInfo())
        return;
    // Must come before the focus is chosen, because mostra decides whether the name box is
    // enabled. When the name is locked the cursor starts in the password.
    mostra();
    (EditNomeAccount->isEnabled() ? EditNomeAccount : EditPsw)->setFocus();
}

void TAccountForm::mostra()
{
    // setCurrentIndex and setChecked emit their signals at once. Without the flag, a handler would
    // run leggi halfway through and write boxes not yet refreshed back into the card.
    m_aggiornando = true;
    const TSchedaAccount &s = m_scheda;
    // An empty caption keeps the title set earlier.
    if (!s.Caption.isEmpty())
        setWindowTitle(s.Caption);
    EditNomeAccount->setText(s.Nome);
    EditNomeAccount->setEnabled(s.NomeAbilitato);
    EditTipoAccount->setCurrentIndex(s.Tipo == taUtenteStandard ? 1 : 0);
    EditAccountScadeIl->setText(s.ScadeIl);
    EditAccountScadeIl->setEnabled(s.ScadeIlAbilitato);
    EditPsw->setText(s.Password);
    EditPswConferma->setText(s.ConfermaPassword);
    EditShowPassword->setChecked(s.MostraPassword);
    const QLineEdit::EchoMode modo = s.MostraPassword ? QLineEdit::Normal : QLineEdit::Password;
    EditPsw->setEchoMode(modo);
    EditPswConferma->setEchoMode(modo);
    EditScadenzaPassword->setText(s.ScadenzaPassword);
    EditScadenzaPassword->setEnabled(s.ScadenzaPasswordAbilitata);
    EditDisabilitaScadenzaPassword->setChecked(s.DisabilitaScadenzaPassword);
    EditDirittiStampa->setChecked(s.DirittiStampa);
    EditDirittiStampa->setEnabled(s.DirittiStampaAbilitato);
    EditDescrizione->setText(s.Descrizione);
    m_aggiornando = false;
}

// Copies the contents of all the boxes, disabled ones included. The flags that enable the boxes
// are not touched: they travel only from the card to the window.
void TAccountForm::leggi()
{
    TSchedaAccount &s = m_scheda;
    s.Nome = EditNomeAccount->text();
    s.Tipo = EditTipoAccount->currentIndex();
    s.ScadeIl = EditAccountScadeIl->text();
    s.Password = EditPsw->text();
    s.ConfermaPassword = EditPswConferma->text();
    s.MostraPassword = EditShowPassword->isChecked();
    s.ScadenzaPassword = EditScadenzaPassword->text();
    s.DisabilitaScadenzaPassword = EditDisabilitaScadenzaPassword->isChecked();
    s.DirittiStampa = EditDirittiStampa->isChecked();
    s.Descrizione = EditDescrizione->text();
}

void TAccountForm::ButtonOkClick()
{
    leggi();
    if (m_scheda.Conferma()) {
        accept();
        return;
    }
    // The card refused the data, so the window stays open and the cursor goes to the field the
    // card names. A value not listed below, or a disabled box, leaves the focus where it is.
    QWidget *campo = nullptr;
    switch (m_scheda.Focus()) {
    case TSchedaAccount::csNome: campo = EditNomeAccount; break;
    case TSchedaAccount::csTipo: campo = EditTipoAccount; break;
    case TSchedaAccount::csScadeIl: campo = EditAccountScadeIl; break;
    case TSchedaAccount::csPassword: campo = EditPsw; break;
    case TSchedaAccount::csConferma: campo = EditPswConferma; break;
    case TSchedaAccount::csScadenzaPassword: campo = EditScadenzaPassword; break;
    default: break;
    }
    if (campo && campo->isEnabled())
        campo->setFocus();
}
