#pragma once
// The font and colours of the masks. The layouts were drawn for an 8-point sans-serif system font
// that does not exist here: the masks use "DejaVu Sans" (fonts-dejavu-core) at 8 points, and every
// position that depends on text is measured on it at run time.

#include "masks/core/definizione/rigalayout.h"

#include <QColor>
#include <QFont>

class QWidget;

inline const QString FamigliaFontMaschera = QStringLiteral("DejaVu Sans");
QFont FontMaschera(int Punti = 8);
// The label font with a style: size, bold, italic, underline, strike-out.
QFont FontDaStile(const TStileTesto &Stile);
// Gives the widget the font unless it has it already (from its parent): setting a font costs a
// new resolution and polish of the widget, which a mask does hundreds of times.
void ImpostaFont(QWidget *Widget, const QFont &Font);
// The advance of the text in the font, as QFontMetrics gives it, measured once per process: the
// labels and markers of a mask are measured again at every opening otherwise, and shaping them is
// much of what making a page costs.
int LarghezzaTesto(const QFont &Font, const QString &Testo);
// The advance of one blank, the same way (QFontMetrics::horizontalAdvance of the character).
int LarghezzaSpazio(const QFont &Font);
// A definition colour ($00BBGGRR) or a system colour; invalid for ColoreNonImpostato.
QColor ColoreQt(TColore Colore);
