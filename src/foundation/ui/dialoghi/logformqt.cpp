/*
 * Shows the progress of a long operation held by a TLogForm. The first showEvent schedules esegui,
 * which runs the operation on the window's own thread. When the form calls Cambiato, aggiorna
 * copies its labels, meters and new log lines into the widgets. The form must outlive the window,
 * whose destructor detaches the callback.
 */
#include "foundation/ui/dialoghi/logformqt.h"

#include "foundation/core/configurazione/prgconf.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

TLogFormQt::TLogFormQt(TLogForm &form, QWidget *parent) : QDialog(parent), m_form(form)
{
    setWindowTitle(PrgConf.AppInfo.Titolo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 5; ++i) {
        m_label[i] = new QLabel;
        m_label[i]->setTextFormat(Qt::PlainText);  // texts are shown as written, "&" and "<" too
        layout->addWidget(m_label[i]);
        if (i == 1 || i == 3) {
            // Integer division pairs label 1 with bar 0 and label 3 with bar 1.
            QProgressBar *&barra = m_barre[i / 2];
            barra = new QProgressBar;
            barra->setRange(0, 100);
            barra->hide();
            layout->addWidget(barra);
        }
    }
    layout->addWidget(new QLabel(QStringLiteral("Dettaglio")));
    m_log = new QTextEdit;
    m_log->setReadOnly(true);
    layout->addWidget(m_log, 1);
    m_form.Cambiato = [this] { aggiorna(); };
    resize(600, 460);
}

TLogFormQt::~TLogFormQt()
{
    // The callback captures this window, so a later change in the form would otherwise call a
    // destroyed object.
    m_form.Cambiato = nullptr;
}

void TLogFormQt::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // The work starts once the window is on screen.
    if (!m_avviato) {
        // Hiding and showing the window again must not run the operation twice.
        m_avviato = true;
        QTimer::singleShot(0, this, &TLogFormQt::esegui);
    }
}

void TLogFormQt::esegui()
{
    QApplication::processEvents();
    const bool chiudi = m_form.Esegui();
    m_eseguito = true;
    QApplication::processEvents();
    raise();
    activateWindow();
    if (chiudi)
        accept();
}

void TLogFormQt::aggiorna()
{
    for (int i = 0; i < 5; ++i)
        m_label[i]->setText(m_form.Label[i]);
    for (int i = 0; i < 2; ++i) {
        // A meter at 0 means no bar is shown.
        m_barre[i]->setVisible(m_form.Meter[i] != 0);
        m_barre[i]->setValue(m_form.Meter[i]);
    }
    // Lines go in as plain text: append() would read "&amp;" or "<b>" as markup.
    QTextCursor cursore(m_log->document());
    cursore.movePosition(QTextCursor::End);
    // m_righeMostrate counts the lines already copied: with 3 shown and 5 in Log, only entries 3
    // and 4 are added.
    while (m_righeMostrate < m_form.Log.size()) {
        if (!m_log->document()->isEmpty())
            cursore.insertBlock();
        cursore.insertText(m_form.Log[m_righeMostrate++]);
    }
    if (m_righeMostrate > 0)
        m_log->ensureCursorVisible();
    // repaint() draws at once, whereas update() would wait for the event loop, which Esegui keeps
    // busy.
    if (isVisible())
        repaint();
}
