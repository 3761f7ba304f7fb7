// Every value list of the sections' masks has its values: entering a list field, the mask says
// "Doppio click per selezionare" over the values its module gives; a list field whose module
// gives none would offer nothing to pick.

#include "quadriprova.h"

#include "sections/core/moduli/tabellaquadri.h"

#include "masks/core/definizione/tipiinput.h"

namespace {

class DbElenchiMaschere : public TProvaQuadroDb {};

} // namespace

TEST_F(DbElenchiMaschere, OgniElencoHaLeSueVoci)
{
    QStringList vuoti;
    int elenchi = 0;
    for (const TDescrittoreQuadro &d : DescrittoriQuadri()) {
        if (!d.Modulo)
            continue;
        TMaskFormCorrente precedente{false};
        TMaskForm form(IsTabellaElementi(d.Numero) ? tqElementi : tqSingolo);
        form.SetCurrIdRes(d.Numero);
        form.SetCurrNomeTabella(GetNomeTabellaRes(d.Numero));
        form.SetRicalcolo(true);
        form.CostruisciMaschera();
        form.SetCurrKey1(PrgConf.CurrDich.CodFiscEsteso);
        TCampiMaskForm campi;
        const std::unique_ptr<TModuloQuadro> modulo = d.Modulo();
        modulo->ImpostaCampi(&campi);
        modulo->GestisciEvento(MSG_INIT_MASK_FORM, 0, 0);
        modulo->GestisciEvento(MSG_AFTER_INIT_MASK_FORM, 0, 0);
        for (TMaskObj *campo : form.Maschera().CampiInOrdine()) {
            if (!IsTipoLista(campo->TipoInput()) || campo->IdMask() == 0)
                continue;
            // a field the user cannot reach or change offers no choice
            if (!campo->Visible() || campo->ResInfoData().SolaLettura || modulo->GestisciEvento(MSG_ON_ENTER, campo->IdMask(), 0) == 1)
                continue;
            ++elenchi;
            if (campo->GetCountComboBox() == 0)
                vuoti << QStringLiteral("%1 %2 %3").arg(d.Sigla).arg(campo->IdMask()).arg(campo->NomeCampo());
        }
    }
    EXPECT_GT(elenchi, 100);
    EXPECT_EQ(vuoti, QStringList()) << vuoti.join(u'\n').toStdString();
    host.Mostrati.clear();
}
