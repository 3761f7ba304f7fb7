/*
 * Runs a text search over the archive from a dialog and prints what it finds in a memo. The search
 * works on the calling thread: LoopEsisteTesto hands TRicercaTesto two callbacks that show the
 * current step and process events, which is what keeps "Interrompi" and Esc alive. Those only set
 * m_interrotto, which the search reads through the second callback, while m_inCorso keeps a second
 * search from starting and the window from closing.
 */
#include "exchange/ui/manutenzione/cercatestoform.h"

#include "database/core/manutenzione/ricercatesto.h"
#include "foundation/core/messaggi/eccezioni.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

TCercaTestoForm::TCercaTestoForm(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("CercaTestoForm"));
    setWindowTitle(QStringLiteral("Cerca testo"));
    resize(640, 480);
    auto *layout = new QVBoxLayout(this);

    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("Testo"), this));
    EditTesto = new QLineEdit(this);
    EditTesto->setObjectName(QStringLiteral("EditTesto"));
    riga->addWidget(EditTesto, 1);
    layout->addLayout(riga);

    auto *gruppo = new QGroupBox(this);
    auto *opzioni = new QHBoxLayout(gruppo);
    RadioGroupLike = new QButtonGroup(this);
    const QStringList voci{QStringLiteral("Inizia per"), QStringLiteral("Finisce per"), QStringLiteral("Contiene")};
    for (int i = 0; i < voci.size(); ++i) {
        auto *r = new QRadioButton(voci[i], gruppo);
        // The button's id is its place in the list and is later cast to TModoRicerca, so the order
        // of the captions must follow that enumeration.
        RadioGroupLike->addButton(r, i);
        opzioni->addWidget(r);
    }
    RadioGroupLike->button(static_cast<int>(TModoRicerca::Contiene))->setChecked(true);
    layout->addWidget(gruppo);

    auto *bottoni = new QHBoxLayout;
    ButtonCerca = new QPushButton(QStringLiteral("Cerca"), this);
    ButtonCerca->setDefault(true);
    ButtonPulisci = new QPushButton(QStringLiteral("Pulisci"), this);
    ButtonInterrompi = new QPushButton(QStringLiteral("Interrompi"), this);
    ButtonInterrompi->setEnabled(false);
    bottoni->addWidget(ButtonCerca);
    bottoni->addWidget(ButtonPulisci);
    bottoni->addWidget(ButtonInterrompi);
    bottoni->addStretch(1);
    layout->addLayout(bottoni);

    LabelHeader = new QLabel(this);
    layout->addWidget(LabelHeader);
    MemoResult = new QPlainTextEdit(this);
    MemoResult->setObjectName(QStringLiteral("MemoResult"));
    MemoResult->setReadOnly(true);
    layout->addWidget(MemoResult, 1);

    auto *stato = new QStatusBar(this);
    stato->setSizeGripEnabled(false);
    Pannello0 = new QLabel(stato);
    Pannello1 = new QLabel(stato);
    Pannello1->setFixedWidth(200);
    stato->addWidget(Pannello0, 1);
    stato->addWidget(Pannello1);
    layout->addWidget(stato);

    // Events are processed during a search, so the handler checks the flag as well as relying on
    // the disabled button.
    connect(ButtonCerca, &QPushButton::clicked, this, [this] {
        if (!m_inCorso)
            LoopEsisteTesto(EditTesto->text());
    });
    connect(ButtonPulisci, &QPushButton::clicked, MemoResult, &QPlainTextEdit::clear);
    connect(ButtonInterrompi, &QPushButton::clicked, this, [this] { m_interrotto = true; });
}

bool TCercaTestoForm::LoopEsisteTesto(const QString &Testo)
{
    // With no option checked the id is -1, which is brought to 0, "Inizia per".
    const auto modo = static_cast<TModoRicerca>(qBound(0, RadioGroupLike->checkedId(), 2));
    m_inCorso = true;
    m_interrotto = false;
    ButtonCerca->setEnabled(false);
    ButtonPulisci->setEnabled(false);
    ButtonInterrompi->setEnabled(true);
    Pannello0->setText(QStringLiteral("Attendere: ricerca testo in corso..."));
    // Lets the notice and the button states be painted before the first table is read.
    QApplication::processEvents();
    // Declared outside the protected call, so the rows gathered before an error can still be
    // printed.
    TRicercaTesto ricerca({[this](const QString &Passo, int, int) {
                               Pannello0->setText(Passo);
                               QApplication::processEvents();
                           },
                           [this] {
                               // The pending click on "Interrompi" is delivered here, just before
                               // the flag is read; without this call the flag could change only
                               // when a step is shown.
                               QApplication::processEvents();
                               return m_interrotto;
                           }});
    bool trovato = false;
    EseguiProtetto(QStringLiteral("LoopEsisteTesto"), [&] { trovato = ricerca.Cerca(Testo, modo); });
    // Added below the earlier results; the memo is emptied only by "Pulisci".
    for (const QString &r : ricerca.Memo())
        MemoResult->appendPlainText(r);
    Pannello0->clear();
    Pannello1->clear();
    // Reached after a reported error too, so the buttons and the flag return to rest in every such
    // case.
    ButtonInterrompi->setEnabled(false);
    ButtonCerca->setEnabled(true);
    ButtonPulisci->setEnabled(true);
    m_inCorso = false;
    return trovato;
}

// During a search the first request only asks for the stop; closing takes another one once the
// search has ended.
void TCercaTestoForm::reject()
{
    if (m_inCorso) {
        m_interrotto = true;
        return;
    }
    QDialog::reject();
}

void ApriCercaTestoForm(QWidget *Parent)
{
    EseguiProtetto(QStringLiteral("ApriCercaTestoForm"), [&] {
        TCercaTestoForm finestra(Parent);
        finestra.exec();
    });
}
