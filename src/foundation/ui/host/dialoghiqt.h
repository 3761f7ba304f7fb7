#pragma once
// The message interface drawn with our own windows: the task dialog and the message memo.

#include "foundation/core/messaggi/messaggi.h"

class TDialoghiQt : public TInterfacciaMessaggi {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &richiesta) override;
    void MostraMemo(const QStringList &righe, const QString &intestazione, bool proporzionale) override;
};
