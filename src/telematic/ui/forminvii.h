#pragma once
// "Stato invii": the receipts of the Agency's sending program, one row each (name, outcome, supply
// code, date and time of sending), read-only and sortable; a double click opens the receipt's
// detail. "Dettaglio ricevute": the declarations of one receipt with their outcome.

#include <QDialog>

class QLabel;
class QTreeWidget;

class TFormInvii : public QDialog {
    Q_OBJECT
public:
    explicit TFormInvii(const QString &CartellaRicevute, QWidget *parent = nullptr);
    QTreeWidget *ListView() const { return m_lista; }
    // Reads the receipts again (done once when the window is first shown).
    void Carica();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QString m_cartella;
    QTreeWidget *m_lista;
    bool m_caricata = false;
};

class TFormDettaglioRicevute : public QDialog {
    Q_OBJECT
public:
    explicit TFormDettaglioRicevute(const QString &NomeFile, QWidget *parent = nullptr);
    QTreeWidget *ListView() const { return m_lista; }
    void Carica();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QString m_nomeFile;
    QTreeWidget *m_lista;
    bool m_caricata = false;
};
