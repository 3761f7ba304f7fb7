#include "app/ui/mainform.h"

#include "foundation/core/prgconf.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    auto *centro = new QWidget(this);
    auto *layout = new QVBoxLayout(centro);
    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(PrgConf.SelDich.LabelCaption.isEmpty() ? QStringLiteral("Dichiarante")
                                                                         : PrgConf.SelDich.LabelCaption));
    m_dichiarante = new QLabel;
    riga->addWidget(m_dichiarante, 1);
    layout->addLayout(riga);
    layout->addStretch(1);
    setCentralWidget(centro);
    statusBar()->showMessage(PrgConf.AppInfo.Titolo);
    resize(1024, 700);
}

void TMainForm::ImpostaDichiarante(const QString &codice)
{
    m_dichiarante->setText(codice);
}
