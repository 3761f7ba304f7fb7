#include "foundation/core/finestre/configform.h"

namespace {
std::function<bool(int)> finestra;
}

void ImpostaOpenConfigForm(std::function<bool(int lParam)> Finestra)
{
    finestra = std::move(Finestra);
}

bool OpenConfigForm(int lParam)
{
    return finestra ? finestra(lParam) : false;
}
