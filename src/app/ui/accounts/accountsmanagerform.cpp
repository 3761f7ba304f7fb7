/*
 * Shows the account list and a masked code dialog, and gives the core four callbacks that open the
 * account windows. The list window keeps no account data of its own: toolbar buttons and double
 * clicks run a member function of the TElencoAccounts it was given, then the tree is rebuilt from
 * that object's rows. Selection travels the other way, since a change of current line sends the
 * name in column 0 to the core. InstallaFinestreAccounts has to run before the core can open a
 * window through the callbacks.
 */
#include "app/ui/accounts/accountsmanagerform.h"

#include "app/core/accounts/gestioneaccounts.h"
#include "app/core/accounts/loginaccount.h"
#include "app/core/accounts/schedaaccount.h"
#include "app/ui/accounts/accountform.h"
#include "app/ui/accounts/accountloginform.h"
#include "foundation/ui/principale/aiutifinestre.h"
#include "foundation/ui/principale/finestraprincipale.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Prefers the active modal dialog as parent, so a window opened from another dialog stays above
// it. The main window is the fallback.
QWidget *genitore()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    return FinestraPrincipaleVisibile();
}

} // namespace

// Keeps a reference to Elenco, which must outlive the window. The tree stays empty here and is
// filled after the first show.
TAccountsManagerForm::TAccountsManagerForm(TElencoAccounts &Elenco, QWidget *parent) : QDialog(parent), m_elenco(Elenco)
{
    setObjectName(QStringLiteral("AccountsManagerForm"));
    setWindowTitle(QStringLiteral("Accounts Manager"));
    auto *barra = new QToolBar(QStringLiteral("Accounts"), this);
    barra->setObjectName(QStringLiteral("BarAccounts"));
    // Takes a pointer to member so that each button goes through comando and the list is redrawn
    // after the action.
    auto azione = [this, barra](const QString &caption, const char *nome, void (TElencoAccounts::*metodo)()) {
        QAction *a = barra->addAction(caption, this, [this, metodo] { comando(metodo); });
        a->setObjectName(QLatin1String(nome));
    };
    azione(QStringLiteral("Aggiungi"), "ButtonAggiungi", &TElencoAccounts::AggiungiAccount);
    azione(QStringLiteral("Modifica"), "ButtonModifica", &TElencoAccounts::ModificaAccount);
    azione(QStringLiteral("Rinomina"), "ButtonRinomina", &TElencoAccounts::RinominaAccount);
    barra->addSeparator();
    azione(QStringLiteral("Elimina"), "ButtonElimina", &TElencoAccounts::EliminaAccount);
    barra->addSeparator();
    azione(QStringLiteral("Codice di servizio"), "ButtonCodiceServizio", &TElencoAccounts::NuovoCodiceServizio);

    LabelHeaderUtenti = new QLabel(this);
    LabelHeaderUtenti->setObjectName(QStringLiteral("LabelHeaderUtenti"));
    TreeListAccount = new QTreeWidget(this);
    TreeListAccount->setObjectName(QStringLiteral("TreeListAccount"));
    TreeListAccount->setRootIsDecorated(false);
    // The order of these columns must match the row values written in mostra. Column 0 is also
    // read back as the key of the account.
    TreeListAccount->setHeaderLabels({QStringLiteral("Nome account"), QStringLiteral("Tipo"), QStringLiteral("Descrizione"),
                                      QStringLiteral("L'account scade il"), QStringLiteral("Scadenza password"),
                                      QStringLiteral("Diritti di stampa")});
    TreeListAccount->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The item is null when the tree has no current line, and the core then receives an empty
    // name.
    connect(TreeListAccount, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        m_elenco.ImpostaCorrente(item ? item->text(0) : QString());
    });
    // The press that starts a double click has already made the line current, so the core knows
    // which account to modify.
    connect(TreeListAccount, &QTreeWidget::itemDoubleClicked, this,
            [this] { comando(&TElencoAccounts::ModificaAccount); });
    auto *gruppo = new QGroupBox(QStringLiteral("Elenco utenti"), this);
    auto *layoutGruppo = new QVBoxLayout(gruppo);
    layoutGruppo->addWidget(LabelHeaderUtenti);
    layoutGruppo->addWidget(TreeListAccount);
    const QString diritti = TElencoAccounts::DirittiPostazione();
    // The line break is added only together with a non-empty second text, so the label does not
    // end in a blank line.
    auto *avviso = new QLabel(TElencoAccounts::AvvisoProtezione() + (diritti.isEmpty() ? QString() : u'\n' + diritti), this);
    avviso->setObjectName(QStringLiteral("LabelAvvisoProtezione"));
    avviso->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(barra);
    layout->addWidget(gruppo);
    layout->addWidget(avviso);
    resize(760, 420);
    AdattaFormAMainForm(this, true, true);
}

void TAccountsManagerForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The zero timer puts off the refresh until the event loop runs again, after this show event
    // has been handled. With this as context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { AggiornaTreeListAccount(); });
}

// Asks the core to refresh its list before drawing, whereas comando draws the list as the action
// left it.
void TAccountsManagerForm::AggiornaTreeListAccount(const QString &NomeAccount)
{
    m_elenco.AggiornaTreeListAccount(NomeAccount);
    mostra();
}

// The action returns nothing, so the list is redrawn whatever its outcome.
void TAccountsManagerForm::comando(void (TElencoAccounts::*Azione)())
{
    (m_elenco.*Azione)();
    mostra();
}

void TAccountsManagerForm::mostra()
{
    // The name is copied before the rebuild because setFocus below can make the tree pick a
    // current line by itself, and the connected signal would pass that choice to the core.
    const QString corrente = m_elenco.Corrente();
    TreeListAccount->setUpdatesEnabled(false);
    {
        // Clearing the tree would otherwise report a null current item and blank the core's
        // current account. The block ends before the selection below, which does have to reach the
        // core.
        const QSignalBlocker blocco(TreeListAccount);
        TreeListAccount->clear();
        for (const TRigaAccount &r : m_elenco.Righe())
            new QTreeWidgetItem(TreeListAccount, {r.Nome, r.Tipo, r.Descrizione, r.ScadenzaAccount, r.ScadenzaPassword,
                                                  r.DirittiDiStampa});
    }
    TreeListAccount->setUpdatesEnabled(true);
    LabelHeaderUtenti->setText(m_elenco.Intestazione());
    TreeListAccount->setFocus();
    // There is no early exit, so with equal names the last match ends up current. With no match
    // this loop changes nothing.
    for (int i = 0; i < TreeListAccount->topLevelItemCount(); ++i)
        if (TreeListAccount->topLevelItem(i)->text(0) == corrente)
            TreeListAccount->setCurrentItem(TreeListAccount->topLevelItem(i));
}

// Codice appears only in the group title: "12" gives "Codice identificativo: 12", and an empty one
// leaves out the colon. The typed text stays in EditCodice for the caller to read after exec.
TImpPasswordForm::TImpPasswordForm(const QString &Codice, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImpPasswordForm"));
    setWindowTitle(QStringLiteral("Validazione"));
    // Set while the dialog is still hidden, because changing the flags of a visible window hides
    // it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto *gruppo = new QGroupBox(Codice.isEmpty() ? QStringLiteral("Codice identificativo")
                                                  : QStringLiteral("Codice identificativo: ") + Codice,
                                 this);
    gruppo->setObjectName(QStringLiteral("GroupBoxCodice"));
    EditCodice = new QLineEdit(gruppo);
    EditCodice->setObjectName(QStringLiteral("EditCodice"));
    EditCodice->setEchoMode(QLineEdit::Password);
    auto *layoutGruppo = new QVBoxLayout(gruppo);
    layoutGruppo->addWidget(new QLabel(QStringLiteral("Inserire codice"), gruppo));
    layoutGruppo->addWidget(EditCodice);
    auto *bottoni = new QDialogButtonBox(this);
    QPushButton *conferma = bottoni->addButton(QStringLiteral("Conferma"), QDialogButtonBox::AcceptRole);
    conferma->setObjectName(QStringLiteral("ButtonConferma"));
    conferma->setDefault(true);
    bottoni->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ButtonAnnulla"));
    connect(bottoni, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottoni, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppo);
    layout->addWidget(bottoni);
}

// The callbacks capture nothing, so they stay valid after this function returns. Each one builds
// its dialog on the stack and blocks in exec until it closes.
void InstallaFinestreAccounts()
{
    TFinestreAccounts f;
    f.Login = [](TLoginAccount &login) {
        TAccountLoginForm finestra(login, genitore());
        return finestra.exec() == QDialog::Accepted;
    };
    f.Account = [](TSchedaAccount &scheda) {
        TAccountForm finestra(scheda, genitore());
        return finestra.exec() == QDialog::Accepted;
    };
    f.Manager = [](TElencoAccounts &elenco) {
        TAccountsManagerForm finestra(elenco, genitore());
        finestra.exec();
    };
    f.CodiceServizio = [](const QString &codice) {
        TImpPasswordForm finestra(codice, genitore());
        // Cancelling and confirming an empty box both return an empty string, so the caller sees
        // no difference between them.
        return finestra.exec() == QDialog::Accepted ? finestra.EditCodice->text() : QString();
    };
    ImpostaFinestreAccounts(std::move(f));
}
