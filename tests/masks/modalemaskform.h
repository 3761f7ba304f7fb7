#pragma once
// The modal run of the masks a test opens, driven by a script without window or in the offscreen
// window: shared by the tests of the masks and of the section modules.

#include "masks/core/finestra/maskform.h"
#include "masks/core/finestra/vistamaskform.h"
#include "masks/ui/maskform.h"
#include "foundation/core/messaggi/messaggi.h"
#include "support/attese.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using TCopione = std::function<void(TMaskForm &)>;

// The answer that presses the button at that place of a question (Si, No, Annulla ...).
inline int BottoneDomanda(int Posizione)
{
    return 100 + Posizione;
}

// The modal run of every mask opened while it lives goes through the script: without window
// (Finestra false) or in the offscreen window, once it is active. A mask the script leaves open is
// closed (the close question included).
class TModale {
public:
    TModale(bool Finestra, TCopione Copione)
    {
        m_precedenti = ServiziFinestraMaskForm();
        TServiziFinestraMaskForm s;
        // The dialogs a test installed (doubles) stay in place of the real ones.
        const auto doppi = [this](TServiziFinestraMaskForm &x) {
            if (m_precedenti.CreaCodiceFiscale)
                x.CreaCodiceFiscale = m_precedenti.CreaCodiceFiscale;
            if (m_precedenti.InputCodice)
                x.InputCodice = m_precedenti.InputCodice;
            if (m_precedenti.CopiaInAppunti)
                x.CopiaInAppunti = m_precedenti.CopiaInAppunti;
        };
        if (Finestra) {
            InstallaFinestraMaskForm();
            s = ServiziFinestraMaskForm();
            const auto crea = s.CreaFinestra;
            s.CreaFinestra = [crea, Copione](TMaskForm &f) {
                auto vista = crea(f);
                auto *w = static_cast<TMaskFormQt *>(vista.get());
                QTimer::singleShot(0, w, [w, &f, Copione] {
                    EXPECT_TRUE(QTest::qWaitForWindowActive(w, LimiteAttesaMs));
                    if (Copione)
                        Copione(f);
                    if (!f.Chiusa())
                        f.Chiudi();
                    if (!f.Chiusa())
                        f.ChiudiMaskForm(mrCancel);
                });
                return vista;
            };
        } else {
            s.ModaleSenzaFinestra = [Copione](TMaskForm &f) {
                if (Copione)
                    Copione(f);
                if (!f.Chiusa())
                    f.Chiudi();
            };
        }
        doppi(s);
        ImpostaServiziFinestraMaskForm(std::move(s));
    }
    ~TModale() { ImpostaServiziFinestraMaskForm(m_precedenti); }

private:
    TServiziFinestraMaskForm m_precedenti;
};

