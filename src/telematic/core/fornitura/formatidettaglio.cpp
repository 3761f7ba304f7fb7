#include "telematic/core/fornitura/formatidettaglio.h"

#include <QString>

namespace {

using G = TGenereDettaglio;

constexpr TFormatoDettaglio Formati[] = {
    {"NU", G::Numero, true},          {"O", G::Numero, true},         {"FZ", G::Numero, true},
    {"NP", G::NumeroPositivo, true},  {"N", G::NumeroPositivo, true}, {"N1", G::NumeroPositivo, true},
    {"N2", G::NumeroPositivo, true},  {"N3", G::NumeroPositivo, true}, {"N4", G::NumeroPositivo, true},
    {"N5", G::NumeroPositivo, true},  {"N6", G::NumeroPositivo, true}, {"N10", G::NumeroPositivo, true},
    {"N11", G::NumeroPositivo, true}, {"VP", G::Decimale, true},      {"VN", G::Decimale, true},
    {"NV", G::Decimale, true},        {"QU", G::Decimale, true},      {"Q", G::Decimale, false},
    {"$", G::Decimale, true},         {"PC", G::Decimale, true},      {"D", G::Data, true},
    {"DT", G::Data, true},            {"D4", G::GiornoMese, true},    {"D6", G::MeseAnno, true},
    {"DA", G::Anno, true},            {"CB", G::Casella, true},       {"P", G::Cifre, false},
    {"L", G::Cifre, false},           {"C", G::Parametro, true},      {"UG", G::Parametro, true},
    {"CF", G::CodiceFiscale, false},  {"CN", G::CodiceFiscale, false},
};

constexpr TFormatoDettaglio Testo = {"AN", G::Testo, false};

} // namespace

const TFormatoDettaglio &FormatoDettaglio(QStringView Codice)
{
    const QStringView codice = Codice.trimmed();
    for (const TFormatoDettaglio &f : Formati)
        if (codice == QLatin1String(f.Codice))
            return f;
    return Testo;
}

bool FormatoNoto(QStringView Codice)
{
    const QStringView codice = Codice.trimmed();
    if (codice.isEmpty() || codice == QLatin1String(Testo.Codice))
        return true;
    for (const TFormatoDettaglio &f : Formati)
        if (codice == QLatin1String(f.Codice))
            return true;
    return false;
}

bool ParametroADestra(QStringView Parametro)
{
    return Parametro != QLatin1String("SX");
}
