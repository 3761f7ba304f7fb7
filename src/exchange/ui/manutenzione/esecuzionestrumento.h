#pragma once
// The run of a maintenance window that goes item by item: while it goes on, its action button
// reads "Interrompi" and, when pressed, asks "Ripredere l'esecuzione?" ("Riprendi" or "Fine");
// the other commands are disabled and the status bar shows the item under way and the progress.

#include "database/core/manutenzione/catalogo.h"

#include <QList>
#include <QPointer>

class QLabel;
class QProgressBar;
class QWidget;
class TBarItem;

class TEsecuzioneStrumento {
public:
    TEsecuzioneStrumento(TBarItem *Azione, QLabel *Testo, QProgressBar *Barra) : m_azione(Azione), m_testo(Testo), m_barra(Barra) {}
    // Disabled while a run goes on.
    QList<QObject *> DaDisabilitare;
    // Called for each item (the position from 1) before the progress is shown.
    std::function<void(int Posizione)> AllaVoce;

    bool InCorso() const { return m_inCorso; }
    // "Fine" was chosen during the last run.
    bool Interrotta() const { return m_interrompi; }
    // The action button pressed during a run.
    void ChiediRipresa();
    // Runs Lavoro in the running state; back to idle afterwards, whatever happened.
    void Esegui(const std::function<void(const TAvanzamento &)> &Lavoro);

private:
    void abilita(bool Valore);
    TBarItem *m_azione;
    QLabel *m_testo;
    QProgressBar *m_barra;
    bool m_inCorso = false, m_interrompi = false;
};
