#pragma once
// The standard PDF fonts the forms use (numbered as the print routines number them: 0 Courier,
// 1 Courier Bold, 4 Helvetica), with their metrics, so text can be measured and placed before any
// font is read. Text is written in the Windows-1252 (WinAnsi) encoding; the documents written
// embed free fonts of the same metrics in their place (print/qpdf/caratteriincorporati.h).

#include <QByteArray>
#include <QString>

struct TFontStandard {
    int Numero = 4;
    const char *NomeBase = "Helvetica";
    int Ascendente = 718, Discendente = -207;  // thousandths of the size
    // Width of the text (WinAnsi bytes) at the size, in points.
    double Larghezza(const QByteArray &Ansi, double Dimensione) const;
};

// The font of a standard number; an unknown number gives Helvetica.
const TFontStandard &FontStandard(int Numero);
// True for the numbers this system draws with (0, 1, 4).
bool IsFontStandardNoto(int Numero);
