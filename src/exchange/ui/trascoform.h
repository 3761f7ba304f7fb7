#pragma once
// The window "Porting" over TTrasco: the tabs "Installazione" (shown disabled: drive letters,
// network shares and the platform's installer have no meaning on this system), "Porting fiscali",
// "Porting gestionale" and "Altro", the step list, the firms and the four status-bar panels. The
// folder of the sibling programs, the management program's server, data folder and SYSDBA
// password are set here and kept for the next porting.

#include "exchange/core/porting/trasco.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TTrascoForm : public QDialog {
    Q_OBJECT
public:
    explicit TTrascoForm(QWidget *parent = nullptr);
    TTrasco &Trasco() { return m_trasco; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    QWidget *PaginaInstallazione();
    QWidget *PaginaFiscali();
    QWidget *PaginaGestionale();
    QWidget *PaginaAltro();
    void Aggiorna();
    void AggiornaAziende();

    TTrasco m_trasco;
    QTabWidget *m_schede = nullptr;
    QLabel *m_etichettaFiscali = nullptr;
    QLabel *m_etichettaGestionale = nullptr;
    QTreeWidget *m_passi = nullptr;
    QTreeWidget *m_aziende = nullptr;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_percorso = nullptr;
    QLineEdit *m_cartellaProgrammi = nullptr;
    QList<QPushButton *> m_interrompi;
    QList<QLabel *> m_pannelli;
    bool m_aggiornaAziende = false;
};

// Installs the window behind the main window's porting command.
void InstallaFinestraTrasco();
