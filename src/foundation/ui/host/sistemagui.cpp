#include "foundation/ui/host/sistemagui.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QScreen>

#include <cmath>

int GetDPISchermo()
{
    const QScreen *schermo = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                 ? QGuiApplication::primaryScreen()
                                 : nullptr;
    return schermo ? int(std::lround(schermo->logicalDotsPerInchX())) : -1;
}

int GetAltezzaFontIcone()
{
    const int dpi = GetDPISchermo();
    if (dpi <= 0)
        return -11;
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    return -int(std::lround(font.pointSizeF() * dpi / 72.0));
}

void CopiaInAppunti(const QString &Testo)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QClipboard *appunti = QGuiApplication::clipboard();
    appunti->clear();
    appunti->setText(Testo);
}

void GetDispositivoStampante(QString &Testo)
{
    Testo.clear();
    const QPrinterInfo stampante = QPrinterInfo::defaultPrinter();
    if (stampante.isNull())
        return;
    Testo = (stampante.printerName() + QLatin1Char(',') + stampante.makeAndModel() + QLatin1Char(',')
             + stampante.location()).left(255);
}

void GetStampantePredefinita(const QString &Predefinito, QString &Nome)
{
    Nome = Predefinito;
    const QPrinterInfo stampante = QPrinterInfo::defaultPrinter();
    if (!stampante.isNull())
        Nome = stampante.printerName();
}

bool StampanteSupportaFronteRetro()
{
    const QPrinterInfo stampante = QPrinterInfo::defaultPrinter();
    if (stampante.isNull())
        return false;
    const auto modi = stampante.supportedDuplexModes();
    return std::any_of(modi.begin(), modi.end(), [](QPrinter::DuplexMode m) { return m != QPrinter::DuplexNone; });
}

bool StampanteFronteRetro()
{
    const QPrinterInfo stampante = QPrinterInfo::defaultPrinter();
    return StampanteSupportaFronteRetro() && stampante.defaultDuplexMode() != QPrinter::DuplexNone;
}
