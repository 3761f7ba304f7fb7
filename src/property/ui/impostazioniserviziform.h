#pragma once
// The window "Impostazioni dei servizi" over a TImpostazioniServiziModello: one page per service
// with its settings and "Prova"; "Salva" writes what was typed and closes, "Annulla" (or closing
// the window) asks before leaving changes unsaved. Secrets are typed into hidden fields that start
// empty.

#include "property/core/servizi/impostazioniservizi.h"

#include <QDialog>
#include <QHash>

class QPushButton;
class QTabWidget;
class TImpostazioniServiziModello;

class TImpostazioniServiziForm : public QDialog {
    Q_OBJECT
public:
    explicit TImpostazioniServiziForm(TImpostazioniServiziModello &Modello, QWidget *parent = nullptr);

    QTabWidget *Pagine = nullptr;
    QPushButton *BottoneSalva = nullptr, *BottoneAnnulla = nullptr;
    // The editor of a setting (a line, or a list for a choice), named after its key.
    QWidget *Campo(const QString &Chiave) const { return m_campi.value(Chiave); }
    QPushButton *BottoneProva(TServizioOnline Servizio) const { return m_prova.value(int(Servizio)); }

    void reject() override;

private:
    QWidget *creaPagina(TServizioOnline Servizio);
    TImpostazioniServiziModello &m_modello;
    QHash<QString, QWidget *> m_campi;
    QHash<int, QPushButton *> m_prova;
};

// Installs the window behind the command "Servizi" of "Strumenti" (called by main).
void InstallaFinestraImpostazioniServizi();
