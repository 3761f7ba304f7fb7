#include "sections/core/quadri/quadrotr.h"

#include "sections/core/campi/rf.h"
#include "sections/core/campi/rg.h"
#include "sections/core/campi/rh.h"

using namespace campi::tr;

namespace {

const TRegistrazioneModulo<TQuadroTR> registrazioneTR;

// The code and amount pairs of the other increases read for the exit: the 18 of RF, the 16 of RG.
constexpr std::size_t CoppieRF = 18;
constexpr std::size_t CoppieRG = 16;

// The amounts of the pairs whose code is Codice, summed over every row of the section. The code is
// read as a number (an empty one is 0), so "039" is code 39.
template <class Q, std::size_t N, std::size_t M>
TDecimale importiDelCodice(const TLetturaQuadri &Dichiarazione, const std::array<TCampoQuadro<Q, QString>, M> &Codici,
                           const std::array<TCampoQuadro<Q, TDecimale>, M> &Importi, int Codice)
{
    static_assert(N <= M);
    QList<TNomeColonna<Q>> colonne;
    for (std::size_t i = 0; i < N; ++i)
        colonne << Codici[i] << Importi[i];
    TDecimale totale;
    for (const TRigaQuadro<Q> &riga : Dichiarazione.Righe(colonne))
        for (std::size_t i = 0; i < N; ++i)
            if (riga[Codici[i]].trimmed().toInt() == Codice)
                totale += riga[Importi[i]];
    return totale;
}

// A total of TR5: not above the income, then not below 0 (a negative income gives 0).
TDecimale limitato(const TDecimale &Totale, const TDecimale &Limite)
{
    return Massimo(Minimo(Totale, Limite), 0);
}

} // namespace

void TQuadroTR::Ripresa()
{
    namespace rf = campi::rf;
    namespace rg = campi::rg;
    namespace rh = campi::rh;
    const TLetturaQuadri d = Dichiarazione();
    m_altriColonna1 = m_altriColonna2 = TDecimale();

    m_uscita = importiDelCodice<rf::Quadro, CoppieRF>(d, rf::CodiciAumento, rf::ImportiAumento, 39) +
               importiDelCodice<rg::Quadro, CoppieRG>(d, rg::CodiciPositivi, rg::ImportiPositivi, 11);
    m_limite = d.Somma(rf::Reddito) + d.Somma(rg::Reddito) + d.Somma(rh::RedditoRisultante);

    // the lines of the further elements, which the first element's totals hold; their TR1 col. 1
    // is not among them, as the exit amount is taken over once, on the first element
    const auto altri = d.Somme(Maggiore(NumeroModulo, 1), Rigo2Colonna1, Rigo3Colonna1, Rigo4Colonna1, Rigo1Colonna2, Rigo2Colonna2,
                               Rigo3Colonna2, Rigo4Colonna2);
    m_altriColonna1 = altri[0] + altri[1] + altri[2];
    m_altriColonna2 = altri[3] + altri[4] + altri[5] + altri[6];
}

void TQuadroTR::Calcolo()
{
    auto c = Campi();
    // The first element carries the section: the exit amount and the totals of every element. A
    // further element totals its own lines only, so no amount is counted twice.
    const bool primo = c.Elemento() == 1;
    c.Scrivi(ImportoUscita, primo ? m_uscita : TDecimale());
    const TDecimale altri1 = primo ? m_altriColonna1 : TDecimale();
    const TDecimale altri2 = primo ? m_altriColonna2 : TDecimale();
    c.Scrivi(TotaleColonna1,
             limitato(c[ImportoUscita] + c[Rigo2Colonna1] + c[Rigo3Colonna1] + c[Rigo4Colonna1] + altri1, m_limite));
    c.Scrivi(TotaleColonna2, limitato(c[Rigo1Colonna2] + c[Rigo2Colonna2] + c[Rigo3Colonna2] + c[Rigo4Colonna2] + altri2, m_limite));
}
