/*
 * Adds two fixed groups to the existing "Home" tab, one with a direct button and one with a
 * drop-down. An exception is reported here and does not reach the caller; groups added before it
 * stay on the ribbon.
 */
#include "app/ui/ribbonedizione.h"

#include "foundation/core/eccezioni.h"
#include "foundation/ui/finestraprincipale.h"
#include "foundation/ui/ribbonhelpers.h"

namespace {
constexpr int IdNovita = 109;
constexpr int IdIstruzioniRedditi = 101;
constexpr int ImmagineNovita = 12;      // information
constexpr int ImmagineIstruzioni = 5;   // a document's contents
} // namespace

void CreaRibbonEdizione(TRibbon *Manager)
{
    // The main window's ribbon is only a fallback and may itself be null, which the next lookup
    // allows for.
    TRibbon *ribbon = Manager ? Manager : FinestraPrincipale().RibbonMainForm.data();
    try {
        TRibbonTab *home = ribbon ? TrovaRibbonTab(QStringLiteral("Home"), ribbon) : nullptr;
        if (!home)
            return;
        TRibbonGruppo *documentazione = AggiungiGruppoRibbon(home, QStringLiteral("Documentazione"), true);
        AggiungiBottoneBar(documentazione, QStringLiteral("Novità"), IdNovita, ImmagineNovita, true, false, false);
        TRibbonGruppo *istruzioni = AggiungiGruppoRibbon(home, QStringLiteral("Istruzioni Modelli"), true);
        // The drop-down has id 0; the entry beneath it carries the command id 101.
        TBarSubItem *menu = AggiungiSubItemBar(istruzioni, QStringLiteral("Istruzioni"), 0, QString(), false, true,
                                               ImmagineIstruzioni);
        AggiungiBottoneBar(menu, QStringLiteral("Redditi"), IdIstruzioniRedditi, -1, true, true, false);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaRibbonEdizione"), QString());
    }
}
