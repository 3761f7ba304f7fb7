#include "database/ui/loginsqlform.h"

#include "foundation/core/finestre/utilitafinestre.h"
#include "foundation/ui/principale/finestraprincipale.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TLoginSQLFormQt::TLoginSQLFormQt(TLoginSQLForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setObjectName(QStringLiteral("LoginSQLForm"));
    setWindowTitle(QStringLiteral("Selezione del server"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *intestazione = new QLabel(QStringLiteral("Scegliere dove si trovano i dati dell'ufficio:\n"
                                                   "l'archivio integrato in una cartella oppure un server PostgreSQL."));
    layout->addWidget(intestazione);

    RadioSQLite = new QRadioButton(QStringLiteral("Archivio integrato"));
    RadioSQLite->setObjectName(QStringLiteral("RadioSQLite"));
    RadioPostgreSQL = new QRadioButton(QStringLiteral("Server PostgreSQL"));
    RadioPostgreSQL->setObjectName(QStringLiteral("RadioPostgreSQL"));
    auto *gruppo = new QButtonGroup(this);
    gruppo->addButton(RadioSQLite);
    gruppo->addButton(RadioPostgreSQL);
    auto *campi = new QFormLayout;
    const auto nuovoEdit = [](const QString &nome) {
        auto *e = new QLineEdit;
        e->setObjectName(nome);
        return e;
    };
    EditCartella = nuovoEdit(QStringLiteral("EditCartella"));
    ButtonCartella = new QPushButton(QStringLiteral("..."));
    ButtonCartella->setObjectName(QStringLiteral("ButtonCartella"));
    ButtonCartella->setAutoDefault(false);
    auto *rigaCartella = new QHBoxLayout;
    rigaCartella->addWidget(EditCartella);
    rigaCartella->addWidget(ButtonCartella);
    campi->addRow(RadioSQLite);
    campi->addRow(QStringLiteral("Cartella dati:"), rigaCartella);
    campi->addRow(RadioPostgreSQL);
    EditServer = nuovoEdit(QStringLiteral("EditServer"));
    campi->addRow(QStringLiteral("Nome server:"), EditServer);
    EditPorta = new QSpinBox;
    EditPorta->setObjectName(QStringLiteral("EditPorta"));
    EditPorta->setRange(0, 65535);
    EditPorta->setSpecialValueText(QStringLiteral("predefinita"));
    campi->addRow(QStringLiteral("Porta:"), EditPorta);
    EditDatabase = nuovoEdit(QStringLiteral("EditDatabase"));
    campi->addRow(QStringLiteral("Database:"), EditDatabase);
    EditModoTLS = new QComboBox;
    EditModoTLS->setObjectName(QStringLiteral("EditModoTLS"));
    for (const QString &m : TLoginSQLForm::ModiTLS())
        EditModoTLS->addItem(TLoginSQLForm::CaptionModoTLS(m), m);
    campi->addRow(QStringLiteral("Connessione:"), EditModoTLS);
    EditCertificatoCA = nuovoEdit(QStringLiteral("EditCertificatoCA"));
    EditCertificatoCA->setPlaceholderText(QStringLiteral("~/.postgresql/root.crt"));
    ButtonCertificatoCA = new QPushButton(QStringLiteral("..."));
    ButtonCertificatoCA->setObjectName(QStringLiteral("ButtonCertificatoCA"));
    ButtonCertificatoCA->setAutoDefault(false);
    auto *rigaCertificato = new QHBoxLayout;
    rigaCertificato->addWidget(EditCertificatoCA);
    rigaCertificato->addWidget(ButtonCertificatoCA);
    campi->addRow(QStringLiteral("Certificato CA:"), rigaCertificato);
    CheckModificaAccesso = new QCheckBox(QStringLiteral("Modifica parametri di accesso al database"));
    CheckModificaAccesso->setObjectName(QStringLiteral("CheckModificaAccesso"));
    campi->addRow(CheckModificaAccesso);
    EditAutent = new QComboBox;
    EditAutent->setObjectName(QStringLiteral("EditAutent"));
    EditAutent->addItems(TLoginSQLForm::VociAutenticazione());
    campi->addRow(QStringLiteral("Autenticazione:"), EditAutent);
    EditUsername = nuovoEdit(QStringLiteral("EditUsername"));
    campi->addRow(QStringLiteral("Nome utente:"), EditUsername);
    EditPassword = nuovoEdit(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    campi->addRow(QStringLiteral("Password:"), EditPassword);
    CheckSalvaPassword = new QCheckBox(QStringLiteral("Salva password"));
    CheckSalvaPassword->setObjectName(QStringLiteral("CheckSalvaPassword"));
    campi->addRow(CheckSalvaPassword);
    layout->addLayout(campi);

    ButtonConnetti = new QPushButton(QStringLiteral("Connetti"));
    ButtonConnetti->setObjectName(QStringLiteral("ButtonConnetti"));
    ButtonConnetti->setDefault(true);
    ButtonTest = new QPushButton(QStringLiteral("Test connessione"));
    ButtonTest->setObjectName(QStringLiteral("ButtonTest"));
    ButtonTest->setAutoDefault(false);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"));
    ButtonAnnulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    ButtonAnnulla->setAutoDefault(false);
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch();
    bottoni->addWidget(ButtonConnetti);
    bottoni->addWidget(ButtonTest);
    bottoni->addWidget(ButtonAnnulla);
    layout->addLayout(bottoni);

    connect(RadioPostgreSQL, &QRadioButton::toggled, this, [this] {
        if (m_inAggiornamento)
            return;
        leggi();
        mostra();
    });
    connect(CheckModificaAccesso, &QCheckBox::toggled, this, [this](bool v) {
        if (m_inAggiornamento)
            return;
        leggi();
        m_form.ImpostaModificaAccesso(v);
        mostra();
    });
    connect(EditAutent, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_inAggiornamento)
            return;
        leggi();
        m_form.ImpostaAutenticazione(i);
        mostra();
    });
    connect(ButtonCartella, &QPushButton::clicked, this, [this] {
        QString cartella;
        GetSelDirectory(EditCartella->text(), QStringLiteral("Selezione directory"), cartella);
        if (!cartella.isEmpty())
            EditCartella->setText(cartella);
    });
    connect(ButtonCertificatoCA, &QPushButton::clicked, this, [this] {
        QString file;
        GetSelFileFilter(QStringLiteral("Certificati (*.crt *.pem);;Tutti i file (*)"), QStringLiteral("Certificato CA del server"),
                         QFileInfo(EditCertificatoCA->text()).absolutePath(), file);
        if (!file.isEmpty())
            EditCertificatoCA->setText(file);
    });
    connect(EditModoTLS, &QComboBox::currentIndexChanged, this, [this] {
        if (m_inAggiornamento)
            return;
        leggi();
        // a choice refused after its question goes back to the one before
        m_form.ImpostaModoTLS(EditModoTLS->currentData().toString());
        mostra();
    });
    connect(ButtonTest, &QPushButton::clicked, this, [this] {
        leggi();
        m_form.TestConnessione();
        focusDopoRifiuto();
    });
    connect(ButtonConnetti, &QPushButton::clicked, this, [this] {
        leggi();
        if (m_form.Connetti())
            accept();
        else
            focusDopoRifiuto();
    });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    mostra();
    setFixedSize(sizeHint().expandedTo(QSize(446, 323)));
}

void TLoginSQLFormQt::leggi()
{
    m_form.PostgreSQL = RadioPostgreSQL->isChecked();
    m_form.CartellaSQLite = EditCartella->text();
    m_form.Server = EditServer->text();
    m_form.Porta = EditPorta->value();
    m_form.DatabaseServer = EditDatabase->text();
    m_form.CertificatoCA = EditCertificatoCA->text();
    m_form.ModificaAccesso = CheckModificaAccesso->isChecked();
    m_form.Autenticazione = EditAutent->currentIndex();
    m_form.Username = EditUsername->text();
    m_form.Password = EditPassword->text();
    m_form.SalvaPassword = CheckSalvaPassword->isChecked();
}

void TLoginSQLFormQt::mostra()
{
    m_inAggiornamento = true;
    (m_form.PostgreSQL ? RadioPostgreSQL : RadioSQLite)->setChecked(true);
    EditCartella->setText(m_form.CartellaSQLite);
    EditServer->setText(m_form.Server);
    EditPorta->setValue(m_form.Porta);
    EditDatabase->setText(m_form.DatabaseServer);
    EditModoTLS->setCurrentIndex(std::max(0, EditModoTLS->findData(m_form.ModoTLS)));
    EditCertificatoCA->setText(m_form.CertificatoCA);
    EditCertificatoCA->setEnabled(m_form.PostgreSQL && m_form.ModoTLS != QLatin1String("disable"));
    ButtonCertificatoCA->setEnabled(EditCertificatoCA->isEnabled());
    CheckModificaAccesso->setChecked(m_form.ModificaAccesso);
    EditAutent->setCurrentIndex(m_form.Autenticazione);
    EditUsername->setText(m_form.Username);
    EditPassword->setText(m_form.Password);
    CheckSalvaPassword->setChecked(m_form.SalvaPassword);
    EditCartella->setEnabled(!m_form.PostgreSQL);
    ButtonCartella->setEnabled(!m_form.PostgreSQL);
    for (QWidget *w : {static_cast<QWidget *>(EditServer), static_cast<QWidget *>(EditPorta),
                       static_cast<QWidget *>(EditDatabase), static_cast<QWidget *>(EditModoTLS),
                       static_cast<QWidget *>(CheckModificaAccesso)})
        w->setEnabled(m_form.PostgreSQL);
    EditAutent->setEnabled(m_form.AccessoModificabile());
    for (QWidget *w : {static_cast<QWidget *>(EditUsername), static_cast<QWidget *>(EditPassword),
                       static_cast<QWidget *>(CheckSalvaPassword)})
        w->setEnabled(m_form.CredenzialiModificabili());
    m_inAggiornamento = false;
}

void TLoginSQLFormQt::focusDopoRifiuto()
{
    QWidget *campo = nullptr;
    switch (m_form.CampoFocus()) {
    case clCartella: campo = EditCartella; break;
    case clServer: campo = EditServer; break;
    case clCertificato: campo = EditCertificatoCA; break;
    case clAutenticazione: campo = EditAutent; break;
    case clUtente: campo = EditUsername; break;
    case clPassword: campo = EditPassword; break;
    case clNessuno: break;
    }
    if (campo)
        campo->setFocus();
}

void TLoginSQLFormQt::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    ButtonConnetti->setFocus();
    raise();
    activateWindow();
}

bool ExecuteLoginSQLFormQt(TLoginSQLForm &form)
{
    TLoginSQLFormQt finestra(form, FinestraPrincipaleVisibile());
    return finestra.exec() == QDialog::Accepted;
}
