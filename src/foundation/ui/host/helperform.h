#pragma once
// Helpers over the windows of the program: find one by name, tell whether one still exists, and
// drop the keyboard or mouse input waiting in the queue. A window is open from its creation to its
// destruction, shown or hidden (a mask run hidden is open), as menus and tooltips never are.

#include <QString>

class QWidget;

// The open top-level window whose objectName equals Nome ignoring case (the active window for an
// empty name); nullptr when none.
QWidget *CercaForm(const QString &Nome);
// True when Form is one of the open top-level windows; the pointer is only compared, so a window
// already destroyed answers false.
bool EsisteForm(const QWidget *Form);
// Drop the keyboard (mouse) input of this thread that has not been handled yet.
void SvuotaCodaTastiera();
void SvuotaCodaMouse();
