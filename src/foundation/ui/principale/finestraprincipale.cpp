#include "foundation/ui/principale/finestraprincipale.h"

#include <QMainWindow>

namespace {
TFinestraPrincipale parti;
}

void ImpostaFinestraPrincipale(const TFinestraPrincipale &nuove)
{
    parti = nuove;
}

const TFinestraPrincipale &FinestraPrincipale()
{
    return parti;
}

QWidget *FinestraPrincipaleVisibile()
{
    return parti.Form && parti.Form->isVisible() ? parti.Form.data() : nullptr;
}
