#pragma once
// What the export and import windows of declarants share: the ribbon bars "Selezione"
// ("Seleziona tutti", "Deseleziona tutti"), the folder and the action button, the list of
// declarants with a check box each, the status bar (total, ticked, current step, progress) and the
// run with its stop request: while a run goes on the action button reads "Interrompi" and asks
// "Ripredere l'esecuzione?" ("Riprendi", "Fine").

#include "exchange/core/esportadichiaranti.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTreeWidget;
class TBarItem;
class TRibbon;
class TRibbonGruppo;

class TListaDichiarantiFormQt : public QDialog {
    Q_OBJECT
public:
    enum : int { cmdSelTutti = 1, cmdDeselTutti, cmdSelPath, cmdAzione, cmdEsportaElenco };

    TRibbon *Ribbon = nullptr;
    QTreeWidget *Lista = nullptr;
    QLabel *LabelPercorso = nullptr;
    QLabel *StatusTotale = nullptr, *StatusSelezionati = nullptr, *StatusTabella = nullptr;
    QProgressBar *Avanzamento = nullptr;
    TBarItem *Bottone(int Comando) const;
    // The codes of the ticked declarants, in list order.
    QStringList CodiciSelezionati() const;
    void SelezionaTutti(bool Valore);
    bool InCorso() const { return m_inCorso; }
    // Not closed while a run goes on.
    void reject() override;

protected:
    TListaDichiarantiFormQt(const QString &Titolo, const QString &Intestazione, const QString &Azione,
                            const QStringList &Colonne, QWidget *parent);
    // The group "Archivi" or "Impostazioni" where the folder button goes.
    TRibbonGruppo *GruppoImpostazioni = nullptr;
    void Riempi(const QList<TDichiaranteElenco> &Elenco, bool ConPresente);
    void AggiornaPercorso();
    // Runs Lavoro with the action button as "Interrompi" and the other controls disabled.
    void Esegui(const std::function<void(const TRichiestaInterruzione &, const TProgressCallBack &)> &Lavoro);
    virtual void Azione() = 0;
    virtual void PercorsoCambiato() {}
    virtual void Comando(int Id);
    // Controls disabled during a run besides the selection and folder buttons.
    QList<QWidget *> ControlliOpzioni;

private:
    void aggiornaConteggio();
    QString m_azione;
    bool m_inCorso = false, m_interrompi = false;
};
