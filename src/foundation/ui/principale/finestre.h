#pragma once
// Placement of the program's own windows.

class QWidget;

// Moves the window, without resizing or activating it, to the horizontal centre of the monitor of
// the active window (before there is one, of the primary monitor) and vertically to one third of
// the free height.
void CentraFinestra(QWidget *finestra);
