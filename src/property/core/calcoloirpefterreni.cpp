/*
 * Computes the dominical and agrarian income of a declaration's land and decides where a rent
 * replaces the dominical part. Run receives the rows group by group; CalcoloGruppo applies
 * CalcoloDominicale and CalcoloAgrario to each row, sums the quotas and tests the rent again on
 * the sums. aggiungiTotali adds the group's unrounded quotas to m_totali, and the first row of the
 * group is given the rounded ones to store. The IMU mark of that first row decides for the whole
 * group.
 */
#include "property/core/calcoloirpefterreni.h"

#include "app/core/servizi/serviziimmobili.h"
#include "database/core/sql/dataset.h"
#include "foundation/core/valori/arrotondamento.h"
#include "foundation/core/configurazione/prgconf.h"
#include "property/core/gruppiimmobili.h"

namespace {

// quotadom, quotacan, quotadomiap, domnonsogg, domxacc, quotaagr, quotaagriap, agrnonsogg, agrxacc
constexpr int ColonneRisultato = 9;
const QString X = QStringLiteral("X");

// 1 for a factor of direct farmers and IAP, else 1.3.
TDecimale fattore(const TRigaTerreno &Riga)
{
    // Any mark other than "X", even a non-empty one, gets 1.3.
    return Riga.ColtivDiretto == X ? TDecimale(1) : TDecimale::DaTesto(QStringLiteral("1,3"));
}

// The special cases that keep the income (0, 3, 4); the others exclude it.
bool casoConReddito(int Caso)
{
    return Caso == 0 || Caso == 3 || Caso == 4;
}

// The rent when it is lower than 80 % of the income it is set against, else that income.
bool affittoPrevale(const TDecimale &Affitto, const TDecimale &Reddito)
{
    // Both tests are strict. Against an income of 1000 a rent of 799 prevails and one of 800 does
    // not; a zero rent does not prevail.
    return Affitto > 0 && Reddito * TDecimale::DaTesto(QStringLiteral("0,8")) > Affitto;
}

TRigaTerreno leggiTerreno(const TDataSet &r)
{
    TRigaTerreno t;
    t.Elemento = InteroRiga(r, QStringLiteral("key2orig"));
    // Rounded to the euro before days, percentage and factors are applied, as is the agrarian
    // value.
    t.ValoreDominicale = ArrotondaEuro(ImportoRiga(r, QStringLiteral("valoredom")));
    t.Titolo = InteroRiga(r, QStringLiteral("titolo"));
    t.ValoreAgrario = ArrotondaEuro(ImportoRiga(r, QStringLiteral("valoreagr")));
    t.GGPossesso = InteroRiga(r, QStringLiteral("ggpossesso"));
    t.PercPossesso = ImportoRiga(r, QStringLiteral("possesso"));
    t.CanoneAffitto = ImportoRiga(r, QStringLiteral("canonefitt"));
    t.CasiParticolari = InteroRiga(r, QStringLiteral("condizione"));
    t.ConduzAssociata = ImportoRiga(r, QStringLiteral("conduz_ass"));
    t.EsenteIMU = TestoRiga(r, QStringLiteral("esenteimu"));
    t.ColtivDiretto = TestoRiga(r, QStringLiteral("coltivdir"));
    return t;
}

} // namespace

void TImpTer::CalcoloDominicale(TRigaTerreno &Riga, const QString &EsenteIMUPrincipale, bool CalcoloAcconti)
{
    // days / 365 x (1.8 x f x value) x percentage / 100, with one division; special case 4 without the 1.8
    const TDecimale rivalutazione = Riga.CasiParticolari == 4 ? TDecimale(1) : TDecimale::DaTesto(QStringLiteral("1,8"));
    // A value of 100 for 365 days at 100 per cent, with no farmer mark, gives 365 x 1.8 x 1.3 x
    // 100 x 100 / 36500 = 234.
    TDecimale dominicale =
        TDecimale(Riga.GGPossesso) * rivalutazione * fattore(Riga) * Riga.ValoreDominicale * Riga.PercPossesso / TDecimale(36500);
    // Only title 2 brings in a rent, scaled by the percentage and not by the days.
    const TDecimale affitto =
        Riga.Titolo == 2 && !Riga.CanoneAffitto.IsZero() ? Riga.PercPossesso * Riga.CanoneAffitto / TDecimale(100) : TDecimale();
    TDecimale totale = affittoPrevale(affitto, dominicale) ? affitto : dominicale;
    if (Riga.Titolo == 4)
        totale = dominicale = TDecimale();
    const bool conReddito = casoConReddito(Riga.CasiParticolari);
    // The total may already be the rent, while the quota below remains the income, because
    // CalcoloGruppo repeats the comparison on the sums.
    Riga.TotaleDominicale = conReddito ? totale : TDecimale();
    Riga.QuotaDominicale = conReddito ? dominicale : TDecimale();
    Riga.Affitto = affitto;

    const bool proprietario = Riga.Titolo == 1 || Riga.Titolo == 7 || Riga.Titolo == 8 || Riga.Titolo == 9;
    const bool coltivatore = !Riga.ColtivDiretto.isEmpty();
    TDecimale *destinazione = nullptr;
    // Tested first, so an owner in a group whose principal has no IMU mark goes to the not-subject
    // part even when a farmer. The row's own IMU mark is not looked at.
    if (proprietario && EsenteIMUPrincipale.isEmpty())
        destinazione = &Riga.DominicaleNonSogg;  // IMU takes the place of IRPEF
    else if (proprietario && coltivatore)
        destinazione = &Riga.QuotaDominicaleIAP;
    else if ((Riga.Titolo == 2 || Riga.Titolo == 3) && Riga.ColtivDiretto == X)
        destinazione = &Riga.QuotaDominicaleIAP;
    if (destinazione) {
        *destinazione = Riga.TotaleDominicale;
        // The amount has moved to its destination; without these zeros the group would count it
        // twice. The copy above must come first.
        Riga.TotaleDominicale = Riga.QuotaDominicale = Riga.Affitto = TDecimale();
    }
    // Comes after the move, so a row sent to another destination has nothing for the advances.
    if (CalcoloAcconti)
        Riga.DominicaleAcconti = Riga.QuotaDominicale;
}

void TImpTer::CalcoloAgrario(TRigaTerreno &Riga, bool CalcoloAcconti)
{
    const TDecimale f = fattore(Riga);
    const TDecimale diciassette = TDecimale::DaTesto(QStringLiteral("1,7"));
    // An associated-management percentage, when given, takes the place of the possession
    // percentage.
    const TDecimale percentuale = Riga.ConduzAssociata.IsZero() ? Riga.PercPossesso : Riga.ConduzAssociata;
    TDecimale agrario = TDecimale(Riga.GGPossesso) * diciassette * f * Riga.ValoreAgrario * percentuale / TDecimale(36500);
    if (Riga.Titolo == 2 || Riga.Titolo == 3)
        agrario = TDecimale();
    // Follows the test on the title, so cases 3 and 4 overwrite the zero of titles 2 and 3. Case 3
    // ignores days and percentage: a value of 100 without a farmer mark gives 1.7 x 1.3 x 100 =
    // 221. Case 4 drops the 1.7 and uses the associated percentage even when it is zero, which
    // gives zero.
    if (Riga.CasiParticolari == 3)
        agrario = diciassette * f * Riga.ValoreAgrario;
    else if (Riga.CasiParticolari == 4)
        agrario = TDecimale(Riga.GGPossesso) * f * Riga.ValoreAgrario * Riga.ConduzAssociata / TDecimale(36500);
    Riga.TotaleAgrario = Riga.QuotaAgrario = casoConReddito(Riga.CasiParticolari) ? agrario : TDecimale();
    // The same move as for the dominical part: the IAP quota takes the amount and the ordinary one
    // is emptied.
    if (Riga.ColtivDiretto == X) {
        Riga.QuotaAgrarioIAP = Riga.TotaleAgrario;
        Riga.TotaleAgrario = Riga.QuotaAgrario = TDecimale();
    }
    if (CalcoloAcconti)
        Riga.AgrarioAcconti = Riga.QuotaAgrario;
}

TQuoteTerreni TImpTer::CalcoloGruppo(QList<TRigaTerreno> &Righe)
{
    TDecimale sq, sa, si, sn, sx, qa, qai, qan, qax;
    // The principal is the first row, so the order of the list matters. An empty group gives zero
    // quotas.
    const QString esentePrincipale = Righe.isEmpty() ? QString() : Righe.first().EsenteIMU;
    for (TRigaTerreno &r : Righe) {
        CalcoloDominicale(r, esentePrincipale, true);
        CalcoloAgrario(r, true);
        sq += r.QuotaDominicale;
        sa += r.Affitto;
        si += r.QuotaDominicaleIAP;
        sn += r.DominicaleNonSogg;
        sx += r.DominicaleAcconti;
        qa += r.QuotaAgrario;
        qai += r.QuotaAgrarioIAP;
        qan += r.AgrarioNonSogg;
        qax += r.AgrarioAcconti;
    }
    // the group's rent against each of its dominical parts
    TQuoteTerreni q;
    // One of the two is set and the other stays zero: sums of 1000 income and 700 rent give a rent
    // quota of 700 and no dominical quota. That is why aggiungiTotali can add both.
    if (affittoPrevale(sa, sq))
        q.QuotaAffitto = sa;
    else
        q.QuotaDominicale = sq;
    q.QuotaDominicaleIAP = affittoPrevale(sa, si) ? sa : si;
    q.DominicaleNonSoggetto = affittoPrevale(sa, sn) ? sa : sn;
    q.DominicaleAcconti = affittoPrevale(sa, sx) ? sa : sx;
    q.QuotaAgrario = qa;
    q.QuotaAgrarioIAP = qai;
    q.AgrarioNonSoggetto = qan;
    q.AgrarioAcconti = qax;
    return q;
}

void TImpTer::aggiungiTotali(const TQuoteTerreni &q)
{
    // Each total is rounded after every group, like the stored values, so the two stay in step.
    m_totali.Dominicale = ArrotondaEuro(m_totali.Dominicale + q.QuotaDominicale + q.QuotaAffitto);
    m_totali.DominicaleIAP = ArrotondaEuro(m_totali.DominicaleIAP + q.QuotaDominicaleIAP);
    m_totali.DominicaleNonSoggetto = ArrotondaEuro(m_totali.DominicaleNonSoggetto + q.DominicaleNonSoggetto);
    m_totali.DominicaleAcconti = ArrotondaEuro(m_totali.DominicaleAcconti + q.DominicaleAcconti);
    m_totali.Agrario = ArrotondaEuro(m_totali.Agrario + q.QuotaAgrario);
    m_totali.AgrarioIAP = ArrotondaEuro(m_totali.AgrarioIAP + q.QuotaAgrarioIAP);
    m_totali.AgrarioNonSoggetto = ArrotondaEuro(m_totali.AgrarioNonSoggetto + q.AgrarioNonSoggetto);
    m_totali.AgrarioAcconti = ArrotondaEuro(m_totali.AgrarioAcconti + q.AgrarioAcconti);
}

bool TImpTer::Run(const QString &Dichiarazione)
{
    m_totali = {};
    const bool fatto = ElaboraGruppiRighe<TRigaTerreno>(
        ImmobiliTerreni,
        {QStringLiteral("quotadom"), QStringLiteral("quotacan"), QStringLiteral("quotadomiap"), QStringLiteral("domnonsogg"),
         QStringLiteral("domxacc"), QStringLiteral("quotaagr"), QStringLiteral("quotaagriap"), QStringLiteral("agrnonsogg"),
         QStringLiteral("agrxacc")},
        Dichiarazione, leggiTerreno, [this](QList<TRigaTerreno> &gruppo) {
            const TQuoteTerreni q = CalcoloGruppo(gruppo);
            aggiungiTotali(q);
            // the principal carries the whole group, the continuations zeros
            QList<TScritturaElemento> scritture;
            // Default values serve as zeros, one for each column named above; they also clear
            // results stored earlier on the continuations.
            for (const TRigaTerreno &r : std::as_const(gruppo))
                scritture << TScritturaElemento{r.Elemento, QList<TDecimale>(ColonneRisultato)};
            if (!scritture.isEmpty())
                scritture.first().Valori = {ArrotondaEuro(q.QuotaDominicale), ArrotondaEuro(q.QuotaAffitto), ArrotondaEuro(q.QuotaDominicaleIAP),
                                            ArrotondaEuro(q.DominicaleNonSoggetto), ArrotondaEuro(q.DominicaleAcconti), ArrotondaEuro(q.QuotaAgrario),
                                            ArrotondaEuro(q.QuotaAgrarioIAP), ArrotondaEuro(q.AgrarioNonSoggetto), ArrotondaEuro(q.AgrarioAcconti)};
            return scritture;
        });
    // After a failure the groups already added would otherwise remain in the totals.
    if (!fatto)
        m_totali = {};
    return fatto;
}

bool EseguiCalcoloIrpefTerreni(const QString &Dichiarazione)
{
    TImpTer calcolo;
    return calcolo.Run(Dichiarazione);
}
