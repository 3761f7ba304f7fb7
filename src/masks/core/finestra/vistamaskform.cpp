#include "masks/core/finestra/vistamaskform.h"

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
    TServiziFinestraMaskForm precedenti = std::move(servizi());
    servizi() = std::move(Servizi);
    return precedenti;
}

const TServiziFinestraMaskForm &ServiziFinestraMaskForm()
{
    return servizi();
}
