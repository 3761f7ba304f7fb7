#pragma once
// The settings window over a TConfigForm: the ribbon bars "Selezione" (the four scopes) and
// "Azioni" ("Salva ed esci"), the scope's header and the pages of the scope. The controls are
// built from the table of TConfigForm::Controlli(), each named as its entry.

#include "database/core/finestre/configurazione.h"

#include <QDialog>
#include <QHash>

class QLabel;
class QPushButton;
class QTabWidget;
class TBarItem;
class TRibbon;

class TConfigFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TConfigFormQt(TConfigForm &form, QWidget *parent = nullptr);

    QTabWidget *PageControlImpostazioni = nullptr;
    QLabel *LabelHeader = nullptr;
    TRibbon *Ribbon = nullptr;
    // The scope buttons and "Salva ed esci".
    TBarItem *Bottone(int comando) const;
    // The tab of a page (its index in PageControlImpostazioni).
    int IndicePagina(TPaginaConfig pagina) const { return static_cast<int>(pagina); }

    enum : int { cmdGenerale = 1, cmdUtente, cmdApplicazione, cmdApplicazioneUtente, cmdSalvaEdEsci };

private:
    QWidget *creaPagina(TPaginaConfig pagina);
    void creaControllo(const TControlloConfig &c, QHash<QString, class QHBoxLayout *> &righe, class QVBoxLayout *contenitore);
    void comando(int id);
    void mostraAmbito();
    // The form's values into the controls, and who is enabled.
    void mostraValori();
    void aggiornaAbilitazioni();
    TConfigForm &m_form;
    // The widgets of each control (editor and its labels), by the control's name.
    QHash<QString, QList<QWidget *>> m_widget;
    bool m_inAggiornamento = false;
};

// Installs the settings window behind OpenConfigForm and the connection window behind LoginSQLServer.
void InstallaFinestraConfig();
