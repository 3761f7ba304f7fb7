#pragma once
// System information that needs the graphical session: screen, fonts, clipboard and printers.

#include <QString>

// Horizontal pixels per inch of the screen; -1 without a screen.
int GetDPISchermo();
// Height value of the system font used for icon titles (negative: the character height in
// pixels); -11 when there is no graphical session.
int GetAltezzaFontIcone();
void CopiaInAppunti(const QString &Testo);
// The default printer as "name,model,location" (at most 255 characters); empty without printers.
void GetDispositivoStampante(QString &Testo);
// Nome = Predefinito, or the default printer's name when a printer is installed.
void GetStampantePredefinita(const QString &Predefinito, QString &Nome);
bool StampanteSupportaFronteRetro();
// The default printer supports printing on both sides and is set to do it.
bool StampanteFronteRetro();
