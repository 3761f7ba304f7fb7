#include "foundation/ui/principale/editmaiuscolo.h"

#include <QLineEdit>

void ImpostaMaiuscolo(QLineEdit *Edit)
{
    QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit](const QString &testo) {
        const QString maiuscolo = testo.toUpper();
        if (maiuscolo == testo)
            return;
        const int cursore = Edit->cursorPosition();
        Edit->setText(maiuscolo);
        Edit->setCursorPosition(cursore);
    });
}
