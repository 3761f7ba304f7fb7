/*
 * Splits the cadastral income and the rent of a declaration's buildings into taxable, main-home,
 * not-subject and flat-rate results. Run and RunImpresa differ in the set of buildings they name
 * to runFabbricati, which passes each group of rows to CalcoloGruppo. There CalcoloFabbricato
 * finds a row's shares and sommaUtilizzo adds them to the sums of the row's use code. Income and
 * rent are then compared on those sums, not row by row. Finally runFabbricati rounds the results,
 * adds them to m_totali and returns the values to write in the order of its column list.
 */
#include "property/core/calcoloirpeffabbricati.h"

#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/dataset.h"
#include "foundation/core/valori/arrotondamento.h"
#include "foundation/core/configurazione/prgconf.h"
#include "property/core/gruppiimmobili.h"

#include <array>

namespace {

// The arrays in CalcoloGruppo have one place more than this, so that a use code is its own index;
// place 0 stays unused.
constexpr int UltimoUtilizzo = 17;

// The sums of a use code: cadastral (R) and rent (C) taxable, main home (H) and main home not
// subject (HN), not subject (N), and cadastral and rent under flat-rate code "1"/"2" (RF, CF) and
// "3" (RF3, CF3).
struct TSommeUtilizzo {
    TDecimale R, C, H, HN, N, RF, CF, RF3, CF3;
};

TRigaFabbricato leggiFabbricato(const TDataSet &r)
{
    TRigaFabbricato f;
    f.Elemento = InteroRiga(r, QStringLiteral("key2orig"));
    // The income is rounded to the euro before it is multiplied by days and percentage; the rent
    // is taken as read.
    f.Rendita = ArrotondaEuro(ImportoRiga(r, QStringLiteral("renditair")));
    f.Utilizzo = InteroRiga(r, QStringLiteral("utilizzo"));
    f.GGPossesso = InteroRiga(r, QStringLiteral("giorniposs"));
    f.PercPossesso = ImportoRiga(r, QStringLiteral("possesso"));
    f.CanoneAffitto = ImportoRiga(r, QStringLiteral("redd_effet"));
    f.CasiParticolari = InteroRiga(r, QStringLiteral("dest_uniti"));
    f.CedolareSecca = TestoRiga(r, QStringLiteral("cedsecca"));
    f.EsenteIMU = TestoRiga(r, QStringLiteral("esenteimu"));
    return f;
}

// A row's shares into the sums of its use.
void sommaUtilizzo(const TRigaFabbricato &Riga, TSommeUtilizzo &S, QString &Esente11)
{
    const TDecimale &qr = Riga.QuotaRendita, &qa = Riga.QuotaAffitto;
    const QString &e = Riga.EsenteIMU, &c = Riga.CedolareSecca;
    const bool esenteVuoto = e.isEmpty(), esenteUno = e == QLatin1String("1") || e == QLatin1String("X"),
               esenteDue = e == QLatin1String("2"), esenteTre = e == QLatin1String("3");
    const bool cedolareVuota = c.isEmpty(), cedolareUnoDue = c == QLatin1String("1") || c == QLatin1String("2"),
               cedolareTre = c == QLatin1String("3");
    // the cadastral income or the rent, by the flat-rate code "1"/"2" or "3"
    const auto perCedolare = [&] {
        // The two amounts go in side by side because the group step later weighs one against the
        // other. A code other than empty, "1", "2" or "3" adds to no sum.
        if (cedolareVuota) {
            S.R += qr;
            S.C += qa;
        } else if (cedolareUnoDue) {
            S.RF += qr;
            S.CF += qa;
        } else if (cedolareTre) {
            S.RF3 += qr;
            S.CF3 += qa;
        }
    };
    // the share not subject (no IMU mark), taxable (mark "1" or "X"), half each (mark "3")
    const auto perEsenzione = [&](const TDecimale &Quota) {
        if (esenteVuoto) {
            S.N += Quota;
        } else if (esenteUno) {
            S.R += Quota;
        } else if (esenteTre) {
            S.N += Quota / TDecimale(2);
            S.R += Quota / TDecimale(2);
        }
    };
    switch (Riga.Utilizzo) {
    case 1:
    case 5:
        if (esenteVuoto)
            S.H += qr;
        else if (esenteDue)
            S.HN += qr;
        break;
    // Raises the share by a third: 900 becomes 1200. Multiplying before dividing keeps the
    // rounding of the division to the last step.
    case 2: perEsenzione(TDecimale(4) * qr / TDecimale(3)); break;
    case 3: perCedolare(); break;
    case 4:
        // The rent goes on both sides, so use 4 alone gives equal sums and its rent is taxed
        // whatever the cadastral income.
        if (cedolareVuota) {
            S.R += qa;
            S.C += qa;
        } else {
            S.RF += qr;
            S.CF += qa;
        }
        break;
    case 6:
        // Half counts as main home and half as an ordinary building: a share of 600 gives 300 to H
        // and 300 to R, or 300 to HN and 300 to N with mark "2".
        if (esenteVuoto) {
            S.R += qr / TDecimale(2);
            S.H += qr / TDecimale(2);
        } else if (esenteDue) {
            S.HN += qr / TDecimale(2);
            S.N += qr / TDecimale(2);
        }
        break;
    case 8:
    case 14:
        if (cedolareVuota) {
            S.R += qr;
            S.C += qa;
        } else {
            S.RF += qr;
            S.CF += qa;
        }
        break;
    case 9:
    case 10:
        // Special case 1 keeps the row out of the sums, though its own shares are still written.
        if (Riga.CasiParticolari != 1)
            perEsenzione(qr);
        break;
    case 11:
    case 12:
        Esente11 = e;
        perCedolare();
        break;
    // The factor is read from text because 0.7 has no exact binary form: 1000 gives 700.
    case 15: perEsenzione(TDecimale::DaTesto(QStringLiteral("0.7")) * qr); break;
    case 16: S.R += qr; break;
    case 17: S.N += qr; break;
    default: break;
    }
}

} // namespace

void TImpFab::CalcoloFabbricato(TRigaFabbricato &Riga)
{
    // The days do not enter: a rent of 6000 held at 50 per cent gives 3000, and 6000 in special
    // case 5 or 8.
    Riga.QuotaAffitto = Riga.CasiParticolari == 5 || Riga.CasiParticolari == 8
                            ? Riga.CanoneAffitto
                            : Riga.CanoneAffitto * Riga.PercPossesso / TDecimale(100);
    // 36500 joins 365 days and 100 per cent in a single division. An income of 1000 for 365 days
    // at 50 per cent gives 365 x 1000 x 1.05 x 50 / 36500 = 525.
    Riga.QuotaRendita = Riga.Utilizzo == 16 || Riga.Utilizzo == 17
                            ? Riga.Rendita
                            : TDecimale(Riga.GGPossesso) * Riga.Rendita * TDecimale::DaTesto(QStringLiteral("1.05")) * Riga.PercPossesso / TDecimale(36500);
}

TImponibiliFabbricati TImpFab::CalcoloGruppo(QList<TRigaFabbricato> &Righe)
{
    std::array<TSommeUtilizzo, UltimoUtilizzo + 1> s;
    std::array<bool, UltimoUtilizzo + 1> p{};
    QString esente11;
    for (TRigaFabbricato &r : Righe) {
        // Ends the group's calculation: this row and those after it keep the shares they came with
        // and add nothing.
        if (r.Utilizzo == 0)
            break;
        CalcoloFabbricato(r);
        // Guards the array index. A row with a code out of range keeps its computed shares but
        // enters no result.
        if (r.Utilizzo < 1 || r.Utilizzo > UltimoUtilizzo)
            continue;
        // Records that the use occurs, even with zero amounts, since the presence of uses 8, 12 or
        // 14 changes the rule applied below.
        p[r.Utilizzo] = true;
        sommaUtilizzo(r, s[r.Utilizzo], esente11);
    }

    TImponibiliFabbricati g;
    const TDecimale settanta = TDecimale::DaTesto(QStringLiteral("0.7"));
    // the main home's cadastral side, by the IMU mark of the last row of use 11 or 12
    const auto abitazione = [&](const TDecimale &Valore) {
        if (esente11.isEmpty())
            g.AbitPrinc += Valore;
        else if (esente11 == QLatin1String("2"))
            g.AbitPrincNonSogg += Valore;
    };
    if (p[1] || p[5]) {
        g.AbitPrinc += s[1].H + s[5].H;
        g.AbitPrincNonSogg += s[1].HN + s[5].HN;
    }
    if (p[6]) {
        g.Imponibile += s[6].R;
        g.AbitPrinc += s[6].H;
        g.AbitPrincNonSogg += s[6].HN;
        g.NonSoggetto += s[6].N;
    }
    if (p[11] || p[12]) {
        const TDecimale r = s[11].R + s[12].R, k = s[11].C + s[12].C;
        // The comparison uses full amounts and the 70 per cent is applied afterwards, to use 12
        // alone. With use 12 at income 1000 and rent 900 the main home gets 700; with rent 1200
        // the taxable income gets 840. A tie goes to the income.
        if (p[12]) {
            if (r >= k)
                abitazione(s[11].R + settanta * s[12].R);
            else
                g.Imponibile += s[11].C + settanta * s[12].C;
        } else if (r >= k) {
            abitazione(r);
        } else {
            g.Imponibile += k;
        }
        if (s[11].RF >= s[11].CF)
            abitazione(s[11].RF);
        else
            g.Cedolare21 += s[11].CF;
        if (s[11].RF3 >= s[11].CF3)
            abitazione(s[11].RF3);
        else
            g.Cedolare26 += s[11].CF3;
        // The reduction touches the income side only: 1000 against a rent of 800 gives 700 to the
        // main home, while a rent of 1200 goes whole to the 10 per cent result.
        if (s[12].RF >= s[12].CF)
            abitazione(settanta * s[12].RF);
        else
            g.Cedolare10 += s[12].CF;
    }
    if (p[2] || p[9] || p[10] || p[15]) {
        g.NonSoggetto += s[2].N + s[9].N + s[10].N + s[15].N;
        g.Imponibile += s[2].R + s[9].R + s[10].R + s[15].R;
    }
    if (p[3] || p[4] || p[8] || p[14]) {
        // These uses are weighed as one pool. Use 3 with income 500 and rent 800, and use 8 with
        // 1000 and 600, give 1500 against 1400: the income side wins and 500 + 0.7 x 1000 = 1200
        // is taxable.
        const TDecimale r = s[3].R + s[4].R + s[8].R + s[14].R, k = s[3].C + s[4].C + s[8].C + s[14].C;
        if (p[8] || p[14])
            g.Imponibile += r >= k ? s[3].R + s[4].R + settanta * (s[8].R + s[14].R) : s[3].C + s[4].C + settanta * (s[8].C + s[14].C);
        else if (p[3])
            g.Imponibile += r >= k ? r : k;
        else
            g.Imponibile += k.IsZero() ? r : k;
        // For flat-rate rows the larger sum is taken whole, without the 70 per cent, and lands
        // under the rate of its uses.
        g.Cedolare21 += Massimo(s[3].RF + s[4].RF + s[14].RF, s[3].CF + s[4].CF + s[14].CF);
        g.Cedolare26 += Massimo(s[3].RF3, s[3].CF3);
        g.Cedolare10 += Massimo(s[8].RF, s[8].CF);
    }
    if (p[16])
        g.Imponibile += s[16].R;
    if (p[17])
        g.NonSoggetto += s[17].N;
    return g;
}

bool TImpFab::Run(const QString &Dichiarazione)
{
    return runFabbricati(ImmobiliFabbricati, Dichiarazione);
}

bool TImpFab::RunImpresa(const QString &Dichiarazione)
{
    return runFabbricati(ImmobiliFabbricatiImpresa, Dichiarazione);
}

bool TImpFab::runFabbricati(int Tipo, const QString &Dichiarazione)
{
    // Cleared here and again on failure, so that Totali does not show an earlier declaration's
    // figures.
    m_totali = {};
    const bool fatto = ElaboraGruppiRighe<TRigaFabbricato>(
        Tipo,
        {QStringLiteral("quotairpef"), QStringLiteral("quotacan"), QStringLiteral("impirpef"), QStringLiteral("cedsecca21"),
         QStringLiteral("cedsecca19"), QStringLiteral("cedsecca26"), QStringLiteral("impabpr"), QStringLiteral("impabprns"),
         QStringLiteral("impnonsogg")},
        Dichiarazione, leggiFabbricato, [this](QList<TRigaFabbricato> &gruppo) {
            const TImponibiliFabbricati g = CalcoloGruppo(gruppo);
            // Rounding after each group keeps the total in step with the rounded results stored:
            // two groups of 10.60 give 11 and then 22, not 21.
            m_totali.Imponibile = ArrotondaEuro(m_totali.Imponibile + g.Imponibile);
            m_totali.AbitPrinc = ArrotondaEuro(m_totali.AbitPrinc + g.AbitPrinc);
            m_totali.AbitPrincNonSogg = ArrotondaEuro(m_totali.AbitPrincNonSogg + g.AbitPrincNonSogg);
            m_totali.NonSoggetto = ArrotondaEuro(m_totali.NonSoggetto + g.NonSoggetto);
            m_totali.Cedolare21 = ArrotondaEuro(m_totali.Cedolare21 + g.Cedolare21);
            m_totali.Cedolare10 = ArrotondaEuro(m_totali.Cedolare10 + g.Cedolare10);
            m_totali.Cedolare26 = ArrotondaEuro(m_totali.Cedolare26 + g.Cedolare26);
            // each row its own shares; the principal the group's results, the continuations zeros
            QList<TScritturaElemento> scritture;
            // Nine values for nine columns, in the same order: the row's two shares, then seven
            // zeros.
            for (const TRigaFabbricato &r : std::as_const(gruppo))
                scritture << TScritturaElemento{r.Elemento, {r.QuotaRendita, r.QuotaAffitto, 0, 0, 0, 0, 0, 0, 0}};
            if (!scritture.isEmpty()) {
                const QList<TDecimale> risultati = {ArrotondaEuro(g.Imponibile), ArrotondaEuro(g.Cedolare21),       ArrotondaEuro(g.Cedolare10), ArrotondaEuro(g.Cedolare26),
                                                    ArrotondaEuro(g.AbitPrinc),  ArrotondaEuro(g.AbitPrincNonSogg), ArrotondaEuro(g.NonSoggetto)};
                QList<TDecimale> &valori = scritture.first().Valori;
                // Starts at place 2, after the two shares, so the results must follow the column
                // list from "impirpef" to "impnonsogg".
                for (int i = 0; i < risultati.size(); ++i)
                    valori[2 + i] = risultati[i];
            }
            return scritture;
        });
    if (!fatto)
        m_totali = {};
    return fatto;
}

bool EseguiCalcoloIrpefFabbricati(const QString &Dichiarazione)
{
    TImpFab calcolo;
    return calcolo.Run(Dichiarazione);
}

bool EseguiCalcoloIrpefFabbricatiImpresa(const QString &Dichiarazione)
{
    TImpFab calcolo;
    return calcolo.RunImpresa(Dichiarazione);
}
