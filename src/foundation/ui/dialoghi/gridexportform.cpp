/*
 * Asks two either-or questions before an export and answers them through EsportaTutto and
 * EspandiTutto. "Continua" accepts the dialog and "Annulla" rejects it, but both answers read the
 * buttons either way, so a caller has to check the dialog's result first.
 */
#include "foundation/ui/dialoghi/gridexportform.h"

#include "foundation/core/configurazione/prgconf.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TGridExportFormQt::TGridExportFormQt(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    // The pointers are taken by reference because the lambda creates the buttons and stores them
    // in the members. Each pair gets its own group box as parent, which makes it exclusive on its
    // own: choosing "No" leaves "Tutto" checked.
    auto gruppo = [&](const QString &titolo, QRadioButton *&primo, QRadioButton *&secondo, const QString &a,
                      const QString &b) {
        auto *g = new QGroupBox(titolo);
        auto *col = new QVBoxLayout(g);
        primo = new QRadioButton(a);
        secondo = new QRadioButton(b);
        primo->setChecked(true);
        col->addWidget(primo);
        col->addWidget(secondo);
        layout->addWidget(g);
    };
    gruppo(QStringLiteral("Esporta"), m_tutto, m_selezionato, QStringLiteral("Tutto"),
           QStringLiteral("Solo quello selezionato"));
    gruppo(QStringLiteral("Espandi tutto"), m_si, m_no, QStringLiteral("Sì"), QStringLiteral("No"));
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch(1);
    auto *continua = new QPushButton(QStringLiteral("Continua"));
    continua->setDefault(true);
    auto *annulla = new QPushButton(QStringLiteral("Annulla"));
    bottoni->addWidget(continua);
    bottoni->addWidget(annulla);
    layout->addLayout(bottoni);
    connect(continua, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

bool TGridExportFormQt::EsportaTutto() const
{
    return m_tutto->isChecked();
}

bool TGridExportFormQt::EspandiTutto() const
{
    return m_si->isChecked();
}
