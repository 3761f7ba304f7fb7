/*
 * Builds the window that collects a text, a criterion and a direction and hands them to the
 * TFindDBForm it was given. A click on "Trova successivo" copies the criterion and direction into
 * that object and then calls its TrovaSuccessivo with the text. The window stays open afterwards,
 * so the user can search again until "Annulla" closes it.
 */
#include "foundation/ui/dialoghi/finddbform.h"

#include "foundation/core/configurazione/prgconf.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindDBFormQt::TFindDBFormQt(TFindDBForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    auto *gruppo = new QGroupBox(form.CaptionGruppo());
    auto *campi = new QFormLayout(gruppo);
    m_testo = new QLineEdit;
    campi->addRow(QStringLiteral("Testo"), m_testo);
    m_criterio = new QComboBox;
    // The position in this list is cast to TCriterioRicerca at each search, so the order of the
    // entries must match the values of that enum. Position 1, "Contiene", is preselected below.
    m_criterio->addItems({QStringLiteral("Uguale"), QStringLiteral("Contiene"), QStringLiteral("Inizia per"),
                          QStringLiteral("Finisce per")});
    m_criterio->setCurrentIndex(1);
    campi->addRow(QStringLiteral("Criterio di ricerca"), m_criterio);
    auto *direzione = new QGroupBox(QStringLiteral("Direzione"));
    auto *riga = new QHBoxLayout(direzione);
    m_su = new QRadioButton(QStringLiteral("Su"));
    m_giu = new QRadioButton(QStringLiteral("Giù"));
    m_giu->setChecked(true);
    riga->addWidget(m_su);
    riga->addWidget(m_giu);
    campi->addRow(direzione);
    layout->addWidget(gruppo);
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch(1);
    m_trova = new QPushButton(QStringLiteral("Trova successivo"));
    m_trova->setDefault(true);
    auto *annulla = new QPushButton(QStringLiteral("Annulla"));
    bottoni->addWidget(m_trova);
    bottoni->addWidget(annulla);
    layout->addLayout(bottoni);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_trova, &QPushButton::clicked, this, [this] {
        // Criterio and Giu are set before the call because TrovaSuccessivo receives only the text.
        m_form.Criterio = TCriterioRicerca(m_criterio->currentIndex());
        m_form.Giu = m_giu->isChecked();
        m_form.TrovaSuccessivo(m_testo->text());
    });
    connect(m_testo, &QLineEdit::returnPressed, m_trova, &QPushButton::click);
    m_testo->setFocus();
}
