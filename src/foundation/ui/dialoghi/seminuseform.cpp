/*
 * Waits for a semaphore in a modal window that retries at a fixed interval. SemInUseWFQt, once
 * installed as the core's hook, builds the window around the caller's TAttesaSemaforo and runs it;
 * showing it starts the timer, and each tick makes an attempt through that shared object. A
 * successful attempt accepts the dialog, the button rejects it, and that result becomes the
 * returned bool.
 */
#include "foundation/ui/dialoghi/seminuseform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

TFormSemInUse::TFormSemInUse(TAttesaSemaforo &attesa, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_attesa(attesa)
{
    setWindowTitle(attesa.Testo);
    setFixedSize(566, 231);

    auto *icona = new QLabel(this);
    icona->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto *intestazione = new QLabel(QStringLiteral("Attendere completamento operazioni"), this);
    QFont grassetto = intestazione->font();
    grassetto.setBold(true);
    intestazione->setFont(grassetto);
    auto *riga = new QHBoxLayout;
    riga->addWidget(icona);
    riga->addWidget(intestazione, 1);

    MemoInfo = new QPlainTextEdit(this);
    MemoInfo->setObjectName(QStringLiteral("MemoInfo"));
    MemoInfo->setReadOnly(true);
    // The empty strings at both ends of the join leave a blank line above and below the text.
    MemoInfo->setPlainText(QStringList{QString(), attesa.Testo, QString()}.join(QLatin1Char('\n')));

    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    auto *interrompi = new QPushButton(QStringLiteral("Interrompi operazione"), this);
    connect(interrompi, &QPushButton::clicked, this, &QDialog::reject);
    auto *basso = new QHBoxLayout;
    basso->addWidget(LabelCount, 1);
    basso->addWidget(interrompi);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(riga);
    layout->addWidget(MemoInfo, 1);
    layout->addLayout(basso);

    Timer1 = new QTimer(this);
    Timer1->setInterval(attesa.Intervallo);
    connect(Timer1, &QTimer::timeout, this, &TFormSemInUse::Timer1Timer);

    // With the fixed size of 566 x 231, rect().center() is (282, 115), so the window is centred on
    // the part of the screen left free by taskbars.
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}

void TFormSemInUse::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The timer starts once the window has been painted.
    QTimer::singleShot(0, this, [this] {
        QApplication::processEvents();
        Timer1->start();
    });
}

void TFormSemInUse::Timer1Timer()
{
    // A tick that arrives while an attempt is still running, for instance if events are processed
    // inside it, is dropped rather than nested.
    if (m_inCorso)
        return;
    m_inCorso = true;
    const bool preso = m_attesa.Prova();
    LabelCount->setText(m_attesa.TestoTentativo());
    LabelCount->repaint();
    m_inCorso = false;
    if (preso) {
        Timer1->stop();
        accept();
    }
}

bool SemInUseWFQt(TAttesaSemaforo &attesa)
{
    TFormSemInUse finestra(attesa, QApplication::activeWindow());
    return finestra.exec() == QDialog::Accepted;
}

void InstallaFinestraSemaforo()
{
    ImpostaFinestraSemaforo(&SemInUseWFQt);
}
