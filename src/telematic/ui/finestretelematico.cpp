/*
 * Gives the telematic core the Qt windows it asks for, as a set of lambdas that it can call
 * without knowing the form classes. Most of them build a form on the stack, run it with exec() and
 * so return only when the user has closed it; results go back through reference parameters or a
 * bool. The wait window works differently: it is shown without blocking, and the caller owns it
 * and polls it. The same installation also fills the command table returned by
 * ServiziTelematico().
 */
#include "telematic/ui/finestretelematico.h"

#include "app/core/servizi/servizitelematico.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"
#include "telematic/core/controlli/aggiornamentocontrolli.h"
#include "telematic/core/controlli/desktoptelematico.h"
#include "telematic/core/fornitura/intermediario.h"
#include "telematic/core/invio/comanditelematico.h"
#include "telematic/core/registro/finestretelematico.h"
#include "telematic/core/registro/regtel.h"
#include "telematic/core/lettura/stampatelematico.h"
#include "telematic/core/lettura/statoinvii.h"
#include "telematic/core/lettura/uniscitelematico.h"
#include "telematic/ui/aggctrltelemform.h"
#include "telematic/ui/displaytelematicoform.h"
#include "telematic/ui/forminvii.h"
#include "telematic/ui/loginform.h"
#include "telematic/ui/regtelform.h"
#include "telematic/ui/selezionemodelliform.h"
#include "telematic/ui/uniscitelematicoform.h"
#include "telematic/core/modelli/stampamodelli.h"
#include "app/core/servizi/servizistampe.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small window over the application while another program runs; "Interrompi" asks to stop it.
class TAttesaInterrompibileQt : public TAttesaInterrompibile {
public:
    // Builds and shows the window, then returns at once, so the caller can go on with its work and
    // poll Interrotto().
    explicit TAttesaInterrompibileQt(const QString &testo)
    {
        m_form.setObjectName(QStringLiteral("AttesaInterrompibile"));
        m_form.setWindowTitle(QStringLiteral("Attenzione"));
        m_form.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        // Closing the window from the title bar would not set m_interrotto, so that button is
        // taken away.
        m_form.setWindowFlag(Qt::WindowCloseButtonHint, false);
        // With show() instead of exec(), this blocks input to the other windows while control
        // still returns to the caller.
        m_form.setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(&m_form);
        m_testo = new QLabel(testo);
        layout->addWidget(m_testo);
        auto *bottone = new QPushButton(QStringLiteral("Interrompi"));
        bottone->setObjectName(QStringLiteral("ButtonInterrompi"));
        layout->addWidget(bottone, 0, Qt::AlignCenter);
        // Once the flag is true the || skips the question, and nothing sets it back to false. An
        // answer other than mrYes leaves the work running, and "No" is the default button.
        QObject::connect(bottone, &QPushButton::clicked, &m_form, [this] {
            m_interrotto = m_interrotto ||
                           ViewQueryMessaggioStd(QStringLiteral("Interrompere l'operazione corrente?"), QString(), tmConferma,
                                                 {tbSi, tbNo}, tbNo) == mrYes;
        });
        m_form.show();
        // No event loop is necessarily running at this point; without this call the window might
        // stay unpainted until the first poll.
        QApplication::processEvents();
    }
    // Clicks on "Interrompi" are handled inside this call, so a caller that polls rarely leaves
    // the window unresponsive. The result stays true after the first confirmation.
    bool Interrotto() override
    {
        QApplication::processEvents();
        return m_interrotto;
    }
    void ImpostaTesto(const QString &Testo) override { m_testo->setText(Testo); }

private:
    // Held by value: the window goes away with this object, and the label and button, which are
    // its children, go with it.
    QDialog m_form;
    QLabel *m_testo = nullptr;
    bool m_interrotto = false;
};

} // namespace

// Only registers callbacks and opens nothing. The lambdas capture nothing, and those that pass a
// parent look up the active window at each call, so a form is placed over the window in use at
// that moment.
void InstallaFinestreTelematico()
{
    TFinestreTelematico f;
    f.FormInvii = [](const QString &cartella) {
        TFormInvii form(cartella, QApplication::activeWindow());
        form.exec();
    };
    f.FormDettaglioRicevute = [](const QString &nomeFile) {
        TFormDettaglioRicevute form(nomeFile, QApplication::activeWindow());
        form.exec();
    };
    f.AggCtrlTelemForm = [](TAggCtrlTelem &stato) {
        TAggCtrlTelemForm form(stato, QApplication::activeWindow());
        form.exec();
    };
    // On cancel the three strings are left as the caller passed them; they are written only after
    // the form is accepted.
    f.UnisciFiles = [](QString &File1, QString &File2, QString &Finale) {
        TaduniscifilesForm form(QApplication::activeWindow());
        if (form.exec() != QDialog::Accepted)
            return false;
        File1 = form.File1();
        File2 = form.File2();
        Finale = form.Finale();
        return true;
    };
    // Ownership passes to the caller: the window stays up as long as the returned pointer lives.
    f.AttesaInterrompibile = [](const QString &testo) -> std::unique_ptr<TAttesaInterrompibile> {
        return std::make_unique<TAttesaInterrompibileQt>(testo);
    };
    // f is moved from here, so each of its fields has to be set above this line.
    ImpostaFinestreTelematico(std::move(f));
    ImpostaFinestraSelezioneModelli([](TFormSelezioneModelli &form) {
        TFormSelezioneModelliQt finestra(form, QApplication::activeWindow());
        finestra.exec();
    });
    ServiziStampe().OpenFormSelezioneModelli = OpenFormSelezioneModelli;
    // The form works on the caller's register by reference, so edits made in the window are in
    // that object when exec() returns.
    ImpostaFinestraRegTel([](TRegTel &registro) {
        TRegTelForm finestra(registro);
        finestra.exec();
    });
    // The commands of the "Telematico" tab that these tools answer.
    auto &servizi = ServiziTelematico();
    // The leading :: names the free function, which shares its name with the member being
    // assigned.
    servizi.OpenFormInvii = [] { ::OpenFormInvii(); };
    servizi.OpenAggiornamentoControlliTelematiciForm = [] { ::OpenAggiornamentoControlliTelematiciForm(); };
    servizi.AvviaDesktopTelematico = [] { ::AvviaDesktopTelematico(); };
    servizi.OpenRegTelForm = [] { ::OpenRegTelForm(); };
    servizi.OpenDisplayTelematicoForm = [] { ::OpenDisplayTelematicoForm(); };
    servizi.StampaFileTelematicoPDF = [] { ::StampaFileTelematicoPDF(); };
    servizi.UnisciFileTelematici = [] { ::UnisciFileTelematici(); };
    InstallaComandiTelematico();
    // The form starts from the values in login and copies the edited ones back only on acceptance;
    // a false result means login is unchanged.
    ImpostaFinestraLoginSuite([](TLoginSuite &login) {
        TLoginForm form(login, QApplication::activeWindow());
        if (form.exec() != QDialog::Accepted)
            return false;
        form.Leggi(login);
        return true;
    });
    ImpostaTitoloFinestraPrincipale([](const QString &titolo) {
        // The main window is found by its class name through Qt's meta-object, so its header is
        // not needed here. If there is no such window, nothing happens.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("TMainForm"))
                w->setWindowTitle(titolo);
    });
}
