#include "property/core/calcoloterreno.h"

#include "foundation/core/valori/arrotondamento.h"
#include "property/core/elementiimmobili.h"

namespace {

TDecimale centesimi(const TDecimale &v)
{
    return ArrotondaImporto(1, v);
}

} // namespace

void CalcolaRedditiTerreno(TTerreno &T)
{
    const TDecimale f = T.ColtivatoreDiretto.trimmed().isEmpty() ? TDecimale::DaTesto(QStringLiteral("1,3")) : TDecimale(1);
    // The incomes as the return files them: the cadastral values in whole euros, revalued, and the
    // result in whole euros, as the land's IRPEF calculation takes them into RN.
    const TDecimale dominicale = ArrotondaImporto(0, T.ValoreDominicale);
    T.RedditoDominicale = ArrotondaImporto(0, dominicale * TDecimale::DaTesto(QStringLiteral("1,8")) * f);
    T.RedditoAgrario = ArrotondaImporto(0, f * (ArrotondaImporto(0, T.ValoreAgrario) * TDecimale::DaTesto(QStringLiteral("1,7"))));
    if (T.Condizione > 3)
        T.RedditoDominicale = dominicale;
    if (T.Titolo == 4)
        T.RedditoDominicale = TDecimale();
    if (T.Titolo == 5)
        T.RedditoDominicale = dominicale;
    if (T.Titolo == 2 || T.Titolo == 3 || T.Titolo == 10)
        T.ValoreAgrario = TDecimale();
    if (T.Titolo != 2)
        T.Canone = TDecimale();
}

void CalcolaImuTerreno(TTerreno &T)
{
    if (T.CodiceComune.trimmed().isEmpty())
        T.Aliquota = TDecimale();
    const bool senzaDate = T.DataAcquisto.trimmed().isEmpty() && T.DataCessione.trimmed().isEmpty();
    if (T.SoggettoImu == QLatin1String("X") && senzaDate) {
        if (T.Mesi1.trimmed().isEmpty())
            T.Mesi1 = QStringLiteral("6");
        if (T.Mesi2.trimmed().isEmpty())
            T.Mesi2 = QStringLiteral("6");
    }
    const int m1 = T.Mesi1.trimmed().toInt(), m2 = T.Mesi2.trimmed().toInt();
    if (m1 == 0 && m2 == 0) {
        // no possession for IMU: nothing of an earlier calculation stays
        T.Imponibile = T.ImuStato = T.ImuComune = T.AccontoStato = T.AccontoComune = T.SaldoStato = T.SaldoComune = TDecimale();
        return;
    }
    const TDecimale rivalutato = T.ValoreImu + T.ValoreImu * 25 / 100;
    T.Imponibile = T.TipoTerreno == QLatin1String("0")   ? rivalutato * 135
                   : T.TipoTerreno == QLatin1String("1") ? rivalutato * 75
                   : T.TipoTerreno == QLatin1String("2") ? T.ValoreImu
                                                         : TDecimale();
    // The tax and the advances in cents, as they are kept and paid: the balance is the tax less
    // the advance paid, so the two never add up to more than the tax.
    T.ImuStato = TDecimale();
    T.ImuComune = centesimi(NonNegativo(T.Aliquota / 100 * (T.Imponibile * T.PercPossessoImu / 100) * (m1 + m2) / 12));
    const bool unaRata = T.OpzioneVersamento == QLatin1String("4");
    const TDecimale accontoStato = unaRata ? TDecimale() : centesimi(T.ImuStato * 50 / 100);
    const TDecimale accontoComune = unaRata ? TDecimale() : centesimi(T.ImuComune * 50 / 100);
    if (T.AccontiFissi.trimmed().isEmpty() && T.AccontiAnnoPrecedente.trimmed().isEmpty()) {
        T.AccontoStato = m1 != 0 ? accontoStato : TDecimale();
        T.AccontoComune = m1 != 0 ? accontoComune : TDecimale();
    }
    if (T.SaldiFissi.trimmed().isEmpty()) {
        T.SaldoStato = T.ImuStato - T.AccontoStato;
        T.SaldoComune = T.ImuComune - T.AccontoComune;
    }
    T.SaldoStato = NonNegativo(T.SaldoStato);
    T.SaldoComune = NonNegativo(T.SaldoComune);
    T.RipresaSaldo = NonNegativo(T.RipresaSaldo);
    if (IsComuneElencoSpeciale(T.CodiceComune, T.TipoTerreno) || T.TipoTerreno == QLatin1String("1") ||
        T.EsenteImu == QLatin1String("1"))
        T.AliquotaBase = T.Aliquota = T.ImuStato = T.ImuComune = T.AccontoStato = T.AccontoComune = T.SaldoStato = T.SaldoComune =
            T.RipresaSaldo = TDecimale();
}
