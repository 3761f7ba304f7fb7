#pragma once
// The only way the rest of the system touches ribbon items: find, create, enable and show them by
// command id. Routines that create objects answer nullptr where the original answered -1 (no main
// window, no ribbon, an invalid container) and accept nullptr as "invalid", so that a chain of
// calls (tab, group, buttons) needs one check at the end. An absent manager means the main window's.

#include "foundation/ui/principale/ribbon.h"

class QComboBox;
class QLineEdit;
class QMenu;

TRibbon *TrovaRibbon(QWidget *Form);
int GetBarItemData(const TBarItem *Item);
TBarItem *TrovaBarItem(TRibbon *Manager, int Data);
// Answers the previous state (false when no item carries Data).
bool AbilitaBarItem(TRibbon *Manager, int Data, bool Abilitato);
bool VisualizzaBarItem(TRibbon *Manager, int Data, bool Visibile);
TRibbonTab *TrovaRibbonTab(const QString &Caption, TRibbon *Manager = nullptr);
TRibbonTab *AggiungiRibbonTab(const QString &Caption, bool Visibile, TRibbon *Manager = nullptr);
TRibbonGruppo *AggiungiGruppoRibbon(TRibbonTab *Tab, const QString &Caption, bool Visibile);
// The "Ricerca" group of the grids: the column list "Colonna" (EditColonna) and the text "Testo"
// (EditTesto), created into the two pointers.
TRibbonGruppo *AggiungiGruppoRicerca(TRibbonTab *Tab, QComboBox *&Colonna, QLineEdit *&Testo);
// Contenitore: a group (new button at its end), an item placed in a group (the new button takes its
// place) or a drop-down item (a small button in its menu).
TBarItem *AggiungiBottoneBar(QObject *Contenitore, const QString &Caption, int Data, int ImageIndex, bool Abilitato,
                             bool Piccolo, bool StessoGruppo, Qt::ToolButtonStyle GlyphLayout = Qt::ToolButtonTextUnderIcon,
                             const QString &Hint = {});
TBarSubItem *AggiungiSubItemBar(QObject *Contenitore, const QString &Caption, int Data, const QString &Hint,
                                bool StessoGruppo, bool Abilitato, int ImageIndex);
// Contenitore nullptr: the main window's "Avanzate" group.
TBarItem *AggiungiBottoneAvanzate(QObject *Contenitore, const QString &Caption, int Data, const QString &Hint,
                                  int ImageIndex, bool StessoGruppo, bool Abilitato, bool Piccolo,
                                  Qt::ToolButtonStyle GlyphLayout = Qt::ToolButtonTextUnderIcon);
void SvuotaPopupMenu(QMenu *Menu);
void VisualizzaStatusBarMain(bool Visibile);
