#pragma once
// The edition's own groups on the main window's ribbon, built when the edition has given its
// selection settings: on "Home", "Documentazione" ("Novità", 109) and "Istruzioni Modelli" with the
// drop-down "Istruzioni" ("Redditi", 101). Their commands reach the edition as event 80.

class TRibbon;

// Manager nullptr: the main window's ribbon; nothing without one or without a "Home" tab.
void CreaRibbonEdizione(TRibbon *Manager = nullptr);
