#pragma once
/// @file
/// What a mask field accepts while the user types and pastes, by input kind, as pure functions.

#include <QChar>
#include <QString>

/// Key codes of the window protocol (the lParam of MSG_ON_KEY_DOWN, the keys of edit buttons).
enum : quint16 {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_ESCAPE = 27, VK_F1 = 112, VK_F2 = 113, VK_F3 = 114,
    VK_F4 = 115, VK_F5 = 116, VK_F6 = 117, VK_F7 = 118, VK_F8 = 119, VK_F9 = 120, VK_F10 = 121,
    VK_F11 = 122, VK_F12 = 123
};

/// The character that types nothing, put in place of a refused key.
inline constexpr char16_t CarattereRifiutato = 15;

/// A typed character after the kind's rule: Esc gives 0 (consumed, nothing else happens); a
/// character the kind refuses gives CarattereRifiutato; any other comes back unchanged. Dates
/// take backspace, Enter, "/" and digits; kinds 8, 19, 20 and 101 backspace, Enter and digits;
/// kinds 24 and 25 refuse ",".
QChar TastoFiltrato(int TipoInput, QChar Tasto);
/// The kinds without a typing rule hand their keys to the search while typing.
bool IsRicercaDuranteDigitazione(int TipoInput);

/// The number control's own acceptance of a typed character (before the kind's rule): digits,
/// the decimal comma, the thousands point, the signs, and "%" for kind 6; control characters
/// pass; anything else is refused. The keypad's point (Tastierino) types the decimal comma, as
/// does any point in the kinds shown without thousands points (6 and 16).
QChar TastoControlloNumerico(int TipoInput, QChar Tasto, bool Tastierino = false);

/// The clean-up of a changed text (typed or pasted). Riscrivi: the text becomes Testo; Notifica:
/// the change reaches the window. Dates keep "/" and digits; kinds 8, 19, 20, 101 are emptied by
/// anything but digits; kinds 24, 25 keep "+", "-", the thousands points and digits before the
/// decimal comma (a point out of place is then refused on leaving, not read as something else); an empty text of these kinds is
/// not notified. The other number kinds keep what their control accepts.
struct TPuliziaTesto {
    bool Riscrivi = false;
    QString Testo;
    bool Notifica = true;
};
TPuliziaTesto PulisciTestoCambiato(int TipoInput, const QString &Testo);
