#pragma once
/// @file
/// The window of a mask as TMaskForm needs it, and the services that make windows. masks_ui
/// installs its window (InstallaFinestraMaskForm); without one a mask runs without window: it is
/// "shown" by the run without window of the services (tests drive the mask there), or closed at
/// once when there is none.

#include <QString>

#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class TMaskForm;
class TMaskObj;

/// Where the focus is, as the keys of the mask need it.
enum class TDoveFuoco { Altro, Campo, Selezione, Key1, Info };

/// A mask printed to PDF: the file, the report title, the left header and footer, and what to do
/// before each page group shown is written (its caption given).
struct TStampaMaschera {
    QString NomeFile, Titolo, IntestazioneSinistra, PiedeSinistra;
    std::function<void(const QString &Caption)> PrimaDelGruppo;
};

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
    /// Where the focus is; Campo is the field that has it (nullptr elsewhere).
    virtual TDoveFuoco DoveFuoco(TMaskObj *&Campo) const = 0;
    /// The field's control exists (the pages not shown yet are built when first needed).
    virtual void PreparaCampo(TMaskObj *Campo) = 0;
    /// The page area's scroll range (WM_USER+151).
    virtual void AggiornaPagine() = 0;
    /// Scrolls the page area by Pixel (negative: up).
    virtual void ScorriPagine(int Pixel) = 0;
    /// Writes the page groups shown, as the window draws them, to a PDF; false on failure.
    virtual bool EsportaPdf(const TStampaMaschera &Stampa) = 0;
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
    /// The tax-code builder (GetCodiceFiscaleDaForm): the code computed, empty when cancelled.
    std::function<QString()> CreaCodiceFiscale;
    /// The small code dialog (InputCodiceForm) with its two captions: true and the code on OK.
    std::function<bool(QString &Codice, const QString &Caption, const QString &Etichetta)> InputCodice;
    std::function<void(const QString &Testo)> CopiaInAppunti;
};

/// Replaces the services; returns the previous ones.
TServiziFinestraMaskForm ImpostaServiziFinestraMaskForm(TServiziFinestraMaskForm Servizi);
const TServiziFinestraMaskForm &ServiziFinestraMaskForm();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziFinestraMaskForm &Servizi);
