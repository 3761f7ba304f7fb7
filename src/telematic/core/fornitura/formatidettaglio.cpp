#include "telematic/core/fornitura/formatidettaglio.h"

#include <QString>

namespace {

using G = TGenereDettaglio;

constexpr TFormatoDettaglio Formati[] = {
    {"NU", G::Numero, true, true, 0},          {"O", G::Numero, true, true, 0},
    {"FZ", G::Numero, true, true, 0},          {"NP", G::NumeroPositivo, true, false, 0},
    {"N", G::NumeroPositivo, true, false, 0},  {"N1", G::NumeroPositivo, true, false, 1},
    {"N2", G::NumeroPositivo, true, false, 2}, {"N3", G::NumeroPositivo, true, false, 3},
    {"N4", G::NumeroPositivo, true, false, 4}, {"N5", G::NumeroPositivo, true, false, 5},
    {"N6", G::NumeroPositivo, true, false, 6}, {"N7", G::NumeroPositivo, true, false, 7},
    {"N10", G::NumeroPositivo, true, false, 10}, {"N11", G::NumeroPositivo, true, false, 11},
    {"VP", G::Decimale, true, true, 0},        {"VN", G::Decimale, true, true, 0},
    {"NV", G::Decimale, true, true, 0},        {"QU", G::Decimale, true, false, 0},
    {"Q", G::Decimale, false, true, 0},        {"$", G::Decimale, true, true, 0},
    {"PC", G::Percentuale, true, false, 0},    {"D", G::Data, true, false, 0},
    {"DT", G::Data, true, false, 0},           {"D4", G::GiornoMese, true, false, 0},
    {"D6", G::MeseAnno, true, false, 0},       {"DA", G::Anno, true, false, 0},
    {"CB", G::Casella, true, false, 0},        {"PN", G::Provincia, false, false, 0},
    {"PR", G::Provincia, false, false, 0},     {"P", G::Cifre, false, false, 0},
    {"L", G::Cifre, false, false, 0},          {"C", G::Parametro, true, false, 0},
    {"UG", G::Parametro, true, false, 0},      {"CF", G::CodiceFiscale, false, false, 0},
    {"CN", G::CodiceNumerico, false, false, 0},
};

constexpr TFormatoDettaglio Testo = {"AN", G::Testo, false, false, 0};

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
