#pragma once
// What the start-up sequence asks of the windows: splash, main window, main loop. The application
// installs the Qt implementation; tests and the export batch use TShellSenzaFinestre.

#include <QSize>
#include <QString>

#include <functional>

class TShellAvvio {
public:
    virtual ~TShellAvvio();
    virtual bool CreaContenitore() { return true; }  // shared image lists
    virtual void LiberaContenitore() {}
    virtual void TraduciStringheComponenti() {}
    virtual void MostraSplash() {}
    virtual void ImpostaSplash(const QString &testo, int percentuale) { (void)testo; (void)percentuale; }
    virtual void ImpostaFooterSplash(const QString &testo) { (void)testo; }
    virtual void LiberaSplash() {}
    virtual QSize DimensioniSchermo() const { return {}; }  // empty when there is no screen
    virtual bool CreaFinestraPrincipale() = 0;
    virtual void ApplicaSkin(int skin) { (void)skin; }
    // The main window's dressing: caption and application title.
    virtual void InizializzaFinestraPrincipale() {}
    // The framework's "Strumenti" tab and the video menu on the main window's ribbon.
    virtual void CreaRibbonStrumenti() {}
    virtual void AddMenuVideo() {}
    // Work the first window does not wait for: run once it is painted (at once without windows).
    virtual void DopoPrimoDisegno(const std::function<void()> &Lavoro) { Lavoro(); }
    virtual void MostraFinestraPrincipale() {}
    virtual int LunghezzaMassimaDichiarante() const { return 0; }
    virtual void MostraDichiarante(const QString &codice) { (void)codice; }
    virtual void MostraGruppo(const QString &codice) { (void)codice; }
    virtual void NascondiSelezioneDichiarante() {}
    virtual void ApriDichiaranteDaRigaComando() {}
    virtual void EseguiCicloPrincipale() = 0;
    virtual void LiberaFinestraPrincipale() {}
    virtual void PortaInPrimoPiano() {}
    virtual void Minimizza() {}
};

// No windows: the main loop returns at once.
class TShellSenzaFinestre : public TShellAvvio {
public:
    bool CreaFinestraPrincipale() override { return true; }
    void EseguiCicloPrincipale() override {}
};
