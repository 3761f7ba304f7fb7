#pragma once
/// @file
/// The window of a mask as TMaskForm needs it, and the services that make windows. masks_ui
/// installs its window (InstallaFinestraMaskForm); without one a mask runs without window: it is
/// "shown" by the run without window of the services (tests drive the mask there), or closed at
/// once when there is none.

#include <QString>

#include <functional>
#include <memory>

class QObject;
class TMaskForm;

class TVistaMaskForm {
public:
    virtual ~TVistaMaskForm();
    virtual bool Visibile() const = 0;
    /// Shows the window modally; the window calls FormShow when shown, CloseQuery and FormClose when
    /// closed. Answers the modal result.
    virtual int MostraModale() = 0;
    /// A close of the window (the close query follows).
    virtual void Chiudi() = 0;
    virtual bool PrendiFuocoSelezione() = 0;
    virtual bool PrendiFuocoKey1() = 0;
    virtual bool SelezioneHaFuoco() const = 0;
    virtual void FuocoAlControlloSuccessivo() = 0;
    /// The page area's scroll range (WM_USER+151).
    virtual void AggiornaPagine() = 0;
    /// The window object (given to the main window for its skin).
    virtual QObject *Finestra() = 0;
};

struct TServiziFinestraMaskForm {
    /// Makes the window of a built mask; nullptr: the mask runs without window.
    std::function<std::unique_ptr<TVistaMaskForm>(TMaskForm &)> CreaFinestra;
    /// The modal run of a mask without window (tests drive it there); none: it closes at once.
    std::function<void(TMaskForm &)> ModaleSenzaFinestra;
    std::function<void(bool Visibile)> VisualizzaStatusBarMain;
    /// The main window's header text.
    std::function<QString()> TestoIntestazione;
};

/// Replaces the services; returns the previous ones.
TServiziFinestraMaskForm ImpostaServiziFinestraMaskForm(TServiziFinestraMaskForm Servizi);
const TServiziFinestraMaskForm &ServiziFinestraMaskForm();
