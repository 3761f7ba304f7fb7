// The disclaimer: accepting closes with OK, refusing with Cancel; without the choices it is only read.

#include "app/ui/responsabilitaform.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

TEST(ResponsabilitaForm, LeDueScelteDannoOKOAnnulla)
{
    struct Caso {
        bool MostraScelte;
        const char *Radio;  // clicked; none: the user closes the window
        bool Atteso;
    };
    // Without the radio buttons the only way out tried is closing the window, which counts as
    // false, like a refusal.
    const Caso casi[] = {{true, "RadioAccetto", true}, {true, "RadioNonAccetto", false}, {false, nullptr, false}};
    for (const Caso &c : casi) {
        // Queued before the modal call below, which blocks until the dialog ends; the lambda runs
        // inside that loop.
        QTimer::singleShot(0, [c] {
            auto *form = qobject_cast<TResponsabilitaForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Responsabilità"));
            EXPECT_FALSE(form->LabelTesto->text().isEmpty());
            EXPECT_EQ(form->RadioAccetto->text(), QStringLiteral("&Accetto"));
            EXPECT_EQ(form->RadioNonAccetto->text(), QStringLiteral("&Non accetto"));
            EXPECT_EQ(form->RadioAccetto->isVisible(), c.MostraScelte);
            EXPECT_EQ(form->RadioNonAccetto->isVisible(), c.MostraScelte);
            // The click on a radio button has to end the dialog by itself, since no OK or Cancel
            // is pressed; otherwise the call below would not return.
            if (c.Radio)
                form->findChild<QRadioButton *>(QLatin1String(c.Radio))->click();
            else
                form->close();
        });
        EXPECT_EQ(CreaResponsabilitaForm(c.MostraScelte), c.Atteso) << (c.Radio ? c.Radio : "chiusa");
    }
}
