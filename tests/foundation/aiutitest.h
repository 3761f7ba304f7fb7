#pragma once
// Helpers shared by the foundation tests.

#include "foundation/core/configurazione/globali.h"
#include "support/testsupport.h"

#include <stdexcept>

// Start-up finished, not closing: real dialogs are allowed for the test's lifetime.
struct TAvviata {
    TAvviata() { ApplicazioneAvviata = true; ApplicazioneInChiusura = false; }
    ~TAvviata() { ApplicazioneAvviata = false; }
};

// A message host whose task dialog fails (plain boxes still work): the last-resort paths.
class THostGuasto : public TMessaggiScriptati {
public:
    TRispostaDialogo MostraDialogo(const TRichiestaDialogo &r) override
    {
        TMessaggiScriptati::MostraDialogo(r);
        if (!r.MessageBox)
            throw std::runtime_error("dialogo guasto");
        return {};
    }
};
