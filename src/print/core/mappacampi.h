#pragma once
// The field map of a form template: an INI file whose sections, in file order, stand for the
// template's pages and whose keys are field names (ignoring case), each "Left;Top;Width;Height;"
// in points from the top-left corner, decimal comma.

#include <QString>

struct TBoxCampo {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TBoxCampo &) const = default;
};

// The four numbers as written: a piece that is not a number is 0, a last piece without its
// closing ";" is ignored, pieces after the fourth are ignored.
TBoxCampo LeggiBoxCampo(const QString &Valore);
// A negative Height extends the box upwards from Top, a negative Width leftwards from Left.
TBoxCampo NormalizzaBoxCampo(TBoxCampo Box);

// Only the characters that are safe in a file name (letters, digits, "-", "_", "."), with no
// folder part and no leading dot: names made from codes and keys never leave their folder.
QString NomeFileSicuro(const QString &Nome);
