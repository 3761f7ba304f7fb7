#pragma once
// The company information window "Dati Società" over a TInfoSocieta: registers, company type,
// shares grid, administration, board of auditors and external auditor. The tab of the Word
// documents belongs to another edition and is not built here.

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TInfoSocieta;

class TFormInfoSocieta : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfoSocieta(TInfoSocieta &Info, QWidget *parent = nullptr);

    QLineEdit *EditCF, *EditDenominazione, *EditSedeLegale, *EditSedeRea, *EditNumeroRea, *EditRegImprese,
        *EditNumeroRegImprese, *EditGovernance, *EditScadenzaAmministrazione, *EditScadenzaCollegio,
        *EditScadenzaControlloContabile;
    QCheckBox *CheckUnipersonale;
    QButtonGroup *RadioGroupSottoTipoSocieta, *RadioGroupTipoAmministrazione, *RadioGroupControlloContabile;
    QTableWidget *AdvGridAzioniQuote;
    QGroupBox *GroupAzioni;
    std::array<QTableWidget *, 7> GrigliePersone{};
    std::array<QGroupBox *, 7> GruppiPersone{};
    QPushButton *ButtonSalva;

private:
    void mostra();
    void leggi();
    void mostraAzioni();
    void mostraPersone();
    void EditCFPropertiesChange(bool Uscita);
    void AdvGridAzioniQuoteCellValidate();
    void cambiaLayout();

    TInfoSocieta &m_info;
    bool m_aggiornando = false;
};

void InstallaFinestraInfoSocieta();
