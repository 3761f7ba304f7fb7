// Every value list of the land and buildings masks has its values: entering a list field the user
// can change, the module gives the values it takes, so "Doppio click per selezionare" is never
// over an empty list. The IMU rate codes and the main-home deduction codes are those of the
// municipality's rates: with none loaded their lists are empty by right.

#include "provaimmobili.h"

#include "masks/core/definizione/tipiinput.h"
#include "property/core/mascherafabbricati.h"
#include "property/core/mascheraterreni.h"

namespace {

class DbElenchiImmobili : public TProvaImmobiliQuadriDb {};

// The list fields of the mask the user can reach and change that are left without values.
template <class TModulo>
QStringList elenchiVuoti(TModuloSuMaschera<TModulo> &m, const QList<int> &Escludi)
{
    m.Elemento(1);
    m.Evento(MSG_INIT_MASK_FORM);
    m.Evento(MSG_SETUP_CAMPI);
    m.Evento(MSG_DORIPRESA);
    QStringList vuoti;
    for (TMaskObj *campo : m.Maschera.CampiInOrdine()) {
        if (!IsTipoLista(campo->TipoInput()) || campo->IdMask() == 0 || !campo->Visible() || campo->ResInfoData().SolaLettura ||
            m.Evento(MSG_ON_ENTER, campo->IdMask()) == 1 || Escludi.contains(campo->IdMask()))
            continue;
        if (campo->GetCountComboBox() == 0)
            vuoti << QStringLiteral("%1 %2").arg(campo->IdMask()).arg(campo->NomeCampo());
    }
    return vuoti;
}

} // namespace

TEST_F(DbElenchiImmobili, OgniElencoHaLeSueVoci)
{
    TModuloSuMaschera<TModuloTerreni> terreni(IdResQuadroTerreni);
    EXPECT_EQ(elenchiVuoti(terreni, {146}), QStringList()) << "terreni";
    TModuloSuMaschera<TModuloFabbricati> fabbricati(IdResQuadroFabbricati);
    // 205 (Fabbricato dell'impresa) is left out: its list comes with the rules of the business building
    EXPECT_EQ(elenchiVuoti(fabbricati, {505, 1525, 205}), QStringList()) << "fabbricati";
    host.Mostrati.clear();
}
