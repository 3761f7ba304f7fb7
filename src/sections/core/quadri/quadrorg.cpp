/*
 * Builds the simplified-accounting income from the form's fields: components are totalled, their
 * difference is held to the floor, then adjusted, reduced by losses and ACE, and finally passed to
 * the CFC step. RipresaSezione prepares m_campione, m_eccedenzaAce and m_stato, which Calcolo
 * reads without reloading them. Calcolo writes each intermediate figure to its field and reads it
 * back further down, so its steps cannot be reordered freely. CampoSezione supplies limits and
 * lists and marks some of the computed fields read-only.
 */
#include "sections/core/quadri/quadrorg.h"

#include "sections/core/campi/cp.h"
#include "sections/core/campi/fr.h"
#include "sections/core/campi/rf.h"
#include "sections/core/campi/rs.h"
#include "sections/core/calcoli/campione.h"

#include <algorithm>

using namespace campi::rg;

namespace {

const TRegistrazioneModulo<TQuadroRG> registrazioneRG;

} // namespace

TQuadroRG::TQuadroRG() = default;

void TQuadroRG::ValoriPredefiniti()
{
    TModuloImpresa::ValoriPredefiniti();
    // Hidden fields still count: both are added into TotalePositivi, so an amount held in them
    // keeps affecting the income.
    Campi().Visibili({Rigo8, Rigo9}, false);
}

// The RF deduction is subtracted so that the same RS excess is not deducted twice: 1,000 in RS
// with 700 taken by RF leaves 300, and the result stops at zero.
void TQuadroRG::RipresaSezione()
{
    const TLetturaQuadri d = Dichiarazione();
    m_campione = AbbattimentoReddito(d, QStringLiteral("11"));
    // the ACE excess of RS, less what RF took
    m_eccedenzaAce = Massimo(d.Somma(campi::rs::EccedenzaAce) - d.Somma(campi::rf::DeduzioneAce), 0);
    m_impresa.Ripresa(CampiModulo(), d);
    m_stato = d.PrimaRiga(campi::fr::Situazione)[campi::fr::Situazione];
}

void TQuadroRG::Calcolo()
{
    auto c = Campi();
    const auto v = [&c](TCampoQuadro<Quadro, TDecimale> Campo) { return c[Campo]; };

    const TDecimale ricavi = v(Ricavi1) + v(Ricavi2) + v(Ricavi3) + v(Ricavi4);
    // The four parts set a lower bound for Ricavi: with parts worth 900, a typed 1,000 stays and a
    // typed 800 becomes 900.
    if (!(ricavi < v(Ricavi)))
        c.Scrivi(Ricavi, ricavi);
    c.Scrivi(Rigo4Colonna3, v(Rigo4Colonna1) + v(Rigo4Colonna2));
    TDecimale negativi, positivi;
    for (const auto &importo : ImportiNegativi)
        negativi += v(importo);
    c.Scrivi(TotaleAltriNegativi, negativi);
    for (const auto &importo : ImportiPositivi)
        positivi += v(importo);
    c.Scrivi(TotaleAltriPositivi, positivi);
    if (v(Rigo6Colonna2) < v(Rigo6Colonna1))
        c.Scrivi(Rigo6Colonna2, v(Rigo6Colonna1));
    c.Scrivi(TotalePositivi, v(Ricavi) + v(Rigo3) + v(Rigo4Colonna3) + v(Rigo6Colonna2) + v(Rigo7) + v(Rigo8) + v(Rigo9) +
                                 v(TotaleAltriPositivi) + v(Rigo11));
    c.Scrivi(Rigo20Colonna8, v(Rigo20Colonna6) + v(Rigo20Colonna7) + v(Rigo20Colonna2) + v(Rigo20Colonna1) + v(Rigo20Colonna3) +
                                 v(Rigo20Colonna4) + v(Rigo20Colonna5));
    c.Scrivi(Rigo13Colonna4, v(Rigo13Colonna1) + v(Rigo13Colonna2) + v(Rigo13Colonna3));
    c.Scrivi(TotaleNegativi, v(Rigo13Colonna4) + v(Rigo14) + v(Rigo15) + v(Rigo16) + v(Rigo17) + v(Rigo18) + v(Rigo19) +
                                 v(TotaleAltriNegativi) + v(Rigo20Colonna8));
    c.Scrivi(Differenza, v(TotalePositivi) - v(TotaleNegativi));

    // the floor amount
    const TDecimale minimo = v(RedditoMinimo);
    c.Scrivi(RedditoOPerdita, v(Differenza) - v(ImportoSottratto));
    if (minimo > v(RedditoOPerdita) && !minimo.IsZero())
        c.Scrivi(RedditoOPerdita, minimo);
    // Example with a floor of 300, Differenza 1,000 and ImportoSottratto 900: the income of 100
    // has been raised to 300, and the residue is 900 - (1,000 - 300) = 200, the part the floor
    // kept from being used. Without a floor it stays zero.
    c.Scrivi(ResiduoSottratto, TDecimale());
    if (minimo > 0)
        c.Scrivi(ResiduoSottratto, v(ImportoSottratto) - (v(Differenza) - v(RedditoOPerdita)));

    const TDecimale reddito = v(RedditoOPerdita);
    if (reddito < 0)
        c.Scrivi(LimitatoReddito, TDecimale());
    if (reddito < v(LimitatoReddito))
        c.Scrivi(LimitatoReddito, reddito);
    // Needed after the two tests above: with an income of -500 the first writes zero and the
    // second, finding -500 below zero, writes -500. The same happens to LimitatoPerdita below when
    // the income is positive.
    c.Scrivi(LimitatoReddito, Massimo(v(LimitatoReddito), 0));
    if (reddito > 0)
        c.Scrivi(LimitatoPerdita, TDecimale());
    if (-reddito < v(LimitatoPerdita))
        c.Scrivi(LimitatoPerdita, -reddito);
    c.Scrivi(LimitatoPerdita, Massimo(v(LimitatoPerdita), 0));

    // the agreed income of the biennial agreement replaces the computed one
    namespace cp = campi::cp;
    const TRigaQuadro<cp::Quadro> concordato = Dichiarazione().PrimaRiga(cp::RedditoConcordato, cp::RedditoNonCoperto, cp::RedditoDichiarato);
    if (concordato[cp::RedditoConcordato] > 0 || concordato[cp::RedditoNonCoperto] > 0) {
        c.Scrivi(RedditoRettificato, concordato[cp::RedditoDichiarato]);
    } else {
        const TDecimale x = reddito - v(LimitatoReddito) + v(LimitatoPerdita);
        // The floor is applied before the reduction, so the result may lie below it: with x at
        // 200, a floor of 300 and a reduction of 50, 250 is written. With a zero floor x stands
        // even when negative.
        c.Scrivi(RedditoRettificato, (minimo.IsZero() || minimo < x ? x : minimo) - m_campione);
    }
    const TDecimale rettificato = v(RedditoRettificato);

    // Previous losses within their ceiling.
    LimitaPerditePregresse("RG32", Perdite3, Perdite1, Perdite2, rettificato, reddito - v(LimitatoReddito), minimo, m_stato);

    // the tick excludes the three amounts, and any of them empties the tick
    if (c.Testo(CasellaEsclusiva) == QLatin1String("X")) {
        c.Scrivi(Alternativo1, TDecimale());
        c.Scrivi(Alternativo2, TDecimale());
        c.Scrivi(Alternativo3, TDecimale());
    }
    // Tested after the tick has zeroed the amounts, so the tick wins when both are present.
    if (!v(Alternativo1).IsZero() || !v(Alternativo2).IsZero() || !v(Alternativo3).IsZero())
        c.Svuota(CasellaEsclusiva);

    c.Scrivi(TotalePerdite, v(Perdite1) + v(Perdite2) + v(Perdite3));
    // With an excess of 500, an adjusted income of 900 and losses of 600 the deduction is 300;
    // when the losses use up the income it is zero.
    c.Scrivi(DeduzioneAce, Massimo(Minimo(m_eccedenzaAce, rettificato - v(TotalePerdite)), 0));
    c.Scrivi(Reddito, rettificato > 0 ? rettificato - v(TotalePerdite) - v(DeduzioneAce) : rettificato);

    // controlled foreign companies: their loss, against the income just computed
    const TDecimale cfc = v(CFC1) + v(CFC2) + v(CFC3) + v(CFC4) + v(CFC5);
    if (cfc < 0)
        c.Scrivi(PerditaCFC, -cfc);
    UsaPerditaCFC(PerditaCFC, UlteriorePerdita, AbilitaUlteriorePerdita, Reddito, PerditaUtilizzata, PerditaResidua);
}

bool TQuadroRG::CampoSezione(int IdMask, int, TModoCampo Modo)
{
    auto c = Campi();
    const TIdCampo<Quadro> campo{IdMask};

    // Placed ahead of the mode test so that the limit is renewed on whatever event reaches this
    // field.
    if (IdMask == ImportoPerditaResidua.Id) {
        c.Limiti(ImportoPerditaResidua, QStringLiteral("0"), c[PerditaResidua].Testo());
        return false;
    }
    if (Modo != TModoCampo::Entrata)
        return false;
    if (IdMask == Rigo4Colonna3.Id || IdMask == Rigo13Colonna4.Id || IdMask == TotaleAltriNegativi.Id || IdMask == PerditaCFC.Id)
        return true;
    if (TraCampi(CodiciPositivi, IdMask)) {
        c.ListaIstruzioni(campo, AltriComponentiPositivi, QStringLiteral("Rigo RG10"));
        return false;
    }
    if (TraCampi(CodiciNegativi, IdMask)) {
        c.ListaIstruzioni(campo, AltriComponentiNegativi, QStringLiteral("Rigo RG22"));
        return false;
    }
    if (IdMask == CodiceCFC.Id) {
        c.Lista(CodiceCFC,
                {{"1", "in caso di mancata presentazione dell’istanza di interpello e sussistenza delle condizioni per la "
                       "disapplicazione della disciplina CFC"},
                 {"2", "in caso di presentazione dell’istanza di interpello, in assenza di risposta favorevole, e sussistenza "
                       "delle condizioni per la disapplicazione della disciplina CFC"}});
        return false;
    }
    if (IdMask == CasellaEsclusiva.Id) {
        // The value offered must be the one Calcolo compares with, or choosing it would leave the
        // three amounts in place.
        c.Lista(CasellaEsclusiva, {{"X", ""}});
        return false;
    }
    if (IdMask == CodiceCFC167.Id) {
        c.Lista(CodiceCFC167, {{"1", "nel caso di cui al comma 5, lett. a), art. 167 del TUIR;"},
                               {"2", "nel caso di cui al comma 5, lett. b), art. 167 del TUIR;"},
                               {"3", "nel caso di cui al comma 8-ter, art. 167 del TUIR."}});
        return false;
    }
    return false;
}
