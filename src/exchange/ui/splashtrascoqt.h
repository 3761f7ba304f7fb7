#pragma once
// The drawn progress window of the carry-over (core: exchange/core/splashtrasco.h): no system
// buttons, always on top, centred; "Interrompi" asks the copy to stop.

#include "exchange/core/splashtrasco.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TSplashTrascoQt : public QDialog, public TSplashTrasco {
    Q_OBJECT
public:
    explicit TSplashTrascoQt(QWidget *parent = nullptr);
    bool Interrotto() const override { return m_interrotto; }

    QLabel *Etichetta(int n) const { return m_etichette[n - 1]; }
    QLabel *Intestazione() const { return m_intestazione; }
    QLabel *Versione() const { return m_versione; }
    QProgressBar *Barra() const { return m_barra; }
    QPushButton *Interrompi() const { return m_interrompi; }

protected:
    void Mostra() override;
    void Aggiorna() override;
    void reject() override {}  // Esc does not close it: the copy is still running

private:
    void ridisegna();

    QLabel *m_intestazione = nullptr;
    QLabel *m_etichette[4] = {};
    QLabel *m_versione = nullptr;
    QProgressBar *m_barra = nullptr;
    QPushButton *m_interrompi = nullptr;
    bool m_interrotto = false;
};

// Makes the carry-over show this window.
void InstallaSplashTrasco();
