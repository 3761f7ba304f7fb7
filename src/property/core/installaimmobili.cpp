#include "property/core/installaimmobili.h"

#include "app/core/servizi/serviziimmobili.h"
#include "property/core/calcoloirpeffabbricati.h"
#include "property/core/calcoloirpefterreni.h"
#include "property/core/mascherafabbricati.h"
#include "property/core/mascheraterreni.h"
#include "property/core/tabelleirpef.h"
#include "sections/core/calcoli/calcoliimmobili.h"

void InstallaImmobili()
{
    ImpostaCalcoliImmobili({[](const QString &Dichiarazione) {
                                TImpTer terreni;
                                terreni.Run(Dichiarazione);
                                const TTotaliImpTer &t = terreni.Totali();
                                return TTotaliTerreni{t.DominicaleIAP, t.AgrarioIAP, t.DominicaleNonSoggetto,
                                                      t.Dominicale,    t.Agrario,    t.AgrarioNonSoggetto};
                            },
                            [](const QString &Dichiarazione) {
                                TImpFab fabbricati;
                                fabbricati.Run(Dichiarazione);
                                const TImponibiliFabbricati &f = fabbricati.Totali();
                                return TTotaliFabbricati{f.Imponibile, f.NonSoggetto};
                            }});
    TServiziImmobili &servizi = ServiziImmobili();
    servizi.ApriQuadroTerreni = ApriQuadroTerreni;
    servizi.ApriQuadroFabbricati = ApriQuadroFabbricati;
    servizi.RicalcolaFabbricatiDaFileImu = RicalcolaFabbricatiDaFileImu;
    servizi.EseguiCalcoloIrpefTerreni = EseguiCalcoloIrpefTerreni;
    servizi.EseguiCalcoloIrpefFabbricati = EseguiCalcoloIrpefFabbricati;
    servizi.EseguiCalcoloIrpefFabbricatiImpresa = EseguiCalcoloIrpefFabbricatiImpresa;
    servizi.GeneraTabellaImmobiliIrpef = [](int Tipo, const QString &NomeTabellaTemp, const QString &Dichiarazione) {
        return GeneraTabellaImmobiliIrpef(Tipo, NomeTabellaTemp, Dichiarazione);
    };
}
