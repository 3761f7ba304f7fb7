#pragma once
// The custom listings wizard ("Stampe personalizzate"): three pages over a TStampePersForm
// (declarants, sections and fields to tick; the layout; the grid with its exports). It shows the
// core's state and forwards the user's actions; "Annulla" on the later pages stops a running build
// or export and keeps the wizard open.

#include "print/core/stampepersform.h"

#include <QWizard>

class QLabel;
class QRadioButton;
class QTableWidget;

class TStampePersFormQt : public QWizard {
    Q_OBJECT
public:
    explicit TStampePersFormQt(TStampePersForm &Form, QWidget *parent = nullptr);

    enum : int { PaginaSelezione = 0, PaginaFormato, PaginaEsporta };

    QTableWidget *GrigliaDichiaranti() const { return m_dichiaranti; }
    QTableWidget *ListaQuadri() const { return m_quadri; }
    QTableWidget *ListaCampi() const { return m_campi; }
    QTableWidget *GrigliaEsporta() const { return m_esporta; }
    QRadioButton *Orizzontale() const { return m_orizzontale; }
    QString TestoStato() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QWizardPage *paginaSelezione();
    QWizardPage *paginaFormato();
    QWizardPage *paginaEsporta();
    QLabel *nuovoStato();
    void mostraStato(const QString &Testo);
    void carica();
    void mostraQuadri();
    void mostraCampi();
    void paginaCambiata(int Id);
    void creaGriglia();
    void mostraGriglia();
    void esporta(bool Excel);
    void bloccaPulsanti(bool Bloccati);

    TStampePersForm &m_form;
    QTableWidget *m_dichiaranti = nullptr, *m_quadri = nullptr, *m_campi = nullptr, *m_esporta = nullptr;
    QRadioButton *m_verticale = nullptr, *m_orizzontale = nullptr;
    QList<QLabel *> m_stati;
    bool m_caricata = false, m_inAggiornamento = false;
};

// Creates the wizard, shows it modally and frees it; true when it closed with "Fine".
bool OpenStampePersForm();
