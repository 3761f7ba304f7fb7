// What the typed handles refuse when the program is built. The normal build compiles the uses at
// the top; the ctest campi_non_compilano (tests/campinoncompilano.cmake) compiles the file again
// with RIFIUTATI and expects an error on every line marked "rifiutato".

#include "sections/core/campi/cp.h"
#include "sections/core/campi/rn.h"
#include "sections/core/campi/ro2.h"
#include "sections/core/moduli/campisezione.h"
#include "sections/core/moduli/letturaquadri.h"

void CampiCheNonCompilano(TCampiQuadro &Campi, const TLetturaQuadri &Dichiarazione)
{
    using namespace campi;
    TCampiSezione<cp::Quadro> c(Campi);
    c.Scrivi(cp::Incremento, c[cp::RedditoConcordato] - c[cp::RedditoPrecedente]);
    c.Scrivi(cp::Aliquota, c.Testo(cp::Aliquota));
    Dichiarazione.Somme(rn::RedditoRF, rn::RedditoRG);
#ifdef RIFIUTATI
    c.Scrivi(cp::Inesistente, TDecimale());                                    // rifiutato: a name the source does not give
    c.Scrivi(rn::RedditoRF, TDecimale());                                      // rifiutato: a field of another section
    c.Scrivi(cp::Incremento, QStringLiteral("12"));                            // rifiutato: an amount written as text
    const TDecimale aliquota = c[cp::Aliquota];                                // rifiutato: a text read as an amount
    TCampiSezione<ro2::Quadro>(Campi).Scrivi(ro2::QuotaRigo17Colonna9, TDecimale()); // rifiutato: a column without a field
    Dichiarazione.Somme(rn::RedditoRF, rn::TipoContabilita);                   // rifiutato: texts are not summed
#endif
}
