/*
 * Keeps the texts and positions of the wait, progress and splash windows, and creates and frees
 * them. The windows themselves come from InterfacciaFinestre; the setters store a value and then
 * call RigaCambiata or Aggiorna so that it can be shown. Wait and progress windows belong to the
 * caller, while the splash is a single one held here, and its setters do nothing while it does not
 * exist.
 */
#include "foundation/core/finestre/avanzamento.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/configurazione/prgconf.h"

#include <algorithm>

namespace {
// Null until CreateSplashForm and again after FreeSplashForm.
std::unique_ptr<TSplashForm> splash;
}

// The rows all exist from the start, so they can be set and read in any order.
TWaitForm::TWaitForm() : m_righe(NumeroRighe) {}
TWaitForm::~TWaitForm() = default;

// Rows count from 1: row 1 is m_righe[0]. A number outside 1..NumeroRighe is ignored, without a
// call to RigaCambiata.
void TWaitForm::ImpostaRiga(int Riga, const QString &Testo)
{
    if (Riga < 1 || Riga > NumeroRighe)
        return;
    m_righe[Riga - 1] = Testo;
    RigaCambiata(Riga);
}

QString TWaitForm::Riga(int Riga) const
{
    return Riga >= 1 && Riga <= NumeroRighe ? m_righe[Riga - 1] : QString();
}

TProgressForm::~TProgressForm() = default;

void TProgressForm::ImpostaCaption(const QString &Testo)
{
    m_caption = Testo;
    Aggiorna();
}

void TProgressForm::ImpostaTitolo(const QString &Testo)
{
    m_titolo = Testo;
    Aggiorna();
}

void TProgressForm::ImpostaDescrizione(const QString &Testo, int Posizione)
{
    m_descrizione = Testo;
    // 130 becomes 100 and -5 becomes 0.
    m_posizione = std::clamp(Posizione, 0, 100);
    Aggiorna();
}

void TProgressForm::ImpostaFooter(const QString &Testo, int Posizione)
{
    m_footer = Testo;
    // Unlike in ImpostaDescrizione, a negative position leaves the bar where it is, so the footer
    // can change alone.
    if (Posizione >= 0)
        m_posizione = std::min(Posizione, 100);
    Aggiorna();
}

void TProgressForm::ImpostaIntestazione(const QString &Testo)
{
    m_intestazione = Testo;
    Aggiorna();
}

// Caption and heading are kept, which lets CreateProgressForm set them before showing; title,
// description and footer must be set afterwards.
void TProgressForm::Mostra()
{
    // Showing empties title, description and footer and puts the bar back to 0.
    m_titolo.clear();
    m_descrizione.clear();
    m_footer.clear();
    m_posizione = 0;
    Aggiorna();
}

TSplashForm::~TSplashForm() = default;

// Copies PrgConf.AppInfo as it is now, so that must be filled in before the splash is created.
void TSplashForm::Prepara()
{
    LabelPrg = QLatin1Char(' ') + PrgConf.AppInfo.Titolo;
    LabelBuild = QStringLiteral("    Versione: ") + PrgConf.AppInfo.Build + QStringLiteral(" del ") +
                 PrgConf.AppInfo.UltimaModifica;
    LabelCaption.clear();
    LabelDescr.clear();
    LabelFooter.clear();
    Posizione = Massimo = 0;
}

// A failure gives nullptr without a message, so the caller must test the result. The text and
// place are set before Mostra, so the window appears complete.
std::unique_ptr<TWaitForm> CreateWaitForm(const QString &Testo, int Left, int Top)
{
    try {
        std::unique_ptr<TWaitForm> form = InterfacciaFinestre().NuovaWaitForm();
        form->Caption = PrgConf.AppInfo.Titolo;
        form->Left = Left;
        form->Top = Top;
        form->ImpostaRiga(1, Testo);
        form->Mostra();
        return form;
    } catch (...) {
        return nullptr;
    }
}

// Leaves the caller's pointer null; a pointer already null is accepted.
void FreeWaitForm(std::unique_ptr<TWaitForm> &Form)
{
    Form.reset();
}

std::unique_ptr<TProgressForm> CreateProgressForm(const QString &Intestazione)
{
    try {
        std::unique_ptr<TProgressForm> form = InterfacciaFinestre().NuovaProgressForm();
        form->ImpostaCaption(PrgConf.AppInfo.Titolo);
        if (!Intestazione.isEmpty())
            form->ImpostaIntestazione(Intestazione);
        form->Mostra();
        return form;
    } catch (...) {
        // Unlike CreateWaitForm, this one reports the failure before answering nullptr.
        ViewEccezioneTesto(QStringLiteral("CreateProgressForm"), Intestazione);
        return nullptr;
    }
}

void FreeProgressForm(std::unique_ptr<TProgressForm> &Form)
{
    Form.reset();
}

void CreateSplashForm()
{
    // A second call keeps the splash already there, with its texts.
    if (splash)
        return;
    // Nothing is caught here: an exception reaches the caller.
    splash = InterfacciaFinestre().NuovaSplashForm();
    splash->Prepara();
    splash->Mostra();
}

void SetSplashCaption(const QString &Testo, int Posizione, int Massimo)
{
    if (!splash)
        return;
    splash->LabelCaption = Testo;
    // Both numbers are stored as given, with no limits applied.
    splash->Posizione = Posizione;
    splash->Massimo = Massimo;
    splash->Aggiorna();
}

void SetSplashDescr(const QString &Testo)
{
    if (!splash)
        return;
    splash->LabelDescr = Testo;
    splash->Aggiorna();
}

void SetSplashFooter(const QString &Testo)
{
    if (!splash)
        return;
    splash->LabelFooter = Testo;
    splash->Aggiorna();
}

bool EsisteSplashForm()
{
    return splash != nullptr;
}

void FreeSplashForm()
{
    splash.reset();
}

// The pointer is lent: null without a splash, and no longer valid after FreeSplashForm.
TSplashForm *SplashForm()
{
    return splash.get();
}
