#include "sections/core/quadri/quadrorm.h"

#include "database/core/definizioni/resinfo.h"
#include "database/core/sql/accessodati.h"
#include "foundation/core/configurazione/descrittoreedizione.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/valori/arrotondamento.h"

#include <algorithm>

namespace {

const TRegistrazioneModulo<TQuadroRM> registrazioneRM;

// The substitute taxes on capital income of the stored rows that meet the condition, each worked out
// from its amount and rate as the module does (in whole euros), whatever the row last held.
TDecimale impostePerModuli(const TLetturaQuadri &Lettura, const TCondizioneQuadro<campi::rm::Quadro> &Condizione)
{
    using namespace campi::rm;
    TDecimale totale;
    for (const auto &r : Lettura.Righe(Condizione, ImportoRigo19Col1, PercentualeRigo19Col1, ImportoRigo19Col2, PercentualeRigo19Col2))
        totale += ArrotondaEuro(r[ImportoRigo19Col1] * r[PercentualeRigo19Col1] / 100) +
                  ArrotondaEuro(r[ImportoRigo19Col2] * r[PercentualeRigo19Col2] / 100);
    return totale;
}

template <class Q, std::size_t N>
bool unoDi(int IdMask, const std::array<TCampoQuadro<Q, QString>, N> &Campi)
{
    return std::any_of(Campi.begin(), Campi.end(), [IdMask](const auto &c) { return c.Id == IdMask; });
}

} // namespace

bool TQuadroRM::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    using namespace campi::rm;
    if (Modo != TModoCampo::Entrata)
        return false;
    auto c = Campi();
    const TIdCampo<Quadro> campo{IdMask};
    if (unoDi(IdMask, CodiciRighi)) {
        c.Lista(campo, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}, {"F", ""}, {"G", ""}});
    } else if (unoDi(IdMask, AnniRighi)) {
        // the tax period (the year before the edition's) and the fourteen years before it
        c.SvuotaLista(campo);
        for (int anno = AnnoEdizione - 1; anno >= AnnoEdizione - 15; --anno)
            c.AggiungiVoce(campo, QString::number(anno), QString());
    } else if (IdMask == CodiceRigo17.Id || IdMask == CodiceRigo18.Id) {
        c.Lista(campo, {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}, {"F", ""}, {"G", ""}, {"H", ""}});
    }
    return false;
}

void TQuadroRM::Ripresa()
{
    using namespace campi::rm;
    m_altreImposte = TDecimale();
    if (Campi().Elemento() <= 1)
        m_altreImposte = impostePerModuli(Dichiarazione(), Diverso(NumeroModulo, 1));
}

void TQuadroRM::Calcolo()
{
    using namespace campi::rm;
    auto c = Campi();
    // each result is read back from its field, as the field's input kind rounded it
    c.Scrivi(ImpostaRigo19Col1, c[ImportoRigo19Col1] * c[PercentualeRigo19Col1] / 100);
    c.Scrivi(ImpostaRigo19Col2, c[ImportoRigo19Col2] * c[PercentualeRigo19Col2] / 100);
    // the total of every module, on the first
    c.Scrivi(TotaleRigo19, c.Elemento() <= 1 ? c[ImpostaRigo19Col1] + c[ImpostaRigo19Col2] + m_altreImposte : TDecimale());
    c.Scrivi(ImpostaRigo20, c[ImponibileRigo20] * 8 / 100);
    c.Scrivi(ImpostaRigo21, c[ImponibileRigo21] * 8 / 100);
    c.Scrivi(DovutaRigo20, c[ImpostaRigo20] - c[DedottoRigo20]);
    c.Scrivi(DovutaRigo21, c[ImpostaRigo21] - c[DedottoRigo21]);
}

int TQuadroRM::DopoSalvataggio()
{
    // a save or a delete of any module may change the section's totals
    AggiornaTotaleSuPrimoElemento(Campi().Dichiarazione());
    return 0;
}

bool TQuadroRM::AggiornaTotaleSuPrimoElemento(const QString &Chiave)
{
    using namespace campi::rm;
    try {
        const TLetturaQuadri lettura(Chiave);
        const QString tabella = GetNomeTabellaRes(Quadro::Numero);
        return EseguiSQLValori(QStringLiteral("update ") + tabella + QStringLiteral(" set ") + TotaleRigo19.Testo() +
                                   QStringLiteral(" = ? where key1 = ? and key2 = 1"),
                               {QVariant::fromValue(impostePerModuli(lettura, TCondizioneQuadro<Quadro>{})), Chiave}, {tabella},
                               QStringLiteral("Totale del quadro RM"));
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("AggiornaTotaleSuPrimoElemento"), {QStringLiteral("Codice fiscale: ") + Chiave});
        return false;
    }
}
