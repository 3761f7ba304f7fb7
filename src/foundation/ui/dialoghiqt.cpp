#include "foundation/ui/dialoghiqt.h"

#include "foundation/ui/finestraprincipale.h"
#include "foundation/ui/msgmemoform.h"
#include "foundation/ui/taskdialogform.h"

TRispostaDialogo TDialoghiQt::MostraDialogo(const TRichiestaDialogo &r)
{
    // Centred on the main window when it is visible, else on the screen; plain boxes have no owner.
    QWidget *proprietario = r.MessageBox ? nullptr : FinestraPrincipaleVisibile();
    TTaskDialogForm dialogo(r, proprietario);
    dialogo.exec();
    return dialogo.Risposta();
}

void TDialoghiQt::MostraMemo(const QStringList &righe, const QString &intestazione, bool proporzionale)
{
    TMsgMemoForm memo(righe, intestazione, !proporzionale, FinestraPrincipaleVisibile());
    memo.exec();
}
