#pragma once
// The frame of the main window: the ribbon with its tab "Compilazione" and bars, the application
// button, the quick-access bar ("Sito internet", "Programmi installati"), the help button, the
// status bar, the hot keys, the hints and the window's show and close steps. It owns the
// controller TComandiMain and the view through which the controller reaches the window.

#include "app/core/principale/galleriaprocedure.h"

#include <QObject>

#include <memory>

class QMenu;
class QToolButton;
class TBarItem;
class TBarSubItem;
class TBarraStato;
class TComandiMain;
class TMainForm;
class TRibbon;
class TRibbonGruppo;
class TRibbonTab;
class TVistaMain;

class TCorniceMain : public QObject {
    Q_OBJECT
public:
    explicit TCorniceMain(TMainForm *Form);
    ~TCorniceMain() override;

    TComandiMain &Comandi() const { return *m_comandi; }
    TRibbon *Ribbon() const { return m_ribbon; }
    TBarraStato *StatusBar() const { return m_stato; }
    TRibbonTab *TabCompilazione() const { return m_tabCompilazione; }
    TRibbonTab *TabHome() const { return m_tabHome; }
    TRibbonGruppo *BarAU() const { return m_barAU; }
    TRibbonGruppo *BarGruppo() const { return m_barGruppo; }
    TRibbonGruppo *BarAvanzate() const { return m_barAvanzate; }
    TRibbonGruppo *BarRintraccioImmobili() const { return m_barRintraccio; }
    QToolButton *BottoneApplicazione() const { return m_bottoneApp; }
    QMenu *GalleriaProgrammi() const { return m_galleria; }
    // Fills the gallery from the menu file (when it opens).
    void AggiornaGalleria();
    // Panels 0 and 1 from the header texts, 5 the user.
    void AggiornaPannelli();

protected:
    bool eventFilter(QObject *Oggetto, QEvent *Evento) override;

private:
    void creaRibbon();
    void creaStatusBar();
    void creaTasti();
    void mostraHint(QWidget *Controllo, class QHelpEvent *Evento);
    TMainForm *m_form;
    std::unique_ptr<TVistaMain> m_vista;
    std::unique_ptr<TComandiMain> m_comandi;
    TRibbon *m_ribbon = nullptr;
    TBarraStato *m_stato = nullptr;
    TRibbonTab *m_tabCompilazione = nullptr, *m_tabHome = nullptr;
    TRibbonGruppo *m_barAU = nullptr, *m_barGruppo = nullptr, *m_barAvanzate = nullptr, *m_barRintraccio = nullptr;
    QToolButton *m_bottoneApp = nullptr;
    QMenu *m_galleria = nullptr;
    bool m_mostrata = false;
    friend class TVistaMainQt;
};
