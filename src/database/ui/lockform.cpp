#include "database/ui/lockform.h"

#include "foundation/core/file/fileinuso.h"
#include "foundation/ui/principale/finestre.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TLockForm::TLockForm(TAttesaLock &attesa, QWidget *parent) : QDialog(parent), m_attesa(attesa)
{
    const bool lista = attesa.Genere == TGenereAttesa::gaLock;
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (attesa.Genere != TGenereAttesa::gaFileInUso)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(attesa.Caption);

    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    QFont grassetto = LabelInfo->font();
    grassetto.setBold(true);
    LabelInfo->setFont(grassetto);
    auto *alto = new QHBoxLayout;
    if (!lista) {
        auto *icona = new QLabel(this);
        icona->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
        alto->addWidget(icona);
    }
    alto->addWidget(LabelInfo, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(alto);
    if (lista) {
        LockList = new QTreeWidget(this);
        LockList->setObjectName(QStringLiteral("LockList"));
        LockList->setHeaderLabels({QStringLiteral("Descrizione"), QStringLiteral("Valore")});
        LockList->setRootIsDecorated(false);
        LockList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        LockList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(LockList, 1);
        resize(603, 429);
        setMinimumSize(500, 300);
    } else {
        MemoLock = new QPlainTextEdit(this);
        MemoLock->setObjectName(QStringLiteral("MemoLock"));
        MemoLock->setReadOnly(true);
        MemoLock->setPlainText(attesa.Dettaglio);
        layout->addWidget(MemoLock, 1);
        resize(attesa.Genere == TGenereAttesa::gaUnlock ? QSize(612, 218) : QSize(564, 209));
    }
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    ButtonAbort = new QPushButton(QStringLiteral("Interrompi operazione"), this);
    ButtonAbort->setObjectName(QStringLiteral("ButtonAbort"));
    connect(ButtonAbort, &QPushButton::clicked, this, [this] { chiudiDaUtente(true); });
    auto *basso = new QHBoxLayout;
    basso->addWidget(LabelCount, 1);
    basso->addWidget(ButtonAbort);
    layout->addLayout(basso);

    Timer1 = new QTimer(this);
    Timer1->setInterval(attesa.Intervallo);
    connect(Timer1, &QTimer::timeout, this, &TLockForm::Timer1Timer);
    aggiorna();
    CentraFinestra(this);
}

void TLockForm::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The first attempt comes one interval after the window is on screen.
    QTimer::singleShot(0, this, [this] {
        QApplication::processEvents();
        if (isVisible() && !m_chiusuraConsentita)
            Timer1->start();
    });
}

void TLockForm::aggiorna()
{
    LabelInfo->setText(m_attesa.LabelInfo);
    LabelCount->setText(m_attesa.LabelCount);
    ButtonAbort->setVisible(m_attesa.AbortLockOp);
    if (LockList) {
        LockList->clear();
        for (const TRigaLock &r : std::as_const(m_attesa.LockList))
            LockList->addTopLevelItem(new QTreeWidgetItem({r.Descrizione, r.Valore}));
    }
    repaint();
}

void TLockForm::Timer1Timer()
{
    if (m_inCorso)
        return;
    m_inCorso = true;
    const bool riuscito = m_attesa.Prova();
    aggiorna();
    m_inCorso = false;
    if (riuscito) {
        Timer1->stop();
        m_chiusuraConsentita = true;
        accept();
    }
}

void TLockForm::chiudiDaUtente(bool dalBottone)
{
    Timer1->stop();
    if (m_attesa.ConfermaChiusura(dalBottone)) {
        m_chiusuraConsentita = true;
        QDialog::done(QDialog::Rejected);
        return;
    }
    Timer1->start();
}

void TLockForm::closeEvent(QCloseEvent *evento)
{
    if (m_chiusuraConsentita) {
        QDialog::closeEvent(evento);
        return;
    }
    evento->ignore();
    chiudiDaUtente(false);
}

void TLockForm::reject()
{
    if (m_chiusuraConsentita) {
        QDialog::reject();
        return;
    }
    if (m_attesa.Genere != TGenereAttesa::gaFileInUso)
        chiudiDaUtente(false);
}

void TLockForm::done(int risultato)
{
    Timer1->stop();
    m_chiusuraConsentita = true;
    QDialog::done(risultato);
}

bool ExecuteLockFormQt(TAttesaLock &attesa)
{
    TLockForm form(attesa);
    return form.exec() == QDialog::Accepted;
}

void InstallaFinestreLock()
{
    ImpostaFinestraAttesaLock(ExecuteLockFormQt);
    ImpostaFinestraFileInUso(FileInUseWF);
}
