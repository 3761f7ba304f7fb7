#pragma once
/// @file
/// A code that people write in several ways and a text field keeps in one form (the cadastral
/// category: "A/10", "a10" and "A 10" are "A10"). The field takes up to Lunghezza characters as
/// they are typed; leaving it, and any value read from it or written into it, turns the text into
/// its form; a text that has none is refused as a number that does not read is, with Attesa.

#include <QString>

#include <functional>
#include <optional>

struct TFormaCodice {
    int Lunghezza = 0;  ///< the characters typing takes, more than the form's own when written by hand
    std::function<std::optional<QString>(const QString &Testo)> Forma;  ///< nothing: no such code
    QString Attesa;  ///< why a text is refused: the form expected
};
