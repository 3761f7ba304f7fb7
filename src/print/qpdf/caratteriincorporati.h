#pragma once
// The standard fonts our pages are drawn in (Helvetica, Helvetica Bold, Courier, Courier Bold,
// WinAnsi text) carried inside every PDF the engine writes: each is replaced by a free font with the
// same metrics (Liberation Sans and Liberation Mono, Debian's fonts-liberation), cut down to the
// WinAnsi characters and embedded, so a copy kept on file reads the same everywhere and depends on
// no font of the reader's. Module-internal.

#include <QByteArray>
#include <QString>

#include <array>

class QPDF;

// A free font standing for a standard one: its file cut to the WinAnsi characters, its widths,
// and what its descriptor says (in thousandths of the size; ascent, descent and capital height
// those of the standard font, which the pages are laid out with).
struct TCarattereIncorporato {
    QByteArray NomePostScript;  // "LiberationSans-Bold"
    QByteArray NomeIncorporato; // "ABCDEF+LiberationSans-Bold": a tag of its bytes, then NomePostScript
    QByteArray Dati;            // the TrueType file of the cut font
    std::array<int, 224> Larghezze{};  // codes 32 to 255
    int Ascendente = 0, Discendente = 0, AltezzaMaiuscole = 0;
    std::array<int, 4> Riquadro{};  // the font's bounding box
    bool Monospaziato = false, Grassetto = false;
};

// The free font of a standard font's base name ("Helvetica", "Courier-Bold", ...), made once per
// process; nullptr for a name this system does not draw with. Raises std::runtime_error naming
// the font file and its package when it is not installed or cannot be read.
const TCarattereIncorporato *CarattereIncorporato(const QByteArray &NomeBase);

// Replaces, in the document, every font dictionary of a standard font this system draws with
// (Type 1, not embedded, WinAnsi encoding) by its free font, embedded once for the document.
// Raises std::runtime_error as CarattereIncorporato does.
void IncorporaCaratteri(QPDF &Pdf);
