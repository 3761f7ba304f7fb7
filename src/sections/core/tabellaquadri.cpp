#include "sections/core/tabellaquadri.h"

#include "sections/core/quadrocp.h"

#include "app/core/serviziquadri.h"
#include "database/core/campi.h"
#include "database/core/resinfo.h"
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
    // number, name, version, dependants, instructions, hidden opener, its instructions, module, precondition
    return {
        {QuadroFrontespizio, QStringLiteral("Frontespizio"), QStringLiteral("18.3.20"), {}, I, true, 0, {}, {}},
        {QuadroRF, QStringLiteral("RF"), QStringLiteral("16.4.7"), {22, 5, 15, 13}, I, false, 0, {}, quadroImpresa("RF")},
        {QuadroRG, QStringLiteral("RG"), QStringLiteral("15.3.16"), {22, -5, 15, 13}, I, false, 0, {}, quadroImpresa("RG")},
        {QuadroRE, QStringLiteral("RE"), QStringLiteral("16.4.7"), {22}, I, false, 0, {}, {}},
        {QuadroRL, QStringLiteral("RL"), QStringLiteral("8.6.30"), {}, I, false, 0, {}, {}},
        {QuadroRH, QStringLiteral("RH"), QStringLiteral("14.3.19"), {22, -13}, I, false, 0, {}, {}},
        {QuadroRD, QStringLiteral("RD"), QStringLiteral("14.3.19"), {22, -15, 13}, I, false, 0, {}, {}},
        {QuadroTR, QStringLiteral("TR"), QStringLiteral("14.3.10"), {}, I, false, 0, {}, {}},
        {QuadroRV, QStringLiteral("RV"), QStringLiteral("16.4.12"), {}, I, false, 0, {}, {}},
        {QuadroRP, QStringLiteral("RP"), QStringLiteral("14.3.20"), {22}, I, false, 0, {}, {}},
        {QuadroRO, QStringLiteral("RO"), QStringLiteral("4.3.18"), {}, I, false, 0, {}, {}},
        {QuadroRS, QStringLiteral("RS"), QStringLiteral("14.6.19"), {}, I, false, 0, {}, {}},
        {QuadroCP, QStringLiteral("CP"), QStringLiteral("25.3.20"), {}, 0, false, 0, modulo<TQuadroCP>(), {}},
        {QuadroRN, QStringLiteral("RN"), QStringLiteral("17.3.30"), {-22}, I, true, I, {}, {}},
        {QuadroRO2Soci, QStringLiteral("RO parte 2"), QStringLiteral("17.3.30"), {}, I, true, I, {}, {}},
        {QuadroRX, QStringLiteral("RX"), QStringLiteral("17.4.3"), {}, I, true, I, {}, {}},
        {QuadroRS2, QStringLiteral("RS parte 2"), QStringLiteral("8.4.3"), {}, I, false, 0, {}, {}},
        {QuadroRM, QStringLiteral("RM"), QStringLiteral("11.2.24"), {}, I, false, 0, {}, {}},
        {QuadroRQ, QStringLiteral("RQ"), QStringLiteral("16.4.11"), {}, I, false, 0, {}, {}},
        {QuadroRS3, QStringLiteral("RS parte 3"), QStringLiteral("15.3.17"), {}, I, false, 0, {}, {}},
        {QuadroRateizzazione, QStringLiteral("Rateizzazione"), QStringLiteral("9.3.24"), {}, 0, true, 0, {}, {}},
        {QuadroRT, QStringLiteral("RT"), QStringLiteral("25.3.31"), {}, I, false, 0, {}, {}},
        {QuadroVO, QStringLiteral("VO"), QStringLiteral("23.3.9"), {}, 0, false, 0, {}, {}},
        {QuadroDI, QStringLiteral("DI"), QStringLiteral("25.3.20"), {}, 0, false, 0, {}, {}},
        {QuadroRU, QStringLiteral("RU"), QStringLiteral("25.3.26"), {}, I, false, 0, {}, {}},
        {QuadroRW, QStringLiteral("RW"), QStringLiteral("25.3.20"), {}, I, false, 0, {}, {}},
        {QuadroACCondominio, QStringLiteral("AC"), QStringLiteral("12.2.22"), {}, I, false, 0, {}, {}},
        {QuadroACFornitori, QStringLiteral("AC"), QStringLiteral("8.2.5"), {}, I, false, 0, {}, {}},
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
    // the business section of the registry's other data, by the declarant's real code
    const QString codice = SQLGetValoreCampo(GetNomeTabellaRes(500, 0), QStringLiteral("key1"), PrgConf.CurrDich.CodFiscReale,
                                             QStringLiteral("cod_quadro"), QString(), false, tdStringa)
                               .toString()
                               .trimmed();
    if (codice.compare(Sigla, Qt::CaseInsensitive) == 0)
        return true;
    ViewMessaggio({QStringLiteral("Per avere accesso al quadro compilare il campo \"codice quadro impresa\" in Anagrafica centrale")},
                  QString(), tmAttenzione);
    return false;
}
