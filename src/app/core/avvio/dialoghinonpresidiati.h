#pragma once
// Unattended runs (the offscreen start test, scripted runs): every dialog and memo is written to
// standard error, with its kind, before the host shows it, so a run that showed an error can be
// told from one that did not.

#include "foundation/core/messaggi/messaggi.h"

class TDialoghiNonPresidiati : public TInterfacciaMessaggi {
public:
    explicit TDialoghiNonPresidiati(TInterfacciaMessaggi &Host) : m_host(Host) {}
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &Richiesta) override;
    void MostraMemo(const QStringList &Righe, const QString &Intestazione, bool Proporzionale) override;
    // The line written for a dialog: "Finestra di dialogo (errore): " and its texts on one line.
    static QString Riga(const TRichiestaDialogo &Richiesta);

private:
    TInterfacciaMessaggi &m_host;
};
