/*
 * Shows three windows for work that keeps the main thread busy: a list of lines, a progress bar
 * and a start-up splash. Mostra places the window and lets Qt process events once; after that the
 * running work reports changes through RigaCambiata or Aggiorna. These copy the current values
 * into the widgets and repaint directly, because the event loop may not run again until the work
 * is finished. The splash limits how often it does so.
 */
#include "foundation/ui/host/avanzamentoqt.h"

#include "foundation/ui/principale/finestraprincipale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLabel *etichetta(const QString &testo = {}, double scala = 1.0, bool grassetto = false)
{
    auto *l = new QLabel(testo);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * scala);
    f.setBold(grassetto);
    l->setFont(f);
    return l;
}

void ridisegna(QWidget *w)
{
    // repaint paints before returning, unlike update, which waits for the event loop; a hidden
    // widget is skipped and gets painted when shown.
    if (w->isVisible())
        w->repaint();
}
} // namespace

void CentraFinestra(QWidget *finestra, bool suPrincipale)
{
    QWidget *principale = suPrincipale ? FinestraPrincipaleVisibile() : nullptr;
    QRect area;
    if (principale)
        area = principale->frameGeometry();
    else if (QScreen *schermo = QGuiApplication::primaryScreen())
        area = schermo->availableGeometry();
    // With no main window and no screen the area is invalid and the window stays where it was.
    // Otherwise half its size is taken from the centre: a 460 x 260 window starts 230 to the left
    // of it and 130 above.
    if (area.isValid())
        finestra->move(area.center() - QPoint(finestra->width() / 2, finestra->height() / 2));
}

TWaitFormQt::TWaitFormQt() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WaitForm"));
    auto *layout = new QVBoxLayout(this);
    auto *intestazione = etichetta(QStringLiteral("Attendere completamento operazioni"), 1.2, true);
    layout->addWidget(intestazione);
    m_lista = new QListWidget;
    m_lista->setSelectionMode(QAbstractItemView::NoSelection);
    m_lista->setFocusPolicy(Qt::NoFocus);
    // RigaCambiata only replaces the text of existing items, so the rows are created here, empty.
    for (int i = 0; i < NumeroRighe; ++i)
        m_lista->addItem(QString());
    layout->addWidget(m_lista);
    resize(460, 260);
}

TWaitFormQt::~TWaitFormQt()
{
    // Override cursors form a stack. A window that was never shown pushed none, and restoring here
    // would remove someone else's.
    if (m_cursore)
        QApplication::restoreOverrideCursor();
}

void TWaitFormQt::Mostra()
{
    setWindowTitle(Caption);
    CentraFinestra(this, true);
    // -1 leaves the centred coordinate alone, and each axis is separate: Left 100 with Top -1
    // changes only x.
    if (Left != -1)
        move(Left, y());
    if (Top != -1)
        move(x(), Top);
    show();
    raise();
    // The hourglass for the whole application while the window exists; nested windows restore in reverse order.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursore = true;
    repaint();
    activateWindow();
    QApplication::processEvents();
}

void TWaitFormQt::RigaCambiata(int riga)
{
    m_lista->item(riga - 1)->setText(Riga(riga));
    ridisegna(m_lista);
}

void TWaitFormQt::closeEvent(QCloseEvent *evento)
{
    // A close request such as Alt+F4 is refused, so the user cannot dismiss the window while the
    // work goes on.
    evento->ignore();
}

TProgressFormQt::TProgressFormQt() : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    m_header = etichetta(Intestazione(), 1.2, true);
    m_titolo = etichetta(QString(), 1.0, true);
    m_descr = etichetta();
    m_barra = new QProgressBar;
    m_barra->setRange(0, 100);
    m_barra->setTextVisible(false);
    m_footer = etichetta(QString(), 0.9);
    for (QWidget *w : {static_cast<QWidget *>(m_header), static_cast<QWidget *>(m_titolo),
                       static_cast<QWidget *>(m_descr), static_cast<QWidget *>(m_barra), static_cast<QWidget *>(m_footer)})
        layout->addWidget(w);
    resize(480, 170);
}

void TProgressFormQt::Mostra()
{
    TProgressForm::Mostra();
    CentraFinestra(this, false);
    show();
    QApplication::processEvents();
}

void TProgressFormQt::Aggiorna()
{
    setWindowTitle(Caption());
    m_header->setText(Intestazione());
    m_titolo->setText(Titolo());
    m_descr->setText(Descrizione());
    m_footer->setText(Footer());
    // QProgressBar ignores a value outside its range, here 0 to 100, and keeps the previous one.
    m_barra->setValue(Posizione());
    ridisegna(this);
}

TSplashFormQt::TSplashFormQt() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashForm"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xF4, 0xF7, 0xFB));
    p.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));  // its own light look in every skin
    setPalette(p);
    auto *cornice = new QVBoxLayout(this);
    cornice->setContentsMargins(24, 20, 24, 16);
    cornice->setSpacing(6);
    m_prg = etichetta(QString(), 1.7, true);
    m_prg->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    m_build = etichetta(QString(), 0.95);
    m_caption = etichetta();
    m_barra = new QProgressBar;
    m_barra->setTextVisible(false);
    m_barra->setFixedHeight(12);
    m_descr = etichetta(QString(), 0.9);
    m_footer = etichetta(QString(), 0.85);
    m_footer->setStyleSheet(QStringLiteral("color: #555;"));
    cornice->addWidget(m_prg);
    cornice->addWidget(m_build);
    cornice->addStretch(1);
    cornice->addWidget(m_caption);
    cornice->addWidget(m_barra);
    cornice->addWidget(m_descr);
    cornice->addWidget(m_footer);
    setStyleSheet(QStringLiteral("#SplashForm { border: 1px solid #8fa6c8; }"));
    resize(520, 240);
}

void TSplashFormQt::Mostra()
{
    // The texts are set before the window is visible, so the splash does not first appear blank.
    Aggiorna();
    CentraFinestra(this, false);
    show();
    QApplication::processEvents();
}

void TSplashFormQt::Aggiorna()
{
    m_prg->setText(LabelPrg);
    m_build->setText(LabelBuild);
    m_caption->setText(LabelCaption);
    // Start-up sends many steps in a fraction of a second: the window is painted at once at most
    // every tenth of a second, otherwise with the next events. The bar, which would paint itself
    // at once on a large step, is painted with the window only, so once a step.
    const bool subito = !m_disegnata.isValid() || m_disegnata.hasExpired(IntervalloDisegnoSplashMs);
    m_barra->setUpdatesEnabled(false);
    // The maximum goes first: with an old maximum of 5, a value of 7 out of 12 would be ignored.
    m_barra->setMaximum(std::max(Massimo, 1));  // a maximum of 0 would draw a busy bar
    m_barra->setValue(Posizione);
    m_barra->setUpdatesEnabled(true);
    m_descr->setText(LabelDescr);
    m_footer->setText(LabelFooter);
    // the interval counts from a painting made: the first step after the window shows paints at once
    if (subito && isVisible()) {
        // With steps at 0, 40, 80 and 120 ms, only the first and the last paint here; the two
        // between wait for the event loop.
        repaint();
        m_disegnata.start();
    }
}
