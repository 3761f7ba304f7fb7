#pragma once
// The find window: a text, the criterion and the direction; "Trova successivo" moves the table.

#include "foundation/core/finestre/ricerca.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QPushButton;

class TFindDBFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TFindDBFormQt(TFindDBForm &form, QWidget *parent = nullptr);
    QLineEdit *EditTesto() const { return m_testo; }
    QComboBox *Criterio() const { return m_criterio; }
    QRadioButton *Su() const { return m_su; }
    QPushButton *TrovaSuccessivo() const { return m_trova; }

private:
    TFindDBForm &m_form;
    QLineEdit *m_testo;
    QComboBox *m_criterio;
    QRadioButton *m_su, *m_giu;
    QPushButton *m_trova;
};
