/*
 * Shows a TAliquotaMedia in a modal dialog and lets the user complete three of its amounts. The
 * figures live in the state object passed by the caller, and the widgets hold only their text.
 * leggi carries the typed text into the state and mostra writes the whole state back, so each
 * button handler reads first, acts on the state, then shows it. InstallaFinestraAliquotaMedia
 * hands the calculation code a function that opens the dialog, which keeps that code free of
 * widgets.
 */
#include "sections/ui/aliquotamediaform.h"

#include "foundation/core/configurazione/prgconf.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *importo(const QString &Hint)
{
    auto *e = new QLineEdit;
    e->setToolTip(Hint);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// Stato is kept by reference and changed in place, so it must outlive the dialog. mostra comes
// last because it writes to widgets that must already exist.
TfrmAliquotaMedia::TfrmAliquotaMedia(TAliquotaMedia &Stato, QWidget *Parent) : QDialog(Parent), m_stato(Stato)
{
    setObjectName(QStringLiteral("frmAliquotaMedia"));
    setWindowTitle(PrgConf.AppInfo.Titolo);
    auto *layout = new QVBoxLayout(this);
    auto *formula = new QLabel(QStringLiteral("<b>Aliquota media =&nbsp;&nbsp;IVA operazioni imponibili&nbsp; - IVA Cessioni beni "
                                              "ammortizzabili<br>____________________________________________<br>Volume d'affari + "
                                              "altre operazioni non soggette IVA + operazioni non soggette a dichiarazione</b>"));
    layout->addWidget(formula);
    auto *form = new QFormLayout;
    m_ivaImponibili = new QLabel;
    m_volume = new QLabel;
    m_ivaImponibili->setAlignment(Qt::AlignRight);
    m_volume->setAlignment(Qt::AlignRight);
    m_cessioni = importo(QStringLiteral("IVA Cessioni beni ammortizzabili"));
    m_noIva = importo(QStringLiteral("altre operazioni non soggette IVA"));
    m_noDich = importo(QStringLiteral("Operazioni non soggette a dichiarazione"));
    m_aliquota = importo(QString());
    // The rate is a result: the field is disabled and leggi does not read it.
    m_aliquota->setEnabled(false);
    m_ivaImponibili->setObjectName(QStringLiteral("lblIVAOperazioniImponibili"));
    m_volume->setObjectName(QStringLiteral("lblVolumeDAffari"));
    m_cessioni->setObjectName(QStringLiteral("edtIVACessioniBeniAmmortizzabili"));
    m_noIva->setObjectName(QStringLiteral("edtAltreOpNoIva"));
    m_noDich->setObjectName(QStringLiteral("edtAltreOpNoDich"));
    m_aliquota->setObjectName(QStringLiteral("edtAliquotaMedia"));
    form->addRow(QStringLiteral("IVA operazioni imponibili"), m_ivaImponibili);
    form->addRow(QStringLiteral("IVA Cessioni beni ammortizzabili"), m_cessioni);
    form->addRow(QStringLiteral("Volume d'affari"), m_volume);
    form->addRow(QStringLiteral("Altre operazioni non soggette IVA"), m_noIva);
    form->addRow(QStringLiteral("Operazioni non soggette a dichiarazione"), m_noDich);
    form->addRow(QStringLiteral("Aliquota media"), m_aliquota);
    layout->addLayout(form);
    auto *nota = new QLabel(QStringLiteral("Gli importi proposti vengono ripresi in automatico dalla dichiarazione ai fini I.V.A."));
    nota->setStyleSheet(QStringLiteral("color: maroon"));
    layout->addWidget(nota);
    auto *bottoni = new QDialogButtonBox;
    QPushButton *calcola = bottoni->addButton(QStringLiteral("&Calcola"), QDialogButtonBox::ActionRole);
    QPushButton *salva = bottoni->addButton(QStringLiteral("Salva e &Riporta totale"), QDialogButtonBox::AcceptRole);
    QPushButton *esci = bottoni->addButton(QStringLiteral("&Esci"), QDialogButtonBox::RejectRole);
    calcola->setObjectName(QStringLiteral("btnCalcola"));
    salva->setObjectName(QStringLiteral("btnSalva"));
    esci->setObjectName(QStringLiteral("btnEsci"));
    // Enter in an amount field presses Calcola, so it does not save or close the window.
    calcola->setDefault(true);
    // The class declares no Q_OBJECT, so its handlers are connected through member pointers, which
    // accept ordinary methods; SLOT() strings would not find them. The box's own accepted and
    // rejected signals are not connected, so Salva closes the window only through accept() in
    // btnSalvaClick.
    connect(calcola, &QPushButton::clicked, this, &TfrmAliquotaMedia::btnCalcolaClick);
    connect(salva, &QPushButton::clicked, this, &TfrmAliquotaMedia::btnSalvaClick);
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(bottoni);
    layout->addWidget(new QLabel(QStringLiteral("Vers. 17.6.15")));
    mostra();
}

void TfrmAliquotaMedia::leggi()
{
    // Starting from a copy of the current amounts keeps the two figures shown as labels,
    // IVAOperazioniImponibili and VolumeDAffari, which have no input field to be read from.
    TImportiAliquotaMedia importi = m_stato.Importi();
    importi.IVACessioniBeniAmmortizzabili = LeggiImportoAliquota(m_cessioni->text());
    importi.AltreOpNoIva = LeggiImportoAliquota(m_noIva->text());
    importi.AltreOpNoDich = LeggiImportoAliquota(m_noDich->text());
    m_stato.ImpostaImporti(importi);
}

// The typed fields are rewritten too, so after a calculation the user sees each amount as it was
// understood and formatted, not as it was typed.
void TfrmAliquotaMedia::mostra()
{
    m_ivaImponibili->setText(TestoImportoAliquota(m_stato.Importi().IVAOperazioniImponibili));
    m_volume->setText(TestoImportoAliquota(m_stato.Importi().VolumeDAffari));
    m_cessioni->setText(TestoImportoAliquota(m_stato.Importi().IVACessioniBeniAmmortizzabili));
    m_noIva->setText(TestoImportoAliquota(m_stato.Importi().AltreOpNoIva));
    m_noDich->setText(TestoImportoAliquota(m_stato.Importi().AltreOpNoDich));
    m_aliquota->setText(TestoImportoAliquota(m_stato.Aliquota()));
}

void TfrmAliquotaMedia::btnCalcolaClick()
{
    // leggi must come before Calcola, or the rate would be worked out on the previous amounts.
    // mostra must come after it, to show the new rate.
    leggi();
    m_stato.Calcola();
    mostra();
}

void TfrmAliquotaMedia::btnSalvaClick()
{
    // The fields are read again here, so amounts typed after the last Calcola, or without pressing
    // it at all, reach the state before it is saved.
    leggi();
    m_stato.Salva();
    mostra();
    accept();
}

void InstallaFinestraAliquotaMedia()
{
    // exec blocks until the window closes, so the reference to Stato held by the dialog stays
    // valid. Its return code is not used: the outcome travels back through Stato.
    ImpostaFinestraAliquotaMedia([](TAliquotaMedia &Stato) {
        TfrmAliquotaMedia f(Stato);
        f.exec();
    });
}
