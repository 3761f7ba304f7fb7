#include "foundation/ui/host/dialoghiqt.h"

#include "foundation/ui/principale/finestraprincipale.h"
#include "foundation/ui/dialoghi/msgmemoform.h"
#include "foundation/ui/dialoghi/taskdialogform.h"

#include <QApplication>

TRispostaDialogo TDialoghiQt::MostraDialogo(const TRichiestaDialogo &r)
{
    // Over the window the user works in (a section's mask stays in front, under its message),
    // else centred on the main window when it is visible, else on the screen; plain boxes have no
    // owner.
    QWidget *proprietario = nullptr;
    if (!r.MessageBox) {
        proprietario = QApplication::activeModalWidget();
        if (!proprietario && QApplication::activeWindow() && QApplication::activeWindow()->isVisible())
            proprietario = QApplication::activeWindow();
        if (!proprietario)
            proprietario = FinestraPrincipaleVisibile();
    }
    TTaskDialogForm dialogo(r, proprietario);
    dialogo.exec();
    return dialogo.Risposta();
}

void TDialoghiQt::MostraMemo(const QStringList &righe, const QString &intestazione, bool proporzionale)
{
    TMsgMemoForm memo(righe, intestazione, !proporzionale, FinestraPrincipaleVisibile());
    memo.exec();
}
