#include "sections/core/quadri/quadrord.h"

#include "sections/core/campi/fr.h"
#include "sections/core/campi/rf.h"
#include "sections/core/campi/rg.h"
#include "sections/core/campi/rs.h"
#include "sections/core/calcoli/campione.h"

#include "database/core/sql/dichiaranti.h"
#include "masks/core/anagrafica/anagraficacentrale.h"

using namespace campi::rd;

namespace {

const TRegistrazioneModulo<TQuadroRD> registrazioneRD;

// The land's value is converted to the animals' measure by this fixed rate, the excess taxed at
// the fixed percentage.
const TDecimale ValoreConversione = TDecimale::DaTesto(QStringLiteral("219.08"));
const TDecimale TassoConversione = TDecimale::DaTesto(QStringLiteral("51.64569"));
const TDecimale PercentualeReddito = TDecimale::DaTesto(QStringLiteral("0.058532"));
const TDecimale QuartoComponente = TDecimale::DaTesto(QStringLiteral("0.25"));
const TDecimale QuotaComponente = TDecimale::DaTesto(QStringLiteral("0.15"));
const TDecimale QuotaPerdite = TDecimale::DaTesto(QStringLiteral("0.8"));

// The last product the form locks while focused: the products of the last five animal pairs
// (2901 ... 2909) are rewritten by the calculation but stay editable.
constexpr int UltimoProdottoBloccato = 1717;

template <std::size_t N>
bool eProdotto(const TProdottoCoefficiente<Quadro> (&Tabella)[N], int IdMask)
{
    for (const auto &p : Tabella)
        if (p.Prodotto.Id == IdMask && IdMask <= UltimoProdottoBloccato)
            return true;
    return false;
}

// Each product field written as its count times its coefficient; the sum of the product fields as
// written.
template <std::size_t N>
TDecimale prodotti(TCampiSezione<Quadro> &c, const TProdottoCoefficiente<Quadro> (&Tabella)[N])
{
    TDecimale totale;
    for (const auto &p : Tabella) {
        c.Scrivi(p.Prodotto, c[p.Quantita] * TDecimale::DaTesto(QLatin1String(p.Coefficiente)));
        totale += c[p.Prodotto];
    }
    return totale;
}

} // namespace

void TQuadroRD::Imposta()
{
    Campi().Visibili({LimiteRigo13}, false);
}

void TQuadroRD::ValoriPredefiniti()
{
    const TSchedaAnagrafica scheda = GetAnagraficaUnica(GetCodFiscReale(Dichiarazione().Chiave()));
    if (scheda.Trovata)
        Campi().ScriviTesto(CodiceAttivita, scheda.Dati.Cod_attivita.trimmed());
}

void TQuadroRD::Ripresa()
{
    namespace fr = campi::fr;
    namespace rf = campi::rf;
    namespace rg = campi::rg;
    namespace rs = campi::rs;
    const TLetturaQuadri d = Dichiarazione();
    m_campione = AbbattimentoReddito(d, QStringLiteral("12"));

    // the ACE of RF and RG: what each deducted, or what the RS row linked to it adds, the larger
    const TDecimale aceRF = d.PrimaRiga(rf::DeduzioneAce)[rf::DeduzioneAce];
    const TDecimale aceRG = d.PrimaRiga(rg::DeduzioneAce)[rg::DeduzioneAce];
    const TDecimale eccedenza = d.PrimaRiga(rs::EccedenzaAce)[rs::EccedenzaAce];
    const TDecimale collegataRF = d.PrimaRiga(Uguale(rs::Collegamento, QStringLiteral("RF")), rs::ImportoAce)[rs::ImportoAce];
    const TDecimale collegataRG = d.PrimaRiga(Uguale(rs::Collegamento, QStringLiteral("RG")), rs::ImportoAce)[rs::ImportoAce];
    m_aceDisponibile = Massimo(eccedenza - Massimo(aceRF, collegataRF) - Massimo(aceRG, collegataRG), 0);

    m_stato = d.PrimaRiga(fr::Situazione)[fr::Situazione];
}

void TQuadroRD::Calcolo()
{
    auto c = Campi();
    const auto v = [&c](TCampoQuadro<Quadro, TDecimale> Campo) { return c[Campo]; };

    c.Scrivi(TotaleTerreni, prodotti(c, Terreni));
    c.Scrivi(TotaleAllevamenti, prodotti(c, Allevamenti));
    c.Scrivi(ValoreAllevamenti, v(TotaleAllevamenti));
    c.Scrivi(ValoreTerreni, TDecimale::MoltiplicaDividi(v(TotaleTerreni), ValoreConversione, TassoConversione));
    c.Scrivi(Eccedenza, Massimo(v(ValoreAllevamenti) - v(ValoreTerreni), 0));
    c.Scrivi(RedditoAllevamento, v(Eccedenza) * PercentualeReddito);

    c.Scrivi(Rigo11Colonna3, v(Rigo11Colonna1) - 2 * v(Rigo11Colonna2));
    c.Scrivi(Rigo11Colonna5, v(Rigo11Colonna2) > 0
                                 ? TDecimale::MoltiplicaDividi(v(Rigo11Colonna3), v(Rigo11Colonna4), v(Rigo11Colonna2))
                                 : TDecimale());
    c.Scrivi(AltriComponenti, QuartoComponente * v(Rigo12Colonna3) + QuotaComponente * v(Rigo12Colonna1) +
                                  QuartoComponente * v(Rigo12Colonna2) + QuartoComponente * v(Rigo12Colonna5) +
                                  QuartoComponente * v(Rigo12Colonna4));
    c.Scrivi(RedditoLordo, v(RedditoAllevamento) + v(Rigo11Colonna5) + v(AltriComponenti));

    // RD13 col. 2 within its ceiling (the hidden field), then within the income
    if (v(Rigo13Colonna2) > v(LimiteRigo13))
        c.Scrivi(Rigo13Colonna2, v(LimiteRigo13));
    if (v(Rigo13Colonna2) > v(RedditoLordo))
        c.Scrivi(Rigo13Colonna2, v(RedditoLordo));
    c.Scrivi(RedditoNetto, v(RedditoLordo) - v(Rigo13Colonna2) - m_campione);

    // Previous losses: 80 per cent of the income left after the losses of col. 1, all of it for a
    // company in state "3"; the other losses within what remains.
    const TDecimale base = v(RedditoNetto) - v(Perdite);
    const TDecimale tetto = Massimo(m_stato == QLatin1String("3") ? base : base * QuotaPerdite, 0);
    if (v(PerditePregresse) > tetto)
        c.Scrivi(PerditePregresse, tetto);
    const TDecimale residuo = Massimo(v(RedditoNetto) - v(Perdite) - v(PerditePregresse), 0);
    if (v(AltrePerdite) > residuo)
        c.Scrivi(AltrePerdite, residuo);
    c.Scrivi(TotalePerdite, v(Perdite) + v(PerditePregresse) + v(AltrePerdite));

    // ACE within the income net of the losses; without an income the stored deduction stays
    if (v(RedditoNetto) > 0)
        c.Scrivi(DeduzioneAce, Minimo(m_aceDisponibile, v(RedditoNetto) - v(TotalePerdite)));
    c.Scrivi(Reddito, v(RedditoNetto) - v(TotalePerdite) - v(DeduzioneAce));
    c.Scrivi(DeduzioneAce, Massimo(v(DeduzioneAce), 0));
    c.Scrivi(Reddito, Massimo(v(Reddito), 0));
}

bool TQuadroRD::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    if (Modo != TModoCampo::Entrata)
        return false;
    // the computed fields stay read-only while focused
    const std::initializer_list<TIdCampo<Quadro>> calcolati = {Rigo11Colonna5,    TotaleTerreni, TotaleAllevamenti, ValoreAllevamenti,
                                                                ValoreTerreni,     Eccedenza,     RedditoAllevamento};
    for (const TIdCampo<Quadro> &campo : calcolati)
        if (campo.Id == IdMask)
            return true;
    return eProdotto(Terreni, IdMask) || eProdotto(Allevamenti, IdMask);
}
