// The notes window gives back its text however it closes.

#include "app/ui/noteform.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

TEST(NoteForm, RestituisceIlTestoComunqueSiChiuda)
{
    for (const bool conferma : {true, false}) {
        // ViewNoteForm blocks in a modal loop, so the closing action is queued first and runs
        // inside it.
        QTimer::singleShot(0, [conferma] {
            auto *form = qobject_cast<TNoteForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Appunti"));
            form->MemoDich->appendPlainText(QStringLiteral("richiamare il cliente"));
            conferma ? form->accept() : form->reject();
        });
        // The appended paragraph starts on a new line, and both OK and Cancel have to return it.
        EXPECT_EQ(ViewNoteForm(QStringLiteral("primo")), QStringLiteral("primo\nrichiamare il cliente"));
    }
}
