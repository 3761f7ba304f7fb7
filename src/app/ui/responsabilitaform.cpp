/*
 * Shows the disclaimer and turns the user's choice into a bool. The radio buttons act as closing
 * buttons: a click on one ends the dialog with accept or reject, and CreaResponsabilitaForm
 * compares that result with Accepted. Any other way of closing, or an exception, therefore counts
 * as not accepted.
 */
#include "app/ui/responsabilitaform.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/finestre.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const char *const TestoResponsabilita =
    "Il programma è uno strumento di ausilio alla compilazione della dichiarazione dei redditi delle "
    "società di persone. Calcoli, controlli e stampe seguono le istruzioni ministeriali disponibili alla "
    "data di rilascio, ma non sostituiscono la verifica da parte dell'utente.\n\n"
    "L'utente resta il solo responsabile dei dati inseriti, della correttezza e della completezza delle "
    "dichiarazioni predisposte e del loro invio all'Agenzia delle Entrate nei termini previsti.\n\n"
    "Il produttore non risponde di danni diretti o indiretti, sanzioni, interessi o perdite di dati "
    "derivanti dall'uso del programma, da suoi errori o da un uso non conforme alle istruzioni. Si "
    "raccomanda di eseguire regolarmente le copie di sicurezza dell'archivio.";
} // namespace

TResponsabilitaForm::TResponsabilitaForm(bool MostraScelte, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ResponsabilitaForm"));
    setWindowTitle(QStringLiteral("Responsabilità"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    // The text holds accented letters such as "è", so its bytes are decoded explicitly as UTF-8.
    LabelTesto = new QLabel(QString::fromUtf8(TestoResponsabilita));
    LabelTesto->setObjectName(QStringLiteral("LabelTesto"));
    LabelTesto->setWordWrap(true);
    LabelTesto->setMinimumWidth(480);
    layout->addWidget(LabelTesto);
    RadioAccetto = new QRadioButton(QStringLiteral("&Accetto"));
    RadioAccetto->setObjectName(QStringLiteral("RadioAccetto"));
    RadioNonAccetto = new QRadioButton(QStringLiteral("&Non accetto"));
    RadioNonAccetto->setObjectName(QStringLiteral("RadioNonAccetto"));
    layout->addSpacing(8);
    layout->addWidget(RadioAccetto);
    layout->addWidget(RadioNonAccetto);
    // Both buttons exist even when the choice is not offered, so the public pointers are valid in
    // either mode.
    RadioAccetto->setVisible(MostraScelte);
    RadioNonAccetto->setVisible(MostraScelte);
    // clicked is emitted for a user's click and not when code calls setChecked, so preselecting a
    // button would not close the window.
    connect(RadioAccetto, &QRadioButton::clicked, this, &QDialog::accept);
    connect(RadioNonAccetto, &QRadioButton::clicked, this, &QDialog::reject);
    // Sizing comes after the buttons' visibility is set, so hidden ones take no room, and before
    // centring, which needs the final size.
    adjustSize();
    CentraFinestra(this);
}

bool CreaResponsabilitaForm(bool MostraScelte)
{
    try {
        TResponsabilitaForm form(MostraScelte, FinestraPrincipaleVisibile());
        return form.exec() == QDialog::Accepted;
    } catch (...) {
        // A failure is reported and then answered with false, which the caller cannot tell from a
        // refusal.
        ViewEccezioneTesto(QStringLiteral("CreaResponsabilitaForm"), QString());
        return false;
    }
}
