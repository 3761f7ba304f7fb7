#pragma once
// The settings window as the rest of the program reaches it. The window installs itself when it
// exists; until then nothing opens and the answer is false.

#include <functional>

// lParam: the page to show first (0: the first one).
bool OpenConfigForm(int lParam);
void ImpostaOpenConfigForm(std::function<bool(int lParam)> Finestra);
