#include "sections/core/calcoli/riepilogoricalcolo.h"

#include "sections/core/calcoli/periodioperativita.h"
#include "sections/core/calcoli/naturagiuridica.h"
#include "sections/core/campi/rn.h"
#include "sections/core/campi/ro2.h"
#include "sections/core/moduli/letturaquadri.h"
#include "sections/core/quadri/quadroro2soci.h"

#include "masks/core/definizione/conversione.h"
#include "masks/core/definizione/tipiinput.h"

namespace {

QString quota(const TDecimale &Valore)
{
    return ScritturaDaDecimale(TIPO_INPUT_DECIMAL_0_100, Valore, 0, 0).Testo + u'%';
}

} // namespace

QString TestoImportoCalcolato(const TDecimale &Valore)
{
    const QString t = ScritturaDaDecimale(TIPO_INPUT_DOUBLE_MIN_MAX_NO_ARR, Valore, 0, 0).Testo;
    return t.isEmpty() ? QStringLiteral("0,00") : t;
}

QStringList RiepilogoRicalcolo(const TPrgConfCurrDich &Dichiarazione)
{
    namespace rn = campi::rn;
    namespace ro2 = campi::ro2;
    const TLetturaQuadri d(Dichiarazione.CodFiscEsteso);
    QStringList righe;
    const TRigaQuadro<rn::Quadro> riepilogo = d.PrimaRiga(rn::RedditoComplessivo);
    if (riepilogo.Trovata())
        // a total of the program, on no line of the form: no line number to mistake it for
        righe << QStringLiteral("Totale dei redditi del quadro RN: ") + TestoImportoCalcolato(riepilogo[rn::RedditoComplessivo]);
    const auto soci = d.Righe(ro2::NumeroSocio, ro2::CodiceFiscaleSocio, ro2::Quota, ro2::QuotaReddito);
    TDecimale quote;
    QList<std::pair<int, QString>> codici;
    for (const TRigaQuadro<ro2::Quadro> &s : soci) {
        quote += s[ro2::Quota];
        const QString codice = s[ro2::CodiceFiscaleSocio];
        codici.append({s[ro2::NumeroSocio], codice});
        righe << QStringLiteral("Socio %1%2 (%3): quota del reddito %4")
                     .arg(s[ro2::NumeroSocio])
                     .arg(codice.isEmpty() ? QString() : u' ' + codice, quota(s[ro2::Quota]), TestoImportoCalcolato(s[ro2::QuotaReddito]));
    }
    QStringList avvisi;
    if (!soci.isEmpty() && quote != TDecimale(100))
        avvisi << TestoTotaleQuoteSoci(quote);
    for (const TCodiceSocioRipetuto &r : CodiciSociRipetuti(codici))
        avvisi << TestoCodiceSocioRipetuto(r);
    for (const QString &a : avvisi)
        righe << QString() << QStringLiteral("Attenzione: ") + a + QStringLiteral(" La dichiarazione non può essere segnata come verificata.");
    // RS is not recomputed by the chain: a test stored without its numbers of periods is said here
    const QList<TDifettoOperativita> rs = DifettiPeriodiOperativitaRS(Dichiarazione.CodFiscEsteso);
    if (!rs.isEmpty())
        righe << QString();
    for (const TDifettoOperativita &d : rs)
        righe << QStringLiteral("Attenzione: ") + d.Testo + QStringLiteral(" La dichiarazione non può essere segnata come verificata.");
    // buildings ticked against the partnership's legal form reach RB and RN6 (or stay out of them)
    // only with a word; the verification refuses them
    const TFabbricatiFuoriNatura fabbricati = FabbricatiFuoriNatura(Dichiarazione.CodFiscEsteso);
    if (!fabbricati.Difetti.isEmpty())
        righe << QString()
              << QStringLiteral("Attenzione: fabbricati spuntati contro la natura giuridica della società (la dichiarazione non può "
                                "essere segnata come verificata):")
              << fabbricati.Difetti;
    return righe;
}
