#include "foundation/ui/host/helperform.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Windows as the user sees them: not the menus, tooltips and other popups Qt also keeps at top level.
QList<QWidget *> finestre()
{
    QList<QWidget *> l;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType tipo = w->windowType();
        if (w->isWindow() && tipo != Qt::Popup && tipo != Qt::ToolTip)
            l << w;
    }
    return l;
}

bool tastiera(QEvent::Type t)
{
    return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride ||
           t == QEvent::InputMethod;
}

bool mouse(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
        return true;
    default:
        return false;
    }
}

class TFiltroInput : public QObject {
public:
    explicit TFiltroInput(bool (*scarta)(QEvent::Type)) : m_scarta(scarta) {}
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (!m_scarta(evento->type()))
            return false;
        // an accepted override keeps a shortcut from firing on the key being dropped
        if (evento->type() == QEvent::ShortcutOverride)
            evento->accept();
        return true;
    }

private:
    bool (*m_scarta)(QEvent::Type);
};

// Qt cannot remove input events of one kind from the queue (removePostedEvents takes no type, and
// input from the window system is not a posted event): the pending events are delivered instead,
// while a filter on the application swallows those of that kind.
void svuota(bool (*scarta)(QEvent::Type))
{
    if (!QCoreApplication::instance())
        return;
    TFiltroInput filtro(scarta);
    QCoreApplication::instance()->installEventFilter(&filtro);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    QCoreApplication::instance()->removeEventFilter(&filtro);
}

} // namespace

QWidget *CercaForm(const QString &Nome)
{
    if (Nome.isEmpty())
        return QApplication::activeWindow();
    for (QWidget *w : finestre())
        if (w->objectName().compare(Nome, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

bool EsisteForm(const QWidget *Form)
{
    return Form && finestre().contains(Form);
}

void SvuotaCodaTastiera()
{
    svuota(&tastiera);
}

void SvuotaCodaMouse()
{
    svuota(&mouse);
}
