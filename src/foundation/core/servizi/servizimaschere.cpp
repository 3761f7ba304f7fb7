/*
 * Holds the callbacks installed by the masks and forwards calls to them, with a neutral answer
 * where one is empty. The three card openers go through apri, which resets
 * PrgConf.LastCodFiscMaskForm. The wait window has two routes: the installed callbacks, or a
 * window kept here in formAttenzione from the first MostraAttesaAttenzione until
 * ChiudiAttesaAttenzione.
 */
#include "foundation/core/servizi/servizimaschere.h"

#include "foundation/core/finestre/avanzamento.h"
#include "foundation/core/finestre/finestre.h"
#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/servizi/serviziinstallati.h"

namespace {
TServiziMaschere serviziMaschere;
std::unique_ptr<TWaitForm> formAttenzione;

bool apri(const std::function<bool(const TPrgConfCurrDich &)> &maschera, const TPrgConfCurrDich &Dichiarazione)
{
    // Cleared before maschera is tested, so a caller does not read an earlier card's tax code even
    // when nothing opens.
    PrgConf.LastCodFiscMaskForm.clear();
    return maschera ? maschera(Dichiarazione) : false;
}
} // namespace

void ImpostaServiziMaschere(TServiziMaschere Servizi)
{
    serviziMaschere = std::move(Servizi);
}

const TServiziMaschere &ServiziMaschere()
{
    return serviziMaschere;
}

bool ApriMaskAnagrafica(const TPrgConfCurrDich &Dichiarazione)
{
    return apri(serviziMaschere.ApriMaskAnagrafica, Dichiarazione);
}

bool ApriMaskAnagraficaDichiarante(const TPrgConfCurrDich &Dichiarazione)
{
    return apri(serviziMaschere.ApriMaskAnagraficaDichiarante, Dichiarazione);
}

bool ApriMaskAnagraficaAltriDati(const TPrgConfCurrDich &Dichiarazione)
{
    return apri(serviziMaschere.ApriMaskAnagraficaAltriDati, Dichiarazione);
}

int InputNuovoCodiceAnagrafica(TInfoCodiceFiscale &Info)
{
    return serviziMaschere.InputNuovoCodice ? serviziMaschere.InputNuovoCodice(Info) : -1;
}

void MostraAttesaAttenzione(const QString &Testo)
{
    // Showing and closing each test their own entry: install both or neither, or a window opened
    // by one route would be closed by the other.
    if (serviziMaschere.ApriFormAttenzione) {
        serviziMaschere.ApriFormAttenzione(Testo);
        return;
    }
    // A repeated call only rewrites row 1 of the open window, so one close is enough.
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
        // A failure at any step drops the half-built window and goes no further; the next call
        // finds formAttenzione null and starts afresh.
        formAttenzione.reset();
    }
}

void ChiudiAttesaAttenzione()
{
    if (serviziMaschere.ChiudiFormAttenzione) {
        serviziMaschere.ChiudiFormAttenzione();
        return;
    }
    FreeWaitForm(formAttenzione);
}

QStringList VociVuote(const TServiziMaschere &Servizi)
{
    // Only the size is compared, so raise the number together with adding the VOCE_SERVIZIO line
    // below.
    static_assert(ContaVoci<TServiziMaschere>(12), "a new entry of TServiziMaschere is listed here");
    return TVociServizio(QStringLiteral("ServiziMaschere"))
        .VOCE_SERVIZIO(Servizi, ApriMaskAnagrafica)
        .VOCE_SERVIZIO(Servizi, ApriMaskAnagraficaDichiarante)
        .VOCE_SERVIZIO(Servizi, ApriMaskAnagraficaAltriDati)
        .VOCE_SERVIZIO(Servizi, ApriMaskAnagraficaSelezione)
        .VOCE_SERVIZIO(Servizi, ApriMaskAnagraficaAltro)
        .VOCE_SERVIZIO(Servizi, InputNuovoCodice)
        .VOCE_SERVIZIO(Servizi, ApriFormAttenzione)
        .VOCE_SERVIZIO(Servizi, ChiudiFormAttenzione)
        .VOCE_SERVIZIO(Servizi, ImpostaStatoAnnoPrecedente)
        .VOCE_SERVIZIO(Servizi, RicostuisciStatusCompleto)
        .VOCE_SERVIZIO(Servizi, RicostuisciStatusCompletoByIdFile)
        .VOCE_SERVIZIO(Servizi, TrascoAnagraficaAltro)
        .Vuote();
}
