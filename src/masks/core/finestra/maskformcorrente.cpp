#include "masks/core/finestra/maskformcorrente.h"

#include "app/core/principale/busfinestra.h"

namespace {

TMaskForm *corrente = nullptr;

QList<TMaskForm *> &elenco()
{
    static QList<TMaskForm *> e;
    return e;
}

} // namespace

TMaskForm *MaskFormCorrente()
{
    return corrente;
}

void ImpostaMaskFormCorrente(TMaskForm *Form)
{
    corrente = Form;
}

TMaskFormCorrente::TMaskFormCorrente(bool Azzera) : m_precedente(corrente)
{
    if (Azzera)
        corrente = nullptr;
}

TMaskFormCorrente::TMaskFormCorrente(TMaskForm *Form) : m_precedente(corrente)
{
    corrente = Form;
}

TMaskFormCorrente::~TMaskFormCorrente()
{
    // A mask freed meanwhile is never made current again.
    corrente = m_precedente && elenco().contains(m_precedente) ? m_precedente : nullptr;
}

const QList<TMaskForm *> &ElencoMaskForm()
{
    return elenco();
}

void RegistraMaskForm(TMaskForm *Form)
{
    elenco() << Form;
}

void RimuoviMaskForm(TMaskForm *Form)
{
    elenco().removeAll(Form);
    if (corrente == Form)
        corrente = nullptr;
}

bool EsisteMainForm()
{
    return BusMainForm().Registrato(WM_AFTER_FREE_MASKFORM);
}
