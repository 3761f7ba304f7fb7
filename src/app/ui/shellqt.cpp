#include "app/ui/shellqt.h"

#include "app/ui/mainform.h"
#include "foundation/core/prgconf.h"

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

TShellQt::TShellQt() = default;
TShellQt::~TShellQt() = default;

void TShellQt::TraduciStringheComponenti()
{
    // Qt's own texts (standard buttons, dialogs) in Italian where the translations are installed.
    auto *traduttore = new QTranslator(qApp);
    if (traduttore->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(traduttore);
    else
        delete traduttore;
}

void TShellQt::MostraSplash()
{
    if (m_splash)
        return;
    m_splash = std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(m_splash.get());
    auto *titolo = new QLabel(PrgConf.AppInfo.Titolo);
    QFont f = titolo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titolo->setFont(f);
    layout->addWidget(titolo);
    m_testoSplash = new QLabel;
    layout->addWidget(m_testoSplash);
    m_barraSplash = new QProgressBar;
    m_barraSplash->setRange(0, 100);
    layout->addWidget(m_barraSplash);
    m_footerSplash = new QLabel;
    layout->addWidget(m_footerSplash);
    m_splash->resize(480, 160);
    m_splash->show();
    QApplication::processEvents();
}

void TShellQt::ImpostaSplash(const QString &testo, int percentuale)
{
    if (!m_splash)
        return;
    m_testoSplash->setText(testo);
    m_barraSplash->setValue(percentuale);
    QApplication::processEvents();
}

void TShellQt::ImpostaFooterSplash(const QString &testo)
{
    if (m_footerSplash)
        m_footerSplash->setText(testo);
}

void TShellQt::LiberaSplash()
{
    m_splash.reset();
    m_testoSplash = m_footerSplash = nullptr;
    m_barraSplash = nullptr;
}

QSize TShellQt::DimensioniSchermo() const
{
    // Offscreen rendering has no real screen to judge.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    const QScreen *schermo = QGuiApplication::primaryScreen();
    return schermo ? schermo->size() : QSize();
}

bool TShellQt::CreaFinestraPrincipale()
{
    m_main = std::make_unique<TMainForm>();
    return true;
}

void TShellQt::MostraFinestraPrincipale()
{
    m_main->setWindowTitle(PrgConf.AppInfo.Titolo);
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
}

void TShellQt::MostraDichiarante(const QString &codice)
{
    if (m_main)
        m_main->ImpostaDichiarante(codice);
}

void TShellQt::EseguiCicloPrincipale()
{
    // For unattended runs (offscreen smoke tests) the window may be told to close after a delay.
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("REDDITI_SP_CHIUDI_DOPO_MS", &ok);
    if (ok && ms >= 0)
        QTimer::singleShot(ms, m_main.get(), &QWidget::close);
    QApplication::setQuitOnLastWindowClosed(true);
    QApplication::exec();
}

void TShellQt::LiberaFinestraPrincipale()
{
    m_main.reset();
}

void TShellQt::PortaInPrimoPiano()
{
    if (!m_main)
        return;
    m_main->showNormal();
    m_main->raise();
    m_main->activateWindow();
}

void TShellQt::Minimizza()
{
    if (m_main)
        m_main->showMinimized();
}
