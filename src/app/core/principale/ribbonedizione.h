#pragma once
// The edition's ribbon and quick-command bar as a list of items, built by core code and drawn on
// the main window by the ribbon builder that the windows install. The list is read in order: a
// tab is added (or found, when one has that caption) and takes the groups that follow; a group
// takes the buttons and drop-down menus that follow; a menu takes the menu items that follow.
// Every button carries its command id, which comes back as event 80.

#include <QList>
#include <QString>

#include <functional>

struct TVoceRibbon {
    enum TTipo : quint8 { vrTab, vrGruppo, vrBottone, vrMenu, vrVoceMenu };
    TTipo Tipo = vrBottone;
    QString Caption;
    int Id = 0;
    QString Hint;
    bool Visibile = true;
    bool Abilitato = true;
    bool operator==(const TVoceRibbon &) const = default;
};
using TListaRibbon = QList<TVoceRibbon>;

// What draws the lists; nothing happens while none is installed (tests, batch runs).
struct TCostruttoreRibbon {
    std::function<void(const TListaRibbon &)> CreaRibbon;
    // Buttons of the main window's "Avanzate" bar.
    std::function<void(const TListaRibbon &)> CreaBarraAvanzate;
    std::function<void(int Id, bool Abilitato)> AbilitaItem;
};
TCostruttoreRibbon &CostruttoreRibbon();

// The edition's tabs (event 10) and the quick-command bar (event 50).
TListaRibbon CreaRibbonEdizione();
TListaRibbon CreaBarraComandiRapidi();
// The common tabs as they are built for this edition; each leaves its tab as the insertion point.
void CreaRibbonStampe(TListaRibbon &Ribbon);
void CreaRibbonTelematico(TListaRibbon &Ribbon);
void CreaRibbonArchivi(TListaRibbon &Ribbon);

// Hands the lists to the installed builder.
void MostraRibbonEdizione();
void MostraBarraComandiRapidi();
// "Passaggio F24" is enabled only for a verified declaration (event 130).
void AbilitaPassaggioF24(bool Verificata);
