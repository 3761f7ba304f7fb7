/*
 * Forwards the three registry-card openers to the callbacks installed by the masks.
 */
#include "foundation/core/servizimaschere.h"

#include "foundation/core/prgconf.h"

namespace {
TServiziMaschere servizi;

bool apri(const std::function<bool()> &maschera)
{
    // Runs before maschera is tested, so an earlier mask's tax code is gone even when nothing
    // opens.
    PrgConf.LastCodFiscMaskForm.clear();
    return maschera ? maschera() : false;
}
} // namespace

void ImpostaServiziMaschere(TServiziMaschere Servizi)
{
    servizi = std::move(Servizi);
}

bool ApriMaskAnagrafica()
{
    return apri(servizi.ApriMaskAnagrafica);
}

bool ApriMaskAnagraficaDichiarante()
{
    return apri(servizi.ApriMaskAnagraficaDichiarante);
}

bool ApriMaskAnagraficaAltriDati()
{
    return apri(servizi.ApriMaskAnagraficaAltriDati);
}
