#pragma once
// The look of the skins: the Fusion style with one palette per skin name (several names share a
// palette). A widget whose property "skinFissa" is 65535 keeps the "LondonLiquidSky" look.

#include <QPalette>
#include <QString>

class QWidget;
class TRibbon;

// The palette of a skin name; the application's default for an unknown name.
QPalette PaletteSkin(const QString &NomeSkin);
// Selects the skin for the whole application (an unknown number leaves the look as it is).
void SetSkinGlb(int IndiceSkin);
// Dresses one live window (and its children) with the current skin; nothing for a missing window.
void SetSkinForm(QWidget *Form, bool BloccaAggiornamento);
// Checks the current skin's item in the sub-menu 50300 (the main window's ribbon when none given).
void EvidenziaSkinCorrente(TRibbon *Manager = nullptr);
