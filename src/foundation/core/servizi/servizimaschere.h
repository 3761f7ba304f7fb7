#pragma once
// The data-entry masks as the rest of the program reaches them: the registry cards, the shared
// "Attenzione" wait window and the declaration utilities that rebuild the compilation state. The
// masks install the routines when they exist (see servizinondisponibili.h). Until then the
// registry cards of the main window open nothing and answer false, so callers go on as after a
// mask closed unsaved; the wait window is the shared one of the foundation.
//
// A mask that ends with a saved registry card leaves its tax code in PrgConf.LastCodFiscMaskForm
// (cleared when a mask opens).

#include "foundation/core/configurazione/prgconf.h"
#include "foundation/core/valori/codicefiscale.h"

#include <QList>
#include <QString>

#include <QStringList>

#include <functional>

struct TServiziMaschere {
    // Every registry mask opens for the declaration it is given.
    // The central registry card of the declaration (a new card when it is empty).
    std::function<bool(const TPrgConfCurrDich &)> ApriMaskAnagrafica;
    // The registry card (99) and the other registry data (98) of the declaration's real code.
    std::function<bool(const TPrgConfCurrDich &)> ApriMaskAnagraficaDichiarante;
    std::function<bool(const TPrgConfCurrDich &)> ApriMaskAnagraficaAltriDati;
    // The central registry card of PrgConf.Temp.CFModificaAU; the registry's other data (500).
    std::function<bool(const TPrgConfCurrDich &)> ApriMaskAnagraficaSelezione;
    std::function<bool(const TPrgConfCurrDich &)> ApriMaskAnagraficaAltro;
    // The registry's window for a new tax code ("Inserimento nuovo codice fiscale", with the code
    // computed from the personal data): 1 on OK with the code checked and what it gives, 0 when
    // cancelled, -1 when there is no such window.
    std::function<int(TInfoCodiceFiscale &Info)> InputNuovoCodice;
    // The shared modeless wait window captioned "Attenzione" (one window however often shown).
    std::function<void(const QString &Testo)> ApriFormAttenzione;
    std::function<void()> ChiudiFormAttenzione;
    // Compilation state of the previous year (IdRes 3 only): C/R become O, O becomes V, the listed
    // sections V, for every declaration.
    std::function<void(int IdRes, const QList<int> &Quadri)> ImpostaStatoAnnoPrecedente;
    // The state of sections 1..99 of every declaration; of one section (IdRes 3..99).
    std::function<void()> RicostuisciStatusCompleto;
    std::function<void(int IdRes)> RicostuisciStatusCompletoByIdFile;
    // Last year's table of the registry's other data into this year's (IdRes 98 or 500).
    std::function<void(int IdRes)> TrascoAnagraficaAltro;
};

void ImpostaServiziMaschere(TServiziMaschere Servizi);
const TServiziMaschere &ServiziMaschere();
bool ApriMaskAnagrafica(const TPrgConfCurrDich &Dichiarazione);
bool ApriMaskAnagraficaDichiarante(const TPrgConfCurrDich &Dichiarazione);
bool ApriMaskAnagraficaAltriDati(const TPrgConfCurrDich &Dichiarazione);
// The registry's new-code window: 1 on OK, 0 cancelled, -1 when the window is not there.
int InputNuovoCodiceAnagrafica(TInfoCodiceFiscale &Info);
// The "Attenzione" wait window: the masks' one when installed, else the foundation's wait window.
void MostraAttesaAttenzione(const QString &Testo);
void ChiudiAttesaAttenzione();

// The entries of the structure still empty (see serviziinstallati.h).
QStringList VociVuote(const TServiziMaschere &Servizi);
