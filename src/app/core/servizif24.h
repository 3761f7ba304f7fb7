#pragma once
// The F24 payments as the edition reaches them. The F24 subsystem installs the passing of the
// current declarant's debts and credits here; until then the user is told that it is not
// available and the passing counts as failed.

#include <functional>

struct TServiziF24 {
    // Writes the current declarant's debts and credits into the F24 archive, then recomputes the
    // debts section hidden; true when everything was passed.
    std::function<bool()> EseguiPassaggioDatiF24;
};

// The installed entries; the F24 subsystem assigns its own, tests their fakes.
TServiziF24 &ServiziF24();
