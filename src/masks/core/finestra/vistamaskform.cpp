/*
 * Keeps the one set of window services the masks share, replaced as a whole and read through a
 * const reference.
 */
#include "masks/core/finestra/vistamaskform.h"

#include "foundation/core/servizi/serviziinstallati.h"

namespace {

TServiziFinestraMaskForm &servizi()
{
    static TServiziFinestraMaskForm s;
    return s;
}

} // namespace

TVistaMaskForm::~TVistaMaskForm() = default;

TServiziFinestraMaskForm ImpostaServiziFinestraMaskForm(TServiziFinestraMaskForm Servizi)
{
    // The old set is moved out before the new one overwrites it, so a caller can put it back
    // later.
    TServiziFinestraMaskForm precedenti = std::move(servizi());
    servizi() = std::move(Servizi);
    return precedenti;
}

const TServiziFinestraMaskForm &ServiziFinestraMaskForm()
{
    // The reference stays valid after a replacement, but then shows the new entries.
    return servizi();
}

QStringList VociVuote(const TServiziFinestraMaskForm &Servizi)
{
    // seven entries; ModaleSenzaFinestra is the tests' own (the program always makes the window)
    static_assert(ContaVoci<TServiziFinestraMaskForm>(7), "a new entry of TServiziFinestraMaskForm is listed here");
    return TVociServizio(QStringLiteral("ServiziFinestraMaskForm"))
        .VOCE_SERVIZIO(Servizi, CreaFinestra)
        .VOCE_SERVIZIO(Servizi, VisualizzaStatusBarMain)
        .VOCE_SERVIZIO(Servizi, TestoIntestazione)
        .VOCE_SERVIZIO(Servizi, CreaCodiceFiscale)
        .VOCE_SERVIZIO(Servizi, InputCodice)
        .VOCE_SERVIZIO(Servizi, CopiaInAppunti)
        .Vuote();
}
