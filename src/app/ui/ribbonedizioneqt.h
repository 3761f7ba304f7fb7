#pragma once
// Draws the edition's item lists (core/ribbonedizione.h) on a ribbon: the main window's, or the
// one given. Installed by main.

#include "app/core/principale/ribbonedizione.h"

class TRibbon;
class TRibbonGruppo;

// Tabs, groups, buttons and menus of the list, in order; nothing without a ribbon.
void DisegnaRibbonEdizione(const TListaRibbon &Lista, TRibbon *Ribbon = nullptr);
// Buttons of the list at the end of a group (the main window's "Avanzate" by default), which is
// shown when it has visible items.
void DisegnaBarraAvanzate(const TListaRibbon &Lista, TRibbonGruppo *Gruppo = nullptr);
// Installs the drawing on the main window in the edition's builder.
void InstallaRibbonEdizione();
