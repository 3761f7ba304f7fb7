#pragma once
// The days calculator window "Calcolo giorni" over a TCalcoloGiorni: two dates, "Calcola" shows the
// days, "Riporta" closes reporting them, "Annulla" (or closing the window) reports nothing.

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class TCalcoloGiorni;

class TFormCalcologiorni : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalcologiorni(TCalcoloGiorni &Calcolo, QWidget *parent = nullptr);

    QDateEdit *editinizio, *editfine;
    QLabel *Label6;
    QPushButton *ButtonCalcola, *Button1, *ButtonAnnulla;

private:
    void Button1Click();
    TCalcoloGiorni &m_calcolo;
};

// Installs the window behind ApriCalcoloGiorni (called by main).
void InstallaFinestreImmobili();
