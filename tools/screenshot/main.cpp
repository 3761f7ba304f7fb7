// Renders the program's main windows offscreen into PNG files, so anyone can look at them.
#include "app/core/edizione.h"
#include "app/ui/mainform.h"
#include "foundation/core/prgconf.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>

#include <functional>

namespace {
bool salva(QWidget &finestra, const QDir &cartella, const QString &nome)
{
    finestra.show();
    QApplication::processEvents();
    const QString file = cartella.filePath(nome + QStringLiteral(".png"));
    const bool ok = finestra.grab().save(file);
    QTextStream(stdout) << (ok ? "scritto " : "ERRORE ") << file << Qt::endl;
    finestra.close();
    return ok;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString destinazione = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(destinazione);
    const QDir cartella(destinazione);

    THandleEventParams p;
    EdizioneHandleEvent(MSG_INIT_APP, 0, 0, p);
    EdizioneHandleEvent(MSG_INIT_PRG, 0, 0, p);

    bool ok = true;
    {
        TMainForm main;
        main.setWindowTitle(PrgConf.AppInfo.Titolo);
        ok &= salva(main, cartella, QStringLiteral("mainform"));
    }
    return ok ? 0 : 1;
}
