#pragma once
// Installs the property search and the property list behind the main window's and the land and
// buildings windows' commands (TServiziVicini).

void InstallaRintraccioImmobili();
