#include "foundation/core/servizi/servizimaschere.h"

#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/configurazione/prgconf.h"

namespace {
TServiziMaschere servizi;
std::unique_ptr<TWaitForm> formAttenzione;

bool apri(const std::function<bool()> &maschera)
{
    PrgConf.LastCodFiscMaskForm.clear();
    return maschera ? maschera() : false;
}
} // namespace

void ImpostaServiziMaschere(TServiziMaschere Servizi)
{
    servizi = std::move(Servizi);
}

const TServiziMaschere &ServiziMaschere()
{
    return servizi;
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

int InputNuovoCodiceAnagrafica(TInfoCodiceFiscale &Info)
{
    return servizi.InputNuovoCodice ? servizi.InputNuovoCodice(Info) : -1;
}

void MostraAttesaAttenzione(const QString &Testo)
{
    if (servizi.ApriFormAttenzione) {
        servizi.ApriFormAttenzione(Testo);
        return;
    }
    if (formAttenzione) {
        formAttenzione->ImpostaRiga(1, Testo);
        return;
    }
    try {
        formAttenzione = InterfacciaFinestre().NuovaWaitForm();
        formAttenzione->Caption = QStringLiteral("Attenzione");
        formAttenzione->ImpostaRiga(1, Testo);
        formAttenzione->Mostra();
    } catch (...) {
        formAttenzione.reset();
    }
}

void ChiudiAttesaAttenzione()
{
    if (servizi.ChiudiFormAttenzione) {
        servizi.ChiudiFormAttenzione();
        return;
    }
    FreeWaitForm(formAttenzione);
}
