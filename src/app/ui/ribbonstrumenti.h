#pragma once
// The framework's part of the main window's ribbon: the "Strumenti" tab and the training-video
// menu of "Home", and the windows that the framework's commands open (strumenti.h). An absent
// manager means the main window's ribbon; without one nothing is built.

#include <QString>

class TBarItem;
class TRibbon;

void CreaRibbonStrumenti(TRibbon *Manager = nullptr);
// Group "Formazione" with the drop-down "Video" on "Home", from the publisher's list; nothing,
// silently, without a "Home" tab, a connection or videos.
void AddMenuVideo(TRibbon *Manager = nullptr);
// Installs the windows of the framework's commands (suggestions, skins, disclaimer, video links).
void InstallaComandiStrumenti();

// The description kept with an item (the link of a video), empty for none.
QString DescrizioneItem(const TBarItem *Item);
void ImpostaDescrizioneItem(TBarItem *Item, const QString &Descrizione);
