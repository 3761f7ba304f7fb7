#include "foundation/ui/principale/ribbonhelpers.h"

#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/ui/principale/barrastato.h"
#include "foundation/ui/principale/finestraprincipale.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace {
TRibbon *managerOPrincipale(TRibbon *manager)
{
    return manager ? manager : FinestraPrincipale().RibbonMainForm.data();
}

// The paint style: caption and glyph only with both a caption and an image.
void impostaItem(TBarItem *item, const QString &caption, bool abilitato, int imageIndex, const QString &hint)
{
    item->setEnabled(abilitato);
    item->ImageIndex = imageIndex;
    item->CaptionEGlyph = !caption.isEmpty() && imageIndex != -1;
    if (!hint.isEmpty())
        item->setToolTip(hint);
}

// Places a new item in the container; nullptr when the container cannot take it.
TBarItem *collocaItem(QObject *contenitore, TBarItem *item, bool stessoGruppo)
{
    if (auto *sub = qobject_cast<TBarSubItem *>(contenitore)) {
        item->Piccolo = true;
        item->setParent(sub);
        sub->Menu()->addAction(item);
        if (sub->Manager)
            sub->Manager->Registra(item);
        return item;
    }
    if (auto *gruppo = qobject_cast<TRibbonGruppo *>(contenitore)) {
        item->setParent(gruppo);
        gruppo->AggiungiItem(item, !stessoGruppo);
        return item;
    }
    if (auto *link = qobject_cast<TBarItem *>(contenitore); link && link->Gruppo) {
        item->setParent(link->Gruppo);
        link->Gruppo->SostituisciItem(link, item);
        return item;
    }
    delete item;
    return nullptr;
}
} // namespace

TRibbon *TrovaRibbon(QWidget *Form)
{
    return Form ? Form->findChild<TRibbon *>() : nullptr;
}

int GetBarItemData(const TBarItem *Item)
{
    return Item ? Item->Data() : 0;
}

TBarItem *TrovaBarItem(TRibbon *Manager, int Data)
{
    if (!Manager)
        return nullptr;
    for (TBarItem *item : Manager->Items())
        if (item->Data() == Data)
            return item;
    return nullptr;
}

namespace {
// Sets one state of the item that carries Data and answers the state it had (false without one).
bool cambiaStato(TRibbon *manager, int data, bool valore, bool (QAction::*leggi)() const, void (QAction::*scrivi)(bool))
{
    TBarItem *item = TrovaBarItem(manager, data);
    if (!item)
        return false;
    const bool prima = (item->*leggi)();
    (item->*scrivi)(valore);
    return prima;
}
} // namespace

bool AbilitaBarItem(TRibbon *Manager, int Data, bool Abilitato)
{
    return cambiaStato(Manager, Data, Abilitato, &QAction::isEnabled, &QAction::setEnabled);
}

bool VisualizzaBarItem(TRibbon *Manager, int Data, bool Visibile)
{
    return cambiaStato(Manager, Data, Visibile, &QAction::isVisible, &QAction::setVisible);
}

TRibbonTab *TrovaRibbonTab(const QString &Caption, TRibbon *Manager)
{
    TRibbon *ribbon = managerOPrincipale(Manager);
    if (!ribbon)
        return nullptr;
    for (TRibbonTab *tab : ribbon->Tabs())
        if (tab->Caption().compare(Caption, Qt::CaseInsensitive) == 0)
            return tab;
    return nullptr;
}

TRibbonTab *AggiungiRibbonTab(const QString &Caption, bool Visibile, TRibbon *Manager)
{
    TRibbon *ribbon = managerOPrincipale(Manager);
    if (!ribbon)
        return nullptr;
    TRibbonTab *tab = TrovaRibbonTab(Caption, ribbon);
    if (!tab)
        tab = ribbon->AggiungiTab(Caption);
    tab->SetCaption(Caption);
    tab->SetVisibile(Visibile);
    return tab;
}

TRibbonGruppo *AggiungiGruppoRibbon(TRibbonTab *Tab, const QString &Caption, bool Visibile)
{
    if (!Tab)
        return nullptr;
    TRibbonGruppo *gruppo = Tab->AggiungiGruppo(Caption);
    gruppo->setVisible(Visibile);
    return gruppo;
}

TBarItem *AggiungiBottoneBar(QObject *Contenitore, const QString &Caption, int Data, int ImageIndex, bool Abilitato,
                             bool Piccolo, bool StessoGruppo, Qt::ToolButtonStyle GlyphLayout, const QString &Hint)
{
    if (!Contenitore)
        return nullptr;
    try {
        auto *item = new TBarItem(Caption, Data, nullptr);
        item->Piccolo = Piccolo;
        item->GlyphLayout = GlyphLayout;
        impostaItem(item, Caption, Abilitato, ImageIndex, Hint);
        return collocaItem(Contenitore, item, StessoGruppo);
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiungiBottoneBar"), QStringLiteral("Caption: ") + Caption);
        return nullptr;
    }
}

TBarSubItem *AggiungiSubItemBar(QObject *Contenitore, const QString &Caption, int Data, const QString &Hint,
                                bool StessoGruppo, bool Abilitato, int ImageIndex)
{
    if (!Contenitore)
        return nullptr;
    try {
        auto *item = new TBarSubItem(Caption, Data, nullptr);
        impostaItem(item, Caption, Abilitato, ImageIndex, Hint);
        return static_cast<TBarSubItem *>(collocaItem(Contenitore, item, StessoGruppo));
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("AggiungiSubItemBar"), QStringLiteral("Caption: ") + Caption);
        return nullptr;
    }
}

TBarItem *AggiungiBottoneAvanzate(QObject *Contenitore, const QString &Caption, int Data, const QString &Hint,
                                  int ImageIndex, bool StessoGruppo, bool Abilitato, bool Piccolo,
                                  Qt::ToolButtonStyle GlyphLayout)
{
    QObject *contenitore = Contenitore ? Contenitore : FinestraPrincipale().BarraAvanzate.data();
    return AggiungiBottoneBar(contenitore, Caption, Data, ImageIndex, Abilitato, Piccolo, StessoGruppo, GlyphLayout, Hint);
}

void SvuotaPopupMenu(QMenu *Menu)
{
    if (!Menu)
        return;
    // clear() already deletes the actions the menu owns; the others are freed here.
    QList<QPointer<QAction>> azioni;
    for (QAction *a : Menu->actions())
        azioni << a;
    Menu->clear();
    for (const QPointer<QAction> &a : azioni)
        delete a.data();
}

void VisualizzaStatusBarMain(bool Visibile)
{
    if (TBarraStato *barra = FinestraPrincipale().StatusBarMain) {
        barra->setVisible(Visibile);
        barra->update();
    }
}

TRibbonGruppo *AggiungiGruppoRicerca(TRibbonTab *Tab, QComboBox *&Colonna, QLineEdit *&Testo)
{
    TRibbonGruppo *ricerca = AggiungiGruppoRibbon(Tab, QStringLiteral("Ricerca"), true);
    Colonna = new QComboBox;
    Colonna->setObjectName(QStringLiteral("EditColonna"));
    Colonna->setMinimumWidth(160);
    Colonna->setSizeAdjustPolicy(QComboBox::AdjustToContents);  // the longest caption whole
    Testo = new QLineEdit;
    Testo->setObjectName(QStringLiteral("EditTesto"));
    Testo->setMinimumWidth(180);
    if (ricerca) {
        ricerca->AggiungiControllo(QStringLiteral("Colonna"), Colonna);
        ricerca->AggiungiControllo(QStringLiteral("Testo"), Testo);
    }
    return ricerca;
}
