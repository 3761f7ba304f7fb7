// The comparator of bench_avvio: a bare Qt main window, shown maximised, that writes the same line
// as the program at its first painting and then ends.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

class TFinestra : public QMainWindow {
protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_disegnata) {
            m_disegnata = true;
            std::fprintf(stderr, "redditi.avvio: Finestra principale mostrata\n");
            std::fflush(stderr);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QMainWindow::event(e);
    }

private:
    bool m_disegnata = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TFinestra finestra;
    finestra.setWindowTitle(QStringLiteral("Finestra"));
    finestra.setCentralWidget(new QLabel(QStringLiteral("Finestra")));
    finestra.showMaximized();
    return app.exec();
}
