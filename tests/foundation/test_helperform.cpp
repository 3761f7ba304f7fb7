// Window helpers: finding windows and dropping pending input of one kind only.

#include "foundation/ui/host/helperform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(HelperForm, CercaFormEdEsisteForm)
{
    // Created on the heap so that it can be deleted midway, to check that the search no longer
    // finds it.
    auto *finestra = new QWidget;
    finestra->setObjectName(QStringLiteral("ProvaForm"));
    // Letter case is ignored but the whole name must match: "Prova" alone finds nothing.
    EXPECT_EQ(CercaForm(QStringLiteral("provaFORM")), finestra);
    EXPECT_TRUE(EsisteForm(finestra));
    EXPECT_FALSE(CercaForm(QStringLiteral("Prova")));
    auto *figlio = new QWidget(finestra);  // not a window of its own
    figlio->setObjectName(QStringLiteral("Figlio"));
    EXPECT_FALSE(EsisteForm(figlio));
    EXPECT_FALSE(CercaForm(QStringLiteral("Figlio")));
    delete finestra;
    EXPECT_FALSE(CercaForm(QStringLiteral("ProvaForm")));
    EXPECT_FALSE(EsisteForm(nullptr));
}

TEST(HelperForm, SvuotaCodeScartaSoloIlTipoChiesto)
{
    // Runs the same input twice, dropping the keyboard events first and the mouse events the
    // second time.
    for (const bool tastiera : {true, false}) {
        QWidget finestra;
        auto *layout = new QVBoxLayout(&finestra);
        auto *testo = new QLineEdit;
        auto *bottone = new QPushButton(QStringLiteral("Prova"));
        layout->addWidget(testo);
        layout->addWidget(bottone);
        finestra.show();
        // Handles the events caused by showing the window, so that only the input posted below is
        // waiting.
        QApplication::processEvents();
        int click = 0;
        QObject::connect(bottone, &QPushButton::clicked, [&] { ++click; });
        const QPointF centro = QRectF(bottone->rect()).center();
        // Posted, not sent: the events must still be in the queue when it is emptied.
        QCoreApplication::postEvent(testo, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")));
        // A click needs both the press and the release on the button.
        for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(bottone, new QMouseEvent(t, centro, bottone->mapToGlobal(centro), Qt::LeftButton,
                                                                 t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                                 Qt::NoModifier));
        // Dropping the keys leaves the text empty and one click; dropping the mouse leaves "a" and
        // no click.
        tastiera ? SvuotaCodaTastiera() : SvuotaCodaMouse();
        QApplication::processEvents();
        EXPECT_EQ(testo->text(), tastiera ? QString() : QStringLiteral("a"));
        EXPECT_EQ(click, tastiera ? 1 : 0);
    }
}
