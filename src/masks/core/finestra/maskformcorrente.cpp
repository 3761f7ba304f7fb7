/*
 * Keeps one shared pointer to the current mask and a list of registered ones; scope objects save
 * and replace the pointer, then consult the list before restoring it.
 */
#include "masks/core/finestra/maskformcorrente.h"

#include "app/core/principale/busfinestra.h"

namespace {

TMaskForm *formAttiva = nullptr;

QList<TMaskForm *> &elenco()
{
    static QList<TMaskForm *> e;
    return e;
}

} // namespace

TMaskForm *MaskFormCorrente()
{
    return formAttiva;
}

void ImpostaMaskFormCorrente(TMaskForm *Form)
{
    formAttiva = Form;
}

// The initializer saves the pointer before the body can clear it.
TMaskFormCorrente::TMaskFormCorrente(bool Azzera) : m_precedente(formAttiva)
{
    if (Azzera)
        formAttiva = nullptr;
}

TMaskFormCorrente::TMaskFormCorrente(TMaskForm *Form) : m_precedente(formAttiva)
{
    formAttiva = Form;
}

TMaskFormCorrente::~TMaskFormCorrente()
{
    // A mask freed meanwhile is never made current again.
    formAttiva = m_precedente && elenco().contains(m_precedente) ? m_precedente : nullptr;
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
    // Removes duplicates too; a scope still holding Form in m_precedente then restores null
    // instead of a dangling pointer.
    elenco().removeAll(Form);
    if (formAttiva == Form)
        formAttiva = nullptr;
}

bool EsisteMainForm()
{
    return BusMainForm().Registrato(WM_AFTER_FREE_MASKFORM);
}
