/*
 * Shows the print selection as check boxes and carries their state between the screen and the core
 * object m_form. The constructor makes one box per entry of Caselle and files it in m_caselle
 * under its Codice; mostra() then copies from the core to the boxes and leggi() copies the ticks
 * back. Of the buttons, only the print one calls leggi(). m_form is held by reference and must
 * outlive the dialog.
 */
#include "telematic/ui/selezionemodelliform.h"

#include "telematic/core/modelli/stampamodelli.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormSelezioneModelliQt::TFormSelezioneModelliQt(TFormSelezioneModelli &Form, QWidget *parent) : QDialog(parent), m_form(Form)
{
    setObjectName(QStringLiteral("FormSelezioneModelli"));
    setWindowTitle(m_form.Caption());
    auto *principale = new QVBoxLayout(this);
    auto *modelli = new QGridLayout;
    QHash<QString, QVBoxLayout *> gruppi;
    int n = 0;
    for (const TFormSelezioneModelli::TCasella &c : m_form.Caselle) {
        auto *casella = new QCheckBox(c.Caption, this);
        casella->setObjectName(QStringLiteral("Casella") + c.Codice);
        m_caselle.insert(c.Codice, casella);
        if (c.Gruppo.isEmpty()) {
            // n counts the ungrouped boxes alone, four to a row: the sixth has n = 5 and lands in
            // row 1, column 1.
            modelli->addWidget(casella, n / 4, n % 4);
            ++n;
            continue;
        }
        if (!gruppi.contains(c.Gruppo)) {
            auto *box = new QGroupBox(c.Gruppo, this);
            gruppi.insert(c.Gruppo, new QVBoxLayout(box));
            principale->addWidget(box);
        }
        gruppi.value(c.Gruppo)->addWidget(casella);
    }
    // The group boxes are already in the column, so index 0 is what puts the grid above them.
    principale->insertLayout(0, modelli);
    auto *bottoni = new QHBoxLayout;
    const auto bottone = [&](const QString &testo, const char *nome) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(QLatin1String(nome));
        bottoni->addWidget(b);
        return b;
    };
    connect(bottone(QStringLiteral("&Seleziona tutti"), "SelezionaTutti"), &QPushButton::clicked, this, [this] {
        m_form.SelezionaTutti();
        mostra();
    });
    connect(bottone(QStringLiteral("&Deseleziona tutti"), "DeselezionaTutti"), &QPushButton::clicked, this, [this] {
        m_form.DeselezionaTutti();
        mostra();
    });
    connect(bottone(QStringLiteral("S&tampa"), "Stampa"), &QPushButton::clicked, this, [this] {
        // Stampa() receives no arguments, so the ticks must be in m_form before it runs.
        leggi();
        hide();
        m_form.Stampa();
        accept();
    });
    connect(bottone(QStringLiteral("&Esci"), "Esci"), &QPushButton::clicked, this, &QDialog::reject);
    principale->addLayout(bottoni);
    mostra();
}

void TFormSelezioneModelliQt::mostra()
{
    for (const TFormSelezioneModelli::TCasella &c : m_form.Caselle) {
        // Relies on Caselle keeping the codes the constructor saw: value() gives a null pointer
        // for a code without a box.
        QCheckBox *casella = m_caselle.value(c.Codice);
        casella->setChecked(c.Spuntata);
        casella->setEnabled(c.Abilitata);
        casella->setVisible(c.Visibile);
    }
}

void TFormSelezioneModelliQt::leggi()
{
    for (TFormSelezioneModelli::TCasella &c : m_form.Caselle)
        c.Spuntata = m_caselle.value(c.Codice)->isChecked();
}
