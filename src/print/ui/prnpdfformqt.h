#pragma once
// The print window of the produced PDFs: shows a TPrnPDFForm and forwards the user's actions.

#include "print/core/prnpdfform.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QTreeWidget;
class TBarItem;
class TRibbon;

class TPrnPDFFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TPrnPDFFormQt(TPrnPDFForm &Form, QWidget *parent = nullptr);
    QTreeWidget *Lista() const { return m_lista; }
    TRibbon *Ribbon() const { return m_ribbon; }
    // Runs a ribbon command as a click would.
    void Comando(int id);

    enum : int { cmSelezionaTutti = 1, cmDeselezionaTutti, cmStampa, cmVisualizza, cmVisualizzaUnico, cmEMail, cmCartella };

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void aggiorna();
    void aggiornaBottoni();
    TPrnPDFForm &m_form;
    TRibbon *m_ribbon;
    QTreeWidget *m_lista;
    QLabel *m_intestazione, *m_descrizione, *m_totale, *m_selezionati, *m_azione;
    QProgressBar *m_progresso;
    QCheckBox *m_unico, *m_acrobat;
    QSpinBox *m_copie;
    bool m_caricata = false, m_inAggiornamento = false;
};
