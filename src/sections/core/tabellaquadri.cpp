/*
 * Builds the table of section descriptors once and serves it to the rest of the program. The rows
 * come from DescrittoriQuadriDelleSorgenti. costruisci completes each one with a module factory, a
 * names function and, for business sections, a precondition. The lookups then read that one shared
 * list, so a descriptor's address stays valid while the program runs.
 */
#include "sections/core/tabellaquadri.h"

#include "sections/core/frontespizio.h"
#include "sections/core/quadrocp.h"
#include "sections/core/quadrorn.h"
#include "sections/core/quadroro2soci.h"

#include "app/core/serviziquadri.h"
#include "masks/core/anagraficacentrale.h"
#include "foundation/core/messaggi.h"
#include "foundation/core/prgconf.h"

namespace {

template <typename T>
std::function<std::unique_ptr<TModuloQuadro>()> modulo()
{
    return [] { return std::make_unique<T>(); };
}

struct TModuloNoto {
    int Numero;
    std::function<std::unique_ptr<TModuloQuadro>()> Modulo;
    const TNomiQuadro &(*Nomi)();
};

QList<TDescrittoreQuadro> costruisci()
{
    const TModuloNoto moduli[] = {
        {QuadroFrontespizio, modulo<TFrontespizio>(), NomiFrontespizio},
        {QuadroCP, modulo<TQuadroCP>(), NomiQuadroCP},
        {QuadroRN, modulo<TQuadroRN>(), NomiQuadroRN},
        {QuadroRO2Soci, modulo<TQuadroRO2Soci>(), NomiQuadroRO2Soci},
    };
    QList<TDescrittoreQuadro> quadri = DescrittoriQuadriDelleSorgenti();
    for (TDescrittoreQuadro &d : quadri) {
        d.Modulo = ModuloQuadroRegistrato(d.Numero);
        // Without a registered module, Nomi keeps the value the source list gave it.
        if (d.Modulo)
            d.Nomi = NomiModuloSezione;
        // This table is applied after the registered module, so for the four numbers listed here
        // its factory and names replace the registered ones.
        for (const TModuloNoto &m : moduli)
            if (m.Numero == d.Numero) {
                d.Modulo = m.Modulo;
                d.Nomi = m.Nomi;
            }
        // The code is captured by value, so the check does not depend on the loop variable. It
        // runs only when the precondition is called, and so reads the declarant current at that
        // moment.
        if (d.QuadroImpresa)
            d.Precondizione = [s = d.Sigla] { return VerificaCodiceQuadroImpresa(s); };
    }
    return quadri;
}

} // namespace

const QList<TDescrittoreQuadro> &DescrittoriQuadri()
{
    static const QList<TDescrittoreQuadro> quadri = costruisci();
    return quadri;
}

// The result points into the static list, so the caller must not delete it. It is null when no
// descriptor has that number.
const TDescrittoreQuadro *DescrittoreQuadro(int Numero)
{
    for (const TDescrittoreQuadro &d : DescrittoriQuadri())
        if (d.Numero == Numero)
            return &d;
    return nullptr;
}

bool VerificaCodiceQuadroImpresa(const QString &Sigla)
{
    // the business section of the declarant's registry card
    const QString codice = GetAnagraficaUnica(PrgConf.CurrDich.CodFiscReale).Dati.Cod_quadro.trimmed();
    // Outer spaces and case do not count: " rf " matches "RF".
    if (codice.compare(Sigla, Qt::CaseInsensitive) == 0)
        return true;
    // the field is on the registry's other data, not on the card the words suggest: say where
    ViewMessaggio({QStringLiteral("Per avere accesso al quadro compilare il campo \"codice quadro impresa\" in Anagrafica centrale"),
                   QStringLiteral("Il campo è \"Quadro del reddito d'impresa\" di \"Altri dati\" (scheda Compilazione, gruppo "
                                  "\"Anagrafica unica\"), pagina \"Attività\".")},
                  QString(), tmAttenzione);
    return false;
}
