// Section RQ on its real mask: the tax of 19 per cent on the base of RQ24 (in cents, as its field
// keeps it) and the amount due never above it. Both backends.

#include "quadriprova.h"

#include "sections/core/quadri/quadrorq.h"

#include "app/core/servizi/serviziquadri.h"

namespace {

class DbQuadroRQ : public TProvaQuadroDb {};

TEST_F(DbQuadroRQ, ImpostaDel19PerCentoETetto)
{
    const struct {
        const char *Nome, *Base1, *Base2, *Dovuta;
        const char *Totale, *Imposta, *DovutaAttesa;
    } casi[] = {
        {"oltre l'imposta scende all'imposta", "600", "400", "250", "1000", "190", "190"},
        {"sotto l'imposta resta", "600", "400", "150", "1000", "190", "150"},
        {"uguale all'imposta resta", "600", "400", "190", "1000", "190", "190"},
        {"l'imposta in centesimi, come il campo la tiene", "100,50", "0", "", "100,5", "19,1", "0"},
        {"base vuota: imposta e dovuto a 0", "", "", "80", "0", "0", "0"},
    };
    for (const auto &caso : casi) {
        TModuloSuMaschera<TQuadroRQ> rq(QuadroRQ);
        rq.Campi.SetMaskObjAsString(103, QString::fromLatin1(caso.Base1));
        rq.Campi.SetMaskObjAsString(104, QString::fromLatin1(caso.Base2));
        rq.Campi.SetMaskObjAsString(107, QString::fromLatin1(caso.Dovuta));
        rq.Ricalcola();
        EXPECT_EQ(rq.Importo(105), TDecimale::DaTesto(QString::fromLatin1(caso.Totale))) << caso.Nome;
        EXPECT_EQ(rq.Importo(106), TDecimale::DaTesto(QString::fromLatin1(caso.Imposta))) << caso.Nome;
        EXPECT_EQ(rq.Importo(107), TDecimale::DaTesto(QString::fromLatin1(caso.DovutaAttesa))) << caso.Nome;
    }
    EXPECT_TRUE(host.Mostrati.isEmpty()) << host.Testi().join(u'|').toStdString();
}

} // namespace
