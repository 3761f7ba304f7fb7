#include "print/core/fontstandard.h"

#include <array>

namespace {
// Advance widths of Helvetica for the WinAnsi codes 32 to 255 (Adobe's published metrics).
constexpr std::array<short, 224> LarghezzeHelvetica = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 0,
    556, 0, 222, 556, 333, 1000, 556, 556, 333, 1000, 667, 333, 1000, 0, 611, 0,
    0, 222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500, 333, 944, 0, 500, 667,
    278, 333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333,
    400, 584, 333, 333, 333, 578, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611,
    667, 667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,
    556, 556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500,
};

const TFontStandard Courier{0, "Courier", 629, -157};
const TFontStandard CourierGrassetto{1, "Courier-Bold", 629, -157};
const TFontStandard Helvetica{4, "Helvetica", 718, -207};
} // namespace

double TFontStandard::Larghezza(const QByteArray &Ansi, double Dimensione) const
{
    long millesimi = 0;
    for (const char c : Ansi) {
        const auto codice = static_cast<unsigned char>(c);
        if (Numero == 0 || Numero == 1)
            millesimi += 600;  // the Courier faces are fixed pitch
        else if (codice >= 32)
            millesimi += LarghezzeHelvetica[codice - 32];
    }
    return millesimi * Dimensione / 1000.0;
}

const TFontStandard &FontStandard(int Numero)
{
    switch (Numero) {
    case 0: return Courier;
    case 1: return CourierGrassetto;
    default: return Helvetica;
    }
}

bool IsFontStandardNoto(int Numero)
{
    return Numero == 0 || Numero == 1 || Numero == 4;
}
