// The edition's ribbon and quick-command bar drawn on a ribbon registered as the main window's,
// through the edition's events.

#include "app/core/edizione/edizione.h"
#include "app/ui/ribbonedizioneqt.h"
#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/principale/ribbonhelpers.h"
#include "support/testsupport.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

TEST(RibbonEdizione, DisegnatoDagliEventiDellEdizione)
{
    TMessaggiScriptati host;
    QMainWindow finestra;
    auto *ribbon = new TRibbon(&finestra);
    TRibbonTab *compilazione = AggiungiRibbonTab(QStringLiteral("Compilazione"), true, ribbon);
    TRibbonGruppo *avanzate = AggiungiGruppoRibbon(compilazione, QStringLiteral("Avanzate"), false);
    AggiungiRibbonTab(QStringLiteral("Home"), true, ribbon);
    TFinestraPrincipale parti;
    parti.Form = &finestra;
    parti.RibbonMainForm = ribbon;
    parti.BarraAvanzate = avanzate;
    ImpostaFinestraPrincipale(parti);
    InstallaRibbonEdizione();

    THandleEventParams p;
    EdizioneHandleEvent(MSG_INIT_PRG, 0, 0, p);
    EdizioneHandleEvent(MSG_INIT_SQ_FORM, 0, 0, p);
    QStringList schede;
    for (const TRibbonTab *t : ribbon->Tabs())
        schede << t->Caption();
    EXPECT_EQ(schede, (QStringList{"Compilazione", "Home", "Stampe", "Telematico", "Archivi"}));
    // every command of the ribbon can be found by its id, also inside a drop-down menu
    for (int id : {109, 101, 19907, 110, 134, 9706, 9707, 9701, 9700, 9702, 9710, 9709, 9730, 9728, 9740, 9745, 1109, 9300,
                   9304, 9205, 9303, 9600, 9204, 19906})
        EXPECT_NE(TrovaBarItem(ribbon, id), nullptr) << id;
    // the sending suite's group is hidden without the suite
    const TRibbonTab *telematico = TrovaRibbonTab(QStringLiteral("Telematico"), ribbon);
    ASSERT_NE(telematico, nullptr);
    for (const TRibbonGruppo *g : telematico->Gruppi())
        EXPECT_EQ(g->isHidden(), g->Caption() == QLatin1String("Velmora Suite")) << g->Caption().toStdString();
    // the quick-command bar: shown once it has items, "Passaggio F24" enabled only for a verified declaration
    QList<int> barra;
    for (const TBarItem *item : avanzate->Items())
        barra << item->Data();
    EXPECT_EQ(barra, (QList<int>{107, 108, 113, 1104, 1108, 1305, 998}));
    EXPECT_FALSE(avanzate->isHidden());
    ASSERT_NE(TrovaBarItem(ribbon, 108), nullptr);
    EXPECT_FALSE(TrovaBarItem(ribbon, 108)->isEnabled());
    CostruttoreRibbon().AbilitaItem(108, true);
    EXPECT_TRUE(TrovaBarItem(ribbon, 108)->isEnabled());
    EdizioneHandleEvent(MSG_DICHIARAZIONE_VERIFICATA, 0, 0, p);  // no declaration is current
    EXPECT_FALSE(TrovaBarItem(ribbon, 108)->isEnabled());
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();

    CostruttoreRibbon() = {};
    ImpostaFinestraPrincipale({});
}

} // namespace
