#pragma once
// The skins of the application: numbers, names and menu ids kept as the stored settings know them
// (PrgConf.Impostazioni.Utente.CurrentSkin and CurrentSkinName). Several numbers share one look.

#include <QString>

inline constexpr int IdMenuSkin = 50300;      // the sub-menu of the skins
inline constexpr int IdPrimaVoceSkin = 50301;  // the item of skin n is 50301 + n

// The skin name of a number, empty for a number that has none (18 to 24, negatives, beyond 32).
QString GetNomeSkin(int IndiceSkin);
bool EsisteSkin(int IndiceSkin);
// The skin of a menu command id (50301-50318, 50326-50333), -1 for any other id.
int GetSkinDaIdMenu(int IdMenu);
// The style of the glow buttons by skin number ("tsOffice2010Blue", ...).
QString StileGlowButtonDaSkin(int IndiceSkin);
// Steps of the choice that hold no window: CurrentSkin takes the number; a known number also sets
// CurrentSkinName. True when the number has a skin.
bool ImpostaSkinCorrente(int IndiceSkin);
