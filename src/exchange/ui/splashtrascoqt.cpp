/*
 * Draws the progress of the carry-over in a small window that the copying code drives through the
 * TSplashTrasco interface. The copy fills in the texts and counters, and Mostra and Aggiorna bring
 * them to the widgets and pump events, which is also when a click on "Interrompi" gets through.
 * The click only raises a flag that the copy reads with Interrotto(); nothing here stops the work
 * or closes the window.
 */
#include "exchange/ui/splashtrascoqt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TSplashTrascoQt::TSplashTrascoQt(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(Caption);
    auto *verticale = new QVBoxLayout(this);
    auto *testa = new QHBoxLayout;
    auto *icona = new QLabel(this);
    icona->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
    m_intestazione = new QLabel(LabelCaption, this);
    QFont grassetto = m_intestazione->font();
    grassetto.setBold(true);
    m_intestazione->setFont(grassetto);
    testa->addWidget(icona);
    testa->addWidget(m_intestazione, 1);
    verticale->addLayout(testa);
    for (QLabel *&e : m_etichette) {
        e = new QLabel(this);
        verticale->addWidget(e);
    }
    m_barra = new QProgressBar(this);
    m_barra->setTextVisible(false);
    verticale->addWidget(m_barra);
    auto *piede = new QHBoxLayout;
    m_versione = new QLabel(Label1, this);
    m_interrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    connect(m_interrompi, &QPushButton::clicked, this, [this] {
        m_interrotto = true;
        // One request is enough: the flag is not lowered again in this window, and the greyed
        // button shows that the click was taken.
        m_interrompi->setEnabled(false);
    });
    piede->addWidget(m_versione, 1);
    piede->addWidget(m_interrompi);
    verticale->addLayout(piede);
    setMinimumWidth(420);
}

void TSplashTrascoQt::ridisegna()
{
    const QString testi[] = {LMDLabel1, LMDLabel2, LMDLabel3, LMDLabel4};
    for (int i = 0; i < 4; ++i)
        m_etichette[i]->setText(testi[i]);
    // The maximum is kept at 1 or more because a range of 0 to 0 turns QProgressBar into a busy
    // indicator. With Massimo 0 and Posizione 0 the bar is simply empty; with Massimo 100 and
    // Posizione 120 it stops at 100.
    m_barra->setMaximum(qMax(Massimo, 1));
    m_barra->setValue(qBound(0, Posizione, qMax(Massimo, 1)));
}

void TSplashTrascoQt::Mostra()
{
    ridisegna();
    adjustSize();
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
    show();
    QCoreApplication::processEvents();
}

void TSplashTrascoQt::Aggiorna()
{
    ridisegna();
    // the click on "Interrompi" is read here, every 50 rows
    QCoreApplication::processEvents();
}

void InstallaSplashTrasco()
{
    ImpostaCreaSplashTrasco([] { return std::make_unique<TSplashTrascoQt>(); });
}
