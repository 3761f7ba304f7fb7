/*
 * Sets, line by line, the periods that hold a non-zero value against the number of periods stated,
 * and words a sentence where the two do not agree. The stored path reads the RS elements, turns
 * each into seven lines in index order and hands them to the same check that callers can run on
 * lines of their own, so both are judged by one rule. Nothing is kept between calls.
 */
#include "sections/core/calcoli/periodioperativita.h"

#include "sections/core/campi/rs.h"
#include "sections/core/moduli/letturaquadri.h"

#include <algorithm>

namespace rs = campi::rs;

namespace {

constexpr int Righi = 7;
constexpr int IndiceRicavi = 6;

const char *const nomi[Righi] = {"Titoli, partecipazioni e crediti", "Immobili e navi",        "Immobili di categoria A/10",
                                 "Immobili a uso abitativo",          "Altre immobilizzazioni", "Immobili in comuni sotto i 1.000 abitanti",
                                 "Ricavi effettivi"};

QString numero(const TDecimale &Valore)
{
    return Valore.Testo();
}

} // namespace

QString RigoOperativita(int Indice)
{
    // Index 0 gives RS12 and index 6 gives RS18; the range is not checked here, unlike in
    // NomeRigoOperativita.
    return QStringLiteral("RS%1").arg(12 + Indice);
}

QString NomeRigoOperativita(int Indice)
{
    return Indice >= 0 && Indice < Righi ? QString::fromUtf8(nomi[Indice]) : QString();
}

int IdPeriodiOperativita(int Indice)
{
    // The revenues keep their number of periods in a field outside the six-entry array, hence the
    // separate case. Indice must be 0 to 6: nothing guards the subscript.
    return Indice == IndiceRicavi ? rs::NumeroPeriodiRicavi.Id : rs::NumeriPeriodi[std::size_t(Indice)].Id;
}

int PeriodiConValori(const QList<TRigoOperativita> &Righi)
{
    int n = 0;
    // A period counts once however many lines fill it: one line with the first two periods and
    // another with the last two give 3, while PeriodiDelRigo gives 2 for each.
    for (std::size_t p = 0; p < 3; ++p)
        if (std::any_of(Righi.cbegin(), Righi.cend(), [p](const TRigoOperativita &r) { return !r.Valori[p].IsZero(); }))
            ++n;
    return n;
}

int PeriodiDelRigo(const TRigoOperativita &Rigo)
{
    return int(std::count_if(Rigo.Valori.cbegin(), Rigo.Valori.cend(), [](const TDecimale &v) { return !v.IsZero(); }));
}

bool SenzaPeriodi(const TRigoOperativita &Rigo)
{
    // Written as a negation so that a negative number of periods counts as missing, like zero.
    return PeriodiDelRigo(Rigo) > 0 && !(Rigo.Periodi > 0) && Rigo.Media.IsZero();
}

QList<TDifettoOperativita> DifettiPeriodiOperativita(const QList<TRigoOperativita> &Righi)
{
    QList<TDifettoOperativita> difetti;
    for (const TRigoOperativita &r : Righi) {
        const QString rigo = QStringLiteral("rigo %1 (%2)").arg(RigoOperativita(r.Indice), NomeRigoOperativita(r.Indice));
        const int periodi = PeriodiDelRigo(r);
        // At most one sentence per line. With values in three periods, a number of 2 is reported;
        // with values in two, a number of 3 passes.
        if (SenzaPeriodi(r))
            difetti << TDifettoOperativita{r.Indice, rigo + QStringLiteral(": ci sono i valori dei periodi ma mancano il numero dei periodi "
                                                                           "e il valore medio, quindi il test di operatività non è "
                                                                           "calcolato: indicare il numero dei periodi (il quadro RS, "
                                                                           "aperto e salvato, lo prende dai periodi indicati).")};
        else if (r.Periodi > 0 && r.Periodi < TDecimale(periodi))
            difetti << TDifettoOperativita{r.Indice, rigo + QStringLiteral(": il numero dei periodi (%1) è minore dei periodi con un "
                                                                           "valore (%2): la media non è quella del modello; correggere "
                                                                           "il numero dei periodi.")
                                                                .arg(numero(r.Periodi))
                                                                .arg(periodi)};
    }
    return difetti;
}

QList<TDifettoOperativita> DifettiPeriodiOperativitaRS(const QString &Chiave)
{
    // Each column read from the rows below has to be asked for here too.
    QList<TNomeColonna<rs::Quadro>> colonne;
    for (std::size_t k = 0; k < 6; ++k)
        colonne << rs::PrimiValori[k] << rs::SecondiValori[k] << rs::ValoriCorrenti[k] << rs::NumeriPeriodi[k] << rs::Medie[k];
    colonne << rs::Ricavi1953 << rs::Ricavi1954 << rs::Ricavi1955 << rs::NumeroPeriodiRicavi << rs::RicaviEffettivi;
    const QList<TRigaQuadro<rs::Quadro>> righe = TLetturaQuadri(Chiave).Righe(colonne);
    QList<TDifettoOperativita> difetti;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const TRigaQuadro<rs::Quadro> &r = righe[i];
        QList<TRigoOperativita> righi;
        for (std::size_t k = 0; k < 6; ++k)
            righi << TRigoOperativita{int(k),
                                      {r[rs::PrimiValori[k]], r[rs::SecondiValori[k]], r[rs::ValoriCorrenti[k]]},
                                      r[rs::NumeriPeriodi[k]],
                                      r[rs::Medie[k]]};
        righi << TRigoOperativita{IndiceRicavi,
                                  {r[rs::Ricavi1953], r[rs::Ricavi1954], r[rs::Ricavi1955]},
                                  r[rs::NumeroPeriodiRicavi],
                                  r[rs::RicaviEffettivi]};
        // The element's number is its position among the rows read, counted from 1, and is left
        // out when there is just one.
        const QString quadro =
            righe.size() > 1 ? QStringLiteral("Quadro RS, modulo n. %1, ").arg(i + 1) : QStringLiteral("Quadro RS, ");
        for (TDifettoOperativita d : DifettiPeriodiOperativita(righi)) {
            d.Testo.prepend(quadro);
            difetti << d;
        }
    }
    return difetti;
}
