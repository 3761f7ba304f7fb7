/*
 * Works out the relief of four income sections from the rows of the declaration.
 * LetturaRedditiCampione collects the rows and CalcolaAbbattimentiCampione takes 30% of each
 * eligible income, then shares out a minimum when the total falls short. AbbattimentoReddito runs
 * this whole computation on each call and picks one section's figure.
 */
#include "sections/core/calcoli/campione.h"

#include "sections/core/campi/rs3.h"

#include "foundation/core/valori/arrotondamento.h"

namespace {

const TDecimale MinimoTotale = 26000;

// The member pointers let the loops treat the sections alike: each row ties a code to its income
// and its relief.
struct TQuadroCampione {
    const char *Codice;
    TDecimale TAbbattimentiCampione::*Agevolabile;
    TDecimale TAbbattimentiCampione::*Abbattimento;
};

// the order in which the sections are computed
const TQuadroCampione Quadri[] = {
    {"9", &TAbbattimentiCampione::AgevolabileRE, &TAbbattimentiCampione::AbbattimentoRE},
    {"10", &TAbbattimentiCampione::AgevolabileRF, &TAbbattimentiCampione::AbbattimentoRF},
    {"11", &TAbbattimentiCampione::AgevolabileRG, &TAbbattimentiCampione::AbbattimentoRG},
    {"12", &TAbbattimentiCampione::AgevolabileRD, &TAbbattimentiCampione::AbbattimentoRD},
};

} // namespace

TAbbattimentiCampione CalcolaAbbattimentiCampione(const QList<TRigaCampione> &Righe)
{
    TAbbattimentiCampione a;
    // A later row for the same section replaces the earlier one, and codes outside the table are
    // ignored.
    for (const TRigaCampione &r : Righe)
        for (const TQuadroCampione &q : Quadri)
            if (r.Quadro.trimmed() == QLatin1String(q.Codice))
                a.*q.Agevolabile = r.Agevolabile;
    for (const TQuadroCampione &q : Quadri) {
        a.AgevolabileTot += a.*q.Agevolabile;
        a.*q.Abbattimento = ArrotondaImporto(0, a.*q.Agevolabile * TDecimale::DaTesto(QStringLiteral("0.30")));
        a.AbbattimentoTot += a.*q.Abbattimento;
    }
    // The minimum is shared by the eligible incomes; without a positive total there is nothing to
    // share (and no division by zero).
    if (a.AbbattimentoTot > 0 && a.AbbattimentoTot < MinimoTotale && a.AgevolabileTot > 0)
        for (const TQuadroCampione &q : Quadri) {
            // Incomes of 40000 and 10000 give 12000 + 3000 = 15000, below 26000, so the shares
            // become 40000 x 26000 / 50000 = 20800 and 5200. A share never exceeds the section's
            // own income: with 10000 alone the quota is 26000 and the relief 10000.
            const TDecimale quota = TDecimale::MoltiplicaDividi(a.*q.Agevolabile, MinimoTotale, a.AgevolabileTot);
            a.*q.Abbattimento = ArrotondaImporto(0, a.*q.Agevolabile < quota ? a.*q.Agevolabile : quota);
        }
    return a;
}

// The code must match exactly, without the trimming applied to the rows; an unknown one gives 0.
TDecimale AbbattimentoDelQuadro(const TAbbattimentiCampione &Abbattimenti, const QString &Codice)
{
    for (const TQuadroCampione &q : Quadri)
        if (Codice == QLatin1String(q.Codice))
            return Abbattimenti.*q.Abbattimento;
    return {};
}

TAbbattimentiCampione LetturaRedditiCampione(const TLetturaQuadri &Dichiarazione)
{
    QList<TRigaCampione> righe;
    for (const TRigaQuadro<campi::rs3::Quadro> &r : Dichiarazione.Righe(campi::rs3::QuadroCampione, campi::rs3::RedditoCampione))
        righe.append({r[campi::rs3::QuadroCampione], r[campi::rs3::RedditoCampione]});
    return CalcolaAbbattimentiCampione(righe);
}

TDecimale AbbattimentoReddito(const TLetturaQuadri &Dichiarazione, const QString &Codice)
{
    return AbbattimentoDelQuadro(LetturaRedditiCampione(Dichiarazione), Codice);
}
