/*
 * Builds the settings dialog from the model: one tab per online service, one editor per setting.
 * Each edit goes straight into the model, so nothing has to be collected from the widgets when
 * saving or testing. Salva closes the dialog only when the model reports success, while the other
 * ways out pass through reject, which asks first if there are unsaved changes. The installer at
 * the end registers a function that creates a new model and dialog at each opening.
 */
#include "property/ui/impostazioniserviziform.h"

#include "app/core/servizi/servizivicini.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "property/core/servizi/impostazioniservizimodello.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TImpostazioniServiziForm::TImpostazioniServiziForm(TImpostazioniServiziModello &Modello, QWidget *parent)
    : QDialog(parent), m_modello(Modello)
{
    setWindowTitle(QStringLiteral("Impostazioni dei servizi"));
    auto *l = new QVBoxLayout(this);
    auto *nota = new QLabel(QStringLiteral("Indirizzi, utenti e chiavi dei servizi in rete sono conservati nel portachiavi di "
                                           "sistema. Password e chiavi salvate non vengono mai mostrate: lasciare vuoto il "
                                           "campo per mantenerle."),
                            this);
    nota->setWordWrap(true);
    l->addWidget(nota);
    Pagine = new QTabWidget(this);
    for (TServizioOnline s : {TServizioOnline::RintraccioImmobili, TServizioOnline::AliquoteImu})
        Pagine->addTab(creaPagina(s), NomeServizio(s));
    l->addWidget(Pagine, 1);
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch(1);
    BottoneSalva = new QPushButton(QStringLiteral("Salva"), this);
    BottoneAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    bottoni->addWidget(BottoneSalva);
    bottoni->addWidget(BottoneAnnulla);
    l->addLayout(bottoni);
    // On failure the dialog stays open with the typed values still in the model. accept does not
    // go through reject, so a successful save closes without the question.
    connect(BottoneSalva, &QPushButton::clicked, this, [this] {
        if (m_modello.Salva())
            accept();
    });
    connect(BottoneAnnulla, &QPushButton::clicked, this, &TImpostazioniServiziForm::reject);
    resize(620, 420);
}

// A setting with a list of choices becomes a combo box, any other a text line. The lambdas capture
// the key by value because they run long after the loop variable is gone.
QWidget *TImpostazioniServiziForm::creaPagina(TServizioOnline Servizio)
{
    auto *pagina = new QWidget(this);
    auto *l = new QVBoxLayout(pagina);
    auto *modulo = new QFormLayout;
    for (const TVoceImpostazione &v : VociImpostazioni(Servizio)) {
        const QString chiave = v.Chiave;
        QWidget *campo = nullptr;
        if (!v.Scelte.isEmpty()) {
            auto *scelta = new QComboBox(pagina);
            scelta->addItems(v.Scelte);
            // Set before the signal is connected, so that showing the stored value does not call
            // ImpostaValore.
            scelta->setCurrentText(m_modello.Valore(chiave));
            connect(scelta, &QComboBox::currentTextChanged, this,
                    [this, chiave](const QString &t) { m_modello.ImpostaValore(chiave, t); });
            campo = scelta;
        } else {
            auto *riga = new QLineEdit(m_modello.Valore(chiave), pagina);
            if (v.Segreta) {
                riga->setEchoMode(QLineEdit::Password);
                riga->setPlaceholderText(m_modello.SegretoSalvato(chiave)
                                             ? QStringLiteral("salvata: lasciare vuoto per mantenerla")
                                             : QStringLiteral("non impostata"));
            }
            // textEdited fires for the user's typing and not for setText, so filling the line from
            // code would not reach the model.
            connect(riga, &QLineEdit::textEdited, this, [this, chiave](const QString &t) { m_modello.ImpostaValore(chiave, t); });
            campo = riga;
        }
        campo->setObjectName(chiave);
        m_campi.insert(chiave, campo);
        modulo->addRow(v.Caption + u':', campo);
    }
    l->addLayout(modulo);
    if (Servizio == TServizioOnline::AliquoteImu) {
        auto *uso = new QLabel(QStringLiteral("Il servizio aggiorna la tabella delle aliquote IMU dal suo editor, che si apre "
                                              "dalle maschere dei terreni e dei fabbricati dell'edizione IMU."),
                               pagina);
        uso->setWordWrap(true);
        l->addWidget(uso);
    }
    l->addStretch(1);
    auto *riga = new QHBoxLayout;
    auto *prova = new QPushButton(QStringLiteral("Prova"), pagina);
    prova->setToolTip(QStringLiteral("Interroga il servizio con i valori indicati, senza salvarli"));
    // The test works on the model, which already holds the edits, so no save is needed first.
    connect(prova, &QPushButton::clicked, this, [this, Servizio] { m_modello.Prova(Servizio); });
    m_prova.insert(int(Servizio), prova);
    riga->addWidget(prova);
    riga->addStretch(1);
    l->addLayout(riga);
    return pagina;
}

// Escape and the window's close box also arrive here. Any answer but Yes keeps the dialog open,
// and No is the default button.
void TImpostazioniServiziForm::reject()
{
    if (m_modello.Modificato() &&
        ViewQueryMessaggio(QStringLiteral("Le impostazioni modificate non sono state salvate. Uscire senza salvarle?"), QString(),
                           tmConferma, {tbSi, tbNo}, tbNo) != mrYes)
        return;
    QDialog::reject();
}

void InstallaFinestraImpostazioniServizi()
{
    // Copies the current set, replaces one entry and stores it back, so that the entries installed
    // by others survive.
    TServiziVicini s = ServiziVicini();
    s.ApriImpostazioniServizi = [] {
        try {
            // The model must be declared before the dialog, which keeps a reference to it: locals
            // are destroyed in reverse order.
            TImpostazioniServiziModello modello;
            TImpostazioniServiziForm finestra(modello, QApplication::activeWindow());
            finestra.exec();
        } catch (...) {
            ViewEccezioneTesto(QStringLiteral("ApriImpostazioniServizi"), QString());
        }
    };
    ImpostaServiziVicini(std::move(s));
}
