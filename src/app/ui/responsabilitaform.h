#pragma once
// The disclaimer window "Responsabilità": the producer's disclaimer, with or without the choice
// between "&Accetto" (closes with OK) and "&Non accetto" (closes with Cancel).

#include <QDialog>

class QLabel;
class QRadioButton;

class TResponsabilitaForm : public QDialog {
    Q_OBJECT
public:
    explicit TResponsabilitaForm(bool MostraScelte, QWidget *parent = nullptr);
    QLabel *LabelTesto = nullptr;
    QRadioButton *RadioAccetto = nullptr;
    QRadioButton *RadioNonAccetto = nullptr;
};

// Shows the disclaimer modally; true when it closed with OK (the user accepted). Without the
// choices it is only read and closed by the user, and the answer is false.
bool CreaResponsabilitaForm(bool MostraScelte);
