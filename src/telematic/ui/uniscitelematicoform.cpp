/*
 * Collects two source names and a result name, and hands them over only on confirmation. Index 0
 * and 1 are the sources and 2 the result, in m_campi, in m_scelti and in scegli() alike. Typing or
 * choosing a file changes a field, the change runs aggiornaOk(), and a click on the enabled button
 * copies the fields to m_scelti.
 */
#include "telematic/ui/uniscitelematicoform.h"

#include "foundation/core/finestre/finestre.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/finestre/utilitafinestre.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TaduniscifilesForm::TaduniscifilesForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TaduniscifilesForm"));
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(560, 0);
    auto *layout = new QVBoxLayout(this);
    auto *griglia = new QGridLayout;
    const QString etichette[] = {QStringLiteral("File d'origine:"), QString(), QStringLiteral("File finale:")};
    for (int i = 0; i < 3; ++i) {
        griglia->addWidget(new QLabel(etichette[i]), i, 0);
        m_campi[i] = new QLineEdit(PrgConf.Dirs.Telematici);
        m_campi[i]->setObjectName(QStringLiteral("EditFile%1").arg(i + 1));
        griglia->addWidget(m_campi[i], i, 1);
        auto *scelta = new QToolButton;
        scelta->setObjectName(QStringLiteral("ButtonFile%1").arg(i + 1));
        scelta->setText(QStringLiteral("..."));
        griglia->addWidget(scelta, i, 2);
        // i is captured by value, so each button keeps its own row after the loop has ended.
        connect(scelta, &QToolButton::clicked, this, [this, i] { scegli(i); });
        // setText() emits this signal too, so a name written by scegli() also refreshes the
        // button. The starting text was set before the connection, which matters because
        // aggiornaOk() uses m_ok, created further down.
        connect(m_campi[i], &QLineEdit::textChanged, this, &TaduniscifilesForm::aggiornaOk);
        connect(m_campi[i], &QLineEdit::editingFinished, this, &TaduniscifilesForm::aggiornaOk);
    }
    layout->addLayout(griglia);
    auto *bottoni = new QHBoxLayout;
    auto *versione = new QLabel(QStringLiteral("8.9.15"));
    versione->setObjectName(QStringLiteral("LabelVersione"));
    bottoni->addWidget(versione);
    bottoni->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("&Ok"));
    m_ok->setObjectName(QStringLiteral("ButtonOk"));
    m_ok->setDefault(true);
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"));
    annulla->setObjectName(QStringLiteral("ButtonAnnulla"));
    bottoni->addWidget(m_ok);
    bottoni->addWidget(annulla);
    layout->addLayout(bottoni);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The names are copied before accept(), so they are ready when the caller sees the result;
        // cancelling never gets here and leaves m_scelti empty.
        for (int i = 0; i < 3; ++i)
            m_scelti[i] = m_campi[i]->text().trimmed();
        accept();
    });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    // No field has changed yet, so the button's first state has to be worked out by hand.
    aggiornaOk();
}

void TaduniscifilesForm::scegli(int Indice)
{
    QString nome;
    // The result is usually a new file: its chooser is the one that saves.
    if (Indice == 2)
        nome = InterfacciaFinestre().ScegliFileDaSalvare(QStringLiteral("Selezione file"), QString(), m_campi[2]->text(),
                                                         QString());
    else
        GetSelFileFilter(QString(), QStringLiteral("Selezione file"), m_campi[Indice]->text(), nome);
    // An empty name means nothing was chosen: the field keeps its text.
    if (!nome.isEmpty())
        m_campi[Indice]->setText(nome);
}

void TaduniscifilesForm::aggiornaOk()
{
    bool tutti = true;
    // Blanks count as missing, matching the trimming done on confirmation: with "a.txt", "  " and
    // "c.txt" the second turns tutti false, and it stays false.
    for (QLineEdit *campo : m_campi)
        tutti = tutti && !campo->text().trimmed().isEmpty();
    m_ok->setEnabled(tutti);
}
