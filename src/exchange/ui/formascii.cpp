#include "exchange/ui/formascii.h"

#include "app/core/servizi/serviziscambio.h"
#include "exchange/core/ripresaascii.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/utilitafinestre.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/principale/finestraprincipale.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFormAscii::TFormAscii(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAscii"));
    setWindowTitle(PrgConf.AppInfo.Titolo);
    auto *layout = new QVBoxLayout(this);
    auto *intestazione = new QLabel(QStringLiteral("Ripresa dati da file esterno"), this);
    QFont f = intestazione->font();
    f.setBold(true);
    intestazione->setFont(f);
    layout->addWidget(intestazione);
    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("Nome File"), this));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("LMDFileOpenEdit1"));
    m_file->setMinimumWidth(360);
    riga->addWidget(m_file, 1);
    auto *sfoglia = new QToolButton(this);
    sfoglia->setText(QStringLiteral("..."));
    riga->addWidget(sfoglia);
    layout->addLayout(riga);
    m_importa = new QPushButton(QStringLiteral("&Importa"), this);
    m_importa->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(m_importa, 0, Qt::AlignRight);
    m_avanzamento = new QLabel(this);
    m_avanzamento->hide();
    layout->addWidget(m_avanzamento);
    m_barra = new QProgressBar(this);
    m_barra->setRange(0, 100);
    m_barra->setValue(0);
    layout->addWidget(m_barra);
    layout->addWidget(new QLabel(QStringLiteral("Vers. 8.10.14"), this));
    connect(sfoglia, &QToolButton::clicked, this, &TFormAscii::scegliFile);
    connect(m_importa, &QPushButton::clicked, this, &TFormAscii::importa);
}

void TFormAscii::scegliFile()
{
    QString nome;
    GetSelFile(QStringLiteral("File ASCII"), nome);
    if (!nome.isEmpty() && QFileInfo(nome).isFile())
        m_file->setText(nome);
}

void TFormAscii::importa()
{
    m_importa->setEnabled(false);
    ImportaFileScambio(m_file->text().trimmed(), [this](const QString &testo, int posizione, int massimo) {
        m_avanzamento->setVisible(!testo.isEmpty());
        m_avanzamento->setText(testo);
        m_barra->setValue(massimo > 0 ? posizione * 100 / massimo : 0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_avanzamento->hide();
    m_barra->setValue(0);
    m_importa->setEnabled(true);
}

void InstallaFormAscii()
{
    ServiziScambio().ViewFormAscii = [] {
        EseguiProtetto(QStringLiteral("ViewFormAscii"), [] {
            TFormAscii finestra(FinestraPrincipaleVisibile());
            finestra.exec();
        });
    };
}
