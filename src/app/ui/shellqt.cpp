#include "app/ui/shellqt.h"

#include "app/core/principale/busfinestra.h"
#include "app/ui/mainform.h"
#include "app/ui/ribbonstrumenti.h"
#include "app/ui/skinqt.h"
#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/sistema/memoriaavvio.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbon.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <utility>

namespace {

// "redditi.avvio" (off unless enabled, e.g. QT_LOGGING_RULES="redditi.avvio.info=true") marks the
// first painting of the main window: the moment a start-up is timed to. The start's memory
// settings end there, and what the window did not wait for runs right after it.
Q_LOGGING_CATEGORY(lcAvvio, "redditi.avvio", QtWarningMsg)

class TPrimoDisegno : public QObject {
public:
    TPrimoDisegno(QObject *finestra, QList<std::function<void()>> dopo) : QObject(finestra), m_dopo(std::move(dopo)) {}
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            qCInfo(lcAvvio) << "Finestra principale mostrata";
            ConcludiMemoriaAvvio();
            // queued: after this painting is on screen
            for (const std::function<void()> &f : std::as_const(m_dopo))
                QTimer::singleShot(0, o, f);
            o->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QList<std::function<void()>> m_dopo;
};

void aggiungiMenuVideo()
{
    if (TRibbon *ribbon = ::FinestraPrincipale().RibbonMainForm)
        ::AddMenuVideo(ribbon);
}

} // namespace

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

// The start-up splash is the shared one, so that the steps it calls can report on it too.
void TShellQt::MostraSplash()
{
    CreateSplashForm();
}

void TShellQt::ImpostaSplash(const QString &testo, int percentuale)
{
    SetSplashCaption(testo, percentuale, 100);
    // the window system's events, as often as the splash is painted
    if (!m_eventiSplash.isValid() || m_eventiSplash.hasExpired(IntervalloDisegnoSplashMs)) {
        QApplication::processEvents();
        m_eventiSplash.start();
    }
}

void TShellQt::ImpostaFooterSplash(const QString &testo)
{
    SetSplashFooter(testo);
}

void TShellQt::LiberaSplash()
{
    FreeSplashForm();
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
    // The window registers its parts (ribbon, status bar, header, "Avanzate") when it is built.
    m_main = std::make_unique<TMainForm>();
    return true;
}

void TShellQt::ApplicaSkin(int skin)
{
    SetSkinGlb(skin);
}

void TShellQt::InizializzaFinestraPrincipale()
{
    QGuiApplication::setApplicationDisplayName(PrgConf.AppInfo.Titolo);
    if (m_main)
        m_main->setWindowTitle(PrgConf.AppInfo.Titolo);
}

// Both work on the ribbon the main window registered; while none is registered nothing happens.
void TShellQt::CreaRibbonStrumenti()
{
    if (TRibbon *ribbon = ::FinestraPrincipale().RibbonMainForm)
        ::CreaRibbonStrumenti(ribbon);
}

void TShellQt::AddMenuVideo()
{
    // The list comes from the publisher's site (a connection check, then the download): a main
    // window about to be shown does not wait for it, its group is added once the window is painted.
    if (m_main && !m_main->isVisible())
        m_dopoPrimoDisegno << aggiungiMenuVideo;
    else
        aggiungiMenuVideo();
}

void TShellQt::DopoPrimoDisegno(const std::function<void()> &Lavoro)
{
    if (!m_main || !m_main->isVisible())
        m_dopoPrimoDisegno << Lavoro;
    else
        Lavoro();
}

void TShellQt::MostraFinestraPrincipale()
{
    // the tree of sections and the recent declarants come from the archive, open by now
    m_main->CaricaAlberoQuadri();
    m_main->Sessione().InitDichiarantiRecenti();
    m_main->setWindowTitle(PrgConf.AppInfo.Titolo);
    m_main->installEventFilter(new TPrimoDisegno(m_main.get(), std::exchange(m_dopoPrimoDisegno, {})));
    // the main window opens maximised
    m_main->showMaximized();
    m_main->raise();
    m_main->activateWindow();
}

void TShellQt::MostraDichiarante(const QString &codice)
{
    if (m_main)
        m_main->ImpostaDichiarante(codice);
}

void TShellQt::ApriDichiaranteDaRigaComando()
{
    if (m_main)
        m_main->ApriDichiaranteDaRigaComando();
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
    if (m_main)
        m_main->Sessione().DoneDichiarantiRecenti();
    ImpostaFinestraPrincipale({});
    m_main.reset();
}

void TShellQt::PortaInPrimoPiano()
{
    if (!m_main)
        return;
    // back as the user left it: a minimised window to its state before (maximised stays
    // maximised), any other as it is
    m_main->setWindowState((m_main->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
}

void TShellQt::Minimizza()
{
    if (m_main)
        m_main->showMinimized();
}
