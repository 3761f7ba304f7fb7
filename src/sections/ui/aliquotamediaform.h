#pragma once
/// @file
/// TfrmAliquotaMedia: the small window of the average VAT rate over TAliquotaMedia (the figures of
/// the VAT return shown, the three amounts the user completes, "Calcola", "Salva e Riporta totale",
/// "Esci"). InstallaFinestraAliquotaMedia makes it the window the business-income sections open.

#include "sections/core/calcoli/aliquotamedia.h"

#include <QDialog>

class QLabel;
class QLineEdit;

class TfrmAliquotaMedia : public QDialog {
public:
    explicit TfrmAliquotaMedia(TAliquotaMedia &Stato, QWidget *Parent = nullptr);

    void btnCalcolaClick();
    void btnSalvaClick();

private:
    void leggi();
    void mostra();
    TAliquotaMedia &m_stato;
    QLabel *m_ivaImponibili, *m_volume;
    QLineEdit *m_cessioni, *m_noIva, *m_noDich, *m_aliquota;
};

void InstallaFinestraAliquotaMedia();
