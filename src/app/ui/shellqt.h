#pragma once
// The start-up windows drawn with Qt: splash, main window, main loop.

#include "app/core/avvio/shellavvio.h"

#include <QElapsedTimer>
#include <QList>

#include <functional>
#include <memory>

class TMainForm;

class TShellQt : public TShellAvvio {
public:
    TShellQt();
    ~TShellQt() override;
    void TraduciStringheComponenti() override;
    void MostraSplash() override;
    void ImpostaSplash(const QString &testo, int percentuale) override;
    void ImpostaFooterSplash(const QString &testo) override;
    void LiberaSplash() override;
    QSize DimensioniSchermo() const override;
    bool CreaFinestraPrincipale() override;
    void ApplicaSkin(int skin) override;
    void InizializzaFinestraPrincipale() override;
    void CreaRibbonStrumenti() override;
    void AddMenuVideo() override;
    void DopoPrimoDisegno(const std::function<void()> &Lavoro) override;
    void MostraFinestraPrincipale() override;
    void MostraDichiarante(const QString &codice) override;
    void ApriDichiaranteDaRigaComando() override;
    void EseguiCicloPrincipale() override;
    void LiberaFinestraPrincipale() override;
    void PortaInPrimoPiano() override;
    void Minimizza() override;
    TMainForm *FinestraPrincipale() const { return m_main.get(); }

private:
    std::unique_ptr<TMainForm> m_main;
    QElapsedTimer m_eventiSplash;  // since the events were last processed for the splash
    // What the first painting of the main window need not wait for: run right after it.
    QList<std::function<void()>> m_dopoPrimoDisegno;
};
