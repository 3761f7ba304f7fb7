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

std::function<bool()> quadroImpresa(const char *sigla)
{
    return [s = QString::fromLatin1(sigla)] { return VerificaCodiceQuadroImpresa(s); };
}

QList<TDescrittoreQuadro> costruisci()
{
    constexpr int I = IndiceIstruzioniEdizione;
    // number, name, version, dependants, instructions, hidden opener, its instructions, module,
    // declared names, precondition
    return {
        {QuadroFrontespizio, QStringLiteral("Frontespizio"), QStringLiteral("18.3.20"), {}, I, true, 0, modulo<TFrontespizio>(),
         NomiFrontespizio, {}},
        {QuadroRF, QStringLiteral("RF"), QStringLiteral("16.4.7"), {22, 5, 15, 13}, I, false, 0, {}, nullptr, quadroImpresa("RF")},
        {QuadroRG, QStringLiteral("RG"), QStringLiteral("15.3.16"), {22, -5, 15, 13}, I, false, 0, {}, nullptr, quadroImpresa("RG")},
        {QuadroRE, QStringLiteral("RE"), QStringLiteral("16.4.7"), {22}, I, false, 0, {}, nullptr, {}},
        {QuadroRL, QStringLiteral("RL"), QStringLiteral("8.6.30"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRH, QStringLiteral("RH"), QStringLiteral("14.3.19"), {22, -13}, I, false, 0, {}, nullptr, {}},
        {QuadroRD, QStringLiteral("RD"), QStringLiteral("14.3.19"), {22, -15, 13}, I, false, 0, {}, nullptr, {}},
        {QuadroTR, QStringLiteral("TR"), QStringLiteral("14.3.10"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRV, QStringLiteral("RV"), QStringLiteral("16.4.12"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRP, QStringLiteral("RP"), QStringLiteral("14.3.20"), {22}, I, false, 0, {}, nullptr, {}},
        {QuadroRO, QStringLiteral("RO"), QStringLiteral("4.3.18"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRS, QStringLiteral("RS"), QStringLiteral("14.6.19"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroCP, QStringLiteral("CP"), QStringLiteral("25.3.20"), {}, 0, false, 0, modulo<TQuadroCP>(), NomiQuadroCP, {}},
        {QuadroRN, QStringLiteral("RN"), QStringLiteral("17.3.30"), {-22}, I, true, I, modulo<TQuadroRN>(), NomiQuadroRN, {}},
        {QuadroRO2Soci, QStringLiteral("RO parte 2"), QStringLiteral("17.3.30"), {}, I, true, I, modulo<TQuadroRO2Soci>(),
         NomiQuadroRO2Soci, {}},
        {QuadroRX, QStringLiteral("RX"), QStringLiteral("17.4.3"), {}, I, true, I, {}, nullptr, {}},
        {QuadroRS2, QStringLiteral("RS parte 2"), QStringLiteral("8.4.3"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRM, QStringLiteral("RM"), QStringLiteral("11.2.24"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRQ, QStringLiteral("RQ"), QStringLiteral("16.4.11"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRS3, QStringLiteral("RS parte 3"), QStringLiteral("15.3.17"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRateizzazione, QStringLiteral("Rateizzazione"), QStringLiteral("9.3.24"), {}, 0, true, 0, {}, nullptr, {}},
        {QuadroRT, QStringLiteral("RT"), QStringLiteral("25.3.31"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroVO, QStringLiteral("VO"), QStringLiteral("23.3.9"), {}, 0, false, 0, {}, nullptr, {}},
        {QuadroDI, QStringLiteral("DI"), QStringLiteral("25.3.20"), {}, 0, false, 0, {}, nullptr, {}},
        {QuadroRU, QStringLiteral("RU"), QStringLiteral("25.3.26"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroRW, QStringLiteral("RW"), QStringLiteral("25.3.20"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroACCondominio, QStringLiteral("AC"), QStringLiteral("12.2.22"), {}, I, false, 0, {}, nullptr, {}},
        {QuadroACFornitori, QStringLiteral("AC"), QStringLiteral("8.2.5"), {}, I, false, 0, {}, nullptr, {}},
    };
}

} // namespace

const QList<TDescrittoreQuadro> &DescrittoriQuadri()
{
    static const QList<TDescrittoreQuadro> quadri = costruisci();
    return quadri;
}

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
    if (codice.compare(Sigla, Qt::CaseInsensitive) == 0)
        return true;
    ViewMessaggio({QStringLiteral("Per avere accesso al quadro compilare il campo \"codice quadro impresa\" in Anagrafica centrale")},
                  QString(), tmAttenzione);
    return false;
}
