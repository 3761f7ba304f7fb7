/*
 * Joins the generated section rows with the registered modules and the business-section check, and
 * serves the result as one constant table. It is built once, on first use, so modules must be
 * registered before that.
 */
#include "sections/core/moduli/tabellaquadri.h"

#include "app/core/servizi/serviziquadri.h"
#include "masks/core/anagrafica/anagraficacentrale.h"
#include "foundation/core/messaggi/messaggi.h"
#include "foundation/core/configurazione/prgconf.h"

namespace {

QList<TDescrittoreQuadro> costruisci()
{
    QList<TDescrittoreQuadro> quadri = DescrittoriQuadriDelleSorgenti();
    for (TDescrittoreQuadro &d : quadri) {
        // Stays empty when no module is registered for the number.
        d.Modulo = ModuloQuadroRegistrato(d.Numero);
        if (d.QuadroImpresa)
            d.Precondizione = [s = d.Sigla](const TPrgConfCurrDich &Dichiarazione) {
                return VerificaCodiceQuadroImpresa(Dichiarazione, s);
            };
    }
    return quadri;
}

} // namespace

const QList<TDescrittoreQuadro> &DescrittoriQuadri()
{
    static const QList<TDescrittoreQuadro> quadri = costruisci();
    return quadri;
}

// The pointer refers to an element of the static list, so it stays valid and must not be deleted.
const TDescrittoreQuadro *DescrittoreQuadro(int Numero)
{
    for (const TDescrittoreQuadro &d : DescrittoriQuadri())
        if (d.Numero == Numero)
            return &d;
    return nullptr;
}

bool VerificaCodiceQuadroImpresa(const TPrgConfCurrDich &Dichiarazione, const QString &Sigla)
{
    // the business section of the declarant's registry card
    const QString codice = GetAnagraficaUnica(Dichiarazione.CodFiscReale).Dati.Cod_quadro.trimmed();
    // Spaces and case are ignored: " rf " matches "RF", while "RG" goes on to the message.
    if (codice.compare(Sigla, Qt::CaseInsensitive) == 0)
        return true;
    // the field is on the registry's other data, not on the card the words suggest: say where
    ViewMessaggio({QStringLiteral("Per avere accesso al quadro compilare il campo \"codice quadro impresa\" in Anagrafica centrale"),
                   QStringLiteral("Il campo è \"Quadro del reddito d'impresa\" di \"Altri dati\" (scheda Compilazione, gruppo "
                                  "\"Anagrafica unica\"), pagina \"Attività\".")},
                  QString(), tmAttenzione);
    return false;
}
