/*
 * Lets one ribbon button both start a long job and interrupt it, with the job running
 * synchronously on the caller's stack. Esegui hands the job two callbacks, one that shows progress
 * and one that says whether to stop. Both pump the event loop, which is how a second press of the
 * button gets in during the run and leads to ChiediRipresa. The job ends early only if it polls
 * the stop flag.
 */
#include "exchange/ui/manutenzione/esecuzionestrumento.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/ui/principale/ribbon.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

void TEsecuzioneStrumento::ChiediRipresa()
{
    if (m_inCorso && ViewQueryMessaggio(QStringLiteral("Ripredere l'esecuzione?"), {}, tmAttenzione, {tbOk, tbAnnulla}, tbOk,
                                        {QStringLiteral("Riprendi"), QStringLiteral("Fine")}) == mrCancel)
        m_interrompi = true;
}

void TEsecuzioneStrumento::abilita(bool Valore)
{
    for (QObject *o : std::as_const(DaDisabilitare)) {
        if (auto *a = qobject_cast<QAction *>(o))
            a->setEnabled(Valore);
        else if (auto *w = qobject_cast<QWidget *>(o))
            w->setEnabled(Valore);
    }
}

void TEsecuzioneStrumento::Esegui(const std::function<void(const TAvanzamento &)> &Lavoro)
{
    const QString caption = m_azione->text();
    m_inCorso = true;
    // Cleared at the start and not at the end, so Interrotta() still answers for the last run
    // after Esegui has returned.
    m_interrompi = false;
    m_azione->setText(QStringLiteral("Interrompi"));
    // The action button must stay out of DaDisabilitare: abilita(false) comes next and would grey
    // out the only way to interrupt.
    m_azione->setEnabled(true);
    abilita(false);
    m_testo->clear();
    m_testo->show();
    m_barra->setValue(0);
    m_barra->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    const TAvanzamento avanzamento{[this](const QString &Testo, int Posizione, int Totale) {
                                       if (Totale > 0 && AllaVoce)
                                           AllaVoce(Posizione);
                                       if (!Testo.isEmpty())
                                           m_testo->setText(Testo);
                                       if (Totale > 0) {
                                           m_barra->setMaximum(Totale);
                                           m_barra->setValue(Posizione);
                                       }
                                       QApplication::processEvents();
                                   },
                                   [this] {
                                       QApplication::processEvents();
                                       return m_interrompi;
                                   }};
    // The lines below are plain statements, with no guard object, so the return to idle depends on
    // this call returning.
    EseguiProtetto(caption, [&] { Lavoro(avanzamento); });
    QApplication::restoreOverrideCursor();
    m_testo->hide();
    m_barra->hide();
    abilita(true);
    m_azione->setText(caption);
    m_inCorso = false;
}
