/*
 * Turns a skin name into a Qt palette and spreads it over the running application. SetSkinGlb is
 * the entry point: it has the index accepted, sets style and palette for the whole application,
 * then goes over the main window and its MDI children and ends by updating the skin menu. The
 * chosen skin is not kept here but read back from PrgConf.Impostazioni.Utente, so it has to be
 * stored there before the palette is built or the menu is marked. Widgets marked with the
 * "skinFissa" property get their own palette again at each pass.
 */
#include "app/ui/skinqt.h"

#include "app/core/principale/skin.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>

namespace {

const int skinFissa = 65535;

struct TColoriSkin {
    const char *finestra, *bottone, *evidenza;
    bool scuro;
};

// The first match wins and the comparisons are case-sensitive, so the order of the tests matters:
// a name with both "Black" and "Blue" in it gets the dark colours. "LondonLiquidSky" fails the
// first test and gets the blue ones through "Liquid".
TColoriSkin colori(const QString &nome)
{
    if (nome.contains(QLatin1String("Black")) || nome == QLatin1String("Office2013DarkGray") || nome == QLatin1String("VS2010"))
        return {"#3c3f44", "#4a4e55", "#5b8bd6", true};
    if (nome.contains(QLatin1String("Blue")) || nome.contains(QLatin1String("Liquid")) || nome == QLatin1String("GlassOceans"))
        return {"#dfe9f5", "#c9dcf2", "#3a7bd5", false};
    if (nome.contains(QLatin1String("Green")) || nome == QLatin1String("MoneyTwins"))
        return {"#e3efe0", "#cfe3c9", "#4f9a3a", false};
    if (nome.contains(QLatin1String("Pink")) || nome == QLatin1String("Lilian") || nome == QLatin1String("IMaginary"))
        return {"#f4e6ee", "#ead0de", "#b0487d", false};
    if (nome == QLatin1String("Caramel") || nome == QLatin1String("Coffee") || nome == QLatin1String("Stardust") ||
        nome == QLatin1String("McSkin"))
        return {"#efe6d8", "#e2d3bb", "#a0672b", false};
    if (nome == QLatin1String("Office2013White"))
        return {"#ffffff", "#f3f3f3", "#2b79d0", false};
    return {"#eceff2", "#dde2e7", "#4a79b0", false};  // the silver and grey looks
}

void applicaFissa(QWidget *w)
{
    // The search goes down through all descendants but leaves out w itself. A widget without the
    // property reads as 0 and is passed by.
    const auto figli = w->findChildren<QWidget *>();
    for (QWidget *f : figli)
        if (f->property("skinFissa").toInt() == skinFissa)
            f->setPalette(PaletteSkin(QStringLiteral("LondonLiquidSky")));
}

} // namespace

QPalette PaletteSkin(const QString &NomeSkin)
{
    // Only an empty name takes the palette of the style in force; a name that colori does not
    // recognise gets its last, grey set.
    if (NomeSkin.isEmpty())
        return QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
    const TColoriSkin c = colori(NomeSkin);
    // Qt derives the remaining roles from these two colours; the calls below replace those that
    // need a fixed value.
    QPalette p(QColor(QLatin1String(c.bottone)), QColor(QLatin1String(c.finestra)));
    p.setColor(QPalette::Highlight, QColor(QLatin1String(c.evidenza)));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // secondary texts (group captions, hints) stay legible on the window colour
    p.setColor(QPalette::PlaceholderText, c.scuro ? QColor(0xb8, 0xb8, 0xb8) : QColor(0x5c, 0x5c, 0x5c));
    if (c.scuro) {
        for (auto ruolo : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::ToolTipText})
            p.setColor(ruolo, QColor(0xee, 0xee, 0xee));
        p.setColor(QPalette::Base, QColor(0x2b, 0x2d, 0x31));
        p.setColor(QPalette::AlternateBase, QColor(0x33, 0x36, 0x3b));
        p.setColor(QPalette::ToolTipBase, QColor(0x2b, 0x2d, 0x31));
        p.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
        p.setColor(QPalette::LinkVisited, QColor(0xc5, 0x9b, 0xf5));
        // Must follow the loop above: setColor without a group writes the disabled group too, and
        // would turn this grey back into the light text colour.
        for (auto ruolo : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            p.setColor(QPalette::Disabled, ruolo, QColor(0x8c, 0x8c, 0x8c));
    }
    return p;
}

void SetSkinGlb(int IndiceSkin)
{
    QWidget *principale = FinestraPrincipale().Form;
    try {
        if (principale)
            principale->setUpdatesEnabled(false);
        // A refused index leaves style and palette alone, but the steps below still run. The style
        // goes first because PaletteSkin may ask it for its standard palette.
        if (ImpostaSkinCorrente(IndiceSkin)) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(PaletteSkin(PrgConf.Impostazioni.Utente.CurrentSkinName));
        }
        // False, because updates are already suspended here and SetSkinForm would otherwise switch
        // them on again before the MDI children are done.
        SetSkinForm(principale, false);
        if (principale)
            for (auto *area : principale->findChildren<QMdiArea *>())
                for (QMdiSubWindow *figlia : area->subWindowList())
                    SetSkinForm(figlia->widget(), false);
        EvidenziaSkinCorrente();
    } catch (...) {
        ViewEccezioneTesto(QStringLiteral("SetSkinGlb"), QString());
    }
    // Outside the try, so that the window is repainted after an exception too.
    if (principale)
        principale->setUpdatesEnabled(true);
}

void SetSkinForm(QWidget *Form, bool BloccaAggiornamento)
{
    if (!Form)
        return;
    try {
        if (BloccaAggiornamento)
            Form->setUpdatesEnabled(false);
        applicaFissa(Form);
        if (BloccaAggiornamento)
            Form->setUpdatesEnabled(true);
    } catch (...) {
        Form->setUpdatesEnabled(true);
        ViewEccezioneTesto(QStringLiteral("SetSkinForm"), QString());
    }
}

void EvidenziaSkinCorrente(TRibbon *Manager)
{
    auto *menu = dynamic_cast<TBarSubItem *>(TrovaBarItem(Manager ? Manager : FinestraPrincipale().RibbonMainForm.data(), IdMenuSkin));
    if (!menu)
        return;
    const int corrente = PrgConf.Impostazioni.Utente.CurrentSkin;
    for (QAction *voce : menu->Menu()->actions()) {
        auto *item = qobject_cast<TBarItem *>(voce);
        voce->setCheckable(true);
        // At most the entry numbered IdPrimaVoceSkin plus the current index is checked, so index 3
        // matches IdPrimaVoceSkin + 3. Actions that are not a TBarItem are unchecked, as are all
        // of them when the stored skin does not exist.
        voce->setChecked(item && EsisteSkin(corrente) && item->Data() == IdPrimaVoceSkin + corrente);
    }
}
