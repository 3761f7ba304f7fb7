#include "app/core/skin.h"
#include "app/ui/skinqt.h"
#include "foundation/core/prgconf.h"
#include "foundation/ui/ribbonhelpers.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QGroupBox>
#include <QMenu>

#include <gtest/gtest.h>

TEST(Skin, TabellaNumeriNomiEVoci)
{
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
    for (int senza : {-1, 18, 24, 33})
        EXPECT_FALSE(EsisteSkin(senza)) << senza;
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

    SetSkinGlb(1);
    EXPECT_NE(QApplication::palette().color(QPalette::Window), prima.color(QPalette::Window));
}

TEST(Skin, GruppoFissoTieneIlSuoAspetto)
{
    QWidget form;
    auto *fisso = new QGroupBox(&form);
    fisso->setProperty("skinFissa", 65535);
    auto *normale = new QGroupBox(&form);
    SetSkinGlb(1);
    SetSkinForm(&form, true);
    EXPECT_EQ(fisso->palette().color(QPalette::Window), PaletteSkin(QStringLiteral("LondonLiquidSky")).color(QPalette::Window));
    EXPECT_EQ(normale->palette().color(QPalette::Window), PaletteSkin(QStringLiteral("Black")).color(QPalette::Window));
    SetSkinForm(nullptr, true);  // a window already gone is not touched
}
