#include "foundation/ui/principale/finestre.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

void CentraFinestra(QWidget *finestra)
{
    if (!finestra)
        return;
    const QWidget *attiva = QApplication::activeWindow();
    const QScreen *schermo = attiva && attiva != finestra ? attiva->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    const QRect monitor = schermo->geometry();
    const QSize dimensioni = finestra->frameGeometry().size();
    finestra->move(monitor.left() + (monitor.width() - dimensioni.width()) / 2,
                   monitor.top() + (monitor.height() - dimensioni.height()) / 3);
}
