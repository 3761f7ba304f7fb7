/*
 * Turns flat item lists into ribbon controls and registers that drawing with the edition's
 * builder. The lists hold no nesting: an item belongs to the latest tab, group or menu before it,
 * so their order decides the structure. The lambdas installed at the end call the two drawing
 * functions without a target, which selects the main window's controls.
 */
#include "app/ui/ribbonedizioneqt.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"

namespace {

TBarItem *aggiungiBottone(QObject *contenitore, const TVoceRibbon &v, bool piccolo)
{
    TBarItem *item = AggiungiBottoneBar(contenitore, v.Caption, v.Id, -1, v.Abilitato, piccolo, false,
                                        Qt::ToolButtonTextUnderIcon, v.Hint);
    // An invisible entry is still created and then hidden, so the item exists on the ribbon.
    if (item && !v.Visibile)
        item->setVisible(false);
    return item;
}

} // namespace

void DisegnaRibbonEdizione(const TListaRibbon &Lista, TRibbon *Ribbon)
{
    TRibbon *ribbon = Ribbon ? Ribbon : FinestraPrincipale().RibbonMainForm.data();
    if (!ribbon)
        return;
    try {
        // These three remember where the next entry goes. For the sequence tab, group, menu, menu
        // entry, the last one lands in that menu.
        TRibbonTab *tab = nullptr;
        TRibbonGruppo *gruppo = nullptr;
        TBarSubItem *menu = nullptr;
        for (const TVoceRibbon &v : Lista) {
            switch (v.Tipo) {
            case TVoceRibbon::vrTab:
                tab = AggiungiRibbonTab(v.Caption, v.Visibile, ribbon);
                // A new tab forgets the previous group and menu; otherwise a following button
                // would land under the old tab.
                gruppo = nullptr;
                menu = nullptr;
                break;
            case TVoceRibbon::vrGruppo:
                gruppo = AggiungiGruppoRibbon(tab, v.Caption, v.Visibile);
                menu = nullptr;
                break;
            case TVoceRibbon::vrBottone:
                aggiungiBottone(gruppo, v, false);
                break;
            case TVoceRibbon::vrMenu:
                menu = AggiungiSubItemBar(gruppo, v.Caption, v.Id, v.Hint, false, v.Abilitato, -1);
                break;
            case TVoceRibbon::vrVoceMenu:
                aggiungiBottone(menu, v, true);
                break;
            }
        }
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("CreaRibbonEdizione"), QString());
    }
}

void DisegnaBarraAvanzate(const TListaRibbon &Lista, TRibbonGruppo *Gruppo)
{
    TRibbonGruppo *gruppo = Gruppo ? Gruppo : FinestraPrincipale().BarraAvanzate.data();
    if (!gruppo)
        return;
    // Entries of other types are skipped, since the group is already given.
    for (const TVoceRibbon &v : Lista)
        if (v.Tipo == TVoceRibbon::vrBottone)
            aggiungiBottone(gruppo, v, false);
    bool conVoci = false;
    // Items already in the group count too, so a list with only invisible buttons does not hide a
    // group that shows something else.
    for (const TBarItem *item : gruppo->Items())
        conVoci = conVoci || item->isVisible();
    gruppo->setVisible(conVoci);
}

void InstallaRibbonEdizione()
{
    TCostruttoreRibbon &c = CostruttoreRibbon();
    // The ribbon is looked up when a lambda runs, not now, so installation may come before the
    // ribbon exists.
    c.CreaRibbon = [](const TListaRibbon &Lista) { DisegnaRibbonEdizione(Lista); };
    c.CreaBarraAvanzate = [](const TListaRibbon &Lista) { DisegnaBarraAvanzate(Lista); };
    c.AbilitaItem = [](int Id, bool Abilitato) { AbilitaBarItem(FinestraPrincipale().RibbonMainForm.data(), Id, Abilitato); };
}
