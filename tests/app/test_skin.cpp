/*
 * Checks the numbered skins from three sides: the lookups from a number to a name, a menu id and a
 * glow button style; what choosing a skin does to the application palette, the saved name and the
 * menu's check marks; and whether the palettes offered in the menu keep their text readable.
 * SetSkinGlb changes QApplication's palette and PrgConf, which the whole process shares, so a test
 * that depends on the current skin sets it first.
 */
#include "app/core/principale/skin.h"
#include "app/core/principale/strumenti.h"
#include "app/ui/skinqt.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QMenu>

#include <cmath>

#include <gtest/gtest.h>

TEST(Skin, TabellaNumeriNomiEVoci)
{
    // Menu ids are 50301 plus the skin number: skin 17 is 50318 and skin 32 is 50333.
    struct {
        int numero;
        const char *nome;
        int idMenu;
    } casi[] = {{0, "Blue", 50301},           {7, "Office2007Black", 50308}, {15, "LondonLiquidSky", 50316},
                {17, "Stardust", 50318},      {25, "Office2010Black", 50326}, {28, "DevExpressStyle", 50329},
                {32, "Office2013White", 50333}};
    for (const auto &c : casi) {
        EXPECT_EQ(GetNomeSkin(c.numero), QLatin1String(c.nome));
        EXPECT_EQ(GetSkinDaIdMenu(c.idMenu), c.numero);
    }
    // The numbering has holes: 18 and 24 lie between valid numbers, while -1 and 33 fall just
    // outside them.
    for (int senza : {-1, 18, 24, 33})
        EXPECT_FALSE(EsisteSkin(senza)) << senza;
    // By plain subtraction 50319 would give 18, a hole, and 50300 would give -1; both must come
    // back as -1.
    EXPECT_EQ(GetSkinDaIdMenu(50319), -1);
    EXPECT_EQ(GetSkinDaIdMenu(50300), -1);
    EXPECT_EQ(StileGlowButtonDaSkin(26), QStringLiteral("tsOffice2010Blue"));
    EXPECT_EQ(StileGlowButtonDaSkin(25), QStringLiteral("tsOffice2010Black"));
    EXPECT_EQ(StileGlowButtonDaSkin(32), QStringLiteral("tsOffice2013White"));
    EXPECT_EQ(StileGlowButtonDaSkin(3), QStringLiteral("tsOffice2010Silver"));
}

TEST(Skin, SceltaApplicataEVoceSegnata)
{
    TRibbon ribbon;
    TRibbonTab *tab = AggiungiRibbonTab(QStringLiteral("Strumenti"), true, &ribbon);
    TRibbonGruppo *gruppo = AggiungiGruppoRibbon(tab, QStringLiteral("Aspetto"), true);
    TBarSubItem *menu = AggiungiSubItemBar(gruppo, QStringLiteral("Skin"), IdMenuSkin, QString(), false, true, -1);
    ASSERT_NE(menu, nullptr);
    for (int n : {0, 8, 32})
        AggiungiBottoneBar(menu, GetNomeSkin(n), IdPrimaVoceSkin + n, -1, true, true, false);
    // The cast is valid only while the checked actions in this menu are TBarItem objects, so other
    // kinds of action must not be added to it.
    const auto segnate = [&] {
        QList<int> ids;
        for (QAction *a : menu->Menu()->actions())
            if (a->isChecked())
                ids << static_cast<TBarItem *>(a)->Data();
        return ids;
    };

    SetSkinGlb(32);
    EvidenziaSkinCorrente(&ribbon);
    EXPECT_EQ(PrgConf.Impostazioni.Utente.CurrentSkinName, QStringLiteral("Office2013White"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(QStringLiteral("#ffffff")));
    EXPECT_EQ(segnate(), QList<int>{50333});

    // An unknown number keeps the name and the look, and marks nothing.
    const QPalette prima = QApplication::palette();
    SetSkinGlb(20);
    EvidenziaSkinCorrente(&ribbon);
    EXPECT_EQ(PrgConf.Impostazioni.Utente.CurrentSkinName, QStringLiteral("Office2013White"));
    EXPECT_EQ(QApplication::palette(), prima);
    EXPECT_TRUE(segnate().isEmpty());

    // A known number after the unknown one must move the window colour away from the one saved in
    // prima.
    SetSkinGlb(1);
    EXPECT_NE(QApplication::palette().color(QPalette::Window), prima.color(QPalette::Window));
}

TEST(Skin, GruppoFissoTieneIlSuoAspetto)
{
    QWidget form;
    auto *fisso = new QGroupBox(&form);
    // This property pins the box to a look of its own: with 65535 it must show LondonLiquidSky
    // although the form around it receives skin 1, which is "Black".
    fisso->setProperty("skinFissa", 65535);
    auto *normale = new QGroupBox(&form);
    SetSkinGlb(1);
    SetSkinForm(&form, true);
    EXPECT_EQ(fisso->palette().color(QPalette::Window), PaletteSkin(QStringLiteral("LondonLiquidSky")).color(QPalette::Window));
    EXPECT_EQ(normale->palette().color(QPalette::Window), PaletteSkin(QStringLiteral("Black")).color(QPalette::Window));
    SetSkinForm(nullptr, true);  // a window already gone is not touched
}

namespace {
// Contrast ratio of two colours (1 to 21), as the accessibility guidelines measure it.
double contrasto(const QColor &a, const QColor &b)
{
    const auto luminanza = [](const QColor &c) {
        // The colour channels arrive as 0 to 1 and are made linear before weighting: a straight
        // line up to 0.03928, a power curve above it.
        const auto canale = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * canale(c.redF()) + 0.7152 * canale(c.greenF()) + 0.0722 * canale(c.blueF());
    };
    const double l1 = luminanza(a), l2 = luminanza(b);
    // The lighter colour goes on top, so the argument order does not matter, and 0.05 keeps the
    // divisor above zero. White against black gives 1.05 / 0.05 = 21.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}
} // namespace

TEST(Skin, OgniTestoLeggibileInOgniSkin)
{
    // Each row sets the least contrast for one text and background pair. The placeholder role
    // appears twice because it must reach 4.5 as a group caption on the window but only 3.0 as a
    // hint inside a box.
    struct Coppia {
        QPalette::ColorGroup gruppo;
        QPalette::ColorRole testo, fondo;
        double minimo;
        const char *cosa;
    } coppie[] = {
        {QPalette::Active, QPalette::WindowText, QPalette::Window, 4.5, "testi delle finestre"},
        {QPalette::Active, QPalette::ButtonText, QPalette::Button, 4.5, "bottoni"},
        {QPalette::Active, QPalette::Text, QPalette::Base, 4.5, "caselle ed elenchi"},
        {QPalette::Active, QPalette::Text, QPalette::AlternateBase, 4.5, "righe alterne"},
        {QPalette::Active, QPalette::PlaceholderText, QPalette::Window, 4.5, "didascalie dei gruppi"},
        {QPalette::Active, QPalette::PlaceholderText, QPalette::Base, 3.0, "suggerimenti delle caselle"},
        {QPalette::Active, QPalette::Link, QPalette::Window, 3.0, "collegamenti e istruzioni"},
        {QPalette::Active, QPalette::HighlightedText, QPalette::Highlight, 3.0, "righe scelte"},
        {QPalette::Disabled, QPalette::WindowText, QPalette::Window, 2.0, "voci disabilitate"},
        {QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase, 4.5, "suggerimenti"},
    };
    for (const TVoceMenuSkin &voce : VociMenuSkin) {
        // The menu id is turned back into the skin number, as in 50333 - 50301 = 32.
        const QString nome = GetNomeSkin(voce.IdMenu - IdPrimaVoceSkin);
        const QPalette p = PaletteSkin(nome);
        for (const Coppia &c : coppie)
            EXPECT_GE(contrasto(p.color(c.gruppo, c.testo), p.color(c.gruppo, c.fondo)), c.minimo)
                << nome.toStdString() << ": " << c.cosa;
    }
}
