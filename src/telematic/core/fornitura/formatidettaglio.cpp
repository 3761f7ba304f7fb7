/*
 * Looks up what a format code means in one constant table, after trimming the blanks around the
 * code. The fallback for text stands outside the table: the lookup hands it out for a code it does
 * not find, while the test for known codes can still tell AN and the empty code from one that is
 * not listed.
 */
#include "telematic/core/fornitura/formatidettaglio.h"

#include <QString>

namespace {

using GD = TGenereDettaglio;

// The whole code must match, so "N1" and "N10" do not collide and the order of the rows is free;
// of two rows with the same code the first would win.
constexpr TFormatoDettaglio Formati[] = {
    {"NU", GD::Numero, true, true, 0},          {"O", GD::Numero, true, true, 0},
    {"FZ", GD::Numero, true, true, 0},          {"NP", GD::NumeroPositivo, true, false, 0},
    {"N", GD::NumeroPositivo, true, false, 0},  {"N1", GD::NumeroPositivo, true, false, 1},
    {"N2", GD::NumeroPositivo, true, false, 2}, {"N3", GD::NumeroPositivo, true, false, 3},
    {"N4", GD::NumeroPositivo, true, false, 4}, {"N5", GD::NumeroPositivo, true, false, 5},
    {"N6", GD::NumeroPositivo, true, false, 6}, {"N7", GD::NumeroPositivo, true, false, 7},
    {"N10", GD::NumeroPositivo, true, false, 10}, {"N11", GD::NumeroPositivo, true, false, 11},
    {"VP", GD::Decimale, true, true, 0},        {"VN", GD::Decimale, true, true, 0},
    {"NV", GD::Decimale, true, true, 0},        {"QU", GD::Decimale, true, false, 0},
    {"Q", GD::Decimale, false, true, 0},        {"$", GD::Decimale, true, true, 0},
    {"PC", GD::Percentuale, true, false, 0},    {"D", GD::Data, true, false, 0},
    {"DT", GD::Data, true, false, 0},           {"D4", GD::GiornoMese, true, false, 0},
    {"D6", GD::MeseAnno, true, false, 0},       {"DA", GD::Anno, true, false, 0},
    {"CB", GD::Casella, true, false, 0},        {"PN", GD::Provincia, false, false, 0},
    {"PR", GD::Provincia, false, false, 0},     {"P", GD::Cifre, false, false, 0},
    {"L", GD::Cifre, false, false, 0},          {"C", GD::Parametro, true, false, 0},
    {"UG", GD::Parametro, true, false, 0},      {"CF", GD::CodiceFiscale, false, false, 0},
    {"CN", GD::CodiceNumerico, false, false, 0},
};

constexpr TFormatoDettaglio Testo = {"AN", GD::Testo, false, false, 0};

} // namespace

const TFormatoDettaglio &FormatoDettaglio(QStringView Codice)
{
    const QStringView codice = Codice.trimmed();
    for (const TFormatoDettaglio &f : Formati)
        if (codice == QLatin1String(f.Codice))
            return f;
    // AN, the empty code and a misspelt one all end here: a caller that must tell them apart asks
    // FormatoNoto.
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
    // Compared as it stands, with no trimming: "SX " and "sx" give right, as does an empty
    // parameter.
    return Parametro != QLatin1String("SX");
}
