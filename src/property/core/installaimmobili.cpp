#include "property/core/installaimmobili.h"

#include "app/core/serviziimmobili.h"
#include "foundation/core/prgconf.h"
#include "property/core/calcoloirpeffabbricati.h"
#include "property/core/calcoloirpefterreni.h"
#include "property/core/tabelleirpef.h"
#include "sections/core/calcoliimmobili.h"

void InstallaImmobili()
{
    ImpostaCalcoliImmobili({[] {
                                TImpTer terreni;
                                terreni.Run(PrgConf.CurrDich.CodFiscEsteso);
                                const TTotaliImpTer &t = terreni.Totali();
                                return TTotaliTerreni{t.DominicaleIAP, t.AgrarioIAP, t.DominicaleNonSoggetto};
                            },
                            [] {
                                TImpFab fabbricati;
                                fabbricati.Run(PrgConf.CurrDich.CodFiscEsteso);
                                const TImponibiliFabbricati &f = fabbricati.Totali();
                                return TTotaliFabbricati{f.Imponibile, f.NonSoggetto};
                            }});
    TServiziImmobili &servizi = ServiziImmobili();
    servizi.EseguiCalcoloIrpefTerreni = EseguiCalcoloIrpefTerreni;
    servizi.EseguiCalcoloIrpefFabbricati = EseguiCalcoloIrpefFabbricati;
    servizi.EseguiCalcoloIrpefFabbricatiImpresa = EseguiCalcoloIrpefFabbricatiImpresa;
    servizi.GeneraTabellaImmobiliIrpef = [](int Tipo, const QString &NomeTabellaTemp) {
        return GeneraTabellaImmobiliIrpef(Tipo, NomeTabellaTemp);
    };
}
