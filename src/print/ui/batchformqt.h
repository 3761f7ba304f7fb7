#pragma once
// The batch window: shows a TBatchForm (limits, rows with their ticks, options, progress) and
// forwards the user's actions.

#include "print/core/batchform.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;
class TRibbon;

class TBatchFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TBatchFormQt(TBatchForm &Form, QWidget *parent = nullptr);
    QTableWidget *Griglia() const { return m_griglia; }
    TRibbon *Ribbon() const { return m_ribbon; }
    QLineEdit *EditDa() const { return m_da; }
    QLineEdit *EditA() const { return m_a; }
    void Comando(int id);

    enum : int { cmSelezionaTutti = 1, cmDeselezionaTutti, cmReimposta, cmExcel, cmElabora, cmListaDa, cmListaA };

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void aggiorna();
    void caricaGriglia();
    void esporta();
    TBatchForm &m_form;
    TRibbon *m_ribbon;
    QLineEdit *m_da, *m_a;
    QCheckBox *m_opzione, *m_archiviazione, *m_entratel, *m_definitiva;
    QTableWidget *m_griglia;
    QLabel *m_codice, *m_conteggio;
    QProgressBar *m_progresso;
    bool m_aperta = false, m_inAggiornamento = false, m_daCambiato = false, m_aCambiato = false;
    int m_righeCaricate = -1;
};
