#pragma once
// The parts of the main window that the shared helpers reach (ribbon, status bar, header label,
// the "Avanzate" group). The main window registers them when it is created and clears them when it
// is freed; every helper does nothing while none is registered.

#include <QPointer>

class QLabel;
class QMainWindow;
class QWidget;
class TBarraStato;
class TRibbon;
class TRibbonGruppo;

struct TFinestraPrincipale {
    QPointer<QMainWindow> Form;
    QPointer<TRibbon> RibbonMainForm;
    QPointer<TBarraStato> StatusBarMain;
    QPointer<QLabel> LabelHeader;
    QPointer<TRibbonGruppo> BarraAvanzate;
};

void ImpostaFinestraPrincipale(const TFinestraPrincipale &parti);
const TFinestraPrincipale &FinestraPrincipale();
// The main window when it exists and is visible, else nullptr.
QWidget *FinestraPrincipaleVisibile();
