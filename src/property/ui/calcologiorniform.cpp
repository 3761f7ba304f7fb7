#include "property/ui/calcologiorniform.h"

#include "foundation/core/configurazione/prgconf.h"
#include "property/core/calcologiorni.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The earliest date of an edit stands for "no date" and shows blank.
const QDate DataVuota(1900, 1, 1);

QDateEdit *editData(QWidget *parent, const char *nome)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(nome));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    e->setMinimumDate(DataVuota);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(DataVuota);
    return e;
}

QString testoData(const QDateEdit *e)
{
    return e->date() == DataVuota ? QString() : e->date().toString(QStringLiteral("dd/MM/yyyy"));
}

QPushButton *bottone(QWidget *parent, const QString &Caption, const char *nome)
{
    auto *b = new QPushButton(Caption, parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFormCalcologiorni::TFormCalcologiorni(TCalcoloGiorni &Calcolo, QWidget *parent) : QDialog(parent), m_calcolo(Calcolo)
{
    setObjectName(QStringLiteral("FormCalcologiorni"));
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *intestazione = new QLabel(QStringLiteral("Calcolo giorni"), this);
    intestazione->setObjectName(QStringLiteral("cxHeader1"));
    intestazione->setFrameShape(QFrame::StyledPanel);
    editinizio = editData(this, "editinizio");
    editfine = editData(this, "editfine");
    Label6 = new QLabel(Calcolo.TestoGiorni(), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    auto *versione = new QLabel(QStringLiteral("Ver. 4.11.2"), this);
    versione->setObjectName(QStringLiteral("Label1"));
    ButtonCalcola = bottone(this, QStringLiteral("&Calcola"), "ButtonCalcola");
    Button1 = bottone(this, QStringLiteral("&Riporta"), "Button1");
    ButtonAnnulla = bottone(this, QStringLiteral("&Annulla"), "ButtonAnnulla");
    connect(ButtonCalcola, &QPushButton::clicked, this, &TFormCalcologiorni::Button1Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    auto *date = new QGridLayout;
    date->addWidget(new QLabel(QStringLiteral("Dalla data:"), this), 0, 0);
    date->addWidget(editinizio, 0, 1);
    date->addWidget(new QLabel(QStringLiteral("Alla data:"), this), 1, 0);
    date->addWidget(editfine, 1, 1);
    auto *bottoni = new QHBoxLayout;
    bottoni->addWidget(ButtonCalcola);
    bottoni->addWidget(Button1);
    bottoni->addWidget(ButtonAnnulla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intestazione);
    layout->addLayout(date);
    layout->addWidget(Label6);
    layout->addWidget(versione);
    layout->addLayout(bottoni);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormCalcologiorni::Button1Click()
{
    m_calcolo.DataInizio = testoData(editinizio);
    m_calcolo.DataFine = testoData(editfine);
    m_calcolo.Calcola();
    Label6->setText(m_calcolo.TestoGiorni());
}

void InstallaFinestreImmobili()
{
    ImpostaFinestraCalcoloGiorni([](TCalcoloGiorni &calcolo) {
        TFormCalcologiorni finestra(calcolo, QApplication::activeWindow());
        return finestra.exec() == QDialog::Accepted;
    });
}
