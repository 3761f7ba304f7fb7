/*
 * Shares the company's amounts among its partners by percentage quota and writes the share of the
 * partner whose element the mask shows. The take-over sets the member state afresh, loads the
 * partners' quotas, and passes each amount of RF, RG, RN and CP through the rounding of its target
 * field. The calculation comes after it and works from that state: it settles the two marks and,
 * for a limited partnership with a loss, replaces the plain income share by the capped one.
 * Leaving the quota, the deduction or a mark runs the take-over again. The free functions hold the
 * arithmetic and the message texts, and reach the mask only through the rounding function handed
 * to them.
 */
#include "sections/core/quadri/quadroro2soci.h"

#include "sections/core/campi/au.h"
#include "sections/core/campi/cp.h"
#include "sections/core/campi/rf.h"
#include "sections/core/campi/rg.h"
#include "sections/core/campi/rn.h"

#include "database/core/sql/campi.h"
#include "database/core/finestre/dbgrid.h"
#include "database/core/sql/dichiaranti.h"
#include "database/core/definizioni/resinfo.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "masks/core/definizione/regoleinput.h"
#include "foundation/core/valori/codicefiscale.h"
#include "foundation/core/messaggi/eccezioni.h"
#include "foundation/core/messaggi/messaggi.h"

#include <algorithm>

namespace ro2 = campi::ro2;
namespace rn = campi::rn;
namespace au = campi::au;

namespace {

using TCampiRO2 = TCampiSezione<ro2::Quadro>;

// Ties a source column of RN to the field that receives its share. A pair added to the table below
// is both fetched by colonneRN and written by ripartisciRedditi, with no other change to either.
struct TQuotaRN {
    TColonna<rn::Quadro, TDecimale> Colonna;
    TCampoMaschera<ro2::Quadro, TDecimale> Campo;
};

// The columns of RN whose share goes to the partner's field (besides the three totals).
const TQuotaRN QuoteRN[] = {
    {rn::Rigo10, ro2::QuotaRigo10},
    {rn::Rigo13Colonna1, ro2::QuotaRigo13Colonna1},
    {rn::Rigo17Colonna1, ro2::QuotaRigo17Colonna1},
    {rn::Rigo17Colonna2, ro2::QuotaRigo17Colonna2},
    {rn::Rigo17Colonna3, ro2::QuotaRigo17Colonna3},
    {rn::Rigo17Colonna4, ro2::QuotaRigo17Colonna4},
    {rn::Rigo17Colonna5, ro2::QuotaRigo17Colonna5},
    {rn::Rigo17Colonna6, ro2::QuotaRigo17Colonna6},
    {rn::Rigo17Colonna7, ro2::QuotaRigo17Colonna7},
    {rn::Rigo17Colonna8, ro2::QuotaRigo17Colonna8},
    {rn::Rigo17Colonna10, ro2::QuotaRigo17Colonna10},
    {rn::Rigo17Colonna11, ro2::QuotaRigo17Colonna11},
    {rn::Rigo17Colonna12, ro2::QuotaRigo17Colonna12},
    {rn::Rigo17Colonna13, ro2::QuotaRigo17Colonna13},
    {rn::Rigo17Colonna14, ro2::QuotaRigo17Colonna14},
    {rn::Rigo21Colonna15, ro2::QuotaRigo21Colonna15},
    {rn::Rigo17Colonna16, ro2::QuotaRigo17Colonna16},
    {rn::Rigo17Colonna19, ro2::QuotaRigo17Colonna19},
    {rn::Rigo17Colonna22, ro2::QuotaRigo17Colonna22},
    {rn::Rigo17Colonna23, ro2::QuotaRigo17Colonna23},
    {rn::Rigo17Colonna24, ro2::QuotaRigo17Colonna24},
    {rn::Rigo17Colonna25, ro2::QuotaRigo17Colonna25},
    {rn::Rigo17Colonna26, ro2::QuotaRigo17Colonna26},
    {rn::Rigo17Colonna27, ro2::QuotaRigo17Colonna27},
    {rn::Rigo17Colonna28, ro2::QuotaRigo17Colonna28},
    {rn::Rigo17Colonna29, ro2::QuotaRigo17Colonna29},
    {rn::Rigo17Colonna30, ro2::QuotaRigo17Colonna30},
    {rn::Rigo17Colonna31, ro2::QuotaRigo17Colonna31},
    {rn::Rigo17Colonna32, ro2::QuotaRigo17Colonna32},
    {rn::Rigo17Colonna33, ro2::QuotaRigo17Colonna33},
    {rn::Rigo17Colonna34, ro2::QuotaRigo17Colonna34},
    {rn::Rigo17Colonna35, ro2::QuotaRigo17Colonna35},
    {rn::Rigo17Colonna36, ro2::QuotaRigo17Colonna36},
    {rn::Rigo17Colonna37, ro2::QuotaRigo17Colonna37},
    {rn::Rigo17Colonna38, ro2::QuotaRigo17Colonna38},
    {rn::Rigo17Colonna39, ro2::QuotaRigo17Colonna39},
    {rn::Rigo17Colonna40, ro2::QuotaRigo17Colonna40},
    {rn::Rigo17Colonna41, ro2::QuotaRigo17Colonna41},
    {rn::Rigo17Colonna42, ro2::QuotaRigo17Colonna42},
    {rn::Rigo17Colonna43, ro2::QuotaRigo17Colonna43},
    {rn::Rigo21Colonna1, ro2::QuotaRigo21Colonna1},
    {rn::Rigo22, ro2::QuotaRigo22},
    {rn::Rigo23, ro2::QuotaRigo23},
    {rn::Rigo24, ro2::QuotaRigo24},
    {rn::Rigo25, ro2::QuotaRigo25},
    {rn::RedditoMinimo, ro2::QuotaRedditoMinimo},
    {rn::RedditoMinimoQuadri, ro2::QuotaRigo12},
    {rn::Rigo13Colonna3, ro2::QuotaRigo13Colonna3},
    {rn::Rigo13RedditoMinimo, ro2::QuotaRigo13RedditoMinimo},
};

// The RN columns the take-over reads: the three totals, the land and building figures, the pairs
// above, the ten code texts and their amounts.
QList<TNomeColonna<rn::Quadro>> colonneRN()
{
    // ripartisciRedditi takes its RN amounts from one row fetched with this list, so a further
    // column it uses must be requested here too.
    QList<TNomeColonna<rn::Quadro>> c = {rn::RedditoComplessivo,           rn::TotaleCrediti,         rn::TotaleImporti,
                                         rn::DominicaleImponibileCDIAP,    rn::AgrarioImponibileCDIAP, rn::FabbricatiNonSoggetto,
                                         rn::FabbricatiImponibile};
    for (const TQuotaRN &q : QuoteRN)
        c << q.Colonna;
    // The size of the code array drives both arrays, so a code and its amount must stand at the
    // same index.
    for (std::size_t n = 0; n < rn::CodiciRigo28.size(); ++n)
        c << rn::CodiciRigo28[n] << rn::ImportiRigo28[n];
    return c;
}

} // namespace

TDecimale QuotaImporto(const TDecimale &Quota, const TDecimale &Importo)
{
    // Only the quota is tested: a negative amount keeps its sign, so a quota of 25 on -200 gives
    // -50.
    if (Quota <= 0)
        return {};
    return Importo * Quota / 100;
}

// In whole units, quotas 40, 30 and 30 of 100 on 101 give exact parts of 40.4, 30.3 and 30.3,
// rounded to 40, 30 and 30. The missing unit goes to the first partner, who lost 0.4, and the
// result is 41, 30 and 30.
QList<TDecimale> QuoteRipartite(const QList<TQuotaSocio> &Soci, const TDecimale &Importo, const TDecimale &Totale,
                               const std::function<TDecimale(const TDecimale &)> &Arrotonda)
{
    // a loss is shared as an income is, by its size
    const bool perdita = Importo.IsNegativo();
    // Working on the size means Arrotonda meets no negative value, so a loss of 101 gives exactly
    // the opposites of the shares of an income of 101. The sign is put back at the end.
    const TDecimale importo = perdita ? -Importo : Importo;
    QList<TDecimale> esatte, quote;
    TDecimale somma, ripartito;
    // A partner with a quota of 0 or less still gets an entry, because QuotaRipartita finds a
    // share by the partner's position in Soci.
    for (const TQuotaSocio &s : Soci) {
        somma += s.Quota;
        esatte << (s.Quota > 0 && Totale > 0 ? TDecimale::MoltiplicaDividi(importo, s.Quota, Totale) : TDecimale());
        quote << Arrotonda(esatte.back());
        ripartito += quote.back();
    }
    // With quotas that make 90 of 100 the difference is not a matter of rounding, so the rounded
    // parts are returned without sharing out a rest.
    if (somma == Totale && Totale > 0) {
        // The shares make the amount: each is its exact part rounded, and what rounding left over or
        // took too much goes, a unit at a time, to the partners whose part lost (or gained) most by it;
        // among equal ones to the larger quota, then to the lower partner number.
        const TDecimale terzo = Arrotonda(TDecimale::MoltiplicaDividi(1, 1, 3));
        // The size of one unit is read off a rounded third, whose decimals never run out: "0.33"
        // has two digits after the point and gives 0.01, while "0" has no point and leaves 1.
        const QString cifre = terzo.TestoPunto();
        const qsizetype virgola = cifre.indexOf(u'.');
        TDecimale unita(1);
        for (qsizetype c = virgola < 0 ? 0 : cifre.size() - virgola - 1; c > 0; --c)
            unita = unita / 10;
        // The target is the rounded amount, not the exact one. The rest is then a whole number of
        // units, and steps of one unit can bring it to exactly zero.
        TDecimale resto = Arrotonda(importo) - ripartito;
        // A partner is adjusted once at most, which also limits the loop to as many rounds as
        // there are partners.
        QList<bool> toccato(Soci.size(), false);
        while (!resto.IsZero()) {
            const bool aggiungi = resto > 0;
            qsizetype scelto = -1;
            for (qsizetype i = 0; i < Soci.size(); ++i) {
                if (toccato[i] || !(Soci[i].Quota > 0))
                    continue;
                if (scelto < 0) {
                    scelto = i;
                    continue;
                }
                // Measures how much rounding moved a part in the direction now being corrected:
                // 40.4 rounded to 40 scores 0.4 when adding, 25.75 rounded to 26 scores 0.25 when
                // taking away.
                const TDecimale scarto = aggiungi ? esatte[i] - quote[i] : quote[i] - esatte[i];
                const TDecimale migliore = aggiungi ? esatte[scelto] - quote[scelto] : quote[scelto] - esatte[scelto];
                const int quota = Soci[i].Quota > Soci[scelto].Quota ? 1 : Soci[i].Quota < Soci[scelto].Quota ? -1 : 0;
                // Ties go by partner number and not by list position, because leggiSoci puts the
                // partner shown last and the order differs between elements. With four quotas of
                // 25 on 103, each part rounds to 26 and the unit too many is taken from the
                // highest number.
                const int numero = Soci[i].Socio < Soci[scelto].Socio ? 1 : -1;
                // adding, the larger quota and the lower number first; taking away, the other way round
                const int ordine = quota != 0 ? quota : numero;
                if (scarto > migliore || (scarto == migliore && (aggiungi ? ordine > 0 : ordine < 0)))
                    scelto = i;
            }
            // No partner with a positive quota is left to adjust; without this exit a rest still
            // open would keep the loop running.
            if (scelto < 0)
                break;
            toccato[scelto] = true;
            quote[scelto] += aggiungi ? unita : -unita;
            resto += aggiungi ? -unita : unita;
        }
    }
    if (perdita)
        for (TDecimale &q : quote)
            q = -q;
    return quote;
}

TDecimale QuotaRipartita(const QList<TQuotaSocio> &Soci, int Socio, const TDecimale &Importo, const TDecimale &Totale,
                         const std::function<TDecimale(const TDecimale &)> &Arrotonda)
{
    const auto proprio = std::find_if(Soci.cbegin(), Soci.cend(), [Socio](const TQuotaSocio &s) { return s.Socio == Socio; });
    if (proprio == Soci.cend())
        return {};
    // The whole split is worked out even for one partner, since who receives the rounding units
    // depends on the parts of the others. Elements calculated one by one therefore agree as long
    // as they see the same quotas.
    return QuoteRipartite(Soci, Importo, Totale, Arrotonda).value(proprio - Soci.cbegin());
}

QString TestoTotaleQuoteSoci(const TDecimale &Totale)
{
    // Only %1 is a place marker here; Qt leaves a percent sign that no digit follows as it is.
    return QStringLiteral("Le quote di partecipazione dei soci (quadro RO, elenco dei soci) sommano al %1%: devono fare il 100%, "
                          "altrimenti le quote del reddito e dei crediti non fanno quelli della società.")
        .arg(Totale.Testo());
}

QList<TCodiceSocioRipetuto> CodiciSociRipetuti(const QList<std::pair<int, QString>> &Soci)
{
    QList<TCodiceSocioRipetuto> codici;
    for (const auto &[numero, testo] : Soci) {
        const QString codice = testo.trimmed().toUpper();
        if (codice.isEmpty())
            continue;
        const auto gia = std::find_if(codici.begin(), codici.end(), [&codice](const TCodiceSocioRipetuto &c) { return c.Codice == codice; });
        if (gia == codici.end())
            codici << TCodiceSocioRipetuto{codice, {numero}};
        else
            gia->Soci << numero;
    }
    codici.removeIf([](const TCodiceSocioRipetuto &c) { return c.Soci.size() < 2; });
    return codici;
}

QString TestoCodiceSocioRipetuto(const TCodiceSocioRipetuto &Ripetuto)
{
    QStringList numeri;
    for (int n : Ripetuto.Soci)
        numeri << QString::number(n);
    // Needs at least one number, which CodiciSociRipetuti ensures by keeping only codes with two
    // or more. The last one is removed before the join, so 1, 3 and 4 read "1, 3 e 4".
    const QString ultimo = numeri.takeLast();
    return QStringLiteral("I soci n. %1 e %2 (quadro RO, elenco dei soci) hanno lo stesso codice fiscale %3: ogni socio va indicato "
                          "una sola volta, con la sua quota.")
        .arg(numeri.join(QStringLiteral(", ")), ultimo, Ripetuto.Codice);
}

void TQuadroRO2Soci::Imposta()
{
    TCampiRO2 c = Campi();
    c.Bottone(ro2::Quota, VK_F5, QStringLiteral("Visualizza quote"));
    // The label starts empty; its number is kept because ripartisciRedditi writes the kind of
    // company into it.
    m_etichetta = c.AggiungiEtichetta(1, 400, 4, QString(), 9, ColoreBlu);
}

// The returned function works on the mask at each call through this object, so it must not outlive
// it. If the field keeps whole units, 40.4 comes back as 40.
std::function<TDecimale(const TDecimale &)> TQuadroRO2Soci::arrotondaCome(TCampoMaschera<ro2::Quadro, TDecimale> Campo)
{
    // the field's own rounding, by writing the value and reading it back
    return [this, Campo](const TDecimale &Valore) {
        TCampiRO2 c = Campi();
        const TDecimale prima = c[Campo];
        c.Scrivi(Campo, Valore);
        const TDecimale arrotondato = c[Campo];
        // The field serves only as a scratch place and must get its value back: Calcolo rounds the
        // loss and other partners' parts through QuotaReddito, and can return without writing that
        // field.
        c.Scrivi(Campo, prima);
        return arrotondato;
    };
}

TDecimale TQuadroRO2Soci::quota(TCampoMaschera<ro2::Quadro, TDecimale> Campo, const TDecimale &Importo)
{
    QList<TQuotaSocio> quote;
    for (const TSocio &s : m_soci)
        quote << s.Quota;
    // Reads m_soci, so leggiSoci must have run for this element. The total is 100 because quotas
    // are percentages, and a partner missing from the list gets 0.
    return QuotaRipartita(quote, Campi().Elemento(), Importo, 100, arrotondaCome(Campo));
}

void TQuadroRO2Soci::leggiSoci()
{
    TCampiRO2 c = Campi();
    m_soci.clear();
    const int proprio = c.Elemento();
    try {
        // The partner shown is left out of the stored rows because the mask may hold a quota not
        // yet saved; reading both would count that partner twice.
        for (const TRigaQuadro<ro2::Quadro> &r :
             Dichiarazione().Righe(Diverso(ro2::NumeroSocio, proprio), ro2::NumeroSocio, ro2::Quota, ro2::Qualifica, ro2::CapitaleAccomandante))
            m_soci << TSocio{{r[ro2::NumeroSocio], r[ro2::Quota]}, r[ro2::Qualifica] == QLatin1String("B"), r[ro2::CapitaleAccomandante]};
    } catch (const EAbort &) {
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("Recupero_dati_sas"), {});
    }
    // Added outside the try block, so the partner shown is in the list even when reading the
    // others was cut short and ViewEccezione returned.
    m_soci << TSocio{{proprio, c[ro2::Quota]}, c[ro2::Qualifica] == QLatin1String("B"), c[ro2::CapitaleAccomandante]};
}

void TQuadroRO2Soci::ripartisciRedditi()
{
    namespace cp = campi::cp;
    namespace rf = campi::rf;
    namespace rg = campi::rg;
    TCampiRO2 c = Campi();
    const TLetturaQuadri dich = Dichiarazione();

    // everything this element's calculation reads is its own
    m_ripreso = m_sas = false;
    // Cleared before the early return below, so an element with a quota of 0 cannot make Calcolo
    // work with the loss or the partners of the element shown before.
    m_perditaSocieta = m_importo4119 = TDecimale();
    m_soci.clear();

    const TDecimale q = c[ro2::Quota];
    // the registry card of the declarant of the declaration the mask shows
    const TSchedaAnagrafica scheda = GetAnagraficaUnica(GetCodFiscReale(c.Dichiarazione()));
    const QString natura = scheda.Dati.Cod_natura_giuridica.trimmed();
    // These two codes alone switch on the limited partnership rules. This is settled before the
    // quota is tested, because the entry check of the capital field depends on m_sas even while
    // the quota is still 0.
    if (scheda.Trovata && (natura == QLatin1String("25") || natura == QLatin1String("32"))) {
        m_sas = true;
        c.Etichetta(m_etichetta, QStringLiteral("Società in accomandita semplice"));
    }
    if (q.IsZero())
        return;
    m_ripreso = true;
    // Has to come before the first call of quota, which shares among the partners loaded here.
    leggiSoci();

    // The two deductions are added first and shared as one amount, so rounding happens once.
    c.Scrivi(ro2::QuotaAce, quota(ro2::QuotaAce, dich.Somma(rf::DeduzioneAce) + dich.Somma(rg::DeduzioneAce)));

    const TRigaQuadro<rn::Quadro> r = dich.PrimaRiga(colonneRN());
    if (r.Trovata()) {
        const TDecimale risultato = r[rn::RedditoComplessivo];
        c.Scrivi(ro2::QuotaReddito, quota(ro2::QuotaReddito, risultato));
        // Keeps the result only when it is a loss: -1000 stays -1000 and 500 becomes 0, which
        // turns off the capping in Calcolo.
        m_perditaSocieta = risultato > 0 ? TDecimale() : risultato;
        // The deduction comes off the share after rounding and cannot push it below zero: a share
        // of 120 less 150 gives 0.
        c.Scrivi(ro2::QuotaCrediti, Massimo(quota(ro2::QuotaCrediti, r[rn::TotaleCrediti]) - c[ro2::ImportoDedotto], 0));
        c.Scrivi(ro2::QuotaImporti, quota(ro2::QuotaImporti, r[rn::TotaleImporti]));
        for (const TQuotaRN &q : QuoteRN)
            c.Scrivi(q.Campo, quota(q.Campo, r[q.Colonna]));
        for (std::size_t n = 0; n < rn::ImportiRigo28.size(); ++n)
            c.Scrivi(ro2::QuoteRigo28[n], quota(ro2::QuoteRigo28[n], r[rn::ImportiRigo28[n]]));
        // Each of the three amounts is rounded on its own before the sum. In whole units, three
        // parts of 10.4 give 30, where rounding their sum of 31.2 would give 31. The total is only
        // kept here; Calcolo writes it when the second mark is set.
        m_importo4119 = quota(ro2::ImportoContrassegno, r[rn::DominicaleImponibileCDIAP]) +
                        quota(ro2::ImportoContrassegno, r[rn::AgrarioImponibileCDIAP]) +
                        quota(ro2::ImportoContrassegno, r[rn::FabbricatiNonSoggetto]);
        // the land of RN4, both kinds of income, and the buildings of RN6, each in the partner's column
        if (!c[ro2::Contrassegno].isEmpty()) {
            c.Svuota(ro2::ContrassegnoAlternativo);
            c.Scrivi(ro2::QuotaRigo4, quota(ro2::QuotaRigo4, r[rn::DominicaleImponibileCDIAP]));
            c.Scrivi(ro2::QuotaRigo4Agrario, quota(ro2::QuotaRigo4Agrario, r[rn::AgrarioImponibileCDIAP]));
            c.Scrivi(ro2::QuotaRigo6, quota(ro2::QuotaRigo6, r[rn::FabbricatiImponibile]));
        } else {
            // Written as zeros so that removing the mark also removes the shares an earlier
            // take-over put there.
            c.Scrivi(ro2::QuotaRigo4, 0);
            c.Scrivi(ro2::QuotaRigo4Agrario, 0);
            c.Scrivi(ro2::QuotaRigo6, 0);
        }
        // The codes are texts and are copied whole to each partner; only their amounts were shared
        // above.
        for (std::size_t n = 0; n < rn::CodiciRigo28.size(); ++n)
            c.Scrivi(ro2::CodiciRigo28[n], r[rn::CodiciRigo28[n]]);
    }

    // without a CP row the shares are 0, whatever an earlier take-over left
    const TRigaQuadro<cp::Quadro> rigaCP = dich.PrimaRiga(cp::RedditoConcordato, cp::Eccedenza);
    c.Scrivi(ro2::QuotaRedditoConcordato, quota(ro2::QuotaRedditoConcordato, rigaCP[cp::RedditoConcordato]));
    c.Scrivi(ro2::QuotaEccedenzaConcordato, quota(ro2::QuotaEccedenzaConcordato, rigaCP[cp::Eccedenza]));
    // A capital entered while the company counted as a limited partnership must not remain once it
    // no longer does.
    if (!m_sas)
        c.Scrivi(ro2::CapitaleAccomandante, 0);
}

void TQuadroRO2Soci::Ripresa()
{
    try {
        ripartisciRedditi();
    } catch (const EAbort &) {
        // An abort has to reach the caller, so it is kept apart from the exceptions reported
        // below.
        throw;
    } catch (...) {
        ViewEccezione(QStringLiteral("doripresa"), {});
    }
}

void TQuadroRO2Soci::Calcolo()
{
    TCampiRO2 c = Campi();
    // the two marks exclude each other; the first wins
    if (!c[ro2::Contrassegno].isEmpty()) {
        c.Svuota(ro2::ContrassegnoAlternativo);
        c.Scrivi(ro2::ImportoContrassegno, 0);
    }
    // the amount of the second mark is known only when the element's shares were taken over
    if (!c[ro2::ContrassegnoAlternativo].isEmpty() && m_ripreso) {
        c.Svuota(ro2::Contrassegno);
        c.Scrivi(ro2::ImportoContrassegno, m_importo4119);
    }
    // In the other cases the plain share written by the take-over stands.
    if (!m_sas || !m_perditaSocieta.IsNegativo() || !m_ripreso)
        return;
    // The limited partners bear the loss by quota up to their capital; the rest of the loss goes to
    // the other partners by quota among them, the rounding rest shared out as QuoteRipartite does.
    const auto arrotonda = arrotondaCome(ro2::QuotaReddito);
    // Take a loss of 1000 in whole units, general partners with quotas 40 and 30, and a limited
    // partner with quota 30 and capital 200. The limited partner bears 200 instead of 300. The
    // other 800 is split over 70 into 457.14 and 342.86, rounded to 457 and 343, and the three
    // shares make 1000 again.
    const TDecimale perdita = -m_perditaSocieta;
    // The smaller of the rounded part and the capital, both rounded as the income field rounds, so
    // the sum subtracted from the rounded loss is made of field values. A capital of 0 means the
    // limited partner bears nothing.
    const auto caricoAccomandante = [&](const TSocio &s) {
        const TDecimale parte = s.Quota.Quota > 0 ? arrotonda(QuotaImporto(s.Quota.Quota, perdita)) : TDecimale();
        return parte < s.Capitale ? parte : arrotonda(s.Capitale);
    };
    TDecimale accomandanti, quoteAltri;
    QList<TQuotaSocio> altri;
    for (const TSocio &s : m_soci) {
        if (s.Accomandante) {
            accomandanti += caricoAccomandante(s);
        } else {
            altri << s.Quota;
            // Because the total handed to QuotaRipartita is the sum of these same quotas, the
            // rounding rest is shared out whenever that sum is positive, even if the company's
            // quotas do not make 100.
            quoteAltri += s.Quota.Quota;
        }
    }
    const int proprio = c.Elemento();
    // The list belongs to the element of the last take-over; if the mask shows a partner who is
    // not in it, the share is left alone.
    const auto socio = std::find_if(m_soci.cbegin(), m_soci.cend(), [proprio](const TSocio &s) { return s.Quota.Socio == proprio; });
    if (socio == m_soci.cend())
        return;
    // The loads are sizes, so the minus sign turns them back into losses. They start from the
    // stored company loss and not from the field, so repeating the calculation gives the same
    // share.
    if (socio->Accomandante)
        c.Scrivi(ro2::QuotaReddito, -caricoAccomandante(*socio));
    else
        c.Scrivi(ro2::QuotaReddito, -QuotaRipartita(altri, proprio, arrotonda(perdita) - accomandanti, quoteAltri, arrotonda));
}

int TQuadroRO2Soci::ControlloSalvataggio()
{
    // the stored quotas of the other partners and the quota being saved
    TCampiRO2 c = Campi();
    const TDecimale totale = Dichiarazione().Somma(ro2::Quota, Diverso(ro2::NumeroSocio, c.Elemento())) + c[ro2::Quota];
    // Stored quotas of 60 with 45 in the mask make 105 and bring up the message; exactly 100 does
    // not. The result is 0 either way, so the message only informs.
    if (totale > 100)
        ViewMessaggio({QStringLiteral("Il totale delle quote indicate è > del 100%")}, QString(), tmInformazione);
    return 0;
}

void TQuadroRO2Soci::visualizzaQuote()
{
    // The same list builds the select and is handed to the grid, so the headings below must follow
    // its order. The rows come from the archive, and a quota just typed in the mask does not show
    // until it is saved.
    const QStringList colonne = {ro2::NumeroSocio.Testo(), ro2::CodiceFiscaleSocio.Testo(), ro2::Quota.Testo()};
    const QString sql = QStringLiteral("select ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                        GetNomeTabellaRes(ro2::Quadro::Numero) + QStringLiteral(" where ") + ro2::Dichiarazione.Testo() + QStringLiteral(" = ") +
                        LetteraleSQL(Campi().Dichiarazione()) + QStringLiteral(" order by ") + ro2::NumeroSocio.Testo();
    QVariant scelto;
    ViewDBGridFormBySQLLarghezzeAuto(sql, colonne, {QStringLiteral("Socio"), QStringLiteral("Codice fiscale"), QStringLiteral("Quota")},
                                     QStringLiteral("Riepilogo quote - registrate nell'archivio"), QString(), QString(),
                                     ro2::Quadro::Numero, QString(), scelto);
}

bool TQuadroRO2Soci::GestioneCampo(int IdMask, int, TModoCampo Modo)
{
    TCampiRO2 c = Campi();
    switch (IdMask) {
    case ro2::CodiceFiscaleSocio.Id:
        // the partner's code, checked as the registry checks it (with the names of its card)
        if (Modo == TModoCampo::Uscita) {
            // Brought to the same form that CodiciSociRipetuti compares, trimmed and in upper
            // case, before the registry lookup.
            const QString codice = c.Testo(ro2::CodiceFiscaleSocio).trimmed().toUpper();
            // An empty code skips the query and gives an empty name.
            const auto nome = [&codice](const TColonna<au::Tabella, QString> &Colonna) {
                return codice.isEmpty() ? QString()
                                        : SQLGetValoreCampo(GetNomeTabellaRes(au::Tabella::Numero), au::CodiceFiscale.Testo(), codice,
                                                            Colonna.Testo(), QString(), false)
                                              .toString()
                                              .trimmed();
            };
            VerificaCodiceFiscale(codice, nome(au::CognomeDenominazione), nome(au::Nome), false);
        }
        return false;
    case ro2::Quota.Id:
        if (Modo == TModoCampo::Uscita)
            Ripresa();
        else if (Modo == TModoCampo::Bottone)
            visualizzaQuote();
        return false;
    case ro2::Contrassegno.Id:
    case ro2::ContrassegnoAlternativo.Id:
        if (Modo == TModoCampo::Entrata)
            c.Lista(TIdCampo<ro2::Quadro>{IdMask}, {{"X", ""}});
        // The marks go on to the exit step of the deduction because the take-over reads all three:
        // the marks decide the land and building shares, the deduction lowers the credit share.
        [[fallthrough]];
    case ro2::ImportoDedotto.Id:
        if (Modo == TModoCampo::Uscita)
            Ripresa();
        return false;
    case ro2::CodiceColonna9.Id:
        if (Modo == TModoCampo::Entrata) {
            // Emptied first, since the loop adds its eleven entries, "01" to "11", each time the
            // field is entered.
            c.SvuotaLista(ro2::CodiceColonna9);
            for (int n = 1; n <= 11; ++n)
                c.AggiungiVoce(ro2::CodiceColonna9, QString::number(n).rightJustified(2, u'0'), QString());
        }
        return false;
    case ro2::Qualifica.Id:
        // The letter B is the value leggiSoci and ripartisciRedditi's partner list depend on to
        // recognise a limited partner, so changing it here alone would turn off the cap on the
        // loss.
        if (Modo == TModoCampo::Entrata)
            c.Lista(ro2::Qualifica, {{"A", "amministratore"}, {"B", "accomandante"}, {"R", "altro"}});
        return false;
    // the boxes of col. 7 (prevailing occupation) and col. 11 (credit), the two marks of the
    // land and building shares and the biennial agreement: ticked or empty
    case ro2::CasellaColonna7.Id:
    case ro2::CasellaColonna11.Id:
    case ro2::ConcordatoBiennale.Id:
        if (Modo == TModoCampo::Entrata)
            c.Lista(TIdCampo<ro2::Quadro>{IdMask}, {{"X", ""}});
        return false;
    case ro2::CreditoCanoni.Id:
        if (Modo == TModoCampo::Entrata) {
            c.Info(true, QStringLiteral("Qualora il socio o associato abbia diritto al credito d’imposta per i canoni "));
            c.Info(false, QStringLiteral("di locazione non percepiti di cui al comma 5 dell’art. 8 della legge n. 431 del 1998"));
            c.Info(false, QStringLiteral("a seguito della rideterminazione del reddito effettuato dalla società "));
        }
        return false;
    case ro2::CapitaleAccomandante.Id:
        // The result is true only on entry and outside a limited partnership, the case in which
        // the take-over sets the capital to 0.
        return Modo == TModoCampo::Entrata && !m_sas;
    // the shares the take-over fills
    case ro2::QuotaRigo17Colonna1.Id: case ro2::QuotaRigo17Colonna2.Id: case ro2::QuotaRigo17Colonna5.Id:
    case ro2::QuotaRigo17Colonna6.Id: case ro2::QuotaRigo17Colonna7.Id: case ro2::QuotaRigo17Colonna8.Id:
    case ro2::QuotaReddito.Id: case ro2::QuotaCrediti.Id: case ro2::QuotaImporti.Id: case ro2::QuotaRigo10.Id:
    case ro2::QuotaRigo13Colonna1.Id: case ro2::QuotaRedditoMinimo.Id: case ro2::QuotaRigo12.Id:
    case ro2::QuotaRigo13Colonna3.Id: case ro2::QuotaRigo13RedditoMinimo.Id: case ro2::QuotaRigo21Colonna15.Id:
    case ro2::QuotaRigo17Colonna4.Id: case ro2::QuotaRigo17Colonna3.Id: case ro2::QuotaRigo17Colonna14.Id:
    case ro2::QuotaRigo17Colonna10.Id: case ro2::QuotaRigo17Colonna11.Id: case ro2::QuotaRigo17Colonna12.Id:
    case ro2::QuotaRigo17Colonna16.Id: case ro2::QuotaRigo17Colonna19.Id: case ro2::QuotaRigo17Colonna22.Id:
    case ro2::QuotaRigo17Colonna23.Id: case ro2::QuotaRigo17Colonna24.Id: case ro2::QuotaRigo17Colonna25.Id:
    case ro2::QuotaRigo17Colonna26.Id: case ro2::QuotaRigo22.Id: case ro2::QuotaRigo23.Id: case ro2::QuotaRigo24.Id:
    case ro2::QuotaRigo25.Id: case ro2::QuotaRigo17Colonna13.Id:
        // Unlike the capital field above, these give true in whatever mode they are called.
        return true;
    default:
        // the code texts and amounts of RN
        for (std::size_t n = 0; n < ro2::CodiciRigo28.size(); ++n)
            if (IdMask == ro2::CodiciRigo28[n].Id || IdMask == ro2::QuoteRigo28[n].Id)
                return true;
        return false;
    }
}

namespace {
// Nothing else here refers to this object; it exists for its constructor, which runs during static
// initialisation.
const TRegistrazioneModulo<TQuadroRO2Soci> registrazioneRO2Soci;
}
