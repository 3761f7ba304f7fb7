#include "sections/core/quadri/quadrorf.h"

#include "sections/core/campi/cp.h"
#include "sections/core/campi/fr.h"
#include "sections/core/campi/rs.h"
#include "sections/core/calcoli/campione.h"

#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/accessodati.h"
#include "database/core/sql/campi.h"
#include "masks/core/definizione/regoleinput.h"

#include <algorithm>

using namespace campi::rf;

namespace {

const TRegistrazioneModulo<TQuadroRF> registrazioneRF;

const QString TestoDaRS = QStringLiteral("Importo recuperato dal quadro RS (Flag RF)");
const QString TestoCasella = QStringLiteral("Barrare la casella per modificare l'importo riportato");

template <std::size_t N>
bool contiene(const int (&Codici)[N], int Codice)
{
    return std::find(std::begin(Codici), std::end(Codici), Codice) != std::end(Codici);
}

} // namespace

TQuadroRF::TQuadroRF() = default;

void TQuadroRF::Imposta()
{
    TModuloImpresa::Imposta();
    Campi().Bottone(Rigo11, VK_F5, QStringLiteral("Ripresa da quadro fabbricati"));
}

void TQuadroRF::RipresaSezione()
{
    const TLetturaQuadri d = Dichiarazione();
    m_campione = AbbattimentoReddito(d, QStringLiteral("10"));
    m_stato = d.PrimaRiga(campi::fr::Situazione)[campi::fr::Situazione];
    m_eccedenzaAce = d.Somma(campi::rs::EccedenzaAce);
    m_impresa.Ripresa(TModuloQuadro::Campi(), d);

    auto c = Campi();
    // the RS row linked to this section: its increases and decreases, unless the user took them over
    namespace rs = campi::rs;
    const TRigaQuadro<rs::Quadro> collegata = d.PrimaRiga(Uguale(rs::Collegamento, QStringLiteral("RF")), rs::AumentoCollegato,
                                                          rs::AumentoCollegatoParte, rs::DiminuzioneCollegata,
                                                          rs::DiminuzioneCollegataParte);
    if (c.Vuoto(ModificaRigo7)) {
        c.Scrivi(Rigo7Colonna1, collegata[rs::AumentoCollegatoParte]);
        c.Scrivi(Rigo7Colonna2, collegata[rs::AumentoCollegato] + collegata[rs::AumentoCollegatoParte]);
    }
    if (c.Vuoto(ModificaRigo33)) {
        c.Scrivi(Rigo33Colonna2, collegata[rs::DiminuzioneCollegata] + collegata[rs::DiminuzioneCollegataParte]);
        c.Scrivi(Rigo33Colonna1, collegata[rs::DiminuzioneCollegataParte]);
    }
}

void TQuadroRF::Calcolo()
{
    auto c = Campi();
    // Reads the field at the moment of the call, so it sees what an earlier Scrivi has just put
    // there. The order of the whole method rests on this: a write moved below a line that reads it
    // would leave that line with the previous value.
    const auto v = [&c](TCampoQuadro<Quadro, TDecimale> Campo) { return c[Campo]; };

    // A profit empties the loss because both enter Risultato, where Perdita is a positive amount
    // that is subtracted.
    if (v(Utile) > 0)
        c.Scrivi(Perdita, TDecimale());
    c.Scrivi(Rigo6Colonna4, v(Rigo6Colonna1) + v(Rigo6Colonna2) + v(Rigo6Colonna3));
    c.Scrivi(Rigo13Colonna3, v(Rigo13Colonna1) + v(Rigo13Colonna2));
    TDecimale altriAumenti;
    for (const auto &importo : ImportiAumento)
        altriAumenti += v(importo);
    c.Scrivi(TotaleAltreAumento, altriAumenti);

    // controlled foreign companies: their loss, when they give one
    const TDecimale cfc = v(Rigo67Colonna2) + v(Rigo67Colonna3) + v(Rigo67Colonna4) + v(Rigo67Colonna5) + v(Rigo67Colonna6);
    if (cfc < 0)
        c.Scrivi(Rigo67Colonna7, -cfc);

    c.Scrivi(Rigo24Colonna3, v(Rigo24Colonna1) + v(Rigo24Colonna2));
    if (v(Rigo18Colonna1) > v(Rigo18Colonna2))
        c.Scrivi(Rigo18Colonna2, v(Rigo18Colonna1));
    if (v(Rigo19Colonna1) > v(Rigo19Colonna2))
        c.Scrivi(Rigo19Colonna2, v(Rigo19Colonna1));
    // the part taken over from RS is never more than the amount (also when the amount was typed)
    if (v(Rigo7Colonna2) < v(Rigo7Colonna1))
        c.Scrivi(Rigo7Colonna1, v(Rigo7Colonna2));
    // The sum of columns 1 and 2 is a lower bound for column 3, not its value: with 100 and 50, a
    // typed 120 becomes 150 while a typed 200 stays. Rigo27Colonna3 follows the same rule.
    if (!(v(Rigo22Colonna3) > v(Rigo22Colonna1) + v(Rigo22Colonna2)))
        c.Scrivi(Rigo22Colonna3, v(Rigo22Colonna1) + v(Rigo22Colonna2));
    if (v(Rigo27Colonna3) < v(Rigo27Colonna1) + v(Rigo27Colonna2))
        c.Scrivi(Rigo27Colonna3, v(Rigo27Colonna1) + v(Rigo27Colonna2));
    c.Scrivi(Rigo21Colonna3, v(Rigo21Colonna1) + v(Rigo21Colonna2));
    // Where a line has several columns only the one holding the whole amount is added, so the
    // adjustments above must come first; adding the partial columns too would count them twice.
    c.Scrivi(TotaleAumenti, v(Rigo7Colonna2) + v(Rigo8) + v(Rigo9) + v(Rigo10) + v(Rigo11) + v(Rigo12) + v(Rigo13Colonna3) +
                                v(Rigo14) + v(Rigo15) + v(Rigo16) + v(Rigo17) + v(Rigo18Colonna2) + v(Rigo19Colonna2) + v(Rigo20) +
                                v(Rigo21Colonna3) + v(Rigo22Colonna3) + v(Rigo23) + v(Rigo24Colonna3) + v(Rigo27Colonna3) +
                                v(Rigo25) + v(Rigo26) + v(TotaleAltreAumento));

    TDecimale altreDiminuzioni;
    for (const auto &importo : ImportiDiminuzione)
        altreDiminuzioni += v(importo);
    c.Scrivi(TotaleAltreDiminuzione, altreDiminuzioni);
    const TDecimale limite38 = TDecimale::MoltiplicaDividi(v(Rigo22Colonna2), 3, 4);
    if (v(Rigo38Colonna1) > limite38)
        c.Scrivi(Rigo38Colonna1, limite38);
    if (v(Rigo37Colonna2) < v(Rigo37Colonna1))
        c.Scrivi(Rigo37Colonna2, v(Rigo37Colonna1));
    if (v(Rigo42Colonna1) > v(Rigo42Colonna2))
        c.Scrivi(Rigo42Colonna2, v(Rigo42Colonna1));
    c.Scrivi(Rigo46Colonna6, v(Rigo46Colonna1) + v(Rigo46Colonna2) + v(Rigo46Colonna3) + v(Rigo46Colonna4) + v(Rigo46Colonna5));
    c.Scrivi(TotaleDiminuzioni, v(Rigo33Colonna2) + v(Rigo34) + v(Rigo35) + v(Rigo36) + v(Rigo37Colonna2) + v(Rigo38Colonna2) +
                                    v(Rigo39) + v(Rigo40) + v(Rigo41) + v(Rigo43) + v(Rigo44) + v(Rigo42Colonna2) + v(Rigo45) +
                                    v(TotaleAltreDiminuzione) + v(Rigo46Colonna6));

    c.Scrivi(Risultato, v(Utile) - v(Perdita) + v(Rigo6Colonna4) + v(TotaleAumenti) - v(TotaleDiminuzioni));

    // the floor amount
    const TDecimale minimo = v(RedditoMinimo);
    // Example with a floor of 300, Risultato 1,000, column 1 empty and 1,200 in column 2: column 1
    // becomes 300, the income is 1,000 + 300 - 1,200 = 100 and is raised to 300, and column 3
    // receives the 200 of column 2 that the floor left unused.
    if (minimo > v(Rigo59Colonna1))
        c.Scrivi(Rigo59Colonna1, minimo);
    c.Scrivi(RedditoOPerdita, v(Risultato) + v(Rigo59Colonna1) - v(Rigo59Colonna2));
    // Without the zero test an absent floor would lift a loss to zero.
    if (minimo > v(RedditoOPerdita) && !minimo.IsZero())
        c.Scrivi(RedditoOPerdita, minimo);
    c.Scrivi(Rigo59Colonna3, TDecimale());
    if (minimo > 0)
        c.Scrivi(Rigo59Colonna3, v(Rigo59Colonna2) - (v(Risultato) + v(Rigo59Colonna1) - v(RedditoOPerdita)));

    const TDecimale reddito = v(RedditoOPerdita);
    if (reddito < v(Rigo61))
        c.Scrivi(Rigo61, reddito);
    if (reddito < 0)
        c.Scrivi(Rigo61, TDecimale());
    if (-reddito < v(Rigo62))
        c.Scrivi(Rigo62, -reddito);
    if (reddito > 0)
        c.Scrivi(Rigo62, TDecimale());

    // the agreed income of the biennial agreement replaces the computed one
    namespace cp = campi::cp;
    const TRigaQuadro<cp::Quadro> concordato = Dichiarazione().PrimaRiga(cp::RedditoConcordato, cp::RedditoNonCoperto, cp::RedditoDichiarato);
    if (concordato[cp::RedditoConcordato] > 0 || concordato[cp::RedditoNonCoperto] > 0)
        c.Scrivi(RedditoRettificato, concordato[cp::RedditoDichiarato]);
    else if (reddito > 0)
        c.Scrivi(RedditoRettificato, reddito - v(Rigo61) - m_campione);
    else
        c.Scrivi(RedditoRettificato, reddito + v(Rigo62) - m_campione);
    const TDecimale rettificato = v(RedditoRettificato);

    // Losses within their ceilings, and only then their total, so that the total and the income
    // below see the capped amounts.
    LimitaPerditePregresse("RF64", Rigo64Colonna1, Rigo64Colonna2, Rigo64Colonna3, rettificato, reddito - v(Rigo61), minimo, m_stato);
    c.Scrivi(TotalePerdite, v(Rigo64Colonna1) + v(Rigo64Colonna2) + v(Rigo64Colonna3));
    const TDecimale perdite = v(TotalePerdite);

    // ACE: what RS leaves, within the income net of the losses
    TDecimale ace = m_eccedenzaAce;
    if (perdite > 0 && perdite < ace)
        ace = perdite;
    if (rettificato - perdite < ace)
        ace = rettificato - perdite;
    // A negative remainder means no deduction: with no losses and an adjusted income of -200, ace
    // has been lowered to -200 and zero is written.
    c.Scrivi(DeduzioneAce, Massimo(ace, 0));

    // A negative income passes through unchanged, since losses and ACE are subtracted only from
    // one that is not negative.
    c.Scrivi(Reddito, rettificato >= 0 ? rettificato - perdite - v(DeduzioneAce) : rettificato);

    UsaPerditaCFC(Rigo67Colonna7, Rigo67Colonna8, AbilitaUlteriorePerdita, Reddito, Rigo67Colonna9, Rigo67Colonna10);
}

// Returns zero when the service is not set or reports failure, and the button then writes that
// zero into Rigo11.
TDecimale TQuadroRF::fabbricatiImpresa()
{
    // the declarant's buildings used in the business, in a work table of the connection
    const QString tabella = QStringLiteral("#fabbricatiirpef");
    const auto &genera = ServiziImmobili().GeneraTabellaImmobiliIrpef;
    if (!genera || !genera(ImmobiliFabbricatiImpresa, tabella, Dichiarazione().Chiave()))
        return {};
    const TDecimale totale =
        TDecimale::DaVariant(EseguiSQLSumCampo(tabella, QStringLiteral("impirpef"), QStringLiteral("key1 = ") + LetteraleSQL(Dichiarazione().Chiave())));
    // The table name is fixed, so dropping it here leaves the name free for the next press of the
    // button.
    EliminaTabella(tabella);
    return totale;
}

bool TQuadroRF::CampoSezione(int IdMask, int, TModoCampo Modo)
{
    auto c = Campi();
    const TIdCampo<Quadro> campo{IdMask};

    // Handled before the mode is examined, so the limit follows column 10 on whatever event
    // reaches this field, not just on entry.
    if (IdMask == Rigo67Colonna11.Id) {
        c.Limiti(Rigo67Colonna11, QStringLiteral("0"), c[Rigo67Colonna10].Testo());
        return false;
    }
    if (Modo == TModoCampo::Bottone) {
        if (IdMask == Rigo11.Id)
            c.Scrivi(Rigo11, fabbricatiImpresa());
        return false;
    }
    if (Modo != TModoCampo::Entrata)
        return false;

    if (IdMask == Rigo7Colonna2.Id || IdMask == Rigo8.Id || IdMask == Rigo33Colonna2.Id) {
        c.Info(true, TestoDaRS);
        // The result is true, that is read-only, while the matching box is empty: the amount
        // belongs to the take-over until the user claims the line.
        const auto casella = IdMask == Rigo7Colonna2.Id ? ModificaRigo7 : IdMask == Rigo8.Id ? ModificaRigo8 : ModificaRigo33;
        return c.Vuoto(casella);
    }
    if (IdMask == ModificaRigo7.Id || IdMask == ModificaRigo8.Id || IdMask == ModificaRigo33.Id || IdMask == ModificaRigo34.Id) {
        c.Info(true, TestoCasella);
        return false;
    }
    if (IdMask == Rigo64Colonna1.Id) {
        c.Limiti(Rigo64Colonna1, QStringLiteral("0"), (c[RedditoRettificato] - c[RedditoMinimo]).Testo());
        return false;
    }
    if (IdMask == Rigo2Colonna2.Id) {
        // Emptied first, or every entry into the field would append the six codes again.
        c.SvuotaLista(campo);
        for (int n = 1; n <= 6; ++n)
            c.AggiungiVoce(campo, QString::number(n), QString());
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
    if (TraCampi(campi::rf::CodiciAumento, IdMask)) {
        c.ListaIstruzioni(campo, AltreVariazioniAumento, QStringLiteral("Rigo RF31"));
        return false;
    }
    if (TraCampi(campi::rf::CodiciDiminuzione, IdMask)) {
        c.ListaIstruzioni(campo, AltreVariazioniDiminuzione, QStringLiteral("Rigo RF55"));
        return false;
    }
    // computed fields: read-only
    static const int calcolati[] = {Rigo13Colonna3.Id, TotaleAltreAumento.Id, TotaleAumenti.Id, TotaleAltreDiminuzione.Id,
                                    TotaleDiminuzioni.Id, RedditoOPerdita.Id, Reddito.Id, Risultato.Id, Rigo67Colonna7.Id};
    return contiene(calcolati, IdMask);
}
