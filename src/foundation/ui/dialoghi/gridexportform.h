#pragma once
// The two options asked before a grid is exported: "Esporta" and "Espandi tutto".

#include <QDialog>

class QRadioButton;

class TGridExportFormQt : public QDialog {
    Q_OBJECT
public:
    explicit TGridExportFormQt(QWidget *parent = nullptr);
    bool EsportaTutto() const;
    bool EspandiTutto() const;
    QRadioButton *SoloSelezionato() const { return m_selezionato; }
    QRadioButton *NonEspandere() const { return m_no; }

private:
    QRadioButton *m_tutto, *m_selezionato, *m_si, *m_no;
};
